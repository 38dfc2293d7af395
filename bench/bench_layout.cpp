// Composing the address side of generated cards: postal code, address, name block
// with joint names, sender and barcode, on a vertical postcard layout; and a
// generated book's cards composed by the layout handler on the standard postcard
// layout and drawn into one PDF.
#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "bench/BenchMain.h"
#include "draw/ZaveveDoc.h"
#include "layout/PostcardBoxes.h"
#include "layout/SheetPOut.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezItemLayout.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"
#include "platform/core/String.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDevice.h"
#include "support/POutInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

// The texts of one address side. The benchmarks copy them into numbered items, and the numbers
// differ between the composer and the book.
struct Card {
    CString code, address1, address2, company, name, joint, senderCode, senderAddress, senderName;
};

// Derives each card from its index alone, so runs are repeatable, while the optional parts come
// and go at different intervals. Card 12 has code 112-0012, the third town with 4丁目13番13号,
// building 3 with room 112, and a company, but no joint name, since 12 is not a multiple of 5.
std::vector<Card> Cards(int n) {
    std::vector<Card> cards;
    const char* towns[] = {"東京都千代田区霞が関", "大阪府大阪市北区梅田",
                           "北海道札幌市中央区北一条西", "福岡県福岡市博多区博多駅前",
                           "愛知県名古屋市中村区名駅"};
    for (int i = 0; i < n; ++i) {
        Card c;
        // The remainders hold the code to its form: 100 to 999 before the hyphen, 0000 to 9999
        // after it.
        c.code = FormatString("%03d-%04d", 100 + i % 900, i % 10000);
        c.address1 =
            FormatString("%s%d丁目%d番%d号", towns[i % 5], 1 + i % 9, 1 + i % 30, 1 + i % 20);
        if (i % 3 == 0)
            c.address2 = FormatString("グランドメゾン第%dビル%d号室", 1 + i % 5, 100 + i % 900);
        if (i % 4 == 0) c.company = "株式会社山田商事";
        c.name = i % 2 ? "山田　太郎" : "佐々木　花子";
        if (i % 5 == 0) c.joint = "一郎";
        c.senderCode = "123-4567";
        c.senderAddress = "東京都港区芝５－２３－１２";
        c.senderName = "鈴木　一郎";
        cards.push_back(c);
    }
    return cards;
}

// Times the composer by itself, without a document or handler. The settings and strokes are
// declared before the composer, which works through pointers to them, so they are destroyed after
// it.
void BM_ComposeCard(benchmark::State& state) {
    CVavezLayoutSettings settings;
    std::unique_ptr<CVavezStroke> strokes[SLOT_COUNT];
    strokes[SLOT_ADDRESSEE_ZIP] = MakePostcardAddresseeZip();
    strokes[SLOT_SENDER_ZIP] = MakePostcardSenderZip(CPoint(60, 1280));
    const std::pair<int, CRect> blocks[] = {{SLOT_ADDRESSEE_ADDRESS, CRect(760, 260, 920, 1250)},
                                            {SLOT_ADDRESSEE_NAME, CRect(380, 300, 660, 1300)},
                                            {SLOT_SENDER_ADDRESS, CRect(200, 700, 300, 1250)},
                                            {SLOT_SENDER_NAME, CRect(60, 700, 200, 1250)}};
    for (const auto& [kind, rc] : blocks) {
        // The slot number serves both as the index in the array and as the stroke's kind, so the
        // two cannot drift apart.
        strokes[kind] = std::make_unique<CVavezStroke>(kind);
        strokes[kind]->SetBounds(rc);
    }
    strokes[SLOT_BARCODE] = std::make_unique<CZipBarCodeStroke>();
    strokes[SLOT_BARCODE]->SetBounds(CRect(100, 1300, 800, 1350));
    // The composer takes plain pointers while the strokes array keeps ownership. A slot not filled
    // above is passed as null.
    CVavezStroke* bound[SLOT_COUNT];
    for (int i = 0; i < SLOT_COUNT; ++i)
        bound[i] = strokes[i].get();

    const std::vector<Card> cards = Cards(1000);
    CVavezItemLayout composer(&settings);
    size_t i = 0;
    for (auto _ : state) {
        const Card& c = cards[i++ % cards.size()];
        // The same sequence for each card: clear the items, bind the strokes, set the texts, then
        // lay out. LayoutAll has to come last, as it works on the texts set before it.
        composer.ResetItems();
        composer.BindStrokes(bound, 0);
        composer.SetItemText(c.code, 0);
        composer.SetItemText(c.address1, 1);
        composer.SetItemText(c.address2, 2);
        composer.SetItemText(c.company, 3);
        composer.SetItemText(c.name, 6);
        composer.SetItemText(CString("様"), 7);
        composer.SetItemText(c.joint, 8);
        // The joint name gets its title only when there is one; otherwise a title would stand
        // alone on the card.
        composer.SetItemText(c.joint.IsEmpty() ? CString() : CString("様"), 11);
        composer.SetItemText(c.senderCode, 14);
        composer.SetItemText(c.senderAddress, 15);
        composer.SetItemText(c.senderName, 20);
        composer.LayoutAll();
        // Reads a result of the layout so that the compiler cannot drop the work.
        benchmark::DoNotOptimize(strokes[SLOT_ADDRESSEE_NAME]->GetLineCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ComposeCard)->Unit(benchmark::kMicrosecond);

// A book of generated cards and the address side of the address window on the
// standard vertical postcard.
struct BookSide {
    // The book is declared before the design, so the design is destroyed first and its handler
    // never outlives the book it was given. The handler pointer is borrowed from the design and is
    // not deleted here.
    CVavezDoc book;
    CZaveveDoc design{CLayoutHandler::kindAddress};
    CVavezHandler* handler = nullptr;

    explicit BookSide(int n) {
        BenchMain::Application<QApplication>();
        AddressAppServices a;
        // A broadcast that does nothing, so that filling the book notifies no windows.
        a.broadcast = [](UINT, WPARAM, LPARAM) {};
        SetAddressAppServices(a);
        GetVavezAppServices().strLayoutFolder = POSTCARD_LAYOUT_DIR;
        // Both documents are members, not heap objects; in MFC a document with this flag set
        // deletes itself when it is closed.
        book.m_bAutoDelete = FALSE;
        design.m_bAutoDelete = FALSE;
        book.OnNewDocument();
        for (const Card& c : Cards(n)) {
            // The returned index addresses the new record in the calls below. These are the book's
            // item numbers, not the composer's: the name is item 2 here but item 6 in
            // BM_ComposeCard.
            const int r = book.InsertEmptyRecord(CKstDBase::recNew);
            book.SetItemText(c.code, 25, r, FALSE);
            book.SetItemText(c.address1, 26, r, FALSE);
            book.SetItemText(c.address2, 27, r, FALSE);
            book.SetItemText(c.name, 2, r, FALSE);
            book.SetItemText("様", 3, r, FALSE);
            book.SetItemText(c.joint, 6, r, FALSE);
            book.SetItemText("様", 7, r, FALSE);
            book.SetItemData(1, 19, r, FALSE);
            book.SetItemData(1, 20, r, FALSE);
        }
        handler = static_cast<CVavezHandler*>(design.GetVavezHandler());
        handler->SetViewMode(1);
        handler->LoadLayout(nullptr, 0);
        handler->SetAddressBook(&book);
    }
};

void BM_HandlerComposeCard(benchmark::State& state) {
    BookSide side(1000);
    int r = 0;
    for (auto _ : state) {
        // Walks through the 1000 cards and starts again at 0 after 999; the limit must match the
        // size given to BookSide.
        side.handler->SetCurrentRecord(r++ % 1000);
        benchmark::DoNotOptimize(side.handler->ComposeRecord(0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_HandlerComposeCard)->Unit(benchmark::kMicrosecond);

// The bare compose-and-draw of n address sides into one PDF.
void BookToPdf(BookSide& side, int n, const QString& pdf) {
    DEVMODE dm;
    dm.dmPaperSize = DMPAPER_JAPANESE_POSTCARD;
    CDC dc;
    dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), &dm);
    dc.StartDoc("bench");
    for (int r = 0; r < n; ++r) {
        // DrawLayout takes no record, so it draws what was composed last: the record has to be
        // chosen and composed before its page is drawn.
        side.handler->SetCurrentRecord(r);
        side.handler->ComposeRecord(0);
        dc.StartPage();
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(254, 254);
        // Maps 254 units to one inch of the device. At 600 dots per inch, for example, a width of
        // 1000 units would come to about 2362 dots.
        dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
        side.handler->DrawLayout(&dc);
        dc.EndPage();
    }
    dc.EndDoc();
}

// The same address sides through the address window's whole print loop: the
// sheet (answered), the job's records, the printing window with its cancel,
// each page composed and drawn.
void PrintLoopToPdf(BookSide& side, const QString& pdf) {
    // Printing runs in view mode 0, while BookSide sets mode 1. The old mode is put back at the
    // end so that the next BookToPdf on the same side composes as before.
    const int viewMode = side.handler->GetViewMode();
    side.handler->SetViewMode(0);
    // Answers the print sheet in place of a user: output file, all records, finish. The lambda
    // holds a reference to pdf, so it is removed right after printing and cannot be called once
    // that string is gone.
    CSheetPOut::SetResponder([&pdf](CSheetPOut& sheet) -> INT_PTR {
        sheet.m_pInfo->SetOutputFile(CString(pdf));
        sheet.m_pInfo->SetPrintRange(CPOutInfo::rangeAll);
        return CSheetPOut::resultFinish;
    });
    benchmark::DoNotOptimize(side.handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
    CSheetPOut::SetResponder(nullptr);
    side.handler->SetViewMode(viewMode);
}

// Processor time used by the whole process, all threads together; time spent waiting is not
// counted. Only differences between two calls are of use: 12 s and 500,000,000 ns read as 12.5.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Composing and drawing the address sides of 5,000 cards into one PDF.
void BM_BookToPdf(benchmark::State& state) {
    const int n = int(state.range(0));
    // Building the book and loading the layout happen before the loop, so they are not timed.
    BookSide side(n);
    // POSTCARD_BENCH_PDF keeps the file under that name, to look at.
    const QString kept = qEnvironmentVariable("POSTCARD_BENCH_PDF");
    const QString pdf = kept.isEmpty() ? QDir::temp().filePath("bench_layout.pdf") : kept;
    for (auto _ : state)
        BookToPdf(side, n, pdf);
    // Removes the file only under the temporary name; one asked for through the variable stays.
    if (kept.isEmpty()) QFile::remove(pdf);
}
// One iteration already handles a whole book, so a single one is run for each size.
BENCHMARK(BM_BookToPdf)->Arg(20)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole print loop against the bare drawing, measured in one run one
// after the other on the same book (CPU time of each, and their ratio).
void BM_PrintLoopToPdf(benchmark::State& state) {
    const int n = int(state.range(0));
    BookSide side(n);
    const QString pdf = QDir::temp().filePath("bench_layout_loop.pdf");
    double bare = 0, loop = 0;
    for (auto _ : state) {
        const double t0 = CpuSeconds();
        BookToPdf(side, n, pdf);
        // This reading ends the bare run and starts the print loop, so nothing falls between the
        // two. Both write to the same path, the second replacing the first one's file.
        const double t1 = CpuSeconds();
        PrintLoopToPdf(side, pdf);
        const double t2 = CpuSeconds();
        bare += t1 - t0;
        loop += t2 - t1;
    }
    state.counters["bare_s"] = bare;
    state.counters["loop_s"] = loop;
    // Ratio of the summed times: 4 s bare and 5 s for the loop give 1.25. The test avoids a
    // division by zero when the clock shows no time for the bare run.
    state.counters["ratio"] = bare > 0 ? loop / bare : 0;
    QFile::remove(pdf);
}
BENCHMARK(BM_PrintLoopToPdf)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// The list window over a 30,000-card book: painting one screen wherever it is
// scrolled to, sorting by a column, finding the next hit.
#include "address/SameCardList.h"
#include "address/TwSheetView.h"
#include "address/VavezDoc.h"
#include "bench/BenchMain.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// The constructor first fills the document and then builds the frame and view over it, so the view
// starts on a full book.
struct ListWindow {
    CVavezDoc doc;
    CFrameWnd* frame = nullptr;
    CTwSheetView* view = nullptr;
    ListWindow() {
        // The document is a member of this struct, so the framework must not delete it when its
        // last view goes.
        doc.m_bAutoDelete = FALSE;
        doc.OnNewDocument();
        for (int i = 0; i < 30000; ++i) {
            const int r = doc.InsertEmptyRecord(CKstDBase::recNew);
            // 7919 shares no factor with 30,000, so k takes each value from 0 to 29,999 once, in
            // scattered order: i = 1 gives 7919 and i = 4 gives 1676. Names and readings are
            // therefore unique and far from sorted.
            const int k = (i * 7919) % 30000;
            doc.SetItemText(FormatString("ﾔﾏﾀﾞ ﾀﾛｳ%d", k), 1, r, FALSE);
            doc.SetItemText(FormatString("山田　太郎%d", k), 2, r, FALSE);
            doc.SetItemText(FormatString("%03d-%04d", 100 + i % 900, i % 10000), 25, r, FALSE);
            // The two numbers repeat together every 90 cards, so about 333 cards share an address.
            doc.SetItemText(FormatString("東京都千代田区千代田%d-%d", 1 + i % 9, 1 + i % 30), 26, r,
                            FALSE);
            doc.SetItemText(FormatString("03-%04d-%04d", i % 10000, (i * 7) % 10000), 28, r, FALSE);
            if (i % 3 == 0) doc.SetItemText("株式会社山田商事", 34, r, FALSE);
            if (i % 5 == 0) doc.SetRecordMark(r, 0, FALSE);
        }
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CTwSheetView);
        context.m_pCurrentDoc = &doc;
        frame->Create(nullptr, "list", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1280, 800), nullptr,
                      nullptr, 0, &context);
        frame->InitialUpdateFrame(&doc, TRUE);
        frame->ShowWindow(SW_SHOW);
        view = dynamic_cast<CTwSheetView*>(frame->GetActiveView());
    }
};

// Built on the first call, when main has already made the application objects that widgets need,
// and never freed. The benchmarks share it, so a sort, a scroll position or an edit carries over
// to the next one.
ListWindow& Window() {
    static ListWindow* w = new ListWindow;
    return *w;
}

void BM_PaintOneScreen(benchmark::State& state) {
    ListWindow& w = Window();
    QWidget* widget = w.view->GetWidget();
    QImage image(widget->size(), QImage::Format_RGB32);
    const int rows[] = {0, 7000, 15000, 22000, 29990};
    int n = 0;
    for (auto _ : state) {
        w.view->ScrollRows(rows[n % 5]);
        // Five row positions and three column positions give 15 different screens; n = 7 shows row
        // 15000 from column 5.
        w.view->ScrollColumns(n % 3 == 0 ? 0 : n % 3 == 1 ? 5 : 20);
        ++n;
        QPainter painter(&image);
        // Rendering into the image paints at once, inside the timed iteration, where an update
        // request would wait for the event loop.
        widget->render(&painter);
    }
}
BENCHMARK(BM_PaintOneScreen)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state) {
    ListWindow& w = Window();
    const int col = w.view->FindItemColumn(1);
    // The counter alternates between two sort commands, so no iteration repeats the one just
    // before it.
    int n = 0;
    for (auto _ : state)
        w.view->SortByColumn(col, CTwSheetView::idSortFirst + (n++ % 2));
}
BENCHMARK(BM_SortByColumn)->Unit(benchmark::kMillisecond);

void BM_FindNext(benchmark::State& state) {
    ListWindow& w = Window();
    // A text found in one card only, searched from the top: the worst case.
    w.doc.SetItemText("ただ一枚の記入", 17, 29000, FALSE);
    for (auto _ : state) {
        // Declared inside the loop so that what one search leaves here cannot reach the next.
        int item = -1, index = -1;
        benchmark::DoNotOptimize(w.doc.FindString("ただ一枚", 0, TRUE, TRUE, item, index));
    }
}
BENCHMARK(BM_FindNext)->Unit(benchmark::kMillisecond);

void BM_DuplicateCheck(benchmark::State& state) {
    ListWindow& w = Window();
    for (auto _ : state) {
        // No two generated cards agree in both items 2 and 26: addresses repeat, but the names do
        // not. Building the list is part of the measured time.
        CSameCardList list(w.doc);
        benchmark::DoNotOptimize(list.Find({2, 26}));
    }
}
BENCHMARK(BM_DuplicateCheck)->Unit(benchmark::kMillisecond);

// The whole book printed as a list into a PDF file.
void BM_PrintListToPdf(benchmark::State& state) {
    ListWindow& w = Window();
    const QString pdf = QDir::temp().filePath("bench-list.pdf");
    SetPrintDialogResponder([&](CPrintInfo& info) {
        info.m_strOutputFile = CString(pdf);
        return TRUE;
    });
    // The finishing click has to be queued before the print command is sent, because the command
    // does not return while the modal sheet is open. The timer fires in the sheet's own event
    // loop.
    for (auto _ : state) {
        // The print sheet prints as the book says.
        QTimer::singleShot(0, [] {
            if (CWnd* sheet = CWnd::FromWidget(QApplication::activeModalWidget()))
                sheet->SendMessage(WM_COMMAND, ID_WIZFINISH);
        });
        w.frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    }
    state.counters["pages"] = w.view->GetLastJobPages();
    // The responder refers to the local pdf, so it must be removed before this function returns.
    SetPrintDialogResponder(nullptr);
    QFile::remove(pdf);
}
BENCHMARK(BM_PrintListToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // This comes before QApplication, which reads its environment settings while it is
    // constructed.
    BenchMain::PrepareEnvironment();
    QApplication qapp(argc, argv);
    CWinApp app("一覧");
    return BenchMain::Run(argc, argv);
}

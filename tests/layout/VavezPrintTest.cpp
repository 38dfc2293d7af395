// Printing the address side to PDF through the whole print loop: the print
// output sheet answered by its responder, one page a card in card order, the
// ranges, copies and collation, a label sheet from a later cell, and the sent
// marks, which only cards of a job that reached the printer get.
#include "layout/VavezPrint.h"
#include "address/AddressAppServices.h"
#include "layout/SheetPOut.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PropertySheet.h"
#include "postal/ZipCnvPst.h"
#include "support/POutInfo.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"
#include "tests/postal/SmallDictionary.h"

#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

namespace {

// A name of its own for every card: two characters of these and "太郎".
QString NameOf(int i) {
    // The tens digit picks the first character and the units digit the second: card 37 is 緑橋太郎.
    // Card 100 would repeat card 0, so a test may use 100 cards at most.
    static const QString first = "赤青黄緑紫白黒金銀桃", second = "井沢坂谷浦島畑橋尾原";
    return QString(first[i / 10 % 10]) + second[i % 10] + "太郎";
}

// What the responder fills into the sheet in place of a user. A field that a test does not change
// between jobs carries over to the next one.
struct SheetAnswer {
    int range = CPOutInfo::rangeAll;
    int from = 1, to = 1, copies = 1;
    BOOL collate = FALSE;
    int markChoice = 0, markItem = 0, markYear = 6;
    int startColumn = 0, startRow = 0;
};

// PrintDocument opens the print sheet, the responder runs onSheet and then copies answer into the
// sheet, and the job is written to pdf. Cards() gives the handler its book, so it comes before
// printing; Pages() and Mark() then show the result.
class VavezPrint : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
        const QString keep = qEnvironmentVariable("POSTCARD_RENDER_DIR");
        pdf = QDir(keep.isEmpty() ? TestSupport::TempDir() : keep).filePath("job.pdf");
        QFile::remove(pdf);
        CSheetPOut::SetResponder([this](CSheetPOut& sheet) -> INT_PTR {
            ++sheets;
            if (onSheet && !onSheet(sheet)) return IDCANCEL;
            CPOutInfo& info = *sheet.m_pInfo;
            info.SetOutputFile(CString(pdf));
            info.SetPrintRange(answer.range);
            info.SetFromPage(answer.from);
            info.SetToPage(answer.to);
            info.SetCopies(answer.copies);
            info.SetCollate(answer.collate);
            // The mark page is looked up by its type because its position is not fixed: the postal
            // code page comes first when there are wrong codes and is absent otherwise.
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                if (auto* marks = dynamic_cast<CPagePOutDUMark*>(sheet.GetPage(i))) {
                    marks->m_nChoice = answer.markChoice;
                    marks->m_nItem = answer.markItem;
                    marks->m_nYear = answer.markYear;
                }
            sheet.m_nStartColumn = answer.startColumn;
            sheet.m_nStartRow = answer.startRow;
            return CSheetPOut::resultFinish;
        });
    }
    void TearDown() override {
        CSheetPOut::SetResponder(nullptr);
        LayoutFixture::TearDown();
    }
    void Cards(int n) {
        // Item 25 is the postal code, 26 the address, 2 the name and 3 the 様 after it. The tests
        // count on record i holding NameOf(i), so the book has to be empty before.
        for (int i = 0; i < n; ++i) {
            const int r = book->InsertEmptyRecord(CKstDBase::recNew);
            book->SetItemText("100-0013", 25, r, FALSE);
            book->SetItemText("東京都千代田区霞が関", 26, r, FALSE);
            book->SetItemText(CString(NameOf(i)), 2, r, FALSE);
            book->SetItemText("様", 3, r, FALSE);
            book->SetItemData(1, 19, r, FALSE);
        }
        handler->SetKind(CLayoutHandler::kindAddress);
        handler->SetAddressBook(book.get());
    }
    // The text of each page of the PDF, without white space.
    QStringList Pages() {
        QProcess p;
        p.start(pdftotext, {"-layout", "-enc", "UTF-8", pdf, "-"});
        EXPECT_TRUE(p.waitForFinished(120000));
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
        for (QString& page : pages)
            page.remove(QRegularExpression("\\s"));
        return pages;
    }
    // The card numbers (0-based) whose names a page shows, in the order of the names.
    static std::vector<int> CardsOn(const QString& page, int n) {
        // The numbers come out ascending, whatever the places of the names on the page. A page
        // without a known name gives an empty list.
        std::vector<int> found;
        for (int i = 0; i < n; ++i)
            if (page.contains(NameOf(i))) found.push_back(i);
        return found;
    }
    int Mark(int r, int column = 14, int half = 0) {
        int value = 0;
        book->GetItemData(value, 54, r, column, half);
        return value;
    }

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    QString pdf;
    SheetAnswer answer;
    int sheets = 0;
    // Steps on the sheet's pages before it is answered; FALSE cancels it.
    std::function<bool(CSheetPOut&)> onSheet;
};

TEST_F(VavezPrint, HundredCardsOnePageEachInCardOrder) {
    ASSERT_TRUE(Load("PHFD_001.kit"));
    Cards(100);
    ASSERT_TRUE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
    EXPECT_EQ(sheets, 1);
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(CardsOn(pages[i], 100), std::vector<int>{i}) << "page " << i + 1;
    // No mark was asked for: none is written.
    EXPECT_EQ(Mark(0), 0);
}

TEST_F(VavezPrint, RangesCopiesAndCollation) {
    ASSERT_TRUE(Load("PHFD_001.kit"));
    Cards(10);
    for (int r : {2, 5, 7})
        book->SetRecordMark(r, 0, FALSE);
    // Pages count from 1 and cards from 0: 4 to 6 gives cards 3, 4, 5, and 3 to 2 runs backwards
    // to 2, 1. Three copies of pages 1 and 2 come as 0, 0, 0, 1, 1, 1, or collated as the pair 0,
    // 1 three times.
    struct Case {
        int range, from, to, copies;
        BOOL collate;
        std::vector<int> pages;
    } cases[] = {
        {CPOutInfo::rangeSelection, 1, 1, 1, FALSE, {2, 5, 7}},
        {CPOutInfo::rangePages, 4, 6, 1, FALSE, {3, 4, 5}},
        {CPOutInfo::rangePages, 3, 2, 1, FALSE, {2, 1}},
        {CPOutInfo::rangeCurrent, 1, 1, 1, FALSE, {0}},
        {CPOutInfo::rangePages, 1, 2, 3, FALSE, {0, 0, 0, 1, 1, 1}},
        {CPOutInfo::rangePages, 1, 2, 3, TRUE, {0, 1, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        answer.range = c.range;
        answer.from = c.from;
        answer.to = c.to;
        answer.copies = c.copies;
        answer.collate = c.collate;
        ASSERT_TRUE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
        std::vector<int> shown;
        for (const QString& page : Pages()) {
            const std::vector<int> on = CardsOn(page, 10);
            ASSERT_EQ(on.size(), 1u);
            shown.push_back(on[0]);
        }
        EXPECT_EQ(shown, c.pages) << "range " << c.range << " copies " << c.copies;
    }
}

TEST_F(VavezPrint, LabelSheetStartsAtTheChosenCell) {
    ASSERT_TRUE(Load("_HAD_001.kit"));
    Cards(10);
    const int columns = handler->GetPaper().GetColumns();
    ASSERT_GT(columns, 0);
    const int cells = columns * handler->GetPaper().GetRows();
    // Cell 5 (0-based 4): its column and row.
    answer.startColumn = 4 % columns + 1;
    // Column and row count from 1. With two columns, cell 4 is column 4 % 2 + 1 = 1 and row 4 / 2
    // + 1 = 3.
    answer.startRow = 4 / columns + 1;
    ASSERT_TRUE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
    const QStringList pages = Pages();
    // Four skipped cells and ten cards, rounded up to full sheets: with 10 cells a sheet that is
    // (14 + 9) / 10 = 2 pages.
    ASSERT_EQ(pages.size(), (4 + 10 + cells - 1) / cells);
    std::vector<int> first;
    // The first sheet has cells - 4 places left, so it takes that many cards or all ten.
    for (int i = 0; i < std::min(10, cells - 4); ++i)
        first.push_back(i);
    EXPECT_EQ(CardsOn(pages[0], 10), first);
    // Skipped cells are part of a page's records and hold -1, so the list runs to 14 entries
    // unless the sheet is smaller. The first card stands at index 4.
    EXPECT_EQ(handler->GetPageRecords(0).size(), size_t(std::min(cells, 14)));
    EXPECT_EQ(handler->GetPageRecords(0)[3], -1);
    EXPECT_EQ(handler->GetPageRecords(0)[4], 0);
}

TEST_F(VavezPrint, MarksOnlyForAJobThatReachedThePrinter) {
    ASSERT_TRUE(Load("PHFD_001.kit"));
    Cards(6);
    answer.range = CPOutInfo::rangePages;
    answer.from = 2;
    answer.to = 4;
    answer.markChoice = 1;
    ASSERT_TRUE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(Mark(r), r >= 1 && r <= 3 ? 1 : 0) << r;

    // Cancelled while the first page is sent: nothing reached the printer.
    answer.from = 5;
    answer.to = 6;
    answer.markChoice = 2;
    // The test runs no event loop of its own, so the timer fires when PrintDocument handles
    // events, with the job under way. The raised flag makes it return FALSE, and no marks are
    // written.
    QTimer::singleShot(0, []() { PrintAbortFlag() = TRUE; });
    EXPECT_FALSE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
    EXPECT_EQ(Mark(4), 0);
    EXPECT_EQ(Mark(5), 0);

    // Printing by mark picks the cards with the mark and writes none.
    answer.range = CPOutInfo::rangeMarked;
    // With rangeMarked the choice says which mark to look for, no longer which to write: 0 finds
    // the cards that choice 1 marked in the first job.
    answer.markChoice = 0; // "ﾏｰｸ(出)"
    ASSERT_TRUE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
    EXPECT_EQ(Pages().size(), 3);
    EXPECT_EQ(Mark(0), 0);

    // No card with the mark asked for: said, and nothing printed.
    answer.markChoice = 2;
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text, CString("指定した出･受ﾏｰｸ条件のｶｰﾄﾞはありません"));
}

// The small postal dictionary as the book's, for the time of a test.
struct WithDictionary {
    // dictionary is a member, built before this body and destroyed after the destructor's, so the
    // services' pointer is cleared while its target still exists. Use one object at a time, as the
    // destructor sets null and does not restore an earlier pointer.
    WithDictionary() {
        GetAddressAppServices().pZipSheet = &dictionary;
        GetAddressAppServices().bPrZip7Dst = TRUE;
    }
    ~WithDictionary() { GetAddressAppServices().pZipSheet = nullptr; }
    CZipCnvPst dictionary{"ZipCode7", nullptr, CString(SmallDictionary::Folder()).c_str()};
};

TEST_F(VavezPrint, PostalCodesAreCheckedBeforePrinting) {
    ASSERT_TRUE(Load("PHFD_001.kit"));
    WithDictionary dictionary;
    Cards(3);
    book->SetItemText("100-0000", 25, 1, FALSE);
    ScriptedMessageBoxes boxes;
    struct Case {
        const char* what;
        bool convert, print;
        const char* code;
    } cases[] = {
        {"cancelled: nothing changes", false, false, "100-0000"},
        {"converted on the page, then printed", true, true, "100-0013"},
    };
    // The order of the cases counts: the first leaves the wrong code in the book, and the second
    // needs it there to convert.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CString> lines;
        onSheet = [&](CSheetPOut& sheet) {
            auto* page = dynamic_cast<CPagePOutNGZip*>(sheet.GetPage(0));
            // EXPECT with an explicit return, because ASSERT returns no value and cannot be used
            // in a lambda that yields a bool.
            EXPECT_NE(page, nullptr);
            if (!page) return false;
            page->GetCheck()->MakeNGList(&lines);
            if (c.convert) page->GetCheck()->ConvertAll();
            return c.print;
        };
        EXPECT_EQ(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT), c.print);
        ASSERT_EQ(lines.size(), 1u);
        // The card's number is shown counted from 1, padded to five places: record 1 appears as 2.
        EXPECT_TRUE(lines[0].q().startsWith("[    2] ")) << lines[0].q().toStdString();
        CString code;
        book->GetItemData(code, 25, 1);
        EXPECT_EQ(code, CString(c.code));
    }
    EXPECT_EQ(Pages().size(), 3);
    // With every code right the page is left out.
    onSheet = [](CSheetPOut& sheet) {
        EXPECT_EQ(dynamic_cast<CPagePOutNGZip*>(sheet.GetPage(0)), nullptr);
        return true;
    };
    EXPECT_TRUE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
}

TEST_F(VavezPrint, ThePostalCodePageAsTheUserSeesIt) {
    ASSERT_TRUE(Load("PHFD_001.kit"));
    WithDictionary dictionary;
    Cards(4);
    book->SetItemText("100-0000", 25, 1, FALSE);
    book->SetItemText("100-0001", 25, 3, FALSE);
    // Without a responder the real sheet opens as a modal dialog and has to be answered from
    // inside its own event loop.
    CSheetPOut::SetResponder(nullptr);
    // Both start with values the checks reject, so the test fails if the timer's steps are not
    // reached.
    int shown = -1;
    bool convertEnabled = true;
    QTimer::singleShot(0, [&]() {
        auto* sheet =
            dynamic_cast<CPropertySheet*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        ASSERT_NE(sheet, nullptr);
        CWnd* page = sheet->GetActivePage();
        ASSERT_NE(dynamic_cast<CPagePOutNGZip*>(page), nullptr);
        auto* list = qobject_cast<QListWidget*>(page->GetDlgItem(13098)->GetWidget());
        ASSERT_NE(list, nullptr);
        shown = list->count();
        // Read before a line is selected in the list: the button is disabled without a selection.
        convertEnabled = page->GetDlgItem(12557)->IsWindowEnabled();
        list->item(0)->setSelected(true);
        if (const char* shots = getenv("POSTCARD_SHOTS"))
            sheet->GetWidget()->grab().save(QString(shots) + "/print-sheet-zip.png");
        sheet->PressButton(PSBTN_CANCEL);
    });
    EXPECT_FALSE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(convertEnabled);
}

TEST_F(VavezPrint, TheChosenPrinterStaysAfterAPrint) {
    ASSERT_TRUE(Load("PHFD_001.kit"));
    Cards(2);
    // The chosen printer differs from the default one, so falling back to the default after the
    // job would show.
    PrintDevice::OverridePrinters({"Office", PrintDevice::kPdfPrinter}, PrintDevice::kPdfPrinter);
    handler->GetPrinter().SetPrinterName("Office");
    ASSERT_TRUE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
    // The window draws its frame again after the job, as a view does.
    RECT frame;
    handler->GetPrintFrame(&frame);
    EXPECT_EQ(handler->GetPrinter().GetName(), CString("Office"));
    // The queue's own information, as the printer choice shows it.
    const auto* info = static_cast<const PRINTER_INFO_2*>(handler->GetPrinter().GetPrinterInfo(2));
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->pPrinterName, "Office");
    EXPECT_EQ(handler->GetPrinter().GetPrinterInfo(3), nullptr);
    CKstPrinter pdf;
    pdf.SetPrinterName(PrintDevice::kPdfPrinter);
    // An information context built from the printer's own name and mode handles has to know its
    // resolution; with null handles no context is made.
    const HDC ic = CreateICFromHandles(pdf.GetDevNames(), pdf.GetDevModeHandle());
    ASSERT_NE(ic, nullptr);
    EXPECT_GT(CDC::FromHandle(ic)->GetDeviceCaps(LOGPIXELSX), 0);
    delete CDC::FromHandle(ic);
    EXPECT_EQ(CreateICFromHandles(nullptr, nullptr), nullptr);
    // The override lies outside the fixture, so it is emptied here and not left to later tests.
    PrintDevice::OverridePrinters({}, QString());
}

} // namespace

namespace {

// Ten postcards to a printer queue named in POSTCARD_PRINT_QUEUE (a CUPS queue
// such as the PDF printer of cups-pdf); skipped without one.
TEST_F(VavezPrint, TenCardsThroughAPrinterQueue) {
    const QString queue = qEnvironmentVariable("POSTCARD_PRINT_QUEUE");
    if (queue.isEmpty()) GTEST_SKIP() << "no printer queue named";
    ASSERT_TRUE(Load("PVFD_001.kit"));
    Cards(10);
    handler->GetPrinter().SetPrinterName(CString(queue));
    // This replaces the fixture's responder, so answer and onSheet have no effect here, and
    // TearDown clears it as usual.
    CSheetPOut::SetResponder([](CSheetPOut& sheet) -> INT_PTR {
        sheet.m_pInfo->SetOutputFile("");
        sheet.m_pInfo->SetPrintRange(CPOutInfo::rangeAll);
        return CSheetPOut::resultFinish;
    });
    EXPECT_TRUE(handler->PrintDocument(nullptr, ID_VAVEZ_PRINT));
}

} // namespace

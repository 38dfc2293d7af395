// The list's print sheet: the printed items and their count, the title, rules,
// page numbers, shading and margins, the range of cards, the picture of the
// first page; what it chooses is kept in the book and printed.
#include "address/ListPrintSheet.h"
#include "address/ListPrintSetting.h"
#include "platform/core/Cp932.h"
#include "platform/ui/PropertySheet.h"
#include "tests/address/ListFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTimer>

#include <functional>

namespace {

using ListPrintSheetTest = ListWindowTest;

// Runs steps inside the print sheet once it shows; the steps end it.
void InSheet(const std::function<void(CPOut1RanSheet&)>& steps) {
    // The timer fires when events are next processed, which is inside the sheet's modal loop, so
    // InSheet has to come before the DoModal or print command it serves, and each call serves one
    // sheet. The steps are captured by copy because the caller's function object may be gone by
    // then. Steps that left the sheet open would keep the caller waiting in that loop.
    QTimer::singleShot(0, [steps]() {
        auto* sheet =
            dynamic_cast<CPOut1RanSheet*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        ASSERT_NE(sheet, nullptr);
        steps(*sheet);
    });
}

TEST(ListPrintSetting, TitlesAreCutAtEightyBytesBetweenCharacters) {
    struct Case {
        CString title;
        int bytes;
    };
    // Lengths are CP932 bytes, two to a kanji. After 79 letters the next kanji would fill bytes 80
    // and 81, so it is dropped whole and 79 remain; after 78 it ends exactly at 80 and stays.
    const Case cases[] = {
        {CString(std::string(81, 'a').c_str()), 80},
        {CString((std::string(79, 'a') + "漢字").c_str()), 79},
        {CString((std::string(78, 'a') + "漢").c_str()), 80},
        {CString("住所録"), 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932::Length(CListPrintSetting::CutTitle(c.title)), c.bytes)
            << c.title.q().toStdString();
}

TEST_F(ListPrintSheetTest, WhatTheSheetChoosesIsKeptInTheBookAndPrinted) {
    // Rows 1 and 4 are what the selection range will print, instead of all six cards.
    doc->SetRecordMark(1, 0);
    doc->SetRecordMark(4, 0);
    const QString pdf = QDir(TestSupport::TempDir()).filePath("sheet.pdf");
    // Answers the print dialog in place of a user and sends the job to a PDF. The lambda refers to
    // this test's locals, so it is taken out again before the test ends.
    SetPrintDialogResponder([&](CPrintInfo& info) {
        info.m_strOutputFile = CString(pdf);
        return TRUE;
    });
    InSheet([](CPOut1RanSheet& sheet) {
        sheet.SetActivePage(0);
        sheet.m_items.SetDlgItemText(CPagePOut1Ran::idTitle, "友人 一覧");
        sheet.m_items.CheckDlgButton(CPagePOut1Ran::idNumberColumn, 1);
        sheet.SetActivePage(1);
        sheet.m_options.CheckDlgButton(CPagePOut1RanOption::idRules, 1);
        sheet.m_options.CheckDlgButton(CPagePOut1RanOption::idPageNumbers, 1);
        sheet.m_options.SetDlgItemInt(CPagePOut1RanOption::idTop, 15);
        sheet.m_options.SetDlgItemInt(CPagePOut1RanOption::idLeft, 99); // past the range
        sheet.SetActivePage(2);
        // click() emits the clicked signal as a user's press does, which setChecked() would not.
        qobject_cast<QAbstractButton*>(
            sheet.m_range.GetDlgItem(CPagePOutRange::IDC_SELECTION)->GetWidget())
            ->click();
        if (const char* dir = getenv("POSTCARD_SHOTS")) {
            QApplication::processEvents();
            sheet.GetWidget()->grab().save(QDir(dir).filePath("list-print-sheet.png"));
        }
        sheet.SendMessage(WM_COMMAND, ID_WIZFINISH);
    });
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    SetPrintDialogResponder(nullptr);
    // The book keeps the settings, the margins in tenths of a millimetre.
    EXPECT_EQ(doc->GetHeaderText(), CString("友人 一覧"));
    EXPECT_EQ(doc->GetInfo(19), 1);
    EXPECT_EQ(doc->GetInfo(17), 1);
    EXPECT_EQ(doc->GetInfo(18), 1);
    EXPECT_EQ(doc->GetInfo(20), 1);
    // The top margin of 15 mm is kept as 150; the 99 typed for the left is lowered to the largest
    // margin, not refused.
    EXPECT_EQ(doc->GetInfo(22), 150);
    EXPECT_EQ(doc->GetInfo(24), CListPrintSetting::maxMargin);
    // The two marked cards fit on one page.
    EXPECT_EQ(list->GetLastJobPages(), 1);
    EXPECT_EQ(PdfPages(pdf), 1);
    if (const char* dir = getenv("POSTCARD_SHOTS"))
        QFile::copy(pdf, QDir(dir).filePath("list-sheet.pdf"));
}

TEST_F(ListPrintSheetTest, CancelPrintsNothingButKeepsTheChangedSettings) {
    // Filling the book may have set the modified flag; with it cleared, the check at the end shows
    // what the sheet did.
    doc->SetDataModify(FALSE);
    bool printed = false;
    SetPrintDialogResponder([&](CPrintInfo&) {
        printed = true;
        return FALSE;
    });
    InSheet([](CPOut1RanSheet& sheet) {
        sheet.SetActivePage(1);
        sheet.m_options.CheckDlgButton(CPagePOut1RanOption::idRules, 1);
        sheet.SendMessage(WM_COMMAND, IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    SetPrintDialogResponder(nullptr);
    EXPECT_FALSE(printed);
    // The rules were switched on before the cancel, and the book takes them over all the same.
    EXPECT_EQ(doc->GetInfo(18), 1);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ListPrintSheetTest, TheItemCountStaysAtWhatFindsRoomAcrossThePage) {
    // DoModal below runs this very sheet, so the s in the steps is the same object, and its
    // setting can be compared with the count measured beforehand.
    CPOut1RanSheet sheet(doc.get(), "印刷", frame, 0);
    const int fitting = sheet.CountFitting();
    ASSERT_GE(fitting, 1);
    ASSERT_LT(fitting, int(sheet.m_setting.items.size())); // the book has more items than room
    InSheet([fitting](CPOut1RanSheet& s) {
        s.SetActivePage(0);
        s.m_items.SetDlgItemInt(CPagePOut1Ran::idCount, 60);
        // ReadBack takes the typed 60 into the setting, where it is held at the fitting count.
        s.m_items.ReadBack();
        EXPECT_EQ(s.m_setting.nColumns, fitting);
        // The default order lists the list's columns, as many as find room.
        s.m_items.DefaultOrder();
        EXPECT_EQ(s.m_setting.nColumns, fitting);
        auto* items =
            qobject_cast<QListWidget*>(s.m_items.GetDlgItem(CPagePOut1Ran::idItems)->GetWidget());
        ASSERT_NE(items, nullptr);
        // The number column has a row of its own in this list but is not part of nColumns.
        EXPECT_EQ(items->count(), fitting + (s.m_setting.bNumberColumn ? 1 : 0));
        s.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(ListPrintSheetTest, ThePreviewButtonEndsTheSheetForThePreview) {
    CPOut1RanSheet sheet(doc.get(), "印刷", frame, 0);
    InSheet([](CPOut1RanSheet& s) {
        // Has the form of a button's click notification: the control id in the low word,
        // BN_CLICKED in the high one.
        s.SendMessage(WM_COMMAND, MAKEWPARAM(CPOut1RanSheet::idPreview, BN_CLICKED));
    });
    // A result of its own lets the caller tell this ending from a cancel.
    EXPECT_EQ(sheet.DoModal(), INT_PTR(CPOut1RanSheet::resultPreview));
}

TEST_F(ListPrintSheetTest, TheRangePageOpensOnTheFirstAndTheLastCard) {
    InSheet([](CPOut1RanSheet& sheet) {
        sheet.SetActivePage(2);
        QApplication::processEvents();
        // The page counts cards from 1 while the book's rows start at 0, so rows 0 to 5 show as 1
        // to 6.
        EXPECT_EQ(int(sheet.m_range.GetDlgItemInt(CPagePOutRange::IDC_FROM)), 1);
        EXPECT_EQ(int(sheet.m_range.GetDlgItemInt(CPagePOutRange::IDC_TO)), 6);
        sheet.SendMessage(WM_COMMAND, IDCANCEL);
    });
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

TEST(ListPrintCopies, EachPageGoesOutInPassesOfTheDevicesCopies) {
    struct Case {
        int copies;
        BOOL collate;
        int device;
        std::vector<int> passes;
    };
    // Without collation a page's copies are split into passes no larger than the device can make:
    // 3 copies on a device of 2 go out as 2 and 1. With collation a page has a single pass of one,
    // so the copies have to come from repeating the run. Zero copies on a device of zero still
    // give one pass of one.
    const Case cases[] = {
        {3, TRUE, 2, {1}},        {3, FALSE, 2, {2, 1}}, {4, FALSE, 2, {2, 2}},
        {3, FALSE, 1, {1, 1, 1}}, {1, FALSE, 5, {1}},    {0, FALSE, 0, {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTwSheetView::PagePasses(c.copies, c.collate, c.device), c.passes)
            << c.copies << " copies, collate " << c.collate << ", device " << c.device;
}

TEST_F(ListPrintSheetTest, CopiesAreMadeByTheListsOwnPrintLoop) {
    const QString pdf = QDir(TestSupport::TempDir()).filePath("copies.pdf");
    SetPrintDialogResponder([&](CPrintInfo& info) {
        info.m_strOutputFile = CString(pdf);
        return TRUE;
    });
    // Both runs write the same file, so 3 pages after the second run, not 6, also show that the
    // first output was replaced.
    for (const BOOL collate : {TRUE, FALSE}) {
        InSheet([collate](CPOut1RanSheet& sheet) {
            sheet.SetActivePage(2);
            sheet.m_range.SetDlgItemInt(CPagePOutRange::IDC_COPIES, 3);
            sheet.m_range.CheckDlgButton(CPagePOutRange::IDC_COLLATE, collate);
            sheet.SendMessage(WM_COMMAND, ID_WIZFINISH);
        });
        frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        // The PDF writer makes no copies itself: every page is sent three times.
        EXPECT_EQ(list->GetLastJobPages(), 1);
        // The page count takes the page once however often it is sent; the sheet count includes
        // its copies.
        EXPECT_EQ(list->GetLastJobSheets(), 3);
        EXPECT_EQ(PdfPages(pdf), 3) << "collate " << collate;
    }
    SetPrintDialogResponder(nullptr);
}

TEST_F(ListPrintSheetTest, ThePrintDialogShowsTheSheetsCopiesAndItsAnswerPrints) {
    const QString pdf = QDir(TestSupport::TempDir()).filePath("dialog-copies.pdf");
    WORD shown = 0;
    BOOL shownCollate = FALSE;
    SetPrintDialogResponder([&](CPrintInfo& info) {
        // The sheet's values are noted before the answer below overwrites the number of copies.
        shown = info.m_pd.nCopies;
        shownCollate = info.m_pd.bCollate;
        info.m_strOutputFile = CString(pdf);
        info.m_pd.nCopies = 2; // the user asks for two in the dialog
        return TRUE;
    });
    InSheet([](CPOut1RanSheet& sheet) {
        sheet.SetActivePage(2);
        sheet.m_range.SetDlgItemInt(CPagePOutRange::IDC_COPIES, 4);
        sheet.m_range.CheckDlgButton(CPagePOutRange::IDC_COLLATE, 1);
        sheet.SendMessage(WM_COMMAND, ID_WIZFINISH);
    });
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(shown, 4);
    EXPECT_TRUE(shownCollate);
    // The dialog's 2 wins over the sheet's 4: one page sent twice makes two sheets.
    EXPECT_EQ(list->GetLastJobSheets(), 2);
    EXPECT_EQ(PdfPages(pdf), 2);
    SetPrintDialogResponder(nullptr);
}

} // namespace

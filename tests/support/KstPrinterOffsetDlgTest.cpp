/*
 * Tests the dialog that shifts a printer's output, from its pure helpers to the stored result.
 * FormatOffset and ScrollOffset are checked without a window; the other tests create the dialog
 * over a named printer and call its handlers directly. Offsets are tenths of a millimetre,
 * positive meaning down or right. Scrolling, keys and reset change only the dialog's members, and
 * the printer's own offsets change on OK.
 */
#include "support/PrintOffsetDlg.h"

#include "platform/profile/ProfileStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Makes the protected handlers callable, so that scrolling, keys, OK and reset can be driven
// without real input.
class OffsetDlg : public CPrintOffsetDlg {
public:
    using CPrintOffsetDlg::CPrintOffsetDlg;
    using CPrintOffsetDlg::OnHScroll;
    using CPrintOffsetDlg::OnOK;
    using CPrintOffsetDlg::OnReset;
    using CPrintOffsetDlg::OnVScroll;
    using CPrintOffsetDlg::PreTranslateMessage;
    const CScrollBar* VerticalBar() const { return &m_vertical; }
};

class PrintOffsetDlgTest : public ::testing::Test {
protected:
    // A new store file for each test keeps saved offsets from carrying over, and the fixed printer
    // list makes the result independent of the machine.
    void SetUp() override {
        static int n = 0;
        ProfileStore::UseFile(TestSupport::TempDir() + QStringLiteral("/offset%1.json").arg(++n));
        PrintDevice::OverridePrinters({"Office", "Home"}, "Office");
    }
    void TearDown() override { PrintDevice::OverridePrinters({}, QString()); }
};

TEST(PrintOffsetDlgText, FormatsTheOffsets) {
    // The sign selects the word and is then dropped from the number: -25 is "up 2.5mm". Zero has
    // no direction and gives a blank followed by 0.
    const struct {
        int offset;
        BOOL vertical;
        const char* text;
    } cases[] = {
        {-25, TRUE, "上に2.5mm"},   {25, TRUE, "下に2.5mm"}, {130, FALSE, "右に13.0mm"},
        {-7, FALSE, "左に0.7mm"},   {0, TRUE, " 0"},         {0, FALSE, " 0"},
        {-500, TRUE, "上に50.0mm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPrintOffsetDlg::FormatOffset(c.offset, c.vertical), c.text) << c.offset;
}

TEST(PrintOffsetDlgText, ScrollsWithinFiftyMillimetres) {
    // A line is 1 and a page is 100, held within -500 and 500: 450 plus a page would be 550 and
    // stops at 500. The thumb counts only when released, so SB_THUMBTRACK and SB_ENDSCROLL leave
    // the offset alone.
    const struct {
        int offset;
        UINT code;
        int pos, after;
    } cases[] = {
        {0, SB_LINEDOWN, 0, 1},          {0, SB_LINEUP, 0, -1},      {450, SB_PAGEDOWN, 0, 500},
        {500, SB_PAGEDOWN, 0, 500},      {-420, SB_PAGEUP, 0, -500}, {10, SB_PAGEUP, 0, -90},
        {3, SB_THUMBPOSITION, -77, -77}, {3, SB_THUMBTRACK, -77, 3}, {3, SB_ENDSCROLL, 0, 3},
        {-500, SB_LINEUP, 0, -500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPrintOffsetDlg::ScrollOffset(c.offset, c.code, c.pos), c.after)
            << c.offset << " " << c.code;
}

TEST_F(PrintOffsetDlgTest, WithoutAPrinterShowsTheMessageAndStoresNothing) {
    ScriptedMessageBoxes boxes;
    CKstPrinter none;
    OffsetDlg dlg(&none);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].type & MB_ICONEXCLAMATION, UINT(MB_ICONEXCLAMATION));
    // Start at 1 so that the zeros below must have been written by GetPrintOffset.
    int v = 1, h = 1;
    none.GetPrintOffset(&v, &h);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(PrintOffsetDlgTest, MovesAndStoresTheOffsetOfThePrinter) {
    CKstPrinter office;
    office.SetPrinterName("Office");
    office.SetPrintOffset(-25, 130);
    OffsetDlg dlg(&office);
    ASSERT_TRUE(dlg.Create(CPrintOffsetDlg::IDD));
    CString text;
    dlg.GetDlgItemText(CPrintOffsetDlg::IDC_VTEXT, text);
    EXPECT_EQ(text, "上に2.5mm");
    dlg.GetDlgItemText(CPrintOffsetDlg::IDC_HTEXT, text);
    EXPECT_EQ(text, "右に13.0mm");
    const CScrollBar* vbar = dlg.VerticalBar();
    EXPECT_EQ(vbar->GetScrollPos(), -25);

    CRect before, after;
    dlg.GetDlgItem(CPrintOffsetDlg::IDC_AREA)->GetWindowRect(&before);
    // A page down takes -25 to 75 and a line left takes 130 to 129. The scroll bar and the preview
    // area must follow at once, before anything is stored.
    dlg.OnVScroll(SB_PAGEDOWN, 0, nullptr);
    dlg.OnHScroll(SB_LINELEFT, 0, nullptr);
    EXPECT_EQ(dlg.m_nVertical, 75);
    EXPECT_EQ(dlg.m_nHorizontal, 129);
    EXPECT_EQ(vbar->GetScrollPos(), 75);
    dlg.GetDlgItem(CPrintOffsetDlg::IDC_AREA)->GetWindowRect(&after);
    EXPECT_GT(after.top, before.top) << "a larger offset moves the print down";
    dlg.OnOK();

    int v = 0, h = 0;
    office.GetPrintOffset(&v, &h);
    EXPECT_EQ(v, 75);
    EXPECT_EQ(h, 129);
    // Offsets belong to a printer by name, so those saved for Office must not show up for Home.
    CKstPrinter home;
    home.SetPrinterName("Home");
    home.GetPrintOffset(&v, &h);
    EXPECT_EQ(v, 0);
    dlg.DestroyWindow();
}

TEST_F(PrintOffsetDlgTest, ResetPutsBothOffsetsToZero) {
    CKstPrinter office;
    office.SetPrinterName("Office");
    office.SetPrintOffset(40, -40);
    OffsetDlg dlg(&office);
    ASSERT_TRUE(dlg.Create(CPrintOffsetDlg::IDD));
    // Each arrow key moves by one tenth: two steps up take 40 to 38, one step right takes -40 to
    // -39. The TRUE result means the dialog has used up the key, so it is not passed on.
    for (WPARAM key : {WPARAM(VK_UP), WPARAM(VK_UP), WPARAM(VK_RIGHT)}) {
        MSG msg;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        EXPECT_TRUE(dlg.PreTranslateMessage(&msg));
    }
    EXPECT_EQ(dlg.m_nVertical, 38);
    EXPECT_EQ(dlg.m_nHorizontal, -39);
    dlg.OnReset();
    CString text;
    dlg.GetDlgItemText(CPrintOffsetDlg::IDC_VTEXT, text);
    EXPECT_EQ(text, " 0");
    dlg.DestroyWindow();
    // The dialog was destroyed without OK, so neither the key moves nor the reset reached the
    // printer.
    int v = 1, h = 1;
    office.GetPrintOffset(&v, &h);
    EXPECT_EQ(v, 40) << "nothing stored without OK";
}

} // namespace

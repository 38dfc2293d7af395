/*
 * Tests the printer selection dialog, which edits its own printer object and an output file name.
 * Each window test sets these members before Create, because the controls are filled from them at
 * that point, and then reads the controls or calls a handler. The printer list is replaced by a
 * fixed one for each test and cleared afterwards. Status texts come from static helpers and need
 * no window.
 */
#include "support/PrinterSelectDlg.h"

#include "platform/profile/ProfileStore.h"
#include "platform/ui/MessageBox.h"
#include "tests/TestSupport.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Opens up the protected handlers and combo boxes to the tests, and wraps reading a control's
// text.
class SelectDlg : public CPrinterSelectDlg {
public:
    using CPrinterSelectDlg::CPrinterSelectDlg;
    using CPrinterSelectDlg::OnLandscape;
    using CPrinterSelectDlg::OnOK;
    CString Text(int id) const {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }
    CComboBox& Papers() { return m_papers; }
    CComboBox& Printers() { return m_printers; }
};

class PrinterSelectDlgTest : public ::testing::Test {
protected:
    void SetUp() override { PrintDevice::OverridePrinters({"Office", "Home"}, "Home"); }
    void TearDown() override { PrintDevice::OverridePrinters({}, QString()); }
};

TEST(PrinterSelectDlgText, StatusTextsAreForSingleStates) {
    // Only a status with exactly one known flag has a text. 0x88 sets two flags, so the state part
    // is empty, though the waiting documents are still counted. With status 0 the count is left
    // out even when three jobs wait.
    const struct {
        BOOL isDefault;
        DWORD status;
        int jobs;
        const char* line;
    } cases[] = {
        {FALSE, 0, 3, "ｵﾝﾗｲﾝ"},
        {TRUE, 0, 0, "通常使うﾌﾟﾘﾝﾀ :  ｵﾝﾗｲﾝ"},
        {FALSE, 0x80, 2, "ｵﾌﾗｲﾝ - 印刷待ちﾄﾞｷｭﾒﾝﾄ: 2 個"},
        {FALSE, 0x88, 4, " - 印刷待ちﾄﾞｷｭﾒﾝﾄ: 4 個"},
        {TRUE, 0x400000, 1, "通常使うﾌﾟﾘﾝﾀ :  DOOR_OPEN - 印刷待ちﾄﾞｷｭﾒﾝﾄ: 1 個"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPrinterSelectDlg::StatusLine(c.isDefault, c.status, c.jobs), c.line) << c.status;
    EXPECT_EQ(CPrinterSelectDlg::StatusText(0x40000), "ﾄﾅｰなし");
    EXPECT_EQ(CPrinterSelectDlg::StatusText(0x3), "");
}

TEST_F(PrinterSelectDlgTest, ShowsTheCopysPrinterAndItsPapers) {
    SelectDlg dlg;
    dlg.m_printer.SetPrinterName("Home");
    ASSERT_TRUE(dlg.Create(CPrinterSelectDlg::IDD));
    // The copy's printer must be selected by name, whatever its place in the list.
    CString chosen;
    dlg.Printers().GetLBText(dlg.Printers().GetCurSel(), chosen);
    EXPECT_EQ(chosen, "Home");
    EXPECT_EQ(dlg.Text(CPrinterSelectDlg::IDC_STATUS), "通常使うﾌﾟﾘﾝﾀ :  ｵﾝﾗｲﾝ");
    EXPECT_EQ(dlg.Text(CPrinterSelectDlg::IDC_TYPE), "CUPS");
    ASSERT_GT(dlg.Papers().GetCount(), 0);
    // Item data is wider than a paper code, so it is narrowed to short before the comparison.
    EXPECT_EQ(short(dlg.Papers().GetItemData(dlg.Papers().GetCurSel())), DMPAPER_A4);
    EXPECT_EQ(dlg.IsDlgButtonChecked(CPrinterSelectDlg::IDC_PORTRAIT), UINT(BST_CHECKED));
    EXPECT_FALSE(dlg.m_printer.IsPaperLocked());
    EXPECT_FALSE(dlg.GetDlgItem(CPrinterSelectDlg::IDC_FILE)->GetWidget()->isEnabled());

    // Called directly, the handler has to update both the printer's orientation and the radio
    // buttons.
    dlg.OnLandscape();
    EXPECT_EQ(dlg.m_printer.GetOrientation(), DMORIENT_LANDSCAPE);
    EXPECT_EQ(dlg.IsDlgButtonChecked(CPrinterSelectDlg::IDC_LANDSCAPE), UINT(BST_CHECKED));
    dlg.DestroyWindow();
}

TEST_F(PrinterSelectDlgTest, AnUnlistedPrinterGivesWayToTheDefault) {
    // The printer is named while it is still listed, then the list shrinks before Create. This is
    // the case of a remembered printer that has since been removed, and the dialog moves its copy
    // to the default one.
    PrintDevice::OverridePrinters({"Gone", "Office", "Home"}, "Home");
    SelectDlg dlg;
    dlg.m_printer.SetPrinterName("Gone");
    PrintDevice::OverridePrinters({"Office", "Home"}, "Home");
    ASSERT_TRUE(dlg.Create(CPrinterSelectDlg::IDD));
    EXPECT_EQ(dlg.m_printer.GetName(), "Home");
    dlg.DestroyWindow();
}

TEST_F(PrinterSelectDlgTest, AnUncheckedOutputFileIsDropped) {
    SelectDlg dlg;
    dlg.m_printer.SetPrinterName("Office");
    // A file name present before Create ticks the box and enables the file field. The name is
    // dropped only in OnOK, when the box is found unticked.
    dlg.m_strOutputFile = "/tmp/out.prn";
    ASSERT_TRUE(dlg.Create(CPrinterSelectDlg::IDD));
    EXPECT_EQ(dlg.IsDlgButtonChecked(CPrinterSelectDlg::IDC_TOFILE), UINT(BST_CHECKED));
    EXPECT_TRUE(dlg.GetDlgItem(CPrinterSelectDlg::IDC_FILE)->GetWidget()->isEnabled());
    dlg.CheckDlgButton(CPrinterSelectDlg::IDC_TOFILE, BST_UNCHECKED);
    dlg.OnOK();
    EXPECT_TRUE(dlg.m_strOutputFile.IsEmpty());
    dlg.DestroyWindow();
}

TEST_F(PrinterSelectDlgTest, OutputToFileCanBeWithheld) {
    SelectDlg dlg;
    dlg.m_printer.SetPrinterName("Office");
    // Has to be set before Create, where the check box is hidden.
    dlg.m_bOutputToFileAllowed = FALSE;
    ASSERT_TRUE(dlg.Create(CPrinterSelectDlg::IDD));
    EXPECT_TRUE(dlg.GetDlgItem(CPrinterSelectDlg::IDC_TOFILE)->GetWidget()->isHidden());
    dlg.DestroyWindow();
}

} // namespace

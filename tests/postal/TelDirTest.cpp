// The telephone-directory lookup on a system without the directory product.
#include "SmallDictionary.h"
#include "platform/ui/MessageBox.h"
#include "postal/QuvoniDlg.h"
#include "postal/ZipCnvPst.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Both a full number and an empty one must end with resultNotInstalled. The null window handle
// shows that no dialog was created, and the box count that no message took its place.
TEST(TelDir, WithoutTheProductNothingIsShown) {
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(CQuvoniDlg::IsInstQuvo());
    EXPECT_FALSE(CQuvoniDlg::IsQuvoCDInDrive());
    for (const char* number : {"03-1234-5678", ""}) {
        CQuvoniDlg dlg;
        dlg.m_strTel = number;
        EXPECT_EQ(dlg.DoModal(), CQuvoniDlg::resultNotInstalled);
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// The dialog shown with an answer, as the product would have given it, and handed
// to the conversion sheet.
TEST(TelDir, ConversionFillsCodeAndAddress) {
    // Declared before the dialog, which holds a pointer to it, and so destroyed after it.
    CZipCnvPst pst("ZipCode7", nullptr, CString(SmallDictionary::Folder()).c_str());
    CQuvoniDlg dlg;
    dlg.m_pZipCnv = &pst;
    dlg.m_strTel = "011-222-3333";
    dlg.m_strZip = "0640941";
    dlg.m_strName = "山田 太郎";
    // The failed lookup puts the "no match" text in the address field and keeps OK disabled until
    // the conversion has found an address for the code 0640941.
    dlg.m_bLookupFailed = TRUE;
    ASSERT_TRUE(dlg.Create(CQuvoniDlg::IDD));
    QWidget* ok = dlg.GetDlgItem(IDOK)->GetWidget();
    EXPECT_FALSE(ok->isEnabled());
    auto* address = qobject_cast<QLineEdit*>(dlg.GetDlgItem(CQuvoniDlg::IDC_ADDRESS)->GetWidget());
    EXPECT_EQ(address->text(), QString::fromUtf8("(該当なし)"));
    QTest::mouseClick(
        qobject_cast<QPushButton*>(dlg.GetDlgItem(CQuvoniDlg::IDC_CONVERT)->GetWidget()),
        Qt::LeftButton);
    // Lets events still queued by the click run before the fields are read.
    QApplication::processEvents();
    EXPECT_EQ(address->text(), QString::fromUtf8("北海道札幌市中央区旭ケ丘"));
    auto* zip = qobject_cast<QLineEdit*>(dlg.GetDlgItem(CQuvoniDlg::IDC_ZIP)->GetWidget());
    EXPECT_EQ(zip->text(), "064-0941");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dlg.m_strTel.ToStdString(), "011-222-3333");
    // Create opened the dialog without a modal loop, so the test has to close the window itself.
    dlg.DestroyWindow();
}

} // namespace

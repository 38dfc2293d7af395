// The layout choice of the address window: the program's layouts by paper
// group, narrowed by writing direction, and the chosen one loaded.
#include "layout/LayoutChoiceDlg.h"
#include "platform/ui/Wnd.h"
#include "tests/layout/LayoutFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

namespace {

using LayoutChoice = LayoutFixture;

TEST_F(LayoutChoice, GroupsListTheProgramsLayouts) {
    EXPECT_TRUE(
        CLayoutChoiceDlg::GroupFiles(CLayoutChoiceDlg::groupPostcard).contains("PVFD_001.kit"));
    EXPECT_TRUE(CLayoutChoiceDlg::GroupFiles(CLayoutChoiceDlg::groupTack).contains("_HAD_001.kit"));
    EXPECT_FALSE(
        CLayoutChoiceDlg::GroupFiles(CLayoutChoiceDlg::groupTack).contains("PVFD_001.kit"));
    // Without a user folder the user's group is empty.
    EXPECT_TRUE(CLayoutChoiceDlg::GroupFiles(CLayoutChoiceDlg::groupUser).isEmpty());
}

TEST_F(LayoutChoice, ChoosingALabelSheetLoadsIt) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    handler->SetKind(CLayoutHandler::kindAddress);
    QStringList vertical, horizontal;
    QTimer::singleShot(0, [&]() {
        auto* dlg =
            dynamic_cast<CLayoutChoiceDlg*>(CWnd::FromWidget(QApplication::activeModalWidget()));
        ASSERT_NE(dlg, nullptr);
        // It opens on the postcards, vertical, at the layout in use.
        EXPECT_EQ(dlg->GetGroup(), CLayoutChoiceDlg::groupPostcard);
        vertical = dlg->ListedFiles();
        dlg->SelectGroup(CLayoutChoiceDlg::groupTack);
        qobject_cast<QAbstractButton*>(
            dlg->GetDlgItem(CLayoutChoiceDlg::IDC_HORIZONTAL)->GetWidget())
            ->click();
        horizontal = dlg->ListedFiles();
        dlg->SelectFile("_HAD_001.kit");
        if (const char* shots = getenv("POSTCARD_SHOTS"))
            dlg->GetWidget()->grab().save(QDir(shots).filePath("layout-choice.png"));
        dlg->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(handler->ChooseLayout(nullptr));
    EXPECT_TRUE(vertical.contains("PVFD_001.kit"));
    EXPECT_FALSE(vertical.contains("PHFD_001.kit"));
    EXPECT_TRUE(horizontal.contains("_HAD_001.kit"));
    EXPECT_EQ(handler->GetLayoutName(), CString("A4 ラベル 12面 横書き"));
    EXPECT_TRUE(handler->HasCells());
}

} // namespace

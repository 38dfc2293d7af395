// The standard controls as the framework wraps them, with the notifications that
// reach the dialog, and the common library's buttons.
#include "platform/ui/BmpButton.h"
#include "platform/ui/ControlText.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
// The tests make a dialog from this text template and check the wrappers against the Qt widgets
// behind them, from both sides: calls by the program, and clicks or signals as a user causes them.
// Create binds the wrapper members through DoDataExchange, and the message map writes incoming
// notifications to m_notes, which the tests compare in order. The suite's setup must register the
// template before a dialog can be made from it. Later tests cover access key marks, making a
// dialog twice, and controls built without a template.
const char* kControls = R"DLG(
dialog 64401 0 0 200 150
  caption "部品"
  control edit 401 "" 4 4 80 12 tabstop
  control listbox 402 "" 4 20 80 40 tabstop
  control combolist 403 "" 4 64 80 60 tabstop
  control combobox 410 "" 4 90 80 60 tabstop sort
  control autoradio 404 "上書き" 100 4 40 10 tabstop group
  control autoradio 405 "追加" 100 16 40 10
  control autoradio 406 "挿入" 100 28 40 10
  control autocheckbox 407 "確認する" 100 44 60 10 tabstop group
  control pushbutton 408 "絵" 100 60 40 20 tabstop
  control pushbutton 409 "" 150 60 40 14 tabstop
  control defpushbutton 1 "OK" 100 130 40 14 tabstop group
end
)DLG";

class CControlsDlg : public CDialog {
public:
    CControlsDlg() : CDialog(64401) {}
    CEdit m_edit;
    CListBox m_list;
    CComboBox m_combo;
    CBmpButton m_picture;
    CCmbButton m_colour;
    // Zero-based place in the radio group that starts at 404, so 1 stands for 405.
    int m_mode = 1;
    int m_confirm = 1;
    std::vector<std::pair<int, int>> m_notes; // (id, code)

protected:
    // Runs in both directions: Create binds the wrappers and sets the controls from the members,
    // UpdateData(TRUE) reads the controls back into m_mode and m_confirm.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, 401, m_edit);
        DDX_Control(pDX, 402, m_list);
        DDX_Control(pDX, 403, m_combo);
        DDX_Control(pDX, 408, m_picture);
        DDX_Control(pDX, 409, m_colour);
        DDX_Radio(pDX, 404, m_mode);
        DDX_Check(pDX, 407, m_confirm);
    }
    void OnEditChange() { m_notes.emplace_back(401, EN_CHANGE); }
    void OnListChange() { m_notes.emplace_back(402, LBN_SELCHANGE); }
    void OnComboChange() { m_notes.emplace_back(403, CBN_SELCHANGE); }
    // One handler serves the whole range, so the id has to come in as an argument to tell the
    // buttons apart.
    void OnRadio(UINT nID) { m_notes.emplace_back(int(nID), BN_CLICKED); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
ON_EN_CHANGE(401, OnEditChange)
ON_LBN_SELCHANGE(402, OnListChange)
ON_CBN_SELCHANGE(403, OnComboChange)
ON_CONTROL_RANGE(BN_CLICKED, 404, 406, OnRadio)
END_MESSAGE_MAP()

class ControlWrappersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DialogTemplates::Add(QString::fromUtf8(kControls), "ControlWrappersTest");
    }
};
} // namespace

TEST_F(ControlWrappersTest, WrappersDriveTheirControlsQuietly) {
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(64401));
    // The lookup must give back the bound member itself, not some other wrapper for the same
    // control.
    ASSERT_EQ(dlg.GetDlgItem(402), &dlg.m_list);
    EXPECT_TRUE(dlg.m_list.GetStyle() & WS_TABSTOP) << "a bound control keeps its styles";
    for (const char* s : {"東京", "大阪", "京都"})
        dlg.m_list.AddString(s);
    EXPECT_EQ(dlg.m_list.GetCount(), 3);
    EXPECT_EQ(dlg.m_list.FindStringExact(-1, "大阪"), 1);
    // The search matches beginnings and starts after item 0. 東京 merely contains 京, so 京都 at 2 is
    // the hit.
    EXPECT_EQ(dlg.m_list.FindString(0, "京"), 2);
    EXPECT_EQ(dlg.m_list.SetCurSel(2), 2);
    CString text;
    dlg.m_list.GetText(dlg.m_list.GetCurSel(), text);
    EXPECT_EQ(text.q(), QString::fromUtf8("京都"));
    dlg.m_list.SetItemData(1, 77);
    EXPECT_EQ(dlg.m_list.GetItemData(1), 77u);
    // With three items, index 9 is out of range and is refused.
    EXPECT_EQ(dlg.m_list.SetCurSel(9), LB_ERR);

    dlg.m_combo.AddString("様");
    dlg.m_combo.AddString("殿");
    // A Qt combo box selects its first item when one is added to an empty list; the wrapper must
    // still report no selection, as a Windows one does.
    EXPECT_EQ(dlg.m_combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(dlg.m_combo.SelectString(-1, "殿"), 1);
    // A sorted combo box puts each item in its place (code page 932 order, letters folded).
    CComboBox sorted;
    // Control 410 has no member in the dialog, so it is bound by hand to a local wrapper.
    ASSERT_TRUE(sorted.SubclassDlgItem(410, &dlg));
    EXPECT_TRUE(sorted.GetStyle() & CBS_SORT);
    // Folding the letters gives a, b, C. Plain byte order would put C (0x43) before a (0x61).
    for (const char* item : {"b", "C", "a"})
        sorted.AddString(item);
    CString first, last;
    sorted.GetLBText(0, first);
    sorted.GetLBText(2, last);
    EXPECT_EQ(first.q(), "a");
    EXPECT_EQ(last.q(), "C");
    EXPECT_EQ(sorted.GetCurSel(), CB_ERR);
    dlg.m_edit.SetWindowText("abc");
    dlg.m_edit.SetSel(1, 2);
    int s = 0, e = 0;
    dlg.m_edit.GetSel(s, e);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 2);
    // Characters 1 to 2 are the b of abc, so the new text takes its place. This is the second edit
    // change noted below, after SetWindowText.
    dlg.m_edit.ReplaceSel("XYZ");
    dlg.m_edit.GetWindowText(text);
    EXPECT_EQ(text.q(), "aXYZc");
    // Only the edit's text change was told: the program's own list and combo settings are not.
    EXPECT_EQ(dlg.m_notes, (std::vector<std::pair<int, int>>{{401, EN_CHANGE}, {401, EN_CHANGE}}));
    dlg.DestroyWindow();
}

TEST_F(ControlWrappersTest, UserActionsReachTheDialogAsNotifications) {
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(64401));
    dlg.m_list.AddString("一");
    dlg.m_list.AddString("二");
    dlg.m_combo.AddString("様");
    dlg.m_combo.AddString("殿");
    dlg.m_notes.clear();
    auto* list = qobject_cast<QListWidget*>(dlg.m_list.GetWidget());
    // The click goes to the viewport, since item views take mouse input there and visualItemRect
    // is in its coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    auto* combo = qobject_cast<QComboBox*>(dlg.m_combo.GetWidget());
    // Qt emits this signal for a user's choice but not for a change of index by the program, which
    // keeps the two apart.
    emit combo->activated(1); // as a choice from the list does
    auto* radio = qobject_cast<QRadioButton*>(dlg.GetDlgItem(406)->GetWidget());
    QTest::mouseClick(radio, Qt::LeftButton);
    EXPECT_EQ(dlg.m_notes, (std::vector<std::pair<int, int>>{
                               {402, LBN_SELCHANGE}, {403, CBN_SELCHANGE}, {406, BN_CLICKED}}));
    // The radio group holds one checked button.
    EXPECT_EQ(dlg.GetCheckedRadioButton(404, 406), 406);
    // Nothing reaches the members until this call. 406 is the third button from 404, so m_mode
    // becomes 2.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_mode, 2);
    dlg.CheckRadioButton(404, 406, 404);
    EXPECT_EQ(dlg.GetCheckedRadioButton(404, 406), 404);
    // Still checked because m_confirm was 1 when the dialog was made.
    EXPECT_EQ(dlg.IsDlgButtonChecked(407), 1u);
    // Changes the control alone; m_confirm follows with the next UpdateData.
    dlg.CheckDlgButton(407, 0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_confirm, 0);
    EXPECT_EQ(dlg.m_mode, 0);
    dlg.DestroyWindow();
}

TEST_F(ControlWrappersTest, BitmapButtonsShowTheirStateImages) {
    CControlsDlg dlg;
    ASSERT_TRUE(dlg.Create(64401));
    // Four state images of 10 pixels side by side: red, green, blue, grey.
    QPixmap strip(40, 10);
    QPainter p(&strip);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::gray};
    for (int i = 0; i < 4; ++i)
        p.fillRect(i * 10, 0, 10, 10, colours[i]);
    // Painting has to end before the pixmap is handed on.
    p.end();
    ASSERT_TRUE(dlg.m_picture.SetBtnImages(strip, QPixmap(), 4, 0, 1));
    for (int state = 0; state < 4; ++state) {
        // Pixel (5, 5) is the middle of a 10 pixel tile. State 2, for instance, is cut from x 20
        // to 29 and must be blue.
        const QImage img = dlg.m_picture.StateImage(state).toImage();
        EXPECT_EQ(img.size(), QSize(10, 10));
        EXPECT_EQ(img.pixelColor(5, 5), colours[state]) << state;
    }
    // With the last argument 0 the strip is read from its right end, so state 0 gets the grey tile
    // at x 30.
    ASSERT_TRUE(dlg.m_picture.SetBtnImages(strip, QPixmap(), 4, 0, 0)); // right to left
    EXPECT_EQ(dlg.m_picture.StateImage(0).toImage().pixelColor(5, 5), QColor(Qt::gray));
    EXPECT_FALSE(dlg.m_picture.SetBtnInfo(59999, 0, 0, -1, -1, 1)); // no such bitmap
    dlg.m_picture.EnableWindow(FALSE);
    EXPECT_FALSE(dlg.m_picture.IsWindowEnabled());

    dlg.m_colour.SetColor(RGB(0, 0, 255));
    EXPECT_EQ(dlg.m_colour.GetColor(), RGB(0, 0, 255));
    // The button shows its colour as an icon. An icon may return a pixmap smaller than asked for,
    // so the middle is worked out from the real size.
    const QImage swatch =
        qobject_cast<QPushButton*>(dlg.m_colour.GetWidget())->icon().pixmap(64, 64).toImage();
    // A COLORREF keeps red in its low byte and blue in the third, so a mix-up of the two would
    // show red here.
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(Qt::blue));
    dlg.DestroyWindow();
}

TEST(ControlText, AccessMarksOfTheResourcesBecomeAccessKeys) {
    struct Case {
        const char* text;
        const char* shown;
    };
    // \x1E becomes the & before the key and \x1F is dropped; with no key after it, \x1E vanishes
    // as well. Text that already has & passes unchanged. Some literals are split because a hex
    // escape takes in every hex digit that follows: "\x1EA" would be read as one number, while Z
    // ends the escape by itself.
    const Case cases[] = {
        {"住所１(\x1E"
         "A\x1Fｱ)",
         "住所１(&Aｱ)"},
        {"〒(\x1EZ\x1Fｽ)", "〒(&Zｽ)"},
        {"登録(&R)", "登録(&R)"},
        {"\x1E", ""},
        {"a\x1E"
         "\x1F"
         "b",
         "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlText::Shown(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown))
            << c.shown;
}

TEST_F(ControlWrappersTest, AModelessDialogCanBeMadeAgain) {
    CDialog dlg(64401);
    // The second round fails if DestroyWindow leaves anything of the first window bound to the
    // object.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(dlg.Create(64401)) << round;
        auto* second = qobject_cast<QRadioButton*>(dlg.GetDlgItem(405)->GetWidget());
        QTest::mouseClick(second, Qt::LeftButton);
        EXPECT_EQ(dlg.GetCheckedRadioButton(404, 406), 405);
        dlg.DestroyWindow();
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
    }
}

TEST_F(ControlWrappersTest, ControlsMadeInCode) {
    CDialog dlg(64401);
    ASSERT_TRUE(dlg.Create(64401));
    CButton check;
    ASSERT_TRUE(check.Create("確認", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 80, 20),
                             &dlg, 601));
    // The style bits decide which widget is built: BS_AUTOCHECKBOX must give a check box, not a
    // push button.
    EXPECT_NE(qobject_cast<QCheckBox*>(check.GetWidget()), nullptr);
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dlg.GetDlgItem(601), &check);

    CListCtrl list;
    ASSERT_TRUE(list.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 30, 150, 120), &dlg, 602));
    list.InsertColumn(0, "氏名", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "住所", LVCFMT_LEFT, 80);
    EXPECT_EQ(list.InsertItem(0, "山田"), 0);
    EXPECT_EQ(list.InsertItem(1, "鈴木"), 1);
    EXPECT_TRUE(list.SetItemText(1, 1, "大阪"));
    EXPECT_EQ(list.GetItemText(1, 1).q(), QString::fromUtf8("大阪"));
    // The list has columns 0 and 1, so a text for column 5 is refused.
    EXPECT_FALSE(list.SetItemText(1, 5, "x"));
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Starting at -1 puts row 0 into the search too.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 1);

    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 130, 150, 200), &dlg, 603));
    HTREEITEM root = tree.InsertItem("東京都");
    HTREEITEM ward = tree.InsertItem("千代田区", root);
    // TVI_FIRST places this item ahead of its older sibling; without it, new items go to the end.
    HTREEITEM first = tree.InsertItem("中央区", root, TVI_FIRST);
    EXPECT_EQ(tree.GetChildItem(root), first);
    EXPECT_EQ(tree.GetNextSiblingItem(first), ward);
    EXPECT_EQ(tree.GetParentItem(ward), root);
    // Counts the items at all levels: the root and its two children.
    EXPECT_EQ(tree.GetCount(), 3u);
    tree.SetItemData(ward, 13101);
    EXPECT_EQ(tree.GetItemData(ward), 13101u);
    EXPECT_TRUE(tree.SelectItem(ward));
    EXPECT_EQ(tree.GetSelectedItem(), ward);

    CProgressCtrl progress;
    ASSERT_TRUE(
        progress.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 210, 150, 220), &dlg, 604));
    progress.SetRange32(0, 20);
    progress.SetStep(15);
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 15);
    progress.StepIt(); // past the end: starts again, as on Windows
    // The range 0 to 20 has 21 positions, so 15 + 15 = 30 wraps to 30 - 21 = 9.
    EXPECT_EQ(progress.GetPos(), 9);

    CScrollBar bar;
    ASSERT_TRUE(bar.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(160, 0, 300, 16), &dlg, 605));
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 95;
    bar.SetScrollInfo(&si);
    // The highest position is nMax - nPage + 1 = 99 - 10 + 1 = 90, so the 95 asked for is cut
    // back.
    EXPECT_EQ(bar.GetScrollPos(), 90); // the last page starts at 90
    SCROLLINFO back;
    bar.GetScrollInfo(&back);
    // The range must come back as it was given, not as the 90 that the position is limited to.
    EXPECT_EQ(back.nMax, 99);
    EXPECT_EQ(back.nPage, 10u);
    dlg.DestroyWindow();
}

// Each typed wrapper of the maker's controls, created as a dialog creates it,
// reads back what it wrote through the control's dispatch numbers.
#include "platform/core/CollArrays.h"
#include "platform/ui/Wnd.h"
#include "support/KstBmpButton.h"
#include "support/KstComboBox.h"
#include "support/KstEdit.h"
#include "support/KstFolderTree.h"
#include "support/KstListBox.h"
#include "support/KstScrollBar.h"
#include "support/KstStatic.h"
#include "support/KstTab.h"
#include "support/KstTimerButton.h"
#include "support/KstVolume.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Owns the parent window that the controls need. A control made in a test is a local of the test
// body, so it is gone before TearDown destroys the host.
class KstWrappers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, 0));
    }
    void TearDown() override { host.DestroyWindow(); }
    // Creates a control by the same Create call for every wrapper type and hands its ownership to
    // the caller. It uses EXPECT because a fatal ASSERT cannot be used in a function that returns
    // a value.
    template <class W> std::unique_ptr<W> Make(UINT id) {
        auto w = std::make_unique<W>();
        EXPECT_TRUE(w->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 24), &host, id));
        return w;
    }
    CWnd host;
};
} // namespace

TEST_F(KstWrappers, ComboBoxListAndTexts) {
    auto c = Make<CKstComboBox>(100);
    EXPECT_EQ(c->AddString("東京"), 0);
    EXPECT_EQ(c->AddString("大阪"), 1);
    // Inserting at 0 pushes the earlier entries down, so 東京 is now at 1 and 大阪 at 2 in the checks
    // that follow.
    EXPECT_EQ(c->InsertString(0, "札幌"), 0);
    EXPECT_EQ(c->GetCount(), 3);
    EXPECT_EQ(c->GetLBText(2), CString("大阪"));
    // A start of -1 searches the list from its first entry.
    EXPECT_EQ(c->FindStringExact(-1, "東京"), 1);
    EXPECT_EQ(c->SetCurSel(2), 2);
    EXPECT_EQ(c->GetCurSel(), 2);
    // The text need not be one of the list's entries.
    c->SetText("名古屋");
    EXPECT_EQ(c->GetText(), CString("名古屋"));
    CStringArray all;
    // The array holds its own copies, which is why it can refill the list after ResetContent has
    // emptied it.
    EXPECT_EQ(c->GetStrings(&all), 3);
    ASSERT_EQ(all.GetSize(), 3);
    EXPECT_EQ(all[0], CString("札幌"));
    c->ResetContent();
    EXPECT_EQ(c->GetCount(), 0);
    EXPECT_EQ(c->SetStrings(&all, 0), 3);
    EXPECT_EQ(c->GetCount(), 3);
}

TEST_F(KstWrappers, EditListNumberStaticTabAndButtons) {
    auto e = Make<CKstEdit>(101);
    e->SetReading("やまだ");
    EXPECT_EQ(e->GetReading(), CString("やまだ"));
    // The edit starts empty, so the replacement becomes its whole text.
    e->ReplaceSel("山田");
    EXPECT_EQ(e->GetText(), CString("山田"));

    auto l = Make<CKstListBox>(102);
    // Returns success and not an index. The item still takes place 0, so the next string lands at
    // 1.
    EXPECT_TRUE(l->AddCheckItem("氏名", TRUE, nullptr));
    EXPECT_EQ(l->AddString("住所"), 1);
    EXPECT_EQ(l->GetCount(), 2);
    EXPECT_TRUE(l->GetCheck(0));
    l->SetCheck(0, FALSE);
    EXPECT_FALSE(l->GetCheck(0));
    l->SetSelIndex(1);
    EXPECT_EQ(l->GetSelIndex(), 1);
    EXPECT_EQ(l->GetText(1), CString("住所"));

    auto n = Make<CKstScrollBar>(103);
    // The upper bound comes first in both range calls: 1 to 100 here, 0.0 to 10.0 below.
    n->SetRange(100, 1, 0);
    n->SetValue(42);
    EXPECT_EQ(n->GetValue(), 42);
    n->SetRealRange(10.0, 0.0, 1, 0);
    n->SetRealValue(2.5);
    EXPECT_DOUBLE_EQ(n->GetRealValue(), 2.5);

    auto s = Make<CKstStatic>(104);
    s->SetCaption("一行目\r\n二行目");
    EXPECT_EQ(s->GetCaption(), CString("一行目\r\n二行目"));

    auto t = Make<CKstTab>(105);
    EXPECT_TRUE(t->AddTab("自宅", 7));
    // The second argument is the caller's own number for the tab, read back by index: tab 1 gives
    // 8.
    EXPECT_TRUE(t->AddTab("会社", 8));
    EXPECT_EQ(t->GetTabCount(), 2);
    EXPECT_EQ(t->GetTabData(1), 8);
    t->SelectTab(1, TRUE);
    EXPECT_EQ(t->GetCurTab(), 1);

    auto b = Make<CKstBmpButton>(106);
    b->SetCaption("自宅\r\n会社");
    EXPECT_EQ(b->GetCaption(), CString("自宅\r\n会社"));

    // The repeating button, the folder tree and the volume are created by kind.
    auto timer = Make<CKstTimerButton>(107);
    timer->SetDirection(3);
    EXPECT_NE(Make<CKstFolderTree>(108)->GetSafeHwnd(), nullptr);
    EXPECT_NE(Make<CKstVolume>(109)->GetSafeHwnd(), nullptr);
    // CreateObject returns a new object that the caller must delete. The cast proves that the
    // run-time class builds a CKstVolume and not just some base of it.
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CKstVolume)->CreateObject());
    EXPECT_NE(dynamic_cast<CKstVolume*>(created.get()), nullptr);
}

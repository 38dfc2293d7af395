/*
 * Drives a wizard dialog by pressing its buttons and checks the active page, the path back and the
 * buttons on offer. Build makes the wizard and its pages, the test then creates the window, and
 * Press moves between pages while CTestWizard records page changes and side-picture drawing. SetUp
 * registers the dialog templates first, because the pages refer to them by id.
 */
#include "support/WizardDialog.h"

#include "platform/ui/DialogTemplate.h"
#include "support/KstStatic.h"
#include "support/WizardPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
const char* kPages = R"DLG(
dialog 64401 0 0 160 90
  caption "一"
  control edit 300 "" 4 4 50 12 tabstop
end
dialog 64402 0 0 160 90
  caption "二"
end
dialog 64403 0 0 160 90
  caption "三"
end
dialog 64404 0 0 160 90
  caption "四"
end
)DLG";

class CTestWizard : public CWizardDialog {
public:
    using CWizardDialog::CWizardDialog;
    std::vector<std::pair<int, int>> activations;
    int draws = 0;
    CRect drawn;
    void OnActivatePage(int nPrevious, int nNew) override {
        activations.emplace_back(nPrevious, nNew);
    }
    void DrawSidePicture(CDC*, RECT* pRect) override {
        ++draws;
        drawn = *pRect;
    }
};

struct Buttons {
    bool back, next, finish;
    bool operator==(const Buttons&) const = default;
};

class WizardDialog : public ::testing::Test {
protected:
    void SetUp() override { DialogTemplates::Add(QString::fromUtf8(kPages), "WizardDialogTest"); }
    // Page i takes template 64401 + i, so codes may have at most four entries. A code of 0 makes
    // Next go to the following page, and the last page offers Finish instead.
    void Build(const std::vector<BYTE>& codes, UINT start = 0, BOOL root = TRUE) {
        wizard = std::make_unique<CTestWizard>("ウィザード", nullptr, start, root);
        for (size_t i = 0; i < codes.size(); ++i) {
            pages.push_back(std::make_unique<CWizardPage>(64401 + UINT(i)));
            wizard->AddPage(pages.back().get(), codes[i]);
        }
    }
    void TearDown() override {
        // The members are destroyed in reverse order, pages before wizard, and the wizard was
        // given raw pointers to the pages. Its window therefore has to go first.
        if (wizard && wizard->GetSafeHwnd()) wizard->DestroyWindow();
    }
    int Active() const { return wizard->GetActiveIndex(); }
    Buttons Shown() const {
        // A button counts only when both visible and enabled, so a hidden button and a greyed one
        // give the same result.
        auto on = [&](UINT id) {
            CWnd* b = wizard->GetDlgItem(int(id));
            return b && b->IsWindowVisible() && b->IsWindowEnabled();
        };
        return {on(ID_WIZBACK), on(ID_WIZNEXT), on(ID_WIZFINISH)};
    }
    void Press(int button) { wizard->PressButton(button); }

    std::unique_ptr<CTestWizard> wizard;
    std::vector<std::unique_ptr<CWizardPage>> pages;
};
} // namespace

TEST_F(WizardDialog, PlainWizardOfThreePages) {
    Build({0, 0, 0});
    ASSERT_TRUE(wizard->Create());
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Shown(), (Buttons{false, true, false}));
    Press(PSBTN_NEXT);
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Shown(), (Buttons{true, true, false}));
    Press(PSBTN_NEXT);
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(Shown(), (Buttons{true, false, true}));
    Press(PSBTN_BACK);
    Press(PSBTN_BACK);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(wizard->PathPosition(), 0);
    // Creating the dialog adds no entry: the first pair comes from the first Next.
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 2}, {2, 1}, {1, 0}};
    EXPECT_EQ(wizard->activations, expected);
}

TEST_F(WizardDialog, JumpAndBackAlongThePathVisited) {
    Build({3, 0, 0, 0});
    ASSERT_TRUE(wizard->Create());
    // Code 3 on page 0 makes Next skip pages 1 and 2.
    Press(PSBTN_NEXT);
    EXPECT_EQ(Active(), 3);
    // This is the template id of the page, whereas Active gives its index.
    EXPECT_EQ(wizard->GetBackPageID(), 64401);
    Press(PSBTN_BACK);
    EXPECT_EQ(Active(), 0); // not page 2
}

TEST_F(WizardDialog, FinishingPageShowsTheWizardsCaption) {
    Build({0, CWizardDialog::kNextFinish, 0});
    wizard->m_strFinishCaption = "実行(&X)";
    ASSERT_TRUE(wizard->Create());
    Press(PSBTN_NEXT);
    EXPECT_EQ(Active(), 1);
    EXPECT_EQ(Shown(), (Buttons{true, false, true}));
    CString text;
    wizard->GetDlgItem(ID_WIZFINISH)->GetWindowText(text);
    EXPECT_EQ(text, CString("実行(&X)"));
    // -1 means no next page, even though page 2 follows in the list.
    EXPECT_EQ(wizard->GetNextPageID(), -1);
    // Next is never offered on a finishing page.
    wizard->EnableWizardButton(ID_WIZNEXT, TRUE);
    EXPECT_EQ(Shown(), (Buttons{true, false, true}));
}

TEST_F(WizardDialog, StartInsideTheWizardPutsThePagesBeforeOnThePath) {
    // The wizard opens on page 2. With root FALSE pages 0 and 1 count as visited, so the path has
    // three entries and Back works at once.
    Build({0, 0, 0, 0}, 2, FALSE);
    ASSERT_TRUE(wizard->Create());
    EXPECT_EQ(Active(), 2);
    EXPECT_EQ(wizard->PagePath().GetSize(), 3);
    EXPECT_EQ(Shown(), (Buttons{true, true, false}));
    Press(PSBTN_BACK);
    EXPECT_EQ(Active(), 1);
    Press(PSBTN_BACK);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(Shown(), (Buttons{false, true, false}));
}

TEST_F(WizardDialog, OnePageOffersFinishWithBackDisabled) {
    Build({0});
    ASSERT_TRUE(wizard->Create());
    EXPECT_EQ(Shown(), (Buttons{false, false, true}));
}

TEST_F(WizardDialog, EnablingFinishWhileNextIsShownKeepsBack) {
    Build({0, 0, 0});
    ASSERT_TRUE(wizard->Create());
    Press(PSBTN_NEXT);
    wizard->EnableWizardButton(ID_WIZBACK, FALSE);
    // Finish takes the place of Next, while Back keeps the disabled state set just before.
    wizard->EnableWizardButton(ID_WIZFINISH, TRUE);
    EXPECT_EQ(Shown(), (Buttons{false, false, true}));
    // Back cannot be enabled on the first page of the path.
    Press(PSBTN_FINISH);
}

TEST_F(WizardDialog, SidePictureBesideThePagesIsPaintedByTheWizard) {
    Build({0, 0});
    // The negative width is a percentage of the window height less 8: for 400 it is (400 - 8) * 50
    // / 100 = 196. The 60 is the picture's height as a percentage of the client height less 8,
    // measured up from the bottom.
    wizard->SetSidePicture(-50, 60, 2, FALSE);
    ASSERT_TRUE(wizard->Create());
    CWnd* side = wizard->GetSidePicture();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetDlgCtrlID(), int(CWizardDialog::kSidePictureId));
    CRect window, client, picture;
    wizard->GetWindowRect(&window);
    wizard->GetClientRect(&client);
    side->GetWindowRect(&picture);
    // GetWindowRect gives screen coordinates; the edges below are compared with the client area.
    wizard->ScreenToClient(&picture);
    EXPECT_NEAR(picture.Width(), (window.Height() - 8) * 50 / 100, 4);
    EXPECT_EQ(CWizardDialog::SidePictureWidth(-50, 400), 196);
    EXPECT_EQ(picture.right, client.right - 4);
    const int full = client.Height() - 8;
    EXPECT_EQ(picture.top, 4 + (100 - 60) * full / 100);
    EXPECT_EQ(picture.bottom, client.bottom - 4);
    EXPECT_EQ(static_cast<CKstStatic*>(side)->GetCaption(), CString(""));
    wizard->ShowWindow(SW_SHOW);
    (void)side->GetWidget()->grab();
    // Showing the window may already have painted the picture, so the number of draws is a
    // minimum.
    EXPECT_GE(wizard->draws, 1);
    EXPECT_EQ(wizard->drawn.Width(), picture.Width());
}

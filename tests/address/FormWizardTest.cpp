// The form wizard run from the card window: presets, the pages of a form of
// the user's own with the card window following, and Cancel putting the book
// back as it was.
#include "address/CustomFormPst.h"
#include "platform/store/AddrItems.h"
#include "tests/address/CardWindowFixture.h"
#include "tests/address/WizardSteps.h"

namespace {
using namespace CardWindow;

constexpr UINT cmdFormWizard = 33790;

class FormWizardTest : public CardWindowTest {
protected:
    using Step = std::function<void(CCustomFormPst&)>;
    // Runs the wizard by its command; each step runs on the page then shown.
    void Run(std::vector<Step> steps) {
        // The steps are queued first and the command then opens the wizard. A step may press Next
        // several times, so steps and pages need not match one to one; the last step has to close
        // the wizard.
        RunWizardSteps(std::move(steps), [&] {
            Command(cmdFormWizard);
            return 0;
        });
    }
    static QAbstractButton* Button(CWnd& w, int id) {
        CWnd* c = w.GetDlgItem(id);
        // Null covers both a missing control and one that is not a button, which lets Press fail
        // with the id instead of crashing.
        return c ? qobject_cast<QAbstractButton*>(c->GetWidget()) : nullptr;
    }
    static void Press(CWnd& w, int id) {
        QAbstractButton* b = Button(w, id);
        ASSERT_NE(b, nullptr) << id;
        // Near the left end: a radio button answers on its mark and label only.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        // Lets the page react before the test looks at the outcome.
        QApplication::processEvents();
    }
    // A missing, hidden or disabled control gives the same false. Where the difference matters,
    // ask the control directly.
    static bool Usable(CWnd& w, int id) {
        CWnd* c = w.GetDlgItem(id);
        return c && c->IsWindowEnabled() && c->IsWindowVisible();
    }
    static bool On(CWnd& w, int id) { return Button(w, id) && Button(w, id)->isChecked(); }
    static void FocusIn(CWnd& page, int id) {
        // The pages act on focus moving in and out, so a test moves it as the Tab key would.
        page.GetDlgItem(id)->GetWidget()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    static KstBmpButtonCtrl* Pictures(CWnd& page, int id) {
        return dynamic_cast<KstBmpButtonCtrl*>(page.GetDlgItem(id)->GetWidget());
    }
    // A snapshot of form settings 28 to 54, both ends included, for comparing the book before and
    // after the wizard.
    std::vector<int> Settings() {
        std::vector<int> v;
        for (int id = 28; id <= 54; ++id)
            v.push_back(doc->GetFormInfo(id));
        return v;
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> v;
        for (int i = 0; i < AddrItems::customTitleCount; ++i)
            v.push_back(doc->GetItemTitle(AddrItems::CustomTitleItem(i)).ToStdString());
        return v;
    }
    void Png(CCustomFormPst& s, const char* name) { Shot(s.GetWidget(), name); }
};

// The preset reaches the book while the wizard is still open, not at Finish. A preset has no
// further pages, so Finish takes the place of Next.
TEST_F(FormWizardTest, APresetAppliesAtOnceAndFinishes) {
    Open();
    ASSERT_FALSE(doc->IsChanged());
    Run({[&](CCustomFormPst& s) {
        CString title;
        s.GetWindowText(title);
        EXPECT_EQ(title.ToStdString(), "住所録ﾌｫｰﾑの選択");
        EXPECT_TRUE(On(s.m_top, 12997)); // a form of the user's own at first
        EXPECT_TRUE(Usable(s, ID_WIZNEXT));
        Press(s.m_top, 12994); // company form 2
        EXPECT_EQ(doc->GetFormInfo(28), 2);
        EXPECT_EQ(doc->GetFormInfo(42), 0);
        EXPECT_TRUE(Usable(s, ID_WIZFINISH));
        EXPECT_FALSE(Usable(s, ID_WIZNEXT));
        Png(s, "form-wizard-top.png");
        Press(s, ID_WIZFINISH);
    }});
    EXPECT_EQ(doc->GetFormInfo(28), 2);
    EXPECT_TRUE(doc->IsChanged());
}

// The wizard remembers the captions the book came with: a preset overwrites them, and going back
// to the user's own form restores them before anything is finished or cancelled.
TEST_F(FormWizardTest, OwnFormAfterAPresetPutsTheCaptionsBack) {
    Open();
    const int memo = AddrItems::CustomTitleItem(0);
    doc->SetRITitle(memo, "覚え書き", FALSE);
    Run({[&](CCustomFormPst& s) {
        Press(s.m_top, 12989); // the default preset: default captions
        EXPECT_NE(doc->GetItemTitle(memo).ToStdString(), "覚え書き");
        Press(s.m_top, 12997);
        EXPECT_EQ(doc->GetItemTitle(memo).ToStdString(), "覚え書き");
        EXPECT_TRUE(Usable(s, ID_WIZNEXT));
        Press(s, IDCANCEL);
    }});
}

// Each page is changed and checked against the book at once, then Cancel on the last page has to
// undo the lot. The snapshots are taken after the long caption is set, so that caption is part of
// what must come back.
TEST_F(FormWizardTest, EveryPageWritesAtOnceAndCancelPutsAllBack) {
    Open();
    doc->SetRITitle(37, "会社のメモ欄", FALSE); // longer than six bytes
    // Clears the mark left by setting the caption, so that the final check speaks for the wizard
    // alone.
    doc->SetDataModify(FALSE);
    const std::vector<int> settings = Settings();
    const std::vector<std::string> titles = Titles();
    Run({[&](CCustomFormPst& s) { Press(s, ID_WIZNEXT); },
         [&](CCustomFormPst& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_name);
             // Person-centred: the name block is always shown.
             EXPECT_TRUE(On(s.m_name, 12996));
             EXPECT_FALSE(Usable(s.m_name, 12998));
             // The main item's block cannot be hidden. Making the company the main item therefore
             // frees the choice to hide the name block and locks the one for the company block.
             Press(s.m_name, 13004); // the company is the main item
             EXPECT_EQ(doc->GetFormInfo(28), 1);
             EXPECT_TRUE(On(s.m_name, 13000));
             EXPECT_FALSE(Usable(s.m_name, 13001));
             EXPECT_TRUE(Usable(s.m_name, 12998));
             Press(s.m_name, 12998); // hide the name block
             EXPECT_EQ(doc->GetFormInfo(29), 2);
             EXPECT_EQ(doc->GetFormInfo(31), 2);
             EXPECT_FALSE(Usable(s.m_name, 13010));
             Png(s, "form-wizard-name.png");
             Press(s, ID_WIZNEXT);
         },
         [&](CCustomFormPst& s) {
             // The personal-data page went with the name block.
             ASSERT_EQ(s.GetActivePage(), &s.m_corp);
             CString shown;
             // The box shows a short caption although the book holds a longer one. Leaving the box
             // unedited must not store the short text over it.
             s.m_corp.GetDlgItemText(13026, shown);
             EXPECT_EQ(shown.ToStdString(), "メモ");
             FocusIn(s.m_corp, 13026);
             FocusIn(s.m_corp, 13024); // tabbing through keeps the caption
             EXPECT_EQ(doc->GetItemTitle(37).ToStdString(), "会社のメモ欄");
             Press(s.m_corp, 13024);
             EXPECT_EQ(doc->GetFormInfo(43), 0);
             Press(s, ID_WIZNEXT);
         },
         [&](CCustomFormPst& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_addr);
             // Office only needs a name block; home only a person-centred book.
             EXPECT_FALSE(Usable(s.m_addr, 13096));
             EXPECT_FALSE(Usable(s.m_addr, 13097));
             Press(s.m_addr, 13021);
             EXPECT_EQ(doc->GetFormInfo(39), 0);
             Press(s, ID_WIZNEXT);
         },
         [&](CCustomFormPst& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_sdrc);
             EXPECT_EQ(s.m_sdrc.GetCurrent(), 0);
             EXPECT_FALSE(s.m_sdrc.GetDlgItem(13048)->IsWindowEnabled());
             FocusIn(s.m_sdrc, 13035); // history 3
             // Histories count from 0, so the third is 2.
             EXPECT_EQ(s.m_sdrc.GetCurrent(), 2);
             KstBmpButtonCtrl* marks = Pictures(s.m_sdrc, 13048);
             ASSERT_TRUE(marks->isEnabled());
             // Parts count from 0 but the setting from 1: part 4 is stored as 5.
             QTest::mouseClick(marks, Qt::LeftButton, {}, marks->PartRect(4).center());
             EXPECT_EQ(doc->GetFormInfo(50), 5); // the flower
             EXPECT_EQ(CString(Pictures(s.m_sdrc, 13044)->GetProperty(3).toString()).ToStdString(),
                       "IDB_DU_FLOWR\r\nIDB_DU_FLOWR");
             auto* caption = dynamic_cast<QLineEdit*>(s.m_sdrc.GetDlgItem(13035)->GetWidget());
             // The click on the pictures may have taken the focus. It must be back in the caption,
             // since leaving the box is what stores the text.
             FocusIn(s.m_sdrc, 13035);
             caption->setText("お中元");
             FocusIn(s.m_sdrc, 13037); // leaving the caption stores it
             EXPECT_EQ(doc->GetItemTitle(56).ToStdString(), "お中元");
             // The first history keeps its own pictures.
             FocusIn(s.m_sdrc, 13031);
             // Pictures can be chosen for the third history but not for the first.
             EXPECT_FALSE(s.m_sdrc.GetDlgItem(13048)->IsWindowEnabled());
             Png(s, "form-wizard-history.png");
             Press(s, ID_WIZNEXT);
         },
         [&](CCustomFormPst& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_biko);
             EXPECT_TRUE(Usable(s, ID_WIZFINISH));
             Press(s.m_biko, 13067);
             EXPECT_EQ(doc->GetFormInfo(34), 2);
             Png(s, "form-wizard-remarks.png");
             Shot(main->GetWidget(), "form-wizard-card-window.png");
             Press(s, IDCANCEL);
         }});
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(Titles(), titles);
    // Cancel takes back the changed mark too, not just the values.
    EXPECT_FALSE(doc->IsChanged());
}

// Finishing reaches beyond the form settings into the records: item 47 becomes 1 and item 46
// becomes 0 on both cards.
TEST_F(FormWizardTest, FinishingACompanyFormPrintsEveryCardsOfficeAddress) {
    Open();
    for (const char* name : {"一", "二"})
        doc->SetItemText(name, 2, CKstDBase::recNew, FALSE);
    Run({[&](CCustomFormPst& s) { Press(s, ID_WIZNEXT); },
         [&](CCustomFormPst& s) {
             Press(s.m_name, 13004);
             EXPECT_FALSE(Usable(s.m_name, 13001)); // the main block stays shown
             EXPECT_EQ(doc->GetFormInfo(32), 1);
             // Five presses lead from the name page over the personal, company, address and
             // history pages to the remarks page. Both blocks are shown here, so no page is
             // skipped.
             for (int i = 0; i < 5; ++i)
                 Press(s, ID_WIZNEXT);
         },
         [&](CCustomFormPst& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_biko);
             Press(s, ID_WIZFINISH);
         }});
    EXPECT_EQ(doc->GetFormInfo(28), 1);
    for (int record = 0; record < 2; ++record) {
        // Neither expected value is -1, so an item that was not read fails the check.
        int office = -1, home = -1;
        doc->GetItemData(office, 47, record);
        doc->GetItemData(home, 46, record);
        EXPECT_EQ(office, 1) << record;
        EXPECT_EQ(home, 0) << record;
    }
}

// The mirror of hiding the name block: with the company block hidden its page drops out, and the
// address page follows the personal one.
TEST_F(FormWizardTest, HomeOnlyIsNotOfferedWithoutACompanyBlock) {
    Open();
    // The form starts as kind 3 and reads 0 by the address page, so the wizard has turned it into
    // a form of the user's own by then.
    doc->SetFormInfo(28, 3, FALSE);
    doc->SetFormInfo(32, 2, FALSE);
    Run({[&](CCustomFormPst& s) { Press(s, ID_WIZNEXT); },
         [&](CCustomFormPst& s) { Press(s, ID_WIZNEXT); },
         [&](CCustomFormPst& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_indv);
             Press(s, ID_WIZNEXT); // the company page is skipped
         },
         [&](CCustomFormPst& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_addr);
             EXPECT_FALSE(Usable(s.m_addr, 13097));
             EXPECT_EQ(doc->GetFormInfo(28), 0);
             Press(s, IDCANCEL);
         }});
}

} // namespace

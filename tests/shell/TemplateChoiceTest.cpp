// The design wizard's command offers the catalogue's ready-made designs and
// makes the new design from the one chosen.
#include "draw/StringStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/BunTmplateHandler.h"
#include "platform/ui/DocTemplate.h"
#include "shell/PostcardApp.h"
#include "shell/TemplateChoiceDlg.h"
#include "tests/shell/AppTestSupport.h"

#include <gtest/gtest.h>

namespace {

class TemplateChoiceTest : public ShellAppFixture {
protected:
    void SetUp() override {
        ShellAppFixture::SetUp();
        SetTemplateFolder(CString(POSTCARD_TEMPLATE_DIR));
    }
    void TearDown() override {
        ShellAppFixture::TearDown();
        SetTemplateFolder(CString());
    }
    QList<CZaveveDoc*> Designs() const {
        QList<CZaveveDoc*> docs;
        for (POSITION pos = app->m_pDesignTemplate->GetFirstDocPosition(); pos;)
            docs << dynamic_cast<CZaveveDoc*>(app->m_pDesignTemplate->GetNextDoc(pos));
        return docs;
    }
};

TEST_F(TemplateChoiceTest, TheWizardMakesTheNewDesignFromTheChosenOne) {
    ASSERT_TRUE(Start());
    const int before = int(Designs().size());
    int blanks = 0;
    ClickInNextDialog(IDOK, "template-choice.png", [&](CDialog* d) {
        auto* dlg = dynamic_cast<CTemplateChoiceDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        // Kind 9: a blank design on every standard paper.
        dlg->ChooseKind(9);
        blanks = dlg->Catalogue().GetFiles().GetSize();
        dlg->ChooseKind(0);
        dlg->ChooseDirection(0);
        dlg->ChooseTemplate(0);
        EXPECT_EQ(dlg->GetDescription().Left(3).q(), QStringLiteral("年賀状"));
    });
    app->RunDesignWizard();
    EXPECT_GE(blanks, 6);
    const QList<CZaveveDoc*> designs = Designs();
    ASSERT_EQ(int(designs.size()), before + 1);
    CZaveveDoc* made = designs.last();
    EXPECT_EQ(made->GetDesignKind(), 0) << "a New Year design";
    bool greeting = false;
    for (POSITION pos = made->GetFirstStrokePosition(); pos;)
        if (auto* text = dynamic_cast<CStringStroke*>(made->GetNextStroke(pos)))
            greeting = greeting || text->GetText() == CString("謹賀新年");
    EXPECT_TRUE(greeting);
    EXPECT_TRUE(made->GetPathName().IsEmpty()) << "a new, unsaved design";

    // Cancelled: nothing made.
    ClickInNextDialog(IDCANCEL);
    app->RunDesignWizard();
    EXPECT_EQ(int(Designs().size()), before + 1);
}

} // namespace

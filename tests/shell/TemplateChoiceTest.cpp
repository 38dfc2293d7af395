// The design wizard's command offers the catalogue's ready-made designs and
// makes the new design from the one chosen.
#include "draw/ImageFileStroke.h"
#include "draw/StringStroke.h"
#include "draw/TemplateStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/BunTmplateHandler.h"
#include "platform/ui/DocTemplate.h"
#include "shell/PostcardApp.h"
#include "shell/TemplateChoiceDlg.h"
#include "tests/shell/AppTestSupport.h"

#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class TemplateChoiceTest : public ShellAppFixture {
protected:
    // Lists the open designs in the template's own order; the test below takes the last one as the
    // newest.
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
    // Set up ahead of the command, because the lambda runs while RunDesignWizard has the dialog
    // open. That is how blanks is already filled when the command returns.
    ClickInNextDialog(IDOK, "template-choice.png", [&](CDialog* d) {
        auto* dlg = dynamic_cast<CTemplateChoiceDlg*>(d);
        // A failed assertion here leaves only the lambda, not the test.
        ASSERT_NE(dlg, nullptr);
        // Kind 9: a blank design on every standard paper.
        dlg->ChooseKind(9);
        // Counted before ChooseKind(0) moves the catalogue on to another kind.
        blanks = dlg->Catalogue().GetFiles().GetSize();
        dlg->ChooseKind(0);
        dlg->ChooseDirection(0);
        dlg->ChooseTemplate(0);
        EXPECT_EQ(dlg->GetDescription().Left(3).q(), QStringLiteral("年賀状"));
    });
    app->RunDesignWizard();
    EXPECT_GE(blanks, 6);
    const QList<CZaveveDoc*> designs = Designs();
    // This must stop the test on a wrong count, since last() may not be called on an empty list.
    ASSERT_EQ(int(designs.size()), before + 1);
    CZaveveDoc* made = designs.last();
    EXPECT_EQ(made->GetDesignKind(), 0) << "a New Year design";
    bool greeting = false;
    // GetNextStroke moves pos on and the loop ends when it becomes null. Strokes of other classes
    // cast to null and are passed over; one text that equals the greeting is enough.
    for (POSITION pos = made->GetFirstStrokePosition(); pos;)
        if (auto* text = dynamic_cast<CStringStroke*>(made->GetNextStroke(pos)))
            greeting = greeting || text->GetText() == CString("謹賀新年");
    EXPECT_TRUE(greeting);
    EXPECT_TRUE(made->GetPathName().IsEmpty()) << "a new, unsaved design";

    // A design with places: its illustration chosen before it is made; the
    // new design has the picture where the place was and no empty places.
    const QString red = QDir(dir).filePath("red.png");
    // A real file is needed, because the dialog is given a path and not the image.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(220, 0, 0));
    ASSERT_TRUE(picture.save(red, "PNG"));
    ClickInNextDialog(IDOK, "template-choice-illustration.png", [&](CDialog* d) {
        auto* dlg = dynamic_cast<CTemplateChoiceDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        dlg->ChooseKind(0);
        dlg->ChooseTemplate(1);
        // The answer has to be queued before OnIllustration asks for the file, and boxes has to
        // live until that call is over.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK, red.toUtf8().constData());
        dlg->OnIllustration();
    });
    app->RunDesignWizard();
    // The first design is still open, so the count is two above the start.
    ASSERT_EQ(int(Designs().size()), before + 2);
    CZaveveDoc* filled = Designs().last();
    int pictures = 0, places = 0;
    for (POSITION pos = filled->GetFirstStrokePosition(); pos;) {
        CStroke* s = filled->GetNextStroke(pos);
        // Each comparison adds 1 or 0, so a stroke counts only under the class it has.
        pictures += dynamic_cast<CImageFileStroke*>(s) != nullptr;
        places += dynamic_cast<CTemplateStroke*>(s) != nullptr;
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(places, 0);

    // Cancelled: nothing made.
    ClickInNextDialog(IDCANCEL);
    // The count stays at the two designs made above.
    app->RunDesignWizard();
    EXPECT_EQ(int(Designs().size()), before + 2);
}

} // namespace

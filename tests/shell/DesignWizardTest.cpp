// The design wizard: the first page offers the catalogue's ready-made designs,
// Next leads to the page of the kind, whose buttons fill the working design;
// Finish makes the new design from it.
#include "design/BunEditer.h"
#include "design/FrameSelectDlg.h"
#include "design/ZorareView.h"
#include "draw/ImageFileStroke.h"
#include "draw/LayoutHandler.h"
#include "draw/StringStroke.h"
#include "draw/TemplateKindDlg.h"
#include "draw/TemplateStroke.h"
#include "draw/WallPaperDlg.h"
#include "draw/WallPaperStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/View.h"
#include "shell/ColorPaletteWnd.h"
#include "shell/CommonPaletteWnd.h"
#include "shell/MainFrame.h"
#include "shell/PostcardApp.h"
#include "shell/SelectInputType.h"
#include "shell/SheetBunWizard.h"
#include "support/PictureChoice.h"
#include "support/ViewerLink.h"
#include "tests/ModalAnswer.h"
#include "tests/address/WizardSteps.h"
#include "tests/shell/AppTestSupport.h"
#include "tests/support/FakeImageBrowser.h"

#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Drives the design wizard from outside: a test hands Run a list of steps, each of which works on
// the sheet as it then stands and ends by pressing Next, Back, Finish or Cancel to move on. A step
// sets up the answer to a modal dialog before it calls the page method that opens it, because that
// call does not return until the dialog has closed. What the wizard made is read after Run from
// the design template's document list, and compared with the number of designs counted before. The
// last test needs no wizard and double-clicks in a design window instead.
class DesignWizardTest : public ShellAppFixture {
protected:
    using Step = std::function<void(CSheetBunWizard&)>;
    // Lists the open documents of the design template in the template's own order. The tests take
    // last() as the design just made, so they rely on a new document being put at the end.
    QList<CZaveveDoc*> Designs() const {
        QList<CZaveveDoc*> docs;
        // GetNextDoc moves pos on to the next document and leaves it null after the last, so the
        // loop header has no step of its own.
        for (POSITION pos = app->m_pDesignTemplate->GetFirstDocPosition(); pos;)
            docs << dynamic_cast<CZaveveDoc*>(app->m_pDesignTemplate->GetNextDoc(pos));
        return docs;
    }
    // Runs the wizard to its end. Steps capture locals of the test by reference and the tests look
    // at Designs() straight afterwards, so the steps must all be over when this returns.
    void Run(std::vector<Step> steps) {
        RunWizardSteps(std::move(steps), [&] {
            app->RunDesignWizard();
            return 0;
        });
    }
    static void Png(CSheetBunWizard& s, const char* name) {
        const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
        // Lets pending layout and paint events through before the grab, so the picture shows the
        // page as the step left it. This happens even when no output folder is set and nothing is
        // saved.
        QApplication::processEvents();
        if (!out.isEmpty()) s.GetOuterWidget()->grab().save(out + u'/' + name);
    }
    // False for a disabled control and also for an id the window does not have. A true result
    // therefore shows that the control exists, while a false one does not tell the two cases
    // apart.
    static bool Usable(CWnd& w, int id) {
        CWnd* c = w.GetDlgItem(id);
        return c && c->IsWindowEnabled();
    }
    template <class T> static int Count(CZaveveDoc* doc) {
        int n = 0;
        // The cast also matches classes derived from T, and its test adds 1 or 0 to the sum. A
        // page with one picture and two text frames gives 2 for CStringStroke.
        for (POSITION pos = doc->GetFirstStrokePosition(); pos;)
            n += dynamic_cast<T*>(doc->GetNextStroke(pos)) != nullptr;
        return n;
    }
    // Writes a small plain red PNG into the test's own folder and returns its path, which the
    // tests then feed to the file dialog or the image browser. It needs the folder to exist, so it
    // is called after Start().
    QString RedPicture() const {
        const QString red = QDir(dir).filePath("red.png");
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(220, 0, 0));
        picture.save(red, "PNG");
        return red;
    }
    // The photo sticker's page.
    static void ToPhotoPage(CSheetBunWizard& s) {
        // Kind 6 is the one whose Next leads to pagePicture, as the table in
        // NextLeadsToThePageOfTheKind checks.
        s.m_type.ChooseKind(6);
        s.PressButton(PSBTN_NEXT);
    }
    // Answers the text editor with a text and OK.
    static void AnswerTextEditor(const char* text) {
        const QString typed = QString::fromUtf8(text);
        // The handler runs only later, when the editor opens, so it holds its own copy of the
        // text.
        WhenModalShows<CBunEditer>([typed](CBunEditer& e) {
            auto* edit =
                qobject_cast<QPlainTextEdit*>(e.GetDlgItem(int(CBunEditer::IDC_TEXT))->GetWidget());
            ASSERT_NE(edit, nullptr);
            edit->setPlainText(typed);
            // Sends the command a click on OK would send, so the editor goes through its usual OK
            // handling and takes over the text set just before.
            e.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
    }
    // Answers the title's input type dialog with a type.
    static void AnswerInputType(int nType) {
        // Sets the dialog's result member directly and ends it, without going through its buttons.
        // With contentText the text editor follows within the same OnTitle call, so a caller has
        // to set up AnswerTextEditor as well.
        WhenModalShows<CSelectInputType>([nType](CSelectInputType& dlg) {
            dlg.m_nType = nType;
            dlg.EndDialog(IDOK);
        });
    }
};

TEST_F(DesignWizardTest, FinishMakesTheNewDesignFromTheChosenOne) {
    ASSERT_TRUE(Start());
    // Only the growth is checked, so designs that are already open after the start do not matter.
    const int before = int(Designs().size());
    Run({[&](CSheetBunWizard& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_type);
             CString caption;
             s.GetWindowText(caption);
             EXPECT_EQ(caption.ToStdString(), "新規文面ｳｨｻﾞｰﾄﾞ");
             // Kind 9: a blank design on every standard paper.
             s.m_type.ChooseKind(9);
             // A lower bound, so further paper sizes in the catalogue do not break the test.
             EXPECT_GE(s.Catalogue().GetFiles().GetSize(), 6);
             // The number given to ChooseTemplate counts within the list of the chosen kind. The
             // list still holds the blank designs of kind 9 here, so the kind has to be changed
             // first.
             s.m_type.ChooseKind(0);
             s.m_type.ChooseTemplate(0);
             EXPECT_EQ(s.GetDescription().Left(3).q(), QStringLiteral("年賀状"));
             ASSERT_NE(s.GetWorkDoc(), nullptr);
             // The pages' buttons change the working design. Were it the template document itself,
             // filling an element would alter the ready-made design.
             EXPECT_NE(s.GetWorkDoc(), s.GetTemplateDoc()) << "a working copy";
             Png(s, "design-wizard-type.png");
             s.PressButton(PSBTN_NEXT);
         },
         [&](CSheetBunWizard& s) {
             EXPECT_EQ(s.GetActivePage(), &s.m_main);
             // Finish can be used as soon as this page is reached, before any of its elements has
             // been filled.
             EXPECT_TRUE(Usable(s, ID_WIZFINISH));
             s.PressButton(PSBTN_FINISH);
         }});
    const QList<CZaveveDoc*> designs = Designs();
    ASSERT_EQ(int(designs.size()), before + 1);
    CZaveveDoc* made = designs.last();
    EXPECT_EQ(made->GetDesignKind(), 0) << "a New Year design";
    EXPECT_EQ(made->GetTemplateKind(), 0) << "the New Year pictures of the image browser";
    bool greeting = false;
    // The whole list is walked and the flag only ever turns true, so other text frames before or
    // after the greeting do no harm.
    for (POSITION pos = made->GetFirstStrokePosition(); pos;)
        if (auto* text = dynamic_cast<CStringStroke*>(made->GetNextStroke(pos)))
            greeting = greeting || text->GetText() == CString("謹賀新年");
    EXPECT_TRUE(greeting);
    EXPECT_TRUE(made->GetPathName().IsEmpty()) << "a new, unsaved design";
}

TEST_F(DesignWizardTest, NextLeadsToThePageOfTheKind) {
    ASSERT_TRUE(Start());
    // One kind of the first page and the index of the page that Next must lead to. Kinds 0, 4 and
    // 9 share the main page; kinds 1 to 3 have no row.
    struct Case {
        int kind;
        int page;
    };
    const Case cases[] = {{0, CSheetBunWizard::pageMain},     {4, CSheetBunWizard::pageMain},
                          {5, CSheetBunWizard::pageCalendar}, {6, CSheetBunWizard::pagePicture},
                          {7, CSheetBunWizard::pageVFLabel},  {8, CSheetBunWizard::pageNameLabel},
                          {9, CSheetBunWizard::pageMain}};
    std::vector<Step> steps;
    // Each row gives two steps: one leaves the type page, the other checks the page reached and
    // goes back. The next row thus starts on the type page again. Seven rows make 14 steps, and
    // the cancelling step is the fifteenth.
    for (const Case& c : cases) {
        steps.push_back([c](CSheetBunWizard& s) {
            s.m_type.ChooseKind(c.kind);
            s.PressButton(PSBTN_NEXT);
        });
        steps.push_back([c](CSheetBunWizard& s) {
            // An EXPECT and not an ASSERT: a failed ASSERT would leave the step before Back is
            // pressed, and the following rows would then start from the wrong page.
            EXPECT_EQ(s.GetActiveIndex(), c.page) << "kind " << c.kind;
            if (c.page == CSheetBunWizard::pageCalendar) {
                // No calendar server here: only the illustration is offered.
                EXPECT_FALSE(Usable(s.m_calendar, CPageBunWizCalender::idMonths));
                EXPECT_FALSE(Usable(s.m_calendar, CPageBunWizCalender::idColumns));
                EXPECT_TRUE(Usable(s.m_calendar, CPageBunWizCalender::idIllustration));
            }
            s.PressButton(PSBTN_BACK);
        });
    }
    steps.push_back([](CSheetBunWizard& s) {
        EXPECT_EQ(s.GetActivePage(), &s.m_type);
        // Cancel asks first: No keeps the wizard open, Yes ends it.
        ScriptedMessageBoxes boxes;
        // The answers are used in the order given, so No belongs to the first Cancel and Yes to
        // the second. The count of 2 below shows that the question came up both times.
        boxes.Answer(IDNO);
        boxes.Answer(IDYES);
        s.PressButton(PSBTN_CANCEL);
        EXPECT_TRUE(s.IsWindowVisible());
        s.PressButton(PSBTN_CANCEL);
        ASSERT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "新規作成を取りやめますか？");
    });
    const int before = int(Designs().size());
    Run(steps);
    EXPECT_EQ(int(Designs().size()), before) << "cancelled: nothing made";
}

TEST_F(DesignWizardTest, TheElementButtonsFillTheWorkingDesign) {
    ASSERT_TRUE(Start());
    const QString red = RedPicture();
    const int before = int(Designs().size());
    Run({[&](CSheetBunWizard& s) {
             s.m_type.ChooseKind(0);
             s.m_type.ChooseTemplate(1); // the design with places
             // Makes sure that the chosen design has a place for the illustration, since the
             // checks on the next page depend on filling it.
             ASSERT_TRUE(s.GetWorkDoc()->HasTemplateElement(CTemplateStroke::elementIllustration));
             s.PressButton(PSBTN_NEXT);
         },
         [&](CSheetBunWizard& s) {
             CPageBunWizMain& page = s.m_main;
             ASSERT_EQ(s.GetActivePage(), &page);
             EXPECT_EQ(page.GetMark(CPageBunWizMain::idIllustration), CPageBunWizBase::kMarkReset);
             {
                 // The inner block ends this set of scripted answers before the next one is made,
                 // so the count of 1 for the title below does not include the file dialog answered
                 // here.
                 ScriptedMessageBoxes boxes;
                 boxes.Answer(IDOK, red.toUtf8().constData());
                 page.OnIllustration();
             }
             EXPECT_EQ(page.GetMark(CPageBunWizMain::idIllustration), CPageBunWizBase::kMarkDone);
             EXPECT_EQ(s.GetWorkDoc()->GetTemplateContentType(CTemplateStroke::elementIllustration),
                       CTemplateStroke::contentPicture);
             // A title as 3D text: the server cannot start here, the title
             // stays as it was and its button unmarked.
             {
                 ScriptedMessageBoxes boxes;
                 AnswerInputType(CTemplateStroke::content3DText);
                 page.OnTitle();
                 ASSERT_EQ(boxes.Count(), 1);
                 EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), "3Dﾃﾞｺﾚｰﾀが起動できません");
             }
             EXPECT_EQ(page.GetMark(CPageBunWizMain::idTitle), CPageBunWizBase::kMarkReset);
             // A content type of -1 stands for a place that has not been filled.
             EXPECT_EQ(s.GetWorkDoc()->GetTemplateContentType(CTemplateStroke::elementTitle), -1);
             Png(s, "design-wizard-main.png");
             s.PressButton(PSBTN_BACK);
         },
         [&](CSheetBunWizard& s) {
             // Another design: the marks start again.
             s.m_type.ChooseTemplate(0);
             // Going by way of design 0 makes this a real change of design, although it ends on
             // the same one as before. The mark must not survive it.
             s.m_type.ChooseTemplate(1);
             EXPECT_EQ(s.m_main.GetMark(CPageBunWizMain::idIllustration),
                       CPageBunWizBase::kMarkReset);
             s.PressButton(PSBTN_NEXT);
         },
         [&](CSheetBunWizard& s) {
             ScriptedMessageBoxes boxes;
             boxes.Answer(IDOK, red.toUtf8().constData());
             // The picture has to be chosen again because the earlier one went into the former
             // working design. The single picture counted at the end shows that nothing was
             // carried over.
             s.m_main.OnIllustration();
             s.PressButton(PSBTN_FINISH);
         }});
    ASSERT_EQ(int(Designs().size()), before + 1);
    CZaveveDoc* filled = Designs().last();
    EXPECT_EQ(Count<CImageFileStroke>(filled), 1) << "the picture where its place was";
    // The title's place was never filled, so a count of 0 means that places left empty are taken
    // out of the finished design.
    EXPECT_EQ(Count<CTemplateStroke>(filled), 0) << "no empty places";
}

TEST_F(DesignWizardTest, TextElementsAreWrittenInTheTextEditor) {
    ASSERT_TRUE(Start());
    Run({[&](CSheetBunWizard& s) {
             s.m_type.ChooseKind(0);
             s.m_type.ChooseTemplate(1); // the design with places
             s.PressButton(PSBTN_NEXT);
         },
         [&](CSheetBunWizard& s) {
             CPageBunWizMain& page = s.m_main;
             // The same working document is looked at throughout this step; the page's methods
             // change it in place.
             CZaveveDoc* work = s.GetWorkDoc();
             ASSERT_TRUE(Usable(page, CPageBunWizMain::idText));
             // Cancelled in the editor: the place stays empty, the button unmarked.
             WhenModalShows<CBunEditer>([](CBunEditer& e) { e.EndDialog(IDCANCEL); });
             page.OnText();
             EXPECT_EQ(page.GetMark(CPageBunWizMain::idText), CPageBunWizBase::kMarkReset);
             EXPECT_EQ(work->GetTemplateContentType(CTemplateStroke::elementText), -1);
             AnswerTextEditor("寒中お見舞い申し上げます");
             page.OnText();
             EXPECT_EQ(page.GetMark(CPageBunWizMain::idText), CPageBunWizBase::kMarkDone);
             EXPECT_EQ(work->GetTemplateContentType(CTemplateStroke::elementText),
                       CTemplateStroke::contentText);
             // A title as text; made again as 3D text, which cannot start
             // here, it keeps its text.
             AnswerInputType(CTemplateStroke::contentText);
             // Both answers are set up before OnTitle, because the type dialog and then the text
             // editor open within that one call.
             AnswerTextEditor("謹賀新年");
             page.OnTitle();
             EXPECT_EQ(work->GetTemplateContentType(CTemplateStroke::elementTitle),
                       CTemplateStroke::contentText);
             {
                 ScriptedMessageBoxes boxes;
                 AnswerInputType(CTemplateStroke::content3DText);
                 page.OnTitle();
                 EXPECT_EQ(boxes.Count(), 1);
             }
             // An empty title stays at -1 when the 3D text fails. Here the place was already
             // filled, so the failure must leave the earlier content and its type alone.
             EXPECT_EQ(work->GetTemplateContentType(CTemplateStroke::elementTitle),
                       CTemplateStroke::contentText);
             Png(s, "design-wizard-text.png");
             s.PressButton(PSBTN_FINISH);
         }});
    QStringList texts;
    CZaveveDoc* made = Designs().last();
    for (POSITION pos = made->GetFirstStrokePosition(); pos;)
        if (auto* text = dynamic_cast<CStringStroke*>(made->GetNextStroke(pos)))
            texts << text->GetText().q();
    // On a failure the message lists all the texts found, separated by bars.
    EXPECT_TRUE(texts.contains("寒中お見舞い申し上げます")) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains("謹賀新年"));
}

TEST_F(DesignWizardTest, TheNameLabelsNameIsANewFrameInsideTheFirstCell) {
    ASSERT_TRUE(Start());
    Run({[&](CSheetBunWizard& s) {
             s.m_type.ChooseKind(8);
             s.PressButton(PSBTN_NEXT);
         },
         [&](CSheetBunWizard& s) {
             CPageBunWizNameLabel& page = s.m_nameLabel;
             ASSERT_EQ(s.GetActivePage(), &page);
             CZaveveDoc* work = s.GetWorkDoc();
             // The label design may or may not bring text frames of its own, so the later checks
             // depend on this count.
             const int frames = Count<CStringStroke>(work);
             WhenModalShows<CBunEditer>([](CBunEditer& e) { e.EndDialog(IDCANCEL); });
             page.OnName();
             EXPECT_EQ(Count<CStringStroke>(work), frames) << "cancelled: nothing added";
             AnswerTextEditor("山田 花子");
             page.OnName();
             EXPECT_EQ(page.GetMark(CPageBunWizNameLabel::idName), CPageBunWizBase::kMarkDone);
             // With no frame before, one is added and the count becomes 1. With three before, it
             // stays 3, as the name then adds no further frame.
             EXPECT_EQ(Count<CStringStroke>(work), std::max(frames, 1));
             if (frames == 0) {
                 RECT cell{};
                 work->GetVavezHandler()->GetCellRect(0, &cell);
                 // A tenth of the cell's shorter side, rounded down. A cell 900 wide and 500 high
                 // gives 50, so the frame starts 50 units in from both the left and the top edge.
                 const int inset = std::min(cell.right - cell.left, cell.bottom - cell.top) / 10;
                 CStringStroke* name = nullptr;
                 for (POSITION pos = work->GetFirstStrokePosition(); pos && !name;)
                     name = dynamic_cast<CStringStroke*>(work->GetNextStroke(pos));
                 RECT rc{};
                 name->GetBoundRect(&rc);
                 EXPECT_EQ(rc.left, cell.left + inset);
                 EXPECT_EQ(rc.top, cell.top + inset);
             }
             Png(s, "design-wizard-name.png");
             s.PressButton(PSBTN_FINISH);
         }});
}

TEST_F(DesignWizardTest, TheBackgroundsColourComesFromTheColourPalette) {
    ASSERT_TRUE(Start());
    // The same index picks the button in the palette further down, so the list of colours and the
    // row of buttons must be in the same order.
    const COLORREF pick = CColorPaletteWnd::PaletteColors()[20];
    // A failed ASSERT inside the dialog's handler leaves only the handler. This flag lets the test
    // body check that the palette was really reached.
    bool paletteSeen = false;
    Run({[&](CSheetBunWizard& s) {
             s.m_type.ChooseKind(0);
             s.m_type.ChooseTemplate(1);
             s.PressButton(PSBTN_NEXT);
         },
         [&](CSheetBunWizard& s) {
             // The background dialog over the wizard, its palette over both.
             ClickInNextDialog(IDOK, QString(), [&](CDialog* d) {
                 auto* dlg = dynamic_cast<CWallPaperDlg*>(d);
                 ASSERT_NE(dlg, nullptr);
                 // Chooses colour as the kind of background first, then presses the button that
                 // opens the palette.
                 dlg->SendMessage(WM_COMMAND, CWallPaperDlg::idColor);
                 dlg->SendMessage(WM_COMMAND, CWallPaperDlg::idColorButton);
                 CMainFrame* frame = app->MainFrame();
                 ASSERT_TRUE(frame->IsCommonPaletteOpen());
                 paletteSeen = true;
                 // The colour button is disabled while the palette is open and comes back once a
                 // colour is taken, so the palette cannot be asked for a second time meanwhile.
                 EXPECT_FALSE(Usable(*dlg, CWallPaperDlg::idColorButton));
                 frame->GetCommonPalette()->ColorButtons()[20]->click();
                 EXPECT_TRUE(Usable(*dlg, CWallPaperDlg::idColorButton));
             });
             s.m_main.OnBackground();
             EXPECT_EQ(s.m_main.GetMark(CPageBunWizMain::idBackground), CPageBunWizBase::kMarkDone);
             s.PressButton(PSBTN_FINISH);
         }});
    EXPECT_TRUE(paletteSeen);
    CZaveveDoc* made = Designs().last();
    CWallPaperStroke* wall = nullptr;
    for (POSITION pos = made->GetFirstStrokePosition(); pos && !wall;)
        wall = dynamic_cast<CWallPaperStroke*>(made->GetNextStroke(pos));
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->GetKind(), CWallPaperStroke::kindColor);
    EXPECT_EQ(wall->GetColor(), pick);
}

TEST_F(DesignWizardTest, ThePhotoPageTakesThePictureIntoTheFirstCell) {
    ASSERT_TRUE(Start());
    const QString red = RedPicture();
    Run({ToPhotoPage, [&](CSheetBunWizard& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_picture);
             CZaveveDoc* work = s.GetWorkDoc();
             // Whether the design already holds a picture decides what follows: the frame button's
             // state now, and whether the photo adds a picture or leaves their number as it was.
             const int pictures = Count<CImageFileStroke>(work);
             // A frame waits for a picture to frame.
             EXPECT_EQ(Usable(s.m_picture, CPageBunWizPicture::idFrame), pictures > 0);
             {
                 ScriptedMessageBoxes boxes;
                 boxes.Answer(IDOK, red.toUtf8().constData());
                 s.m_picture.OnPhoto();
             }
             EXPECT_TRUE(Usable(s.m_picture, CPageBunWizPicture::idFrame));
             EXPECT_EQ(s.m_picture.GetMark(CPageBunWizPicture::idPhoto),
                       CPageBunWizBase::kMarkDone);
             EXPECT_EQ(Count<CImageFileStroke>(work), std::max(pictures, 1));
             if (pictures == 0) {
                 // A new picture over label cell 0 grown by half a millimetre.
                 RECT cell{};
                 work->GetVavezHandler()->GetCellRect(0, &cell);
                 CImageFileStroke* photo = nullptr;
                 for (POSITION pos = work->GetFirstStrokePosition(); pos && !photo;)
                     photo = dynamic_cast<CImageFileStroke*>(work->GetNextStroke(pos));
                 RECT rc{};
                 photo->GetBoundRect(&rc);
                 // Positions are in tenths of a millimetre, so half a millimetre is 5 units. A
                 // cell from 100 to 500 gives a picture from 95 to 505.
                 EXPECT_EQ(rc.left, cell.left - 5);
                 EXPECT_EQ(rc.bottom, cell.bottom + 5);
             }
             // The photo's frame from the frame choice.
             CFrameSelectDlg::SetFrameFolder(CString(POSTCARD_FRAME_DIR));
             WhenModalShows<CFrameSelectDlg>([](CFrameSelectDlg& dlg) {
                 dlg.ChooseFrame(0);
                 dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
             });
             s.m_picture.OnFrame();
             // The folder is set for the class and not for one dialog, so it is reset here to keep
             // it from reaching later tests.
             CFrameSelectDlg::SetFrameFolder(CString());
             EXPECT_EQ(s.m_picture.GetMark(CPageBunWizPicture::idFrame),
                       CPageBunWizBase::kMarkDone);
             CImageFileStroke* framed = nullptr;
             // Looks the photo up again in the document, which covers both a picture the design
             // brought along and one added by OnPhoto.
             for (POSITION pos = work->GetFirstStrokePosition(); pos && !framed;)
                 framed = dynamic_cast<CImageFileStroke*>(work->GetNextStroke(pos));
             ASSERT_NE(framed, nullptr);
             EXPECT_TRUE(framed->HasFrame());
             Png(s, "design-wizard-photo.png");
             s.PressButton(PSBTN_FINISH);
         }});
    // The new design's photo keeps its frame.
    CZaveveDoc* made = Designs().last();
    bool framed = false;
    for (POSITION pos = made->GetFirstStrokePosition(); pos;)
        if (auto* photo = dynamic_cast<CImageFileStroke*>(made->GetNextStroke(pos)))
            framed = framed || photo->HasFrame();
    EXPECT_TRUE(framed);
}

TEST_F(DesignWizardTest, ThePhotoComesFromTheImageBrowserWhenTheOptionAsksForIt) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetPictureChoiceOptions().pDirManager, &app->m_dirDlgManager);
    const QString red = RedPicture();
    FakeImageBrowser browser;
    // The options are shared by the whole program. This one is switched off again at the end, or
    // later tests would get the browser in place of the file dialog.
    GetPictureChoiceOptions().bUseBrowser = TRUE;
    FakeImageBrowser::KeepCategory("干支");
    Run({ToPhotoPage, [&](CSheetBunWizard& s) {
             ASSERT_EQ(s.GetActivePage(), &s.m_picture);
             CZaveveDoc* work = s.GetWorkDoc();
             const int pictures = Count<CImageFileStroke>(work);
             // Closed without a choice: nothing changes, the button stays.
             browser.script = {{CViewerLink::notifyClosed, CString()}};
             s.m_picture.OnPhoto();
             EXPECT_EQ(s.m_picture.GetMark(CPageBunWizPicture::idPhoto),
                       CPageBunWizBase::kMarkReset);
             ASSERT_EQ(browser.openCategories.GetSize(), 1);
             EXPECT_EQ(browser.openCategories[0], CString("干支")) << "no category of its own";
             browser.script = {{CViewerLink::notifyMayTake, CString(red)},
                               {CViewerLink::notifyChosen, CString(red)}};
             // No answers are given, since no box is expected; the object is here to count.
             ScriptedMessageBoxes boxes;
             s.m_picture.OnPhoto();
             EXPECT_EQ(boxes.Count(), 0) << "no file dialog";
             EXPECT_EQ(s.m_picture.GetMark(CPageBunWizPicture::idPhoto),
                       CPageBunWizBase::kMarkDone);
             EXPECT_EQ(Count<CImageFileStroke>(work), std::max(pictures, 1));
             s.PressButton(PSBTN_FINISH);
         }});
    // Two calls of OnPhoto make two openings. Only the second script asks whether a file may be
    // taken, so a single TRUE is recorded.
    EXPECT_EQ(browser.opened, 2);
    EXPECT_EQ(browser.acceptable, std::vector<BOOL>{TRUE});
    // The dialog of the first choice emptied the list when it ended.
    EXPECT_EQ(browser.openCategories.GetSize(), 0);
    // Find gives -1 when the text is absent, so this checks that PNG files are among the types the
    // browser was asked to show.
    EXPECT_NE(browser.openFileTypes.Find("png"), -1);
    GetPictureChoiceOptions().bUseBrowser = FALSE;
    CViewerLink::Instance().ClearCategories();
}

TEST_F(DesignWizardTest, ADoubleClickOnAPlaceOfTheDesignWindowChoosesItsRole) {
    ASSERT_TRUE(Start());
    auto* design = dynamic_cast<CZaveveDoc*>(app->NewDocumentOf(app->m_pDesignTemplate));
    ASSERT_NE(design, nullptr);
    auto* place = new CTemplateStroke(design);
    const RECT rc{100, 100, 500, 400};
    place->SetRect(&rc);
    design->AddStroke(place);
    POSITION pos = design->GetFirstViewPosition();
    CView* view = design->GetNextView(pos);
    ASSERT_NE(view, nullptr);
    bool asked = false;
    // Has to be in place before the double click, which opens this dialog and returns only after
    // it has ended.
    WhenModalShows<CTemplateKindDlg>([&asked](CTemplateKindDlg& dlg) {
        asked = true;
        // A new place of a design without places starts on the title.
        EXPECT_TRUE(dlg.IsDlgButtonChecked(int(CTemplateKindDlg::idTitle)));
        // CheckRadioButton only moves the mark within the range of ids and sends no click. The
        // BN_CLICKED command after it tells the dialog about the choice.
        dlg.CheckRadioButton(CTemplateKindDlg::idTitle, CTemplateKindDlg::idText,
                             CTemplateKindDlg::idIllustration);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CTemplateKindDlg::idIllustration, BN_CLICKED), 0);
        dlg.EndDialog(IDOK);
    });
    // The middle of the place in the window.
    auto* designView = dynamic_cast<CZorareView*>(view);
    ASSERT_NE(designView, nullptr);
    // The place runs from 100 to 500 across and from 100 to 400 down, so its centre is at 300,
    // 250. DocToClient converts a rectangle in place, hence a point written as an empty rectangle.
    RECT middle{300, 250, 300, 250};
    designView->DocToClient(middle);
    view->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(middle.left, middle.top));
    EXPECT_TRUE(asked);
    EXPECT_EQ(place->GetElement(), CTemplateStroke::elementIllustration);
    EXPECT_TRUE(design->IsModified());
}

} // namespace

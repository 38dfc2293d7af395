// The frame picture of a design and the places of ready-made designs: the
// frame command, storing, drawing with white let through, the drag that asks
// for a picture; the places' sample pictures, their content and their giving
// way to it in a design made from the ready-made one.
#include "DrawTestSupport.h"
#include "tests/ModalAnswer.h"

#include "draw/FrameStroke.h"
#include "draw/ImageFileStroke.h"
#include "draw/LayoutHandler.h"
#include "draw/StringStroke.h"
#include "draw/TemplateKindDlg.h"
#include "draw/TemplateStroke.h"
#include "draw/WallPaperStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/MessageBox.h"
#include "support/PictureChoice.h"
#include "support/ViewerLink.h"
#include "tests/support/FakeImageBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace DrawTest;

namespace {

// A frame picture: a black border 10 pixels wide around white.
QString FramePictureFile() {
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The white opening covers x 10 to 89 and y 10 to 49. The drawing test needs both colours:
    // black to prove that the frame is painted and white to prove that it lets the background
    // through.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            if (x < 10 || y < 10 || x >= 90 || y >= 50) image.setPixel(x, y, qRgb(0, 0, 0));
    const QString path = QDir(TestSupport::TempDir()).filePath("frame.png");
    image.save(path, "PNG");
    return path;
}

// A small picture to fill a place: red, twice as wide as tall.
QString RedPictureFile() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(qRgb(220, 0, 0));
    const QString path = QDir(TestSupport::TempDir()).filePath("red.png");
    // PNG keeps colours exactly, which lets later checks compare drawn pixels with qRgb(220, 0, 0)
    // without a tolerance.
    image.save(path, "PNG");
    return path;
}

// The image has one pixel per layout unit, so stroke coordinates can be used directly as pixel
// positions in the checks. It starts white, and whatever no stroke covers stays white.
QImage Drawn(CZaveveDoc& doc) {
    SIZE paper{};
    doc.GetVavezHandler()->GetLayoutSize(&paper);
    QImage image(paper.cx, paper.cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    doc.DrawStrokes(&dc);
    dc.DeleteDC();
    return image;
}

// The background is the first stroke of a new document. The cast gives null should another type of
// stroke stand there.
CWallPaperStroke* Background(CZaveveDoc& doc) {
    return dynamic_cast<CWallPaperStroke*>(doc.GetStrokeAt(doc.GetFirstStrokePosition()));
}

// Index 0 is the background, so strokes added by a test start at 1. A stroke of another type gives
// null, which makes the lookup a type check as well.
template <class T> T* StrokeAt(CZaveveDoc& doc, int index) {
    return dynamic_cast<T*>(doc.GetStrokeAt(doc.GetStrokePosition(index)));
}

class FrameTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<CZaveveDoc>();
        // The unique_ptr owns the document, so the document must not delete itself when it closes.
        // The documents the tests put on the stack need the same setting.
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->OnNewDocument());
    }
    std::unique_ptr<CZaveveDoc> doc;
};

TEST_F(FrameTemplateTest, FrameCommandPutsTheFrameBehindTheDesignAndLetsWhiteThrough) {
    // The stroke is handed to the document by AddStroke and not deleted here. It stands at index 1
    // until the frame command pushes it to 2.
    auto* text = new CStringStroke(doc.get());
    const RECT rcText{300, 300, 600, 400};
    text->SetRect(&rcText);
    doc->AddStroke(text);
    // A background that is neither white nor black lets the pixel checks tell paper, frame border
    // and see-through white apart.
    Background(*doc)->SetColor(RGB(250, 220, 120));
    const QString path = FramePictureFile();
    {
        ScriptedMessageBoxes boxes;
        // EditFrameStroke asks for a file through a dialog; the scripted answer supplies the
        // button and the path. Each block has its own script so that no answer carries over to the
        // next command.
        boxes.Answer(IDOK, path.toUtf8().constData());
        ASSERT_TRUE(doc->EditFrameStroke());
    }
    // Just in front of the background, behind everything else.
    auto* frame = StrokeAt<CFrameStroke>(*doc, 1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(StrokeAt<CStringStroke>(*doc, 2), text);
    EXPECT_EQ(frame->GetPath().q(), path);
    // Empty bounds became the card (a postcard has no cells: its print frame)
    // made larger by 5 on every side.
    RECT cell{}, bounds{};
    ASSERT_FALSE(doc->GetVavezHandler()->GetCellRect(0, &cell));
    doc->GetVavezHandler()->GetPrintFrame(&cell);
    frame->GetRect(&bounds);
    EXPECT_EQ(CRect(bounds), CRect(cell.left - 5, cell.top - 5, cell.right + 5, cell.bottom + 5));

    QImage image = Drawn(*doc);
    KeepPng(image, "frame-over-background.png");
    const CRect b(bounds);
    const CPoint centre = b.CenterPoint();
    // The picture is white at its centre, so the background colour can appear there only if white
    // was left unpainted.
    EXPECT_EQ(image.pixel(centre.x, centre.y), qRgb(250, 220, 120)) << "white is transparent";
    // The border is a tenth of the picture's width. A point 20 units in from the left therefore
    // lies on it as long as the frame is drawn more than 200 units wide.
    EXPECT_EQ(qGray(image.pixel(b.left + 20, centre.y)), 0) << "the border is drawn";

    // A second command changes the same frame; cancelling keeps it.
    const int count = doc->GetStrokeCount();
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        EXPECT_FALSE(doc->EditFrameStroke());
    }
    EXPECT_EQ(doc->GetStrokeCount(), count);
    EXPECT_EQ(StrokeAt<CFrameStroke>(*doc, 1), frame);
    ASSERT_NE(frame->GetPicture(), nullptr);

    // Stored and read back with its path and picture.
    CZaveveDoc copy;
    copy.m_bAutoDelete = FALSE;
    ASSERT_TRUE(copy.OnNewDocument());
    ASSERT_TRUE(copy.LoadFromBytes(doc->SaveToBytes()));
    auto* loaded = StrokeAt<CFrameStroke>(copy, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPath().q(), path);
    // Compares whole images, so the text, the background colour and the frame's picture must all
    // have survived storing, not just the frame's path.
    EXPECT_EQ(Drawn(copy), image);
}

// EndTrack asks for the picture itself and reports the outcome in its return value. An accepted
// drag must leave a picture in the frame, and a cancelled one must leave none.
TEST_F(FrameTemplateTest, FrameDrawnWithTheMouseIsKeptOnlyWithAPicture) {
    FakeView view;
    struct Case {
        int answer;
        int result;
    } cases[] = {{IDCANCEL, STROKE_TRACK_CANCELLED}, {IDOK, STROKE_TRACK_ACCEPTED}};
    const QString path = FramePictureFile();
    for (const auto& c : cases) {
        // Made anew for each case, so a picture taken in one case cannot satisfy the check of
        // another.
        CFrameStroke frame;
        ScriptedMessageBoxes boxes;
        boxes.Answer(c.answer, path.toUtf8().constData());
        frame.BeginTrack(0, 100, 100, nullptr, view.View());
        frame.TrackMove(0, 500, 400, nullptr, view.View());
        EXPECT_EQ(frame.EndTrack(0, 500, 400, nullptr, view.View()), c.result);
        EXPECT_EQ(frame.GetPicture() != nullptr, c.answer == IDOK);
    }
}

// The file exists and is named .png but holds plain text, so it can be refused only after its
// content has been examined. The earlier picture and its path must both survive, since the two are
// stored together.
TEST_F(FrameTemplateTest, AFileWithoutAPictureKeepsTheFrameAsItWas) {
    CFrameStroke frame(doc.get());
    ASSERT_TRUE(frame.TakePictureFile(CString(FramePictureFile()), FALSE));
    const QString text = QDir(TestSupport::TempDir()).filePath("not-a-picture.png");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just words");
    // Closed before use so that the words are on disk when the frame reads the file.
    f.close();
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(frame.TakePictureFile(CString(text)));
    EXPECT_EQ(boxes.Count(), 1) << "the user is told";
    EXPECT_NE(frame.GetPicture(), nullptr);
    EXPECT_EQ(frame.GetPath().q(), QDir(TestSupport::TempDir()).filePath("frame.png"));
}

TEST_F(FrameTemplateTest, UnknownVersionsAreRefused) {
    for (CStroke* s :
         {static_cast<CStroke*>(new CFrameStroke), static_cast<CStroke*>(new CTemplateStroke)}) {
        // The strokes belong to no document, so the test has to free them itself.
        std::unique_ptr<CStroke> owned(s);
        QByteArray bytes = Stored([&](CArchive& ar) { s->Serialize(ar); });
        // The version byte follows the base record.
        const QByteArray base = Stored([&](CArchive& ar) { s->CStroke::Serialize(ar); });
        ASSERT_EQ(bytes[base.size()], char(1));
        // Both classes write version 1, so 2 stands for a record from a format they don't know.
        // The rest of the bytes stay valid, which leaves the version as the sole ground for
        // refusal.
        bytes[base.size()] = char(2);
        try {
            // A reader that accepts the record falls through to ADD_FAILURE, which names the class
            // concerned.
            Load(bytes, [&](CArchive& ar) { s->Serialize(ar); });
            ADD_FAILURE() << s->GetRuntimeClass()->m_lpszClassName;
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
            e->Delete();
        }
    }
}

// For title and illustration the kind selects the sample together with the shape: a tall title
// gives 4111 to 4113 for kinds 0 to 2, a wide one 4114 to 4116. Kinds without a sample of their
// own, here 7, -1 and 9, get a general one. The text rows expect 4106 for a tall place and 4103
// for a wide one.
TEST(TemplatePlace, SampleDependsOnElementShapeAndKind) {
    struct Case {
        int element;
        RECT rc;
        int kind;
        UINT bitmap;
    } cases[] = {
        {CTemplateStroke::elementTitle, {0, 0, 100, 300}, 0, 4111},
        {CTemplateStroke::elementTitle, {0, 0, 100, 300}, 1, 4112},
        {CTemplateStroke::elementTitle, {0, 0, 100, 300}, 2, 4113},
        {CTemplateStroke::elementTitle, {0, 0, 100, 300}, 7, 4104},
        {CTemplateStroke::elementTitle, {0, 0, 300, 100}, 0, 4114},
        {CTemplateStroke::elementTitle, {0, 0, 300, 100}, 1, 4115},
        {CTemplateStroke::elementTitle, {0, 0, 300, 100}, 2, 4116},
        {CTemplateStroke::elementTitle, {0, 0, 300, 300}, -1, 4105},
        {CTemplateStroke::elementIllustration, {0, 0, 100, 300}, 0, 4117},
        {CTemplateStroke::elementIllustration, {0, 0, 300, 100}, 1, 4118},
        {CTemplateStroke::elementIllustration, {0, 0, 300, 100}, 2, 4120},
        {CTemplateStroke::elementIllustration, {0, 0, 300, 100}, 9, 4102},
        {CTemplateStroke::elementText, {0, 0, 100, 300}, 1, 4106},
        {CTemplateStroke::elementText, {0, 0, 300, 100}, 0, 4103},
    };
    CZaveveDoc doc;
    doc.m_bAutoDelete = FALSE;
    for (const auto& c : cases) {
        // The kind belongs to the document, not to the place. The place is built on the stack and
        // never added, so the document does not own it.
        doc.SetTemplateKind(c.kind);
        CTemplateStroke place(&doc);
        place.SetElement(c.element);
        place.SetRect(&c.rc);
        EXPECT_EQ(place.GetPlaceholderBitmap(), c.bitmap)
            << "element " << c.element << " kind " << c.kind << " " << c.rc.right;
    }
}

TEST_F(FrameTemplateTest, PlacesShowSamplesUntilFilledAndGiveWayToTheirContent) {
    doc->SetTemplateKind(0);
    const RECT rcTitle{60, 60, 940, 300}, rcPicture{100, 400, 900, 1000},
        rcText{150, 1050, 850, 1400};
    auto* title = new CTemplateStroke(doc.get());
    title->SetElement(CTemplateStroke::elementTitle);
    title->SetRect(&rcTitle);
    auto* picture = new CTemplateStroke(doc.get());
    picture->SetElement(CTemplateStroke::elementIllustration);
    picture->SetRect(&rcPicture);
    auto* text = new CTemplateStroke(doc.get());
    text->SetElement(CTemplateStroke::elementText);
    text->SetRect(&rcText);
    doc->AddStroke(title);
    doc->AddStroke(picture);
    doc->AddStroke(text);
    EXPECT_EQ(doc->FindTemplateElement(CTemplateStroke::elementIllustration), picture);
    // A role for which the design has no place gives null, and callers must expect that.
    EXPECT_EQ(doc->FindTemplateElement(5), nullptr);

    // Taken while all three places are empty, when each shows its sample and a blue outline. The
    // same points are looked at again once the design has been copied.
    QImage empty = Drawn(*doc);
    KeepPng(empty, "template-places.png");
    // The blue outline of each place.
    EXPECT_EQ(empty.pixel(rcTitle.left, (rcTitle.top + rcTitle.bottom) / 2), qRgb(0, 0, 255));
    // The right side of a RECT is exclusive, so the outline's last column is at right - 1, while
    // the left one is at left itself.
    EXPECT_EQ(empty.pixel(rcText.right - 1, (rcText.top + rcText.bottom) / 2), qRgb(0, 0, 255));

    // The illustration filled with a picture fitted into the place.
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK, RedPictureFile().toUtf8().constData());
        ASSERT_TRUE(picture->SetContentType(CTemplateStroke::contentPicture, doc.get()));
    }
    EXPECT_EQ(picture->GetContentType(), CTemplateStroke::contentPicture);
    RECT fitted{};
    picture->GetContent()->GetRect(&fitted);
    // The 2:1 picture spans the place's width, centred from top to bottom.
    EXPECT_EQ(fitted.left, 100);
    EXPECT_EQ(fitted.right, 900);
    // The place is 800 x 600. At full width a 2:1 picture is 400 high, which leaves 200 spare, 100
    // above and 100 below: 400 + 100 = 500 and 1000 - 100 = 900. The tolerance of 3 allows for
    // rounding.
    EXPECT_NEAR(fitted.top, 500, 3);
    EXPECT_NEAR(fitted.bottom, 900, 3);
    // Choosing again and cancelling keeps the picture.
    CStroke* first = picture->GetContent();
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        EXPECT_FALSE(picture->SetContentType(CTemplateStroke::contentPicture, doc.get()));
    }
    // The same pointer, not just an equal picture: the old content may be given up only after a
    // new one has been chosen.
    EXPECT_EQ(picture->GetContent(), first);
    EXPECT_EQ(picture->GetContentType(), CTemplateStroke::contentPicture);
    // The 3-D text server is not installed: no content.
    {
        // No answer is scripted because nothing is asked; the object is there to take the message
        // about the failed start.
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(title->SetContentType(CTemplateStroke::content3DText, doc.get()));
    }
    EXPECT_EQ(title->GetContent(), nullptr);

    // Stored with its content.
    CZaveveDoc stored;
    stored.m_bAutoDelete = FALSE;
    ASSERT_TRUE(stored.OnNewDocument());
    ASSERT_TRUE(stored.LoadFromBytes(doc->SaveToBytes()));
    auto* place = stored.FindTemplateElement(CTemplateStroke::elementIllustration);
    ASSERT_NE(place, nullptr);
    ASSERT_NE(dynamic_cast<CImageFileStroke*>(place->GetContent()), nullptr);
    EXPECT_EQ(place->GetContentType(), CTemplateStroke::contentPicture);
    const QImage filled = Drawn(stored);
    KeepPng(filled, "template-filled.png");
    // The centre of the fitted picture, 100 to 900 by 500 to 900.
    EXPECT_EQ(filled.pixel(500, 700), qRgb(220, 0, 0));

    // A design made from it: the picture in its place, empty places gone.
    CZaveveDoc made;
    made.m_bAutoDelete = FALSE;
    ASSERT_TRUE(made.OnNewDocument());
    ASSERT_TRUE(made.CopyDesignFrom(doc.get()));
    // The two strokes are the background and the picture. The title and text places had no content
    // and were dropped, and the filled place was replaced by what it held.
    ASSERT_EQ(made.GetStrokeCount(), 2);
    auto* image = StrokeAt<CImageFileStroke>(made, 1);
    ASSERT_NE(image, nullptr);
    // The copied picture must refer to its new document; a pointer to the ready-made design would
    // dangle once that design is closed.
    EXPECT_EQ(image->GetDocument(), &made);
    EXPECT_EQ(made.FindTemplateElement(CTemplateStroke::elementTitle), nullptr);
    const QImage madeImage = Drawn(made);
    EXPECT_EQ(madeImage.pixel(500, 700), qRgb(220, 0, 0));
    // The title's blue outline was at this point in the first drawing. White shows that the place
    // is gone and not merely hidden from the search by role.
    EXPECT_EQ(madeImage.pixel(rcTitle.left, (rcTitle.top + rcTitle.bottom) / 2),
              qRgb(255, 255, 255));
}

} // namespace

namespace {

// Runs the next role dialog: looks at it, then answers with the role (or
// cancels with -2).
void AnswerRoleDialog(std::function<void(CTemplateKindDlg&)> look, int nRole) {
    // Must be called before the code that opens the dialog, because that call blocks until the
    // dialog ends. The lambda runs after this function has returned, so it captures its arguments
    // by value.
    WhenModalShows<CTemplateKindDlg>([look, nRole](CTemplateKindDlg& dlg) {
        if (look) look(dlg);
        if (nRole == -2) {
            dlg.EndDialog(IDCANCEL);
            return;
        }
        // The role buttons have consecutive ids starting at idTitle, so role 2 is the third
        // button. The widget itself is clicked, which sends the choice through the dialog's own
        // handling.
        CWnd* button = dlg.GetDlgItem(int(CTemplateKindDlg::idTitle) + nRole);
        if (auto* b = qobject_cast<QAbstractButton*>(button->GetWidget())) b->click();
        dlg.EndDialog(IDOK);
    });
}

// The rectangle is the same for every place, as these tests look at roles and content and not at
// position. The document owns the place returned.
CTemplateStroke* AddPlace(CZaveveDoc& doc, int nElement) {
    auto* place = new CTemplateStroke(&doc);
    place->SetElement(nElement);
    const RECT rc{100, 100, 500, 400};
    place->SetRect(&rc);
    doc.AddStroke(place);
    return place;
}

bool Usable(CWnd& dlg, UINT id) {
    return dlg.GetDlgItem(int(id))->IsWindowEnabled();
}

} // namespace

TEST_F(FrameTemplateTest, ANewPlaceStartsOnTheFirstRoleTheDesignLacks) {
    struct Case {
        std::vector<int> existing;
        int role;
        int initial;
    };
    // Role -1 asks for a new place's role and gets the lowest one not yet taken: with only 1
    // present the answer is 0, not 2. With all three taken it stays -1. A place that already has
    // role 2 keeps it, although that role counts as taken.
    const Case cases[] = {
        {{}, -1, 0},         {{0}, -1, 1}, {{0, 1}, -1, 2},
        {{0, 1, 2}, -1, -1}, {{1}, -1, 0}, {{0, 1, 2}, 2, 2},
    };
    for (const Case& c : cases) {
        CZaveveDoc d;
        d.m_bAutoDelete = FALSE;
        ASSERT_TRUE(d.OnNewDocument());
        for (int e : c.existing)
            AddPlace(d, e);
        EXPECT_EQ(CTemplateKindDlg::InitialKind(c.role, &d), c.initial)
            << c.existing.size() << " places, role " << c.role;
    }
    // Without a document there is nothing that could have taken a role, so the first one is free.
    EXPECT_EQ(CTemplateKindDlg::InitialKind(-1, nullptr), 0) << "without a design";
}

TEST_F(FrameTemplateTest, EditingAPlaceChoosesItsRole) {
    AddPlace(*doc, CTemplateStroke::elementTitle);
    CTemplateStroke* place = AddPlace(*doc, CTemplateStroke::elementNew);
    // A new place of a design with a title opens on the illustration; the
    // title is taken already.
    AnswerRoleDialog(
        [](CTemplateKindDlg& dlg) {
            EXPECT_TRUE(dlg.IsDlgButtonChecked(int(CTemplateKindDlg::idIllustration)));
            EXPECT_FALSE(Usable(dlg, CTemplateKindDlg::idTitle));
            EXPECT_TRUE(Usable(dlg, CTemplateKindDlg::idText));
            KeepPng(dlg.GetOuterWidget()->grab().toImage(), "template-role.png");
        },
        2);
    // Opens the dialog answered above. Role 2 was chosen there, so the new place becomes a text
    // place and the title keeps its owner.
    EXPECT_TRUE(place->Edit(nullptr));
    EXPECT_EQ(place->GetElement(), CTemplateStroke::elementText);

    // Cancelled: the role stays.
    AnswerRoleDialog(nullptr, -2);
    EXPECT_FALSE(place->Edit(nullptr));
    EXPECT_EQ(place->GetElement(), CTemplateStroke::elementText);

    // A text frame fills no illustration; a picture fills no text place.
    place->SetContent(new CStringStroke(doc.get()), CTemplateStroke::contentText);
    // The place keeps its own role enabled although the design already has a text place, because
    // that place is this one. The illustration is still free here, so it can be disabled only
    // because of the content.
    AnswerRoleDialog(
        [](CTemplateKindDlg& dlg) {
            EXPECT_FALSE(Usable(dlg, CTemplateKindDlg::idIllustration));
            EXPECT_TRUE(Usable(dlg, CTemplateKindDlg::idText));
        },
        -2);
    place->Edit(nullptr);
    // Added after the check above on purpose: had it existed then, the illustration role would
    // have been taken and its button disabled for that reason.
    CTemplateStroke* picture = AddPlace(*doc, CTemplateStroke::elementIllustration);
    picture->SetContent(new CImageFileStroke(doc.get()), CTemplateStroke::contentPicture);
    AnswerRoleDialog(
        [](CTemplateKindDlg& dlg) {
            EXPECT_FALSE(Usable(dlg, CTemplateKindDlg::idText));
            EXPECT_TRUE(Usable(dlg, CTemplateKindDlg::idIllustration));
        },
        -2);
    picture->Edit(nullptr);
}

// When the server cannot start, the command must report failure, show exactly one message and
// leave the place empty. A content type of -1 is how the document says that a place has no
// content.
TEST_F(FrameTemplateTest, WordDecorationAnd3DTextSayTheirServerCannotStart) {
    struct Case {
        int type;
        const char* message;
    };
    const Case cases[] = {{CTemplateStroke::content3DText, "3Dﾃﾞｺﾚｰﾀが起動できません"},
                          {CTemplateStroke::contentWordArt, "トムロﾜｰﾄﾞﾃﾞｺﾚｰﾀが起動できません"}};
    CTemplateStroke* title = AddPlace(*doc, CTemplateStroke::elementTitle);
    for (const Case& c : cases) {
        // A new collector for each type, so the count of one and the message at index 0 belong to
        // this attempt.
        ScriptedMessageBoxes boxes;
        EXPECT_FALSE(doc->EditTemplateElement(CTemplateStroke::elementTitle, c.type));
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text.ToStdString(), c.message);
        EXPECT_EQ(title->GetContent(), nullptr);
        EXPECT_EQ(doc->GetTemplateContentType(CTemplateStroke::elementTitle), -1);
    }
    // Elements the design has no place of, and the sender, which is no place.
    for (int element : {-1, 1, 4, 5})
        EXPECT_FALSE(doc->EditTemplateElement(element, CTemplateStroke::contentPicture)) << element;
}

namespace {
// The height is fixed at 20 and the width is up to the caller, so two bitmaps can be told apart by
// the stored size of the stroke that loads them.
QString BitmapFile(const char* name, QRgb colour, int width) {
    QImage image(width, 20, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(TestSupport::TempDir()).filePath(name);
    image.save(path, "BMP");
    return path;
}
} // namespace

// Runs four ways of choosing a picture through a fake image browser. Each must open the browser
// once, with the category and file types that fit its use, and take the scripted choice without
// showing a file dialog.
TEST_F(FrameTemplateTest, TheImageBrowserOffersThePicturesOfEachUse) {
    // The option is global and would send later tests to the browser too; it is put back to its
    // defaults at the end.
    GetPictureChoiceOptions().bUseBrowser = TRUE;
    const CString bitmap(BitmapFile("green.bmp", qRgb(0, 160, 0), 40));
    const CString other(BitmapFile("navy.bmp", qRgb(0, 0, 120), 80));
    const RECT rcPlace{100, 400, 900, 1000};
    auto* place = new CTemplateStroke(doc.get());
    place->SetRect(&rcPlace);
    doc->AddStroke(place);
    auto* picture = new CImageFileStroke(doc.get());
    // Starts with the bitmap 80 pixels wide. The last case replaces it with the one 40 wide, so
    // the change can be seen in the stored size.
    ASSERT_TRUE(picture->LoadFile(other));
    doc->AddStroke(picture);
    SIZE before{}, after{};
    picture->GetStoredSize(&before);
    struct Case {
        const char* use;
        int designKind, role;
        std::function<BOOL()> choose;
        const char* category; // nullptr: the browser keeps its categories
        bool bitmapsOnly;
    };
    // The choose functions capture by reference and run later in the loop, after the design kind
    // and the place's role have been set for their case. The frame and picture file cases have
    // role -1 and leave the place alone.
    const Case cases[] = {
        {"frame", 0, -1, [&] { return doc->EditFrameStroke(); }, "その他ﾌﾚｰﾑ", true},
        {"illustration", 0, CTemplateStroke::elementIllustration,
         [&] { return place->SetContentType(CTemplateStroke::contentPicture, doc.get()); }, "年賀",
         false},
        {"title", 4, CTemplateStroke::elementTitle,
         [&] { return place->SetContentType(CTemplateStroke::contentPicture, doc.get()); },
         "案内文字", false},
        {"picture file", 1, -1, [&] { return picture->ReplaceImageFile(nullptr); }, nullptr, false},
    };
    for (const Case& c : cases) {
        FakeImageBrowser browser;
        // Sets a category as if left from an earlier use. The cases that name a category must
        // replace it, and the picture file case, with a null category, must open on it unchanged.
        FakeImageBrowser::KeepCategory("干支");
        doc->SetTemplateKind(c.designKind);
        if (c.role >= 0) place->SetElement(c.role);
        browser.script = {{CViewerLink::notifyChosen, bitmap}};
        ScriptedMessageBoxes boxes;
        ASSERT_TRUE(c.choose()) << c.use;
        EXPECT_EQ(boxes.Count(), 0) << c.use << ": no file dialog";
        EXPECT_EQ(browser.opened, 1) << c.use;
        ASSERT_EQ(browser.openCategories.GetSize(), 1) << c.use;
        EXPECT_EQ(browser.openCategories[0], CString(c.category ? c.category : "干支")) << c.use;
        // For the frame the type list must be exactly "bmp". The other uses must offer more than
        // that, but the next check makes sure that bitmaps are still among them.
        EXPECT_EQ(browser.openFileTypes == CString("bmp"), c.bitmapsOnly) << c.use;
        EXPECT_NE(browser.openFileTypes.Find("bmp"), -1) << c.use;
    }
    picture->GetStoredSize(&after);
    // 40 pixels against 80, so twice the new width matches the old one; the tolerance of 2 allows
    // for rounding.
    EXPECT_NEAR(after.cx * 2, before.cx, 2) << "the picture file replaced";
    EXPECT_EQ(place->GetContentType(), CTemplateStroke::contentPicture);
    // Closed without a choice: nothing changes.
    {
        FakeImageBrowser browser;
        // The notification carries a path here as well. The command has to go by its kind, closed
        // and not chosen, and ignore the path.
        browser.script = {{CViewerLink::notifyClosed, bitmap}};
        EXPECT_FALSE(doc->EditFrameStroke());
    }
    GetPictureChoiceOptions() = PictureChoiceOptions();
    // The categories live in the single shared CViewerLink, so the ones kept here would otherwise
    // be seen by the next test that opens the browser.
    CViewerLink::Instance().ClearCategories();
}

// The picture and file commands of the design window, used in the running
// program through its menu commands: pictures brought in from files and the
// image browser, the design and the selection written out, and the effects
// of a picture, each one undo step.
#include "design/FrameSelectDlg.h"
#include "design/ZorareView.h"
#include "draw/GroupStroke.h"
#include "draw/ImageFileStroke.h"
#include "draw/PictureEffects.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/MetaFile.h"
#include "platform/kst/KstDIB.h"
#include "platform/ui/View.h"
#include "shell/MainFrame.h"
#include "support/PictureChoice.h"
#include "support/ViewerLink.h"
#include "tests/shell/AppTestSupport.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

// The value itself is unused; the initialiser runs for its side effect, pointing the application's
// layout folder at the build's layouts before a fixture starts the application.
const bool kLayoutsOfTheBuild = [] {
    GetVavezAppServices().strLayoutFolder = POSTCARD_LAYOUT_DIR;
    return true;
}();

// What an update handler makes of a command.
class CommandState : public CCmdUI {
public:
    // The overrides only record what the handler asks for, so a test can query a command's state
    // without a menu item or button behind it.
    void Enable(BOOL bOn) override { enabled = bOn; }
    void SetCheck(int nCheck) override { checked = nCheck; }
    void SetText(LPCTSTR lpszText) override { text = lpszText; }
    // Starts at -1, which equals neither TRUE nor FALSE, so an EXPECT_EQ can tell a command whose
    // handler never called Enable from one that was switched on or off.
    BOOL enabled = -1;
    int checked = -1;
    CString text;
};

// An ellipse filling its window: a clip shape as the shape files hold it.
QByteArray EllipseShape() {
    // Records the drawing in a metafile and returns its raw bits, which ShapeFolder writes to disk
    // unchanged. Create without a file name records in memory.
    CMetaFileDC dc;
    EXPECT_TRUE(dc.Create());
    // The anisotropic mode with a 1000 by 1000 window leaves the final size to whoever plays the
    // shape: the ellipse touches all four sides of that window, whatever it is stretched to.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(1000, 1000);
    CBrush black(RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.Ellipse(0, 0, 1000, 1000);
    // Close ends the recording and hands over a handle that this function must delete itself.
    HMETAFILE mf = dc.Close();
    // With a null buffer the call only returns the size in bytes; the second call then fills an
    // array of exactly that size.
    QByteArray bits(qsizetype(GetMetaFileBitsEx(mf, 0, nullptr)), Qt::Uninitialized);
    GetMetaFileBitsEx(mf, UINT(bits.size()), bits.data());
    DeleteMetaFile(mf);
    return bits;
}

// Starts the real application, opens one empty design and keeps its document, frame, view and
// design rectangle. Commands travel through the frame like menu commands, while the checks read
// the document and view directly.
class PictureCommandsTest : public ShellAppFixture {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so it must cope with a
    // start that went only halfway.
    void SetUp() override {
        ShellAppFixture::SetUp();
        CFrameSelectDlg::SetFrameFolder(CString(POSTCARD_FRAME_DIR));
        ASSERT_TRUE(Start());
        doc = dynamic_cast<CZaveveDoc*>(app->m_pDesignTemplate->OpenDocumentFile(nullptr));
        ASSERT_NE(doc, nullptr);
        frame = app->MainFrame()->MDIGetActive();
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<CZorareView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        // Messages queued while the window opened are handled first, so that the design rectangle
        // read below is the settled one.
        MessageQueue::ProcessPending();
        view->ResetDesignRect();
        // Kept as the reference for the tests: imported pictures are expected with their top-left
        // corner here and no larger than this rectangle.
        design = view->GetDesignRect();
        // Cleared so that a modified flag seen later comes from the command under test and not
        // from opening the design.
        doc->SetModifiedFlag(FALSE);
    }
    // These settings belong to the process, not to the fixture. The prompts and the server factory
    // can hold lambdas that capture a finished test's locals by reference, so they must be put
    // back before another test can call them.
    void TearDown() override {
        CFrameSelectDlg::SetFrameFolder(CString());
        CZorareView::GetPicturePrompts() = saved;
        CViewerLink::SetServerFactory(nullptr);
        GetPictureChoiceOptions().bUseBrowser = FALSE;
        ShellAppFixture::TearDown();
    }
    // SendMessage returns only after the handler has run, including a dialog it opens; answers
    // therefore have to be prepared before the call. Messages the handler posted are then
    // processed as well.
    void Command(UINT id) {
        frame->SendMessage(WM_COMMAND, id);
        MessageQueue::ProcessPending();
    }
    // Sends the update request through the frame, as for a menu about to open; the handler found
    // there fills in the returned record.
    CommandState State(UINT id) {
        CommandState state;
        state.m_nID = id;
        state.DoUpdate(frame, TRUE);
        return state;
    }
    // QImage picks the file format from the extension of the name. The path is returned so that a
    // call can be nested in Import.
    QString Picture(const char* name, int width, int height, QColor colour) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = Path(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The import command with its file dialog answered.
    CImageFileStroke* Import(const QString& path) {
        // The answer is queued before the command because the file dialog runs inside it.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK, path.toUtf8().constData());
        const int before = doc->GetStrokeCount();
        Command(CZorareView::ID_IMPORT_PICTURE_FILE);
        // Gives null when the number of strokes did not rise by exactly one, or when the last
        // stroke is no picture, so callers check the result before using it.
        if (doc->GetStrokeCount() != before + 1) return nullptr;
        return dynamic_cast<CImageFileStroke*>(doc->GetStrokeAt(doc->GetLastStrokePosition()));
    }
    // A folder with an oval clip shape of the name.
    QString ShapeFolder(const char* name) {
        // The folder comes back without a closing slash. One test adds the slash before passing it
        // on and another does not, so the clip command is exercised with both spellings.
        const QString folder = Path("shapes");
        QDir().mkpath(folder);
        QFile f(folder + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed as the QFile goes out of scope on return, so the shape is complete on
        // disk before a command reads it.
        f.write(EllipseShape());
        return folder;
    }
    static CRect Rect(const CStroke* s) {
        RECT rc;
        s->GetRect(&rc);
        return CRect(rc);
    }

    // These three point into the running application; this class deletes none of them.
    CZaveveDoc* doc = nullptr;
    CMDIChildWnd* frame = nullptr;
    CZorareView* view = nullptr;
    CRect design;
    // Copied while the fixture object is built, hence before SetUp or a test body can replace a
    // prompt.
    CZorareView::PicturePrompts saved = CZorareView::GetPicturePrompts();
};

TEST_F(PictureCommandsTest, PngAndJpegComeInSelectedAtTheDesignsCornerShrunkToFit) {
    struct Case {
        const char* name;
        int width, height; // pixels
        bool shrunk;
    };
    // One picture is limited by the design's width and one by its height, while the third is small
    // enough to be spared. The width to height ratios to be kept are about 2.67, 0.1 and 1.5.
    const Case cases[] = {{"wide.png", 2400, 900, true},
                          {"tall.jpg", 300, 3000, true},
                          {"small.png", 120, 80, false}};
    for (const Case& c : cases) {
        const QString path = Picture(c.name, c.width, c.height, Qt::darkGreen);
        const int before = doc->GetStrokeCount();
        CImageFileStroke* s = Import(path);
        ASSERT_NE(s, nullptr) << c.name;
        const CRect rc = Rect(s);
        EXPECT_EQ(rc.TopLeft(), design.TopLeft()) << c.name;
        EXPECT_LE(rc.Width(), design.Width()) << c.name;
        EXPECT_LE(rc.Height(), design.Height()) << c.name;
        // Shrunk to touch the design rectangle's side, its shape kept.
        if (c.shrunk)
            EXPECT_TRUE(rc.Width() >= design.Width() - 10 || rc.Height() >= design.Height() - 10)
                << c.name;
        // The tolerance absorbs the rounding of both sides to whole units.
        EXPECT_NEAR(double(rc.Width()) / rc.Height(), double(c.width) / c.height, 0.02) << c.name;
        EXPECT_EQ(view->GetCurrentStroke(), s) << c.name;
        ASSERT_EQ(view->GetSelection().size(), 1u);
        EXPECT_EQ(doc->GetStrokeAt(view->GetSelection()[0]), s);
        // One step takes it out again.
        doc->UndoRedo(CZaveveDoc::undoMode);
        EXPECT_EQ(doc->GetStrokeCount(), before) << c.name;
        // After a single undo nothing is left to take back, so adding, placing and shrinking the
        // picture were recorded together.
        EXPECT_FALSE(doc->CanUndo()) << c.name;
        // The undo went straight to the document, so the view may still refer to the stroke just
        // removed. Both references are cleared before the next import.
        view->m_selection.clear();
        view->m_pCurrent = nullptr;
    }
}

// Checks the fitting alone, with a fixed design rectangle so that the expected numbers do not
// depend on the layout loaded.
TEST_F(PictureCommandsTest, AStrokeLargerThanTheDesignIsShrunkFromItsCorner) {
    struct Case {
        RECT in, out;
    };
    // The design rectangle of a postcard design: 1000 by 1480 units.
    view->m_rcDesign = RECT{0, 0, 1000, 1480};
    const Case cases[] = {
        {{0, 0, 3000, 2000}, {0, 0, 1000, 666}},     // 300 by 200 millimetres
        {{0, 0, 500, 300}, {0, 0, 500, 300}},        // fits: left alone
        {{0, 0, 1005, 100}, {0, 0, 995, 99}},        // just too wide: within after all
        {{40, 60, 2040, 1060}, {40, 60, 1040, 560}}, // the corner stays
    };
    // In the first case 3000 must become 1000, a third, and 2000 / 3 is cut to 666. In the last,
    // 2000 by 1000 becomes 1000 by 500 and is measured from its own corner, ending at 1040 and
    // 560: the size has to fit, while the right edge may pass the design's 1000.
    for (const Case& c : cases) {
        auto* s = new CImageFileStroke(doc);
        s->SetRect(&c.in);
        POSITION pos = doc->AddStroke(s);
        RECT rc = c.in;
        // The rectangle is both input and result, and the stroke at the position has to end up
        // with the same one; the two checks below compare each.
        view->FitStrokeIntoDesign(&rc, pos);
        EXPECT_EQ(CRect(rc), CRect(c.out));
        EXPECT_EQ(Rect(s), CRect(c.out));
    }
}

TEST_F(PictureCommandsTest, ADamagedPictureFileIsToldAndChangesNothing) {
    const QString path = Path("broken.png");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes begin with a genuine PNG signature, so looking at the start of the file is not
    // enough to reject it; the decoding itself has to fail.
    f.write("\x89PNG\r\n\x1a\n not really a picture");
    // Closed before the command, so that the bytes are on disk when the import opens the file.
    f.close();
    const int before = doc->GetStrokeCount();
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, path.toUtf8().constData());
    Command(CZorareView::ID_IMPORT_PICTURE_FILE);
    ASSERT_EQ(boxes.Count(), 2); // the file dialog, then the message
    EXPECT_TRUE(boxes.Shown()[1].text.q().contains(path)) << boxes.Shown()[1].text.ToStdString();
    // A failed import must leave no trace: no stroke, no modified flag and no empty undo step.
    EXPECT_EQ(doc->GetStrokeCount(), before);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(PictureCommandsTest, TheDesignIsExportedAsBitmapOrJpegAndReadsBack) {
    ASSERT_NE(Import(Picture("red.png", 200, 100, Qt::red)), nullptr);
    SIZE layout;
    dynamic_cast<CVavezHandler*>(doc->GetVavezHandler())->GetLayoutSize(&layout);
    // Layout sizes are in tenths of a millimetre and the export has 96 pixels to the inch, which
    // is 254 such units. A side of 1000 units gives 1000 * 96 / 254, rounded to 378 pixels.
    const QSize expected(MulDiv(layout.cx, 96, 254), MulDiv(layout.cy, 96, 254));
    struct Case {
        const char* typed;
        const char* written;
        int tolerance;
    };
    // The extension typed chooses the format regardless of case and stays as typed; a name without
    // one gets .bmp. JPEG is lossy, so its colours may be off by up to 40, while a bitmap must
    // match exactly.
    const Case cases[] = {
        {"card.bmp", "card.bmp", 0}, {"card.JPG", "card.JPG", 40}, {"plain", "plain.bmp", 0}};
    for (const Case& c : cases) {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK, Path(c.typed).toUtf8().constData());
        Command(CZorareView::ID_EXPORT_IMAGE);
        EXPECT_EQ(boxes.Count(), 1) << c.typed;
        QImage back(Path(c.written));
        ASSERT_FALSE(back.isNull()) << c.written;
        EXPECT_EQ(back.size(), expected) << c.written;
        // The picture's pixels at its place on the page.
        const QColor inside =
            back.pixelColor(MulDiv(design.left + 30, 96, 254), MulDiv(design.top + 30, 96, 254));
        // The sample lies 30 units, about 11 pixels, inside the picture's corner, clear of the
        // edge where JPEG mixes neighbouring colours.
        EXPECT_NEAR(inside.red(), 255, c.tolerance) << c.written;
        EXPECT_NEAR(inside.green(), 0, c.tolerance) << c.written;
    }
    // Another format is refused before anything is written.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, Path("card.png").toUtf8().constData());
    Command(CZorareView::ID_EXPORT_IMAGE);
    // The first box is the file dialog, the second the refusal.
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_FALSE(QFile::exists(Path("card.png")));
}

TEST_F(PictureCommandsTest, TheSelectionIsSavedAsAPlaceableMetafile) {
    CImageFileStroke* s = Import(Picture("blue.png", 300, 150, Qt::blue));
    ASSERT_NE(s, nullptr);
    // The import has left the picture selected, which is what the command saves.
    EXPECT_TRUE(State(CZorareView::ID_SAVE_METAFILE).enabled);
    const QString path = Path("selection.wmf");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, path.toUtf8().constData());
    Command(CZorareView::ID_SAVE_METAFILE);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].caption, CString("ﾒﾀﾌｧｲﾙで保存"));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A placeable header takes 22 bytes and the standard metafile header after it 18, so a file
    // with something drawn must be longer than both.
    ASSERT_GT(bytes.size(), 22 + 18);
    // Reads the 16-bit word at index i, low byte first. The uchar casts keep bytes above 127 from
    // being extended with their sign.
    auto word = [&](int i) { return quint16(uchar(bytes[2 * i]) | uchar(bytes[2 * i + 1]) << 8); };
    EXPECT_EQ(word(0) | quint32(word(1)) << 16, PLACEABLE_KEY);
    // The box in thousandths of an inch, as the picture measures itself.
    const CRect rc = Rect(s);
    // Words 5 and 6 are the right and bottom of the header's box. A picture 254 units wide, one
    // inch, is expected to give 1000 here.
    EXPECT_EQ(word(5), MulDiv(rc.Width(), 1000, 254));
    EXPECT_EQ(word(6), MulDiv(rc.Height(), 1000, 254));
    EXPECT_EQ(word(7), 1000);
    // The header's checksum is the exclusive or of the ten words before it.
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= word(i);
    EXPECT_EQ(word(10), sum);

    // Played back, it shows the picture.
    RECT box{};
    // This call also returns the box from the placeable header, which is needed below to scale the
    // playback.
    HMETAFILE mf = GetMetaFile(CString(path), &box);
    ASSERT_NE(mf, nullptr);
    QImage played(200, 100, QImage::Format_RGB32);
    played.fill(Qt::white);
    {
        // The inner block ends the device context before the image is read, so that no painting on
        // it is still open.
        CDC dc;
        dc.AttachDevice(&played);
        dc.SetMapMode(MM_ANISOTROPIC);
        // Mapping the box onto the 200 by 100 viewport stretches the picture over the whole image,
        // so the pixel at the centre must be blue.
        dc.SetWindowExt(box.right - box.left, box.bottom - box.top);
        dc.SetViewportExt(200, 100);
        dc.PlayMetaFile(mf);
    }
    DeleteMetaFile(mf);
    EXPECT_EQ(played.pixelColor(100, 50), QColor(Qt::blue));
}

// Each effect is applied, undone, redone, released, and the release undone and redone. A round
// therefore ends without an effect, which the next round checks before it starts.
TEST_F(PictureCommandsTest, EachEffectIsOneUndoStepAndExcludesTheOthers) {
    const QString shapes = ShapeFolder("heart.KXC");
    // The user's answers in the clip and colour dialogs: the shape, and the
    // colour of the picture's white half.
    QColor offered;
    COLORREF proposed = 0;
    // A reference to the program's own prompts, not a copy: the lambdas replace the dialogs until
    // TearDown restores them.
    CZorareView::PicturePrompts& prompts = CZorareView::GetPicturePrompts();
    prompts.clipShape = [&](CZorareView*, CString* name, CString* folder, int* blur) {
        *name = "heart.KXC";
        *folder = CString(shapes + "/");
        *blur = 1;
        return TRUE;
    };
    prompts.transparentColor = [&](CZorareView*, CKstDIB* picture, COLORREF* colour) {
        const QImage image = picture->ToImage();
        offered = image.pixelColor(0, 0);
        // On entry the parameter holds the colour the program proposes, so it is noted before the
        // answer overwrites it.
        proposed = *colour;
        const QColor white = image.pixelColor(image.width() - 1, 0);
        *colour = RGB(white.red(), white.green(), white.blue());
        return TRUE;
    };
    // Left half yellow, right half white: the white goes transparent.
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Qt::white);
    // The temporary painter ends with this statement, so the image is finished before it is saved.
    QPainter(&halves).fillRect(0, 0, 100, 100, Qt::yellow);
    ASSERT_TRUE(halves.save(Path("halves.png")));
    CImageFileStroke* s = Import(Path("halves.png"));
    ASSERT_NE(s, nullptr);

    struct Case {
        UINT id;
        const char* release;
        // Asks the stroke itself whether it carries the effect, independently of what the menu
        // shows.
        std::function<BOOL(const CStroke*)> has;
    };
    const Case cases[] = {
        {CZorareView::ID_CLIP_SHAPE, "ｸﾘｯﾌﾟの解除(&K)",
         [](const CStroke* p) { return p->HasClip(); }},
        {CZorareView::ID_FRAME_MASK, "ﾌﾚｰﾑの解除(&K)",
         [](const CStroke* p) { return p->HasFrame(); }},
        {CZorareView::ID_TRANSPARENT_COLOR, "透明色の解除(&K)",
         [](const CStroke* p) { return p->HasTransparentColor(); }},
    };
    const UINT effects[] = {CZorareView::ID_CLIP_SHAPE, CZorareView::ID_FRAME_MASK,
                            CZorareView::ID_TRANSPARENT_COLOR};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release);
        // With no effect on the picture there is nothing to release, and the command shows its
        // neutral text.
        EXPECT_FALSE(State(CZorareView::ID_RELEASE_MASK).enabled);
        EXPECT_EQ(State(CZorareView::ID_RELEASE_MASK).text, CString("解除(&K)"));
        const CRect before = Rect(s);
        // The frame in its dialog: the first one.
        if (c.id == CZorareView::ID_FRAME_MASK)
            ClickInNextDialog(IDOK, QString(),
                              [](CDialog* d) { static_cast<CFrameSelectDlg*>(d)->ChooseFrame(0); });
        Command(c.id);
        // The same stroke pointer is used through all the steps, since an effect changes the
        // picture in place and does not replace it.
        ASSERT_TRUE(c.has(s));
        EXPECT_EQ(Rect(s), before);
        // Only the effect in use stays enabled, and it is checked; the other two are disabled
        // until it is released.
        for (UINT other : effects) {
            const CommandState state = State(other);
            EXPECT_EQ(state.enabled, other == c.id) << other;
            EXPECT_EQ(state.checked, other == c.id ? 1 : 0) << other;
        }
        const CommandState release = State(CZorareView::ID_RELEASE_MASK);
        EXPECT_TRUE(release.enabled);
        EXPECT_EQ(release.text, CString(c.release));

        // One undo must remove the whole effect and one redo bring it back; the same is then asked
        // of the release.
        doc->UndoRedo(CZaveveDoc::undoMode);
        EXPECT_FALSE(c.has(s));
        doc->UndoRedo(CZaveveDoc::redoMode);
        EXPECT_TRUE(c.has(s));
        Command(CZorareView::ID_RELEASE_MASK);
        EXPECT_FALSE(c.has(s));
        doc->UndoRedo(CZaveveDoc::undoMode);
        EXPECT_TRUE(c.has(s));
        doc->UndoRedo(CZaveveDoc::redoMode);
        EXPECT_FALSE(c.has(s));
    }
    // The transparent colour was picked from the picture itself, white proposed.
    EXPECT_EQ(offered, QColor(Qt::yellow));
    EXPECT_EQ(proposed, RGB(255, 255, 255));
}

TEST_F(PictureCommandsTest, ScannerAndPhotoCDSayTheyAreNotInstalled) {
    struct Case {
        UINT id;
        const char* caption;
    };
    const Case cases[] = {{CZorareView::ID_TWAIN_ACQUIRE, "TWAIN対応機器から入力"},
                          {CZorareView::ID_TWAIN_SELECT, "TWAIN対応機器の選択"},
                          {CZorareView::ID_IMPORT_PHOTO_CD, "ﾌｫﾄCDからの取り込み"}};
    // The commands stay enabled although nothing is installed, so the user gets an explanation
    // instead of a grey menu item.
    for (const Case& c : cases) {
        EXPECT_TRUE(State(c.id).enabled) << c.caption;
        const int before = doc->GetStrokeCount();
        ScriptedMessageBoxes boxes;
        Command(c.id);
        ASSERT_EQ(boxes.Count(), 1) << c.caption;
        EXPECT_EQ(boxes.Shown()[0].caption, CString(c.caption));
        EXPECT_TRUE(boxes.Shown()[0].text.q().contains(QStringLiteral("ｲﾝｽﾄｰﾙされていません")));
        EXPECT_EQ(doc->GetStrokeCount(), before);
    }
}

TEST_F(PictureCommandsTest, AScannedPictureIsAddedWithoutBeingSelected) {
    // The raw pointer is handed to the view and is not deleted here.
    auto* dib = new CKstDIB;
    // At 4000 pixels wide the picture exceeds the design, so the shrinking is tested on this path
    // too.
    ASSERT_TRUE(dib->Create(4000, 100));
    const int before = doc->GetStrokeCount();
    ASSERT_TRUE(view->AddAcquiredPicture(dib));
    ASSERT_EQ(doc->GetStrokeCount(), before + 1);
    auto* s = dynamic_cast<CImageFileStroke*>(doc->GetStrokeAt(doc->GetLastStrokePosition()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Rect(s).TopLeft(), design.TopLeft());
    EXPECT_LE(Rect(s).Width(), design.Width());
    // Unlike an imported picture, an acquired one leaves the selection as it was, here empty.
    EXPECT_TRUE(view->GetSelection().empty());
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(doc->GetStrokeCount(), before);
}

// A browser that the test drives.
class FakeBrowser : public CViewerServer {
public:
    // Kept outside the browser because the link owns the browser through a unique_ptr; the test
    // can read the record whatever becomes of the browser.
    struct Record {
        BOOL shown = FALSE;
        CString types;
        CString selected;
        // Stays -1 until the view gives its verdict, so no answer differs from both yes and no.
        int acceptable = -1;
    };
    // The pointer is borrowed, so the record must outlive the browser that writes to it.
    explicit FakeBrowser(Record* r) : m_r(r) {}
    CString GetMessageName() override { return "Fake.Browser.Notify"; }
    void SetOwner(HWND) override {}
    void SetFileTypes(const CString& types) override { m_r->types = types; }
    void SetCategories(const CStringArray&) override {}
    void OpenCategories() override {}
    void Show(BOOL bShow) override { m_r->shown = bShow; }
    BOOL IsVisible() override { return m_r->shown; }
    CString GetSelectedPath() override { return m_r->selected; }
    void SetAcceptable(BOOL b) override { m_r->acceptable = b; }

private:
    Record* m_r;
};

// The view opens the browser instead of the file dialog, and the two sides then talk through a
// notification message: the test sets a selected path, sends the message and reads the view's
// answer from the record.
TEST_F(PictureCommandsTest, ThroughTheImageBrowserAChosenPictureIsInserted) {
    FakeBrowser::Record browser;
    // The lambda refers to a local of this test, which is why TearDown removes the factory.
    CViewerLink::SetServerFactory([&] { return std::make_unique<FakeBrowser>(&browser); });
    GetPictureChoiceOptions().bUseBrowser = TRUE;
    ScriptedMessageBoxes boxes;
    Command(CZorareView::ID_IMPORT_PICTURE_FILE);
    EXPECT_EQ(boxes.Count(), 0); // no file dialog
    EXPECT_TRUE(browser.shown);
    EXPECT_TRUE(browser.types.q().contains(QStringLiteral("png")));
    EXPECT_FALSE(browser.types.q().contains(QStringLiteral("kxb")));

    const UINT message = CViewerLink::NotifyMessage();
    // Zero would be WM_NULL, and the notifications sent below would then mean nothing to the view.
    ASSERT_NE(message, 0u);
    // Designs cannot be dropped into the design window; pictures can.
    const QString design = Path("other.kxb");
    // A real design is saved, so the refusal below concerns its kind and not a missing file.
    ASSERT_TRUE(doc->OnSaveDocument(CString(design)));
    browser.selected = CString(design);
    view->SendMessage(message, CViewerLink::notifyMayTake, 0);
    EXPECT_EQ(browser.acceptable, FALSE);
    browser.selected = CString(Picture("chosen.png", 100, 100, Qt::cyan));
    view->SendMessage(message, CViewerLink::notifyMayTake, 0);
    EXPECT_EQ(browser.acceptable, TRUE);
    const int before = doc->GetStrokeCount();
    view->SendMessage(message, CViewerLink::notifyChosen, 0);
    EXPECT_EQ(doc->GetStrokeCount(), before + 1);
    EXPECT_NE(dynamic_cast<CImageFileStroke*>(view->GetCurrentStroke()), nullptr);
}

TEST_F(PictureCommandsTest, ADesignWithAClippedAndAFramedPictureIsDrawn) {
    const QString shapes = ShapeFolder("oval.KXC");
    CZorareView::GetPicturePrompts().clipShape = [&](CZorareView*, CString* name, CString* folder,
                                                     int* blur) {
        *name = "oval.KXC";
        *folder = CString(shapes);
        *blur = 1;
        return TRUE;
    };
    // A picture with stripes, so that cut and frame show.
    QImage stripes(400, 300, QImage::Format_RGB32);
    // Stripes 25 pixels wide alternate: x from 0 to 24 gives the second colour, 25 to 49 the
    // first. Neither is white, so white in the drawing means the page shows through.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            stripes.setPixelColor(x, y, (x / 25) % 2 ? QColor(230, 90, 40) : QColor(40, 120, 200));
    ASSERT_TRUE(stripes.save(Path("stripes.png")));
    CImageFileStroke* clipped = Import(Path("stripes.png"));
    ASSERT_NE(clipped, nullptr);
    // The clip goes to the picture just imported, which is selected; the second import then moves
    // the selection to the picture that gets the frame.
    Command(CZorareView::ID_CLIP_SHAPE);
    EXPECT_TRUE(clipped->HasClip());
    EXPECT_EQ(clipped->GetClipBlur(), 1);
    CImageFileStroke* framed = Import(Path("stripes.png"));
    ASSERT_NE(framed, nullptr);
    // The second picture below the first one.
    const CRect first = Rect(clipped);
    POSITION pos = doc->FindStroke(framed);
    // Both pictures were imported at the same corner, so the second is moved down by the height of
    // the first plus a gap of 40 units.
    doc->MoveStroke(pos, 0, first.Height() + 40);
    // The move bypassed the view, so its selection frame is brought up to date before the next
    // command works on the selection.
    view->UpdateSelectionFrame(FALSE);
    ClickInNextDialog(IDOK, QString(),
                      [](CDialog* d) { static_cast<CFrameSelectDlg*>(d)->ChooseFrame(1); });
    Command(CZorareView::ID_FRAME_MASK);
    EXPECT_TRUE(framed->HasFrame());

    QImage page;
    ASSERT_TRUE(doc->RenderToDIB(&page, nullptr, nullptr, nullptr));
    // The drawing is kept for looking at, in the folder this variable names or else in the
    // temporary one; the test does not depend on it being saved.
    const QString out = qEnvironmentVariable("POSTCARD_DESIGN_PNG_DIR");
    page.save((out.isEmpty() ? TestSupport::TempDir() : out) + "/design-picture-effects.png");
    // Outside the oval, at the clipped picture's corner, the page shows.
    const QColor corner =
        page.pixelColor(MulDiv(first.left + 5, 96, 254), MulDiv(first.top + 5, 96, 254));
    EXPECT_EQ(corner, QColor(Qt::white));
    const QColor middle = page.pixelColor(MulDiv(first.CenterPoint().x, 96, 254),
                                          MulDiv(first.CenterPoint().y, 96, 254));
    EXPECT_NE(middle, QColor(Qt::white));
}

} // namespace

TEST_F(PictureCommandsTest, EveryShippedClipShapeCutsAPicture) {
    const QStringList names =
        QDir(QStringLiteral(POSTCARD_CLIP_DIR)).entryList({QStringLiteral("*.KXC")}, QDir::Files);
    // Guards against a wrong or empty folder, where the loop would check nothing and the test
    // would pass.
    ASSERT_GE(names.size(), 6);
    QImage stripes(300, 300, QImage::Format_RGB32);
    stripes.fill(QColor(40, 120, 200));
    ASSERT_TRUE(stripes.save(Path("square.png")));
    // One tile of 120 pixels for each shape; the picture takes 100 of them, leaving a margin of 10
    // on every side.
    QImage sheet(120 * int(names.size()), 120, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        CImageFileStroke* s = Import(Path("square.png"));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(doc->SetStrokeClipFromFile(doc->FindStroke(s), CString(POSTCARD_CLIP_DIR),
                                               CString(names[i]), 0));
        const CRect rc = Rect(s);
        QImage cut;
        // Passing the picture's rectangle renders that part alone, so pixel coordinates in the
        // result count from the picture's own corner.
        ASSERT_TRUE(doc->RenderToDIB(&cut, nullptr, nullptr, &rc));
        // The shape lies within the clip rectangle a tenth inside the picture.
        EXPECT_EQ(cut.pixelColor(2, 2), QColor(Qt::white));
        EXPECT_EQ(cut.pixelColor(cut.width() / 2, cut.height() / 2), QColor(40, 120, 200));
        QPainter(&sheet).drawImage(QRect(120 * i + 10, 10, 100, 100), cut);
        // Two steps are taken back, first the clip and then the import, so that each shape starts
        // from the same empty design.
        doc->UndoRedo(CZaveveDoc::undoMode);
        doc->UndoRedo(CZaveveDoc::undoMode);
        view->m_selection.clear();
        view->m_pCurrent = nullptr;
    }
    const QString out = qEnvironmentVariable("POSTCARD_DESIGN_PNG_DIR");
    sheet.save((out.isEmpty() ? TestSupport::TempDir() : out) + "/clip-shapes.png");
}

TEST_F(PictureCommandsTest, AReplacedPictureKeepsItsPlaceAndComesBackInOneStep) {
    CImageFileStroke* s = Import(Picture("first.png", 200, 100, Qt::red));
    ASSERT_NE(s, nullptr);
    const CRect place = Rect(s);
    EXPECT_TRUE(State(CZorareView::ID_REPLACE_PICTURE).enabled);
    {
        ScriptedMessageBoxes boxes;
        // The new picture is square where the old one was twice as wide as high, so an unchanged
        // rectangle shows that the place wins over the new picture's proportions.
        boxes.Answer(IDOK, Picture("second.png", 50, 50, Qt::blue).toUtf8().constData());
        Command(CZorareView::ID_REPLACE_PICTURE);
    }
    EXPECT_EQ(CSize(s->GetPixelSize()), CSize(50, 50));
    EXPECT_EQ(Rect(s), place);
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(CSize(s->GetPixelSize()), CSize(200, 100));
    EXPECT_EQ(Rect(s), place);
}

TEST_F(PictureCommandsTest, OnlyTheAddressWindowTakesDesignFilesAsAGroup) {
    // A design of one picture, saved.
    ASSERT_NE(Import(Picture("inside.png", 80, 80, Qt::green)), nullptr);
    const QString saved = Path("with-picture.kxb");
    ASSERT_TRUE(doc->OnSaveDocument(CString(saved)));
    // The design window's dialog offers pictures only.
    {
        ScriptedMessageBoxes boxes;
        // No answer is scripted for this dialog; only the file types it offers are of interest,
        // and these are part of the recorded text.
        Command(CZorareView::ID_IMPORT_PICTURE_FILE);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_FALSE(boxes.Shown()[0].text.q().contains(QStringLiteral("kxb")));
    }
    // The address window of a book.
    const QString book = Path("friends.kxa");
    WriteBook(book, "山田　太郎");
    ASSERT_NE(app->OpenDocumentFile(CString(book)), nullptr);
    MessageQueue::ProcessPending();
    CVavezHandler* handler = nullptr;
    // The window that has a layout handler writes its address through the LPARAM. That it is the
    // address window's is confirmed further down by IsAddressWindow.
    app->m_pMainWnd->SendMessageToDescendants(WM_VAVEZ_QUERY_HANDLER, 0, LPARAM(&handler), TRUE,
                                              TRUE);
    ASSERT_NE(handler, nullptr);
    CZaveveDoc* address = handler->GetOwner();
    POSITION pos = address->GetFirstViewPosition();
    auto* addressView = dynamic_cast<CZorareView*>(address->GetNextView(pos));
    ASSERT_NE(addressView, nullptr);
    ASSERT_TRUE(addressView->IsAddressWindow());
    const int before = address->GetStrokeCount();
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, saved.toUtf8().constData());
    // Sent to this view directly, because the fixture's Command goes to the frame of the design
    // window.
    addressView->SendMessage(WM_COMMAND, CZorareView::ID_IMPORT_PICTURE_FILE);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Shown()[0].text.q().contains(QStringLiteral("*.kxb")));
    ASSERT_EQ(address->GetStrokeCount(), before + 1);
    // The saved design arrives as a single group stroke, not as loose strokes, and its one child
    // is the picture saved above.
    auto* group = dynamic_cast<CGroupStroke*>(addressView->GetCurrentStroke());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetChildCount(), 1);
}

TEST_F(PictureCommandsTest, TheMenusOfferThePictureCommandsForTheSelectedPicture) {
    // The advanced mode's menus.
    app->m_pMainWnd->SendMessage(WM_COMMAND, 47518);
    MessageQueue::ProcessPending();
    ASSERT_NE(Import(Picture("menu.png", 120, 90, Qt::magenta)), nullptr);
    QMenu* file = TopMenu(app->m_pMainWnd, QStringLiteral("ﾌｧｲﾙ"));
    QMenu* edit = TopMenu(app->m_pMainWnd, QStringLiteral("編集"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(edit, nullptr);
    QMenu* mask = nullptr;
    // A popup's items are made as it opens.
    emit edit->aboutToShow();
    for (QAction* a : edit->actions())
        if (a->menu() && a->text().startsWith(QStringLiteral("ﾏｽｸ加工"))) mask = a->menu();

    ASSERT_NE(mask, nullptr);
    // Opening the menu refreshes its items, so the signal is emitted before each look. Missing
    // items give -1, which fails an expected 1 as well as an expected 0.
    auto enabled = [](QMenu* menu, const QString& text) {
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->text().startsWith(text)) return a->isEnabled() ? 1 : 0;
        return -1;
    };
    for (const char* text : {"ｲﾒｰｼﾞﾌｧｲﾙの取り込み", "ｴｸｽﾎﾟｰﾄ", "ﾒﾀﾌｧｲﾙで保存", "ｲﾒｰｼﾞﾌｧｲﾙの設定"})
        EXPECT_EQ(enabled(file, QString::fromUtf8(text)), 1) << text;
    for (const char* text : {"ｸﾘｯﾌﾟ設定", "ﾌﾚｰﾑ選択", "透明色の選択"})
        EXPECT_EQ(enabled(mask, QString::fromUtf8(text)), 1) << text;
    // The picture has no effect yet, so there is nothing to release.
    EXPECT_EQ(enabled(mask, QStringLiteral("解除")), 0);
    const QString out = qEnvironmentVariable("POSTCARD_DESIGN_PNG_DIR");
    // The menus are shown and photographed only on request; the checks above do not need them on
    // screen.
    if (!out.isEmpty()) {
        file->popup(QPoint(0, 0));
        MessageQueue::ProcessPending();
        file->grab().save(out + "/design-file-menu.png");
        file->hide();
        edit->popup(QPoint(0, 0));
        mask->popup(QPoint(edit->width(), 0));
        MessageQueue::ProcessPending();
        mask->grab().save(out + "/design-mask-menu.png");
        mask->hide();
        edit->hide();
    }
}

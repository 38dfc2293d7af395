// The design window's edit commands as the user gives them: order, groups,
// delete and select all undone and redone in one step, the clipboard between
// two design windows and with other programs, and drops of picture files and
// of another window's strokes.
#include "tests/shell/AppTestSupport.h"

#include "design/ZaveveChildWnd.h"
#include "design/ZorareView.h"
#include "draw/BunClipboard.h"
#include "draw/GroupStroke.h"
#include "draw/ImageFileStroke.h"
#include "draw/RectStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OleData.h"

#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>

namespace {

// The program starts with the standard layouts of the build, as it finds
// them beside itself.
const bool kLayoutsOfTheBuild = [] {
    // The lambda runs while the program's static objects are set up, so the folder is in place
    // before a fixture starts the program. The bool itself is not read in the tests; it only gives
    // the assignment a moment to run.
    GetVavezAppServices().strLayoutFolder = POSTCARD_LAYOUT_DIR;
    return true;
}();

constexpr UINT kPaste = CZorareView::cmdPaste;

// A rectangle as the drawing tool leaves it: its shape and frame on the rectangle.
class PlacedRect : public CRectStroke {
public:
    // Shape and frame get the same rectangle, so a stroke made with left = 100 also answers 100
    // when asked for its frame. Describe and Select know strokes by that number alone, so two
    // rectangles of one test need different left edges.
    PlacedRect(CZaveveDoc* doc, RECT rc) : CRectStroke(doc) {
        m_rcShape = rc;
        m_rcBounds = rc;
    }
};

// One that the user may not delete.
class KeptRect : public PlacedRect {
public:
    using PlacedRect::PlacedRect;
    // With 1 the tests below expect the stroke to switch off cmdGroup for a selection it is part
    // of, to stay behind when its neighbours are deleted, and to switch off cmdDelete when it is
    // selected alone.
    int GetDeleteMode() const override { return 1; }
};

// Drives the design window from outside: commands and updates go through the parent frame, drags
// go to the view's widget as Qt events. The helpers turn the document's strokes into a short
// string, so a test can compare order, grouping and position in one line. ThreeRects gives the
// start "100 200 300", which most of the expected strings build on.
class DesignEdit : public ShellAppFixture {
protected:
    // The base comes first because the later steps use what it sets up. A failed ASSERT in SetUp
    // makes the framework skip the test body, so a test never runs on a program that did not
    // start.
    void SetUp() override {
        ShellAppFixture::SetUp();
        ASSERT_NE(RUNTIME_CLASS(CVavezHandler), nullptr);
        ASSERT_TRUE(Start());
        // The system clipboard outlives a single test. Without the clearing, something copied
        // earlier could enable Paste where a test expects it to be off.
        QGuiApplication::clipboard()->clear();
    }

    // A new design window; its view.
    CZorareView* OpenDesign() {
        // The null path asks the template for a new, untitled document. The result is null when no
        // document comes or its first view is of another class, so each test asserts on it before
        // use. The design rectangle is reset so that positions measured against it start from the
        // same state in every window.
        CDocument* doc = app->m_pDesignTemplate->OpenDocumentFile(nullptr);
        if (!doc) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        auto* view = dynamic_cast<CZorareView*>(doc->GetNextView(pos));
        if (view) view->ResetDesignRect();
        return view;
    }

    // A filled rectangle of the colour, added as the user's drawing adds it.
    static CStroke* AddRect(CZorareView* view, RECT rc, COLORREF colour) {
        // The stroke is handed to the document and not deleted here; the returned pointer is only
        // for looking it up again, as with FindStroke. Adding goes through AddStroke, which puts
        // the newest stroke in front of the earlier ones.
        CZaveveDoc* doc = view->GetDocument();
        auto* s = new PlacedRect(doc, rc);
        LOGBRUSH brush{BS_SOLID, colour, 0};
        s->SetLogBrush(&brush);
        doc->AddStroke(s);
        return s;
    }

    // The design's strokes from the back, the background left out: each by its
    // frame's left edge (which tells the test's rectangles apart), a group as
    // its children in brackets.
    static std::string Describe(const CStroke* s) {
        // The group is tested for first because it has a frame too and would otherwise be written
        // as a single number. Each child goes through Describe again, so nested groups give nested
        // brackets: the rectangles 100 and 200 in one group become "(100 200)".
        if (auto* g = dynamic_cast<const CGroupStroke*>(s)) {
            std::string out = "(";
            for (int i = 0; i < g->GetChildCount(); ++i)
                out += (i ? " " : "") + Describe(g->GetChild(i));
            return out + ")";
        }
        if (dynamic_cast<const CImageFileStroke*>(s)) return "picture";
        RECT rc;
        s->GetRect(&rc);
        return std::to_string(rc.left);
    }
    static std::string Strokes(CZorareView* view) {
        CZaveveDoc* doc = view->GetDocument();
        std::string out;
        // GetNextStroke moves pos on and leaves it null after the last stroke, which ends the
        // loop. A design holding nothing but its background gives the empty string, and tests
        // compare with "" to say that all was undone.
        for (POSITION pos = doc->GetFirstStrokePosition(); pos;) {
            CStroke* s = doc->GetNextStroke(pos);
            if (CZaveveDoc::IsBackgroundStroke(s)) continue;
            out += (out.empty() ? "" : " ") + Describe(s);
        }
        return out;
    }
    // Selects the strokes whose frames start at the left edges given.
    static void Select(CZorareView* view, std::initializer_list<int> lefts) {
        // The outer loop runs over the edges, so positions are collected in the order the test
        // names them, not in the order of the strokes. If two strokes share an edge, both are
        // taken; an edge that no stroke has adds nothing and raises no failure. Only top-level
        // strokes are compared, so a group is found by its own frame, not by a child inside it.
        CZaveveDoc* doc = view->GetDocument();
        std::vector<POSITION> sel;
        for (int left : lefts)
            for (POSITION pos = doc->GetFirstStrokePosition(); pos;) {
                // GetNextStroke changes pos to the following stroke, so the position of the one it
                // returns has to be kept beforehand.
                POSITION at = pos;
                CStroke* s = doc->GetNextStroke(pos);
                RECT rc;
                if (!CZaveveDoc::IsBackgroundStroke(s) && s->GetRect(&rc)->left == left)
                    sel.push_back(at);
            }
        view->SelectPositions(sel);
    }
    // The command as the menu gives it, through the design window's frame.
    static void Command(CZorareView* view, UINT id) {
        // SendMessage returns only after the command has been handled, so the caller can check the
        // strokes, the selection or the clipboard on its next line.
        view->GetParentFrame()->SendMessage(WM_COMMAND, id);
    }
    static BOOL Enabled(CZorareView* view, UINT id) {
        // Stands in for a menu item and just records the last answer. It starts at FALSE, so a
        // command whose update handler is not reached, or does not call Enable, counts as
        // disabled.
        struct Item : CCmdUI {
            BOOL enabled = FALSE;
            void Enable(BOOL b) override { enabled = b; }
        } ui;
        ui.m_nID = id;
        // The update request takes the route through the frame that Command uses, so a test asks
        // the same chain of handlers whether a command is on and then to carry it out.
        view->GetParentFrame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.enabled;
    }
    // Three overlapping rectangles at the left edges 100, 200 and 300, from the back.
    CZorareView* ThreeRects() {
        CZorareView* view = OpenDesign();
        if (!view) return nullptr;
        AddRect(view, RECT{100, 100, 500, 400}, RGB(230, 60, 60));
        AddRect(view, RECT{200, 200, 600, 500}, RGB(60, 160, 60));
        AddRect(view, RECT{300, 300, 700, 600}, RGB(60, 90, 220));
        // Drops the undo steps of the three additions. The first Undo of a test then belongs to
        // the test's own command and cannot take a rectangle away.
        view->GetDocument()->ResetUndo();
        return view;
    }
    static QByteArray Png(const QImage& image) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }
    // The format has no transparency, so the colour read back from a decoded picture can be
    // compared exactly with the one filled in.
    static QImage Picture(int w, int h, QColor colour) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    // A drag of the data over the view to the client point, and the drop;
    // what the enter, the move and the drop answered.
    struct DragResult {
        // The defaults are those of a refused drag. When the move is not accepted no drop is sent,
        // and dropAccepted stays false.
        bool moveAccepted = false;
        Qt::DropAction action = Qt::IgnoreAction;
        bool dropAccepted = false;
    };
    // Sends the events in the order Qt gives them in a real drag: enter, move, then drop or leave.
    // The view needs the enter first, since it examines the data and sets up its feedback there.
    // Copy and move are both offered, so the action reported is chosen from the two by way of the
    // keys and the data. The events only refer to the data; the caller keeps it alive and frees
    // it.
    static DragResult DragAndDrop(CZorareView* view, QMimeData* data, QPoint at,
                                  Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QWidget* w = view->GetWidget();
        DragResult r;
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(w, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(w, &move);
        // Acceptance and action are read after sendEvent has returned, when the view has already
        // written its answer into the event.
        r.moveAccepted = move.isAccepted();
        r.action = move.dropAction();
        // A refused drag ends with a leave instead of a drop, which gives the view the chance to
        // take down its drag state before the next drag of the test.
        if (!r.moveAccepted) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(w, &leave);
            return r;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(w, &drop);
        r.dropAccepted = drop.isAccepted();
        return r;
    }
    static POINT ToDoc(CZorareView* view, QPoint p) {
        // ClientToDoc changes the point in place, so it works on a local copy. Drop tests use the
        // result as the expected corner in the document's coordinates, where strokes keep their
        // frames.
        POINT pt{p.x(), p.y()};
        view->ClientToDoc(pt);
        return pt;
    }
    // The image browser's data for a file: the size in pixels or in
    // hundredths of a millimetre, the path from byte 14.
    static QMimeData* BrowserData(bool pixels, int cx, int cy, const QString& path) {
        // The block is a header of 14 bytes, three little-endian 32-bit numbers at 0, 4 and 8 with
        // the last two bytes left zero, then the path in the local 8-bit encoding with a closing
        // zero byte. For 90 by 60 pixels the header is 01 00 00 00, 5A 00 00 00, 3C 00 00 00, 00
        // 00. The numbers must be written before the path is appended, or at least within these
        // first 14 bytes, as put does no range check.
        QByteArray block(14, '\0');
        auto put = [&block](int at, qint32 v) { qToLittleEndian(v, block.data() + at); };
        put(0, pixels ? 1 : 0);
        put(4, cx);
        put(8, cy);
        block += path.toLocal8Bit() + '\0';
        COleDataSource source;
        // The format is found by its registered name, so this string has to match the one the view
        // registers, character for character.
        source.CacheData(RegisterClipboardFormat("DiVivi::ClipboardFormatA"), block);
        // The object returned belongs to the caller: tests hold it in a unique_ptr for a drag or
        // pass it to the clipboard, which takes it over.
        return source.CreateMimeData();
    }
    QString WritePng(const QString& name, const QImage& image) {
        const QString path = Path(name);
        image.save(path, "PNG");
        return path;
    }
};

} // namespace

TEST_F(DesignEdit, OrderCommandsMoveTheSelectionAndUndoInOneStep) {
    CZorareView* view = ThreeRects();
    ASSERT_NE(view, nullptr);
    // Each row names the command, the left edges to select and the expected order from back to
    // front. With several strokes selected their order among themselves turns round: from "100 200
    // 300", 200 goes to the front and then 100, which gives "300 200 100". Sending 200 and then
    // 300 to the back gives the same string.
    struct Case {
        UINT command;
        std::initializer_list<int> selected;
        const char* after;
    } cases[] = {
        {CZorareView::cmdBringToFront, {100}, "200 300 100"},
        {CZorareView::cmdBringToFront, {100, 200}, "300 200 100"},
        {CZorareView::cmdBringForward, {100}, "200 100 300"},
        {CZorareView::cmdSendBackward, {300}, "100 300 200"},
        {CZorareView::cmdSendToBack, {300}, "300 100 200"},
        {CZorareView::cmdSendToBack, {200, 300}, "300 200 100"},
    };
    for (const Case& c : cases) {
        Select(view, c.selected);
        ASSERT_TRUE(Enabled(view, c.command)) << c.after;
        Command(view, c.command);
        EXPECT_EQ(Strokes(view), c.after);
        // A single Undo must restore the whole order even when two strokes moved, so the command
        // has to record them as one step.
        Command(view, CZorareView::cmdUndo);
        EXPECT_EQ(Strokes(view), "100 200 300") << c.after;
        // Undo is expected to leave nothing selected, which is why the loop selects anew for each
        // case.
        EXPECT_TRUE(view->GetSelection().empty());
        Command(view, CZorareView::cmdRedo);
        EXPECT_EQ(Strokes(view), c.after);
        // Puts back "100 200 300" so that the next row starts from the same order; without it the
        // rows would depend on one another.
        Command(view, CZorareView::cmdUndo);
    }
    // The front-most stroke has nothing in front of it, the back-most the
    // background only behind it.
    Select(view, {100});
    // The stroke at 100 lies directly on the background. The background cannot be passed, so both
    // ways back are off while the way to the front stays open.
    EXPECT_FALSE(Enabled(view, CZorareView::cmdSendBackward));
    EXPECT_FALSE(Enabled(view, CZorareView::cmdSendToBack));
    EXPECT_TRUE(Enabled(view, CZorareView::cmdBringToFront));
}

TEST_F(DesignEdit, GroupUngroupAndDeleteComeBackByUndo) {
    CZorareView* view = ThreeRects();
    ASSERT_NE(view, nullptr);
    Select(view, {100, 200});
    EXPECT_TRUE(Enabled(view, CZorareView::cmdGroup));
    EXPECT_FALSE(Enabled(view, CZorareView::cmdUngroup));
    Command(view, CZorareView::cmdGroup);
    EXPECT_EQ(Strokes(view), "(100 200) 300");
    // The new group replaces its members in the selection. That single selected stroke is what
    // turns cmdUngroup on and cmdGroup off.
    ASSERT_EQ(view->GetSelection().size(), 1u);
    EXPECT_TRUE(Enabled(view, CZorareView::cmdUngroup));
    EXPECT_FALSE(Enabled(view, CZorareView::cmdGroup));
    Command(view, CZorareView::cmdUndo);
    EXPECT_EQ(Strokes(view), "100 200 300");
    Command(view, CZorareView::cmdRedo);
    EXPECT_EQ(Strokes(view), "(100 200) 300");

    Select(view, {100}); // the group's frame starts where its first child does
    Command(view, CZorareView::cmdUngroup);
    EXPECT_EQ(Strokes(view), "100 200 300");
    EXPECT_TRUE(view->GetSelection().empty());
    // The history now holds two steps, group and ungroup. The first Undo brings the group back,
    // the second dissolves it into the original three.
    Command(view, CZorareView::cmdUndo);
    EXPECT_EQ(Strokes(view), "(100 200) 300");
    Command(view, CZorareView::cmdUndo);
    EXPECT_EQ(Strokes(view), "100 200 300");

    // The two outer strokes are not neighbours in the order, so Undo has to put each back at its
    // own place around 200 and not just append them.
    Select(view, {100, 300});
    EXPECT_TRUE(Enabled(view, CZorareView::cmdDelete));
    Command(view, CZorareView::cmdDelete);
    EXPECT_EQ(Strokes(view), "200");
    EXPECT_TRUE(view->GetSelection().empty());
    EXPECT_FALSE(Enabled(view, CZorareView::cmdDelete));
    Command(view, CZorareView::cmdUndo);
    EXPECT_EQ(Strokes(view), "100 200 300");
    Command(view, CZorareView::cmdRedo);
    EXPECT_EQ(Strokes(view), "200");
}

TEST_F(DesignEdit, CommandsNeedWhatTheyWorkOn) {
    CZorareView* view = OpenDesign();
    ASSERT_NE(view, nullptr);
    // Only the background: nothing to select.
    EXPECT_FALSE(Enabled(view, CZorareView::cmdSelectAll));
    for (UINT id : {CZorareView::cmdCut, CZorareView::cmdCopy, CZorareView::cmdDuplicate,
                    CZorareView::cmdDelete, CZorareView::cmdGroup, CZorareView::cmdUngroup,
                    CZorareView::cmdBringToFront, CZorareView::cmdSendToBack})
        EXPECT_FALSE(Enabled(view, id)) << id;
    // One stroke besides the background would be enough for Select All; two are needed for
    // cmdGroup to be enabled further down.
    AddRect(view, RECT{100, 100, 300, 300}, RGB(200, 0, 0));
    AddRect(view, RECT{400, 100, 600, 300}, RGB(0, 0, 200));
    EXPECT_TRUE(Enabled(view, CZorareView::cmdSelectAll));
    Command(view, CZorareView::cmdSelectAll);
    // Front-most first.
    ASSERT_EQ(view->GetSelection().size(), 2u);
    CZaveveDoc* doc = view->GetDocument();
    RECT rc;
    // The rectangle at 400 was added last and so lies in front, which makes it the first entry of
    // the selection.
    EXPECT_EQ(doc->GetStrokeAt(view->GetSelection()[0])->GetRect(&rc)->left, 400);
    for (UINT id : {CZorareView::cmdCut, CZorareView::cmdCopy, CZorareView::cmdDuplicate,
                    CZorareView::cmdDelete, CZorareView::cmdGroup})
        EXPECT_TRUE(Enabled(view, id)) << id;
    // Nothing on the clipboard yet.
    EXPECT_FALSE(Enabled(view, kPaste));
    // Duplicate leaves the copy on the clipboard and selects the new strokes.
    Command(view, CZorareView::cmdDuplicate);
    // The copies keep their distance while the left one moves to the design's edge: 100 becomes
    // left and 400 becomes left + 300. They follow the originals in the string because they are
    // added in front of them.
    const LONG left = view->GetDesignRect().left;
    EXPECT_EQ(Strokes(view), "100 400 " + std::to_string(left) + " " + std::to_string(left + 300));
    EXPECT_TRUE(CBunClipboard::HasPrivateData());
    EXPECT_EQ(view->GetSelection().size(), 2u);

    // A stroke that may not be deleted cannot go into a group and stays when
    // the selection is deleted.
    auto* kept = new KeptRect(doc, RECT{700, 100, 900, 300});
    doc->AddStroke(kept);
    Select(view, {100, 700});
    EXPECT_FALSE(Enabled(view, CZorareView::cmdGroup));
    EXPECT_TRUE(Enabled(view, CZorareView::cmdDelete));
    // The selection is mixed: the rectangle at 100 may go, the kept one may not. The command stays
    // enabled because at least one stroke can be deleted, and it has to pass over the other.
    Command(view, CZorareView::cmdDelete);
    EXPECT_NE(doc->FindStroke(kept), nullptr);
    Select(view, {700});
    EXPECT_FALSE(Enabled(view, CZorareView::cmdDelete));
}

TEST_F(DesignEdit, StrokesGoFromOneDesignWindowToAnotherByTheClipboard) {
    CZorareView* first = ThreeRects();
    ASSERT_NE(first, nullptr);
    CZorareView* second = OpenDesign();
    ASSERT_NE(second, nullptr);
    // The test would prove nothing if both views showed one document, since the paste would then
    // land among the strokes just cut.
    ASSERT_NE(first->GetDocument(), second->GetDocument());
    Select(first, {100, 300});
    Command(first, CZorareView::cmdCut);
    EXPECT_EQ(Strokes(first), "200");

    // Nothing was copied in this window, so Paste can only be enabled by what the first window put
    // on the clipboard.
    EXPECT_TRUE(Enabled(second, kPaste));
    Command(second, kPaste);
    // They land at the design rectangle's corner, 200 apart as they were.
    const RECT design = second->GetDesignRect();
    ASSERT_EQ(second->GetSelection().size(), 2u);
    CZaveveDoc* doc = second->GetDocument();
    std::vector<LONG> lefts;
    for (POSITION pos = doc->GetFirstStrokePosition(); pos;) {
        CStroke* s = doc->GetNextStroke(pos);
        RECT rc;
        if (!CZaveveDoc::IsBackgroundStroke(s)) lefts.push_back(s->GetRect(&rc)->left);
    }
    ASSERT_EQ(lefts.size(), 2u);
    // The strokes come from back to front, so the first is the one that lay at 100 and the second
    // the one from 300: their order survives the trip as well as their distance.
    EXPECT_EQ(lefts[0], design.left);
    EXPECT_EQ(lefts[1], design.left + 200);
    // One step takes both away again.
    Command(second, CZorareView::cmdUndo);
    EXPECT_EQ(Strokes(second), "");
}

TEST_F(DesignEdit, PicturesGoToAndComeFromOtherPrograms) {
    CZorareView* view = OpenDesign();
    ASSERT_NE(view, nullptr);
    // Another program's PNG on the system clipboard.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), Png(Picture(120, 80, QColor(20, 140, 200))));
    // The clipboard takes ownership of the data, so it is created with new and not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(Enabled(view, kPaste));
    Command(view, kPaste);
    EXPECT_EQ(Strokes(view), "picture");
    ASSERT_EQ(view->GetSelection().size(), 1u);
    CStroke* picture = view->GetDocument()->GetStrokeAt(view->GetSelection()[0]);
    RECT rc;
    picture->GetRect(&rc);
    const RECT design = view->GetDesignRect();
    EXPECT_EQ(rc.left, design.left);
    EXPECT_EQ(rc.top, design.top);

    // Copied strokes reach other programs as a PNG picture of them.
    CStroke* red = AddRect(view, RECT{100, 100, 300, 200}, RGB(220, 0, 0));
    // FindStroke picks out exactly this rectangle, whatever left edge the pasted picture beside it
    // has.
    view->SelectPositions({view->GetDocument()->FindStroke(red)});
    Command(view, CZorareView::cmdCopy);
    // The clipboard keeps this object, so it must not be deleted, and the pointer is good only
    // until the contents change.
    const QMimeData* out = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(out->hasFormat(QStringLiteral("image/png")));
    QImage copied;
    ASSERT_TRUE(copied.loadFromData(out->data(QStringLiteral("image/png")), "PNG"));
    // The rectangle measures 300 - 100 by 200 - 100, so one unit of the document becomes about one
    // pixel. The 2 leaves room for the edges.
    EXPECT_NEAR(copied.width(), 200, 2);
    EXPECT_NEAR(copied.height(), 100, 2);
    // The colour is taken from the middle, away from the edges, where an outline or smoothing
    // could change it.
    EXPECT_EQ(QColor(copied.pixel(copied.width() / 2, copied.height() / 2)), QColor(220, 0, 0));
}

TEST_F(DesignEdit, APictureFileDroppedLandsAtTheDropPoint) {
    CZorareView* view = OpenDesign();
    ASSERT_NE(view, nullptr);
    const QString png = WritePng("drop.png", Picture(90, 60, QColor(250, 200, 40)));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(png)});
    const QPoint at(60, 50);
    const DragResult r = DragAndDrop(view, &files, at);
    EXPECT_TRUE(r.moveAccepted);
    EXPECT_TRUE(r.dropAccepted);
    EXPECT_EQ(Strokes(view), "picture");
    ASSERT_EQ(view->GetSelection().size(), 1u);
    RECT drawn;
    // A dropped picture is measured by GetBoundRect and compared with the drop point converted to
    // document coordinates: for a picture file it is the upper left corner, not the centre, that
    // lands there.
    view->GetDocument()->GetStrokeAt(view->GetSelection()[0])->GetBoundRect(&drawn);
    const POINT corner = ToDoc(view, at);
    EXPECT_EQ(drawn.left, corner.x);
    EXPECT_EQ(drawn.top, corner.y);
    Command(view, CZorareView::cmdUndo);
    EXPECT_EQ(Strokes(view), "");

    // A design file is refused on a design window, and so is a file that
    // holds no picture.
    CZorareView* other = ThreeRects();
    ASSERT_NE(other, nullptr);
    const QString design = Path("three.kxb");
    ASSERT_TRUE(other->GetDocument()->OnSaveDocument(CString(design)));
    // The name ends in .png but the bytes are text, so a view that went by the extension alone
    // would accept the drag and fail here.
    QFile text(Path("note.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closing writes the bytes out, so the file has its full contents when the drag looks into it.
    text.close();
    for (const QString& path : {design, Path("note.png")}) {
        QMimeData refused;
        refused.setUrls({QUrl::fromLocalFile(path)});
        const DragResult no = DragAndDrop(view, &refused, at);
        // The refusal has to come during the drag, before a drop, so that the user sees it in the
        // pointer. The strokes are checked too, as a refused file must leave the design unchanged.
        EXPECT_FALSE(no.moveAccepted) << path.toStdString();
        EXPECT_EQ(Strokes(view), "") << path.toStdString();
    }
}

TEST_F(DesignEdit, StrokesDraggedToAnotherDesignWindowLandAtTheDropPoint) {
    CZorareView* source = ThreeRects();
    ASSERT_NE(source, nullptr);
    CZorareView* target = OpenDesign();
    ASSERT_NE(target, nullptr);
    Select(source, {200, 300});
    COleDataSource data;
    // Fills the source with what a drag of the selection carries, without starting a real drag,
    // which would wait for the mouse.
    ASSERT_TRUE(source->MakeSelectionData(data));
    std::unique_ptr<QMimeData> mime(data.CreateMimeData());
    const QPoint at(80, 70);
    const DragResult r = DragAndDrop(target, mime.get(), at, Qt::ControlModifier);
    EXPECT_TRUE(r.dropAccepted);
    EXPECT_EQ(r.action, Qt::CopyAction);
    const POINT corner = ToDoc(target, at);
    // The selection moves as a block: the rectangle from 200 lands with its left edge at the drop
    // point and the one from 300 stays 100 to the right of it.
    EXPECT_EQ(Strokes(target), std::to_string(corner.x) + " " + std::to_string(corner.x + 100));
    EXPECT_EQ(target->GetSelection().size(), 2u);
    Command(target, CZorareView::cmdUndo);
    EXPECT_EQ(Strokes(target), "");
    // Without Ctrl the strokes are moved.
    std::unique_ptr<QMimeData> again(data.CreateMimeData());
    // The action is the target's answer to the move event. Taking the strokes out of the source
    // window would be the task of whoever started the drag, so the source is not checked here. A
    // fresh object is made from the same source for this second drag.
    EXPECT_EQ(DragAndDrop(target, again.get(), at).action, Qt::MoveAction);
    // Text of another program is not taken.
    QMimeData text;
    text.setText(QStringLiteral("はがき"));
    EXPECT_FALSE(DragAndDrop(target, &text, at).moveAccepted);
}

TEST_F(DesignEdit, ThePastedAndArrangedDesignAsTheUserSeesIt) {
    CZorareView* view = ThreeRects();
    ASSERT_NE(view, nullptr);
    auto* data = new QMimeData;
    QImage photo(160, 120, QImage::Format_RGB32);
    // A gradient instead of one colour lets a mirrored or turned picture be noticed in the saved
    // image. All values stay within a byte: red runs from 40 to 199, green from 120 to 179 and
    // blue from 220 down to 141.
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(40 + x, 120 + y / 2, 220 - x / 2));
    data->setData(QStringLiteral("image/png"), Png(photo));
    QGuiApplication::clipboard()->setMimeData(data);
    Command(view, kPaste);
    ASSERT_EQ(view->GetSelection().size(), 1u);
    // The picture behind the rectangles, then the red one to the front.
    Command(view, CZorareView::cmdSendToBack);
    Select(view, {100});
    Command(view, CZorareView::cmdBringToFront);
    EXPECT_EQ(Strokes(view), "picture 200 300 100");
    CWnd* frame = view->GetParentFrame();
    frame->GetOuterWidget()->resize(520, 700);
    // The resize has to be worked through before the grab, and UpdateWindow then has the view
    // painted at its new size; otherwise the image could show the old layout.
    QApplication::processEvents();
    view->UpdateWindow();
    const QImage shot = frame->GetOuterWidget()->grab().toImage();
    // The image goes to the folder named in the environment, or to the temporary one. It is meant
    // for looking at: the test checks that it can be saved, not what it shows.
    const QString out = qEnvironmentVariable("POSTCARD_DESIGN_PNG_DIR", TestSupport::TempDir());
    ASSERT_TRUE(shot.save(out + QStringLiteral("/design-edit-arranged.png")));
}

TEST_F(DesignEdit, TheEditMenusOfferTheCommands) {
    const UINT edit[] = {
        CZorareView::cmdUndo,         CZorareView::cmdRedo,         CZorareView::cmdCut,
        CZorareView::cmdCopy,         CZorareView::cmdPaste,        CZorareView::cmdDuplicate,
        CZorareView::cmdDelete,       CZorareView::cmdSelectAll,    CZorareView::cmdBringToFront,
        CZorareView::cmdBringForward, CZorareView::cmdSendBackward, CZorareView::cmdSendToBack,
        CZorareView::cmdGroup,        CZorareView::cmdUngroup};
    // The design window's menus in the advanced and the beginner mode.
    for (UINT menuId : {132u, 4073u}) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(menuId)) << menuId;
        for (UINT id : edit) {
            CString text;
            // With MF_BYCOMMAND the search goes down into the submenus, so it does not matter
            // which menu holds the command. The length returned is 0 when the id is missing or its
            // text is empty.
            EXPECT_GT(menu.GetMenuString(id, text, MF_BYCOMMAND), 0) << menuId << " " << id;
        }
    }
    // The view's context menu.
    CMenu context;
    ASSERT_TRUE(context.LoadMenu(4072));
    for (UINT id :
         {CZorareView::cmdCut, CZorareView::cmdCopy, CZorareView::cmdPaste, CZorareView::cmdDelete,
          CZorareView::cmdBringToFront, CZorareView::cmdSendToBack}) {
        CString text;
        // The loaded resource is a bar whose first entry is the popup that is shown, so the items
        // are looked up in submenu 0.
        EXPECT_GT(context.GetSubMenu(0)->GetMenuString(id, text, MF_BYCOMMAND), 0) << id;
    }
}

TEST_F(DesignEdit, APictureOfTheImageBrowserShowsWhereItLandsShrunkIntoTheDesign) {
    CZorareView* view = OpenDesign();
    ASSERT_NE(view, nullptr);
    const QString png = WritePng("browser.png", Picture(90, 60, QColor(120, 40, 160)));
    const CRect design(view->GetDesignRect());
    ASSERT_FALSE(design.IsRectEmpty());
    // Ten metres by five: the feedback keeps the proportions within the design.
    std::unique_ptr<QMimeData> huge(BrowserData(false, 1000000, 500000, png));
    const QPoint at(100, 120);
    // Only the enter is sent, not the whole DragAndDrop, because that helper ends with a leave or
    // a drop and the feedback can be seen only in between.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, huge.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(view->GetWidget(), &enter);
    ASSERT_TRUE(view->m_bDropFeedback);
    const CRect feedback(view->m_rcDropFeedback);
    // At twice as wide as high the picture meets the design's width first, so the width is filled
    // exactly and the height follows as half of it. Doubling the height doubles its rounding too,
    // hence the tolerance of 2.
    EXPECT_EQ(feedback.Width(), design.Width());
    EXPECT_NEAR(feedback.Height() * 2, feedback.Width(), 2);
    const POINT centre = ToDoc(view, at);
    // Unlike the files dropped from a file manager, this picture is centred on the pointer.
    // Halving an odd width or height can shift the centre by one.
    EXPECT_NEAR(feedback.CenterPoint().x, centre.x, 1);
    EXPECT_NEAR(feedback.CenterPoint().y, centre.y, 1);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(view->GetWidget(), &leave);
    EXPECT_FALSE(view->m_bDropFeedback);

    // Its own size, in pixels: the picture's corner lands where the feedback's was.
    std::unique_ptr<QMimeData> small(BrowserData(true, 90, 60, png));
    const DragResult r = DragAndDrop(view, small.get(), at);
    EXPECT_EQ(r.action, Qt::CopyAction);
    EXPECT_TRUE(r.dropAccepted);
    ASSERT_EQ(Strokes(view), "picture");
    RECT drawn;
    view->GetDocument()->GetStrokeAt(view->GetSelection()[0])->GetBoundRect(&drawn);
    // The corner is the pointer less half the size, in whole numbers: a size of 90 by 60 would put
    // it 45 to the left and 30 above. The view still holds m_szDrop after the drop, so the test
    // can use it here.
    EXPECT_EQ(drawn.left, centre.x - view->m_szDrop.cx / 2);
    EXPECT_EQ(drawn.top, centre.y - view->m_szDrop.cy / 2);

    // On the clipboard it pastes at the design's corner.
    QGuiApplication::clipboard()->setMimeData(BrowserData(true, 90, 60, png));
    EXPECT_TRUE(Enabled(view, kPaste));
    Command(view, kPaste);
    EXPECT_EQ(Strokes(view), "picture picture");
    // The pasted picture is now the selected one, so this measures the second picture and not the
    // dropped one.
    view->GetDocument()->GetStrokeAt(view->GetSelection()[0])->GetBoundRect(&drawn);
    EXPECT_EQ(drawn.left, design.left);
    EXPECT_EQ(drawn.top, design.top);
}

TEST_F(DesignEdit, InsertingAnObjectSaysThatNoObjectCanBeMade) {
    CZorareView* view = OpenDesign();
    ASSERT_NE(view, nullptr);
    ScriptedMessageBoxes boxes;
    // The answer has to be ready before the command is sent, since Command does not return until
    // the message box has been closed.
    boxes.Answer(IDOK);
    Command(view, 57856);
    ASSERT_EQ(boxes.Count(), 1);
    // Only the beginning is compared, so more text may follow it. The katakana are half-width
    // characters and must stay so, as full-width ones would not match.
    EXPECT_TRUE(
        boxes.Shown()[0].text.q().startsWith(QStringLiteral("ｵﾌﾞｼﾞｪｸﾄの作成に失敗しました")));
    EXPECT_EQ(Strokes(view), "");
}

TEST_F(DesignEdit, TheEditKeysWorkInTheView) {
    CZorareView* view = ThreeRects();
    ASSERT_NE(view, nullptr);
    QWidget* w = view->GetWidget();
    // Qt directs shortcuts by the active window and the focus, so both are set and the pending
    // events handled before the first key. The ASSERT stops the test here if the focus did not
    // arrive.
    w->window()->activateWindow();
    view->SetFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w);
    Select(view, {100, 200});
    QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(CBunClipboard::HasPrivateData());
    QTest::keyClick(w, Qt::Key_Delete);
    // Del removes the strokes without touching the clipboard, so the following Ctrl+V still finds
    // what Ctrl+C put there: 200 comes back at left + 100.
    EXPECT_EQ(Strokes(view), "300");
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    const std::string left = std::to_string(view->GetDesignRect().left);
    EXPECT_EQ(Strokes(view),
              "300 " + left + " " + std::to_string(view->GetDesignRect().left + 100));
    // Shift+Del cuts; with nothing selected Del does nothing.
    QTest::keyClick(w, Qt::Key_Delete, Qt::ShiftModifier);
    // The pasted strokes were selected by the paste, so Shift+Del removes those two and leaves
    // 300. It also puts them on the clipboard, from where Shift+Ins fetches them at the end.
    EXPECT_EQ(Strokes(view), "300");
    QTest::keyClick(w, Qt::Key_Delete);
    EXPECT_EQ(Strokes(view), "300");
    QTest::keyClick(w, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Strokes(view),
              "300 " + left + " " + std::to_string(view->GetDesignRect().left + 100));
}

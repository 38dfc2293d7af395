// The design view driven as a user drives it: mouse and key messages sent to
// the real view of a design, strokes drawn with each tool, selected by
// clicks and bands, moved, resized and turned by the selection frame, and
// every change undone in one step.
#include "design/DesignToolServices.h"
#include "design/OneLineStringDlg.h"
#include "design/ZorareView.h"
#include "draw/OneLineStringStroke.h"
#include "draw/PolygonStroke.h"
#include "draw/RectStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Design documents make their layout handler by the class's name.
[[maybe_unused]] const CRuntimeClass* const kLayoutHandler = RUNTIME_CLASS(CVavezHandler);

// The services installed by SetUp read this at every call, so a test can switch the behaviour
// midway. SetUp resets it, which keeps one test's choice from reaching the next.
BOOL g_drawThenSelect = FALSE;

// Builds the smallest program a design view can live in: an application, a document and a plain
// frame with the view inside. Gestures are sent as window messages; results are read from the
// document and the view.
class ViewTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is replaced, since the services are shared by the whole process
        // and TearDown has to put them back.
        saved = GetDesignToolServices();
        DesignToolServices services;
        services.drawThenSelect = [] { return g_drawThenSelect; };
        SetDesignToolServices(services);
        g_drawThenSelect = FALSE;
        // The tool, the pen and the brush are shared as well; each test starts from the selection
        // tool, a black pen and a white brush.
        DesignTools::SetToolCommand(ID_TOOL_SELECT);
        DesignTools::SetAttributes(LOGPEN{PS_INSIDEFRAME, POINT{10, 10}, RGB(0, 0, 0)},
                                   LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0});
        app = new CWinApp("ﾃﾞｻﾞｲﾝ");
        doc = new CZaveveDoc(1);
        // Without this a document deletes itself when its last view closes. Here TearDown deletes
        // it, and one test still reads it after the window is gone.
        doc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(doc->OnNewDocument());
        frame = new CFrameWnd;
        CCreateContext context;
        // The context tells the frame which view class to create and which document to attach to
        // it.
        context.m_pNewViewClass = RUNTIME_CLASS(CZorareView);
        context.m_pCurrentDoc = doc;
        ASSERT_TRUE(frame->Create(nullptr, "文面", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 860),
                                  nullptr, nullptr, 0, &context));
        app->m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        view = dynamic_cast<CZorareView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
        ASSERT_NE(view, nullptr);
        view->OnInitialUpdate();
        view->SetFocus();
        MessageQueue::ProcessPending();
        // A new design may already hold strokes, so the tests count from this number and not from
        // zero.
        base = doc->GetStrokeCount();
    }
    // The window goes first, as its view still uses the document, and the application goes last.
    // The main window is null when a test has already closed it.
    void TearDown() override {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        MessageQueue::ProcessPending();
        // Closing the main window can leave a quit request behind, which would disturb the message
        // handling of the next test.
        MessageQueue::ClearQuit();
        delete doc;
        delete app;
        SetDesignToolServices(saved);
    }

    // The client point of a design point.
    CPoint Px(int x, int y) {
        // The view converts rectangles, so the point travels as an empty one.
        RECT rc{x, y, x, y};
        view->DocToClient(rc);
        return CPoint(rc.left, rc.top);
    }
    void Send(UINT message, CPoint p, UINT flags = MK_LBUTTON) {
        view->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
    }
    // The double-click time has passed.
    void Wait() { view->SendMessage(WM_TIMER, CZorareView::timerClick, 0); }
    // The release carries the flags without the left button, as Windows reports the state after
    // the change. The final Wait lets the view act on a press it holds back in case a double click
    // follows.
    void Click(CPoint p, UINT flags = MK_LBUTTON) {
        Send(WM_LBUTTONDOWN, p, flags);
        Send(WM_LBUTTONUP, p, flags & ~MK_LBUTTON);
        Wait();
    }
    // This is the order in which Windows reports a double click. There is no Wait in between, as
    // the timer would turn the first press into a click of its own.
    void DoubleClick(CPoint p) {
        Send(WM_LBUTTONDOWN, p);
        Send(WM_LBUTTONUP, p, 0);
        Send(WM_LBUTTONDBLCLK, p);
        Send(WM_LBUTTONUP, p, 0);
    }
    void Drag(CPoint from, CPoint to, UINT flags = MK_LBUTTON) {
        Send(WM_LBUTTONDOWN, from, flags);
        // The first move ends the wait for a double click.
        Send(WM_MOUSEMOVE, from, flags);
        // Four equal steps, the last landing exactly on the target, give the view intermediate
        // positions as a real drag does.
        for (int i = 1; i <= 4; ++i)
            Send(WM_MOUSEMOVE,
                 CPoint(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4), flags);
        Send(WM_LBUTTONUP, to, flags & ~MK_LBUTTON);
    }
    // The key is always released again, which ends the view's key drag, so each call makes an
    // operation of its own.
    void Key(UINT vk, bool shift = false) {
        if (shift) view->SendMessage(WM_KEYDOWN, VK_SHIFT, 0);
        view->SendMessage(WM_KEYDOWN, vk, 0);
        view->SendMessage(WM_KEYUP, vk, 0);
        if (shift) view->SendMessage(WM_KEYUP, VK_SHIFT, 0);
    }
    void Command(UINT nID) { view->SendMessage(WM_COMMAND, nID, 0); }
    // A rectangle put into the design as the document's own operation.
    POSITION AddRect(int l, int t, int r, int b) {
        // Goes through the stroke's own tracking calls without a device context, so nothing is
        // drawn and no view is involved.
        auto* rect = new CRectStroke(doc);
        rect->BeginTrack(0, l, t, nullptr, nullptr);
        rect->TrackMove(0, r, b, nullptr, nullptr);
        rect->EndTrack(0, r, b, nullptr, nullptr);
        POSITION pos = doc->AddStroke(rect);
        // The undo history is dropped, so that the first undo in a test takes back the gesture
        // under test and not this preparation.
        doc->ResetUndo();
        return pos;
    }
    CRect RectOf(POSITION pos) {
        // Stays empty if there is no stroke at the position.
        RECT rc{};
        if (CStroke* s = doc->GetStrokeAt(pos)) s->GetRect(&rc);
        return rc;
    }
    CStroke* Last() { return doc->GetStrokeAt(doc->GetLastStrokePosition()); }
    std::vector<CStroke*> Selected() {
        std::vector<CStroke*> out;
        for (POSITION pos : view->GetSelection())
            out.push_back(doc->GetStrokeAt(pos));
        return out;
    }
    // How many design units one client pixel stands for.
    int UnitsPerPixel() {
        POINT pts[2] = {{0, 0}, {100, 0}};
        view->ClientToDoc(pts);
        // Measured over 100 pixels and rounded to the nearest unit: a span of 264 units gives (264
        // + 50) / 100 = 3. At least 1 is returned, so a tolerance built on it is never zero.
        return std::max(1, int((pts[1].x - pts[0].x + 50) / 100));
    }

    DesignToolServices saved;
    CWinApp* app = nullptr;
    CZaveveDoc* doc = nullptr;
    CFrameWnd* frame = nullptr;
    CZorareView* view = nullptr;
    int base = 0;
};

// Compares the four edges one by one, so a shifted rectangle of the right size is still rejected.
bool Near(const CRect& a, const CRect& b, int tolerance) {
    return std::abs(a.left - b.left) <= tolerance && std::abs(a.top - b.top) <= tolerance &&
           std::abs(a.right - b.right) <= tolerance && std::abs(a.bottom - b.bottom) <= tolerance;
}

} // namespace

// Every tool is given the same bounding box by its own kind of gesture, so one comparison serves
// them all.
TEST_F(ViewTrackTest, EachToolDrawsItsShapeAsOneUndoStepAndStaysArmed) {
    // A shape is made by one drag, by clicks ended with a double click, or by a drag for the box
    // followed by a second drag. The rounded rectangle belongs to the last kind.
    enum Gesture { drag, clicks, arc };
    struct Case {
        UINT tool;
        int type;
        Gesture gesture;
    };
    const Case cases[] = {
        {ID_TOOL_RECT, STROKE_RECT, drag},
        {ID_TOOL_ELLIPSE, STROKE_ELLIPSE, drag},
        {ID_TOOL_ROUNDRECT, STROKE_ROUNDRECT, arc},
        {ID_TOOL_LINE, STROKE_LINE, drag},
        {ID_TOOL_FREEHAND, STROKE_FREEHAND, drag},
        {ID_TOOL_POLYLINE, STROKE_POLYLINE, clicks},
        {ID_TOOL_POLYGON, STROKE_POLYGON, clicks},
        {ID_TOOL_ARC, STROKE_ARC, arc},
        {ID_TOOL_PIE, STROKE_PIE, arc},
        {ID_TOOL_CHORD, STROKE_CHORD, arc},
    };
    // Positions pass through whole client pixels and back, so an edge may be off by a pixel or
    // two.
    const int tolerance = 2 * UnitsPerPixel();
    for (const Case& c : cases) {
        Command(c.tool);
        ASSERT_EQ(view->GetToolCommand(), c.tool);
        const CPoint a = Px(200, 300), b = Px(600, 700);
        switch (c.gesture) {
        case drag:
            Drag(a, b);
            break;
        case clicks:
            // The three points (200, 300), (600, 300) and (600, 700) form a triangle that fills
            // the expected box; the double click places the last point and finishes the shape.
            Click(a);
            Click(Px(600, 300));
            DoubleClick(b);
            break;
        case arc:
            Drag(a, b);
            Drag(Px(600, 500), Px(400, 300));
            break;
        }
        ASSERT_EQ(doc->GetStrokeCount(), base + 1) << c.tool;
        EXPECT_EQ(Last()->GetStrokeType(), c.type) << c.tool;
        RECT rc;
        Last()->GetRect(&rc);
        EXPECT_TRUE(Near(rc, CRect(200, 300, 600, 700), tolerance)) << c.tool;
        EXPECT_EQ(view->GetToolCommand(), c.tool) << "the tool is armed again";
        // A capture left behind would keep sending the mouse to this view after the shape is done.
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << c.tool;
        doc->UndoRedo(CZaveveDoc::undoMode);
        EXPECT_EQ(doc->GetStrokeCount(), base) << c.tool;
    }
}

TEST_F(ViewTrackTest, DrawThenSelectSelectsTheNewShapeAndCancelledShapesAddNothing) {
    for (BOOL select : {FALSE, TRUE}) {
        g_drawThenSelect = select;
        Command(ID_TOOL_RECT);
        // A press and release on one spot is no shape.
        Click(Px(300, 300));
        EXPECT_EQ(doc->GetStrokeCount(), base);
        // The option applies to an abandoned shape too: with it on, the view returns to the
        // selection tool although nothing was drawn.
        EXPECT_EQ(view->GetToolCommand(), select ? ID_TOOL_SELECT : ID_TOOL_RECT);
        EXPECT_TRUE(view->GetSelection().empty());
        // Armed again because the abandoned shape may have switched back to selecting.
        Command(ID_TOOL_RECT);
        Drag(Px(200, 200), Px(500, 400));
        ASSERT_EQ(doc->GetStrokeCount(), base + 1);
        if (select) {
            EXPECT_EQ(view->GetMode(), CZorareView::modeSelect);
            // The new stroke, and nothing else, must be selected.
            EXPECT_EQ(Selected(), std::vector<CStroke*>{Last()});
            EXPECT_TRUE(view->m_tracker.IsShown());
        } else {
            EXPECT_EQ(view->GetMode(), CZorareView::modeCreate);
            EXPECT_TRUE(view->GetSelection().empty());
        }
        doc->UndoRedo(CZaveveDoc::undoMode);
        Command(ID_TOOL_SELECT);
    }
}

TEST_F(ViewTrackTest, ADoubleClickNeverPressesAndAMoveStartsTheDragAtThePress) {
    Command(ID_TOOL_RECT);
    DoubleClick(Px(300, 300));
    // The timer arriving late must not turn the finished double click into a press that begins a
    // shape.
    Wait();
    EXPECT_EQ(doc->GetStrokeCount(), base);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(view->GetToolCommand(), ID_TOOL_RECT);

    // The shape starts where the button went down, not where the move was.
    Send(WM_LBUTTONDOWN, Px(200, 200));
    // This move ends the wait for a double click, 60 units away from the press. A shape begun at
    // the move would start at 260 instead of 200 and miss the tolerance.
    Send(WM_MOUSEMOVE, Px(260, 260));
    Send(WM_MOUSEMOVE, Px(500, 400));
    Send(WM_LBUTTONUP, Px(500, 400), 0);
    ASSERT_EQ(doc->GetStrokeCount(), base + 1);
    EXPECT_TRUE(
        Near(RectOf(doc->GetLastStrokePosition()), CRect(200, 200, 500, 400), 2 * UnitsPerPixel()));
}

TEST_F(ViewTrackTest, TheRightButtonCancelsAShapeBeingDrawnAndShowsNoMenu) {
    Command(ID_TOOL_RECT);
    Send(WM_LBUTTONDOWN, Px(200, 200));
    Send(WM_MOUSEMOVE, Px(200, 200));
    Send(WM_MOUSEMOVE, Px(500, 400));
    // The flags say that both buttons are down, as they are when the right one is pressed during a
    // drag.
    Send(WM_RBUTTONDOWN, Px(500, 400), MK_LBUTTON | MK_RBUTTON);
    // Notes that the right press has been used up by the cancelling.
    EXPECT_TRUE(view->m_bRightHandled);
    // The left button is still to be released, and that release must not complete the cancelled
    // shape.
    Send(WM_LBUTTONUP, Px(500, 400), 0);
    EXPECT_EQ(doc->GetStrokeCount(), base);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ViewTrackTest, ClicksCycleThroughOverlappingStrokesFrontToBack) {
    POSITION back = AddRect(100, 100, 500, 500);
    POSITION middle = AddRect(200, 200, 600, 600);
    POSITION front = AddRect(300, 300, 700, 700);
    // Clicking the same spot again goes one stroke further back each time; after the backmost, the
    // fourth click starts over at the front.
    const POSITION expected[] = {front, middle, back, front};
    // A point in all three, away from each one's rotation centre.
    for (POSITION pos : expected) {
        // The strokes span 100 to 500, 200 to 600 and 300 to 700 both ways, so this point lies in
        // all of them, while their centres are at 300, 400 and 500.
        Click(Px(420, 460));
        ASSERT_EQ(view->GetSelection().size(), 1u);
        EXPECT_EQ(view->GetSelection().front(), pos);
        EXPECT_EQ(view->GetCurrentStroke(), doc->GetStrokeAt(pos));
    }
    // A click beside every stroke selects nothing.
    Click(Px(900, 1200));
    EXPECT_TRUE(view->GetSelection().empty());
    EXPECT_FALSE(view->m_tracker.IsShown());
}

TEST_F(ViewTrackTest, ABandSelectsTheStrokesWhollyInsideIt) {
    POSITION a = AddRect(100, 100, 300, 300);
    POSITION b = AddRect(400, 150, 600, 350);
    AddRect(200, 500, 800, 900);
    // The band starts on empty ground, as a press on a stroke would select that stroke. It ends at
    // 400, above the third rectangle, which begins at 500.
    Drag(Px(50, 50), Px(650, 400));
    std::vector<POSITION> got = view->GetSelection();
    // The order of the selection is not part of the promise, so both lists are sorted before they
    // are compared.
    std::sort(got.begin(), got.end());
    std::vector<POSITION> want{a, b};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(view->m_tracker.IsShown());
    RECT frame;
    view->m_tracker.GetRect(&frame);
    // The frame encloses both strokes: left and top from the first, right and bottom from the
    // second.
    EXPECT_EQ(CRect(frame), CRect(100, 100, 600, 350));

    // A band round nothing leaves nothing selected and no frame.
    Drag(Px(50, 1000), Px(150, 1100));
    EXPECT_TRUE(view->GetSelection().empty());
    EXPECT_FALSE(view->m_tracker.IsShown());
}

TEST_F(ViewTrackTest, DraggingTheFrameMovesAndResizesTheSelectionInOneUndoStepEach) {
    POSITION a = AddRect(100, 100, 300, 300);
    POSITION b = AddRect(400, 100, 600, 300);
    Drag(Px(50, 50), Px(650, 400));
    ASSERT_EQ(view->GetSelection().size(), 2u);
    const int u = UnitsPerPixel();

    // Moving from inside the frame takes both strokes along.
    Drag(Px(200, 200), Px(300, 400));
    // The drag goes 100 to the right and 200 down, which takes the first stroke from (100, 100) to
    // (200, 300).
    const CRect movedA = RectOf(a), movedB = RectOf(b);
    EXPECT_TRUE(Near(movedA, CRect(200, 300, 400, 500), 2 * u));
    // Checked without tolerance: rounding may shift the whole selection, but the distance between
    // the strokes must stay 300.
    EXPECT_EQ(movedB.left - movedA.left, 300) << "both moved alike";
    doc->UndoRedo(CZaveveDoc::undoMode);
    // Undo restores the stored rectangles, so these too are compared exactly.
    EXPECT_EQ(RectOf(a), CRect(100, 100, 300, 300));
    EXPECT_EQ(RectOf(b), CRect(400, 100, 600, 300));

    // The bottom-right handle stretches the selection.
    view->UpdateSelectionFrame(FALSE);
    RECT frame;
    view->m_tracker.GetRect(&frame);
    RECT px = frame;
    view->DocToClient(px);
    // The handle lies just outside the frame, so the point is taken 3 pixels beyond the corner;
    // the hit test confirms it before the drag.
    const CPoint handle(px.right + 3, px.bottom + 3);
    ASSERT_EQ(view->m_tracker.HitTest(handle.x, handle.y), CBoundingBox::hitSizeNWSE);
    Drag(handle, Px(1100, 500));
    // The frame grows from 500 by 200 to 1000 by 400 about its fixed top-left corner, so distances
    // from (100, 100) double: the second stroke's left edge goes from 400 to 100 + 2 * 300 = 700.
    // The tolerance is wider because the handle is gripped beside the corner.
    EXPECT_TRUE(Near(RectOf(b), CRect(700, 100, 1100, 500), 4 * u));
    EXPECT_TRUE(Near(RectOf(a), CRect(100, 100, 500, 500), 4 * u));
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(RectOf(a), CRect(100, 100, 300, 300));
    EXPECT_EQ(RectOf(b), CRect(400, 100, 600, 300));
}

TEST_F(ViewTrackTest, TurningTheFrameRotatesTheStrokeInOneUndoStep) {
    POSITION pos = AddRect(300, 300, 700, 500);
    Click(Px(500, 400));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    ASSERT_TRUE(view->m_tracker.IsRotatable());
    // Its result is dropped; the call precedes the reading of the icon rectangles so that they are
    // worked out for the current frame.
    view->m_tracker.HitTest(0, 0);
    const RECT icon = view->m_tracker.GetIconRects()[2];
    const CPoint grip((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2);
    ASSERT_EQ(view->m_tracker.HitTest(grip.x, grip.y), CBoundingBox::hitRotate);
    // A quarter turn about the centre: the top-right grip to the bottom right.
    const CPoint centre = Px(500, 400);
    // Turns the grip's offset from the centre by 90 degrees clockwise on a screen where y grows
    // downwards: an offset of (40, -30) becomes (30, 40).
    Drag(grip, CPoint(centre.x + (centre.y - grip.y), centre.y + (grip.x - centre.x)));
    ASSERT_EQ(doc->GetStrokeCount(), base + 1);
    // The stroke is looked up through the selection afresh, not through the position from before
    // the turn.
    CStroke* turned = doc->GetStrokeAt(view->GetSelection().front());
    RECT rc;
    turned->GetRect(&rc);
    // The box of 400 by 200 becomes 200 by 400 about the same centre (500, 400), hence 400 to 600
    // across and 200 to 600 down.
    EXPECT_TRUE(Near(rc, CRect(400, 200, 600, 600), 6 * UnitsPerPixel()))
        << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom;
    doc->UndoRedo(CZaveveDoc::undoMode);
    // Neither the turn nor its undo may change the number of strokes.
    ASSERT_EQ(doc->GetStrokeCount(), base + 1);
    EXPECT_EQ(RectOf(doc->GetLastStrokePosition()), CRect(300, 300, 700, 500));
    (void)pos;
}

TEST_F(ViewTrackTest, ArrowKeysMoveTheSelectionAndResizeItWithShift) {
    POSITION pos = AddRect(300, 300, 700, 500);
    // Arrows do nothing while a tool is armed.
    Command(ID_TOOL_RECT);
    Key(VK_RIGHT);
    EXPECT_EQ(RectOf(pos), CRect(300, 300, 700, 500));

    Command(ID_TOOL_SELECT);
    Click(Px(500, 400));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    const int u = UnitsPerPixel();
    // One tap moves by one pixel.
    Key(VK_RIGHT);
    CRect moved = RectOf(pos);
    // One pixel is worth a rounded number of units, so the test asks for some movement but no more
    // than two pixels' worth.
    EXPECT_GT(moved.left, 300);
    EXPECT_LE(moved.left, 300 + 2 * u);
    EXPECT_EQ(moved.Width(), 400);
    // The release has ended the key drag, so the next key starts a new undo step.
    EXPECT_FALSE(view->m_bKeyDrag);
    // Held down, each repeat moves one pixel more.
    view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // With the first press this makes five key messages. Only four pixels are demanded, which
    // leaves room for the rounding.
    for (int i = 0; i < 4; ++i)
        view->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    view->SendMessage(WM_KEYUP, VK_DOWN, 0);
    EXPECT_GE(RectOf(pos).top, 300 + 4 * u);
    // A single undo takes back all the repeats, down to where the earlier tap left the stroke.
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(RectOf(pos), moved) << "one step per key drag";

    // With Shift the bottom-right corner goes.
    view->UpdateSelectionFrame(FALSE);
    Key(VK_RIGHT, true);
    const CRect resized = RectOf(pos);
    // The left edge stays put while the width grows, which tells resizing from moving.
    EXPECT_EQ(resized.left, moved.left);
    EXPECT_GT(resized.Width(), 400);
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(RectOf(pos), moved);
}

TEST_F(ViewTrackTest, PenAndBrushKindsChangeTheSelectionInOneUndoStep) {
    POSITION a = AddRect(100, 100, 300, 300);
    POSITION b = AddRect(400, 100, 600, 300);
    Drag(Px(50, 50), Px(650, 400));
    ASSERT_EQ(view->GetSelection().size(), 2u);
    auto pen = [&](POSITION pos) {
        LOGPEN p{};
        doc->GetStrokeAt(pos)->GetLogPen(&p);
        return p;
    };
    // A dashed pen: both strokes, width 1, one undo step.
    view->SendMessage(WM_DESIGN_PEN_KIND, 1, 30);
    // Width 30 was asked for, yet 1 is expected, since in GDI a dashed pen only exists one unit
    // wide.
    for (POSITION pos : {a, b}) {
        EXPECT_EQ(pen(pos).lopnStyle, UINT(PS_DASH));
        EXPECT_EQ(pen(pos).lopnWidth.x, 1);
    }
    doc->UndoRedo(CZaveveDoc::undoMode);
    for (POSITION pos : {a, b})
        EXPECT_NE(pen(pos).lopnStyle, UINT(PS_DASH));

    // A hatched brush and a colour reach both, and the program's attributes.
    view->SendMessage(WM_DESIGN_BRUSH_KIND, 0, 3);
    // The colour is sent separately from the brush kind and must join the hatch, not replace it.
    view->SendMessage(WM_DESIGN_TOOL_COLOR, 1, LPARAM(RGB(200, 0, 0)));
    for (POSITION pos : {a, b}) {
        LOGBRUSH br{};
        doc->GetStrokeAt(pos)->GetLogBrush(&br);
        EXPECT_EQ(br.lbStyle, UINT(BS_HATCHED));
        // Kind 3 of the brush list stands for hatch style 2.
        EXPECT_EQ(br.lbHatch, 2);
        EXPECT_EQ(br.lbColor, RGB(200, 0, 0));
    }
    LOGPEN appPen{};
    LOGBRUSH appBrush{};
    // The choice also becomes the program's current brush, not just that of the two strokes.
    DesignTools::GetAttributes(&appPen, &appBrush);
    EXPECT_EQ(appBrush.lbStyle, UINT(BS_HATCHED));
    EXPECT_EQ(appBrush.lbColor, RGB(200, 0, 0));
}

TEST_F(ViewTrackTest, ASolidPenWidthWaitsButAPressAppliesItFirst) {
    POSITION pos = AddRect(100, 100, 300, 300);
    Click(Px(200, 200));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    // The width of a solid pen is held back at first, so the stroke must still have its old one
    // right after the message.
    view->SendMessage(WM_DESIGN_PEN_KIND, 0, 50);
    LOGPEN p{};
    doc->GetStrokeAt(pos)->GetLogPen(&p);
    EXPECT_NE(p.lopnWidth.x, 50) << "the width waits";
    // A press must apply the waiting width before it begins anything of its own; the stroke is
    // therefore read between press and release.
    Send(WM_LBUTTONDOWN, Px(200, 200));
    doc->GetStrokeAt(pos)->GetLogPen(&p);
    EXPECT_EQ(p.lopnWidth.x, 50);
    EXPECT_EQ(p.lopnStyle, UINT(PS_INSIDEFRAME));
    // Finishes the click, so that no half-done press is left for TearDown.
    Send(WM_LBUTTONUP, Px(200, 200), 0);
    Wait();
}

TEST_F(ViewTrackTest, NewShapesDrawnWithTheMouseShowWithTheSelectionFrame) {
    g_drawThenSelect = TRUE;
    DesignTools::SetAttributes(LOGPEN{PS_INSIDEFRAME, POINT{8, 8}, RGB(0, 0, 160)},
                               LOGBRUSH{BS_SOLID, RGB(255, 220, 120), 0});
    Command(ID_TOOL_ELLIPSE);
    Drag(Px(150, 250), Px(550, 650));
    Command(ID_TOOL_LINE);
    Drag(Px(100, 900), Px(900, 1100));
    Command(ID_TOOL_RECT);
    Drag(Px(400, 500), Px(850, 850));
    ASSERT_EQ(doc->GetStrokeCount(), base + 3);
    // Three shapes were drawn, but each one replaces the selection of the one before.
    ASSERT_EQ(view->GetSelection().size(), 1u);
    view->Invalidate();
    QWidget* w = view->GetWidget();
    // Repaints at once and not at the next event, so the composed image read below shows the
    // current state.
    w->repaint();
    const QImage shot = view->ComposedImage();
    ASSERT_FALSE(shot.isNull());
    shot.save(TestSupport::TempDir() + "/design-view-tools.png", "PNG");
    const QString out = qEnvironmentVariable("POSTCARD_DESIGN_PNG_DIR");
    // A second copy is saved for viewing when the variable names a folder.
    if (!out.isEmpty()) shot.save(out + "/design-view-tools.png", "PNG");
    // The rectangle's fill shows inside it, the handles at its corners.
    const CPoint inside = Px(700, 700);
    // The point (700, 700) lies in the rectangle but outside the ellipse, which has the same fill
    // and ends at 550 by 650, so the colour can only come from the rectangle.
    EXPECT_EQ(QColor(shot.pixel(inside.x, inside.y)), QColor(255, 220, 120));
}

TEST_F(ViewTrackTest, AStrokeChosenBeforeAnyToolStaysTheDocumentsWhenTheWindowCloses) {
    // A view as it is made, before it had the focus, gets a double click.
    POSITION pos = AddRect(100, 100, 300, 300);
    // Puts the view into the mode for drawing without arming a tool, which no ordinary gesture in
    // these tests does.
    view->m_nMode = CZorareView::modeCreate;
    view->DoubleClickAt(0, CPoint(200, 200));
    // The current stroke is now one the document already holds, not one in the making. Ending the
    // operation must neither add it a second time nor delete it.
    EXPECT_EQ(view->GetCurrentStroke(), doc->GetStrokeAt(pos));
    EXPECT_EQ(view->EndCurrentOperation(), 0);
    EXPECT_EQ(doc->GetStrokeCount(), base + 1) << "nothing added twice";
    app->m_pMainWnd->DestroyWindow();
    // Tells TearDown that the window is already gone.
    app->m_pMainWnd = nullptr;
    ASSERT_EQ(doc->GetStrokeCount(), base + 1);
    // Reads the stroke after the view has been destroyed, which works only if the view left it to
    // the document.
    EXPECT_EQ(doc->GetStrokeAt(pos)->GetStrokeType(), STROKE_RECT);
}

TEST_F(ViewTrackTest, TheCursorAndPromptFollowTheToolAndTheFrameUnderThePointer) {
    Command(ID_TOOL_ARC);
    view->ChooseCursor(Px(500, 500));
    EXPECT_EQ(view->m_nCursorId, 25);
    EXPECT_EQ(view->m_nPromptId, UINT(ID_TOOL_ARC));

    AddRect(300, 300, 700, 500);
    Command(ID_TOOL_SELECT);
    // Selects the stroke away from its centre at (500, 400), where the frame has a part of its
    // own.
    Click(Px(420, 460));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    RECT frame;
    view->m_tracker.GetRect(&frame);
    view->DocToClient(frame);
    // Over the frame the cursor follows the hit code of the part below the pointer and each part
    // has its own prompt; over empty ground the prompt falls back to that of the tool.
    struct Case {
        CPoint at;
        int cursor;
        UINT prompt;
    };
    const Case cases[] = {
        {CPoint(frame.right + 3, frame.bottom + 3), CBoundingBox::hitSizeNWSE, 25775},
        {Px(400, 450), CBoundingBox::hitInside, 25774},
        {Px(500, 400), CBoundingBox::hitCentre, 25803},
        {Px(900, 1300), 1, UINT(ID_TOOL_SELECT)},
    };
    for (const Case& c : cases) {
        view->ChooseCursor(c.at);
        EXPECT_EQ(view->m_nCursorId, c.cursor) << c.at.x << "," << c.at.y;
        EXPECT_EQ(view->m_nPromptId, c.prompt) << c.at.x << "," << c.at.y;
        EXPECT_TRUE(view->m_bShowKindName);
    }
}

TEST_F(ViewTrackTest, TheFocusSharesThePenAndBrushWithTheProgram) {
    const LOGBRUSH white{BS_SOLID, RGB(255, 255, 255), 0};
    // Fetches only the pen, as the brush plays no part in the checks below.
    auto programPen = [] {
        LOGPEN pen{};
        LOGBRUSH brush{};
        DesignTools::GetAttributes(&pen, &brush);
        return pen;
    };
    // Nothing selected: the view takes the program's.
    DesignTools::SetAttributes(LOGPEN{PS_INSIDEFRAME, POINT{10, 10}, RGB(0, 120, 0)}, white);
    // Losing and regaining the focus is simulated by the two messages, because the view exchanges
    // its attributes with the program when the focus arrives.
    view->SendMessage(WM_KILLFOCUS, 0, 0);
    view->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(view->m_logPen.lopnColor, RGB(0, 120, 0));
    // One stroke selected: the program takes the stroke's.
    POSITION pos = AddRect(100, 100, 300, 300);
    const LOGPEN blue{PS_DOT, POINT{1, 1}, RGB(0, 0, 255)};
    doc->GetStrokeAt(pos)->SetLogPen(&blue);
    Click(Px(200, 200));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    // The program's pen is set to green again after the click, so that the blue found below must
    // have come with the focus and not with the selecting.
    DesignTools::SetAttributes(LOGPEN{PS_INSIDEFRAME, POINT{10, 10}, RGB(0, 120, 0)}, white);
    view->SendMessage(WM_KILLFOCUS, 0, 0);
    view->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(programPen().lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(programPen().lopnStyle, UINT(PS_DOT));
}

TEST_F(ViewTrackTest, ADoubleClickOnAPolygonEditsItsPointsUntilTheNextDoubleClick) {
    Command(ID_TOOL_POLYGON);
    Click(Px(200, 300));
    Click(Px(600, 300));
    DoubleClick(Px(600, 700));
    ASSERT_EQ(doc->GetStrokeCount(), base + 1);
    const POSITION pos = doc->GetLastStrokePosition();
    Command(ID_TOOL_SELECT);
    // This point is inside the triangle: its slanting side runs along y = x + 100, and 400 lies
    // well above 650.
    Click(Px(550, 400));
    ASSERT_EQ(view->GetSelection().size(), 1u);

    DoubleClick(Px(550, 400));
    EXPECT_EQ(view->GetMode(), CZorareView::modeEdit);
    // The selection frame gives way while points are edited, so the two cannot compete for the
    // same drag.
    EXPECT_FALSE(view->m_tracker.IsShown());
    // The first point is dragged away; the shape follows.
    Drag(Px(200, 300), Px(100, 200));
    // Dragging a point does not end the editing; only the next double click does, even one far
    // from the shape.
    EXPECT_EQ(view->GetMode(), CZorareView::modeEdit);
    DoubleClick(Px(900, 1200));
    EXPECT_EQ(view->GetMode(), CZorareView::modeSelect);
    const int u = 2 * UnitsPerPixel();
    // Moving the point from (200, 300) to (100, 200) widens the box to the left and upwards; the
    // other two points keep its right and bottom.
    EXPECT_TRUE(Near(RectOf(pos), CRect(100, 200, 600, 700), u));
    EXPECT_TRUE(view->m_tracker.IsShown());
    // The whole editing counts as one step, so a single undo brings back the original box.
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_TRUE(Near(RectOf(pos), CRect(200, 300, 600, 700), u));
}

TEST_F(ViewTrackTest, EscapeCancelsTheShapeBeingDrawnThenLeavesTheTool) {
    Command(ID_TOOL_RECT);
    Send(WM_LBUTTONDOWN, Px(200, 200));
    Send(WM_MOUSEMOVE, Px(200, 200));
    Send(WM_MOUSEMOVE, Px(500, 400));
    // The first Escape gives up only the shape. The tool stays armed, and the release that follows
    // finds nothing to finish.
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Send(WM_LBUTTONUP, Px(500, 400), 0);
    EXPECT_EQ(doc->GetStrokeCount(), base);
    EXPECT_EQ(view->GetToolCommand(), UINT(ID_TOOL_RECT));
    // With no shape in progress, the second Escape returns to the selection tool.
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(view->GetMode(), CZorareView::modeSelect);
    EXPECT_EQ(view->GetToolCommand(), UINT(ID_TOOL_SELECT));
}

TEST_F(ViewTrackTest, TheDeleteKeyTakesTheSelectionAwayInOneUndoStep) {
    AddRect(100, 100, 300, 300);
    AddRect(400, 100, 600, 300);
    // Pressed while nothing is selected, to show that the key does not fall back on some other
    // stroke.
    Key(VK_DELETE);
    EXPECT_EQ(doc->GetStrokeCount(), base + 2) << "nothing selected, nothing deleted";
    Drag(Px(50, 50), Px(650, 400));
    ASSERT_EQ(view->GetSelection().size(), 2u);
    Key(VK_DELETE);
    EXPECT_EQ(doc->GetStrokeCount(), base);
    EXPECT_TRUE(view->GetSelection().empty());
    // One undo must return both strokes.
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(doc->GetStrokeCount(), base + 2);
}

TEST_F(ViewTrackTest, TheTextToolButtonsMenuArmsTheTextToolChosen) {
    QStringList entries;
    QString checked;
    // Scheduled before the command, because the menu runs an event loop of its own inside it; the
    // lambda runs from that loop, once the menu is open.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            entries << a->text();
            if (a->isChecked()) checked = a->text();
        }
        // Chosen as the keyboard chooses it.
        menu->setActiveAction(menu->actions().at(2));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Return triggers the active entry and closes the menu, which lets the command go on.
        QApplication::sendEvent(menu, &enter);
    });
    Command(ID_TOOL_TEXT_PALETTE);
    MessageQueue::ProcessPending();
    EXPECT_EQ(entries, QStringList({"文章", "1行文字列", "変形文字列", "3D文字列"}));
    EXPECT_EQ(checked, QStringLiteral("文章"));
    // The tool number is the index of the entry in the menu, here the third one.
    EXPECT_EQ(view->m_nTextTool, 2);
    EXPECT_EQ(view->GetToolCommand(), UINT(ID_TOOL_DECORATED_TEXT));
}

namespace {

TEST_F(ViewTrackTest, TheOneLineToolDrawsItsTextWithTheViewsDialog) {
    Command(ID_TOOL_ONE_LINE);
    Drag(Px(150, 300), Px(850, 420));
    // The dialog takes the focus from the view: the text stays in the making.
    MessageQueue::ProcessPending();
    COneLineStringDlg* dlg = view->GetOneLineStringDlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->IsWindowVisible());
    // The text is typed into the control's own widget, as a user would do, and not written into
    // the stroke.
    auto* text = dynamic_cast<KstComboBoxCtrl*>(
        dlg->GetDlgItem(int(COneLineStringDlg::IDC_TEXT))->GetWidget());
    ASSERT_NE(text, nullptr);
    text->setEditText(QString::fromUtf8("謹賀新年"));
    // Beside the view where the screen has room, else at its right edge: on it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CRect d;
    dlg->GetWindowRect(&d);
    EXPECT_GE(d.left, screen.left());
    // QRect's right is the last column inside, while a window rectangle's right is the first one
    // outside, hence the 1.
    EXPECT_LE(d.right, screen.right() + 1);
    // An inactive frame hides the dialog, and it comes back with the frame.
    view->OnFrameActivate(FALSE);
    EXPECT_FALSE(dlg->IsWindowVisible());
    view->OnFrameActivate(TRUE);
    EXPECT_TRUE(dlg->IsWindowVisible());
    // Confirming the dialog is what adds the text to the document; until then it is only the
    // view's stroke in the making.
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    MessageQueue::ProcessPending();
    ASSERT_EQ(doc->GetStrokeCount(), base + 1);
    auto* one = dynamic_cast<COneLineStringStroke*>(doc->GetStrokeAt(doc->GetLastStrokePosition()));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->m_strText, CString("謹賀新年"));
    // The tool stays armed for the next text, with the dialog.
    EXPECT_NE(view->m_pCurrent, one);
    doc->UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(doc->GetStrokeCount(), base);
}

// The texts of the menu a right click at a design point opens, empty when none.
std::vector<QString> MenuAt(CZorareView* view, CPoint client) {
    // The menu blocks the sending of the message until it closes, so a timer running in the menu's
    // own event loop has to read the entries and close it.
    CPoint screen = client;
    view->ClientToScreen(&screen);
    std::vector<QString> texts;
    auto* timer = new QTimer;
    // Fires repeatedly, as the menu may not be open at the first tick; ticks without a menu do
    // nothing.
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        timer->stop();
        for (QAction* a : menu->actions())
            texts.push_back(a->isSeparator() ? QString("-") : a->text());
        menu->close();
    });
    timer->start();
    // WM_CONTEXTMENU carries screen coordinates, hence the conversion above.
    view->SendMessage(WM_CONTEXTMENU, WPARAM(view->GetSafeHwnd()), MAKELPARAM(screen.x, screen.y));
    MessageQueue::ProcessPending();
    // Needed also when no menu appeared: a timer left running would write to the local list after
    // this function has returned.
    delete timer;
    return texts;
}

TEST_F(ViewTrackTest, ARightClickInTheDesignWindowOffersTheEditCommandsAndGroupingForSeveral) {
    AddRect(100, 100, 300, 300);
    AddRect(400, 400, 600, 600);
    Click(Px(200, 200));
    std::vector<QString> one = MenuAt(view, Px(200, 200));
    ASSERT_FALSE(one.empty());
    // Grouping needs at least two strokes, so it must be missing for one.
    EXPECT_EQ(std::count(one.begin(), one.end(), QString::fromUtf8("ｸﾞﾙｰﾌﾟ化(&G)")), 0);
    Drag(Px(50, 50), Px(700, 700));
    ASSERT_EQ(view->GetSelection().size(), 2u);
    std::vector<QString> two = MenuAt(view, Px(200, 200));
    // Ensures that the two entries and the rest taken from index 2 below exist.
    ASSERT_GE(two.size(), 3u);
    EXPECT_EQ(two[0], QString::fromUtf8("ｸﾞﾙｰﾌﾟ化(&G)"));
    EXPECT_EQ(two[1], QString("-"));
    // The rest is the menu of a single stroke.
    EXPECT_EQ(std::vector<QString>(two.begin() + 2, two.end()), one);
}

} // namespace

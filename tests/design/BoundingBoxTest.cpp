/*
 * Feeds mouse presses, moves and releases to a CBoundingBox and checks the frame it reports, its
 * state codes and the ink it leaves in the XOR layer. A real frame window hosts FrameTestView,
 * whose SelectByTracker the box asks what lies under a click or inside a band. Pointer positions
 * go in as client pixels and rectangles come out in design units, with PX and PY converting
 * between them. Select places a frame and repaints, so the handles on the screen agree with the
 * box before a drag begins.
 */
#include "design/BoundingBox.h"

#include "design/BBoxScrollView.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {
// A view of some rectangles ("strokes") at two design units a pixel, 20 pixels
// in and 10 down, that selects them as the design view does: a click takes
// the next one under the point after the one selected, a band those wholly
// inside it. It paints the frame's handles as the design view does.
class FrameTestView : public CBBoxScrollView {
    DECLARE_DYNCREATE(FrameTestView)
public:
    // Maps two design units to one pixel with the origin at (20, 10), so design point (200, 150)
    // is pixel (120, 85). The mapping mode comes first because extents have no effect in the fixed
    // modes.
    void OnPrepareDC(CDC* pDC, CPrintInfo* = nullptr) override {
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(2, 2);
        pDC->SetViewportExt(1, 1);
        pDC->SetViewportOrg(20, 10);
    }
    void OnDraw(CDC* pDC) override { box.Draw(pDC); }
    // Rounds to the nearest grid multiple: with a grid of 50, 160 becomes 185 / 50 = 3, thus 150.
    // A grid of 0 leaves the point alone.
    void SnapToGrid(POINT* pt) const override {
        if (!grid) return;
        pt->x = (pt->x + grid / 2) / grid * grid;
        pt->y = (pt->y + grid / 2) / grid * grid;
    }
    // Answers the box in two ways. A band that is not empty gives the union of the strokes wholly
    // inside it, or FALSE if there are none. An empty band is a click at (x, y) and picks one
    // stroke. pFrame has room for two rectangles: the frame, and the clip rectangle when *pbClip
    // is set.
    BOOL SelectByTracker(int x, int y, RECT* pFrame, BOOL* pbClip) override {
        ++selections;
        lastFrame = *pFrame;
        *pbClip = FALSE;
        const CRect band(*pFrame);
        if (!band.IsRectEmpty()) {
            CRect all;
            for (const CRect& r : strokes)
                if (r.left >= band.left && r.right <= band.right && r.top >= band.top &&
                    r.bottom <= band.bottom)
                    all.UnionRect(all, r);
            if (all.IsRectEmpty()) return FALSE;
            *pFrame = all;
            return TRUE;
        }
        const int n = int(strokes.size());
        // Starts after the selected stroke and comes to it last, so repeated clicks go round the
        // overlapping ones and a lone stroke stays selected. With 0 selected and 0 and 2 under the
        // point, 1 is passed over and 2 is taken.
        for (int k = 1; k <= n; ++k) {
            const int i = (selected + k) % n;
            const CRect& r = strokes[i];
            if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
                selected = i;
                pFrame[0] = r;
                if (clipOf == i) {
                    pFrame[1] = clip;
                    *pbClip = TRUE;
                }
                return TRUE;
            }
        }
        return FALSE;
    }
    CBoundingBox box;
    std::vector<CRect> strokes;
    // Index into strokes. -1 means none, and makes the search in SelectByTracker begin at stroke
    // 0.
    int selected = -1;
    int selections = 0;
    int grid = 0;
    // Index of the stroke that has a clip rectangle, or -1 for none.
    int clipOf = -1;
    CRect clip;
    RECT lastFrame{};
};
IMPLEMENT_DYNCREATE(FrameTestView, CBBoxScrollView)

// Client pixels of a design point of the view.
int PX(int x) {
    // Repeats the mapping set in OnPrepareDC, so the two have to change together.
    return 20 + x / 2;
}
int PY(int y) {
    return 10 + y / 2;
}

// Counts the pixels that are not black, whatever their colour, with alpha masked out. On the XOR
// layer that is the number of pixels that alter the screen.
int WhitePixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0) ++n;
    return n;
}

class BoundingBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = new CWinApp("ﾌﾚｰﾑ");
        frame = new CFrameWnd;
        CCreateContext context;
        // The frame creates the view itself from this runtime class, which is why FrameTestView is
        // declared for dynamic creation.
        context.m_pNewViewClass = RUNTIME_CLASS(FrameTestView);
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 480, 360),
                                  nullptr, nullptr, 0, &context));
        app->m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        view = dynamic_cast<FrameTestView*>(frame->GetActiveView());
        if (!view)
            view = dynamic_cast<FrameTestView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST));
        ASSERT_NE(view, nullptr);
        // The design area is 900 by 700 units. The first TRUE allows selection bands; the band
        // test turns it off later.
        view->box.SetViewInfo(view, 0, 0, 900, 700, 0, TRUE, FALSE, RGB(255, 255, 255), TRUE);
        // Stroke 2 lies inside stroke 0, so a click at (200, 150) has two candidates. Stroke 1
        // stands apart from both.
        view->strokes = {CRect(100, 100, 300, 200), CRect(400, 300, 500, 400),
                         CRect(150, 120, 250, 180)};
        Repaint();
    }
    void TearDown() override {
        // The main window is unset if SetUp stopped early. Messages still queued by the closing
        // window are handled next, and a quit request is cleared so that it cannot reach the next
        // test. The application goes last.
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        MessageQueue::ProcessPending();
        MessageQueue::ClearQuit();
        delete app;
    }
    // A paint of the whole window: the screen anew, the XOR layer wiped.
    void Repaint() { shot = view->GetWidget()->grab().toImage(); }
    // Sets the frame without the mouse. The repaint matters: it draws the handles into the picture
    // and empties the XOR layer, so ink found there later comes from the step under test.
    void Select(const CRect& r, BOOL bRotatable = FALSE) {
        view->box.SetRotatable(bRotatable);
        view->box.SetRect(r.left, r.top, r.right, r.bottom, FALSE, TRUE);
        Repaint();
    }
    // The stop halfway makes the box take off and redraw its outline during the drag, so leftovers
    // from an unfinished erase would show. Returns what OnRelease reports, which names the kind of
    // drag.
    int Drag(POINT from, POINT to, UINT flags = MK_LBUTTON) {
        view->box.OnPress(flags, from.x, from.y);
        view->box.OnMove(flags, (from.x + to.x) / 2, (from.y + to.y) / 2);
        view->box.OnMove(flags, to.x, to.y);
        return view->box.OnRelease(flags, to.x, to.y);
    }
    CRect FrameRect() {
        RECT r;
        view->box.GetRect(&r);
        return r;
    }
    CWinApp* app = nullptr;
    CFrameWnd* frame = nullptr;
    FrameTestView* view = nullptr;
    QImage shot;
};
} // namespace

TEST_F(BoundingBoxTest, HandlesStandOutsideTheFrameAndAnswerTheirCursors) {
    EXPECT_EQ(view->box.HitTest(PX(200), PY(150)), 0) << "no selection, no frame";
    Select(CRect(100, 100, 300, 200));
    // Frame in pixels: (70, 60) to (170, 110); handles 3 pixels outside.
    struct Case {
        // Handles run clockwise from the top left, given by their centres. Opposite handles share
        // a code: 7 for 0 and 4, 6 for 1 and 5, 5 for 2 and 6, 8 for 3 and 7.
        int handle, x, y, code;
    } cases[] = {{0, 67, 57, 7},   {1, 120, 57, 6},  {2, 173, 57, 5}, {3, 173, 85, 8},
                 {4, 173, 113, 7}, {5, 120, 113, 6}, {6, 67, 113, 5}, {7, 67, 85, 8}};
    for (const Case& c : cases) {
        const RECT& r = view->box.GetHandleRects(0)[c.handle];
        EXPECT_EQ(r.left, c.x - 3) << c.handle;
        EXPECT_EQ(r.top, c.y - 3) << c.handle;
        EXPECT_EQ(r.right - r.left, 7);
        EXPECT_EQ(view->box.HitTest(c.x, c.y), c.code) << c.handle;
        EXPECT_EQ(view->box.GetHandle(), c.handle);
    }
    EXPECT_EQ(view->box.HitTest(PX(200), PY(150)), CBoundingBox::hitInside);
    EXPECT_EQ(view->box.HitTest(PX(600), PY(150)), CBoundingBox::hitNone);
    RECT wide{10, 10, 20, 20};
    view->box.InflateForHandles(&wide);
    // Each side grows by 6 pixels: 3 for the distance of the handles from the frame and 3 for half
    // a handle.
    EXPECT_EQ(wide.left, 4);
    EXPECT_EQ(wide.right, 26);
    view->box.SetRotatable(TRUE);
    view->box.InflateForHandles(&wide);
    // The rectangle was not reset, so this starts from 4. A rotatable frame needs 28 pixels on the
    // left, room for the icons outside the handles.
    EXPECT_EQ(wide.left, 4 - 28);
}

TEST_F(BoundingBoxTest, DrawingTwiceTakesTheHandlesOffAndAFlatFrameIsALine) {
    Select(CRect(100, 100, 300, 200));
    const QImage painted = view->ComposedImage();
    view->box.Draw(nullptr); // off: the paint had drawn them
    const QImage off = view->ComposedImage();
    EXPECT_NE(off, painted);
    // 288 pixels in all, 36 to a handle. Drawing is by XOR, so taking the handles off leaves
    // exactly their shape in the layer, and a second Draw cancels it.
    EXPECT_EQ(WhitePixels(view->XorLayer()), 8 * 36) << "eight handle squares";
    view->box.Draw(nullptr);
    EXPECT_EQ(view->ComposedImage(), painted);

    view->box.SetViewInfo(view, 0, 0, 900, 700, 0, TRUE, TRUE, RGB(255, 255, 255), TRUE);
    // Top and bottom are both 100, which is pixel row 60. The samples below end in 5, so they miss
    // the middle handle around x = 120, and row 62 has to stay white.
    view->box.SetRect(100, 100, 300, 100, FALSE, TRUE);
    Repaint();
    const QImage line = view->ComposedImage();
    for (int x = 75; x < 165; x += 10)
        EXPECT_EQ(line.pixel(x, 60) & 0xFFFFFF, 0u) << "white XOR on white is black at " << x;
    EXPECT_EQ(line.pixel(100, 62) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(BoundingBoxTest, MovingTheFrameFollowsThePointerAndSnapsItsCorner) {
    struct Case {
        int grid;
        // The pointer travels 60 by 40 units, which takes the corner from (100, 100) to (160,
        // 140). With a grid of 50 that corner becomes (150, 150), and the size stays 200 by 100.
        CRect expected;
    } cases[] = {{0, CRect(160, 140, 360, 240)}, {50, CRect(150, 150, 350, 250)}};
    for (const Case& c : cases) {
        view->grid = c.grid;
        Select(CRect(100, 100, 300, 200));
        // Takes the handles off, copies the layer and puts them back. The copy is needed because
        // the second Draw changes the layer again. The count is what a finished drag may leave
        // behind.
        const int handleInk = WhitePixels([&] {
            view->box.Draw(nullptr);
            QImage l = view->XorLayer().copy();
            view->box.Draw(nullptr);
            return l;
        }());
        EXPECT_EQ(Drag({PX(200), PY(150)}, {PX(260), PY(190)}), CBoundingBox::stateMove);
        EXPECT_EQ(FrameRect(), c.expected) << c.grid;
        RECT press;
        // The rectangle from the moment of the press outlives the drag, so a caller can compare it
        // with the new frame.
        view->box.GetPressRect(&press);
        EXPECT_EQ(CRect(press), CRect(100, 100, 300, 200));
        EXPECT_EQ(view->box.GetState(), 0);
        EXPECT_FALSE(view->box.IsDragging());
        // Only the taking off of the old handles is left of the drag.
        EXPECT_EQ(WhitePixels(view->XorLayer()), handleInk) << c.grid;
    }
}

TEST_F(BoundingBoxTest, ResizingByHandlesKeepsTheOppositeCorner) {
    struct Case {
        const char* what;
        POINT grab;
        POINT to;
        UINT flags;
        CRect expected;
    } cases[] = {
        {"bottom-right", {173, 113}, {PX(400), PY(260)}, MK_LBUTTON, CRect(100, 100, 400, 260)},
        {"top edge", {120, 57}, {PX(200), PY(40)}, MK_LBUTTON, CRect(100, 40, 300, 200)},
        {"left edge past the right",
         {67, 86},
         {PX(360), PY(150)},
         MK_LBUTTON,
         CRect(360, 100, 300, 200)},
        // Shift: the corner follows the coordinate that gives the larger frame.
        {"proportional",
         {173, 113},
         {PX(500), PY(220)},
         MK_LBUTTON | MK_SHIFT,
         CRect(100, 100, 500, 300)},
        {"proportional in height",
         {173, 113},
         {PX(320), PY(400)},
         MK_LBUTTON | MK_SHIFT,
         CRect(100, 100, 700, 400)},
    };
    for (const Case& c : cases) {
        Select(CRect(100, 100, 300, 200));
        // The dragged edge goes to the pointer itself, not by the distance travelled: the corner
        // handle is gripped at 173, 3 pixels outside the frame, yet dropping it at PX(400) gives
        // exactly 400. An edge pulled past its opposite is kept as it is, with left 360 and right
        // 300. With Shift the 2 to 1 shape holds: a width of 400 asks for a height of 200, more
        // than the pointer's 120, so the width decides.
        EXPECT_EQ(Drag(c.grab, c.to, c.flags), CBoundingBox::stateResize) << c.what;
        EXPECT_EQ(FrameRect(), c.expected) << c.what;
    }
}

TEST_F(BoundingBoxTest, ABandFromEmptySpaceSelectsWhatLiesWhollyInside) {
    // Nothing selected; the band from (350, 250) to (550, 450) holds stroke 1.
    EXPECT_EQ(Drag({PX(350), PY(250)}, {PX(550), PY(450)}), CBoundingBox::stateBand);
    // The view receives the band in design units. The frame then shrinks from the band to the
    // stroke found in it.
    EXPECT_EQ(CRect(view->lastFrame), CRect(350, 250, 550, 450));
    EXPECT_TRUE(view->box.IsShown());
    EXPECT_EQ(FrameRect(), CRect(400, 300, 500, 400));
    // A band over nothing: no frame.
    EXPECT_EQ(Drag({PX(600), PY(20)}, {PX(800), PY(80)}), CBoundingBox::stateBand);
    EXPECT_FALSE(view->box.IsShown());
    EXPECT_EQ(view->box.HitTest(PX(700), PY(50)), 0);
    // Without bands a drag from empty space selects nothing and lets go.
    view->box.SetViewInfo(view, 0, 0, 900, 700, 0, FALSE, FALSE, RGB(255, 255, 255), TRUE);
    view->box.OnPress(MK_LBUTTON, PX(600), PY(20));
    view->box.OnMove(MK_LBUTTON, PX(700), PY(60));
    // With bands off and nothing under the pointer there is nothing to drag, so the mouse must not
    // stay captured.
    EXPECT_NE(CWnd::GetCapture(), view);
}

TEST_F(BoundingBoxTest, ClicksCycleThroughOverlappingStrokesAndADragFromAStrokeMovesIt) {
    const POINT at{PX(200), PY(150)}; // inside strokes 0 and 2
    int seen[3];
    for (int& s : seen) {
        view->box.OnPress(MK_LBUTTON, at.x, at.y);
        // A press and release on the same spot is a click, not a drag, and reports 0.
        EXPECT_EQ(view->box.OnRelease(MK_LBUTTON, at.x, at.y), 0);
        s = view->selected;
    }
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 2);
    EXPECT_EQ(seen[2], 0);
    // A drag that starts on an unselected stroke selects it and moves it.
    view->box.Reset();
    // Cleared along with the box, so that the next press meets a stroke that is not selected yet.
    view->selected = -1;
    EXPECT_EQ(Drag({PX(450), PY(350)}, {PX(470), PY(350)}), CBoundingBox::stateMove);
    EXPECT_EQ(FrameRect(), CRect(420, 300, 520, 400));
}

TEST_F(BoundingBoxTest, RotationAndSkewIconsGiveAngleAndFactors) {
    // Frame 200 by 100 design units: (100, 100, 300, 200), centre (200, 150).
    Select(CRect(100, 100, 300, 200), TRUE);
    const RECT* icons = view->box.GetIconRects();
    const POINT topRight{icons[2].left + 8, icons[2].top + 8};
    EXPECT_EQ(view->box.HitTest(topRight.x, topRight.y), CBoundingBox::hitRotate);
    // A quarter turn clockwise about the centre (y grows downwards).
    const CPoint c(PX(200), PY(150));
    // The vector from the centre to the icon. With y growing downwards, (x, y) turned a quarter
    // clockwise is (-y, x), which gives the target point in the next line. Icon centres lie 8
    // pixels in from their corner.
    const CPoint v = CPoint(topRight) - c;
    EXPECT_EQ(Drag(topRight, {c.x - v.y, c.y + v.x}), CBoundingBox::stateRotate);
    EXPECT_NEAR(view->box.GetAngle(), std::numbers::pi / 2, 0.05);
    // A small turn the other way is nearly a whole turn.
    Select(CRect(100, 100, 300, 200), TRUE);
    EXPECT_EQ(Drag(topRight, {topRight.x - 4, topRight.y - 4}), CBoundingBox::stateRotate);
    // Angles are reported from 0 up to a whole turn, so a few degrees anticlockwise come out just
    // below 2 pi and not as a negative number.
    EXPECT_GT(view->box.GetAngle(), 1.8 * std::numbers::pi);
    EXPECT_LT(view->box.GetAngle(), 2 * std::numbers::pi);

    struct Skew {
        int icon, dx, dy, state;
        double f1, f2;
    } skews[] = {{5, -50, 0, CBoundingBox::stateSkewTop, 0, 0.5},
                 {6, -50, 0, CBoundingBox::stateSkewBottom, 0, -0.5},
                 {7, 0, 25, CBoundingBox::stateSkewLeft, -0.25, 0},
                 {8, 0, 25, CBoundingBox::stateSkewRight, 0.25, 0}};
    // A drag of 50 pixels is 100 design units, half the frame's width of 200, and gives 0.5; 25
    // pixels give 0.25. The same movement on the opposite side has the opposite sign. Sliding the
    // top or bottom sets the second factor, the left or right side the first.
    for (const Skew& s : skews) {
        Select(CRect(100, 100, 300, 200), TRUE);
        const RECT& r = view->box.GetIconRects()[s.icon];
        const POINT from{r.left + 8, r.top + 8};
        EXPECT_EQ(Drag(from, {from.x + s.dx, from.y + s.dy}), s.state) << s.icon;
        EXPECT_NEAR(view->box.GetSkewFactor1(), s.f1, 1e-9) << s.icon;
        EXPECT_NEAR(view->box.GetSkewFactor2(), s.f2, 1e-9) << s.icon;
    }
    // The centre icon moves the rotation centre.
    Select(CRect(100, 100, 300, 200), TRUE);
    const RECT& centre = view->box.GetIconRects()[0];
    EXPECT_EQ(view->box.HitTest(centre.left + 8, centre.top + 8), CBoundingBox::hitCentre);
    EXPECT_EQ(Drag({centre.left + 8, centre.top + 8}, {PX(260), PY(170)}),
              CBoundingBox::stateCentre);
    EXPECT_EQ(view->box.GetRotationCentre().x, 260);
    EXPECT_EQ(view->box.GetRotationCentre().y, 170);
}

TEST_F(BoundingBoxTest, ARightClickDuringAResizeRestoresTheFrame) {
    Select(CRect(100, 100, 300, 200));
    view->box.OnPress(MK_LBUTTON, 173, 113);
    view->box.OnMove(MK_LBUTTON, PX(420), PY(300));
    // The frame already follows the pointer during the drag, so the right button has something to
    // undo. It restores the frame, ends the state and gives up the mouse capture.
    EXPECT_EQ(FrameRect(), CRect(100, 100, 420, 300));
    view->box.OnRightButton();
    EXPECT_EQ(FrameRect(), CRect(100, 100, 300, 200));
    EXPECT_EQ(view->box.GetState(), 0);
    EXPECT_NE(CWnd::GetCapture(), view);
    // The handles are back as the paint drew them: nothing is left in the layer
    // but their drawing, which the screen already shows, taken off and put back.
    EXPECT_EQ(WhitePixels(view->XorLayer()), 0);
}

TEST_F(BoundingBoxTest, TheClipRectangleOfAClippedPictureIsDraggedOnItsOwn) {
    view->clipOf = 0;
    view->clip = CRect(140, 120, 260, 180);
    // A click on stroke 0 makes the view return two rectangles, and from then on the box has a
    // clip rectangle as well as a frame.
    view->box.OnPress(MK_LBUTTON, PX(200), PY(150));
    view->box.OnRelease(MK_LBUTTON, PX(200), PY(150));
    ASSERT_TRUE(view->box.HasClipRect());
    Repaint();
    // The clip rectangle's handles stand inside it: bottom-right at (150, 90) - 3.
    const RECT& h = view->box.GetHandleRects(1)[4];
    // The first 3 is the distance inwards from the clip's edge, the second half a handle. 150 - 6
    // puts the left side at 144.
    EXPECT_EQ(h.left, PX(260) - 3 - 3);
    EXPECT_EQ(Drag({h.left + 3, h.top + 3}, {PX(280), PY(190)}), CBoundingBox::resultClipResized);
    RECT clip;
    view->box.GetRectByIndex(&clip, 1);
    EXPECT_EQ(clip.right, 280);
    EXPECT_EQ(clip.top, 119);
    EXPECT_EQ(FrameRect(), CRect(100, 100, 300, 200)) << "the picture stays";
    // Inside the clip rectangle a drag moves it (result 11).
    EXPECT_EQ(Drag({PX(200), PY(150)}, {PX(210), PY(150)}), CBoundingBox::resultClipMoved);
    view->box.GetRectByIndex(&clip, 1);
    // The drag covers 10 design units, 5 pixels, so the clip's left side goes from 140 to 150.
    EXPECT_EQ(clip.left, 150);
}

TEST_F(BoundingBoxTest, PictureOfTheFrameWithItsHandlesAndIconsDuringARotation) {
    Select(CRect(100, 100, 500, 400), TRUE);
    const RECT* icons = view->box.GetIconRects();
    EXPECT_FALSE(CRect(icons[0]).IsRectEmpty());
    const QImage rest = shot;
    view->box.OnPress(MK_LBUTTON, icons[2].left + 8, icons[2].top + 8);
    view->box.OnMove(MK_LBUTTON, icons[2].left + 40, icons[2].top + 60);
    // Taken between the move and the release, since the turned outline is in the XOR layer only
    // while the drag lasts.
    const QImage turning = view->ComposedImage();
    EXPECT_NE(turning, rest);
    view->box.OnRelease(MK_LBUTTON, icons[2].left + 40, icons[2].top + 60);
    // Pictures are written, at twice their size, only when this variable names a folder. The
    // comparison above runs either way.
    if (const char* shots = getenv("POSTCARD_SHOTS")) {
        rest.scaled(rest.size() * 2).save(QString("%1/selection-frame.png").arg(shots));
        turning.scaled(turning.size() * 2)
            .save(QString("%1/selection-frame-turning.png").arg(shots));
    }
}

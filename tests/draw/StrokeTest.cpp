/*
 * Tests the behaviour of the base CStroke: a drag turned into bounds, scaling, hit tests, moving,
 * pen conversion and archiving. A gesture runs BeginTrack, TrackMove, then EndTrack or CancelTrack
 * on a fake view that records the mouse capture. The return codes carry the outcome: 1 for a
 * started drag, 3 for a finished one, 5 for a cancelled one.
 */
#include "DrawTestSupport.h"

#include "draw/Stroke.h"
#include "platform/core/Exception.h"
#include "platform/ui/WinDefs.h"

#include <gtest/gtest.h>

using namespace DrawTest;

namespace {
struct DragCase {
    UINT flags;
    POINT to;
    RECT expected;
};

// A plain CStroke has no pen to convert, so this kind supplies one and lets the test set and read
// it directly.
class PenStroke : public CStroke {
public:
    BOOL SetLogPen(const LOGPEN* p) override {
        pen = *p;
        return TRUE;
    }
    BOOL GetLogPen(LOGPEN* p) const override {
        *p = pen;
        return TRUE;
    }
    LOGPEN pen{};
};
} // namespace

TEST(Stroke, DragFromPressPointGivesBandRectangle) {
    // Pressed at (100, 100). Shift makes a square of the longer side: moves of 50 and 20 give 50
    // by 50, in the direction of the drag. Control takes the press point as the centre, so the
    // same move reaches 50 and 20 to both sides. Together they give a square of 100 about the
    // centre.
    const DragCase cases[] = {
        {0, {150, 120}, {100, 100, 150, 120}},
        {0, {50, 60}, {50, 60, 100, 100}},
        {MK_SHIFT, {150, 120}, {100, 100, 150, 150}},
        {MK_SHIFT, {50, 120}, {50, 100, 100, 150}},
        {MK_CONTROL, {150, 120}, {50, 80, 150, 120}},
        {MK_SHIFT | MK_CONTROL, {150, 120}, {50, 50, 150, 150}},
    };
    for (const DragCase& c : cases) {
        FakeView view;
        CStroke s;
        EXPECT_EQ(s.BeginTrack(c.flags, 100, 100, nullptr, view.View()), 1);
        EXPECT_TRUE(view.capture);
        s.TrackMove(c.flags, c.to.x, c.to.y, nullptr, view.View());
        EXPECT_EQ(s.EndTrack(c.flags, c.to.x, c.to.y, nullptr, view.View()), 3);
        EXPECT_FALSE(view.capture);
        RECT rc;
        EXPECT_EQ(*s.GetRect(&rc), c.expected) << c.to.x << "," << c.to.y << " flags " << c.flags;
        SIZE size;
        s.GetSize(&size);
        EXPECT_EQ(size.cx, c.expected.right - c.expected.left);
        EXPECT_EQ(size.cy, c.expected.bottom - c.expected.top);
    }
}

TEST(Stroke, EmptyDragIsCancelled) {
    FakeView view;
    // One unit across with no height still counts as empty.
    for (POINT to : {POINT{100, 100}, POINT{101, 100}}) {
        CStroke s;
        s.BeginTrack(0, 100, 100, nullptr, view.View());
        s.TrackMove(0, to.x, to.y, nullptr, view.View());
        EXPECT_EQ(s.EndTrack(0, to.x, to.y, nullptr, view.View()), 5);
    }
}

TEST(Stroke, BandCornersSnapToTheGrid) {
    FakeView view;
    view.grid = 10;
    CStroke s;
    // Both ends go to the nearest multiple of 10, up or down: 103 and 98 to 100, 146 and 151 to
    // 150.
    s.BeginTrack(0, 103, 98, nullptr, view.View());
    s.TrackMove(0, 146, 151, nullptr, view.View());
    EXPECT_EQ(s.EndTrack(0, 146, 151, nullptr, view.View()), 3);
    RECT rc;
    EXPECT_EQ(*s.GetRect(&rc), (RECT{100, 100, 150, 150}));
}

TEST(Stroke, CancelTrackEmptiesTheStroke) {
    FakeView view;
    CStroke s;
    s.BeginTrack(MK_SHIFT, 10, 10, nullptr, view.View());
    s.TrackMove(MK_SHIFT, 40, 40, nullptr, view.View());
    s.CancelTrack(nullptr, view.View());
    RECT rc;
    EXPECT_EQ(*s.GetRect(&rc), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(s.GetTrackFlags(), 0);
    EXPECT_FALSE(view.capture);
}

TEST(Stroke, MapRectScalesBounds) {
    // In turn: x doubled and y halved; an old frame of zero width, which cannot be divided by and
    // leaves the bounds alone; 10 * 5 / 100 cut down to 0; and a mirrored frame, where 10 and 20
    // become 90 and 80 and are then sorted.
    struct Case {
        RECT bounds, oldFrame, newFrame, expected;
    } cases[] = {
        {{10, 10, 20, 20}, {0, 0, 100, 100}, {0, 0, 200, 50}, {20, 5, 40, 10}},
        {{10, 10, 20, 20}, {0, 0, 0, 100}, {0, 0, 200, 50}, {10, 10, 20, 20}},
        {{10, 10, 20, 20}, {0, 0, 100, 100}, {0, 0, 5, 5}, {0, 0, 1, 1}},
        {{10, 10, 20, 20}, {0, 0, 100, 100}, {100, 0, 0, 100}, {80, 10, 90, 20}},
    };
    for (const Case& c : cases) {
        CStroke s;
        s.SetRect(&c.bounds);
        s.MapRect(c.oldFrame, c.newFrame, -1);
        RECT rc;
        EXPECT_EQ(*s.GetRect(&rc), c.expected);
        SIZE size;
        EXPECT_EQ(s.GetSize(&size)->cx, 10) << "the size cache stays";
    }
}

TEST(Stroke, HitTestLeavesRightAndBottomEdgesOut) {
    CStroke s;
    RECT rc{10, 20, 30, 40};
    s.SetRect(&rc);
    struct Case {
        POINT pt;
        BOOL hit;
    } cases[] = {
        {{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 25}, FALSE}, {{15, 40}, FALSE}, {{9, 25}, FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(s.HitTest(c.pt), c.hit) << c.pt.x << "," << c.pt.y;
    // Touching edges count as inside here, although a point on the right or bottom edge misses.
    RECT outer{0, 0, 30, 40}, inner{11, 20, 30, 40};
    EXPECT_TRUE(s.IsInside(&outer));
    EXPECT_FALSE(s.IsInside(&inner));
}

TEST(Stroke, ConvertPenWidthTurnsSolidPensIntoThousandthsOfAnInch) {
    PenStroke s;
    // Widths are tenths of a millimetre: 3 * 1000 / 254 is 11.8, rounded to 12. A dashed pen
    // succeeds unchanged, and a stroke without a pen fails.
    s.pen = LOGPEN{PS_SOLID, {3, 3}, 0};
    EXPECT_TRUE(s.ConvertPenWidth());
    EXPECT_EQ(s.pen.lopnWidth.x, 12);
    EXPECT_EQ(s.pen.lopnWidth.y, 12);
    s.pen = LOGPEN{PS_DASH, {3, 3}, 0};
    EXPECT_TRUE(s.ConvertPenWidth());
    EXPECT_EQ(s.pen.lopnWidth.x, 3);
    CStroke none;
    EXPECT_FALSE(none.ConvertPenWidth());
}

TEST(Stroke, MoveToAsksTheDocumentToRepaintBothAreas) {
    FakeDoc doc;
    CStroke s(doc.Doc());
    RECT rc{0, 0, 10, 10}, to{30, 30, 20, 20};
    s.SetRect(&rc);
    // The target's corners are reversed and get sorted. The old area has to be repainted as well
    // as the new one, or the picture there would remain.
    s.MoveTo(&to);
    RECT now;
    EXPECT_EQ(*s.GetRect(&now), (RECT{20, 20, 30, 30}));
    ASSERT_EQ(doc.repainted.size(), 2u);
    EXPECT_EQ(doc.repainted[0], rc);
    SIZE size;
    EXPECT_EQ(s.GetSize(&size)->cx, 10);
}

TEST(Stroke, ArchiveHoldsClassTagVersionBoundsAndSize) {
    CStroke s;
    RECT rc{1, 2, 11, 22};
    s.SetRect(&rc);
    QByteArray expected = QByteArray::fromHex("ffff0100"
                                              "0700") +
                          "CStroke" + QByteArray::fromHex("01") + Le32({1, 2, 11, 22, 10, 20});
    QByteArray bytes = StoredObject(&s);
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    ASSERT_TRUE(back);
    RECT got;
    EXPECT_EQ(*back->GetRect(&got), rc);
    EXPECT_EQ(back->GetDocument(), nullptr);
}

TEST(Stroke, UnknownVersionByteIsBadSchema) {
    QByteArray bytes = QByteArray::fromHex("ffff0100"
                                           "0700") +
                       "CStroke" + QByteArray::fromHex("02") + Le32({1, 2, 11, 22, 10, 20});
    int cause = -1;
    try {
        delete LoadStroke(bytes);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badSchema);
}

TEST(Stroke, DoubleClickInsideEditsOnlyWhenTheKindCan) {
    CStroke s;
    RECT rc{0, 0, 10, 10};
    s.SetRect(&rc);
    EXPECT_EQ(s.TrackDblClk(0, 5, 5, nullptr, nullptr), 6);
    // Null is the answer of a kind that cannot turn; the caller keeps the original then.
    EXPECT_EQ(s.Rotate(1.0, nullptr), nullptr);
}

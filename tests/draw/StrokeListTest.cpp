/*
 * Checks the list that owns its strokes: hit tests that step through overlapping strokes,
 * relinking of nodes, the union of bounds and deletion. New strokes go to the tail, which is the
 * front for hit tests, and a POSITION stays valid while its node moves. The factory that turns
 * old-format tags into strokes is tested at the end.
 */
#include "DrawTestSupport.h"

#include "draw/PolygonStroke.h"
#include "draw/RectStroke.h"
#include "draw/RoundRectStroke.h"
#include "draw/StrokeList.h"

#include <gtest/gtest.h>

using namespace DrawTest;

namespace {
CStroke* At(RECT rc) {
    auto* s = new CStroke;
    s->SetRect(&rc);
    return s;
}

// Counts deletions, so that the list's ownership shows.
struct Counted : CStroke {
    explicit Counted(int* p) : deleted(p) {}
    // Runs through the virtual destructor of CStroke when the list deletes by base pointer. The
    // counter must outlive the list.
    ~Counted() override { ++*deleted; }
    int* deleted;
};
} // namespace

TEST(StrokeList, HitTestOnEmptyListFindsNothing) {
    CStrokeList list;
    EXPECT_EQ(list.HitTestPoint(nullptr, 0, 0, TRUE), nullptr);
    RECT rc;
    EXPECT_EQ(*list.GetBounds(&rc), (RECT{0, 0, 0, 0}));
}

TEST(StrokeList, RepeatedHitsStepThroughOverlappingStrokes) {
    CStrokeList list;
    POSITION p = list.Add(At({0, 0, 10, 10}));
    POSITION q = list.Add(At({0, 0, 20, 20}));
    POSITION r = list.Add(At({0, 0, 30, 30}));
    // The last stroke added is the front. A walk begins just past the start, goes through the
    // strokes under the point and wraps round, so the start itself comes last: from the front R,
    // Q, P and then R again.
    struct Case {
        POSITION start;
        BOOL fromFront;
        POSITION expected;
    } cases[] = {
        {nullptr, TRUE, r},  {r, TRUE, q},  {q, TRUE, p},  {p, TRUE, r},
        {nullptr, FALSE, p}, {p, FALSE, q}, {r, FALSE, p},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.HitTestPoint(c.start, 5, 5, c.fromFront), c.expected);
    // Only R lies under (25, 25); started at R the walk ends with R itself.
    EXPECT_EQ(list.HitTestPoint(r, 25, 25, TRUE), r);
    EXPECT_EQ(list.HitTestPoint(nullptr, 40, 40, TRUE), nullptr);
}

TEST(StrokeList, HitTestRectTakesStrokesWhollyInside) {
    CStrokeList list;
    POSITION p = list.Add(At({0, 0, 10, 10}));
    list.Add(At({0, 0, 30, 30}));
    // The corners are reversed and must be sorted to (-1, -1, 20, 20) first; the stroke reaching
    // to 30 sticks out.
    EXPECT_EQ(list.HitTestRect(nullptr, RECT{20, 20, -1, -1}, TRUE), p);
}

TEST(StrokeList, MovesRelinkNodesAndKeepPositions) {
    CStrokeList list;
    POSITION a = list.Add(At({0, 0, 1, 1}));
    POSITION b = list.Add(At({0, 0, 2, 2}));
    POSITION c = list.Add(At({0, 0, 3, 3}));
    list.MoveBefore(a, a);
    EXPECT_EQ(list.IndexOf(a), 0);
    // The second argument is the node that moves. The order goes from a b c to c a b, a b c, b a c
    // and finally a c b.
    list.MoveBefore(a, c);
    EXPECT_EQ(list.GetHeadPosition(), c);
    EXPECT_EQ(list.IndexOf(a), 1);
    list.MoveToTail(c);
    EXPECT_EQ(list.GetTailPosition(), c);
    list.MoveToHead(b);
    EXPECT_EQ(list.IndexOf(b), 0);
    list.MoveAfter(c, b);
    EXPECT_EQ(list.GetTailPosition(), b);
    EXPECT_EQ(list.IndexOf(a), 0);
    EXPECT_EQ(list.GetCount(), 3);
    RECT rc{0, 0, 2, 2};
    RECT got;
    EXPECT_EQ(*list.GetStroke(b)->GetRect(&got), rc);
    CStrokeList other;
    POSITION foreign = other.Add(At({0, 0, 1, 1}));
    EXPECT_EQ(list.IndexOf(foreign), -1);
}

TEST(StrokeList, BoundsAreTheUnionOfRectangles) {
    CStrokeList list;
    list.Add(At({10, 10, 20, 20}));
    list.Add(At({-5, 15, 0, 40}));
    EXPECT_EQ(list.Add(nullptr), nullptr);
    RECT rc;
    EXPECT_EQ(*list.GetBounds(&rc), (RECT{-5, 10, 20, 40}));
}

TEST(StrokeList, OwnsItsStrokes) {
    int deleted = 0;
    {
        CStrokeList list;
        list.Add(new Counted(&deleted));
        list.Add(new Counted(&deleted));
        list.DeleteAll();
        EXPECT_EQ(deleted, 2);
        EXPECT_TRUE(list.IsEmpty());
        list.Add(new Counted(&deleted));
    }
    EXPECT_EQ(deleted, 3);
}

TEST(LegacyFactory, TagsMakeTheirKinds) {
    FakeDoc doc;
    struct Case {
        unsigned tag;
        const CRuntimeClass* cls;
    } cases[] = {
        {0, RUNTIME_CLASS(CRectStroke)},
        {1, RUNTIME_CLASS(CEllipseStroke)},
        {2, RUNTIME_CLASS(CPolygonStroke)},
        {4, RUNTIME_CLASS(CRoundRectStroke)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CStroke> s(CreateLegacyStroke(c.tag, doc.Doc()));
        ASSERT_TRUE(s) << c.tag;
        EXPECT_EQ(s->GetRuntimeClass(), c.cls);
        EXPECT_EQ(s->GetDocument(), doc.Doc());
    }
    // An unknown tag gives null, so callers must test the result. Tags are not the GetStrokeType
    // numbers: tag 1 makes an ellipse, whose type is 2.
    for (unsigned tag : {14u, 15u, 19u, 1000u})
        EXPECT_EQ(CreateLegacyStroke(tag, nullptr), nullptr) << tag;
}

// Damaged and hostile design records: each one is refused with the archive's
// exception, and nothing is shared, freed twice or computed past a LONG.
#include "DrawTestSupport.h"

#include "draw/ArcStroke.h"
#include "draw/GroupStroke.h"
#include "draw/PolygonStroke.h"
#include "draw/RectStroke.h"
#include "draw/StrokeList.h"
#include "platform/core/Exception.h"
#include "platform/gdi/Mapping.h"

#include <gtest/gtest.h>

#include <memory>

using namespace DrawTest;

namespace {
// The lowest 32-bit value, -2147483648: subtracting it from a positive coordinate does not fit in
// an int.
constexpr int kTooFar = int(0x80000000u);

// The base record of every stroke: version, rectangle, reference size.
QByteArray BaseRecord(RECT r) {
    // Width and height are subtracted as unsigned so that extreme rectangles wrap instead of
    // overflowing in the test itself: 10 - 0x80000000 gives 0x8000000A.
    return QByteArray::fromHex("01") + Le32({int(r.left), int(r.top), int(r.right), int(r.bottom),
                                             int(unsigned(r.right) - unsigned(r.left)),
                                             int(unsigned(r.bottom) - unsigned(r.top))});
}

// Comes without the class tag, so that a test can decide how the object is introduced.
QByteArray RectBody(RECT r) {
    return BaseRecord(r) + QByteArray::fromHex("01") +
           Le32({int(r.left), int(r.top), int(r.right), int(r.bottom)}) + Le32({0, 0, 0, 0}) +
           Le32({0, 0, 0});
}

// A group of n children whose records follow.
QByteArray GroupBody(int n) {
    // The count n is only announced; the test appends the children, or references in their place.
    return BaseRecord({0, 0, 10, 10}) + QByteArray(1, char(3)) + Le32({n}) + Le32({0, 0, 10, 10}) +
           Le16({0});
}

// The cases name just the fields they change, and the rest keep small default values.
struct PolygonRecord {
    RECT shape{0, 0, 10, 10};
    int penWidth = 1;
    POINT point{0, 0};
};

// The shape goes into both the base record and the polygon's own rectangle, so an extreme value
// reaches both. The pen width is written twice, as the x and y of the pen's width. The brush
// precedes the pen here, while the arc has them the other way round.
QByteArray PolygonObject(const PolygonRecord& p) {
    return StoredClassTag("CPolygonStroke") + BaseRecord(p.shape) + QByteArray::fromHex("01") +
           Le32({int(p.shape.left), int(p.shape.top), int(p.shape.right), int(p.shape.bottom)}) +
           Le32({BS_SOLID, 0, 0}) + Le32({PS_SOLID, p.penWidth, p.penWidth, 0}) +
           Le32({1, 13, 1, 2, 0, 0, int(p.point.x), int(p.point.y)});
}

// The base rectangle stays small, so a refusal can only come from the arc's own shape.
QByteArray ArcObject(RECT shape) {
    return StoredClassTag("CArcStroke") + BaseRecord({0, 0, 10, 10}) + QByteArray::fromHex("01") +
           Le32({int(shape.left), int(shape.top), int(shape.right), int(shape.bottom)}) +
           Le32({0, 0, 10, 10}) + Le32({PS_SOLID, 1, 1, 0}) + Le32({BS_NULL, 0, 0});
}

// The cause of the archive exception that reading the object throws; -1 when
// it reads.
int ObjectCause(const QByteArray& bytes) {
    int cause = -1;
    try {
        std::unique_ptr<CStroke> p(LoadStroke(bytes));
        if (p) {
            RECT rc;
            // Computing the bounds belongs to the check: a record that is accepted must also get
            // through this arithmetic. A null object counts as read.
            p->GetBoundRect(&rc);
        }
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    return cause;
}

// The list is the caller's, so a test can look at what it holds after a failed read.
int ListCause(const QByteArray& bytes, CStrokeList& list) {
    int cause = -1;
    try {
        Load(bytes, [&list](CArchive& ar) { list.Serialize(ar); });
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    return cause;
}
} // namespace

// Class CGroupStroke is index 1, the group index 2: its child refers back to it.
TEST(HostileRecord, GroupChildReferringToTheGroupIsRefused) {
    // Accepting the reference would make the group its own child, and deleting it would come back
    // to itself.
    const QByteArray bytes = StoredClassTag("CGroupStroke") + GroupBody(1) + Le16({2});
    EXPECT_EQ(ObjectCause(bytes), CArchiveException::badIndex);
}

// The rectangle (class 3, object 4) comes once whole and once as a reference.
TEST(HostileRecord, GroupChildReadTwiceIsRefused) {
    // Both places would hold the same rectangle, and the group would delete it twice.
    const QByteArray bytes = StoredClassTag("CGroupStroke") + GroupBody(2) +
                             StoredClassTag("CRectStroke") + RectBody({0, 0, 10, 10}) + Le16({4});
    EXPECT_EQ(ObjectCause(bytes), CArchiveException::badIndex);
}

TEST(HostileRecord, StrokeListWithAStrokeTwiceIsRefusedAndKeepsItsStrokes) {
    CStrokeList list;
    // Already in the list before the read. The count of 1 at the end shows that the failed read
    // neither removed this stroke nor added the one it had read whole.
    list.Add(new CRectStroke);
    const QByteArray bytes =
        Le16({2}) + StoredClassTag("CRectStroke") + RectBody({0, 0, 10, 10}) + Le16({2});
    EXPECT_EQ(ListCause(bytes, list), CArchiveException::badIndex);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(HostileRecord, StrokeListTakesStrokesOnly) {
    CStrokeList list;
    // An empty object list where a stroke should be.
    QByteArray notStroke = QByteArray::fromHex("ffff0000") + Le16({7}) + "CObList" + Le16({0});
    EXPECT_EQ(ListCause(Le16({1}) + notStroke, list), CArchiveException::badClass);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(HostileRecord, StrokeListReadsWhatItWrites) {
    // Reads back a plain stroke and a group with one child, so the guards against repeated objects
    // are shown to let ordinary lists through.
    CStrokeList list, back;
    auto* rect = new CRectStroke;
    RECT rc{10, 20, 30, 40};
    rect->SetNormalRect(&rc);
    list.Add(rect);
    auto* group = new CGroupStroke;
    group->AddChild(new CRectStroke, FALSE);
    list.Add(group);
    const QByteArray bytes = Stored([&list](CArchive& ar) { list.Serialize(ar); });
    ASSERT_EQ(ListCause(bytes, back), -1);
    ASSERT_EQ(back.GetCount(), 2);
    RECT got;
    back.GetStroke(back.GetHeadPosition())->GetRect(&got);
    EXPECT_TRUE(got == rc);
    auto* g = DYNAMIC_DOWNCAST(CGroupStroke, back.GetStroke(back.GetTailPosition()));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetChildCount(), 1);
}

// Stored coordinates beyond the device range would overflow the arithmetic of
// drawing and bounds; within it they read.
TEST(HostileRecord, CoordinatesOutsideTheDeviceRangeAreRefused) {
    // The limit itself is allowed in both directions. At that limit a shape is 2 * limit wide, and
    // a pen of that width is still accepted.
    const int limit = kDeviceCoordLimit;
    struct Case {
        const char* what;
        QByteArray bytes;
        int cause;
    };
    const Case cases[] = {
        {"polygon left", PolygonObject({.shape = {kTooFar, 0, 10, 10}}),
         CArchiveException::badIndex},
        {"polygon point", PolygonObject({.point = {kTooFar, 0}}), CArchiveException::badIndex},
        {"polygon pen", PolygonObject({.penWidth = 0x7FFFFFFF}), CArchiveException::badIndex},
        {"arc shape", ArcObject({kTooFar, 0, 0x7FFFFFFF, 10}), CArchiveException::badIndex},
        {"polygon at the limit",
         PolygonObject({.shape = {-limit, -limit, limit, limit},
                        .penWidth = 2 * limit,
                        .point = {limit, limit}}),
         -1},
        {"arc at the limit", ArcObject({-limit, -limit, limit, limit}), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectCause(c.bytes), c.cause) << c.what;
}

TEST(HostileRecord, ArcAtTheLimitPlacesItsEndsInside) {
    const int limit = kDeviceCoordLimit;
    std::unique_ptr<CStroke> p(LoadStroke(ArcObject({-limit, -limit, limit, limit})));
    auto* arc = DYNAMIC_DOWNCAST(CArcStroke, p.get());
    ASSERT_NE(arc, nullptr);
    // The end point is computed from a shape 2 * limit wide; a result outside the shape would
    // point to an overflow on the way.
    const POINT end = arc->DesignEnd();
    EXPECT_GE(end.x, -limit);
    EXPECT_LE(end.x, limit);
}

/*
 * Checks a stroke made of several polygons that share one list of points. Many tests start from a
 * ring of two nested squares, built out of a metafile record, and compare bounds, counts and
 * points after one operation. The design points are offsets from the top left corner of the
 * bounds, while the draw points are absolute. Stored bytes are compared exactly and loaded back,
 * and fake view and document objects show what happens to the mouse capture and the undo entries.
 */
#include "DrawTestSupport.h"

#include "draw/PolyPolygonStroke.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/MetaFile.h"
#include "platform/ui/Menu.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace DrawTest;

namespace {
const LOGPEN kPen{PS_SOLID, {1, 1}, RGB(0, 0, 0)};
const LOGBRUSH kBrush{BS_SOLID, RGB(0, 0, 255), 0};

// META_POLYPOLYGON of two squares, (10,10)-(90,90) and (30,30)-(70,70).
std::vector<WORD> RingRecord() {
    // The first two words are the 32-bit record size, low word first. After the function come the
    // number of polygons, one point count for each, and then the points as x, y pairs.
    std::vector<WORD> rec = {0, 0, META_POLYPOLYGON, 2, 4, 4};
    for (int v : {10, 10, 90, 10, 90, 90, 10, 90, 30, 30, 70, 30, 70, 70, 30, 70})
        rec.push_back(WORD(v));
    // The size is counted in words, not bytes: 6 leading words and 16 coordinates give 22.
    rec[0] = WORD(rec.size());
    return rec;
}

std::unique_ptr<CPolyPolygonStroke> Ring() {
    auto s = std::make_unique<CPolyPolygonStroke>();
    std::vector<WORD> rec = RingRecord();
    EXPECT_TRUE(s->InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(rec.data()), &kPen,
                                      &kBrush, ALTERNATE, R2_COPYPEN));
    return s;
}

std::vector<POINT> DrawPoints(CPolyPolygonStroke& s) {
    return std::vector<POINT>(s.GetDrawPoints(), s.GetDrawPoints() + s.GetDrawPointCount());
}
} // namespace

TEST(PolyPolygonStroke, MetafileRecordGivesPolygonsAndGeometry) {
    auto s = Ring();
    RECT rc;
    SIZE size;
    EXPECT_EQ(s->GetPolygonCount(), 2);
    EXPECT_EQ(s->GetPolyCounts()[1], 4);
    EXPECT_EQ(s->GetPointCount(), 8);
    // Right and bottom are exclusive: the largest coordinate is 90, so the bounds end at 91 and
    // the width is 91 - 10 = 81.
    EXPECT_EQ(*s->GetRect(&rc), (RECT{10, 10, 91, 91}));
    EXPECT_EQ(s->GetSize(&size)->cx, 81);
    // Point 4 is the first corner of the inner square. Less the origin (10,10) it is the design
    // point (20,20); the draw point keeps (30,30).
    EXPECT_EQ(s->GetPoints()[4], (POINT{20, 20}));
    EXPECT_EQ(s->GetDrawPoints()[4], (POINT{30, 30}));
    EXPECT_EQ(s->GetStrokeType(), STROKE_POLYPOLYGON);
    EXPECT_EQ(s->GetTypeName(), CString("複数多角形"));
}

TEST(PolyPolygonStroke, MetafileRecordsWithoutPolygonsOrPointsMakeNothing) {
    std::vector<std::vector<WORD>> bad = {
        {4, 0, META_POLYPOLYGON, 0},          // no polygons
        {6, 0, META_POLYPOLYGON, 2, 0, 0},    // no points
        {8, 0, META_POLYPOLYGON, 1, 4, 1, 1}, // fewer points than counted
    };
    for (auto& rec : bad) {
        CPolyPolygonStroke s;
        EXPECT_FALSE(s.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(rec.data()), &kPen,
                                          &kBrush, ALTERNATE, R2_COPYPEN));
        EXPECT_EQ(s.GetPointCount(), 0);
    }
}

TEST(PolyPolygonStroke, ArchiveBytes) {
    CPolyPolygonStroke s;
    const POINT pts[5] = {{10, 20}, {30, 20}, {10, 40}, {50, 50}, {60, 60}};
    const int counts[2] = {3, 2};
    ASSERT_TRUE(s.InitPolygons(pts, 5, counts, 2, &kPen, &kBrush));
    // After the class tag and a version byte come bounds and size: x runs from 10 to 60, so the
    // right edge is 61 and the width 51. A second version byte leads the shape rectangle, brush
    // and pen. Then follow fill mode, raster operation, 2 polygons, 5 points, the counts 3 and 2,
    // and the points as offsets, so (50,50) is stored as (40,30).
    QByteArray expected = StoredClassTag("CPolyPolygonStroke") + QByteArray::fromHex("01") +
                          Le32({10, 20, 61, 61, 51, 41}) + QByteArray::fromHex("01") +
                          Le32({10, 20, 61, 61}) + Le32({BS_SOLID, RGB(0, 0, 255), 0}) +
                          Le32({PS_SOLID, 1, 1, 0}) + Le32({ALTERNATE, R2_COPYPEN, 2, 5, 3, 2}) +
                          Le32({0, 0, 20, 0, 0, 20, 40, 30, 50, 40});
    QByteArray bytes = StoredObject(&s);
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    ASSERT_TRUE(back && back->IsKindOf(RUNTIME_CLASS(CPolyPolygonStroke)));
    auto* p = static_cast<CPolyPolygonStroke*>(back.get());
    EXPECT_EQ(p->GetDrawPoints()[3], (POINT{50, 50}));
    EXPECT_EQ(StoredObject(back.get()).toHex(), expected.toHex());
}

TEST(PolyPolygonStroke, DamagedRecordsAreRefused) {
    const QByteArray head =
        StoredClassTag("CPolyPolygonStroke") + QByteArray::fromHex("01") + Le32({0, 0, 2, 2, 2, 2});
    const QByteArray shape =
        Le32({0, 0, 2, 2}) + Le32({BS_SOLID, 0, 0}) + Le32({PS_SOLID, 1, 1, 0});
    struct Case {
        QByteArray bytes;
        int cause;
    };
    // The first row differs in its second version byte, 2 instead of 1. In the second row one
    // polygon claims 3 points where the total is 2. The third promises 0x7fffffff points and ends
    // after a single count.
    const Case cases[] = {
        {head + QByteArray::fromHex("02") + shape + Le32({1, 13, 0, 0}),
         CArchiveException::badSchema},
        // Counts that do not add up to the points.
        {head + QByteArray::fromHex("01") + shape + Le32({1, 13, 1, 2, 3, 0, 0, 1, 1}),
         CArchiveException::generic},
        // A huge count in a short record.
        {head + QByteArray::fromHex("01") + shape + Le32({1, 13, 1, 0x7fffffff, 1}),
         CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        // No cause has the value -1, so a load that throws nothing fails the comparison below.
        int cause = -1;
        try {
            delete LoadStroke(c.bytes);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, c.cause);
    }
}

TEST(PolyPolygonStroke, OldRecordsInBothUnits) {
    // Old records use 16-bit numbers except for the two colours, which take 32 bits. The points
    // are again offsets from the top left corner.
    auto record = [](int version) {
        return Le16({version, 100, 100, 300, 300, 200, 200, 100, 100, 300, 300}) +
               Le16({BS_SOLID}) + Le32({0x00445566}) + Le16({0}) + Le16({PS_SOLID, 20, 20}) +
               Le32({0}) + Le16({2, ALTERNATE, R2_COPYPEN, 5, 3, 2}) +
               Le16({0, 0, 200, 0, 0, 200, 100, 100, 200, 200});
    };
    struct Case {
        int version;
        RECT bounds;
        POINT last;
        int pen;
    };
    // Version 1 values are divided by ten: 300 becomes 30, the pen width 20 becomes 2, and the
    // last point is 10 + 200 / 10 = 30. Version 2 values are taken as they stand.
    const Case cases[] = {{1, {10, 10, 30, 30}, {30, 30}, 2},
                          {2, {100, 100, 300, 300}, {300, 300}, 20}};
    for (const Case& c : cases) {
        CPolyPolygonStroke s;
        Load(record(c.version), [&](CArchive& ar) { s.ReadOld(ar); });
        RECT rc;
        LOGPEN pen;
        EXPECT_EQ(*s.GetRect(&rc), c.bounds);
        EXPECT_EQ(s.GetPolygonCount(), 2);
        EXPECT_EQ(s.GetDrawPoints()[4], c.last);
        s.GetLogPen(&pen);
        EXPECT_EQ(pen.lopnWidth.x, c.pen);
    }
    CPolyPolygonStroke bad;
    int cause = -1;
    try {
        Load(record(4), [&](CArchive& ar) { bad.ReadOld(ar); });
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::generic);
}

TEST(PolyPolygonStroke, ResizingMapsTheShapeAndKeepsTheCounts) {
    struct Case {
        RECT oldFrame, newFrame, shape;
    };
    // The shape rectangle ends one unit beyond the new frame, so 171 gives 172. The third old
    // frame has no width, so no horizontal factor can be formed from it, yet the new width must
    // still be reached.
    const Case cases[] = {
        {{10, 10, 91, 91}, {10, 10, 171, 91}, {10, 10, 172, 92}},
        {{10, 10, 91, 91}, {0, 0, 40, 40}, {0, 0, 41, 41}},
        {{10, 10, 10, 91}, {0, 10, 50, 91}, {0, 10, 50, 92}},
    };
    for (const Case& c : cases) {
        auto s = Ring();
        s->MapRect(c.oldFrame, c.newFrame, 4);
        RECT rc;
        EXPECT_EQ(*s->GetShapeRect(&rc), c.shape);
        EXPECT_EQ(s->GetPolygonCount(), 2);
        EXPECT_EQ(s->GetPointCount(), 8);
    }
    auto s = Ring();
    s->MapRect({10, 10, 91, 91}, {10, 10, 172, 91}, 4);
    // The width goes from 81 to 162, so the offset 80 of this corner doubles to 160, and 10 + 160
    // = 170.
    EXPECT_EQ(s->GetDrawPoints()[1], (POINT{170, 10}));
}

TEST(PolyPolygonStroke, FirstPointIsDraggedInPointEditing) {
    FakeView view;
    FakeDoc doc;
    auto s = Ring();
    s->SetDocument(doc.Doc());
    EXPECT_EQ(s->BeginTrack(0, 10, 10, nullptr, view.View()), STROKE_TRACK_CONTINUE);
    EXPECT_EQ(s->TrackDblClk(0, 50, 50, nullptr, view.View()), STROKE_TRACK_BEGIN);
    EXPECT_TRUE(s->IsEditing());
    // One unit off (10,10) in each direction still grabs point 0. The undo entry is made at the
    // press, before the point moves.
    EXPECT_EQ(s->BeginTrack(0, 11, 9, nullptr, view.View()), STROKE_TRACK_BEGIN);
    ASSERT_EQ(doc.pointUndos.size(), 1u);
    EXPECT_EQ(doc.pointUndos[0].first, 0);
    s->TrackMove(0, 0, 5, nullptr, view.View());
    EXPECT_EQ(s->EndTrack(0, 0, 0, nullptr, view.View()), STROKE_TRACK_MORE);
    EXPECT_EQ(s->TrackDblClk(0, 50, 50, nullptr, view.View()), STROKE_TRACK_EDITED);
    RECT rc;
    // The drag shifts the origin from (10,10) to (0,0). The other points must still be drawn where
    // they were, which the check of point 4 shows.
    EXPECT_EQ(*s->GetRect(&rc), (RECT{0, 0, 91, 91}));
    EXPECT_EQ(DrawPoints(*s)[0], (POINT{0, 0}));
    EXPECT_EQ(DrawPoints(*s)[4], (POINT{30, 30}));
    EXPECT_EQ(s->GetPolygonCount(), 2);
}

TEST(PolyPolygonStroke, DoubleClicks) {
    FakeView view;
    auto s = Ring();
    EXPECT_EQ(s->TrackDblClk(0, 200, 200, nullptr, view.View()), STROKE_TRACK_NOT_HANDLED_EDIT);
    // While the mouse is captured, a double click inside the shape cancels and releases the
    // capture instead of starting point editing.
    view.capture = TRUE;
    EXPECT_EQ(s->TrackDblClk(0, 50, 50, nullptr, view.View()), STROKE_TRACK_CANCELLED);
    EXPECT_FALSE(view.capture);
    EXPECT_FALSE(s->IsEditing());
    // A release without editing only gives the mouse back.
    view.capture = TRUE;
    EXPECT_EQ(s->EndTrack(0, 50, 50, nullptr, view.View()), STROKE_TRACK_MORE);
    EXPECT_FALSE(view.capture);
}

TEST(PolyPolygonStroke, RotationTurnsThePointsInPlace) {
    FakeDoc doc;
    auto s = Ring();
    s->SetDocument(doc.Doc());
    // Both squares are centred on (50,50), so a quarter turn maps each onto itself and only
    // rounding can shift the bounds.
    const POINT centre{50, 50};
    EXPECT_EQ(s->Rotate(3.141592653589793 / 2, &centre), s.get());
    EXPECT_EQ(doc.strokeUndos, 1);
    EXPECT_EQ(s->GetPolygonCount(), 2);
    EXPECT_EQ(s->GetPointCount(), 8);
    RECT rc;
    const CRect bounds(*s->GetRect(&rc));
    EXPECT_NEAR(bounds.left, 10, 1);
    EXPECT_NEAR(bounds.right, 91, 1);
}

TEST(PolyPolygonStroke, CopyAndContextMenu) {
    auto s = Ring();
    CPolyPolygonStroke copy;
    copy.CopyFrom(s.get());
    EXPECT_EQ(copy.GetPolygonCount(), 2);
    EXPECT_EQ(DrawPoints(copy)[7], (POINT{30, 70}));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "x");
    EXPECT_TRUE(s->AddContextMenuItems(&menu));
    // The stroke puts its own item first, followed by an entry with id 0, as a separator has. The
    // "x" item moves from position 0 to 2.
    EXPECT_EQ(menu.GetMenuItemID(0), 34819u);
    EXPECT_EQ(menu.GetMenuItemID(1), 0u);
    EXPECT_EQ(menu.GetMenuItemID(2), 100u);
}

TEST(PolyPolygonStroke, AlternateFillDrawsARing) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    auto s = Ring();
    s->Draw(&dc);
    dc.DeleteDC();
    KeepPng(image, "polypolygon.png");
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    // Going right from (20,50) crosses the edges at 30, 70 and 90, an odd number, so the point is
    // filled. From (50,50) only 70 and 90 are crossed, an even number, so the hole stays white.
    EXPECT_EQ(at(20, 50), 0x0000FFu);
    EXPECT_EQ(at(50, 50), 0xFFFFFFu);
    EXPECT_EQ(at(5, 5), 0xFFFFFFu);
}

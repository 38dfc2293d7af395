/*
 * Checks strokes built from one list of points: the closed polygon and the open polyline, line and
 * freehand kinds. Mouse tests send presses, moves and releases with a fake view and compare the
 * numeric result codes, points and bounds. Other tests build a stroke from design points, metafile
 * records or stored bytes, then resize, turn, skew or edit it. Storage tests compare exact bytes
 * and also feed counts larger than the data under an allocation limit, so a refusal has to come
 * before the memory is requested. The transform matrix is also checked on its own.
 */
#include "AllocationLimit.h"
#include "DrawTestSupport.h"

#include "draw/PolygonStroke.h"
#include "draw/PolylineStroke.h"
#include "draw/TransformMatrix.h"
#include "platform/core/Exception.h"
#include "platform/gdi/MetaFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace DrawTest;

namespace {
// Design points are offsets from the top left corner of the stroke. A resize leaves them as they
// are.
std::vector<POINT> Points(CPolygonStroke& s) {
    return std::vector<POINT>(s.GetPoints(), s.GetPoints() + s.GetPointCount());
}
// Draw points are absolute positions and carry the scaling, mirroring and moving that the design
// points do not show.
std::vector<POINT> DrawPoints(CPolygonStroke& s) {
    return std::vector<POINT>(s.GetDrawPoints(), s.GetDrawPoints() + s.GetDrawPointCount());
}
RECT Bounds(const CStroke& s) {
    RECT rc;
    return *s.GetRect(&rc);
}
// A closed polygon through design points.
std::unique_ptr<CPolygonStroke> Polygon(std::vector<POINT> pts, LOGPEN pen = {}) {
    auto s = std::make_unique<CPolygonStroke>();
    LOGBRUSH brush{BS_SOLID, 0x0000FF, 0};
    // The last argument tells whether the stroke is open: FALSE here closes the polygon, while the
    // line tests pass TRUE.
    s->Init(pts.data(), int(pts.size()), &pen, &brush, FALSE);
    return s;
}
} // namespace

TEST(PolygonStroke, ClicksAndDoubleClickMakeThePolygon) {
    FakeView view;
    CPolygonStroke s;
    CZorareView* v = view.View();
    // The result 1 means that tracking has begun. A release answers 4 while the polygon still
    // takes more points, and the double click answers 3 when it is finished.
    EXPECT_EQ(s.BeginTrack(0, 0, 0, nullptr, v), 1);
    s.TrackMove(0, 100, 0, nullptr, v);
    EXPECT_EQ(s.EndTrack(0, 100, 0, nullptr, v), 4);
    s.BeginTrack(0, 100, 0, nullptr, v);
    s.TrackMove(0, 100, 50, nullptr, v);
    s.EndTrack(0, 100, 50, nullptr, v);
    // The press of the double click comes first.
    s.BeginTrack(0, 100, 50, nullptr, v);
    s.EndTrack(0, 100, 50, nullptr, v);
    EXPECT_EQ(s.TrackDblClk(0, 100, 50, nullptr, v), 3);
    EXPECT_FALSE(view.capture);
    // The press that belongs to the double click adds a point of its own, so (100,50) is expected
    // twice. Code that counts corners must allow for such a repeated last point.
    EXPECT_EQ(DrawPoints(s), (std::vector<POINT>{{0, 0}, {100, 0}, {100, 50}, {100, 50}}));
    EXPECT_EQ(Bounds(s), (RECT{0, 0, 101, 51}));
    SIZE size;
    s.GetSize(&size);
    EXPECT_EQ(size.cx, 101);
    EXPECT_EQ(size.cy, 51);
    EXPECT_TRUE(s.IsClosed());
}

TEST(PolygonStroke, ClickInOnePlaceIsAOneUnitSquare) {
    FakeView view;
    CPolylineStroke s;
    s.BeginTrack(0, 30, 40, nullptr, view.View());
    s.EndTrack(0, 30, 40, nullptr, view.View());
    EXPECT_EQ(s.TrackDblClk(0, 30, 40, nullptr, view.View()), 3);
    // The press and the release leave two points at the same place. Since right and bottom are one
    // past the largest coordinate, the bounds are still 1 by 1 and not empty.
    EXPECT_EQ(s.GetPointCount(), 2);
    EXPECT_EQ(Bounds(s), (RECT{30, 40, 31, 41}));
    EXPECT_FALSE(s.IsClosed());
    LOGBRUSH brush{};
    // An open stroke has no inside to fill, so asking it for a brush fails.
    EXPECT_FALSE(s.GetLogBrush(&brush));
}

TEST(PolygonStroke, LineAndFreeHandEndOnRelease) {
    FakeView view;
    CLineStroke line;
    line.BeginTrack(0, 10, 10, nullptr, view.View());
    line.TrackMove(0, 50, 30, nullptr, view.View());
    // The release position is what counts: the last move was at x = 50, but the line ends at x =
    // 60. No double click is needed to finish it.
    EXPECT_EQ(line.EndTrack(0, 60, 30, nullptr, view.View()), 3);
    EXPECT_EQ(DrawPoints(line), (std::vector<POINT>{{10, 10}, {60, 30}}));
    EXPECT_FALSE(line.IsClosed());

    CLineStroke click;
    click.BeginTrack(0, 10, 10, nullptr, view.View());
    // A press and release without a move still finishes the line with 3, so a plain click does not
    // leave the tracking open.
    EXPECT_EQ(click.EndTrack(0, 10, 10, nullptr, view.View()), 3);

    CFreeHandStroke free;
    free.BeginTrack(0, 0, 0, nullptr, view.View());
    // The repeated (1,0) must be stored only once. A move to the position of the last point adds
    // nothing.
    for (POINT p : {POINT{1, 0}, POINT{1, 0}, POINT{2, 3}})
        free.TrackMove(0, p.x, p.y, nullptr, view.View());
    // A double click does not end a freehand stroke. It answers 0 and adds no point, and drawing
    // goes on until the release.
    EXPECT_EQ(free.TrackDblClk(0, 2, 3, nullptr, view.View()), 0);
    view.capture = TRUE;
    free.TrackMove(0, 5, 5, nullptr, view.View());
    EXPECT_EQ(free.EndTrack(0, 6, 5, nullptr, view.View()), 3);
    // The starting point is held twice, then come the distinct move positions, and the release
    // adds (6,5) at the end.
    EXPECT_EQ(DrawPoints(free),
              (std::vector<POINT>{{0, 0}, {0, 0}, {1, 0}, {2, 3}, {5, 5}, {6, 5}}));
    EXPECT_EQ(free.GetStrokeType(), STROKE_FREEHAND);
}

TEST(PolygonStroke, DoubleClickOutsideCreationEditsPoints) {
    FakeView view;
    CPolygonStroke s;
    // This stroke has no points and is not being created, so there is nothing to edit and the
    // double click is answered with 7.
    EXPECT_EQ(s.TrackDblClk(0, 5, 5, nullptr, view.View()), 7);
    view.selection = TRUE;
    auto p = Polygon({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_EQ(p->TrackDblClk(0, 5, 5, nullptr, view.View()), 1);
    EXPECT_TRUE(p->IsEditing());
    // The second double click leaves point editing. As no point was moved in between the answer is
    // 2, whereas ending after a drag gives 3 in PointEditingDragsOnePoint.
    EXPECT_EQ(p->TrackDblClk(0, 5, 5, nullptr, view.View()), 2);
    EXPECT_FALSE(p->IsEditing());
}

TEST(PolygonStroke, BoundRectMarginFollowsThePen) {
    struct Case {
        UINT style;
        int width;
        int margin;
    } cases[] = {
        {PS_SOLID, 10, 5},      {PS_DASH, 10, 1}, {PS_SOLID, 2, 1},
        {PS_INSIDEFRAME, 3, 2}, {PS_SOLID, 0, 1},
    };
    for (const Case& c : cases) {
        // The largest coordinate is 49, so the bounds without the margin are 10 to 50.
        auto s = Polygon({{10, 10}, {49, 10}, {49, 49}}, LOGPEN{c.style, {c.width, c.width}, 0});
        RECT rc;
        EXPECT_EQ(*s->GetBoundRect(&rc),
                  (RECT{10 - c.margin, 10 - c.margin, 50 + c.margin, 50 + c.margin}))
            << c.style << " " << c.width;
    }
}

TEST(PolygonStroke, ResizeScalesAndMirrorsDrawPoints) {
    auto s = Polygon({{0, 0}, {99, 0}, {0, 49}});
    s->MapRect(RECT{0, 0, 100, 50}, RECT{0, 0, 200, 100}, 4);
    // Both directions double, so the offset 99 becomes 198 and 49 becomes 98. The far corner lands
    // at 198 and not 199 because the scaling works on offsets, not on the exclusive edge.
    EXPECT_EQ(DrawPoints(*s), (std::vector<POINT>{{0, 0}, {198, 0}, {0, 98}}));
    EXPECT_EQ(Points(*s), (std::vector<POINT>{{0, 0}, {99, 0}, {0, 49}})) << "points stay";
    // The new frame has its left edge at 200 and its right edge at 0, which mirrors the shape: x
    // becomes 200 - x, so 198 turns into 2. The bounds must come out in normal order all the same.
    s->MapRect(RECT{0, 0, 200, 100}, RECT{200, 0, 0, 100}, 3);
    EXPECT_EQ(Bounds(*s), (RECT{0, 0, 200, 100}));
    EXPECT_EQ(DrawPoints(*s), (std::vector<POINT>{{200, 0}, {2, 0}, {200, 98}}));
    s->Offset(10, 5);
    EXPECT_EQ(DrawPoints(*s)[1], (POINT{12, 5}));
}

TEST(PolygonStroke, SideHandleTurnsAStraightLine) {
    // A vertical line widened from the right side (handle 3), and the same turned
    // a quarter: a horizontal line widened from the bottom side (handle 5).
    const struct {
        POINT from, to;
        RECT frame;
        int handle;
        POINT turned;
    } cases[] = {
        {{10, 0}, {10, 100}, {10, 0, 41, 101}, 3, {41, 100}},
        {{0, 10}, {100, 10}, {0, 10, 101, 41}, 5, {100, 41}},
    };
    for (const auto& c : cases) {
        CLineStroke line;
        POINT pts[2] = {c.from, c.to};
        LOGPEN pen{};
        line.Init(pts, 2, &pen, nullptr, TRUE);
        line.MapRect(Bounds(line), c.frame, c.handle);
        // The bounds must equal the frame even though an end point lies at 41. They are not the
        // largest coordinate plus one here.
        EXPECT_EQ(Bounds(line), c.frame) << c.handle;
        EXPECT_EQ(DrawPoints(line), (std::vector<POINT>{c.from, c.turned})) << c.handle;
    }
}

TEST(PolygonStroke, SetLogBrushOnlyForClosedStrokes) {
    CPolylineStroke s;
    LOGBRUSH brush{BS_SOLID, 0xFF, 0};
    // The brush is refused because a polyline is open. The pen below is accepted, as an outline
    // exists for open and closed strokes alike.
    EXPECT_FALSE(s.SetLogBrush(&brush));
    LOGPEN pen{PS_DOT, {4, 4}, 0x00FF00};
    EXPECT_TRUE(s.SetLogPen(&pen));
    auto p = Polygon({{0, 0}, {5, 5}, {0, 5}});
    EXPECT_TRUE(p->SetLogBrush(&brush));
}

TEST(PolygonStroke, RotateAQuarterTurnExchangesWidthAndHeight) {
    FakeDoc doc;
    auto s = Polygon({{0, 0}, {100, 0}, {100, 40}, {0, 40}});
    s->SetDocument(doc.Doc());
    RECT b = Bounds(*s);
    // The bounds are 101 by 41, which puts the centre at (50,20) in whole numbers. Rounding of the
    // centre and of the turned points is why the checks below allow a difference of 1.
    POINT centre{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
    EXPECT_EQ(s->Rotate(1.5707963267948966, &centre), s.get());
    EXPECT_EQ(doc.strokeUndos, 1);
    RECT r = Bounds(*s);
    EXPECT_NEAR(r.right - r.left, 41, 1);
    EXPECT_NEAR(r.bottom - r.top, 101, 1);
}

TEST(PolygonStroke, SkewAboutTheCentre) {
    auto s = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    POINT centre{0, 0};
    // The second factor moves x by the height above or below the centre: x + 1.0 * y. So (10,10)
    // goes to (20,10) and (0,10) to (10,10), while the points with y = 0 stay.
    s->Skew(0.0, 1.0, &centre);
    EXPECT_EQ(DrawPoints(*s), (std::vector<POINT>{{0, 0}, {10, 0}, {20, 10}, {10, 10}}));
}

TEST(PolygonStroke, PointEditingDragsOnePoint) {
    FakeView view;
    FakeDoc doc;
    auto s = Polygon({{0, 0}, {100, 0}, {100, 100}});
    s->SetDocument(doc.Doc());
    s->Edit(view.View());
    // The press at (50,50) lies on the polygon's slanting side but near none of its three points.
    // Only points can be grabbed, so the answer is 0.
    EXPECT_EQ(s->BeginTrack(0, 50, 50, nullptr, view.View()), 0) << "no handle there";
    // This press is 3 and 2 units away from (100,0), which is close enough to take hold of point
    // 1.
    EXPECT_EQ(s->BeginTrack(0, 103, -2, nullptr, view.View()), 1);
    EXPECT_EQ(s->GetEditIndex(), 1);
    ASSERT_EQ(doc.pointUndos.size(), 1u);
    // The undo entry must hold the position from before the drag, so it has to be recorded at the
    // press.
    EXPECT_EQ(doc.pointUndos[0].second, (POINT{100, 0}));
    s->TrackMove(0, 150, 10, nullptr, view.View());
    // The point ends at the release position (150,20), not at the last move (150,10). The stroke
    // stays in point editing, ready for the next press.
    EXPECT_EQ(s->EndTrack(0, 150, 20, nullptr, view.View()), 4);
    EXPECT_EQ(s->GetEditState(), 3);
    int cursor = 0, text = 0;
    EXPECT_TRUE(s->GetCursor(0, 0, &cursor, &text));
    EXPECT_EQ(cursor, 4);
    EXPECT_EQ(text, 25776);
    EXPECT_EQ(s->EndEdit(view.View()), 3);
    EXPECT_EQ(DrawPoints(*s), (std::vector<POINT>{{0, 0}, {150, 20}, {100, 100}}));
    // The bounds are rebuilt from the moved point: the largest x is now 150, which gives 151,
    // while the largest y is still 100.
    EXPECT_EQ(Bounds(*s), (RECT{0, 0, 151, 101}));
}

TEST(PolygonStroke, MovePointRebuildsGeometry) {
    FakeView view;
    auto s = Polygon({{0, 0}, {10, 0}, {10, 10}});
    // Index 7 is beyond the three points. The call must leave the stroke alone and ask for no
    // repainting.
    s->MovePoint(7, 0, 0, view.View());
    EXPECT_TRUE(view.invalidated.empty());
    s->MovePoint(2, 20, 30, view.View());
    EXPECT_EQ(Bounds(*s), (RECT{0, 0, 21, 31}));
    // A move that takes effect adds two invalidations to the view's list.
    EXPECT_EQ(view.invalidated.size(), 2u);
}

TEST(PolygonStroke, ArchiveBytesOfTheFamily) {
    auto s = Polygon({{10, 20}, {30, 20}, {10, 40}}, LOGPEN{PS_SOLID, {3, 3}, 0x123456});
    // The part shared by the family: version byte, bounds, size, second version byte, shape
    // rectangle, brush and pen. The last row holds fill mode 1, raster operation 13, closed 1, 3
    // points and then their offsets from (10,20).
    QByteArray tail = QByteArray::fromHex("01") + Le32({10, 20, 31, 41, 21, 21}) +
                      QByteArray::fromHex("01") + Le32({10, 20, 31, 41}) +
                      Le32({BS_SOLID, 0x0000FF, 0}) + Le32({PS_SOLID, 3, 3, 0x123456}) +
                      Le32({1, 13, 1, 3, 0, 0, 20, 0, 0, 20});
    // A new class is announced with ffff, then its schema number and the length of its name, 16
    // bits each with the low byte first. "CPolygonStroke" has 14 letters, hence 0e00.
    QByteArray polygon = QByteArray::fromHex("ffff01000e00") + "CPolygonStroke" + tail;
    EXPECT_EQ(StoredObject(s.get()).toHex(), polygon.toHex());
    std::unique_ptr<CStroke> back(LoadStroke(polygon));
    ASSERT_TRUE(back);
    EXPECT_EQ(DrawPoints(*static_cast<CPolygonStroke*>(back.get())),
              (std::vector<POINT>{{10, 20}, {30, 20}, {10, 40}}));

    CLineStroke line;
    POINT pts[2] = {{0, 0}, {9, 0}};
    LOGPEN pen{};
    line.Init(pts, 2, &pen, nullptr, TRUE);
    // Without a brush the line stores BS_NULL, and its closed flag is 0. Two extra version bytes
    // follow the points.
    QByteArray lineBytes = QByteArray::fromHex("ffff01000b00") + "CLineStroke" +
                           QByteArray::fromHex("01") + Le32({0, 0, 10, 1, 10, 1}) +
                           QByteArray::fromHex("01") + Le32({0, 0, 10, 1}) + Le32({BS_NULL, 0, 0}) +
                           Le32({0, 0, 0, 0}) + Le32({1, 13, 0, 2, 0, 0, 9, 0}) +
                           QByteArray::fromHex("0101");
    EXPECT_EQ(StoredObject(&line).toHex(), lineBytes.toHex());
}

TEST(PolygonStroke, DamagedPointCountIsRefused) {
    QByteArray bytes = QByteArray::fromHex("ffff01000e00") + "CPolygonStroke" +
                       QByteArray::fromHex("01") + Le32({0, 0, 1, 1, 1, 1}) +
                       QByteArray::fromHex("01") + Le32({0, 0, 1, 1}) + Le32({0, 0, 0}) +
                       Le32({0, 0, 0, 0}) + Le32({1, 13, 1, 0x10000000});
    int cause = -1;
    try {
        delete LoadStroke(bytes);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST(PolygonStroke, OldRecordVersionOne) {
    // Version 1: bounds, size, shape, brush, pen, count 2, fill 2, rop 13, closed 0, points.
    QByteArray rec = QByteArray::fromHex("0100"
                                         "0000000064006400"
                                         "64006400"
                                         "0000000064006400"
                                         "010000000000"
                                         "0000"
                                         "0000"
                                         "1e001e00"
                                         "00000000"
                                         "0200"
                                         "0200"
                                         "0d00"
                                         "0000"
                                         "00000000"
                                         "5a005a00");
    CPolygonStroke s;
    Load(rec, [&](CArchive& ar) { s.ReadOld(ar); });
    // Version 1 values are divided by ten: 0x64 is 100 and gives 10, 0x5a is 90 and gives 9, and
    // the pen width 0x1e is 30 and gives 3.
    EXPECT_EQ(Bounds(s), (RECT{0, 0, 10, 10}));
    EXPECT_EQ(Points(s), (std::vector<POINT>{{0, 0}, {9, 9}}));
    EXPECT_EQ(s.GetPolyFillMode(), 2);
    EXPECT_FALSE(s.IsClosed());
    LOGPEN pen;
    s.GetLogPen(&pen);
    EXPECT_EQ(pen.lopnWidth.x, 3);
}

TEST(PolygonStroke, MetafilePolygonRecords) {
    // The size of 10 words is made up of 3 for the header, 1 for the count and 6 for the
    // coordinates.
    WORD rec[3 + 1 + 6] = {10, 0, META_POLYGON, 3, 0, 0, 10, 0, 10, 10};
    CPolygonStroke s;
    LOGPEN pen{};
    LOGBRUSH brush{BS_SOLID, 0xFF, 0};
    EXPECT_TRUE(s.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(rec), &pen, &brush,
                                     WINDING, R2_COPYPEN));
    EXPECT_EQ(Bounds(s), (RECT{0, 0, 11, 11}));
    EXPECT_EQ(s.GetPolyFillMode(), WINDING);
    WORD none[4] = {4, 0, META_POLYGON, 0};
    CPolygonStroke empty;
    EXPECT_FALSE(empty.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(none), &pen,
                                          &brush, WINDING, R2_COPYPEN));
    // The record claims 50 points, but its 6 words leave room for just one.
    WORD lying[3 + 1 + 2] = {6, 0, META_POLYLINE, 50, 1, 2};
    CPolylineStroke line;
    EXPECT_FALSE(line.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(lying), &pen,
                                         &brush, WINDING, R2_COPYPEN))
        << "a count beyond the record";
}

TEST(TransformMatrix, RotateSkewTranslate) {
    struct Case {
        std::function<void(CTransformMatrix&)> build;
        POINT in, out;
    } cases[] = {
        {[](CTransformMatrix&) {}, {7, -3}, {7, -3}},
        {[](CTransformMatrix& m) { m.Translate(5, -2, 0); }, {1, 1}, {6, -1}},
        {[](CTransformMatrix& m) { m.RotateZ(M_PI / 2); }, {10, 0}, {0, 10}},
        {[](CTransformMatrix& m) { m.Skew(0.5, 0.0); }, {10, 10}, {10, 15}},
        {[](CTransformMatrix& m) { m.Skew(0.0, 0.5); }, {10, 10}, {15, 10}},
        {[](CTransformMatrix& m) { m.Skew(0.0, -0.25); }, {10, 10}, {7, 10}},
    };
    for (const Case& c : cases) {
        CTransformMatrix m;
        c.build(m);
        POINT p = c.in;
        m.TransformPoints(&p, 1);
        EXPECT_EQ(p, c.out) << c.in.x << "," << c.in.y;
    }
}

TEST(PolygonStroke, LineFromALineToRecord) {
    CLineStroke line;
    LOGPEN pen{PS_SOLID, {4, 4}, 0xFF};
    // The two points run from right to left, and the bounds must still come out ordered, from 0 to
    // 31.
    EXPECT_TRUE(line.InitFromLineTo(nullptr, POINT{30, 5}, POINT{0, 5}, &pen));
    EXPECT_EQ(Bounds(line), (RECT{0, 5, 31, 6}));
    EXPECT_FALSE(line.IsClosed());
    RECT rc;
    // A solid pen of width 4 adds a margin of 2 on each side, so 0 becomes -2 and 31 becomes 33.
    EXPECT_EQ(*line.GetBoundRect(&rc), (RECT{-2, 3, 33, 8}));
}

TEST(PolygonStroke, EachOpenKindAppendsItsVersionBytes) {
    struct Case {
        std::function<CPolygonStroke*()> make;
        const char* name;
        const char* versions;
    } cases[] = {
        {[] { return new CPolylineStroke; }, "CPolylineStroke", "01"},
        {[] { return new CLineStroke; }, "CLineStroke", "0101"},
        {[] { return new CFreeHandStroke; }, "CFreeHandStroke", "01"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CPolygonStroke> s(c.make());
        POINT pts[2] = {{0, 0}, {9, 0}};
        LOGPEN pen{};
        s->Init(pts, 2, &pen, nullptr, TRUE);
        // The name length is a 16-bit number with the low byte first. The names are shorter than
        // 256 letters, so the high byte is zero.
        QByteArray expected = QByteArray::fromHex("ffff0100") + char(qstrlen(c.name)) + '\0' +
                              c.name + QByteArray::fromHex("01") + Le32({0, 0, 10, 1, 10, 1}) +
                              QByteArray::fromHex("01") + Le32({0, 0, 10, 1}) +
                              Le32({BS_NULL, 0, 0}) + Le32({0, 0, 0, 0}) +
                              Le32({1, 13, 0, 2, 0, 0, 9, 0}) + QByteArray::fromHex(c.versions);
        QByteArray bytes = StoredObject(s.get());
        EXPECT_EQ(bytes.toHex(), expected.toHex()) << c.name;
        std::unique_ptr<CStroke> back(LoadStroke(bytes));
        ASSERT_TRUE(back) << c.name;
        // The tag in the data must bring back the right class, not just a stroke with the same
        // points.
        EXPECT_EQ(QByteArray(back->GetRuntimeClass()->m_lpszClassName), QByteArray(c.name));
        EXPECT_EQ(StoredObject(back.get()), bytes);
    }
}

namespace {
// Reads bytes with the reader under an allocation limit of 4 KB: the cause of
// the exception it threw (-1 none) and the largest allocation refused.
std::pair<int, size_t> ReadLimited(const QByteArray& bytes,
                                   const std::function<void(CArchive&)>& read) {
    int cause = -1;
    size_t refused = 0;
    try {
        Load(bytes, [&](CArchive& ar) {
            // The limit covers only the reader itself, since the archive has been set up by the
            // time this function is called.
            AllocationLimit limit(4096);
            try {
                read(ar);
            } catch (...) {
                // The figure has to be taken while the limit still exists. Rethrowing leaves this
                // scope and destroys it before the outer handlers run.
                refused = limit.Refused();
                throw;
            }
            refused = limit.Refused();
        });
    } catch (CException* e) {
        // Archive exceptions report their own cause. The value 1000 stands for another framework
        // exception and 2000 for running out of memory, so a test can tell a refused count from a
        // failed allocation.
        cause = e->IsKindOf(RUNTIME_CLASS(CArchiveException))
                    ? static_cast<CArchiveException*>(e)->m_cause
                    : 1000;
        e->Delete();
    } catch (const std::bad_alloc&) {
        cause = 2000;
    }
    return {cause, refused};
}
} // namespace

TEST(PolygonStroke, DamagedCountsAreRefusedBeforeAnythingIsAllocated) {
    const QByteArray head = QByteArray::fromHex("01") + Le32({0, 0, 1, 1, 1, 1}) +
                            QByteArray::fromHex("01") + Le32({0, 0, 1, 1}) + Le32({0, 0, 0}) +
                            Le32({0, 0, 0, 0}) + Le32({1, 13, 1});
    const struct {
        int count;
        int pointBytes;
    } cases[] = {{0x10000000, 0}, {-1, 64}, {1000, 4000}, {1000, 7999}};
    // A point takes 8 bytes, so 1000 points need 8000, and the last row is a single byte short.
    // That is also more than the limit of 4096, so allocating before checking the length would
    // show up as a refused allocation.
    for (const auto& c : cases) {
        const auto [cause, refused] =
            ReadLimited(head + Le32({c.count}) + QByteArray(c.pointBytes, '\1'),
                        [](CArchive& ar) { CPolygonStroke().Serialize(ar); });
        EXPECT_EQ(cause, CArchiveException::endOfFile) << c.count << " " << c.pointBytes;
        EXPECT_EQ(refused, 0u) << c.count << " " << c.pointBytes;
    }
    // The count met exactly.
    CPolygonStroke exact;
    // This load runs without the limit, because the 8000 bytes it needs are properly there.
    Load(head + Le32({1000}) + QByteArray(8000, '\0'), [&](CArchive& ar) { exact.Serialize(ar); });
    EXPECT_EQ(exact.GetPointCount(), 1000);
}

TEST(PolygonStroke, DamagedOldCountsAreRefusedBeforeAnythingIsAllocated) {
    // Version 1 head as in OldRecordVersionOne, then count, fill, rop, closed.
    const QByteArray head = QByteArray::fromHex("0100"
                                                "0000000064006400"
                                                "64006400"
                                                "0000000064006400"
                                                "010000000000"
                                                "0000"
                                                "0000"
                                                "1e001e00"
                                                "00000000");
    const struct {
        int count;
        int pointBytes;
    } cases[] = {{0x7FFF, 0}, {0x7FFF, 4 * 0x7FFF - 1}, {-1, 64}, {-0x8000, 64}};
    for (const auto& c : cases) {
        CPolygonStroke s;
        const auto [cause, refused] =
            ReadLimited(head + Le16({c.count, 2, 13, 0}) + QByteArray(c.pointBytes, '\0'),
                        [&](CArchive& ar) { s.ReadOld(ar); });
        // Which exception is thrown is left open. It must be thrown, though, and must not come
        // from an allocation that failed.
        EXPECT_NE(cause, -1) << c.count;
        EXPECT_NE(cause, 2000) << c.count;
        EXPECT_EQ(refused, 0u) << c.count;
        // The stroke outlives the failed read, so it must not be left with a count for points it
        // never received.
        EXPECT_EQ(s.GetPointCount(), 0) << c.count;
    }
}

TEST(PolygonStroke, MetafilePointsKeepTheirAxesAndSigns) {
    // No symmetry: x and y differ at every point, one of them negative.
    WORD rec[3 + 1 + 6] = {10, 0, META_POLYGON, 3, WORD(-5), 2, 30, 2, 30, 12};
    CPolygonStroke s;
    LOGPEN pen{};
    LOGBRUSH brush{BS_SOLID, 0xFF, 0};
    ASSERT_TRUE(s.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(rec), &pen, &brush,
                                     ALTERNATE, R2_COPYPEN));
    EXPECT_EQ(DrawPoints(s), (std::vector<POINT>{{-5, 2}, {30, 2}, {30, 12}}));
    EXPECT_EQ(Bounds(s), (RECT{-5, 2, 31, 13}));
    // The record's size met exactly, and one word short.
    WORD exact[3 + 1 + 4] = {8, 0, META_POLYLINE, 2, 1, 2, 3, 4};
    CPolylineStroke line;
    EXPECT_TRUE(line.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(exact), &pen, &brush,
                                        ALTERNATE, R2_COPYPEN));
    // The array still contains both points, but the record now gives its size as 7 words where 8
    // are needed. The size in the record decides, not the memory behind it.
    exact[0] = 7;
    CPolylineStroke shortLine;
    EXPECT_FALSE(shortLine.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(exact), &pen,
                                              &brush, ALTERNATE, R2_COPYPEN));
}

TEST(PolygonStroke, ResizeByUnequalFactorsKeepsTheAxes) {
    auto s = Polygon({{10, 20}, {109, 20}, {10, 69}}); // 100 by 50 at (10, 20)
    // The width grows by 3 and the height by 2, so mixing up the two factors would be noticed: 99
    // * 3 = 297 and 49 * 2 = 98.
    s->MapRect(RECT{10, 20, 110, 70}, RECT{0, 0, 300, 100}, 4);
    EXPECT_EQ(Bounds(*s), (RECT{0, 0, 300, 100}));
    EXPECT_EQ(DrawPoints(*s), (std::vector<POINT>{{0, 0}, {297, 0}, {0, 98}}));
    // Products of coordinate and extent beyond 32 bits.
    auto big = Polygon({{0, 0}, {99999, 0}, {0, 49999}});
    // Here 99999 * 200000 is about 20 billion, far above what 32 bits hold, so the product must be
    // formed in a wider type before it is divided by 100000 to give 199998.
    big->MapRect(RECT{0, 0, 100000, 50000}, RECT{0, 0, 200000, 150000}, 4);
    EXPECT_EQ(DrawPoints(*big), (std::vector<POINT>{{0, 0}, {199998, 0}, {0, 149997}}));
}

/*
 * Exercises the arc, chord and pie strokes through their public calls: creation by mouse, from
 * points and from a metafile record, then mapping, moving, storing, sampling, conversion to a
 * polygon and drawing. Create plays both mouse gestures against a FakeView, and Made adds a fixed
 * pen and brush, so ArcRecord can state the exact bytes such a stroke stores. Several tests reuse
 * one arc, from (200, 50) to (100, 0) on a 200 by 100 ellipse, which runs counter-clockwise over
 * the upper right quarter.
 */
#include "DrawTestSupport.h"

#include "draw/ArcStroke.h"
#include "draw/PolygonStroke.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/MetaFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace DrawTest;

namespace {
const LOGPEN kPen{PS_SOLID, {3, 3}, 0x00112233};
const LOGBRUSH kBrush{BS_SOLID, 0x00445566, 0};

// The two gestures of the arc tool: a drag for the ellipse, then a press at the
// start direction and a release at the end direction.
int Create(CArcStroke& s, RECT ellipse, POINT start, POINT end, int* pFirst = nullptr) {
    FakeView view;
    s.BeginTrack(0, ellipse.left, ellipse.top, nullptr, view.View());
    s.TrackMove(0, ellipse.right, ellipse.bottom, nullptr, view.View());
    int first = s.EndTrack(0, ellipse.right, ellipse.bottom, nullptr, view.View());
    if (pFirst) *pFirst = first;
    if (first != STROKE_TRACK_MORE) return first;
    EXPECT_TRUE(view.capture);
    s.TrackMove(0, start.x, start.y, nullptr, view.View());
    EXPECT_EQ(s.BeginTrack(0, start.x, start.y, nullptr, view.View()), STROKE_TRACK_BEGIN);
    s.TrackMove(0, end.x, end.y, nullptr, view.View());
    int result = s.EndTrack(0, end.x, end.y, nullptr, view.View());
    EXPECT_FALSE(view.capture);
    return result;
}

template <class T> std::unique_ptr<T> Made(RECT ellipse, POINT start, POINT end) {
    auto s = std::make_unique<T>();
    EXPECT_EQ(Create(*s, ellipse, start, end), STROKE_TRACK_ACCEPTED);
    s->SetLogPen(&kPen);
    s->SetLogBrush(&kBrush);
    return s;
}

// Bytes of the stroke Made gives for the 200 by 100 quarter arc. The first level is a version byte
// and six 32-bit values, 25 bytes in all; the arc level follows with its own version byte, the
// shape, start, end, pen and brush.
QByteArray ArcRecord() {
    return QByteArray::fromHex("01") + Le32({0, 0, 200, 100, 200, 100}) +
           QByteArray::fromHex("01") + Le32({0, 0, 200, 100, 200, 50, 100, 0}) +
           Le32({PS_SOLID, 3, 3, 0x00112233}) + Le32({BS_SOLID, 0x00445566, 0});
}
} // namespace

TEST(ArcStroke, CreationStoresRelativePointsThatScaleWithTheShape) {
    auto s = Made<CArcStroke>({0, 0, 200, 100}, {200, 50}, {100, 0});
    SIZE size;
    RECT rc;
    EXPECT_EQ(s->GetStart(), (POINT{200, 50}));
    EXPECT_EQ(s->GetEnd(), (POINT{100, 0}));
    EXPECT_EQ(s->GetSize(&size)->cx, 200);
    EXPECT_EQ(size.cy, 100);
    EXPECT_EQ(*s->GetRect(&rc), (RECT{0, 0, 200, 100}));
    // Doubling the width moves the design points, x 200 to 400 and 100 to 200, while GetStart
    // still answers in the original 200 by 100 size.
    s->MapRect({0, 0, 200, 100}, {0, 0, 400, 100}, 3);
    EXPECT_EQ(s->GetShape(), (RECT{0, 0, 400, 100}));
    EXPECT_EQ(s->DesignStart(), (POINT{400, 50}));
    EXPECT_EQ(s->DesignEnd(), (POINT{200, 0}));
    EXPECT_EQ(s->GetStart(), (POINT{200, 50}));
}

TEST(ArcStroke, CreationThatGivesNoArcIsCancelled) {
    CArcStroke same;
    EXPECT_EQ(Create(same, {0, 0, 100, 100}, {50, 0}, {50, 0}), STROKE_TRACK_CANCELLED);
    CArcStroke flat;
    // A zero width, left and right both 10, ends creation at the first release, so the two
    // directions passed here are never used.
    int first = -1;
    Create(flat, {10, 10, 10, 80}, {0, 0}, {0, 0}, &first);
    EXPECT_EQ(first, STROKE_TRACK_CANCELLED);
    RECT rc;
    EXPECT_TRUE(CRect(*flat.GetRect(&rc)).IsRectEmpty());
}

TEST(ArcStroke, CancelClearsTheStrokeAndReleasesTheMouse) {
    FakeView view;
    CArcStroke s;
    s.BeginTrack(0, 0, 0, nullptr, view.View());
    s.TrackMove(0, 50, 50, nullptr, view.View());
    s.EndTrack(0, 50, 50, nullptr, view.View());
    s.CancelTrack(nullptr, view.View());
    EXPECT_FALSE(view.capture);
    EXPECT_TRUE(CRect(s.GetShape()).IsRectEmpty());
    // A fresh start after the cancel is again the first gesture.
    EXPECT_EQ(Create(s, {0, 0, 60, 60}, {60, 30}, {30, 0}), STROKE_TRACK_ACCEPTED);
}

// Strokes run counter-clockwise from start to end and a mirror reverses the turn, so the two
// points change places to keep the mirrored part of the ellipse. Horizontally, the start (200, 50)
// lands on (0, 50) and becomes the end, while (100, 0) stays put and becomes the start. Mirroring
// both ways is a half turn, which keeps the order.
TEST(ArcStroke, MirroringExchangesStartAndEnd) {
    struct Case {
        RECT oldFrame, newFrame;
        POINT start, end;
    };
    // A new frame whose left exceeds its right, or top its bottom, asks for a mirror. The points
    // expected stay in the 200 by 100 creation size, hence the plain resize to 100 by 50 leaves
    // them unchanged.
    const Case cases[] = {
        {{0, 0, 200, 100}, {200, 0, 0, 100}, {100, 0}, {0, 50}},     // horizontal
        {{0, 0, 200, 100}, {0, 100, 200, 0}, {100, 100}, {200, 50}}, // vertical
        {{0, 0, 200, 100}, {200, 100, 0, 0}, {0, 50}, {100, 100}},   // both
        {{0, 0, 200, 100}, {0, 0, 100, 50}, {200, 50}, {100, 0}},    // plain resize
    };
    for (const Case& c : cases) {
        auto s = Made<CArcStroke>({0, 0, 200, 100}, {200, 50}, {100, 0});
        s->MapRect(c.oldFrame, c.newFrame, 0);
        CRect shape(c.newFrame);
        shape.NormalizeRect();
        EXPECT_EQ(s->GetShape(), shape);
        EXPECT_EQ(s->GetStart(), c.start);
        EXPECT_EQ(s->GetEnd(), c.end);
    }
}

TEST(ArcStroke, MovingMovesShapeAndBounds) {
    auto s = Made<CPieStroke>({0, 0, 200, 100}, {200, 50}, {100, 0});
    s->Offset(10, -5);
    RECT rc;
    EXPECT_EQ(s->GetShape(), (RECT{10, -5, 210, 95}));
    EXPECT_EQ(*s->GetRect(&rc), (RECT{10, -5, 210, 95}));
    EXPECT_EQ(s->DesignStart(), (POINT{210, 45}));
    // (15, 90) lies within the moved bounds but outside the ellipse, so the hit test goes by the
    // rectangle, not the wedge.
    EXPECT_TRUE(s->HitTest({15, 90}));
    EXPECT_FALSE(s->HitTest({5, 0}));
}

TEST(ArcStroke, ArchiveBytesOfTheThreeKinds) {
    struct Case {
        CArcStroke* stroke;
        const char* name;
        QByteArray tail;
    };
    auto arc = Made<CArcStroke>({0, 0, 200, 100}, {200, 50}, {100, 0});
    auto chord = Made<CChordStroke>({0, 0, 200, 100}, {200, 50}, {100, 0});
    auto pie = Made<CPieStroke>({0, 0, 200, 100}, {200, 50}, {100, 0});
    const Case cases[] = {{arc.get(), "CArcStroke", QByteArray()},
                          {chord.get(), "CChordStroke", QByteArray::fromHex("01")},
                          {pie.get(), "CPieStroke", QByteArray::fromHex("01")}};
    for (const Case& c : cases) {
        QByteArray expected = StoredClassTag(c.name) + ArcRecord() + c.tail;
        QByteArray bytes = StoredObject(c.stroke);
        EXPECT_EQ(bytes.toHex(), expected.toHex()) << c.name;
        std::unique_ptr<CStroke> back(LoadStroke(bytes));
        ASSERT_TRUE(back) << c.name;
        EXPECT_STREQ(back->GetRuntimeClass()->m_lpszClassName, c.name);
        EXPECT_EQ(StoredObject(back.get()).toHex(), expected.toHex()) << c.name;
    }
    EXPECT_EQ(arc->GetStrokeType(), STROKE_ARC);
    EXPECT_EQ(chord->GetStrokeType(), STROKE_CHORD);
    EXPECT_EQ(pie->GetStrokeType(), STROKE_PIE);
    EXPECT_EQ(arc->GetTypeName(), CString("円弧"));
    EXPECT_EQ(chord->GetTypeName(), CString("弦"));
    EXPECT_EQ(pie->GetTypeName(), CString("扇形"));
}

TEST(ArcStroke, UnknownVersionsAreBadSchema) {
    QByteArray arc = StoredClassTag("CArcStroke") + ArcRecord();
    // Offset 25 skips the first level: its version byte plus six 4-byte values.
    arc[StoredClassTag("CArcStroke").size() + 25] = 2; // the arc level's version
    QByteArray pie = StoredClassTag("CPieStroke") + ArcRecord() + QByteArray::fromHex("02");
    for (const QByteArray& bytes : {arc, pie}) {
        int cause = -1;
        try {
            // Should the load succeed, the stroke is freed and cause stays -1, which fails the
            // check below.
            delete LoadStroke(bytes);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, CArchiveException::badSchema);
    }
}

TEST(ArcStroke, OldRecordsInBothUnits) {
    auto record = [](int version) {
        return Le16({version, 0, 0, 2000, 1000, 7,    2000, 1000, 1,    2,
                     3,       4, 0, 0,    2000, 1000, 2000, 500,  1000, 0}) +
               Le16({PS_SOLID, 30, 30}) + Le32({0x00112233}) + Le16({BS_SOLID}) +
               Le32({0x00445566}) + Le16({0});
    };
    struct Case {
        int version;
        RECT shape;
        POINT start, end;
        int width, pen;
    };
    // Version 1 values come out divided by ten: 2000 wide gives 200, and pen width 30 gives 3.
    // Version 2 values are kept as they are.
    const Case cases[] = {{1, {0, 0, 200, 100}, {200, 50}, {100, 0}, 200, 3},
                          {2, {0, 0, 2000, 1000}, {2000, 500}, {1000, 0}, 2000, 30}};
    for (const Case& c : cases) {
        CChordStroke s;
        Load(record(c.version), [&](CArchive& ar) { s.ReadOld(ar); });
        SIZE size;
        LOGPEN pen;
        LOGBRUSH brush;
        EXPECT_EQ(s.GetShape(), c.shape);
        EXPECT_EQ(s.GetStart(), c.start);
        EXPECT_EQ(s.GetEnd(), c.end);
        EXPECT_EQ(s.GetSize(&size)->cx, c.width);
        s.GetLogPen(&pen);
        s.GetLogBrush(&brush);
        EXPECT_EQ(pen.lopnWidth.x, c.pen);
        EXPECT_EQ(brush.lbColor, 0x00445566u);
    }
    // ReadOld reports the unknown version 3 with a CFileException, not the CArchiveException that
    // LoadStroke gives for a bad version.
    CArcStroke bad;
    int cause = -1;
    try {
        Load(record(3), [&](CArchive& ar) { bad.ReadOld(ar); });
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::generic);
}

TEST(ArcStroke, SampledOutline) {
    // A circle of radius 100 about (100, 100).
    auto half = Made<CArcStroke>({0, 0, 200, 200}, {0, 100}, {200, 100});
    LOGPEN thin{PS_SOLID, {0, 0}, 0};
    half->SetLogPen(&thin);
    std::vector<POINT> pts(400);
    int n = half->GetPoints(pts.data(), 400);
    // One point a degree from 180 down to 0, through the bottom of the circle.
    ASSERT_GE(n, 181);
    // Both ends count, so 180 degrees take 181 points; one more is tolerated. Index 90 is a
    // quarter turn on, at the bottom, (100, 200).
    ASSERT_LE(n, 182);
    EXPECT_EQ(pts[0], (POINT{0, 100}));
    EXPECT_EQ(pts[90], (POINT{100, 200}));
    EXPECT_EQ(pts[size_t(n - 1)], (POINT{200, 100}));

    // Start and end on one ray: a full turn, cut to the maximum.
    CArcStroke ray;
    // Two corners, then start and end. Seen from the centre (100, 100), both (200, 100) and (150,
    // 100) lie due right; their different distances do not matter, only the direction.
    const POINT shape[4] = {{0, 0}, {200, 200}, {200, 100}, {150, 100}};
    ASSERT_TRUE(ray.CreateFromShape(shape, 4, &thin, &kBrush, 0, 0));
    EXPECT_EQ(ray.GetPoints(pts.data(), 360), 360);
    EXPECT_EQ(ray.GetPoints(pts.data(), 10), 10);
}

TEST(ArcStroke, PolygonConversionOfEachKind) {
    auto arc = Made<CArcStroke>({0, 0, 200, 200}, {0, 100}, {200, 100});
    auto chord = Made<CChordStroke>({0, 0, 200, 200}, {0, 100}, {200, 100});
    auto pie = Made<CPieStroke>({0, 0, 200, 200}, {0, 100}, {200, 100});
    std::unique_ptr<CPolygonStroke> a(static_cast<CPolygonStroke*>(arc->ConvertToPolygon()));
    std::unique_ptr<CPolygonStroke> c(static_cast<CPolygonStroke*>(chord->ConvertToPolygon()));
    std::unique_ptr<CPolygonStroke> p(static_cast<CPolygonStroke*>(pie->ConvertToPolygon()));
    EXPECT_FALSE(a->IsClosed());
    EXPECT_TRUE(c->IsClosed());
    EXPECT_TRUE(p->IsClosed());
    // Closing the polygon supplies the chord's straight edge, so arc and chord need the same
    // points. The pie adds one, the centre (100, 100), as its last.
    EXPECT_EQ(a->GetPointCount(), c->GetPointCount());
    EXPECT_EQ(p->GetPointCount(), c->GetPointCount() + 1);
    EXPECT_EQ(p->GetDrawPoints()[p->GetDrawPointCount() - 1], (POINT{100, 100}));
    LOGBRUSH brush;
    EXPECT_FALSE(a->GetLogBrush(&brush));
    ASSERT_TRUE(p->GetLogBrush(&brush));
    EXPECT_EQ(brush.lbColor, kBrush.lbColor);
}

TEST(ArcStroke, RotationReplacesTheStrokeByAPolygon) {
    FakeDoc doc;
    auto pie = Made<CPieStroke>({0, 0, 200, 200}, {0, 100}, {200, 100});
    pie->SetDocument(doc.Doc());
    EXPECT_TRUE(pie->CanRotate());
    const POINT centre{100, 100};
    std::unique_ptr<CStroke> turned(pie->Rotate(3.141592653589793, &centre));
    ASSERT_TRUE(turned && turned.get() != pie.get());
    EXPECT_TRUE(turned->IsKindOf(RUNTIME_CLASS(CPolygonStroke)));
    RECT rc;
    // The lower half turned about the centre is the upper half.
    EXPECT_LE(turned->GetRect(&rc)->bottom, 102);
    EXPECT_EQ(doc.strokeUndos, 0);
}

// A record gives its size in 16-bit words, here 3 of header plus 8 parameters, 11 in all. Each
// point is stored y first, so the start (200, 50) appears as 50, 200.
TEST(ArcStroke, MetafileRecordsThroughThePlaybackMapping) {
    // META_ARC: end y, end x, start y, start x, bottom, right, top, left.
    WORD rec[3 + 8] = {11, 0, META_ARC, 0, 100, 50, 200, 100, 200, 0, 0};
    CPieStroke s;
    ASSERT_TRUE(s.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(rec), &kPen, &kBrush,
                                     ALTERNATE, R2_COPYPEN));
    SIZE size;
    EXPECT_EQ(s.GetShape(), (RECT{0, 0, 200, 100}));
    EXPECT_EQ(s.GetStart(), (POINT{200, 50}));
    EXPECT_EQ(s.GetEnd(), (POINT{100, 0}));
    EXPECT_EQ(s.GetSize(&size)->cx, 200);
    // Four parameters cannot hold the eight an arc needs, so this record of 7 words is refused.
    WORD shortRec[3 + 4] = {7, 0, META_ARC, 0, 0, 0, 0};
    EXPECT_FALSE(s.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(shortRec), &kPen,
                                      &kBrush, ALTERNATE, R2_COPYPEN));
}

TEST(ArcStroke, ShapeDescriptionNeedsFourPointsAndAShape) {
    CArcStroke s;
    const POINT pts[4] = {{100, 80}, {0, 0}, {100, 40}, {50, 0}};
    EXPECT_FALSE(s.CreateFromShape(pts, 3, &kPen, &kBrush, 0, 0));
    const POINT flat[4] = {{0, 0}, {100, 0}, {100, 0}, {0, 0}};
    EXPECT_FALSE(s.CreateFromShape(flat, 4, &kPen, &kBrush, 0, 0));
    ASSERT_TRUE(s.CreateFromShape(pts, 4, &kPen, &kBrush, 0, 0));
    LOGBRUSH brush;
    s.GetLogBrush(&brush);
    EXPECT_EQ(s.GetShape(), (RECT{0, 0, 100, 80}));
    EXPECT_EQ(s.GetStart(), (POINT{100, 40}));
    // A plain arc has no inside, so it answers with a null brush although kBrush was passed in.
    EXPECT_EQ(brush.lbStyle, UINT(BS_NULL));
}

TEST(ArcStroke, DrawnArcChordAndPie) {
    QImage image(330, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    const LOGPEN pen{PS_SOLID, {3, 3}, RGB(0, 0, 0)};
    const LOGBRUSH brush{BS_SOLID, RGB(255, 0, 0), 0};
    // Each from the right (start) counter-clockwise to the top (end): a quarter
    // above right of the centre.
    auto arc = Made<CArcStroke>({10, 10, 110, 110}, {110, 60}, {60, 10});
    auto chord = Made<CChordStroke>({120, 10, 220, 110}, {220, 60}, {170, 10});
    auto pie = Made<CPieStroke>({230, 10, 330, 110}, {330, 60}, {280, 10});
    for (CArcStroke* s : std::initializer_list<CArcStroke*>{arc.get(), chord.get(), pie.get()}) {
        s->SetLogPen(&pen);
        s->SetLogBrush(&brush);
        s->Draw(&dc);
    }
    dc.DeleteDC();
    KeepPng(image, "arcs.png");
    // pixel() returns 0xffRRGGBB here, so the mask drops the alpha byte. Pure red then reads
    // 0xFF0000, although RGB(255, 0, 0) is 0x0000FF as a COLORREF.
    auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    // The arc draws no inside; the chord and the pie fill theirs.
    EXPECT_EQ(at(85, 35), 0xFFFFFFu);
    // The chord's cut runs from (220, 60) to (170, 10), along y = x - 160. At x = 200 that is y =
    // 40, so (200, 30) lies above it, on the filled side; (175, 55) lies below the cut's y = 15,
    // on the empty side.
    EXPECT_EQ(at(200, 30), 0xFF0000u);
    EXPECT_EQ(at(290, 50), 0xFF0000u);
    // The pie's wedge reaches the centre; the chord's cut does not.
    EXPECT_EQ(at(175, 55), 0xFFFFFFu);
    // Nothing below the centres.
    EXPECT_EQ(at(60, 100), 0xFFFFFFu);
    EXPECT_EQ(at(280, 100), 0xFFFFFFu);
}

// Two strokes are tracked in turn on one image, the pie 120 pixels to the right, so each must
// erase its own last band. Several moves per gesture let a band left behind show up in the final
// comparison.
TEST(ArcStroke, BandsOfBothGesturesEraseThemselves) {
    QImage image(240, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    FakeView view;
    CArcStroke arc;
    CPieStroke pie;
    arc.BeginTrack(0, 10, 10, &dc, view.View());
    pie.BeginTrack(0, 130, 10, &dc, view.View());
    for (int x : {40, 80, 110}) {
        arc.TrackMove(0, x, 110, &dc, view.View());
        pie.TrackMove(0, x + 120, 110, &dc, view.View());
    }
    EXPECT_EQ(arc.EndTrack(0, 110, 110, &dc, view.View()), STROKE_TRACK_MORE);
    EXPECT_EQ(pie.EndTrack(0, 230, 110, &dc, view.View()), STROKE_TRACK_MORE);
    // The direction line follows the mouse, then the arc's end.
    for (int y : {20, 40, 60}) {
        arc.TrackMove(0, 110, y, &dc, view.View());
        pie.TrackMove(0, 230, y, &dc, view.View());
    }
    // Copied while the band is still up: the last move put the line from the centre (60, 60) to
    // (110, 60), and (85, 60) below is its middle.
    QImage radial = image.copy();
    arc.BeginTrack(0, 110, 60, &dc, view.View());
    pie.BeginTrack(0, 230, 60, &dc, view.View());
    for (int x : {100, 80, 60}) {
        arc.TrackMove(0, x, 10, &dc, view.View());
        pie.TrackMove(0, x + 120, 10, &dc, view.View());
    }
    // Also taken before EndTrack, which removes the band. It now covers the quarter from (110, 60)
    // to (60, 10), and the pie's band has its radii to the centre (180, 60) as well.
    QImage sweep = image.copy();
    EXPECT_EQ(arc.EndTrack(0, 60, 10, &dc, view.View()), STROKE_TRACK_ACCEPTED);
    EXPECT_EQ(pie.EndTrack(0, 180, 10, &dc, view.View()), STROKE_TRACK_ACCEPTED);
    dc.DeleteDC();
    KeepPng(radial, "arc-direction-band.png");
    KeepPng(sweep, "arc-sweep-band.png");
    // A one-pixel band is looked for within a pixel of where it runs.
    auto black = [](const QImage& im, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((im.pixel(x + dx, y + dy) & 0xFFFFFF) == 0) return true;
        return false;
    };
    EXPECT_TRUE(black(radial, 85, 60)) << "the radial line from the centre";
    EXPECT_TRUE(black(radial, 60, 10)) << "the ellipse";
    EXPECT_TRUE(black(sweep, 200, 60)) << "the pie band's radius to the centre";
    EXPECT_FALSE(black(sweep, 60, 110)) << "no arc below";
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    // EndTrack does not draw the finished arc or pie either, so the image has to be plain white
    // again.
    EXPECT_EQ(image, white) << "every band drawn is erased when creation ends";
}

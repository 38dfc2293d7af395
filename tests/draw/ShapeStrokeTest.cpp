/*
 * Drives rectangle, ellipse and rounded rectangle strokes through press, move and release on a
 * fake view, then checks the outcome from several sides: normalised shape and bounds, exact
 * archive bytes, the polygon made by conversion or rotation, old-format records and metafile
 * records. Expected bytes are put together by hand from small helpers and compared as hex. The
 * helpers hand out strokes that the caller owns, and a fake view or document must outlive the
 * calls that use it.
 */
#include "DrawTestSupport.h"

#include "draw/PolygonStroke.h"
#include "draw/RectStroke.h"
#include "draw/RoundRectStroke.h"
#include "platform/core/CollLists.h"
#include "platform/core/Exception.h"
#include "platform/gdi/MetaFile.h"

#include <gtest/gtest.h>

#include <memory>

using namespace DrawTest;

namespace {
const LOGPEN kPen{PS_DASH, {7, 7}, 0x00112233};
const LOGBRUSH kBrush{BS_HATCHED, 0x00445566, HS_CROSS};

QByteArray PenBytes() {
    return Le32({PS_DASH, 7, 7, 0x00112233});
}
QByteArray BrushBytes() {
    return Le32({BS_HATCHED, 0x00445566, HS_CROSS});
}

// Builds what the archive writes the first time a class occurs: FFFF, a schema word of 1, the name
// length as a little-endian word, then the name without a terminator. For CRectStroke the length
// is 0B 00 and the whole tag 17 bytes. The high length byte is fixed at zero, so names must stay
// below 256 characters.
QByteArray ClassTag(const char* name) {
    QByteArray tag = QByteArray::fromHex("ffff0100");
    tag.append(char(qstrlen(name)));
    tag.append('\0');
    return tag + name;
}

// The argument is a path and not a rectangle: pressed at (left, top), released at (right, bottom),
// so a backward drag has left greater than right. The caller owns the result. One gesture
// completes a rectangle or an ellipse, but would leave a CRoundRectStroke waiting in its corner
// stage.
template <class T> T* Dragged(RECT from) {
    FakeView view;
    auto* s = new T;
    s->BeginTrack(0, from.left, from.top, nullptr, view.View());
    s->TrackMove(0, from.right, from.bottom, nullptr, view.View());
    s->EndTrack(0, from.right, from.bottom, nullptr, view.View());
    return s;
}

std::unique_ptr<CPolygonStroke> Converted(CStroke& s) {
    return std::unique_ptr<CPolygonStroke>(static_cast<CPolygonStroke*>(s.ConvertToPolygon()));
}

// Draw points of a converted shape.
std::vector<POINT> DrawPointsOf(CPolygonStroke& p) {
    return std::vector<POINT>(p.GetDrawPoints(), p.GetDrawPoints() + p.GetDrawPointCount());
}
} // namespace

TEST(RectStroke, DragBackwardsGivesNormalisedShapeAndBounds) {
    std::unique_ptr<CRectStroke> s(Dragged<CRectStroke>({200, 100, 100, 50}));
    RECT rc;
    EXPECT_EQ(s->GetShape(), (RECT{100, 50, 200, 100}));
    EXPECT_EQ(*s->GetRect(&rc), (RECT{100, 50, 200, 100}));
}

TEST(RectStroke, ArchiveBytes) {
    std::unique_ptr<CRectStroke> owner(Dragged<CRectStroke>({10, 20, 110, 70}));
    CRectStroke& s = *owner;
    s.SetLogPen(&kPen);
    s.SetLogBrush(&kBrush);
    // Version byte 1 and the bounds, then the size 110 - 10 = 100 by 70 - 20 = 50; after a second
    // version byte come the shape, pen and brush. The two version bytes belong to separate layers,
    // and loading checks both.
    QByteArray expected = ClassTag("CRectStroke") + QByteArray::fromHex("01") +
                          Le32({10, 20, 110, 70, 100, 50}) + QByteArray::fromHex("01") +
                          Le32({10, 20, 110, 70}) + PenBytes() + BrushBytes();
    QByteArray bytes = StoredObject(&s);
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    ASSERT_TRUE(back && back->IsKindOf(RUNTIME_CLASS(CRectStroke)));
    EXPECT_EQ(StoredObject(back.get()).toHex(), expected.toHex());
}

TEST(RectStroke, EllipseAndRoundRectArchiveBytes) {
    std::unique_ptr<CEllipseStroke> e(Dragged<CEllipseStroke>({0, 0, 40, 30}));
    e->SetLogPen(&kPen);
    e->SetLogBrush(&kBrush);
    QByteArray ellipse = ClassTag("CEllipseStroke") + QByteArray::fromHex("01") +
                         Le32({0, 0, 40, 30, 40, 30}) + QByteArray::fromHex("01") +
                         Le32({0, 0, 40, 30}) + PenBytes() + BrushBytes() +
                         QByteArray::fromHex("01");
    EXPECT_EQ(StoredObject(e.get()).toHex(), ellipse.toHex());

    FakeView view;
    CRoundRectStroke r;
    r.BeginTrack(0, 0, 0, nullptr, view.View());
    r.TrackMove(0, 40, 30, nullptr, view.View());
    r.EndTrack(0, 40, 30, nullptr, view.View());
    // The second move and release set the corner, measured from the bottom right of the shape: 40
    // - 30 = 10 wide and 30 - 22 = 8 high. It is stored straight after the shape rectangle.
    r.TrackMove(0, 30, 22, nullptr, view.View());
    r.EndTrack(0, 30, 22, nullptr, view.View());
    r.SetLogPen(&kPen);
    r.SetLogBrush(&kBrush);
    QByteArray round = ClassTag("CRoundRectStroke") + QByteArray::fromHex("01") +
                       Le32({0, 0, 40, 30, 40, 30}) + QByteArray::fromHex("01") +
                       Le32({0, 0, 40, 30, 10, 8}) + PenBytes() + BrushBytes();
    EXPECT_EQ(StoredObject(&r).toHex(), round.toHex());
    std::unique_ptr<CStroke> back(LoadStroke(StoredObject(&r)));
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<CRoundRectStroke*>(back.get())->GetCorner().cx, 10);
}

TEST(RectStroke, UnknownShapeVersionIsBadSchema) {
    // The first version byte is good and the second is 2, so the refusal comes from the shape
    // layer, after the bounds have been read.
    QByteArray bytes = ClassTag("CRectStroke") + QByteArray::fromHex("01") +
                       Le32({0, 0, 1, 1, 1, 1}) + QByteArray::fromHex("02") + Le32({0, 0, 1, 1}) +
                       PenBytes() + BrushBytes();
    int cause = -1;
    try {
        delete LoadStroke(bytes);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badSchema);
}

TEST(RoundRectStroke, NeedsTwoReleasesAndCapsTheCorner) {
    FakeView view;
    CRoundRectStroke r;
    r.BeginTrack(0, 100, 100, nullptr, view.View());
    r.TrackMove(0, 200, 150, nullptr, view.View());
    // The first release returns 4 and not 3: the rectangle is set, but the stroke keeps the mouse
    // capture and goes on to the corner.
    EXPECT_EQ(r.EndTrack(0, 200, 150, nullptr, view.View()), 4);
    EXPECT_EQ(r.GetCornerStage(), 1);
    EXPECT_TRUE(view.capture);
    // The pointer is 700 across and 750 down from (200, 150), but the corner stops at the shape's
    // own size, 100 by 50.
    r.TrackMove(0, -500, 900, nullptr, view.View());
    EXPECT_EQ(r.GetCorner().cx, 100);
    EXPECT_EQ(r.GetCorner().cy, 50);
    // The press between the stages must not start a new rectangle; if it did, the release at the
    // same point would be an empty drag and not return 3.
    EXPECT_EQ(r.BeginTrack(0, -500, 900, nullptr, view.View()), 1);
    EXPECT_EQ(r.EndTrack(0, -500, 900, nullptr, view.View()), 3);
    EXPECT_EQ(r.GetCornerStage(), 0);
    EXPECT_FALSE(view.capture);
}

TEST(RoundRectStroke, CancelInCornerStageClearsTheStroke) {
    FakeView view;
    CRoundRectStroke r;
    r.BeginTrack(0, 0, 0, nullptr, view.View());
    r.TrackMove(0, 50, 50, nullptr, view.View());
    r.EndTrack(0, 50, 50, nullptr, view.View());
    r.CancelTrack(nullptr, view.View());
    RECT rc;
    EXPECT_EQ(*r.GetRect(&rc), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(r.GetShape(), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(r.GetCornerStage(), 0);
    EXPECT_FALSE(view.capture);
}

TEST(RectStroke, MirroringResizeKeepsShapeFlippedAndBoundsNormal) {
    std::unique_ptr<CRectStroke> s(Dragged<CRectStroke>({0, 0, 100, 50}));
    // x maps to 100 - x, so left 0 becomes 100 and right 100 becomes 0. The shape keeps that
    // order, which records the flip, while the bounds are put back in ascending order.
    s->MapRect(RECT{0, 0, 100, 50}, RECT{100, 0, 0, 50}, 3);
    RECT rc;
    EXPECT_EQ(s->GetShape(), (RECT{100, 0, 0, 50}));
    EXPECT_EQ(*s->GetRect(&rc), (RECT{0, 0, 100, 50}));
}

TEST(RoundRectStroke, MapRectScalesTheCorner) {
    FakeView view;
    CRoundRectStroke r;
    r.BeginTrack(0, 0, 0, nullptr, view.View());
    r.TrackMove(0, 100, 100, nullptr, view.View());
    r.EndTrack(0, 100, 100, nullptr, view.View());
    r.TrackMove(0, 80, 90, nullptr, view.View());
    r.EndTrack(0, 80, 90, nullptr, view.View());
    // The corner starts as 100 - 80 = 20 by 100 - 90 = 10. Doubling the width and halving the
    // height gives 40 by 5, and mirroring leaves it positive. Unlike a plain rectangle, the shape
    // comes out in ascending order.
    r.MapRect(RECT{0, 0, 100, 100}, RECT{200, 0, 0, 50}, 3);
    EXPECT_EQ(r.GetShape(), (RECT{0, 0, 200, 50}));
    EXPECT_EQ(r.GetCorner().cx, 40);
    EXPECT_EQ(r.GetCorner().cy, 5);
}

// A pen of width 10 moves each side of the polygon in by 5. Half of 200 would be 100, more than
// the 100 by 50 shape can give up, so that polygon keeps the full rectangle instead of turning
// inside out.
TEST(RectStroke, ConversionToPolygonDeflatesByHalfThePen) {
    struct Case {
        int penWidth;
        std::vector<POINT> expected;
    } cases[] = {
        {10, {{5, 5}, {95, 5}, {95, 45}, {5, 45}}},
        {200, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CRectStroke> s(Dragged<CRectStroke>({0, 0, 100, 50}));
        LOGPEN pen{PS_SOLID, {c.penWidth, c.penWidth}, 0};
        s->SetLogPen(&pen);
        s->SetLogBrush(&kBrush);
        auto poly = Converted(*s);
        ASSERT_TRUE(poly);
        EXPECT_EQ(DrawPointsOf(*poly), c.expected) << c.penWidth;
        EXPECT_TRUE(poly->IsClosed());
        LOGBRUSH brush;
        ASSERT_TRUE(poly->GetLogBrush(&brush));
        EXPECT_EQ(brush.lbStyle, UINT(BS_HATCHED));
    }
}

TEST(EllipseStroke, ConversionGoesRoundInDegrees) {
    std::unique_ptr<CEllipseStroke> s(Dragged<CEllipseStroke>({0, 0, 100, 50}));
    auto poly = Converted(*s);
    // One point per degree about the centre (50, 25) with radii 50 and 25. Index 90 has the
    // greatest y, so the angle runs from +x towards +y.
    ASSERT_EQ(poly->GetDrawPointCount(), 360);
    EXPECT_EQ(poly->GetDrawPoints()[0], (POINT{100, 25}));
    EXPECT_EQ(poly->GetDrawPoints()[90], (POINT{50, 50}));
    EXPECT_EQ(poly->GetDrawPoints()[180], (POINT{0, 25}));
}

TEST(RoundRectStroke, ConversionHasFourQuarterArcs) {
    FakeView view;
    CRoundRectStroke r;
    r.BeginTrack(0, 0, 0, nullptr, view.View());
    r.TrackMove(0, 100, 60, nullptr, view.View());
    r.EndTrack(0, 100, 60, nullptr, view.View());
    r.TrackMove(0, 80, 40, nullptr, view.View());
    r.EndTrack(0, 80, 40, nullptr, view.View());
    auto poly = Converted(r);
    // The corner is 100 - 80 = 20 by 60 - 40 = 20, the full size of the corner ellipse, so the
    // radii are half of it. A quarter gives 90 points, and the straight sides are the jumps
    // between quarters.
    ASSERT_EQ(poly->GetDrawPointCount(), 360);
    const POINT* p = poly->GetDrawPoints();
    // Corner radii 10 x 10 about (90, 50), (10, 50), (10, 10), (90, 10).
    EXPECT_EQ(p[0], (POINT{100, 50}));
    EXPECT_EQ(p[90], (POINT{10, 60}));
    EXPECT_EQ(p[180], (POINT{0, 10}));
    EXPECT_EQ(p[270], (POINT{90, 0}));
}

TEST(RectStroke, RotateReplacesTheShapeByARotatedPolygon) {
    FakeDoc doc;
    std::unique_ptr<CRectStroke> owner(Dragged<CRectStroke>({0, 0, 100, 50}));
    CRectStroke* s = owner.get();
    s->SetDocument(doc.Doc());
    POINT centre{50, 25};
    std::unique_ptr<CStroke> rotated(s->Rotate(1.5707963267948966, &centre));
    // The turned stroke has to be a separate object, because both smart pointers will delete what
    // they hold.
    ASSERT_TRUE(rotated && rotated.get() != s);
    EXPECT_EQ(rotated->GetStrokeType(), STROKE_POLYGON);
    EXPECT_EQ(doc.strokeUndos, 0) << "undo is suspended while the new stroke turns";
    EXPECT_FALSE(doc.suspended);
    RECT got;
    rotated->GetRect(&got);
    EXPECT_NEAR(got.right - got.left, 51, 1);
    EXPECT_NEAR(got.bottom - got.top, 101, 1);
}

TEST(RectStroke, OldRecordsInHundredthsAreDividedByTen) {
    // Version 1; bounds; shape of zero width; pen width 5; brush.
    QByteArray rec = QByteArray::fromHex("0100"
                                         "64000a00c8001400"
                                         "64000a0064001400"
                                         "00000500050033221100"
                                         "00006655440000");
    // Completes the 16-bit hatch at the end of the brush, where the hex text above stops one byte
    // short.
    rec.append('\0');
    auto readOld = [&](CStroke& s) { Load(rec, [&](CArchive& ar) { s.ReadOld(ar); }); };
    CRectStroke r;
    readOld(r);
    RECT rc;
    EXPECT_EQ(*r.GetRect(&rc), (RECT{10, 1, 20, 2}));
    // Left and right are both 10 after the division. A rectangle is widened to one unit, whereas
    // the ellipse below keeps its zero width.
    EXPECT_EQ(r.GetShape(), (RECT{10, 1, 11, 2}));
    LOGPEN pen;
    r.GetLogPen(&pen);
    EXPECT_EQ(pen.lopnWidth.x, 0);
    EXPECT_EQ(pen.lopnColor, 0x00112233u);
    CEllipseStroke e;
    readOld(e);
    EXPECT_EQ(e.GetShape(), (RECT{10, 1, 10, 2}));
}

TEST(RectStroke, OldRecordOfUnknownVersionIsAFileError) {
    // The 40 zero bytes keep the reader from running out of data, so the version number is what
    // causes the error. Old records report it as a CFileException, archived objects as a
    // CArchiveException.
    QByteArray rec = QByteArray::fromHex("0300") + QByteArray(40, '\0');
    CRectStroke r;
    int cause = -1;
    try {
        Load(rec, [&](CArchive& ar) { r.ReadOld(ar); });
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::generic);
}

TEST(RectStroke, OldRoundRectRecordInDesignUnits) {
    // Version 2 has the size after the bounds and is not divided by ten: the corner 0a00, 0800
    // reads as 10 by 8. Brush style 1 is BS_NULL.
    QByteArray rec = QByteArray::fromHex("0200"
                                         "0000000064003200"
                                         "64003200"
                                         "0000000064003200"
                                         "0a000800"
                                         "0000020002000000ff00"
                                         "0100000000000000");
    CRoundRectStroke r;
    Load(rec, [&](CArchive& ar) { r.ReadOld(ar); });
    SIZE size;
    EXPECT_EQ(r.GetSize(&size)->cx, 100);
    EXPECT_EQ(r.GetCorner().cx, 10);
    EXPECT_EQ(r.GetCorner().cy, 8);
    LOGPEN pen;
    r.GetLogPen(&pen);
    EXPECT_EQ(pen.lopnWidth.x, 2);
    LOGBRUSH brush;
    r.GetLogBrush(&brush);
    EXPECT_EQ(brush.lbStyle, UINT(BS_NULL));
}

TEST(RectStroke, MetafileRectangleRecordThroughThePlaybackMapping) {
    // META_RECTANGLE with bottom, right, top, left.
    WORD rec[3 + 4] = {7, 0, META_RECTANGLE, 40, 30, 10, 20};
    // The header is three words: the record length in words as a 32-bit number, then the function.
    // The parameters follow in reverse order of the call, so left, 20, comes last.
    auto* record = reinterpret_cast<METARECORD*>(rec);
    CRectStroke r;
    EXPECT_TRUE(r.InitFromMetaRecord(nullptr, record, &kPen, &kBrush, ALTERNATE, R2_COPYPEN));
    EXPECT_EQ(r.GetShape(), (RECT{20, 10, 30, 40}));
    LOGBRUSH brush;
    r.GetLogBrush(&brush);
    EXPECT_EQ(brush.lbColor, kBrush.lbColor);
    // A length of 5 leaves room for two parameters instead of four, and the stroke has to refuse
    // the record by that length.
    WORD shortRec[3 + 2] = {5, 0, META_RECTANGLE, 40, 30};
    EXPECT_FALSE(r.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(shortRec), &kPen,
                                      &kBrush, ALTERNATE, R2_COPYPEN));
}

TEST(RectStroke, KindNamesAndTypes) {
    CRectStroke r;
    CEllipseStroke e;
    CRoundRectStroke rr;
    EXPECT_EQ(r.GetStrokeType(), 1);
    EXPECT_EQ(e.GetStrokeType(), 2);
    EXPECT_EQ(rr.GetStrokeType(), 7);
    EXPECT_EQ(r.GetTypeName(), CString("矩形"));
    EXPECT_EQ(e.GetTypeName(), CString("楕円"));
    EXPECT_EQ(rr.GetTypeName(), CString("角丸矩形"));
    EXPECT_TRUE(r.CanRotate() && e.CanDrawMetaFile() && rr.CanRotate());
}

TEST(RectStroke, SeveralStrokesShareTheirClassTags) {
    std::unique_ptr<CRectStroke> a(Dragged<CRectStroke>({0, 0, 10, 10}));
    std::unique_ptr<CRectStroke> b(Dragged<CRectStroke>({5, 5, 20, 20}));
    std::unique_ptr<CEllipseStroke> c(Dragged<CEllipseStroke>({1, 1, 2, 2}));
    QByteArray bytes = Stored([&](CArchive& ar) {
        ar.WriteObject(a.get());
        ar.WriteObject(b.get());
        ar.WriteObject(c.get());
    });
    // The second rectangle refers to the class by its index (1).
    const qsizetype second = ClassTag("CRectStroke").size() + 1 + 24 + 1 + 16 + 16 + 12;
    // The first object takes 17 + 1 + 24 + 1 + 16 + 16 + 12 = 87 bytes. Tag 0x8001 is index 1 with
    // the top bit set to mark a class reference, stored low byte first.
    EXPECT_EQ(bytes.mid(second, 2).toHex(), QByteArray("0180"));
    std::vector<std::unique_ptr<CStroke>> back;
    Load(bytes, [&](CArchive& ar) {
        for (int i = 0; i < 3; ++i) {
            CStroke* p = nullptr;
            ar >> p;
            back.emplace_back(p);
        }
    });
    ASSERT_EQ(back.size(), 3u);
    RECT rc;
    EXPECT_EQ(*back[1]->GetRect(&rc), (RECT{5, 5, 20, 20}));
    EXPECT_EQ(back[2]->GetStrokeType(), STROKE_ELLIPSE);
}

TEST(RectStroke, ObjectsThatAreNoStrokesAreRefused) {
    CObList notAStroke;
    int cause = -1;
    try {
        delete LoadStroke(StoredObject(&notAStroke));
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badClass);
}

TEST(RoundRectStroke, MetafileRecordTakesCornerAndShape) {
    // META_ROUNDRECT: corner height, corner width, bottom, right, top, left.
    WORD rec[3 + 6] = {9, 0, META_ROUNDRECT, 8, 12, 60, 50, 20, 10};
    CRoundRectStroke r;
    EXPECT_TRUE(r.InitFromMetaRecord(nullptr, reinterpret_cast<METARECORD*>(rec), &kPen, &kBrush,
                                     ALTERNATE, R2_COPYPEN));
    EXPECT_EQ(r.GetShape(), (RECT{10, 20, 50, 60}));
    EXPECT_EQ(r.GetCorner().cx, 12);
    EXPECT_EQ(r.GetCorner().cy, 8);
}

TEST(RectStroke, InvalidateHandsTheDrawnExtentToTheDocument) {
    FakeDoc doc;
    std::unique_ptr<CRectStroke> s(Dragged<CRectStroke>({0, 0, 10, 10}));
    // Without a document there is nobody to ask for a repaint, and the call has to do nothing.
    s->Invalidate(FALSE);
    EXPECT_TRUE(doc.repainted.empty()) << "no document yet";
    s->SetDocument(doc.Doc());
    s->Invalidate(TRUE);
    ASSERT_EQ(doc.repainted.size(), 1u);
    EXPECT_EQ(doc.repainted[0], (RECT{0, 0, 10, 10}));
}

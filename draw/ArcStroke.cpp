/*
 * Draws, stores, resizes and rubber-bands an elliptic arc; the chord and the pie reuse all of it
 * and override the GDI call, the fill and the polygon closure. Creation by mouse is a state
 * machine in m_clickStage: one drag sets the ellipse, a second sets the two directions. During the
 * second drag m_ptStart and m_ptEnd hold absolute positions; when it ends they become relative to
 * the shape, and DesignPosition turns them back for drawing and sampling. Draw takes the ellipse
 * from m_rcBounds but the directions from m_rcShape, so moving and resizing set both.
 */
#include "draw/ArcStroke.h"

#include "draw/FrameMapping.h"
#include "draw/PolygonStroke.h"
#include "draw/ShapeRecords.h"
#include "draw/StrokeDraw.h"
#include "platform/gdi/MetaFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

IMPLEMENT_SERIAL(CArcStroke, CStroke, 1)
IMPLEMENT_SERIAL(CChordStroke, CArcStroke, 1)
IMPLEMENT_SERIAL(CPieStroke, CArcStroke, 1)

namespace {
constexpr UINT IDS_KIND_ARC = 25841;
constexpr UINT IDS_KIND_CHORD = 25840;
constexpr UINT IDS_KIND_PIE = 25829;
constexpr double kFullTurn = 6.283185307179586;
constexpr double kOneDegree = 0.017453292519943295;
// The conversion's point buffer: a full turn and the pie's centre.
constexpr int kConversionPoints = 361;

// A complete creation runs IDLE, ELLIPSE, START, END and back to IDLE. START is the wait between
// the two drags, when the ellipse is fixed and a radial line follows the mouse.
enum ClickStage : BYTE { STAGE_IDLE = 0, STAGE_ELLIPSE = 1, STAGE_START = 2, STAGE_END = 3 };

POINT Relative(POINT p, const RECT& rc) {
    return POINT{p.x - rc.left, p.y - rc.top};
}
} // namespace

CArcStroke::CArcStroke() {
    m_rcShape.SetRectEmpty();
}

CArcStroke::CArcStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {
    m_rcShape.SetRectEmpty();
}

// Leaves m_nWidth and m_nHeight alone, so code that fills the stroke afterwards has to set the
// reference size as well. Pen and brush are wiped too, so a cancelled track loses them.
void CArcStroke::Clear() {
    m_rcShape.SetRectEmpty();
    m_rcBounds.SetRectEmpty();
    m_ptStart = m_ptEnd = POINT{};
    m_pen = LOGPEN{};
    m_brush = LOGBRUSH{};
    m_clickStage = STAGE_IDLE;
    m_trackFlags = 0;
}

void CArcStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ShapeRecords::WriteVersion(ar);
        ShapeRecords::WriteRect(ar, m_rcShape);
        ShapeRecords::WritePoint(ar, m_ptStart);
        ShapeRecords::WritePoint(ar, m_ptEnd);
        ShapeRecords::WritePen(ar, m_pen);
        ShapeRecords::WriteBrush(ar, m_brush);
    } else {
        // The version number is read to keep the archive in step, but its value selects nothing:
        // the fields below are read in exactly the order the storing branch writes them.
        ShapeRecords::ReadVersion(ar);
        ShapeRecords::ReadRect(ar, m_rcShape);
        ShapeRecords::ReadPoint(ar, m_ptStart);
        ShapeRecords::ReadPoint(ar, m_ptEnd);
        ShapeRecords::ReadPen(ar, m_pen);
        ShapeRecords::ReadBrush(ar, m_brush);
        m_clickStage = STAGE_IDLE;
    }
}

// The old record has its own field order, and the short and the second rectangle are read only to
// reach the fields behind them. The reference size comes from the file, not from the shape, so a
// stroke saved after a resize keeps its scaled directions. All lengths, the pen's included, must
// pass through ScaleOld with the same version or they would no longer fit together.
void CArcStroke::ReadOld(CArchive& ar) {
    WORD wVersion = ShapeRecords::ReadOldVersion(ar);
    RECT ignoredRect{};
    SIZE size{};
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    ShapeRecords::ReadOldShort(ar);
    ShapeRecords::ReadOldSize(ar, size);
    ShapeRecords::ReadOldRect(ar, ignoredRect);
    ShapeRecords::ReadOldRect(ar, m_rcShape);
    ShapeRecords::ReadOldPoint(ar, m_ptStart);
    ShapeRecords::ReadOldPoint(ar, m_ptEnd);
    ShapeRecords::ReadOldPen(ar, m_pen);
    ShapeRecords::ReadOldBrush(ar, m_brush);
    ShapeRecords::ScaleOld(wVersion, m_rcBounds);
    ShapeRecords::ScaleOld(wVersion, size);
    ShapeRecords::ScaleOld(wVersion, m_rcShape);
    ShapeRecords::ScaleOld(wVersion, m_ptStart);
    ShapeRecords::ScaleOld(wVersion, m_ptEnd);
    ShapeRecords::ScaleOld(wVersion, m_pen);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    m_clickStage = STAGE_IDLE;
}

// Scales a stored direction from the reference frame to the current shape. With a shape from 100
// to 300, a reference width of 100 and p.x of 25, x is 100 + 200 * 25 / 100 = 150. The 64-bit
// width and height keep the product from overflowing before the division.
POINT CArcStroke::DesignPosition(POINT p) const {
    const long long w = static_cast<long long>(m_rcShape.right) - m_rcShape.left;
    const long long h = static_cast<long long>(m_rcShape.bottom) - m_rcShape.top;
    // Without a reference size the point is taken as it stands.
    const LONG x = m_nWidth ? LONG(m_rcShape.left + w * p.x / m_nWidth) : m_rcShape.left + p.x;
    const LONG y = m_nHeight ? LONG(m_rcShape.top + h * p.y / m_nHeight) : m_rcShape.top + p.y;
    return POINT{x, y};
}

void CArcStroke::Draw(CDC* pDC) {
    CShapePenBrush tools(pDC, m_pen, IsFilled() ? &m_brush : nullptr);
    if (!tools.IsReady()) return;
    const POINT s = DesignStart(), e = DesignEnd();
    DrawShape(pDC, &m_rcBounds, s.x, s.y, e.x, e.y);
}

void CArcStroke::DrawShape(CDC* pDC, const RECT* pEllipse, int xStart, int yStart, int xEnd,
                           int yEnd) {
    pDC->Arc(pEllipse->left, pEllipse->top, pEllipse->right, pEllipse->bottom, xStart, yStart, xEnd,
             yEnd);
}

CStroke* CArcStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    // A source that is no arc gives a null pointer here, so just the base's part is copied. Chords
    // and pies pass the cast, which lets the three kinds copy from one another.
    if (const CArcStroke* p = DYNAMIC_DOWNCAST(CArcStroke, pSrc); p && p != this) {
        m_rcShape = p->m_rcShape;
        m_ptStart = p->m_ptStart;
        m_ptEnd = p->m_ptEnd;
        m_pen = p->m_pen;
        m_brush = p->m_brush;
        m_clickStage = p->m_clickStage;
    }
    return this;
}

// The directions are relative to the shape's corner and need no change when it moves.
void CArcStroke::Offset(int dx, int dy) {
    m_rcShape.OffsetRect(dx, dy);
    m_rcBounds = m_rcShape;
}

// Resizes the shape and leaves the reference size alone; that difference is what scales the
// directions later. Take a reference width of 100, start (100,50) and end (50,0), the upper right
// quarter. A horizontal flip makes start (50,0) and end (0,50), the upper left quarter, still
// counter-clockwise.
void CArcStroke::MapRect(RECT a, RECT n, int) {
    MapRectAxes(m_rcShape, a, n);
    m_rcBounds = m_rcShape;
    // A flip mirrors the directions; exchanging them keeps the arc counter-clockwise.
    const POINT s = m_ptStart, e = m_ptEnd;
    if (a.right - a.left <= 0 || n.right - n.left <= 0) {
        m_ptStart = POINT{m_nWidth - e.x, e.y};
        m_ptEnd = POINT{m_nWidth - s.x, s.y};
    }
    // Taken afresh, so a flip on both axes builds on the first result. The two exchanges cancel
    // out, which is right because a half turn does not reverse the sense of rotation.
    const POINT s2 = m_ptStart, e2 = m_ptEnd;
    if (a.bottom - a.top <= 0 || n.bottom - n.top <= 0) {
        m_ptStart = POINT{e2.x, m_nHeight - e2.y};
        m_ptEnd = POINT{s2.x, m_nHeight - s2.y};
    }
}

int CArcStroke::BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    switch (m_clickStage) {
    case STAGE_IDLE:
        m_clickStage = STAGE_ELLIPSE;
        return CStroke::BeginTrack(nFlags, x, y, pDC, pView);
    // The second press ends the radial line and begins the sweep. The band has to be drawn once
    // with the old stage and points to take it off the screen, and only then may they change.
    case STAGE_START: {
        RECT rc;
        DrawTrackBand(&rc, pDC, pView);
        m_clickStage = STAGE_END;
        m_ptStart = m_ptEnd = POINT{x, y};
        DrawTrackBand(&rc, pDC, pView);
        StrokeView::SetCapture(pView);
        return STROKE_TRACK_BEGIN;
    }
    default:
        return STROKE_TRACK_CONTINUE;
    }
}

int CArcStroke::TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    RECT rc;
    switch (m_clickStage) {
    case STAGE_ELLIPSE:
        return CStroke::TrackMove(nFlags, x, y, pDC, pView);
    case STAGE_START:
        // Each move draws the band twice, before and after the point changes. The first call must
        // see exactly the values of the previous one, or a trace of the old band stays behind.
        DrawTrackBand(&rc, pDC, pView);
        m_ptStart = m_ptEnd = POINT{x, y};
        DrawTrackBand(&rc, pDC, pView);
        return STROKE_TRACK_CONTINUE;
    case STAGE_END:
        DrawTrackBand(&rc, pDC, pView);
        m_ptEnd = POINT{x, y};
        DrawTrackBand(&rc, pDC, pView);
        return STROKE_TRACK_CONTINUE;
    default:
        return STROKE_TRACK_CONTINUE;
    }
}

// The first release fixes the ellipse and asks for another gesture with STROKE_TRACK_MORE; the
// second one finishes the stroke.
int CArcStroke::EndTrack(UINT, int x, int y, CDC* pDC, CZorareView* pView) {
    RECT rc;
    switch (m_clickStage) {
    case STAGE_ELLIPSE:
        // This call both removes the ellipse band and delivers its rectangle in rc, so it has to
        // come before the stage changes.
        DrawTrackBand(&rc, pDC, pView);
        m_rcBounds = rc;
        if (m_rcBounds.IsRectEmpty()) {
            Clear();
            StrokeView::ReleaseCapture(pView);
            return STROKE_TRACK_CANCELLED;
        }
        m_clickStage = STAGE_START;
        m_ptStart = m_ptEnd = POINT{x, y};
        DrawTrackBand(&rc, pDC, pView);
        return STROKE_TRACK_MORE;
    case STAGE_END: {
        DrawTrackBand(&rc, pDC, pView);
        m_clickStage = STAGE_IDLE;
        // From here on the points are relative: with bounds starting at (40,30), a press at
        // (100,30) is kept as (60,0). Setting the reference size to the bounds makes the scale 1
        // until the first resize.
        m_ptStart = Relative(m_ptStart, m_rcBounds);
        m_ptEnd = Relative(m_ptEnd, m_rcBounds);
        m_rcShape = m_rcBounds;
        m_nWidth = m_rcBounds.Width();
        m_nHeight = m_rcBounds.Height();
        StrokeView::ReleaseCapture(pView);
        // A second click without a drag leaves both directions equal, which gives no sweep to
        // keep, so the track counts as cancelled.
        const bool same = m_ptEnd.x == m_ptStart.x && m_ptEnd.y == m_ptStart.y;
        return same ? STROKE_TRACK_CANCELLED : STROKE_TRACK_ACCEPTED;
    }
    default:
        return STROKE_TRACK_CONTINUE;
    }
}

// The line has a fixed length, the larger half axis, so it follows the cursor's direction and not
// its distance. In a 200 by 100 ellipse at the origin the centre is (100,50) and the radius 100; a
// cursor at (100,0) gives a line to (100,-50), beyond the outline.
void CArcStroke::DrawRadialBand(CDC* pDC, POINT pt) const {
    CXorBand band(pDC);
    if (!band.IsReady()) return;
    const CRect& r = m_rcBounds;
    pDC->Ellipse(r);
    const int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
    const int radius = std::max((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    const double t = std::atan2(double(pt.y - cy), double(pt.x - cx));
    const POINT line[2] = {{cx, cy},
                           {cx + LONG(std::cos(t) * radius), cy + LONG(std::sin(t) * radius)}};
    pDC->Polyline(line, 2);
}

// Draws the band that belongs to the current stage and returns its rectangle through pOut.
// DrawShape is virtual, so in the last stage a chord or a pie shows its own outline.
RECT* CArcStroke::DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView) {
    switch (m_clickStage) {
    case STAGE_START:
        *pOut = m_rcBounds;
        DrawRadialBand(pDC, m_ptEnd);
        return pOut;
    case STAGE_END: {
        *pOut = m_rcBounds;
        CXorBand band(pDC);
        if (band.IsReady())
            DrawShape(pDC, &m_rcBounds, m_ptStart.x, m_ptStart.y, m_ptEnd.x, m_ptEnd.y);
        return pOut;
    }
    default: {
        ComputeTrackRect(pOut, pView);
        CXorBand band(pDC);
        if (band.IsReady()) pDC->Ellipse(pOut);
        return pOut;
    }
    }
}

void CArcStroke::CancelTrack(CDC* pDC, CZorareView* pView) {
    if (m_clickStage != STAGE_IDLE) {
        RECT rc;
        // Must run before Clear, which resets the stage and the points this call needs to repeat
        // the last band.
        DrawTrackBand(&rc, pDC, pView);
    }
    StrokeView::ReleaseCapture(pView);
    Clear();
}

BOOL CArcStroke::SetLogPen(const LOGPEN* pPen) {
    m_pen = *pPen;
    return TRUE;
}

BOOL CArcStroke::SetLogBrush(const LOGBRUSH* pBrush) {
    m_brush = *pBrush;
    return TRUE;
}

BOOL CArcStroke::GetLogPen(LOGPEN* pPen) const {
    *pPen = m_pen;
    return TRUE;
}

BOOL CArcStroke::GetLogBrush(LOGBRUSH* pBrush) const {
    *pBrush = m_brush;
    return TRUE;
}

void CArcStroke::SetRectFromShape() {
    m_rcBounds = m_rcShape;
    m_rcBounds.NormalizeRect();
}

// Makes the current shape the reference frame, so it fits only when the stored points are measured
// in that shape. On a shape stretched from 100 to 200, a point at x 50 would turn from the middle
// into a quarter of the width.
void CArcStroke::SetSizeFromShape() {
    m_nWidth = m_rcShape.right - m_rcShape.left;
    m_nHeight = m_rcShape.bottom - m_rcShape.top;
}

// Walks from the start angle down to the end angle in steps of one degree. Since y grows
// downwards, a falling angle runs counter-clockwise on the screen. A missing buffer or a limit
// below 1 gives 0 points.
int CArcStroke::GetPoints(POINT* pBuf, int nMax) {
    if (!pBuf || nMax <= 0) return 0;
    const POINT s = DesignStart(), e = DesignEnd();
    CRect o = m_rcShape;
    // The path is drawn in by half the pen width so that the line stays inside the shape; a pen 6
    // wide moves it by 3. When nothing would be left, the full shape is used.
    const int half = m_pen.lopnWidth.x >> 1;
    o.DeflateRect(half, half);
    if (o.IsRectEmpty()) o = m_rcShape;
    const int cx = o.left + (o.right - o.left) / 2, cy = o.top + (o.bottom - o.top) / 2;
    const int a = (o.right - o.left) / 2, b = (o.bottom - o.top) / 2;
    double ts = std::atan2(double(s.y - cy), double(s.x - cx));
    const double te = std::atan2(double(e.y - cy), double(e.x - cx));
    // Keeps the start above the end for the downward walk. With the start at 10 degrees and the
    // end at 90, the start becomes 370 and the sweep 280 degrees; equal angles give a full turn.
    if (ts <= te) ts += kFullTurn;
    auto at = [&](double t) {
        return POINT{cx + LONG(std::cos(t) * a), cy + LONG(std::sin(t) * b)};
    };
    int n = 0;
    for (double t = ts; t >= te && n < nMax;) {
        pBuf[n++] = at(t);
        t -= kOneDegree;
        // The last step seldom lands on the end angle, so the end is added as a point of its own,
        // provided the buffer still has room.
        if (t <= te) {
            if (n < nMax) pBuf[n++] = at(te);
            break;
        }
    }
    return n;
}

// Returns a new polygon that the caller owns; this stroke stays as it is and nothing is added to
// the document here.
CStroke* CArcStroke::ConvertToPolygon() {
    std::vector<POINT> pts(kConversionPoints);
    // The limit is one below the buffer size, so even after 360 samples the pie's centre still
    // fits at index 360.
    int n = GetPoints(pts.data(), 360);
    const Closure closure = PolygonClosure();
    if (closure == Closure::pie) {
        pts[size_t(n++)] = POINT{(m_rcShape.right - m_rcShape.left) / 2 + m_rcShape.left,
                                 (m_rcShape.bottom - m_rcShape.top) / 2 + m_rcShape.top};
    }
    auto polygon = std::make_unique<CPolygonStroke>(m_pDocument);
    // The last argument is true for the plain arc alone. A chord needs no extra point, since its
    // straight edge is the one that joins the last sample to the first.
    polygon->Init(pts.data(), n, &m_pen, &m_brush, closure == Closure::open);
    return polygon.release();
}

BOOL CArcStroke::InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                                    const LOGBRUSH* pBrush, int, int) {
    // rdSize counts 16-bit words: three for the size and function fields, then the eight
    // parameters.
    if (!pRecord || pRecord->rdSize < 3 + 8) return FALSE;
    Clear();
    if (pPen) m_pen = *pPen;
    if (pBrush) m_brush = *pBrush;
    // The record stores the parameters last to first and y before x, so pts[0] is the end, pts[1]
    // the start, and pts[2] and pts[3] are the corners. The casts to short keep negative
    // coordinates negative.
    const WORD* p = pRecord->rdParm;
    POINT pts[4] = {{short(p[1]), short(p[0])},
                    {short(p[3]), short(p[2])},
                    {short(p[7]), short(p[6])},
                    {short(p[5]), short(p[4])}};
    if (CDC* pDC = CDC::FromHandle(hDC)) pDC->LPtoDP(pts, 4);
    m_rcShape.SetRect(pts[2].x, pts[2].y, pts[3].x, pts[3].y);
    // The mapping to device units can turn an axis round, so the corners are put in order before
    // the points are made relative to the top left.
    m_rcShape.NormalizeRect();
    m_rcBounds = m_rcShape;
    m_ptStart = Relative(pts[1], m_rcBounds);
    m_ptEnd = Relative(pts[0], m_rcBounds);
    SetSizeFromShape();
    return TRUE;
}

// Expects two opposite corners, then the start and the end as absolute positions. All checks come
// before the first assignment, so a refused call leaves the stroke unchanged.
BOOL CArcStroke::CreateFromShape(const POINT* pPoints, int nCount, const LOGPEN* pPen,
                                 const LOGBRUSH* pBrush, int, int) {
    if (!pPoints || nCount != 4) return FALSE;
    CRect shape(pPoints[0], pPoints[1]);
    shape.NormalizeRect();
    if (shape.IsRectEmpty()) return FALSE;
    if (pPen) m_pen = *pPen;
    if (pBrush) m_brush = *pBrush;
    // Whatever brush was handed in, its style ends up hollow.
    m_brush.lbStyle = BS_NULL;
    m_rcShape = m_rcBounds = shape;
    SetSizeFromShape();
    m_ptStart = Relative(pPoints[2], shape);
    m_ptEnd = Relative(pPoints[3], shape);
    m_clickStage = STAGE_IDLE;
    return TRUE;
}

CString CArcStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_ARC);
}
int CArcStroke::GetStrokeType() const {
    return STROKE_ARC;
}

CChordStroke::CChordStroke() = default;
CChordStroke::CChordStroke(CZaveveDoc* pDoc) : CArcStroke(pDoc) {}

// The chord adds nothing but a version number behind the arc's data. It still has to be read, or
// the next object in the archive would start at the wrong byte.
void CChordStroke::Serialize(CArchive& ar) {
    CArcStroke::Serialize(ar);
    if (ar.IsStoring())
        ShapeRecords::WriteVersion(ar);
    else
        ShapeRecords::ReadVersion(ar);
}

void CChordStroke::DrawShape(CDC* pDC, const RECT* pEllipse, int xStart, int yStart, int xEnd,
                             int yEnd) {
    pDC->Chord(pEllipse->left, pEllipse->top, pEllipse->right, pEllipse->bottom, xStart, yStart,
               xEnd, yEnd);
}

CString CChordStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_CHORD);
}
int CChordStroke::GetStrokeType() const {
    return STROKE_CHORD;
}

CPieStroke::CPieStroke() = default;
CPieStroke::CPieStroke(CZaveveDoc* pDoc) : CArcStroke(pDoc) {}

void CPieStroke::Serialize(CArchive& ar) {
    CArcStroke::Serialize(ar);
    if (ar.IsStoring())
        ShapeRecords::WriteVersion(ar);
    else
        ShapeRecords::ReadVersion(ar);
}

// Receives the same rectangle and points as the arc, so drawing and the tracking band need no code
// of their own for the pie.
void CPieStroke::DrawShape(CDC* pDC, const RECT* pEllipse, int xStart, int yStart, int xEnd,
                           int yEnd) {
    pDC->Pie(pEllipse->left, pEllipse->top, pEllipse->right, pEllipse->bottom, xStart, yStart, xEnd,
             yEnd);
}

CString CPieStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_PIE);
}
int CPieStroke::GetStrokeType() const {
    return STROKE_PIE;
}

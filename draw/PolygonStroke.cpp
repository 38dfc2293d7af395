/*
 * Keeps a point shape in two parallel arrays and turns mouse gestures, archives, metafile records
 * and transforms into them. New geometry in design coordinates goes through SetGeometryFromPoints,
 * which derives the rectangles, the reference size and the relative m_points; UpdateDrawPoints
 * then derives m_drawPoints from those. Creation and point editing work the other way round: they
 * change m_drawPoints first, and FinishCreation or EndEdit folds the result back. Tracking output
 * is drawn in XOR, so whatever was drawn must be drawn again with the same points before they
 * change. An empty m_points beside a filled m_drawPoints marks a stroke still being created.
 */
#include "draw/PolygonStroke.h"

#include "draw/ShapeRecords.h"
#include "draw/StrokeDraw.h"
#include "draw/TransformMatrix.h"
#include "platform/gdi/Mapping.h"
#include "platform/gdi/MetaFile.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

IMPLEMENT_SERIAL(CPolygonStroke, CStroke, 1)

namespace {
constexpr UINT IDS_KIND_POLYGON = 25828;
constexpr UINT IDS_POINT_EDIT_STATUS = 25776;
constexpr int kPointEditCursor = 4;
// Handle squares of point editing, device pixels about the point.
constexpr int kHandleBefore = 3;
constexpr int kHandleAfter = 4;

bool SamePoint(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

// Stays within the device coordinate range, however small the reference.
LONG Scale(LONG origin, LONG v, LONG extent, LONG reference) {
    const long long scaled = origin + static_cast<long long>(v) * extent / reference;
    return LONG(std::clamp<long long>(scaled, -kDeviceCoordLimit, kDeviceCoordLimit));
}

// The right and bottom edges lie outside a rectangle for PtInRect, so the uneven margins 3 and 4
// accept offsets from -3 to +3, a square of 7 by 7 pixels centred on the point. Drawing and
// hit-testing share it and must both pass device coordinates.
CRect HandleRect(POINT pt) {
    return CRect(pt.x - kHandleBefore, pt.y - kHandleBefore, pt.x + kHandleAfter,
                 pt.y + kHandleAfter);
}
} // namespace

CPolygonStroke::CPolygonStroke() {
    Reset();
}

CPolygonStroke::CPolygonStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {
    Reset();
}

// Besides setting defaults for the constructors, this ends a cancelled gesture: with both arrays
// empty IsCreating turns false and the next press in BeginTrack starts afresh.
void CPolygonStroke::Reset() {
    m_rcShape.SetRectEmpty();
    m_rcBounds.SetRectEmpty();
    m_nWidth = m_nHeight = 0;
    m_brush = LOGBRUSH{};
    m_pen = LOGPEN{};
    m_nPolyFillMode = ALTERNATE;
    m_nRop2 = R2_COPYPEN;
    m_nClosed = 1;
    m_points.clear();
    m_drawPoints.clear();
    m_editState = 0;
    m_nEditIndex = -1;
}

void CPolygonStroke::MakeOpen() {
    m_nClosed = 0;
    // The hollow brush matters as much as the cleared flag, because Draw fills a polygon whenever
    // the brush is not BS_NULL, even if the stroke is open.
    m_brush = LOGBRUSH{BS_NULL, 0, 0};
    m_nRop2 = R2_COPYPEN;
    m_nPolyFillMode = ALTERNATE;
}

// Reading must follow the order of writing exactly. The draw points are not stored, since they
// follow from the shape rectangle, the reference size and the relative points.
void CPolygonStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ShapeRecords::WriteVersion(ar);
        ShapeRecords::WriteRect(ar, m_rcShape);
        ShapeRecords::WriteBrush(ar, m_brush);
        ShapeRecords::WritePen(ar, m_pen);
        ar << DWORD(m_nPolyFillMode) << DWORD(m_nRop2) << DWORD(m_nClosed)
           << DWORD(m_points.size());
        for (const POINT& pt : m_points)
            ar << LONG(pt.x) << LONG(pt.y);
        return;
    }
    ShapeRecords::ReadVersion(ar);
    ShapeRecords::ReadRect(ar, m_rcShape);
    ShapeRecords::ReadBrush(ar, m_brush);
    ShapeRecords::ReadPen(ar, m_pen);
    DWORD fill = 0, rop = 0, closed = 0, n = 0;
    ar >> fill >> rop >> closed >> n;
    // A damaged count must not allocate more than the archive can hold.
    ar.EnsureReadable(ULONGLONG(n) * 8);
    std::vector<POINT> pts(n);
    for (POINT& pt : pts)
        ShapeRecords::ReadPoint(ar, pt);
    m_nPolyFillMode = int(fill);
    m_nRop2 = int(rop);
    m_nClosed = int(closed);
    m_points = std::move(pts);
    // Clearing forces a rebuild. Without a reference size UpdateDrawPoints leaves an array of
    // matching length alone, so old positions would otherwise survive a load with the same number
    // of points.
    m_drawPoints.clear();
    m_editState = 0;
    m_nEditIndex = -1;
    UpdateDrawPoints();
}

// Reads the values unscaled and in file order. The size goes back to the caller instead of into
// the reference size, so FinishOldShapeHead must follow with the same version and size before draw
// points are computed.
WORD CPolygonStroke::ReadOldShapeHead(CArchive& ar, SIZE& size) {
    const WORD wVersion = ShapeRecords::ReadOldVersion(ar);
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    ShapeRecords::ReadOldSize(ar, size);
    ShapeRecords::ReadOldRect(ar, m_rcShape);
    ShapeRecords::ReadOldBrush(ar, m_brush);
    ShapeRecords::ReadOldPen(ar, m_pen);
    return wVersion;
}

void CPolygonStroke::FinishOldShapeHead(WORD wVersion, const SIZE& size) {
    SIZE scaled = size;
    ShapeRecords::ScaleOld(wVersion, m_rcBounds);
    ShapeRecords::ScaleOld(wVersion, scaled);
    ShapeRecords::ScaleOld(wVersion, m_rcShape);
    ShapeRecords::ScaleOld(wVersion, m_pen);
    m_nWidth = scaled.cx;
    m_nHeight = scaled.cy;
}

// The point count, fill mode, raster operation and closed flag lie between the head and the
// points, all as 16-bit values. The points are scaled as they are read, the head afterwards, both
// by the same version, so that they end in the same units.
void CPolygonStroke::ReadOld(CArchive& ar) {
    SIZE size{};
    const WORD wVersion = ReadOldShapeHead(ar, size);
    short n = ShapeRecords::ReadOldShort(ar);
    short fill = ShapeRecords::ReadOldShort(ar);
    short rop = ShapeRecords::ReadOldShort(ar);
    short closed = ShapeRecords::ReadOldShort(ar);
    // A negative count would turn into a huge size once converted to size_t, so it is treated as a
    // damaged file.
    if (n < 0) AfxThrowFileException(CFileException::generic, -1);
    ar.EnsureReadable(ULONGLONG(n) * 4);
    std::vector<POINT> pts(static_cast<size_t>(n));
    for (POINT& pt : pts) {
        ShapeRecords::ReadOldPoint(ar, pt);
        ShapeRecords::ScaleOld(wVersion, pt);
    }
    FinishOldShapeHead(wVersion, size);
    m_nPolyFillMode = fill;
    m_nRop2 = rop;
    m_nClosed = closed;
    m_points = std::move(pts);
    m_drawPoints.clear();
    UpdateDrawPoints();
}

// Must run after a change to m_rcShape, the reference size or m_points, or the drawing and the
// hit-testing keep the old positions.
void CPolygonStroke::UpdateDrawPoints() {
    const size_t n = m_points.size();
    const LONG sw = m_rcShape.right - m_rcShape.left;
    const LONG sh = m_rcShape.bottom - m_rcShape.top;
    if (m_nWidth == 0 || m_nHeight == 0) {
        // Without a reference size nothing is scaled; the arrays only stay alike.
        if (m_drawPoints.size() != n) {
            m_drawPoints.resize(n);
            for (size_t i = 0; i < n; ++i)
                m_drawPoints[i] =
                    CPoint(m_rcShape.left + m_points[i].x, m_rcShape.top + m_points[i].y);
        }
        return;
    }
    m_drawPoints.resize(n);
    // At the reference size a plain shift gives exact points with no rounding. Otherwise a point
    // at x 15 in a frame 30 wide, now shown 60 wide, lands 30 right of the shape's left edge.
    const bool same = sw == m_nWidth && sh == m_nHeight;
    for (size_t i = 0; i < n; ++i) {
        const POINT& p = m_points[i];
        if (same)
            m_drawPoints[i] = CPoint(m_rcShape.left + p.x, m_rcShape.top + p.y);
        else
            m_drawPoints[i] = CPoint(Scale(m_rcShape.left, p.x, sw, m_nWidth),
                                     Scale(m_rcShape.top, p.y, sh, m_nHeight));
    }
}

// Makes the present extent the new reference size. Points (10,20) and (40,60) give the rectangle
// 10,20,41,61, a reference of 31 by 41 and relative points (0,0) and (30,40); the draw points then
// come out equal to the input. A count of zero or less empties the geometry.
void CPolygonStroke::SetGeometryFromPoints(const POINT* pts, int n) {
    // The input is copied first because it may point into m_points or m_drawPoints, which are
    // resized and cleared below.
    std::vector<POINT> src(pts, pts + std::max(n, 0));
    if (src.empty()) {
        m_rcBounds.SetRectEmpty();
        m_rcShape.SetRectEmpty();
        m_points.clear();
        m_drawPoints.clear();
        return;
    }
    LONG minX = src[0].x, minY = src[0].y, maxX = src[0].x, maxY = src[0].y;
    for (const POINT& p : src) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // The right and bottom edges are exclusive, hence the extra unit. It also gives a single point
    // or a straight line a width and height of at least 1, so scaling has a divisor.
    CRect rc(minX, minY, maxX + 1, maxY + 1);
    rc.NormalizeRect();
    m_rcShape = m_rcBounds = rc;
    m_nWidth = rc.Width();
    m_nHeight = rc.Height();
    m_points.resize(src.size());
    for (size_t i = 0; i < src.size(); ++i)
        m_points[i] = CPoint(src[i].x - rc.left, src[i].y - rc.top);
    m_drawPoints.clear();
    UpdateDrawPoints();
}

// A null pen or brush leaves the present one in place, and an open stroke ignores the brush passed
// in. The result is FALSE when there are no points.
BOOL CPolygonStroke::Init(const POINT* pts, int n, const LOGPEN* pPen, const LOGBRUSH* pBrush,
                          BOOL bOpen) {
    m_nRop2 = R2_COPYPEN;
    m_nPolyFillMode = ALTERNATE;
    if (pPen) m_pen = *pPen;
    if (bOpen) {
        m_brush = LOGBRUSH{BS_NULL, 0, 0};
        m_nClosed = 0;
    } else {
        if (pBrush) m_brush = *pBrush;
        m_nClosed = 1;
    }
    SetGeometryFromPoints(pts, n);
    return n == 2 || (m_rcShape.Width() != 0 && m_rcShape.Height() != 0);
}

// The caller owns the returned stroke. The result of Init is not passed on, so a call without
// points still returns an object, with empty geometry.
CPolygonStroke* CPolygonStroke::NewClosed(CZaveveDoc* pDoc, const POINT* pts, int n,
                                          const LOGPEN* pPen, const LOGBRUSH* pBrush) {
    auto polygon = std::make_unique<CPolygonStroke>(pDoc);
    polygon->Init(pts, n, pPen, pBrush, FALSE);
    return polygon.release();
}

void CPolygonStroke::DrawHandles(CDC* pDC, const POINT* pts, int n) const {
    std::vector<POINT> dev(pts, pts + n);
    if (dev.empty()) return;
    // The points are converted while the design mapping is still in force. The switch to MM_TEXT
    // with zero origins then makes one unit one pixel, so the handles keep their size at every
    // zoom.
    pDC->LPtoDP(dev.data(), n);
    int saved = pDC->SaveDC();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    {
        CXorBand band(pDC);
        if (band.IsReady())
            for (const POINT& p : dev)
                pDC->Rectangle(HandleRect(p));
    }
    pDC->RestoreDC(saved);
}

void CPolygonStroke::Draw(CDC* pDC) {
    if (!pDC) return;
    // While points are edited the stroke shows as an XOR outline with handles, without its pen and
    // brush. A second call with unchanged points takes that picture away again.
    if (m_editState & EDIT_ACTIVE) {
        {
            CXorBand band(pDC);
            if (band.IsReady() && !m_drawPoints.empty())
                pDC->Polyline(m_drawPoints.data(), int(m_drawPoints.size()));
        }
        DrawHandles(pDC, m_drawPoints.data(), int(m_drawPoints.size()));
        return;
    }
    if (m_drawPoints.empty()) return;
    CShapePenBrush tools(pDC, m_pen, &m_brush);
    if (!tools.IsReady()) return;
    pDC->SetROP2(m_nRop2);
    pDC->SetPolyFillMode(m_nPolyFillMode);
    // Polygon joins the last point to the first and fills, while Polyline does neither. An open
    // stroke that has a real brush is therefore still drawn as a filled figure.
    if (m_nClosed || m_brush.lbStyle != BS_NULL)
        pDC->Polygon(m_drawPoints.data(), int(m_drawPoints.size()));
    else
        pDC->Polyline(m_drawPoints.data(), int(m_drawPoints.size()));
}

// A source of another class passes on its base part and nothing more. The editing state is copied
// with the points because moved points may exist in m_drawPoints alone until EndEdit.
CStroke* CPolygonStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    if (const CPolygonStroke* p = DYNAMIC_DOWNCAST(CPolygonStroke, pSrc); p && p != this) {
        m_rcShape = p->m_rcShape;
        m_brush = p->m_brush;
        m_pen = p->m_pen;
        m_nPolyFillMode = p->m_nPolyFillMode;
        m_nRop2 = p->m_nRop2;
        m_nClosed = p->m_nClosed;
        m_points = p->m_points;
        m_drawPoints = p->m_drawPoints;
        m_editState = p->m_editState;
        m_nEditIndex = p->m_nEditIndex;
    }
    return this;
}

// The relative points stay untouched; moving the rectangles and recomputing the draw points
// carries the whole shape along.
void CPolygonStroke::Offset(int dx, int dy) {
    m_rcShape.OffsetRect(dx, dy);
    m_rcBounds.OffsetRect(dx, dy);
    UpdateDrawPoints();
}

// Carries the shape from the old frame to the new one. In general just the rectangle changes and
// the points keep their reference frame, so repeated resizing does not pile up rounding in them. A
// horizontal or vertical two-point line has no extent to stretch across its direction, so its
// points are rewritten instead.
void CPolygonStroke::MapRect(RECT a, RECT n, int nHandle) {
    const bool vertical = m_points.size() == 2 && m_points[0].x == m_points[1].x;
    const bool horizontal = m_points.size() == 2 && m_points[0].y == m_points[1].y;
    if (m_points.size() == 2 && nHandle != -1 && CRect(a).EqualRect(&m_rcBounds) &&
        (vertical || horizontal)) {
        // A straight line resized by a side handle turns about its other end.
        POINT* p = m_points.data();
        const LONG sw = m_rcShape.right - m_rcShape.left;
        const LONG sh = m_rcShape.bottom - m_rcShape.top;
        // The length change below is measured in present units, so points still held at an older
        // reference size are first brought to the present one.
        if (m_nWidth != 0 && m_nHeight != 0 && (sw != m_nWidth || sh != m_nHeight))
            for (int i = 0; i < 2; ++i) {
                p[i].x = LONG(static_cast<long long>(p[i].x) * sw / m_nWidth);
                p[i].y = LONG(static_cast<long long>(p[i].y) * sh / m_nHeight);
            }
        if (vertical) {
            LONG dh = (n.bottom - n.top) - (a.bottom - a.top);
            for (int i = 0; i < 2; ++i)
                if (p[i].y != 0) p[i].y += dh;
            const int lower = p[0].y > p[1].y ? 0 : 1;
            const bool topSide = nHandle == 0 || nHandle == 1 || nHandle == 2;
            const bool movedOut = a.left > n.left || a.left > n.right;
            // The shifted end is the one that belongs on the right. If a top handle goes left, the
            // upper end stays at x 0 and the lower end moves right by the frame's width; if it
            // goes right, the upper end is shifted. Bottom handles work in reverse.
            const int end = (topSide == movedOut) ? lower : 1 - lower;
            p[end].x += std::abs(n.right - n.left);
        } else {
            LONG dw = (n.right - n.left) - (a.right - a.left);
            for (int i = 0; i < 2; ++i)
                if (p[i].x != 0) p[i].x += dw;
            const int right = p[0].x > p[1].x ? 0 : 1;
            const bool leftSide = nHandle == 0 || nHandle == 7 || nHandle == 6;
            const bool movedOut = a.top > n.top || a.top > n.bottom;
            // The same choice with the axes exchanged: a left handle dragged upwards leaves the
            // left end at y 0 and pushes the right end down.
            const int end = (leftSide == movedOut) ? right : 1 - right;
            p[end].y += std::abs(n.bottom - n.top);
        }
        CRect rc(n);
        rc.NormalizeRect();
        m_rcShape = m_rcBounds = rc;
        m_nWidth = rc.Width();
        m_nHeight = rc.Height();
        UpdateDrawPoints();
        return;
    }
    // Maps both edges of the shape in proportion. If the frame goes from 0..200 to 0..100, the
    // factor is 0.5 and a shape at 50..150 ends at 25..75. An old frame without extent offers no
    // proportion, so the new edges are taken as they are.
    auto axis = [](LONG& lo, LONG& hi, LONG a0, LONG a1, LONG e0, LONG e1) {
        if (a1 == a0) {
            lo = e0;
            hi = e1;
            return;
        }
        const double factor = double(e1 - e0) / double(a1 - a0);
        lo = LONG(e0 + std::trunc((double(lo) - a0) * factor));
        hi = LONG(e0 + std::trunc((double(hi) - a0) * factor));
    };
    axis(m_rcShape.left, m_rcShape.right, a.left, a.right, n.left, n.right);
    axis(m_rcShape.top, m_rcShape.bottom, a.top, a.bottom, n.top, n.bottom);
    // A frame turned over leaves m_rcShape with its edges swapped, and that negative extent is
    // what mirrors the points. Mapping 10..20 onto 20..10 puts a relative x of 3 at 17 instead of
    // 13. Normalizing m_rcShape itself would lose the flip, so just the bounds are normalized.
    m_rcBounds = m_rcShape;
    m_rcBounds.NormalizeRect();
    UpdateDrawPoints();
}

RECT* CPolygonStroke::GetBoundRect(RECT* pOut) const {
    return PenMarginRect(pOut, m_rcBounds, m_pen);
}

BOOL CPolygonStroke::SetLogPen(const LOGPEN* pPen) {
    m_pen = *pPen;
    return TRUE;
}

BOOL CPolygonStroke::GetLogPen(LOGPEN* pPen) const {
    *pPen = m_pen;
    return TRUE;
}

// An open stroke refuses a brush and keeps its hollow one, which Draw relies on to draw a line.
BOOL CPolygonStroke::SetLogBrush(const LOGBRUSH* pBrush) {
    if (!m_nClosed) return FALSE;
    m_brush = *pBrush;
    return TRUE;
}

BOOL CPolygonStroke::GetLogBrush(LOGBRUSH* pBrush) const {
    if (!m_nClosed) return FALSE;
    *pBrush = m_brush;
    return TRUE;
}

// The same object comes back, not a new one, so a caller must not delete the original as if it had
// been replaced.
CStroke* CPolygonStroke::ConvertToPolygon() {
    return this;
}

// Undo is recorded before the points change. The transform starts from the draw points, so an
// earlier resize or mirroring becomes part of the new relative points and the reference size
// starts anew.
CStroke* CPolygonStroke::TransformInPlace(const CTransformMatrix& matrix) {
    if (CStrokeDocSite* site = DocSite()) site->RecordStrokeUndo(this);
    std::vector<POINT> pts = m_drawPoints;
    matrix.TransformPoints(pts.data(), int(pts.size()));
    SetGeometryFromPoints(pts.data(), int(pts.size()));
    return this;
}

// The centre is moved to the origin, the turn made there and the centre moved back; without the
// two shifts the stroke would swing about the design origin.
CStroke* CPolygonStroke::Rotate(double dAngle, const POINT* pCentre) {
    CTransformMatrix m;
    m.Translate(-pCentre->x, -pCentre->y, 0);
    m.RotateZ(dAngle);
    m.Translate(pCentre->x, pCentre->y, 0);
    return TransformInPlace(m);
}

CStroke* CPolygonStroke::Skew(double dFactorX, double dFactorY, const POINT* pCentre) {
    CTransformMatrix m;
    m.Translate(-pCentre->x, -pCentre->y, 0);
    m.Skew(dFactorX, dFactorY);
    m.Translate(pCentre->x, pCentre->y, 0);
    return TransformInPlace(m);
}

BOOL CPolygonStroke::Edit(CZorareView*) {
    m_editState = EDIT_ACTIVE;
    m_nEditIndex = -1;
    return TRUE;
}

// Dragged points exist in m_drawPoints alone until here, where the geometry is rebuilt around
// them. If nothing moved, the old reference size stays. The result is the former state: 0 when no
// editing was on, 1 when it was, 3 when a point had moved as well.
BOOL CPolygonStroke::EndEdit(CZorareView*) {
    BYTE old = m_editState;
    if (m_editState & EDIT_MOVED) {
        std::vector<POINT> pts = m_drawPoints;
        SetGeometryFromPoints(pts.data(), int(pts.size()));
    }
    m_editState = 0;
    m_nEditIndex = -1;
    return old;
}

BOOL CPolygonStroke::IsEditing() const {
    return m_editState != 0;
}

BOOL CPolygonStroke::GetCursor(int, int, int* pCursor, int* pStatusText) {
    if (!m_editState) return FALSE;
    if (pCursor) *pCursor = kPointEditCursor;
    if (pStatusText) *pStatusText = int(IDS_POINT_EDIT_STATUS);
    return TRUE;
}

void CPolygonStroke::DrawSegment(CDC* pDC, int nFrom) const {
    // An index of -1 or of the last point is a normal call that draws nothing, so DrawEditedPoint
    // need not treat the first and last points specially.
    if (!pDC || nFrom < 0 || size_t(nFrom) + 1 >= m_drawPoints.size()) return;
    CXorBand band(pDC);
    if (band.IsReady()) pDC->Polyline(&m_drawPoints[size_t(nFrom)], 2);
}

void CPolygonStroke::DrawPath(CDC* pDC) const {
    // The path was drawn segment by segment in XOR and is erased the same way.
    for (int i = 0; i + 1 < int(m_drawPoints.size()); ++i)
        DrawSegment(pDC, i);
}

// Call it once before the point moves, to erase, and once after, to draw. An end point has one
// segment, an inner point two.
void CPolygonStroke::DrawEditedPoint(CDC* pDC) const {
    if (!pDC || m_nEditIndex < 0 || size_t(m_nEditIndex) >= m_drawPoints.size()) return;
    DrawSegment(pDC, m_nEditIndex - 1);
    DrawSegment(pDC, m_nEditIndex);
    DrawHandles(pDC, &m_drawPoints[size_t(m_nEditIndex)], 1);
}

// Draws the last segment, the one that follows the mouse. The rectangle returned is m_rcBounds,
// which a new stroke does not fill until FinishCreation.
RECT* CPolygonStroke::DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView*) {
    DrawSegment(pDC, int(m_drawPoints.size()) - 2);
    *pOut = m_rcBounds;
    return pOut;
}

int CPolygonStroke::BeginTrack(UINT, int x, int y, CDC* pDC, CZorareView* pView) {
    if (m_editState & EDIT_ACTIVE) {
        POINT press{x, y};
        // Handles have a fixed size in pixels, so the press and the points are compared in device
        // coordinates. Where handles overlap, the point with the lowest index is taken.
        if (pDC) pDC->LPtoDP(&press, 1);
        m_nEditIndex = -1;
        for (size_t i = 0; i < m_drawPoints.size(); ++i) {
            POINT p = m_drawPoints[i];
            if (pDC) pDC->LPtoDP(&p, 1);
            if (HandleRect(p).PtInRect(press)) {
                m_nEditIndex = int(i);
                break;
            }
        }
        if (m_nEditIndex < 0) return STROKE_TRACK_CONTINUE;
        StrokeView::SetCapture(pView);
        // The undo record needs the position before the drag, so it is made here and not on
        // release.
        if (CStrokeDocSite* site = DocSite())
            site->RecordPointUndo(this, m_nEditIndex, m_drawPoints[size_t(m_nEditIndex)]);
        return STROKE_TRACK_BEGIN;
    }
    // A stroke already made takes presses only while its points are edited.
    if (!m_points.empty()) return STROKE_TRACK_CONTINUE;
    POINT pt{x, y};
    StrokeView::SnapToGrid(pView, &pt);
    // The first press stores its point twice, as a fixed start and as an end that follows the
    // mouse. Press at A gives A,A; a move to B gives A,B; another press at B gives A,B,B, which
    // fixes B and starts the next segment.
    if (m_drawPoints.empty()) m_drawPoints.push_back(pt);
    m_drawPoints.push_back(pt);
    RECT rc;
    // This first band is what the next TrackMove erases; leaving it out would put the XOR drawing
    // out of step.
    DrawTrackBand(&rc, pDC, pView);
    StrokeView::SetCapture(pView);
    return STROKE_TRACK_BEGIN;
}

int CPolygonStroke::TrackMove(UINT, int x, int y, CDC* pDC, CZorareView* pView) {
    if (m_editState & EDIT_ACTIVE) {
        if (m_nEditIndex < 0 || size_t(m_nEditIndex) >= m_drawPoints.size())
            return STROKE_TRACK_CONTINUE;
        DrawEditedPoint(pDC);
        m_drawPoints[size_t(m_nEditIndex)] = CPoint(x, y);
        DrawEditedPoint(pDC);
        return STROKE_TRACK_CONTINUE;
    }
    if (!IsCreating()) return STROKE_TRACK_CONTINUE;
    POINT pt{x, y};
    StrokeView::SnapToGrid(pView, &pt);
    if (CreationGesture() == Gesture::freeHand) {
        // Free-hand drawing collects points while the button is held, and skips repeats that would
        // add segments without length. Earlier segments stay as drawn, so just the new one is
        // added.
        if (StrokeView::HasCapture(pView) && !SamePoint(pt, m_drawPoints.back())) {
            // A point that finds no memory is left out of the curve.
            try {
                m_drawPoints.push_back(pt);
            } catch (const std::bad_alloc&) {
                return STROKE_TRACK_CONTINUE;
            }
            DrawSegment(pDC, int(m_drawPoints.size()) - 2);
        }
        return STROKE_TRACK_CONTINUE;
    }
    RECT rc;
    DrawTrackBand(&rc, pDC, pView);
    m_drawPoints.back() = pt;
    DrawTrackBand(&rc, pDC, pView);
    return STROKE_TRACK_CONTINUE;
}

// Moves the gesture's points from m_drawPoints into the relative form. Once m_points is filled
// IsCreating is false, so later mouse events no longer extend the stroke.
int CPolygonStroke::FinishCreation(CZorareView*) {
    std::vector<POINT> pts = m_drawPoints;
    SetGeometryFromPoints(pts.data(), int(pts.size()));
    if (m_rcBounds.IsRectEmpty()) {
        Reset();
        return STROKE_TRACK_CANCELLED;
    }
    return STROKE_TRACK_ACCEPTED;
}

int CPolygonStroke::EndTrack(UINT, int x, int y, CDC* pDC, CZorareView* pView) {
    if (m_editState & EDIT_ACTIVE) {
        if (m_nEditIndex < 0 || size_t(m_nEditIndex) >= m_drawPoints.size())
            return STROKE_TRACK_CONTINUE;
        DrawEditedPoint(pDC);
        m_drawPoints[size_t(m_nEditIndex)] = CPoint(x, y);
        DrawEditedPoint(pDC);
        m_nEditIndex = -1;
        StrokeView::ReleaseCapture(pView);
        // The flag tells EndEdit to rebuild the geometry. It is not done here because editing goes
        // on, and further points may be dragged first.
        m_editState |= EDIT_MOVED;
        return STROKE_TRACK_MORE;
    }
    if (!IsCreating()) return STROKE_TRACK_CONTINUE;
    POINT pt{x, y};
    StrokeView::SnapToGrid(pView, &pt);
    switch (CreationGesture()) {
    case Gesture::clicks:
        // A release does not end a stroke made by clicks; the double click in TrackDblClk does.
        return STROKE_TRACK_MORE;
    case Gesture::line: {
        if (!StrokeView::HasCapture(pView)) return STROKE_TRACK_CONTINUE;
        RECT rc;
        DrawTrackBand(&rc, pDC, pView);
        m_drawPoints.back() = pt;
        StrokeView::ReleaseCapture(pView);
        break;
    }
    case Gesture::freeHand:
        // The temporary path is erased before the last point is added, since a segment not yet
        // drawn would appear instead of vanish.
        DrawPath(pDC);
        if (!SamePoint(pt, m_drawPoints.back())) m_drawPoints.push_back(pt);
        StrokeView::ReleaseCapture(pView);
        break;
    }
    int nResult = FinishCreation(pView);
    // Lines and free-hand strokes end here and become open. Strokes made by clicks end in
    // TrackDblClk and keep the closed flag set by Reset.
    if (nResult == STROKE_TRACK_ACCEPTED) MakeOpen();
    return nResult;
}

// A double click has three uses: it ends point editing, it finishes a stroke made by clicks, or,
// inside the bounds of a finished stroke in the selection state, it starts point editing.
int CPolygonStroke::TrackDblClk(UINT, int x, int y, CDC* pDC, CZorareView* pView) {
    if (m_editState & EDIT_ACTIVE) {
        StrokeView::ReleaseCapture(pView);
        EndEdit(pView);
        return STROKE_TRACK_EDITED;
    }
    if (IsCreating()) {
        StrokeView::ReleaseCapture(pView);
        if (CreationGesture() != Gesture::clicks) return STROKE_TRACK_CONTINUE;
        DrawPath(pDC);
        if (m_drawPoints.size() >= 2) {
            POINT pt{x, y};
            StrokeView::SnapToGrid(pView, &pt);
            if (!SamePoint(pt, m_drawPoints.back())) m_drawPoints.push_back(pt);
            return FinishCreation(pView);
        }
        Reset();
        return STROKE_TRACK_CANCELLED;
    }
    if (StrokeView::IsSelectionState(pView) && m_rcBounds.PtInRect(CPoint(x, y))) {
        Edit(pView);
        return STROKE_TRACK_BEGIN;
    }
    return STROKE_TRACK_NOT_HANDLED_EDIT;
}

void CPolygonStroke::CancelTrack(CDC* pDC, CZorareView* pView) {
    // The path must be erased before Reset, which discards the points needed to draw it again.
    if (IsCreating()) DrawPath(pDC);
    StrokeView::ReleaseCapture(pView);
    m_trackFlags = 0;
    Reset();
}

BOOL CPolygonStroke::InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                                        const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2) {
    // The record size counts 16-bit words: two for the size, one for the function and one for the
    // point count make 4. A triangle therefore needs 4 + 2 * 3 = 10.
    if (!pRecord || pRecord->rdSize < 4) return FALSE;
    const DWORD n = pRecord->rdParm[0];
    // The record must hold the points it counts.
    if (n == 0 || pRecord->rdSize < 4 + 2 * n) return FALSE;
    m_nRop2 = nRop2;
    m_nPolyFillMode = nPolyFillMode;
    if (pPen) m_pen = *pPen;
    if (pBrush) m_brush = *pBrush;
    m_nClosed = 1;
    std::vector<POINT> pts(n);
    for (DWORD i = 0; i < n; ++i)
        pts[i] = CPoint(short(pRecord->rdParm[1 + 2 * i]), short(pRecord->rdParm[2 + 2 * i]));
    // The record's logical coordinates pass through the mapping of the given device context, and
    // the results serve as design points.
    if (CDC* pDC = CDC::FromHandle(hDC)) pDC->LPtoDP(pts.data(), int(n));
    SetGeometryFromPoints(pts.data(), int(n));
    return TRUE;
}

CString CPolygonStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_POLYGON);
}
int CPolygonStroke::GetStrokeType() const {
    return STROKE_POLYGON;
}

int CPolygonStroke::GetPointCount() const {
    return int(m_points.size());
}
// These points are relative to the shape's corner, unlike those of GetDrawPoints. The pointer
// holds until the array is next resized, and a caller that writes through it must call
// UpdateDrawPoints.
POINT* CPolygonStroke::GetPoints() {
    return m_points.data();
}
int CPolygonStroke::GetDrawPointCount() const {
    return int(m_drawPoints.size());
}
POINT* CPolygonStroke::GetDrawPoints() {
    return m_drawPoints.data();
}

void CPolygonStroke::SetPoints(int n, const POINT* pts) {
    SetGeometryFromPoints(pts, n);
}

// The edges may be swapped after a mirroring resize, so a caller that needs an ordered rectangle
// must normalize it.
RECT* CPolygonStroke::GetShapeRect(RECT* pOut) const {
    *pOut = m_rcShape;
    return pOut;
}

int CPolygonStroke::IsClosed() const {
    return m_nClosed;
}

// Outside point editing the geometry is rebuilt at once; during editing just the draw point
// changes and EndEdit does the rest. An index outside either array is ignored, which also covers a
// stroke still being created.
void CPolygonStroke::MovePoint(int nIndex, int x, int y, CZorareView* pView) {
    if (nIndex < 0 || nIndex >= GetPointCount() || size_t(nIndex) >= m_drawPoints.size()) return;
    if (CStrokeDocSite* site = DocSite())
        site->RecordPointUndo(this, nIndex, m_drawPoints[size_t(nIndex)]);
    RECT rcOld;
    GetBoundRect(&rcOld);
    if (m_editState & EDIT_ACTIVE) {
        // Earlier drags may have left m_rcBounds behind, so the area to repaint is measured from
        // the draw points themselves, before the move, and then widened to the new position.
        CRect box(m_drawPoints[0], m_drawPoints[0]);
        for (const POINT& p : m_drawPoints) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        if (pView) StrokeView::InvalidateDocRect(pView, rcOld);
        m_drawPoints[size_t(nIndex)] = CPoint(x, y);
        m_editState |= EDIT_MOVED;
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
        if (pView) StrokeView::InvalidateDocRect(pView, box);
        return;
    }
    // The old area is invalidated from the rectangle taken before the change, and the new one
    // after the rebuild, so that no trace of the former outline remains.
    if (pView) StrokeView::InvalidateDocRect(pView, rcOld);
    m_drawPoints[size_t(nIndex)] = CPoint(x, y);
    std::vector<POINT> pts = m_drawPoints;
    SetGeometryFromPoints(pts.data(), int(pts.size()));
    RECT rcNew;
    if (pView) StrokeView::InvalidateDocRect(pView, *GetBoundRect(&rcNew));
}

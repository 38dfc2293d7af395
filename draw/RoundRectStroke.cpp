/*
 * Implements the rounded rectangle, whose creation takes two drags steered by m_cornerStage. In
 * stage 0 the tracking calls go to CStroke; when that drag is accepted, EndTrack copies the bounds
 * to the shape, moves to stage 1 and asks for more. Stage 1 sizes the corner from the mouse
 * position, and its end accepts the stroke and returns to stage 0. DrawTrackBand picks its figure
 * by the same stage, so the stage must change between erasing one band and drawing the next.
 * Storage, resizing, metafile loading and polygon conversion work on the shape, corner, pen and
 * brush.
 */
#include "draw/RoundRectStroke.h"

#include "draw/FrameMapping.h"
#include "draw/PolygonStroke.h"
#include "draw/RectStroke.h"
#include "draw/ShapeRecords.h"
#include "draw/StrokeDraw.h"
#include "platform/gdi/MetaFile.h"

#include <cstdlib>
#include <vector>

IMPLEMENT_SERIAL(CRoundRectStroke, CStroke, 1)

namespace {
constexpr UINT IDS_KIND_ROUNDRECT = 25823;

// Scales a corner size by the ratio of the new span g - e to the old span c - a. The caller must
// make sure that a and c differ. A flipped frame gives a negative ratio, so the sign is dropped:
// corner 20, old span 0 to 100 and new span 200 to 50 give -30, stored as 30. The 64-bit product
// avoids overflow.
LONG ScaleCorner(LONG corner, LONG a, LONG c, LONG e, LONG g) {
    long long q = (static_cast<long long>(g) - e) * corner / (static_cast<long long>(c) - a);
    return LONG(q < 0 ? -q : q);
}
} // namespace

CRoundRectStroke::CRoundRectStroke() {
    Clear();
}

CRoundRectStroke::CRoundRectStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {
    Clear();
}

// Resets this class's own fields, including the stage; the bounds belong to CStroke, and
// CancelTrack empties them itself.
void CRoundRectStroke::Clear() {
    m_rcShape.SetRectEmpty();
    m_corner = CSize(0, 0);
    m_pen = LOGPEN{};
    m_brush = LOGBRUSH{};
    m_cornerStage = 0;
}

void CRoundRectStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ShapeRecords::WriteVersion(ar);
        ShapeRecords::WriteRect(ar, m_rcShape);
        ar << LONG(m_corner.cx) << LONG(m_corner.cy);
        ShapeRecords::WritePen(ar, m_pen);
        ShapeRecords::WriteBrush(ar, m_brush);
    } else {
        ShapeRecords::ReadVersion(ar);
        ShapeRecords::ReadRect(ar, m_rcShape);
        // The two lengths are read in separate statements because the evaluation order of
        // constructor arguments is not fixed, and cx was written first.
        const LONG cx = ShapeRecords::ReadLength(ar);
        const LONG cy = ShapeRecords::ReadLength(ar);
        m_corner = CSize(cx, cy);
        ShapeRecords::ReadPen(ar, m_pen);
        ShapeRecords::ReadBrush(ar, m_brush);
    }
}

// The stored size sits between the bounds and the shape and must be read there to keep the archive
// in step. It is scaled like the rectangles and then kept as the stroke's width and height.
void CRoundRectStroke::ReadOld(CArchive& ar) {
    WORD wVersion = ShapeRecords::ReadOldVersion(ar);
    SIZE size{};
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    ShapeRecords::ReadOldSize(ar, size);
    ShapeRecords::ReadOldRect(ar, m_rcShape);
    ShapeRecords::ReadOldSize(ar, m_corner);
    ShapeRecords::ReadOldPen(ar, m_pen);
    ShapeRecords::ReadOldBrush(ar, m_brush);
    ShapeRecords::ScaleOld(wVersion, m_rcBounds);
    ShapeRecords::ScaleOld(wVersion, size);
    ShapeRecords::ScaleOld(wVersion, m_rcShape);
    ShapeRecords::ScaleOld(wVersion, m_corner);
    ShapeRecords::ScaleOld(wVersion, m_pen);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
}

void CRoundRectStroke::Draw(CDC* pDC) {
    CShapePenBrush tools(pDC, m_pen, &m_brush);
    if (tools.IsReady()) pDC->RoundRect(m_rcShape, CPoint(m_corner.cx, m_corner.cy));
}

CStroke* CRoundRectStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    if (const CRoundRectStroke* p = DYNAMIC_DOWNCAST(CRoundRectStroke, pSrc)) {
        m_rcShape = p->m_rcShape;
        m_pen = p->m_pen;
        m_brush = p->m_brush;
        m_corner = p->m_corner;
        m_cornerStage = p->m_cornerStage;
    }
    return this;
}

void CRoundRectStroke::Offset(int dx, int dy) {
    CStroke::Offset(dx, dy);
    m_rcShape.OffsetRect(dx, dy);
}

void CRoundRectStroke::MapRect(RECT a, RECT n, int) {
    // The axes are handled separately. Where the old frame has no extent there is no ratio, so the
    // shape takes the new frame's edges and the corner size on that axis stays.
    if (a.right == a.left) {
        m_rcShape.left = n.left;
        m_rcShape.right = n.right;
    } else {
        m_rcShape.left = MapFrameCoord(m_rcShape.left, a.left, a.right, n.left, n.right);
        m_rcShape.right = MapFrameCoord(m_rcShape.right, a.left, a.right, n.left, n.right);
        m_corner.cx = ScaleCorner(m_corner.cx, a.left, a.right, n.left, n.right);
    }
    if (a.bottom == a.top) {
        m_rcShape.top = n.top;
        m_rcShape.bottom = n.bottom;
    } else {
        m_rcShape.top = MapFrameCoord(m_rcShape.top, a.top, a.bottom, n.top, n.bottom);
        m_rcShape.bottom = MapFrameCoord(m_rcShape.bottom, a.top, a.bottom, n.top, n.bottom);
        m_corner.cy = ScaleCorner(m_corner.cy, a.top, a.bottom, n.top, n.bottom);
    }
    m_rcShape.NormalizeRect();
    m_rcBounds = m_rcShape;
}

int CRoundRectStroke::BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    if (m_cornerStage == 0) return CStroke::BeginTrack(nFlags, x, y, pDC, pView);
    // The second drag only needs the mouse captured; the rectangle from the first one must stay
    // untouched.
    StrokeView::SetCapture(pView);
    return STROKE_TRACK_BEGIN;
}

int CRoundRectStroke::TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    if (m_cornerStage == 0) return CStroke::TrackMove(nFlags, x, y, pDC, pView);
    RECT rc;
    // The first call removes the old band by drawing it again with the old corner, so it must come
    // before m_corner changes; the last call draws the new one.
    DrawTrackBand(&rc, pDC, pView);
    LONG w = std::abs(m_rcBounds.right - m_rcBounds.left);
    LONG h = std::abs(m_rcBounds.bottom - m_rcBounds.top);
    // The corner is the mouse's distance from the right and bottom edges, limited to the
    // rectangle's size. With bounds from 100 to 200, x = 170 gives 30, and x = 50 gives 150, cut
    // to 100.
    m_corner.cx = std::min<LONG>(std::abs(m_rcBounds.right - x), w);
    m_corner.cy = std::min<LONG>(std::abs(m_rcBounds.bottom - y), h);
    DrawTrackBand(&rc, pDC, pView);
    return STROKE_TRACK_CONTINUE;
}

int CRoundRectStroke::EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    RECT rc;
    if (m_cornerStage == 0) {
        int nResult = CStroke::EndTrack(nFlags, x, y, pDC, pView);
        if (nResult != STROKE_TRACK_ACCEPTED) {
            CancelTrack(nullptr, pView);
            return nResult;
        }
        m_rcShape = m_rcBounds;
        // The stage is set before the band is drawn; otherwise DrawTrackBand would draw the base
        // band. This first corner band is the one the next TrackMove erases.
        m_cornerStage = 1;
        m_corner = CSize(0, 0);
        DrawTrackBand(&rc, pDC, pView);
        StrokeView::SetCapture(pView);
        return STROKE_TRACK_MORE;
    }
    // Erases the last corner band, which works only while the stage is still 1.
    DrawTrackBand(&rc, pDC, pView);
    m_cornerStage = 0;
    StrokeView::ReleaseCapture(pView);
    return STROKE_TRACK_ACCEPTED;
}

RECT* CRoundRectStroke::DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView) {
    if (m_cornerStage == 0) return CStroke::DrawTrackBand(pOut, pDC, pView);
    *pOut = m_rcShape;
    CXorBand band(pDC);
    if (band.IsReady()) pDC->RoundRect(m_rcShape, CPoint(m_corner.cx, m_corner.cy));
    return pOut;
}

void CRoundRectStroke::CancelTrack(CDC* pDC, CZorareView* pView) {
    RECT rc;
    // The band is drawn before Clear, since it depends on the stage, shape and corner that Clear
    // resets. A null pDC skips it.
    if (pDC) DrawTrackBand(&rc, pDC, pView);
    StrokeView::ReleaseCapture(pView);
    m_trackFlags = 0;
    m_rcBounds.SetRectEmpty();
    Clear();
}

BOOL CRoundRectStroke::SetLogPen(const LOGPEN* pPen) {
    m_pen = *pPen;
    return TRUE;
}

BOOL CRoundRectStroke::SetLogBrush(const LOGBRUSH* pBrush) {
    m_brush = *pBrush;
    return TRUE;
}

BOOL CRoundRectStroke::GetLogPen(LOGPEN* pPen) const {
    *pPen = m_pen;
    return TRUE;
}

BOOL CRoundRectStroke::GetLogBrush(LOGBRUSH* pBrush) const {
    *pBrush = m_brush;
    return TRUE;
}

CStroke* CRoundRectStroke::ConvertToPolygon() {
    CRect outline = m_rcShape;
    int half = m_pen.lopnWidth.x >> 1;
    outline.DeflateRect(half, half);
    if (outline.IsRectEmpty()) outline = m_rcShape;
    // m_corner holds the full size of the corner ellipse, so half of it is the radius. The radius
    // then shrinks with the outline: shape width 100, pen 10 and corner 20 give outline width 90
    // and radius 10 * 90 / 100 = 9.
    int a = m_corner.cx / 2, b = m_corner.cy / 2;
    if (!m_rcShape.IsRectEmpty()) {
        a = int(static_cast<long long>(a) * outline.Width() / m_rcShape.Width());
        b = int(static_cast<long long>(b) * outline.Height() / m_rcShape.Height());
    }
    std::vector<POINT> pts(360);
    ShapeOutline::RoundRect(outline, a, b, pts.data());
    return CPolygonStroke::NewClosed(m_pDocument, pts.data(), 360, &m_pen, &m_brush);
}

BOOL CRoundRectStroke::InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                                          const LOGBRUSH* pBrush, int, int) {
    // Three header words plus six parameters: corner height, corner width, bottom, right, top,
    // left.
    if (!pRecord || pRecord->rdSize < 3 + 6) return FALSE;
    const WORD* p = pRecord->rdParm;
    // Clears the pen and brush as well, so it must run before they are assigned.
    CancelTrack(nullptr, nullptr);
    if (pPen) m_pen = *pPen;
    if (pBrush) m_brush = *pBrush;
    CDC* pDC = CDC::FromHandle(hDC);
    // The corner is a size; offset by the window origin it converts like a point.
    POINT pts[3] = {
        {short(p[1]), short(p[0])}, {short(p[5]), short(p[4])}, {short(p[3]), short(p[2])}};
    if (pDC) {
        CPoint org = pDC->GetWindowOrg();
        pts[0].x += org.x;
        pts[0].y += org.y;
        pDC->LPtoDP(pts, 3);
    }
    m_corner = CSize(pts[0].x, pts[0].y);
    m_rcShape.SetRect(pts[1].x, pts[1].y, pts[2].x, pts[2].y);
    m_rcBounds = m_rcShape;
    m_rcBounds.NormalizeRect();
    return TRUE;
}

CString CRoundRectStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_ROUNDRECT);
}
int CRoundRectStroke::GetStrokeType() const {
    return STROKE_ROUNDRECT;
}

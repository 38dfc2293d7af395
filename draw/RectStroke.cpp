/*
 * Implements the rectangle and, derived from it, the ellipse. Two rectangles are kept: m_rcShape
 * is what gets drawn and may be mirrored, while m_rcBounds is the frame inherited from CStroke.
 * Tracking fills the bounds first and copies them to the shape on acceptance; resizing and
 * metafile loading go the other way, setting the shape and deriving normalised bounds from it. The
 * ellipse reuses storage, pen, brush and mapping, and replaces the drawing and the polygon
 * outline. ShapeOutline supplies the 360-point outlines used by the conversions.
 */
#include "draw/RectStroke.h"

#include "draw/FrameMapping.h"
#include "draw/PolygonStroke.h"
#include "draw/ShapeRecords.h"
#include "draw/StrokeDraw.h"
#include "platform/gdi/MetaFile.h"

#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(CRectStroke, CStroke, 1)
IMPLEMENT_SERIAL(CEllipseStroke, CRectStroke, 1)

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr UINT IDS_KIND_RECT = 25825;
constexpr UINT IDS_KIND_ELLIPSE = 25824;

// The parameters of a record, when it holds at least nParams of them.
const WORD* RecordParams(const METARECORD* pRecord, DWORD nParams) {
    // rdSize counts 16-bit words and includes the three header words, so four parameters need a
    // size of at least 7. A null or shorter record gives nullptr, and the caller then returns
    // FALSE.
    if (!pRecord || pRecord->rdSize < 3 + nParams) return nullptr;
    return pRecord->rdParm;
}

// A record's two corners through the playback's mapping.
BOOL CornersFromRecord(HDC hDC, const WORD* p, CRect& rc) {
    CDC* pDC = CDC::FromHandle(hDC);
    // The record holds bottom, right, top, left in that order, hence the reversed indexes. The
    // cast to short restores the sign: 0xFFF6 becomes -10 and not 65526.
    POINT pts[2] = {{short(p[3]), short(p[2])}, {short(p[1]), short(p[0])}};
    if (pDC) pDC->LPtoDP(pts, 2);
    rc.SetRect(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    return TRUE;
}
} // namespace

CRectStroke::CRectStroke() {
    m_rcShape.SetRectEmpty();
}

CRectStroke::CRectStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {
    m_rcShape.SetRectEmpty();
}

// Reading must follow the same order as writing: base data, version, shape, pen, brush. The
// ellipse adds a further version after all of this.
void CRectStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ShapeRecords::WriteVersion(ar);
        ShapeRecords::WriteRect(ar, m_rcShape);
        ShapeRecords::WritePen(ar, m_pen);
        ShapeRecords::WriteBrush(ar, m_brush);
    } else {
        ShapeRecords::ReadVersion(ar);
        ShapeRecords::ReadRect(ar, m_rcShape);
        ShapeRecords::ReadPen(ar, m_pen);
        ShapeRecords::ReadBrush(ar, m_brush);
    }
}

// The fields are read in stored order before any scaling, since the version read first decides how
// ScaleOld treats them. The brush is not scaled. Widening comes last, so it adds one unit after
// scaling: left and right both 50 become 50 and 51.
void CRectStroke::ReadOldRecord(CArchive& ar, BOOL bWidenEmpty) {
    WORD wVersion = ShapeRecords::ReadOldVersion(ar);
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    ShapeRecords::ReadOldRect(ar, m_rcShape);
    ShapeRecords::ReadOldPen(ar, m_pen);
    ShapeRecords::ReadOldBrush(ar, m_brush);
    ShapeRecords::ScaleOld(wVersion, m_rcBounds);
    ShapeRecords::ScaleOld(wVersion, m_rcShape);
    ShapeRecords::ScaleOld(wVersion, m_pen);
    if (bWidenEmpty) {
        if (m_rcShape.right == m_rcShape.left) m_rcShape.right = m_rcShape.left + 1;
        if (m_rcShape.bottom == m_rcShape.top) m_rcShape.bottom = m_rcShape.top + 1;
    }
}

void CRectStroke::ReadOld(CArchive& ar) {
    ReadOldRecord(ar, TRUE);
}

void CRectStroke::Draw(CDC* pDC) {
    CShapePenBrush tools(pDC, m_pen, &m_brush);
    if (!tools.IsReady()) return;
    // A copy is normalised, so drawing does not lose the mirrored state held in m_rcShape.
    CRect rc = m_rcShape;
    rc.NormalizeRect();
    pDC->Rectangle(rc);
}

CStroke* CRectStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    if (const CRectStroke* p = DYNAMIC_DOWNCAST(CRectStroke, pSrc)) {
        m_rcShape = p->m_rcShape;
        m_pen = p->m_pen;
        m_brush = p->m_brush;
    }
    return this;
}

void CRectStroke::Offset(int dx, int dy) {
    CStroke::Offset(dx, dy);
    m_rcShape.OffsetRect(dx, dy);
}

void CRectStroke::MapRect(RECT a, RECT n, int) {
    // A frame without width or height gives no ratio to scale by, so the stroke stays as it was.
    if (a.right == a.left || a.bottom == a.top) return;
    m_rcShape = MapFrameRect(m_rcShape, a, n);
    // The bounds are taken from the mapped shape and normalised separately; a flipping resize thus
    // leaves only the shape mirrored.
    m_rcBounds = m_rcShape;
    m_rcBounds.NormalizeRect();
}

int CRectStroke::EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    int nResult = CStroke::EndTrack(nFlags, x, y, pDC, pView);
    if (nResult == STROKE_TRACK_ACCEPTED) {
        m_rcBounds.NormalizeRect();
        m_rcShape = m_rcBounds;
    }
    return nResult;
}

// Besides ending the track this resets shape, pen and brush, which InitFromMetaRecord relies on to
// start from a blank stroke.
void CRectStroke::CancelTrack(CDC* pDC, CZorareView* pView) {
    CStroke::CancelTrack(pDC, pView);
    m_rcShape.SetRectEmpty();
    m_pen = LOGPEN{};
    m_brush = LOGBRUSH{};
}

void CRectStroke::SetRectFromShape() {
    m_rcBounds = m_rcShape;
    if (m_rcShape.left != m_rcShape.right || m_rcShape.top != m_rcShape.bottom)
        m_rcBounds.NormalizeRect();
}

BOOL CRectStroke::SetLogPen(const LOGPEN* pPen) {
    m_pen = *pPen;
    return TRUE;
}

BOOL CRectStroke::SetLogBrush(const LOGBRUSH* pBrush) {
    m_brush = *pBrush;
    return TRUE;
}

BOOL CRectStroke::GetLogPen(LOGPEN* pPen) const {
    *pPen = m_pen;
    return TRUE;
}

BOOL CRectStroke::GetLogBrush(LOGBRUSH* pBrush) const {
    *pBrush = m_brush;
    return TRUE;
}

CRect CRectStroke::ConversionOutline(const RECT& rc) const {
    CRect outline(rc);
    // With a pen width of 5, half is 2 and a rectangle 0,0,100,50 becomes 2,2,98,48. With a width
    // of 60, half is 30 and the height would turn negative, so the original rectangle is returned.
    int half = m_pen.lopnWidth.x >> 1;
    outline.DeflateRect(half, half);
    return outline.IsRectEmpty() ? CRect(rc) : outline;
}

CStroke* CRectStroke::ConvertToPolygon() {
    RECT rc;
    CRect o = ConversionOutline(*GetRect(&rc));
    POINT pts[4] = {{o.left, o.top}, {o.right, o.top}, {o.right, o.bottom}, {o.left, o.bottom}};
    return CPolygonStroke::NewClosed(m_pDocument, pts, 4, &m_pen, &m_brush);
}

BOOL CRectStroke::InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                                     const LOGBRUSH* pBrush, int, int) {
    const WORD* p = RecordParams(pRecord, 4);
    if (!p) return FALSE;
    // This has to come before the pen and brush are taken, because it clears both. A null pPen or
    // pBrush therefore leaves a zeroed structure, not the previous value.
    CancelTrack(nullptr, nullptr);
    if (pPen) m_pen = *pPen;
    if (pBrush) m_brush = *pBrush;
    CornersFromRecord(hDC, p, m_rcShape);
    m_rcBounds = m_rcShape;
    m_rcBounds.NormalizeRect();
    return TRUE;
}

CString CRectStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_RECT);
}
int CRectStroke::GetStrokeType() const {
    return STROKE_RECT;
}

CEllipseStroke::CEllipseStroke() = default;
CEllipseStroke::CEllipseStroke(CZaveveDoc* pDoc) : CRectStroke(pDoc) {}

void CEllipseStroke::Serialize(CArchive& ar) {
    CRectStroke::Serialize(ar);
    if (ar.IsStoring())
        ShapeRecords::WriteVersion(ar);
    else
        ShapeRecords::ReadVersion(ar);
}

void CEllipseStroke::ReadOld(CArchive& ar) {
    ReadOldRecord(ar, FALSE);
}

void CEllipseStroke::Draw(CDC* pDC) {
    CShapePenBrush tools(pDC, m_pen, &m_brush);
    if (tools.IsReady()) pDC->Ellipse(m_rcShape);
}

// ComputeTrackRect fills pOut even when the band cannot be drawn, so the caller gets a rectangle
// either way.
RECT* CEllipseStroke::DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView) {
    ComputeTrackRect(pOut, pView);
    CXorBand band(pDC);
    if (band.IsReady()) pDC->Ellipse(pOut);
    return pOut;
}

// The caller must supply room for 360 points. For rc 0,0,100,60 the half axes are 50 and 30 and
// the centre is 50,30; point 0 is 100,30, point 90 is 50,60 and point 180 is 0,30. As y grows
// downwards, the points run clockwise on the screen. Offsets are cut towards zero, and an odd
// width or height loses its half unit.
void ShapeOutline::Ellipse(const RECT& rc, POINT* pts) {
    int a = (rc.right - rc.left) / 2, b = (rc.bottom - rc.top) / 2;
    int cx = rc.left + a, cy = rc.top + b;
    for (int i = 0; i < 360; ++i) {
        double r = i * kRadiansPerDegree;
        pts[i].x = cx + LONG(std::cos(r) * a);
        pts[i].y = cy + LONG(std::sin(r) * b);
    }
}

void ShapeOutline::RoundRect(const RECT& rc, int a, int b, POINT* pts) {
    // Quarter arcs from the bottom-right corner on, as the angles run.
    const POINT centres[4] = {{rc.right - a, rc.bottom - b},
                              {rc.left + a, rc.bottom - b},
                              {rc.left + a, rc.top + b},
                              {rc.right - a, rc.top + b}};
    for (int i = 0; i < 360; ++i) {
        // Points 0 to 89 use the bottom-right centre, 90 to 179 the bottom-left, and so on. The
        // jump from one centre to the next forms the straight sides, so no extra points are needed
        // for them.
        const POINT& c = centres[i / 90];
        double r = i * kRadiansPerDegree;
        pts[i].x = c.x + LONG(std::cos(r) * a);
        pts[i].y = c.y + LONG(std::sin(r) * b);
    }
}

CStroke* CEllipseStroke::ConvertToPolygon() {
    RECT rc;
    CRect o = ConversionOutline(*GetRect(&rc));
    std::vector<POINT> pts(360);
    ShapeOutline::Ellipse(o, pts.data());
    return CPolygonStroke::NewClosed(m_pDocument, pts.data(), 360, &m_pen, &m_brush);
}

BOOL CEllipseStroke::InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                                        const LOGBRUSH* pBrush, int nFill, int nRop) {
    return CRectStroke::InitFromMetaRecord(hDC, pRecord, pPen, pBrush, nFill, nRop);
}

CString CEllipseStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_ELLIPSE);
}
int CEllipseStroke::GetStrokeType() const {
    return STROKE_ELLIPSE;
}

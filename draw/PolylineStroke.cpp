/*
 * Provides three open strokes whose points, drawing and tracking come from CPolygonStroke. What
 * this code adds is openness: MakeOpen runs at construction, when a double click completes a
 * polyline and when a line is built from two points, while the metafile route clears the closed
 * flag directly. In Serialize a class calls its parent first and then adds its own version, so the
 * order of the calls is the file format.
 */
#include "draw/PolylineStroke.h"

#include "draw/ShapeRecords.h"
#include "platform/gdi/DC.h"

IMPLEMENT_SERIAL(CPolylineStroke, CPolygonStroke, 1)
IMPLEMENT_SERIAL(CLineStroke, CPolylineStroke, 1)
IMPLEMENT_SERIAL(CFreeHandStroke, CPolygonStroke, 1)

namespace {
constexpr UINT IDS_KIND_POLYLINE = 25827;
constexpr UINT IDS_KIND_LINE = 25836;
constexpr UINT IDS_KIND_FREEHAND = 25839;

void SerializeVersion(CArchive& ar) {
    if (ar.IsStoring())
        ShapeRecords::WriteVersion(ar);
    else
        ShapeRecords::ReadVersion(ar);
}
} // namespace

CPolylineStroke::CPolylineStroke() {
    MakeOpen();
}
CPolylineStroke::CPolylineStroke(CZaveveDoc* pDoc) : CPolygonStroke(pDoc) {
    MakeOpen();
}

void CPolylineStroke::Serialize(CArchive& ar) {
    CPolygonStroke::Serialize(ar);
    SerializeVersion(ar);
}

// The base result is passed on unchanged. Only an accepted stroke is opened again, so a track
// still in progress keeps its state.
int CPolylineStroke::TrackDblClk(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    int nResult = CPolygonStroke::TrackDblClk(nFlags, x, y, pDC, pView);
    if (nResult == STROKE_TRACK_ACCEPTED) MakeOpen();
    return nResult;
}

BOOL CPolylineStroke::InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                                         const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2) {
    if (!CPolygonStroke::InitFromMetaRecord(hDC, pRecord, pPen, pBrush, nPolyFillMode, nRop2))
        return FALSE;
    // This must follow the base call, which is handed pBrush: the null brush replaces whatever was
    // set there, so the open shape has no fill.
    m_nClosed = 0;
    m_brush = LOGBRUSH{BS_NULL, 0, 0};
    return TRUE;
}

CString CPolylineStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_POLYLINE);
}
int CPolylineStroke::GetStrokeType() const {
    return STROKE_POLYLINE;
}

CLineStroke::CLineStroke() = default;
CLineStroke::CLineStroke(CZaveveDoc* pDoc) : CPolylineStroke(pDoc) {}

void CLineStroke::Serialize(CArchive& ar) {
    CPolylineStroke::Serialize(ar);
    SerializeVersion(ar);
}

CString CLineStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_LINE);
}
int CLineStroke::GetStrokeType() const {
    return STROKE_LINE;
}

BOOL CLineStroke::InitFromLineTo(CDC* pDC, POINT ptFrom, POINT ptTo, const LOGPEN* pPen) {
    POINT pts[2] = {ptFrom, ptTo};
    // Both points are converted in place; with a null pDC they are used as given. A null pPen
    // keeps the current pen.
    if (pDC) pDC->LPtoDP(pts, 2);
    if (pPen) m_pen = *pPen;
    MakeOpen();
    SetGeometryFromPoints(pts, 2);
    return TRUE;
}

CFreeHandStroke::CFreeHandStroke() {
    MakeOpen();
}
CFreeHandStroke::CFreeHandStroke(CZaveveDoc* pDoc) : CPolygonStroke(pDoc) {
    MakeOpen();
}

void CFreeHandStroke::Serialize(CArchive& ar) {
    CPolygonStroke::Serialize(ar);
    SerializeVersion(ar);
}

CString CFreeHandStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_FREEHAND);
}
int CFreeHandStroke::GetStrokeType() const {
    return STROKE_FREEHAND;
}

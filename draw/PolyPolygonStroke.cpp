/*
 * Keeps several closed polygons as one stroke: a flat list of points, and a list that says how
 * many consecutive points belong to each polygon. The two lists only make sense together, so the
 * readers and initialisers check that the counts are positive and add up to the number of points
 * before taking them, and drawing checks again. New geometry comes from an archive, from arrays or
 * from a metafile record. Mouse input reaches the polygon base class only while the points are
 * being edited; a double click starts or ends that editing.
 */
#include "draw/PolyPolygonStroke.h"

#include "draw/ShapeRecords.h"
#include "draw/StrokeDraw.h"
#include "platform/core/Exception.h"
#include "platform/gdi/MetaFile.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinDefs.h"

#include <numeric>

IMPLEMENT_SERIAL(CPolyPolygonStroke, CPolygonStroke, 1)

namespace {
constexpr UINT IDS_KIND_POLYPOLYGON = 25826;
constexpr UINT ID_STROKE_EDIT = 34819;

// Counts that are all positive and add up to n.
bool CountsMatch(const std::vector<int>& counts, long long n) {
    // The sum is 64-bit so that many large counts cannot wrap round to a matching value. With n =
    // 7, {3, 4} passes, but {3, 0, 4} fails although it also adds up to 7.
    long long sum = 0;
    for (int c : counts) {
        if (c <= 0) return false;
        sum += c;
    }
    return sum == n;
}
} // namespace

CPolyPolygonStroke::CPolyPolygonStroke() = default;
CPolyPolygonStroke::CPolyPolygonStroke(CZaveveDoc* pDoc) : CPolygonStroke(pDoc) {}

void CPolyPolygonStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ShapeRecords::WriteVersion(ar);
        ShapeRecords::WriteRect(ar, m_rcShape);
        ShapeRecords::WriteBrush(ar, m_brush);
        ShapeRecords::WritePen(ar, m_pen);
        // Both list lengths go before the lists, because the reader needs them to check the
        // remaining data and to size its vectors.
        ar << DWORD(m_nPolyFillMode) << DWORD(m_nRop2) << DWORD(m_polyCounts.size())
           << DWORD(m_points.size());
        for (int c : m_polyCounts)
            ar << DWORD(c);
        for (const POINT& pt : m_points)
            ar << LONG(pt.x) << LONG(pt.y);
        return;
    }
    ShapeRecords::ReadVersion(ar);
    ShapeRecords::ReadRect(ar, m_rcShape);
    ShapeRecords::ReadBrush(ar, m_brush);
    ShapeRecords::ReadPen(ar, m_pen);
    DWORD fill = 0, rop = 0, m = 0, n = 0;
    ar >> fill >> rop >> m >> n;
    // Damaged counts must not allocate more than the archive holds.
    ar.EnsureReadable(ULONGLONG(m) * 4 + ULONGLONG(n) * 8);
    std::vector<int> counts(m);
    for (int& c : counts) {
        DWORD v = 0;
        ar >> v;
        // A count above the total can never be valid, and a large DWORD might not fit an int. It
        // becomes -1, which CountsMatch rejects: with n = 7, a stored 9 ends in the exception
        // below.
        c = v > DWORD(n) ? -1 : int(v);
    }
    std::vector<POINT> pts(n);
    for (POINT& pt : pts)
        ShapeRecords::ReadPoint(ar, pt);
    // Counts that do not cover the points would make drawing read past them.
    if (!CountsMatch(counts, n)) AfxThrowArchiveException(CArchiveException::generic);
    // Points and counts are replaced only after both lists have been read and checked, so a throw
    // above cannot leave new counts beside old points.
    m_nPolyFillMode = int(fill);
    m_nRop2 = int(rop);
    m_nClosed = 1;
    m_polyCounts = std::move(counts);
    m_points = std::move(pts);
    m_drawPoints.clear();
    m_editState = 0;
    m_nEditIndex = -1;
    UpdateDrawPoints();
}

void CPolyPolygonStroke::ReadOld(CArchive& ar) {
    SIZE size{};
    const WORD wVersion = ReadOldShapeHead(ar, size);
    // The old record has another order than Serialize: polygon count, fill mode, raster operation,
    // then point count.
    short m = ShapeRecords::ReadOldShort(ar);
    short fill = ShapeRecords::ReadOldShort(ar);
    short rop = ShapeRecords::ReadOldShort(ar);
    short n = ShapeRecords::ReadOldShort(ar);
    // Must come before the casts to unsigned types below, where -1 would turn into a huge size.
    if (m < 0 || n < 0) AfxThrowFileException(CFileException::generic, -1);
    ar.EnsureReadable(ULONGLONG(m) * 2 + ULONGLONG(n) * 4);
    std::vector<int> counts(static_cast<size_t>(m));
    for (int& c : counts)
        c = ShapeRecords::ReadOldShort(ar);
    std::vector<POINT> pts(static_cast<size_t>(n));
    for (POINT& pt : pts) {
        ShapeRecords::ReadOldPoint(ar, pt);
        ShapeRecords::ScaleOld(wVersion, pt);
    }
    if (!CountsMatch(counts, n)) AfxThrowFileException(CFileException::generic, -1);
    FinishOldShapeHead(wVersion, size);
    m_nPolyFillMode = fill;
    m_nRop2 = rop;
    m_nClosed = 1;
    m_polyCounts = std::move(counts);
    m_points = std::move(pts);
    m_drawPoints.clear();
    UpdateDrawPoints();
}

void CPolyPolygonStroke::Draw(CDC* pDC) {
    if (!pDC) return;
    if (m_editState & EDIT_ACTIVE) {
        CPolygonStroke::Draw(pDC);
        return;
    }
    // PolyPolygon reads as many points as the counts add up to, so a mismatch here would make it
    // run past the end of the draw points.
    if (m_drawPoints.empty() ||
        !CountsMatch(m_polyCounts, static_cast<long long>(m_drawPoints.size())))
        return;
    int saved = pDC->SaveDC();
    {
        // The inner block makes the destructor of tools run before RestoreDC, while the DC is
        // still in the state the tools were set up in.
        CShapePenBrush tools(pDC, m_pen, &m_brush);
        if (tools.IsReady()) {
            pDC->SetROP2(m_nRop2);
            pDC->SetPolyFillMode(m_nPolyFillMode);
            pDC->PolyPolygon(m_drawPoints.data(), m_polyCounts.data(), int(m_polyCounts.size()));
        }
    }
    pDC->RestoreDC(saved);
}

CStroke* CPolyPolygonStroke::CopyFrom(const CStroke* pSrc) {
    CPolygonStroke::CopyFrom(pSrc);
    // A source of another class has no counts to give, so the present ones stay.
    if (const CPolyPolygonStroke* p = DYNAMIC_DOWNCAST(CPolyPolygonStroke, pSrc); p && p != this)
        m_polyCounts = p->m_polyCounts;
    return this;
}

void CPolyPolygonStroke::MapRect(RECT a, RECT n, int) {
    // The new extent is taken one unit larger, as the bounding box of the points is.
    auto axis = [](LONG& lo, LONG& hi, LONG a0, LONG a1, LONG e0, LONG e1) {
        // An old extent of zero has no scale and would divide by zero below; the edges are set to
        // the new ones instead.
        if (a1 == a0) {
            lo = e0;
            hi = e1;
            return;
        }
        // Mapping 0..100 onto 0..199 gives an extent of 200, so the edge at 100 lands on 200. The
        // 64-bit type also keeps the products below from overflowing.
        const long long extent = static_cast<long long>(e1) - e0 + 1;
        lo = LONG(e0 + (static_cast<long long>(lo) - a0) * extent / (a1 - a0));
        hi = LONG(e0 + (static_cast<long long>(hi) - a0) * extent / (a1 - a0));
    };
    axis(m_rcShape.left, m_rcShape.right, a.left, a.right, n.left, n.right);
    axis(m_rcShape.top, m_rcShape.bottom, a.top, a.bottom, n.top, n.bottom);
    // The shape rectangle may stay flipped, with left beyond right; only the bounds are
    // normalised, as the PtInRect test in TrackDblClk needs.
    m_rcBounds = m_rcShape;
    m_rcBounds.NormalizeRect();
    UpdateDrawPoints();
}

int CPolyPolygonStroke::BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    // Never drawn with the mouse: presses count only while the points are edited.
    if (!(m_editState & EDIT_ACTIVE)) return STROKE_TRACK_CONTINUE;
    return CPolygonStroke::BeginTrack(nFlags, x, y, pDC, pView);
}

int CPolyPolygonStroke::TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    if (!(m_editState & EDIT_ACTIVE)) return STROKE_TRACK_CONTINUE;
    return CPolygonStroke::TrackMove(nFlags, x, y, pDC, pView);
}

int CPolyPolygonStroke::EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    if (!(m_editState & EDIT_ACTIVE)) {
        StrokeView::ReleaseCapture(pView);
        return STROKE_TRACK_MORE;
    }
    return CPolygonStroke::EndTrack(nFlags, x, y, pDC, pView);
}

// The order of the tests matters: running editing is ended first, then a held capture is
// cancelled, and only a double click inside the bounds with neither starts editing.
int CPolyPolygonStroke::TrackDblClk(UINT, int x, int y, CDC*, CZorareView* pView) {
    if (m_editState & EDIT_ACTIVE) {
        StrokeView::ReleaseCapture(pView);
        EndEdit(pView);
        return STROKE_TRACK_EDITED;
    }
    if (pView && StrokeView::HasCapture(pView)) {
        StrokeView::ReleaseCapture(pView);
        return STROKE_TRACK_CANCELLED;
    }
    if (!m_rcBounds.PtInRect(CPoint(x, y))) return STROKE_TRACK_NOT_HANDLED_EDIT;
    Edit(pView);
    return STROKE_TRACK_BEGIN;
}

void CPolyPolygonStroke::CancelTrack(CDC* pDC, CZorareView* pView) {
    CPolygonStroke::CancelTrack(pDC, pView);
    m_polyCounts.clear();
}

BOOL CPolyPolygonStroke::AddContextMenuItems(CMenu* pMenu) {
    if (!pMenu) return FALSE;
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
    // Also inserted at position 0, so it pushes the separator down and ends up above it.
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_STROKE_EDIT, "編集(&E)\tEnter");
    return TRUE;
}

BOOL CPolyPolygonStroke::InitPolygons(const POINT* pts, int n, const int* counts, int nPolygons,
                                      const LOGPEN* pPen, const LOGBRUSH* pBrush) {
    if (!pts || !counts || n <= 0 || nPolygons <= 0) return FALSE;
    std::vector<int> c(counts, counts + nPolygons);
    // Everything is checked before the first member changes, so a FALSE leaves the stroke as it
    // was. A null pen or brush keeps the present one.
    if (!CountsMatch(c, n)) return FALSE;
    if (pPen) m_pen = *pPen;
    if (pBrush) m_brush = *pBrush;
    m_nClosed = 1;
    m_polyCounts = std::move(c);
    SetGeometryFromPoints(pts, n);
    return TRUE;
}

BOOL CPolyPolygonStroke::InitFromMetaRecord(HDC hDC, const METARECORD* pRecord, const LOGPEN* pPen,
                                            const LOGBRUSH* pBrush, int nPolyFillMode, int nRop2) {
    // rdSize counts 16-bit words: three for the record header and one for the polygon count make
    // the minimum of 4.
    if (!pRecord || pRecord->rdSize < 4) return FALSE;
    const WORD* p = pRecord->rdParm;
    const DWORD m = p[0];
    if (m == 0 || pRecord->rdSize < 4 + m) return FALSE;
    std::vector<int> counts(m);
    long long n = 0;
    for (DWORD i = 0; i < m; ++i)
        n += counts[i] = p[1 + i];
    // The record must hold the points it counts.
    if (n == 0 || pRecord->rdSize < 4 + m + 2 * n) return FALSE;
    for (DWORD i = 0; i < m; ++i)
        if (counts[i] == 0) return FALSE;
    std::vector<POINT> pts(static_cast<size_t>(n));
    const WORD* q = p + 1 + m;
    // The words hold signed coordinates; without the cast to short, 0xFFFF would become 65535
    // instead of -1.
    for (size_t i = 0; i < pts.size(); ++i)
        pts[i] = CPoint(short(q[2 * i]), short(q[2 * i + 1]));
    if (CDC* pDC = CDC::FromHandle(hDC)) pDC->LPtoDP(pts.data(), int(pts.size()));
    m_nRop2 = nRop2;
    m_nPolyFillMode = nPolyFillMode;
    return InitPolygons(pts.data(), int(n), counts.data(), int(m), pPen, pBrush);
}

void CPolyPolygonStroke::SetPoints(int n, const POINT* pts) {
    // The counts are not passed in, so the points may move but their number must stay; another
    // number is ignored.
    if (n != GetPointCount()) return;
    SetGeometryFromPoints(pts, n);
}

CString CPolyPolygonStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_POLYPOLYGON);
}
int CPolyPolygonStroke::GetStrokeType() const {
    return STROKE_POLYPOLYGON;
}

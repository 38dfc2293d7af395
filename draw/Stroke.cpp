/*
 * Gives every stroke kind its default behaviour: bounds with a cached size, storage, hit tests,
 * mouse creation and neutral answers for operations a kind does not support. A drag runs
 * BeginTrack, TrackMove and then EndTrack or CancelTrack, sharing m_rcBounds and m_trackFlags.
 * During it the bounds hold the press point and the current point, not an ordered rectangle. The
 * band is drawn by XOR, so it must be erased with exactly the state it was drawn with. Repaints
 * and undo go through the document site, which may be null.
 */
#include "draw/Stroke.h"

#include "draw/FrameMapping.h"
#include "draw/ShapeRecords.h"
#include "draw/StrokeDraw.h"
#include "platform/ui/WinDefs.h"

#include <cstdlib>

// The schema is versionable, but the layout of the data is judged by the version byte that
// Serialize reads.
IMPLEMENT_SERIAL(CStroke, CObject, VERSIONABLE_SCHEMA | 1)

CStroke::CStroke() {
    m_rcBounds.SetRectEmpty();
}

CStroke::CStroke(CZaveveDoc* pDoc) : CStroke() {
    // Not owned: the destructor does not release the document.
    m_pDocument = pDoc;
}

CStroke::~CStroke() = default;

void CStroke::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The record takes 25 bytes: one for the version, 16 for the bounds and 8 for the size.
        // The document pointer and track flags are not stored, so a loaded stroke needs
        // SetDocument.
        ShapeRecords::WriteVersion(ar);
        ShapeRecords::WriteRect(ar, m_rcBounds);
        ar << m_nWidth << m_nHeight;
    } else {
        ShapeRecords::ReadVersion(ar);
        ShapeRecords::ReadRect(ar, m_rcBounds);
        m_nWidth = ShapeRecords::ReadLength(ar);
        m_nHeight = ShapeRecords::ReadLength(ar);
    }
}

void CStroke::Invalidate(BOOL bUpdateNow) {
    CStrokeDocSite* site = DocSite();
    if (!site) return;
    RECT rc;
    // Goes through the virtual GetBoundRect, so a kind that paints outside its bounds can have the
    // larger area repainted.
    site->InvalidateDocRect(*GetBoundRect(&rc), bUpdateNow);
}

void CStroke::OnUpdate(int, DWORD) {}
int CStroke::SetVisible(BOOL) {
    return 0;
}
BOOL CStroke::AddContextMenuItems(CMenu*) {
    return TRUE;
}

CStroke* CStroke::CopyFrom(const CStroke* pSrc) {
    // A null source or the stroke itself changes nothing. The document pointer is not copied, so a
    // copy stays with its own document.
    if (pSrc && pSrc != this) {
        m_rcBounds = pSrc->m_rcBounds;
        m_nWidth = pSrc->m_nWidth;
        m_nHeight = pSrc->m_nHeight;
        m_trackFlags = pSrc->m_trackFlags;
    }
    return this;
}

CStroke* CStroke::Assign(const CStroke* pSrc) {
    // The virtual call lets a derived kind copy its own fields too.
    return CopyFrom(pSrc);
}
void CStroke::SetDocument(CZaveveDoc* pDoc) {
    m_pDocument = pDoc;
}
CZaveveDoc* CStroke::GetDocument() const {
    return m_pDocument;
}

void CStroke::Draw(CDC* pDC) {
    // A kind can override DrawPicture alone and still be drawn through Draw.
    DrawPicture(pDC, 0);
}
void CStroke::DrawPicture(CDC*, int) {}
void CStroke::DrawTrackingContent(CDC*) {}
int CStroke::DrawRaw(CDC*) {
    return 0;
}

BYTE CStroke::TrackFlagsFrom(UINT nFlags) {
    BYTE flags = 0;
    if (nFlags & MK_SHIFT) flags |= STROKE_TRACK_SQUARE;
    if (nFlags & MK_CONTROL) flags |= STROKE_TRACK_CENTRE;
    return flags;
}

int CStroke::BeginTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    // Taken afresh on each move as well, so pressing or releasing Shift or Ctrl during the drag
    // takes effect at the next move.
    m_trackFlags = TrackFlagsFrom(nFlags);
    m_rcBounds.SetRect(x, y, x, y);
    RECT rc;
    // The first band is drawn even though it is empty, so that TrackMove has one to erase.
    DrawTrackBand(&rc, pDC, pView);
    StrokeView::SetCapture(pView);
    return STROKE_TRACK_BEGIN;
}

int CStroke::TrackMove(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) {
    RECT rc;
    // Draws the old band a second time, which erases it; flags and corner may change only after
    // this.
    DrawTrackBand(&rc, pDC, pView);
    m_trackFlags = TrackFlagsFrom(nFlags);
    m_rcBounds.right = x;
    m_rcBounds.bottom = y;
    DrawTrackBand(&rc, pDC, pView);
    return STROKE_TRACK_CONTINUE;
}

int CStroke::EndTrack(UINT, int, int, CDC* pDC, CZorareView* pView) {
    RECT rc;
    // Erases the last band and returns the squared, centred and snapped rectangle that becomes the
    // bounds. The release position is not used: the last TrackMove decides.
    DrawTrackBand(&rc, pDC, pView);
    m_rcBounds = rc;
    StrokeView::ReleaseCapture(pView);
    // A click without movement ends here, as does a band with no width or no height.
    if (m_rcBounds.IsRectEmpty()) return STROKE_TRACK_CANCELLED;
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
    return STROKE_TRACK_ACCEPTED;
}

int CStroke::TrackDblClk(UINT, int x, int y, CDC*, CZorareView* pView) {
    RECT rc;
    // Windows rectangles exclude their right and bottom edges. A hit whose Edit answers FALSE
    // counts as not handled.
    if (CRect(*GetBoundRect(&rc)).PtInRect(CPoint(x, y)) && Edit(pView)) return STROKE_TRACK_EDITED;
    return STROKE_TRACK_NOT_HANDLED;
}

BOOL CStroke::GetCursor(int, int, int*, int*) {
    return FALSE;
}

void CStroke::ComputeTrackRect(RECT* pOut, CZorareView* pView) const {
    int x1 = m_rcBounds.left, y1 = m_rcBounds.top;
    int x2 = m_rcBounds.right, y2 = m_rcBounds.bottom;
    if (m_trackFlags & STROKE_TRACK_SQUARE) {
        int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
        // The longer side wins and the press point stays: from (100,100) to (160,130) the sides
        // are 60 and 30, so y2 becomes 160. A level drag, with y1 equal to y2, grows upwards.
        if (w != h) {
            if (h < w)
                y2 = y1 < y2 ? y1 + w : y1 - w;
            else
                x2 = x1 < x2 ? x1 + h : x1 - h;
        }
    }
    if (m_trackFlags & STROKE_TRACK_CENTRE) {
        // Mirrors the far corner through the press point: (100,100) and (160,160) give 40 to 160
        // both ways. Done after squaring, so the result stays square.
        x1 = 2 * x1 - x2;
        y1 = 2 * y1 - y2;
    }
    CRect rc(x1, y1, x2, y2);
    rc.NormalizeRect();
    // Each corner is snapped in place on its own, so a small band can collapse; EndTrack then
    // cancels it.
    StrokeView::SnapToGrid(pView, &rc.TopLeft());
    StrokeView::SnapToGrid(pView, &rc.BottomRight());
    *pOut = rc;
}

RECT* CStroke::DrawTrackBand(RECT* pOut, CDC* pDC, CZorareView* pView) {
    ComputeTrackRect(pOut, pView);
    CXorBand band(pDC);
    // The rectangle is returned even when no band can be drawn, since EndTrack relies on it.
    if (band.IsReady()) {
        const RECT& r = *pOut;
        // Polyline does not close a figure, so the first corner is repeated as the fifth point.
        POINT pts[5] = {{r.left, r.top},
                        {r.right, r.top},
                        {r.right, r.bottom},
                        {r.left, r.bottom},
                        {r.left, r.top}};
        pDC->Polyline(pts, 5);
    }
    return pOut;
}

void CStroke::CancelTrack(CDC* pDC, CZorareView* pView) {
    StrokeView::ReleaseCapture(pView);
    RECT rc;
    // The band is recomputed from the flags and bounds, so it must be erased before they are
    // cleared.
    DrawTrackBand(&rc, pDC, pView);
    m_trackFlags = 0;
    m_rcBounds.SetRectEmpty();
}

void CStroke::Offset(int dx, int dy) {
    m_rcBounds.OffsetRect(dx, dy);
}

void CStroke::MapRect(RECT rcOld, RECT rcNew, int) {
    // A frame without width or height gives no scale to map by, so the stroke stays as it is.
    if (rcOld.right == rcOld.left || rcOld.bottom == rcOld.top) return;
    m_rcBounds = MapFrameRect(m_rcBounds, rcOld, rcNew);
    // The cached width and height are not updated here; CStringStroke sets them in its own
    // MapRect.
    m_rcBounds.NormalizeRect();
}

BOOL CStroke::Edit(CZorareView*) {
    return FALSE;
}
BOOL CStroke::EndEdit(CZorareView*) {
    return FALSE;
}
int CStroke::BeginCreate(CZorareView*) {
    return STROKE_TRACK_BEGIN;
}
int CStroke::EndCreate(CZorareView*) {
    return STROKE_TRACK_CONTINUE;
}

void CStroke::SetRect(const RECT* pRect) {
    m_rcBounds = *pRect;
    // Virtual, so a kind can measure itself in its own way; SetNormalRect takes the size directly
    // from the bounds.
    RecalcSize();
}

BOOL CStroke::SetNormalRect(const RECT* pRect) {
    m_rcBounds = *pRect;
    m_rcBounds.NormalizeRect();
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
    return TRUE;
}

BOOL CStroke::CreateFromShape(const POINT*, int, const LOGPEN*, const LOGBRUSH*, int, int) {
    return FALSE;
}

void CStroke::RecalcSize() {
    m_rcBounds.NormalizeRect();
    m_nWidth = m_rcBounds.Width();
    m_nHeight = m_rcBounds.Height();
}

void CStroke::SetRectEx(const RECT* pRect, int) {
    m_rcBounds = *pRect;
    // Unlike SetRect, this leaves the cached size as it was.
    m_rcBounds.NormalizeRect();
}

void CStroke::ReadOld(CArchive&) {}

// From here on, the queries describe a plain stroke: it can be moved, resized and reordered and is
// ordinary; the other yes-or-no queries answer FALSE.
BOOL CStroke::CanClip() const {
    return FALSE;
}
BOOL CStroke::CanResetSize() const {
    return FALSE;
}
BOOL CStroke::CanDrawMetaFile() const {
    return FALSE;
}
BOOL CStroke::CanEdit() const {
    return FALSE;
}
BOOL CStroke::CanMove() const {
    return TRUE;
}
int CStroke::GetDeleteMode() const {
    return 0;
}
BOOL CStroke::IsOrdinary() const {
    return TRUE;
}
BOOL CStroke::ReservedQueryA() const {
    return FALSE;
}
BOOL CStroke::CanRotate() const {
    return FALSE;
}
BOOL CStroke::HasMergeField() const {
    return FALSE;
}
BOOL CStroke::HasAddressMerge() const {
    return FALSE;
}
BOOL CStroke::HasTextMerge() const {
    return FALSE;
}
BOOL CStroke::CanResize() const {
    return TRUE;
}
BOOL CStroke::CanChangeOrder() const {
    return TRUE;
}
BOOL CStroke::IsEditing() const {
    return FALSE;
}
BOOL CStroke::ReservedQueryB() const {
    return FALSE;
}
BOOL CStroke::IsLayoutStroke() const {
    return FALSE;
}

CString CStroke::LoadResString(UINT nID) const {
    CString s;
    s.LoadString(nID);
    return s;
}

CString CStroke::GetTypeName() const {
    return CString();
}
int CStroke::GetClipBlur() const {
    return 0;
}

RECT* CStroke::GetRect(RECT* pOut) const {
    *pOut = m_rcBounds;
    return pOut;
}

RECT* CStroke::GetBoundRect(RECT* pOut) const {
    // Repainting, hit tests and IsInside use this extent, so overriding it changes them together.
    return GetRect(pOut);
}

SIZE* CStroke::GetSize(SIZE* pOut) const {
    pOut->cx = m_nWidth;
    pOut->cy = m_nHeight;
    return pOut;
}

int CStroke::GetStrokeType() const {
    return STROKE_NONE;
}
void CStroke::SetRectFromShape() {}
void CStroke::SetSizeFromShape() {}

void CStroke::MoveTo(const RECT* pRect) {
    CRect rcOld = m_rcBounds;
    m_rcBounds = *pRect;
    m_rcBounds.NormalizeRect();
    // The bounds are already new at this point, so the old ones are passed along for the site to
    // repaint both places.
    if (CStrokeDocSite* site = DocSite()) site->RepaintMovedStroke(this, rcOld, m_rcBounds);
}

void CStroke::MoveToRect(const RECT* pRect) {
    // The qualified call bypasses any override of MoveTo and moves just the base bounds.
    CStroke::MoveTo(pRect);
}

BOOL CStroke::HitTest(POINT pt) const {
    RECT rc;
    return CRect(*GetBoundRect(&rc)).PtInRect(pt);
}

BOOL CStroke::IsInside(const RECT* pRect) const {
    RECT rc;
    CRect extent(*GetBoundRect(&rc));
    CRect inter;
    inter.IntersectRect(&extent, pRect);
    // The extent is inside when clipping it to pRect changes nothing: 10 to 20 within 0 to 100
    // stays 10 to 20. A flat extent away from the origin answers FALSE, because its intersection
    // is an empty rectangle.
    return inter.EqualRect(&extent);
}

namespace {
// Runs a transform of a converted stroke with the document's undo suspended.
template <class Fn> CStroke* TransformConverted(CStroke* pNew, CStrokeDocSite* site, Fn fn) {
    // A kind without a polygon form ends here with null, before the undo state is touched.
    if (!pNew) return nullptr;
    BOOL bWas = site ? site->SetUndoSuspended(TRUE) : FALSE;
    CStroke* pResult = fn(pNew);
    // Puts back the earlier state instead of FALSE, so nested suspensions hold.
    if (site) site->SetUndoSuspended(bWas);
    return pResult;
}
} // namespace

CStroke* CStroke::Rotate(double dAngle, const POINT* pCentre) {
    // The conversion is evaluated before undo is suspended; the transform alone runs under it. The
    // converted kind needs its own Rotate, since this one would convert again.
    return TransformConverted(ConvertToPolygon(), DocSite(),
                              [&](CStroke* p) { return p->Rotate(dAngle, pCentre); });
}

CStroke* CStroke::Skew(double dFactorX, double dFactorY, const POINT* pCentre) {
    return TransformConverted(ConvertToPolygon(), DocSite(),
                              [&](CStroke* p) { return p->Skew(dFactorX, dFactorY, pCentre); });
}

CStroke* CStroke::ConvertToPolygon() {
    // Null switches off the default Rotate and Skew for kinds that do not override this.
    return nullptr;
}

BOOL CStroke::SetLogPen(const LOGPEN*) {
    return FALSE;
}
BOOL CStroke::SetLogBrush(const LOGBRUSH*) {
    return FALSE;
}
BOOL CStroke::GetLogPen(LOGPEN*) const {
    return FALSE;
}
BOOL CStroke::GetLogBrush(LOGBRUSH*) const {
    return FALSE;
}

BOOL CStroke::ConvertPenWidth() {
    LOGPEN pen;
    BOOL bGot = GetLogPen(&pen);
    if (!bGot) return FALSE;
    // Pens of other styles keep their width, and the answer is still TRUE because a pen exists.
    if (pen.lopnStyle != PS_SOLID && pen.lopnStyle != PS_INSIDEFRAME) return bGot;
    // Design units to thousandths of an inch, rounded up.
    LONG w = LONG((static_cast<long long>(pen.lopnWidth.x) * 1000 + 253) / 254);
    pen.lopnWidth.x = pen.lopnWidth.y = w;
    return SetLogPen(&pen);
}

void CStroke::SetClipRect(const RECT*) {}
void CStroke::MoveClipRect(const RECT*) {}

RECT* CStroke::GetClipRect(RECT* pOut) const {
    *pOut = CRect(0, 0, 0, 0);
    return pOut;
}

void CStroke::SetClip(const BYTE*, UINT, LPCTSTR, int, const RECT*) {}
// Writes none of its outputs, so a caller must not read them without asking HasClip first.
void CStroke::GetClip(BYTE**, UINT*, CString*, int*, RECT*) const {}
BOOL CStroke::HasClip() const {
    return FALSE;
}
void CStroke::ClearClip() {}
BOOL CStroke::GetClipName(CString*) const {
    return FALSE;
}

BOOL CStroke::GetClipRects(RECT* pOut) const {
    // The first entry is filled even though the answer is FALSE, so pOut needs room for at least
    // one rectangle.
    pOut[0] = m_rcBounds;
    return FALSE;
}

BOOL CStroke::ResetSize(BOOL) {
    return FALSE;
}

SIZE* CStroke::GetStoredSize(SIZE* pOut) const {
    pOut->cx = pOut->cy = 0;
    return pOut;
}

SIZE* CStroke::GetNaturalSize(SIZE* pOut) const {
    pOut->cx = pOut->cy = 0;
    return pOut;
}

BOOL CStroke::GetFrame(CFrameMaskData*) const {
    return FALSE;
}
void CStroke::SetFrame(const CFrameMaskData*) {}
BOOL CStroke::HasFrame() const {
    return FALSE;
}
void CStroke::RemoveFrame() {}
void CStroke::SetTransparentColor(COLORREF) {}

COLORREF CStroke::GetTransparentColor(BOOL* pHas) const {
    if (pHas) *pHas = FALSE;
    // All bits set is no RGB colour, so the result is recognisable even when pHas is null.
    return COLORREF(-1);
}

BOOL CStroke::HasTransparentColor() const {
    return FALSE;
}
void CStroke::ReleaseMask() {}
BOOL CStroke::CanMask() const {
    return FALSE;
}

BOOL CStroke::InitFromMetaRecord(HDC, const METARECORD*, const LOGPEN*, const LOGBRUSH*, int, int) {
    return FALSE;
}

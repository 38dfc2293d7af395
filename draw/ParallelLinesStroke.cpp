/*
 * Draws a grid of ruled lines across the stroke's bounds and lets a dialog change how many there
 * are. Draw gets the x and y positions from LinePlaces and strokes them with the stored pen. The
 * dialog is one function pointer shared by all strokes of the class, and without it CanEdit and
 * Edit refuse. Edit changes the counts through SetLines once the old state has been recorded for
 * undo.
 */
#include "draw/ParallelLinesStroke.h"

#include "draw/ShapeRecords.h"
#include "draw/StrokeDraw.h"
#include "draw/StrokeSite.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

#include <cstdlib>

IMPLEMENT_SERIAL(CParallelLinesStroke, CStroke, 1)

namespace {
constexpr UINT IDS_KIND_PARALLEL_LINES = 25849;
constexpr int STROKE_PARALLEL_LINES = 29;

CParallelLinesStroke::LinesDialog& Dialog() {
    static CParallelLinesStroke::LinesDialog dialog = nullptr;
    return dialog;
}
} // namespace

void CParallelLinesStroke::SetLinesDialog(LinesDialog dialog) {
    Dialog() = dialog;
}

BOOL CParallelLinesStroke::CanEdit() const {
    return Dialog() != nullptr;
}

// The dialog works on copies, so a cancel leaves the stroke as it was. Unchanged numbers return
// FALSE before the undo record is made, and the record must come before SetLines or it would hold
// the new counts.
BOOL CParallelLinesStroke::Edit(CZorareView* pView) {
    if (!Dialog()) return FALSE;
    int horizontal = m_nHorizontal, vertical = m_nVertical;
    if (!Dialog()(pView, horizontal, vertical)) return FALSE;
    if (horizontal == m_nHorizontal && vertical == m_nVertical) return FALSE;
    if (CStrokeDocSite* site = DocSite()) site->RecordStrokeUndo(this);
    SetLines(vertical, horizontal);
    return TRUE;
}

CParallelLinesStroke::CParallelLinesStroke() = default;
CParallelLinesStroke::CParallelLinesStroke(CZaveveDoc* pDoc) : CStroke(pDoc) {}

void CParallelLinesStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        ShapeRecords::WriteVersion(ar);
        // The vertical count is stored first, although the dialog takes the horizontal one first.
        // Reading must keep this order or the two would be swapped.
        ar << DWORD(m_nVertical) << DWORD(m_nHorizontal);
        ShapeRecords::WritePen(ar, m_pen);
    } else {
        ShapeRecords::ReadVersion(ar);
        DWORD v = 0, h = 0;
        ar >> v >> h;
        m_nVertical = int(v);
        m_nHorizontal = int(h);
        ShapeRecords::ReadPen(ar, m_pen);
    }
}

CStroke* CParallelLinesStroke::CopyFrom(const CStroke* pSrc) {
    CStroke::CopyFrom(pSrc);
    if (const auto* src = dynamic_cast<const CParallelLinesStroke*>(pSrc); src && src != this) {
        m_nVertical = src->m_nVertical;
        m_nHorizontal = src->m_nHorizontal;
        m_pen = src->m_pen;
    }
    return this;
}

void CParallelLinesStroke::SetLines(int nVertical, int nHorizontal) {
    m_nVertical = nVertical;
    m_nHorizontal = nHorizontal;
}

std::vector<int> CParallelLinesStroke::LinePlaces(int nLines, int from, int to) {
    std::vector<int> places;
    if (nLines <= 0) return places;
    if (nLines == 1) return {from};
    const long long span = (long long)to - from;
    // More lines than units would only draw over each other.
    if (std::llabs(span) + 1 < nLines) {
        const int step = span < 0 ? -1 : 1;
        for (long long x = from;; x += step) {
            places.push_back(int(x));
            if (x == to) break;
        }
        return places;
    }
    // Four lines from 0 to 11 give q = 3 and r = 2, so the places are 0, 4, 8, 11. From 11 down to
    // 0 both are negative and sign turns the extra units round: 11, 7, 3, 0.
    const long long q = span / (nLines - 1);
    long long r = span % (nLines - 1);
    const int sign = r < 0 ? -1 : 1;
    r = std::llabs(r);
    long long x = from;
    places.reserve(size_t(nLines));
    for (int i = 0; i < nLines; ++i) {
        places.push_back(int(x));
        x += q;
        if (r > 0) {
            x += sign;
            --r;
        }
    }
    return places;
}

void CParallelLinesStroke::Draw(CDC* pDC) {
    if (!pDC) return;
    const int saved = pDC->SaveDC();
    CPen pen;
    if (pen.CreatePenIndirect(&m_pen)) {
        pDC->SelectObject(&pen);
        pDC->SelectStockObject(NULL_BRUSH);
        const CRect rc = m_rcBounds;
        for (int x : LinePlaces(m_nVertical, rc.left, rc.right)) {
            pDC->MoveTo(x, rc.top);
            pDC->LineTo(x, rc.bottom);
        }
        for (int y : LinePlaces(m_nHorizontal, rc.top, rc.bottom)) {
            pDC->MoveTo(rc.left, y);
            pDC->LineTo(rc.right, y);
        }
    }
    // Restoring the context deselects the local pen before its destructor runs.
    pDC->RestoreDC(saved);
}

BOOL CParallelLinesStroke::SetLogPen(const LOGPEN* pPen) {
    if (pPen) m_pen = *pPen;
    return TRUE;
}

BOOL CParallelLinesStroke::GetLogPen(LOGPEN* pPen) const {
    if (pPen) *pPen = m_pen;
    return TRUE;
}

RECT* CParallelLinesStroke::GetBoundRect(RECT* pOut) const {
    return PenMarginRect(pOut, m_rcBounds, m_pen);
}

void CParallelLinesStroke::SetRectFromShape() {
    if (m_rcBounds.left != m_rcBounds.right || m_rcBounds.top != m_rcBounds.bottom)
        m_rcBounds.NormalizeRect();
}

CString CParallelLinesStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_PARALLEL_LINES);
}

int CParallelLinesStroke::GetStrokeType() const {
    return STROKE_PARALLEL_LINES;
}

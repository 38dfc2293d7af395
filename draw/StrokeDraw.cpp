/*
 * Two guards set a device context up for drawing and undo that when destroyed; the state is saved
 * only after the pen and brush exist, so a failed guard has nothing to restore.
 */
#include "draw/StrokeDraw.h"

CXorBand::CXorBand(CDC* pDC) : m_pDC(pDC) {
    if (!m_pDC || !m_pen.CreatePen(PS_SOLID, 0, RGB(255, 255, 255))) return;
    m_nSaved = m_pDC->SaveDC();
    m_pDC->SelectObject(&m_pen);
    m_pDC->SelectStockObject(NULL_BRUSH);
    m_pDC->SetROP2(R2_XORPEN);
    m_bReady = TRUE;
}

CXorBand::~CXorBand() {
    // This body runs before m_pen is destroyed, so the pen is out of the device context by the
    // time it is deleted.
    if (m_bReady) m_pDC->RestoreDC(m_nSaved);
}

CShapePenBrush::CShapePenBrush(CDC* pDC, const LOGPEN& pen, const LOGBRUSH* pBrush) : m_pDC(pDC) {
    if (!m_pDC || !m_pen.CreatePenIndirect(&pen)) return;
    if (pBrush && !m_brush.CreateBrushIndirect(pBrush)) return;
    m_nSaved = m_pDC->SaveDC();
    m_pDC->SelectObject(&m_pen);
    if (pBrush)
        m_pDC->SelectObject(&m_brush);
    else
        m_pDC->SelectStockObject(NULL_BRUSH);
    m_bReady = TRUE;
}

CShapePenBrush::~CShapePenBrush() {
    if (m_bReady) m_pDC->RestoreDC(m_nSaved);
}

RECT* PenMarginRect(RECT* pOut, const RECT& rcBounds, const LOGPEN& pen) {
    CRect rc = rcBounds;
    const bool solid = pen.lopnStyle == PS_SOLID || pen.lopnStyle == PS_INSIDEFRAME;
    // A solid pen of width 5 gives (5 + 1) / 2 = 3; width 2, or a dashed pen, gives 1.
    const int margin = solid && pen.lopnWidth.x >= 3 ? (pen.lopnWidth.x + 1) / 2 : 1;
    rc.InflateRect(margin, margin);
    *pOut = rc;
    return pOut;
}

// The paper a design view draws its design on.
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

namespace {
// The shadow's offset below and right of the card.
constexpr int kShadow = 25;

// Rectangle uses both the selected pen and brush, so the inside turns white and covers what lies
// beneath. A pen of width 0 stays one pixel wide at any scale. The old objects are selected back
// because a GDI object must not be deleted while still selected.
void Outline(CDC* pDC, const RECT& r, COLORREF line) {
    CPen pen(PS_SOLID, 0, line);
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&white);
    pDC->Rectangle(&r);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}
} // namespace

// Paints back to front: shadow, card or label sheet, cells, then the grey margins. Mode 1, which
// DrawPrintPage sets while printing, draws nothing.
void CVavezHandler::DrawPaper(CDC* pDC) {
    if (!pDC || m_nViewMode == 1) return;
    SIZE size{0, 0};
    GetLayoutSize(&size);
    RECT r{0, 0, size.cx, size.cy};
    const BOOL cells = m_paper.HasCells();
    const BOOL preview = m_nViewMode == 2;
    if (!preview && !cells) {
        if (m_nViewMode == 0 || m_nViewMode == 3) {
            CRect shadow(r);
            shadow.OffsetRect(kShadow, kShadow);
            pDC->FillSolidRect(&shadow, GetSysColor(COLOR_BTNSHADOW));
        }
        const COLORREF line = m_nKind == kindDesign ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNSHADOW);
        Outline(pDC, r, line);
    }
    if (cells) {
        const CSize paper = m_paper.GetPaperSize();
        // From here r is the whole label sheet, so the grey strips below reach its edges.
        r = RECT{0, 0, paper.cx, paper.cy};
        if (!preview) Outline(pDC, r, GetSysColor(COLOR_BTNSHADOW));
        const int count = m_paper.GetColumns() * m_paper.GetRows();
        for (int i = 0; i < count; ++i) {
            RECT cell{};
            if (GetCellRect(i, &cell)) Outline(pDC, CellArea(cell), GetSysColor(COLOR_BTNFACE));
        }
    }
    if (preview) return;
    if (m_nKind == kindAddress) {
        if (AreFramesShown()) {
            RECT frame{};
            GetPrintFrame(&frame);
            DrawFrameRect(pDC, &frame);
        }
        return;
    }
    // The merge side: what the printer cannot reach is grey.
    RECT frame{};
    GetPrintFrame(&frame);
    if (CRect(frame).IsRectEmpty() || CRect(frame) == r) return;
    const COLORREF grey = RGB(192, 192, 192);
    // The side strips fill only the height between the top and bottom ones, so none overlap: with
    // a frame from 50 to 1430 down, the left strip also runs from 50 to 1430.
    pDC->FillSolidRect(CRect(r.left, r.top, r.right, frame.top), grey);
    pDC->FillSolidRect(CRect(r.left, frame.bottom, r.right, r.bottom), grey);
    pDC->FillSolidRect(CRect(r.left, frame.top, frame.left, frame.bottom), grey);
    pDC->FillSolidRect(CRect(frame.right, frame.top, r.right, frame.bottom), grey);
}

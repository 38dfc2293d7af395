/*
 * Applies each device-context change at once and pushes a closure that can undo it onto the stack
 * for that kind of state. RestoreAll runs the closures and empties the stacks. Destroying the
 * object restores nothing, so RestoreAll must be called while the device context still exists. The
 * closures hold plain pointers, so the replaced pens, brushes, fonts and palettes must also live
 * until then.
 */
#include "support/DCStack.h"

#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

IMPLEMENT_DYNAMIC(CDCStack, CObject)

CDCStack::CDCStack(CDC* pDC) : m_pDC(pDC) {
    // Room for ten changes of each kind before a vector has to grow.
    for (auto& s : m_stacks)
        s.reserve(10);
}

CDCStack::~CDCStack() = default;

void CDCStack::Push(Kind kind, std::function<void(CDC*)> restore) {
    m_stacks[kind].push_back(std::move(restore));
}

// The index alone decides the type, and so the casts below and the stack used. Index 9 falls
// between the pens and the fonts and is refused before the device context is touched.
CGdiObject* CDCStack::SelectStockObject(int nIndex) {
    const bool brush = nIndex >= WHITE_BRUSH && nIndex <= NULL_BRUSH;
    const bool pen = nIndex >= WHITE_PEN && nIndex <= NULL_PEN;
    const bool font =
        (nIndex >= OEM_FIXED_FONT && nIndex <= SYSTEM_FONT) || nIndex == SYSTEM_FIXED_FONT;
    const bool palette = nIndex == DEFAULT_PALETTE;
    if (!brush && !pen && !font && !palette) AfxThrowNotSupportedException();
    const HGDIOBJ h = GetStockObject(nIndex);
    if (!h) AfxThrowResourceException();
    CGdiObject* object = CGdiObject::FromHandle(h);
    if (brush) return SelectObject(static_cast<CBrush*>(object));
    if (pen) return SelectObject(static_cast<CPen*>(object));
    if (font) return SelectObject(static_cast<CFont*>(object));
    return SelectPalette(static_cast<CPalette*>(object), FALSE, TRUE);
}

CBrush* CDCStack::SelectObject(CBrush* pBrush) {
    CBrush* old = m_pDC->SelectObject(pBrush);
    // When the selection returned null there is nothing to put back. The entry is still pushed and
    // counts in Depth, but it does nothing when run.
    Push(kindBrush, [old](CDC* dc) {
        if (old) dc->SelectObject(old);
    });
    return old;
}

CFont* CDCStack::SelectObject(CFont* pFont) {
    CFont* old = m_pDC->SelectObject(pFont);
    Push(kindFont, [old](CDC* dc) {
        if (old) dc->SelectObject(old);
    });
    return old;
}

CPen* CDCStack::SelectObject(CPen* pPen) {
    CPen* old = m_pDC->SelectObject(pPen);
    Push(kindPen, [old](CDC* dc) {
        if (old) dc->SelectObject(old);
    });
    return old;
}

CPalette* CDCStack::SelectPalette(CPalette* pPalette, BOOL bForceBackground, BOOL bRealize) {
    CPalette* old = m_pDC->SelectPalette(pPalette, bForceBackground);
    // Realizing works on the palette currently selected, so it has to follow the selection. The
    // undo step selects the old palette without realizing it.
    if (bRealize) m_pDC->RealizePalette();
    Push(kindPalette, [old](CDC* dc) {
        if (old) dc->SelectPalette(old, FALSE);
    });
    return old;
}

// The previous mode is captured by value, so nested changes each keep their own. The other mode
// and colour setters work the same way.
int CDCStack::SetROP2(int nMode) {
    const int old = m_pDC->SetROP2(nMode);
    Push(kindRop2, [old](CDC* dc) { dc->SetROP2(old); });
    return old;
}

COLORREF CDCStack::SetTextColor(COLORREF cr) {
    const COLORREF old = m_pDC->SetTextColor(cr);
    Push(kindTextColor, [old](CDC* dc) { dc->SetTextColor(old); });
    return old;
}

COLORREF CDCStack::SetBkColor(COLORREF cr) {
    const COLORREF old = m_pDC->SetBkColor(cr);
    Push(kindBkColor, [old](CDC* dc) { dc->SetBkColor(old); });
    return old;
}

int CDCStack::SetBkMode(int nMode) {
    const int old = m_pDC->SetBkMode(nMode);
    Push(kindBkMode, [old](CDC* dc) { dc->SetBkMode(old); });
    return old;
}

int CDCStack::SetPolyFillMode(int nMode) {
    const int old = m_pDC->SetPolyFillMode(nMode);
    Push(kindPolyFillMode, [old](CDC* dc) { dc->SetPolyFillMode(old); });
    return old;
}

int CDCStack::SetStretchBltMode(int nMode) {
    const int old = m_pDC->SetStretchBltMode(nMode);
    Push(kindStretchMode, [old](CDC* dc) { dc->SetStretchBltMode(old); });
    return old;
}

CPoint CDCStack::SetBrushOrg(int x, int y) {
    const CPoint old = m_pDC->SetBrushOrg(x, y);
    Push(kindBrushOrg, [old](CDC* dc) { dc->SetBrushOrg(old); });
    return old;
}

// The mapping mode is restored before the extents because GDI ignores extents set in a fixed-scale
// mode. Going back to MM_ANISOTROPIC first lets the old extents take effect.
int CDCStack::SetMapMode(int nMode) {
    const int old = m_pDC->SetMapMode(nMode);
    Push(kindMapMode, [old](CDC* dc) { dc->SetMapMode(old); });
    return old;
}

CPoint CDCStack::SetViewportOrg(int x, int y) {
    const CPoint old = m_pDC->SetViewportOrg(x, y);
    Push(kindViewportOrg, [old](CDC* dc) { dc->SetViewportOrg(old); });
    return old;
}

CSize CDCStack::SetViewportExt(int cx, int cy) {
    const CSize old = m_pDC->SetViewportExt(cx, cy);
    Push(kindViewportExt, [old](CDC* dc) { dc->SetViewportExt(old); });
    return old;
}

CPoint CDCStack::SetWindowOrg(int x, int y) {
    const CPoint old = m_pDC->SetWindowOrg(x, y);
    Push(kindWindowOrg, [old](CDC* dc) { dc->SetWindowOrg(old); });
    return old;
}

// The last kind to be restored, when the mapping mode is already back.
CSize CDCStack::SetWindowExt(int cx, int cy) {
    const CSize old = m_pDC->SetWindowExt(cx, cy);
    Push(kindWindowExt, [old](CDC* dc) { dc->SetWindowExt(old); });
    return old;
}

void CDCStack::RestoreAll() {
    for (auto& stack : m_stacks) {
        // Newest first, so the oldest value wins. With pens A, then B, then C, the stack holds A
        // and B; running B and then A leaves A selected.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            (*it)(m_pDC);
        // Emptying the stack makes a second RestoreAll harmless and lets the object record new
        // changes.
        stack.clear();
    }
}

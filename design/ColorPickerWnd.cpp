/*
 * Shows a caller-owned picture at its own pixel size and reports the colour under a click.
 * CreatePicker stores the picture and palette, creates the window and works out one Axis per
 * direction. Scroll messages end in Scroll, which changes the axis position; painting and ColorAt
 * both apply that position, so the pixel drawn under the mouse is the pixel read.
 */
#include "design/ColorPickerWnd.h"

#include "platform/gdi/DC.h"
#include "platform/kst/KstDIB.h"
#include "platform/kst/KstPalette.h"
#include "platform/ui/PaintDC.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CColorPickerWnd, CWnd)

BEGIN_MESSAGE_MAP(CColorPickerWnd, CWnd)
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CColorPickerWnd::CColorPickerWnd() = default;

BOOL CColorPickerWnd::CreatePicker(const RECT& rect, CWnd* pParent, UINT nID, CKstDIB* pDIB,
                                   CKstPalette* pPalette) {
    // Stored before Create, so that a message handled during creation already finds the picture.
    m_pDIB = pDIB;
    m_pPalette = pPalette;
    if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, rect, pParent, nID))
        return FALSE;
    SetUpScrollBars();
    return TRUE;
}

void CColorPickerWnd::SetUpScrollBars() {
    ShowScrollBar(SB_BOTH, FALSE);
    m_axis[0] = m_axis[1] = Axis();
    if (!m_pDIB || m_pDIB->IsEmpty()) return;
    const int size[2] = {m_pDIB->GetWidth(), m_pDIB->GetHeight()};
    // A bar takes room from the other axis, so a second look decides.
    bool shown[2] = {false, false};
    // In a 100 by 100 window with 16-pixel bars, a 95 by 120 picture first needs just the vertical
    // bar. That leaves a width of 84, so the second pass adds the horizontal bar too.
    for (int pass = 0; pass < 2; ++pass)
        for (int bar = 0; bar < 2; ++bar) {
            ShowScrollBar(bar == 0 ? SB_HORZ : SB_VERT, shown[bar]);
            CRect client;
            GetClientRect(&client);
            const int room = bar == 0 ? client.Width() : client.Height();
            shown[bar] = size[bar] > room;
            ShowScrollBar(bar == 0 ? SB_HORZ : SB_VERT, shown[bar]);
        }
    CRect client;
    GetClientRect(&client);
    for (int bar = 0; bar < 2; ++bar) {
        // An axis without a bar keeps a maximum of 0, which pins its position to 0 in Scroll.
        if (!shown[bar]) continue;
        const int room = bar == 0 ? client.Width() : client.Height();
        Axis& a = m_axis[bar];
        // A size of 300 in a room of 200 gives a maximum of 100, a line step of 20 and a page step
        // of 200.
        a.max = std::max(0, size[bar] - room);
        a.line = std::max(1, room / 10);
        a.page = std::max(1, room);
        SetScrollRange(bar == 0 ? SB_HORZ : SB_VERT, 0, a.max, FALSE);
        SetScrollPos(bar == 0 ? SB_HORZ : SB_VERT, 0, TRUE);
    }
}

void CColorPickerWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    Scroll(SB_HORZ, nSBCode, nPos);
}

void CColorPickerWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    Scroll(SB_VERT, nSBCode, nPos);
}

void CColorPickerWnd::Scroll(int nBar, UINT nSBCode, UINT nPos) {
    Axis& a = m_axis[nBar == SB_VERT];
    int pos = a.pos;
    switch (nSBCode) {
    // The LEFT and RIGHT codes of a horizontal bar have the same values as UP and DOWN, so one
    // switch serves both bars.
    case SB_LINEUP:
        pos -= a.line;
        break;
    case SB_LINEDOWN:
        pos += a.line;
        break;
    case SB_PAGEUP:
        pos -= a.page;
        break;
    case SB_PAGEDOWN:
        pos += a.page;
        break;
    case SB_THUMBPOSITION:
        pos = int(nPos);
        break;
    // Thumb tracking ends here as well: the picture moves when the thumb is released, not during
    // the drag.
    default:
        return;
    }
    pos = std::clamp(pos, 0, a.max);
    if (pos == a.pos) return;
    // Going from 20 to 50 gives -30, which moves the contents left or up. The new position is
    // stored first because OnPaint reads it for the uncovered strip.
    const int delta = a.pos - pos;
    a.pos = pos;
    if (nBar == SB_VERT)
        ScrollWindow(0, delta);
    else
        ScrollWindow(delta, 0);
    SetScrollPos(nBar, pos, TRUE);
}

void CColorPickerWnd::OnPaint() {
    CPaintDC dc(this);
    if (m_pPalette) m_pPalette->SelectPalette(&dc, FALSE);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    if (m_pDIB && !m_pDIB->IsEmpty()) {
        // Maps the picture point at the scroll position to the client's top left corner. It comes
        // after the background fill, which uses unscrolled client coordinates.
        dc.SetWindowOrg(m_axis[0].pos, m_axis[1].pos);
        m_pDIB->BltFast(&dc, 0, 0, m_pDIB->GetWidth(), m_pDIB->GetHeight());
    }
    if (m_pPalette) m_pPalette->UnSelectPalette(&dc);
}

BOOL CColorPickerWnd::ColorAt(CPoint point, COLORREF* pColor) const {
    // The address below counts three bytes a pixel, so other depths are refused.
    if (!m_pDIB || m_pDIB->IsEmpty() || m_pDIB->GetBitCount() != 24) return FALSE;
    const int x = point.x + m_axis[0].pos, y = point.y + m_axis[1].pos;
    if (x < 0 || y < 0 || x >= m_pDIB->GetWidth() || y >= m_pDIB->GetHeight()) return FALSE;
    // Rows run bottom-up, each pixel blue, green, red.
    const BYTE* p =
        m_pDIB->GetBits() + size_t(m_pDIB->GetHeight() - 1 - y) * m_pDIB->GetRowBytes() + x * 3;
    if (pColor) *pColor = RGB(p[2], p[1], p[0]);
    return TRUE;
}

void CColorPickerWnd::OnLButtonDown(UINT, CPoint point) {
    COLORREF color = 0;
    if (!ColorAt(point, &color)) return;
    // Posted, so the parent handles the colour after this handler has returned.
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_PICKED_COLOR, WPARAM(color), 0);
}

#pragma once
// CColorPickerWnd: a picture shown at its own pixel size in a child window,
// scrolled where it is larger than the window; a click on a pixel posts its
// colour to the parent (WM_PICKED_COLOR, wParam the COLORREF).
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Wnd.h"

class CKstDIB;
class CKstPalette;

constexpr UINT WM_PICKED_COLOR = 0x0FC0;

class CColorPickerWnd : public CWnd {
    DECLARE_DYNAMIC(CColorPickerWnd)
public:
    CColorPickerWnd();

    // A visible child of the parent at the rectangle, with both scroll bars,
    // showing the picture (24 bits a pixel, owned by the caller).
    BOOL CreatePicker(const RECT& rect, CWnd* pParent, UINT nID, CKstDIB* pDIB,
                      CKstPalette* pPalette);
    // The colour of the picture at a client point with the scrolling applied;
    // FALSE outside the picture.
    BOOL ColorAt(CPoint point, COLORREF* pColor) const;
    // The scroll position of an axis (SB_HORZ, SB_VERT) and its largest value.
    int GetPosition(int nBar) const { return m_axis[nBar == SB_VERT].pos; }
    int GetMaxPosition(int nBar) const { return m_axis[nBar == SB_VERT].max; }

protected:
    void OnPaint();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    struct Axis {
        int pos = 0;
        int max = 0;
        int line = 1;
        int page = 1;
    };
    // Shows a bar for each axis on which the picture is larger than the window.
    void SetUpScrollBars();
    void Scroll(int nBar, UINT nSBCode, UINT nPos);

    CKstDIB* m_pDIB = nullptr;
    CKstPalette* m_pPalette = nullptr;
    Axis m_axis[2];
};

/*
 * Sends a colour button's request to the registered host, or to a modal colour dialog when none is
 * set. The host pointer is not owned, so a host must be unregistered before it is destroyed.
 */
#include "support/ColorPaletteHost.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Wnd.h"

namespace {
// Without the main frame: the colour dialog, modal, its choice sent to the
// owner as the palette would send it.
class CColorDialogHost : public CColorPaletteHost {
public:
    BOOL ShowColorPalette(POINT, CWnd* pOwner, BOOL, LPCTSTR, int crCurrent,
                          CWnd* pButton) override {
        if (!pOwner || !pOwner->GetSafeHwnd()) return FALSE;
        // Handles are kept because either window may be destroyed during DoModal; they are looked
        // up again afterwards instead of using the old pointers.
        const HWND owner = pOwner->GetSafeHwnd(), button = CWnd::SafeHwnd(pButton);
        if (pButton) pButton->EnableWindow(FALSE);
        CColorDialog dialog(crCurrent < 0 ? RGB(255, 255, 255) : COLORREF(crCurrent), 0, pOwner);
        const bool ok = dialog.DoModal() == IDOK;
        // The dialog may have gone with its owner meanwhile.
        if (CWnd* b = CWnd::FromHandlePermanent(button)) b->EnableWindow(TRUE);
        if (CWnd* o = ok ? CWnd::FromHandlePermanent(owner) : nullptr)
            o->SendMessage(WM_PALETTE_COLOR, 0, LPARAM(dialog.GetColor()));
        // TRUE means the dialog was shown. After a cancel the owner gets no message.
        return TRUE;
    }
    // Nothing is left to close: the modal dialog has ended and its button is enabled before the
    // owner hears of the colour.
    void OnDestroyColorPalette(WPARAM, LPARAM) override {}
};

CColorPaletteHost* g_host = nullptr;
} // namespace

CColorPaletteHost& GetColorPaletteHost() {
    static CColorDialogHost dialogHost;
    return g_host ? *g_host : dialogHost;
}

void SetColorPaletteHost(CColorPaletteHost* pHost) {
    g_host = pHost;
}

BOOL ShowColorPaletteFor(CWnd* pDialog, CWnd* pButton, BOOL bTransparent,
                         LPCTSTR pszTransparentText, int crCurrent) {
    if (!pDialog || !pButton) return FALSE;
    CRect rc;
    pButton->GetClientRect(&rc);
    pButton->ClientToScreen(&rc);
    // A 60 by 20 button whose client area starts at screen (100,200) opens the palette at
    // (100,220).
    return GetColorPaletteHost().ShowColorPalette(CPoint(rc.left, rc.bottom), pDialog, bTransparent,
                                                  pszTransparentText, crCurrent, pButton);
}

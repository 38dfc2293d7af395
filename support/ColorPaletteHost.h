#pragma once
// The program's common colour palette as the dialogs with colour buttons see
// it. A colour button opens the palette at a point of the screen (the button's
// lower-left corner) for its dialog; the button stays disabled while the
// palette is open. The palette tells the dialog its choice:
//   WM_PALETTE_COLOR (lParam the colour chosen),
//   WM_PALETTE_TRANSPARENT (the transparent choice, offered when asked for);
// the dialog then closes the palette (CloseColorPalette), which enables and
// focuses its button again.
//
// The main frame is the host of the palette while it exists. Without it (a
// library used on its own) the platform's colour dialog stands in for the
// palette: it runs modally and answers with the same message.
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

class CWnd;

constexpr UINT WM_PALETTE_COLOR = 0x179A;
constexpr UINT WM_PALETTE_TRANSPARENT = 0x17CB;
// From the palette to its host: the palette closes, or it asks for the modal
// colour dialog for the button that opened it.
constexpr UINT WM_PALETTE_CLOSED = 0x17C9;
constexpr UINT WM_PALETTE_MORE_COLORS = 0x1788;

class CColorPaletteHost {
public:
    virtual ~CColorPaletteHost() = default;
    // Opens the palette at `at` (screen) for the owner's button. With
    // bTransparent the palette offers a transparent choice labelled with the
    // text. crCurrent is the colour the button shows (-1 none), which the
    // palette marks. FALSE when it could not open.
    virtual BOOL ShowColorPalette(POINT at, CWnd* pOwner, BOOL bTransparent,
                                  LPCTSTR pszTransparentText, int crCurrent, CWnd* pButton) = 0;
    // Closes the palette, enabling and focusing the button that opened it.
    virtual void OnDestroyColorPalette(WPARAM wParam, LPARAM lParam) = 0;
};

// The host in use: the one set, else the colour dialog. Never null.
CColorPaletteHost& GetColorPaletteHost();
// The main frame sets itself at creation and nullptr when it goes.
void SetColorPaletteHost(CColorPaletteHost* pHost);

// A dialog's colour button opens the palette under itself for its dialog.
BOOL ShowColorPaletteFor(CWnd* pDialog, CWnd* pButton, BOOL bTransparent = FALSE,
                         LPCTSTR pszTransparentText = nullptr, int crCurrent = -1);
inline void CloseColorPalette() {
    GetColorPaletteHost().OnDestroyColorPalette(0, 0);
}

#pragma once
// The common colour palette ("DefaultPalette") that a dialog's colour button
// opens: the palette's colours, the transparent choice when the dialog offers
// one, and a button for the colour dialog. A colour tells the dialog
// (WM_PALETTE_COLOR with the colour), the transparent choice too
// (WM_PALETTE_TRANSPARENT); the colour dialog is asked of the frame
// (WM_PALETTE_MORE_COLORS) and closing the window tells the frame
// (WM_PALETTE_CLOSED). The window stands over the dialog, so that it takes
// clicks while the dialog is modal, and goes with it.
#include "shell/ToolWnd.h"

#include <vector>

class QAbstractButton;
class QToolButton;

class CCommonPaletteWnd : public CToolWnd {
public:
    static constexpr UINT kID = 17569;
    static constexpr const char* kPaletteName = "DefaultPalette";

    BOOL Open(CWnd* pFrame, CWnd* pOwner, CPoint at, BOOL bTransparent,
              const CString& transparentText, int crCurrent);
    // The dialog the palette answers; null when it is gone.
    CWnd* GetOwnerWnd() const { return CWnd::FromHandlePermanent(m_hOwner); }
    // The colour the button showed when it opened the palette (-1 none).
    int CurrentColor() const { return m_crCurrent; }
    const std::vector<QToolButton*>& ColorButtons() const { return m_buttons; }
    // Null when the dialog offers no transparent choice.
    QAbstractButton* TransparentButton() const { return m_pTransparent; }
    QAbstractButton* MoreColorsButton() const { return m_pMore; }

protected:
    void BuildControls(QWidget* pWidget) override;
    void OnClose();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void Tell(UINT message, LPARAM lParam);

    HWND m_hOwner = nullptr;
    BOOL m_bTransparent = FALSE;
    CString m_strTransparent;
    int m_crCurrent = -1;
    std::vector<QToolButton*> m_buttons;
    QAbstractButton* m_pTransparent = nullptr;
    QAbstractButton* m_pMore = nullptr;
    DECLARE_MESSAGE_MAP()
};

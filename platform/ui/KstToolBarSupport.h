#pragma once
// The common interface library's bars: the status bar, toolbars with small and large
// button images, and the keeper that stores the arrangement of a set of bars in a
// profile section ("Bar<id>" = "visible area line position", one entry per bar).
#include "platform/ui/ControlBar.h"

#include <vector>

class CFrameWnd;

class CKstStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(CKstStatusBar)
public:
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE) {
        return CStatusBar::SetPaneText(nIndex, lpszNewText, bUpdate);
    }
};

class CKstToolBarSupport : public CToolBar {
    DECLARE_DYNAMIC(CKstToolBarSupport)
public:
    CKstToolBarSupport();
    // Bitmap ids and image sizes of the small [0] and large [1] buttons.
    UINT m_nBitmapID[2] = {0, 0};
    CSize m_sizeButtonImage[2] = {CSize(16, 15), CSize(28, 28)};
    BOOL m_bLargeIcon = FALSE;

    // Loads the other set of images: the large ones when bToLarge.
    BOOL ReplaceBitmap(BOOL bToLarge);
    static BOOL ReplaceBitmap(CToolBar* pBar, BOOL bToLarge);
    void SetShowTipHelp(BOOL bShow);
    BOOL IsShowTipHelp() const { return m_bTipHelp; }
    // Puts a window in place of the button at nIndex (its width nWidth).
    BOOL AddCustomTBBtnInfo(CWnd* pWnd, int nIndex, int nReserved, int nWidth, int nFlags);

private:
    BOOL m_bTipHelp = TRUE;
};

// Shows or hides a bar of its frame.
void ShowToolBar(CControlBar* pBar, BOOL bShow);
// A floating bar takes the size of its buttons again.
void RecalcFloatingToolBar(CControlBar* pBar);

class CTBOperator {
public:
    CTBOperator() = default;
    // The row settings of the keeper: the first line and the most bars on one line.
    int m_nFirstRow = 1;
    int m_nMaxBars = 12;

    // Holds a bar; nRow is its line (0 the first) when the profile has no arrangement.
    void AddToolBar(CControlBar* pBar, int nRow);
    // Hides the bars held and forgets them.
    void RemoveBar();
    // Places the held bars as the section says (or by their rows), shown.
    BOOL RestorePosition(LPCTSTR lpszSection, CFrameWnd* pFrame, int nReserved);
    // Stores the arrangement of the held bars in the last section restored.
    BOOL SavePosition(CFrameWnd* pFrame);
    int GetCount() const { return int(m_bars.size()); }
    const CString& GetSection() const { return m_strSection; }

private:
    struct Held {
        CControlBar* bar;
        int row;
    };
    std::vector<Held> m_bars;
    CString m_strSection;
};

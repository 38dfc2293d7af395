#pragma once
// CHelpHelper: the base of the main frame. It keeps the frame's place between
// runs, refuses to close the frame (and to end the session) while a long
// operation runs, keeps the preview flag, and answers the commands a help page
// sends: it finds the menu that holds a described command, opens it, walks the
// highlight down to the command and runs it, or says which window must be active.
#include "platform/core/CollArrays.h"
#include "platform/ui/FrameWnd.h"

enum : UINT {
    ID_HELP_REMEMBER_DIALOG = 38658,
    ID_HELP_REMEMBER_POPUP = 38659,
    ID_HELP_PAUSE_END = 38660,
    ID_HELP_PAUSE = 38661,
    ID_HELP_SHOW_DESIGN_COMMAND = 38665,
    ID_HELP_SHOW_ADDRESS_COMMAND = 38667,
};
constexpr UINT_PTR ID_TIMER_HELP_WALK = 32766;

class CHelpHelper : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CHelpHelper)
public:
    CHelpHelper();
    ~CHelpHelper() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;

    // The last value given to OnSetPreviewMode.
    BOOL m_bPreview = FALSE;

    // Searches the menu bar for the command: TRUE with the top-level index and the
    // path of positions (separators and disabled separators not counted).
    BOOL FindMenuPath(UINT nID);
    int MenuTopIndex() const { return m_nTopIndex; }
    const CWordArray& MenuPath() const { return m_path; }
    // Whether a window may close now (no long operation runs).
    static BOOL AppAllowsClose();
    // Once the frame is shown (and its border known), it takes the saved
    // rectangle again, border included.
    void ApplyRestoredPosition();

protected:
    void OnDestroy();
    BOOL OnQueryEndSession();
    void OnEnable(BOOL bEnable);
    void OnClose();
    LRESULT OnNcHitTest(CPoint point);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnTimer(UINT_PTR nIDEvent);
    // One step of the walk through the menu.
    void WalkMenu();
    void ShowCommand(UINT nHelpCommand, UINT nTarget);
    DECLARE_MESSAGE_MAP()

private:
    BOOL SearchPopup(CMenu* pMenu);

    CWordArray m_path;
    int m_nTopIndex = 0;
    BOOL m_bPopupExpected = FALSE;
    int m_nPopupCount = 0;
    BOOL m_bCommandPosted = FALSE;
    // The walk's command is on its way: its menu closes before it runs.
    BOOL m_bRunPending = FALSE;
    char m_chMnemonic = 0;
    UINT m_nTarget = 0;
    HWND m_hRememberedDialog = nullptr;
    BOOL m_bWaitPulse = FALSE;
    CRect m_rcRestored;
    BOOL m_bRestored = FALSE;
};

#pragma once
// The one MDI frame of the program: its title with the mode mark, the status
// bar, the auto-save timer and the application-wide commands (mode switch,
// save all, the opening-window flag).
#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"

// The auto-save interval timer.
constexpr UINT_PTR ID_TIMER_AUTOSAVE = 34679;

enum : UINT {
    ID_MODE_BEGINNER = 47517,
    ID_MODE_ADVANCED = 47518,
    ID_OPENING_AT_START = 47519,
    ID_OPENING_WINDOW = 47521,
    ID_SAVE_ALL = 47522,
    ID_RESTORE_MODE = 47511,
    // Ends in-place editing everywhere before documents come and go.
    ID_END_INPLACE = 34768,
};
// Messages to frames and views: a new mode, show or hide the tool windows.
constexpr UINT WM_MODE_CHANGED = 5030;
constexpr UINT ID_WINDOW_LIST = 47507;
constexpr UINT WM_TOOLWINDOWS = 0x0500;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    // The frame title: the program's name and the mark of the mode.
    static CString TitleForMode(BOOL bBeginner);
    void RefreshTitle();
    // Status-bar visibility for the next start (section RestoreData).
    void SaveStatusBarState();
    void SetMode(BOOL bBeginner);
    CStatusBar& StatusBar() { return m_wndStatusBar; }

    BOOL m_bOpening = TRUE;
    BOOL m_bClosing = FALSE;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnModeBeginner();
    void OnModeAdvanced();
    void OnUpdateModeBeginner(CCmdUI* pCmdUI);
    void OnUpdateModeAdvanced(CCmdUI* pCmdUI);
    void OnOpeningAtStart();
    void OnOpeningWindow();
    void OnUpdateOpeningAtStart(CCmdUI* pCmdUI);
    void OnSaveAll();
    void OnUpdateSaveAll(CCmdUI* pCmdUI);
    void OnRestoreMode();
    void OnUpdateRestoreMode(CCmdUI* pCmdUI);
    // The list window of the active address book, opened when it has none.
    void OnWindowList();
    void OnUpdateWindowList(CCmdUI* pCmdUI);
    class CVavezDoc* ListWindowBook();

    CStatusBar m_wndStatusBar;

    DECLARE_MESSAGE_MAP()
};

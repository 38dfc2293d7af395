#pragma once
// CSheetFrame: the MDI child frame of the list window. It holds up to four list
// views in a dynamic splitter (two rows, two columns) and the list toolbar with
// the edit bar, names the window after the book
// ("* 一覧表示" + title while modified) and binds the address window to its
// book when it becomes active. It stands on the program's document frame base.
#include "address/ListToolBar.h"
#include "platform/ui/SplitterWnd.h"
#include "support/MDIChildWndFix.h"

class CTwSheetView;

class CSheetFrame : public CMDIChildWndFix {
    DECLARE_DYNCREATE(CSheetFrame)
public:
    int GetToolBarContext() const override { return 1; }
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    CTwSheetView* GetListView() const;
    // The toolbar with the edit bar (none before the frame is created).
    CListToolBar* GetListToolBar() { return m_wndToolBar.GetSafeHwnd() ? &m_wndToolBar : nullptr; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // While the list's pages are previewed the list's keys are off and the
    // list with its toolbar makes room for the preview.
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;
    CSplitterWnd& GetSplitter() { return m_wndSplitter; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    // A new mode of the program: the template's menu of that mode.
    LRESULT OnModeChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CListToolBar m_wndToolBar;
    CSplitterWnd m_wndSplitter;
    // The frame's keys, kept aside while a preview is shown.
    HACCEL m_hAccelSaved = nullptr;
    HACCEL m_hAccelNone = nullptr;
};

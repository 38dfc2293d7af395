#pragma once
// A control bar made from a dialog template: its controls in template order, docked
// at the frame's edge like a toolbar. Control notifications go on to the frame that
// owns the bar; the controls take their states from the frame's update handlers.
#include "platform/ui/ControlBar.h"

#include <memory>

class DialogControlSet;

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;

    // nStyle: CBRS_TOP, CBRS_LEFT, ... FALSE when the template is unknown.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    // The default handling of WM_INITDIALOG (the data of the controls); TRUE.
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void DockTo(CFrameWnd* pFrame, UINT nDockBarID) override;

    CSize m_sizeDefault;
    UINT m_nIDTemplate = 0;

protected:
    void PostNcDestroy() override;
    std::unique_ptr<DialogControlSet> m_controls;

    DECLARE_MESSAGE_MAP()
};

constexpr UINT AFX_IDW_PREVIEW_BAR = 0xE805 + 1;

#pragma once
// CZaveveChildWnd: the frame of the design window, with the millimetre rulers
// of its base. The layout handler of its design sees every command first
// (except the print preview, which is the view's own), the frame forwards the
// layout's private messages to it, and its caption is "文面" and the design's
// title, with "*" in front while the design has unsaved changes.
#include "support/BaseMDIChildWnd.h"

class CVavezHandler;
class CZaveveDoc;
class CZorareView;

class CZaveveChildWnd : public CBaseMDIChildWnd {
    DECLARE_DYNCREATE(CZaveveChildWnd)
public:
    // The message that the menu set changed (the operation mode).
    static constexpr UINT WM_MENU_SET_CHANGED = 0x13A6;

    CZaveveChildWnd();

    // The design of the frame, its handler and its view, or null.
    CZaveveDoc* GetDesign();
    CVavezHandler* GetHandler();
    CZorareView* GetDesignView();
    // The caption the frame shows for its design.
    CString TitleText();

    int GetToolBarContext() const override { return 2; }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    LRESULT OnMenuSetChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

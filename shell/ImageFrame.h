#pragma once
// CImageFrame: the frame of the address window, which shows the address side
// of the current card on the layout. The address layout handler of its design
// does the work: the frame offers it every command, every update request and
// the private messages of the address side before anything else sees them,
// and its caption is the layout's name and the bound book's title.
#include "support/BaseMDIChildWnd.h"

class CVavezHandler;

class CImageFrame : public CBaseMDIChildWnd {
    DECLARE_DYNCREATE(CImageFrame)
public:
    // The handler of the design the frame shows, or null.
    CVavezHandler* GetHandler();

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    // The menu set changed: the template's menu of the new set.
    LRESULT OnModeChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};

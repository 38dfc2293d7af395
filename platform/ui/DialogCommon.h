#pragma once
// The common interface library's dialog and page bases: every dialog of the
// program derives from CDialogCommon, every page from CPageCommon. They add the
// enabling and showing of controls by id and the controls' own context menus.
#include "platform/ui/PropertyPage.h"

// Enabling, showing and context menus of the controls of a dialog-like window.
class CCtrlSupport {
public:
    static void EnableCtrl(CWnd* pDlg, UINT nID, BOOL bEnable);
    // Every control whose id lies in the range (either order).
    static void EnableCtrls(CWnd* pDlg, UINT nFirstID, UINT nLastID, BOOL bEnable);
    static void ShowCtrl(CWnd* pDlg, UINT nID, int nCmdShow);
    static void ShowCtrls(CWnd* pDlg, const UINT* pIDs, int nCount, int nCmdShow);
    // Whether the window of a WM_CONTEXTMENU is a control with a menu of its own
    // (an edit field); the point is in screen coordinates.
    static BOOL IsCtrlContextMenu(CWnd* pDlg, CWnd* pWnd, CPoint point);
    // Opens that control's own menu.
    static BOOL ShowCtrlContextMenu(CWnd* pWnd, CPoint point);
};

class CDialogCommon : public CDialog {
    DECLARE_DYNAMIC(CDialogCommon)
public:
    explicit CDialogCommon(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);

    void EnableCtrl(UINT nID, BOOL bEnable = TRUE) { CCtrlSupport::EnableCtrl(this, nID, bEnable); }
    void EnableCtrls(UINT nFirstID, UINT nLastID, BOOL bEnable = TRUE) {
        CCtrlSupport::EnableCtrls(this, nFirstID, nLastID, bEnable);
    }
    void ShowCtrl(UINT nID, int nCmdShow) { CCtrlSupport::ShowCtrl(this, nID, nCmdShow); }
    void ShowCtrls(const UINT* pIDs, int nCount, int nCmdShow) {
        CCtrlSupport::ShowCtrls(this, pIDs, nCount, nCmdShow);
    }
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

class CPageCommon : public CPropertyPage {
    DECLARE_DYNAMIC(CPageCommon)
public:
    explicit CPageCommon(UINT nIDTemplate = 0, UINT nIDCaption = 0);

    void EnableCtrl(UINT nID, BOOL bEnable = TRUE) { CCtrlSupport::EnableCtrl(this, nID, bEnable); }
    void EnableCtrls(UINT nFirstID, UINT nLastID, BOOL bEnable = TRUE) {
        CCtrlSupport::EnableCtrls(this, nFirstID, nLastID, bEnable);
    }
    void ShowCtrl(UINT nID, int nCmdShow) { CCtrlSupport::ShowCtrl(this, nID, nCmdShow); }
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnCancel() override;
    // Finish of a wizard: the page's last word before the sheet ends.
    virtual BOOL OnFinish();
    BOOL OnWizardFinish() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

// A page placed inside another dialog, or beside a sheet, instead of in a sheet.
class CPageExt : public CPageCommon {
    DECLARE_DYNAMIC(CPageExt)
public:
    explicit CPageExt(UINT nIDTemplate = 0);
    // Creates the page in the parent; when the parent has a control of that id, the
    // page takes its place (the control is the placeholder and is hidden).
    BOOL Create(UINT nID, CWnd* pParentWnd);
};

#pragma once
// Form views: a view whose client area holds the controls of a dialog template
// (CFormView), and the common interface library's form-view base over it
// (CFVCommon) with the enabling and showing of controls and their context menus.
// Enter in a form sends IDOK (command 1) and Escape IDCANCEL to the view, as the
// dialog manager does for a form.
#include "platform/ui/DialogCommon.h"
#include "platform/ui/DialogControlSet.h"
#include "platform/ui/View.h"

class CDataExchange;

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT nIDTemplate);
    ~CFormView() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    UINT GetTemplateID() const { return m_nIDTemplate; }
    // Dialog units to pixels with the form's font.
    void MapDialogRect(LPRECT lpRect) const;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);

    UINT m_nIDTemplate;
    QFont m_font;
    DialogControlSet m_controls;
};

class CFVCommon : public CFormView {
    DECLARE_DYNAMIC(CFVCommon)
public:
    explicit CFVCommon(UINT nIDTemplate);

    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ShowCtrl(UINT nID, int nCmdShow) { CCtrlSupport::ShowCtrl(this, nID, nCmdShow); }
    void ShowCtrls(const UINT* pIDs, int nCount, int nCmdShow) {
        CCtrlSupport::ShowCtrls(this, pIDs, nCount, nCmdShow);
    }
    void EnableCtrl(UINT nID, BOOL bEnable = TRUE) { CCtrlSupport::EnableCtrl(this, nID, bEnable); }
    // Whether the context menu asked for at the point belongs to a control with a
    // menu of its own (an edit field), and that control's menu.
    BOOL IsCtrlContextMenu(CWnd* pWnd, CPoint point) {
        return CCtrlSupport::IsCtrlContextMenu(this, pWnd, point);
    }
    void OnContextMenu(CWnd* pWnd, CPoint point);
};

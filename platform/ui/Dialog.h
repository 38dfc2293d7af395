#pragma once
// CDialog: a window built from a dialog template, modal (DoModal, ended by
// EndDialog with its result) or modeless (Create). Enter and Escape behave as the
// Windows dialog manager makes them: Enter clicks the focused push button or else
// the default button (IDOK unless the template or SetDefID names another), Escape
// sends IDCANCEL; a disabled target button takes neither. A dialog inside another
// (a property page, a form) leaves both keys to the dialog that holds it.
#include "platform/ui/DialogControlSet.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/Wnd.h"

#include <memory>
#include <vector>

class CDataExchange;
class QAbstractButton;

constexpr UINT DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1;

// The average character width (low word) and height (high word) of the dialog font.
LONG GetDialogBaseUnits();
constexpr WORD DC_HASDEFID = 0x534B;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // IDOK, IDCANCEL or the value given to EndDialog; -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    // A modeless dialog, shown unless its template says hidden.
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const DialogTemplate& dlgTemplate, CWnd* pParentWnd);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Focus among the controls, in template order.
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    // Dialog units to pixels with this dialog's font.
    void MapDialogRect(LPRECT lpRect) const;
    BOOL IsModal() const { return m_bModal; }
    UINT GetTemplateID() const { return m_nIDTemplate; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Enter (VK_RETURN) and Escape (VK_ESCAPE) as the dialog manager handles them;
    // TRUE when the key was taken.
    BOOL HandleDialogKey(UINT nVirtKey);

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    QWidget* CreateWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnClose();
    // A dialog inside another window: no frame, no keys of its own (pages, forms).
    BOOL IsChildDialog() const { return (GetStyle() & WS_CHILD) != 0; }
    // Builds the window and controls of a template; bShow shows it after OnInitDialog.
    BOOL CreateFromTemplate(const DialogTemplate& t, CWnd* pParentWnd, BOOL bShow);
    // Runs a template as a modal dialog and answers its result.
    INT_PTR RunModal(const DialogTemplate& t);

    BOOL m_bModal = FALSE;
    // Whether EndDialog was called, and with what.
    BOOL IsEnded() const { return m_bEnded; }
    int GetEndResult() const { return m_nResult; }

    DECLARE_MESSAGE_MAP()

private:
    friend class DialogWidget;
    void CreateControls(const DialogTemplate& t);
    QList<CWnd*> Controls() const;

    DialogControlSet m_controls;
    UINT m_nDefID = IDOK;
    BOOL m_bEnded = FALSE;
    int m_nResult = 0;
    QFont m_font;
};

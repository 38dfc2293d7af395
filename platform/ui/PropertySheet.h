#pragma once
// CPropertySheet: pages under tabs with OK, Cancel and Apply, or, in wizard mode
// (PSH_WIZARD), one page at a time with Back, Next or Finish, and Cancel. The
// wizard buttons follow SetWizardButtons (PSWIZB_ flags): Finish takes the place of
// Next while it is asked for; Enter presses the one of them that is shown.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <vector>

class CPropertyPage;
class QTabBar;

constexpr DWORD PSH_DEFAULT = 0x0, PSH_NOAPPLYNOW = 0x80, PSH_HASHELP = 0x200, PSH_WIZARD = 0x20;
constexpr DWORD PSWIZB_BACK = 0x1, PSWIZB_NEXT = 0x2, PSWIZB_FINISH = 0x4,
                PSWIZB_DISABLEDFINISH = 0x8;
constexpr UINT PSM_SETCURSEL = WM_USER + 101, PSM_PRESSBUTTON = WM_USER + 113,
               PSM_SETWIZBUTTONS = WM_USER + 112, PSM_SETFINISHTEXT = WM_USER + 115,
               PSM_CHANGED = WM_USER + 104;
constexpr int PSBTN_BACK = 0, PSBTN_NEXT = 1, PSBTN_FINISH = 2, PSBTN_OK = 3, PSBTN_APPLYNOW = 4,
              PSBTN_CANCEL = 5, PSBTN_HELP = 6;
constexpr UINT ID_WIZBACK = 0x3023, ID_WIZNEXT = 0x3024, ID_WIZFINISH = 0x3025,
               ID_APPLY_NOW = 0x3021, AFX_IDC_TAB_CONTROL = 0x3020;
constexpr int IDHELP = 9;

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_DEFAULT;
    UINT nStartPage = 0;
    CString strCaption;
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(const CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Leaves the active page (when it lets itself be left) for another.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD dwFlags);
    DWORD GetWizardButtons() const { return m_dwWizButtons; }
    void SetFinishText(LPCTSTR lpszText);
    BOOL PressButton(int nButton);
    // The tabs of a sheet that is not a wizard; null for a wizard or before Create.
    CTabCtrl* GetTabControl() { return m_tabCtrl.GetSafeHwnd() ? &m_tabCtrl : nullptr; }

    INT_PTR DoModal() override;
    BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = DWORD(-1), DWORD dwExStyle = 0);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    PROPSHEETHEADER m_psh;

protected:
    void OnWizBack() { WizardMove(false); }
    void OnWizNext() { WizardMove(true); }
    void OnWizFinish() { WizardFinish(); }
    void OnApplyNow() { Apply(); }
    void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnSetWizButtons(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFinishText(WPARAM wParam, LPARAM lParam);
    LRESULT OnPressButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCurSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnChanged(WPARAM wParam, LPARAM lParam);
    void OnClose();
    // The wizard's moves: Back and Next by the page's answer; Finish.
    void WizardMove(bool bNext);
    void WizardFinish();
    BOOL Apply();
    DECLARE_MESSAGE_MAP()

private:
    friend class CPropertyPage;
    // A page that goes before its sheet (a page kept as a member of a derived sheet)
    // leaves the sheet's list without activating another page.
    void ForgetPage(CPropertyPage* pPage);
    DialogTemplate BuildTemplate() const;
    QTabBar* Tabs() const;
    BOOL ActivatePage(int nPage);
    void UpdateWizardButtons();

    std::vector<CPropertyPage*> m_pages;
    CTabCtrl m_tabCtrl;
    int m_nActive = -1;
    DWORD m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    CRect m_pageArea; // dialog units
    CString m_strFinishText;
};

#pragma once
// CPropertyPage: one page of a property sheet or wizard, a dialog inside the sheet.
// The sheet asks the page before it is left (OnKillActive; in a wizard first
// OnWizardNext / OnWizardBack, whose answer is -1 to stay, 0 for the page that
// follows or precedes, or the template id of the page to go to) and tells it when it
// becomes active (OnSetActive).
#include "platform/ui/Dialog.h"

class CPropertySheet;

constexpr DWORD PSP_DEFAULT = 0x0, PSP_USETITLE = 0x8, PSP_HASHELP = 0x20;

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    UINT nIDTemplate = 0;
    CString strTitle;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    // Non-wizard sheets: OK and Apply reach every page that was shown, Cancel too.
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    void OnOK() override;
    void OnCancel() override;
    // Wizards.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }
    CPropertySheet* GetSheet() const { return m_pSheet; }
    CString GetTitle() const;

    PROPSHEETPAGE m_psp;

protected:
    friend class CPropertySheet;
    // Creates the page's window inside the sheet.
    BOOL CreatePage(CPropertySheet* pSheet, const QRect& rect);

    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bFirstSetActive = TRUE;
    BOOL m_bModified = FALSE;
};

#pragma once
// CWizardPage: a page of a CWizardDialog. Its id is its dialog template's id; Next
// and Back follow the sheet's page path.
#include "platform/ui/DialogCommon.h"

class CWizardDialog;

class CWizardPage : public CPageCommon {
    DECLARE_DYNAMIC(CWizardPage)
public:
    explicit CWizardPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);

    UINT GetPageID() const { return m_nPageID; }
    void EnableWizardButton(UINT nID, BOOL bEnable);

    void OnOK() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;

protected:
    CWizardDialog* GetWizard() const;

private:
    UINT m_nPageID;
};

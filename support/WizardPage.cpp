/*
 * Connects a page with the wizard that holds it: activation moves the sheet's path, and Back and
 * Next ask the sheet which page to show. When the parent is no CWizardDialog, GetWizard gives null
 * and the base class decides.
 */
#include "support/WizardPage.h"

#include "support/WizardDialog.h"

IMPLEMENT_DYNAMIC(CWizardPage, CPageCommon)

CWizardPage::CWizardPage(UINT nIDTemplate, UINT nIDCaption)
    : CPageCommon(nIDTemplate, nIDCaption), m_nPageID(nIDTemplate) {}

CWizardDialog* CWizardPage::GetWizard() const {
    return dynamic_cast<CWizardDialog*>(GetParent());
}

void CWizardPage::EnableWizardButton(UINT nID, BOOL bEnable) {
    if (CWizardDialog* w = GetWizard()) w->EnableWizardButton(nID, bEnable);
}

void CWizardPage::OnOK() {
    // The common page's own OK is not wanted in a wizard.
    CPropertyPage::OnOK();
}

BOOL CWizardPage::OnSetActive() {
    if (CWizardDialog* w = GetWizard()) w->TrackActivePage(this);
    return CPageCommon::OnSetActive();
}

LRESULT CWizardPage::OnWizardBack() {
    CWizardDialog* w = GetWizard();
    if (!w) return CPageCommon::OnWizardBack();
    // Set before the sheet changes pages, because TrackActivePage reads it when the earlier page
    // becomes active.
    w->m_bGoingBack = TRUE;
    return w->GetBackPageID();
}

LRESULT CWizardPage::OnWizardNext() {
    CWizardDialog* w = GetWizard();
    const int next = w ? w->GetNextPageID() : 0;
    // Both 0 (the following page) and -1 (no page to jump to) leave the answer to the base class.
    return next > 0 ? next : CPageCommon::OnWizardNext();
}

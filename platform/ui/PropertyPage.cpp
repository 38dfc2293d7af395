/*
 * Base behaviour of a page, a dialog that lives as a child window of its sheet. The sheet creates
 * the window through CreatePage when the page is first shown, and the fields move through
 * UpdateData when the page is entered again or left. Page and sheet point at each other, so a page
 * that is destroyed first takes itself out of the sheet.
 */
#include "platform/ui/PropertyPage.h"

#include "platform/ui/PropertySheet.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate) {
    m_psp.nIDTemplate = nIDTemplate;
    if (nIDCaption) {
        CString title;
        title.LoadString(nIDCaption);
        m_psp.strTitle = title;
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

CString CPropertyPage::GetTitle() const {
    if (m_psp.dwFlags & PSP_USETITLE) return m_psp.strTitle;
    const DialogTemplate* t = DialogTemplates::Find(m_nIDTemplate);
    return t ? t->caption : CString();
}

CPropertyPage::~CPropertyPage() {
    if (m_pSheet) m_pSheet->ForgetPage(this);
}

BOOL CPropertyPage::CreatePage(CPropertySheet* pSheet, const QRect& rect) {
    const DialogTemplate* found = DialogTemplates::Find(m_nIDTemplate);
    if (!found) {
        qWarning("page template %u is missing", m_nIDTemplate);
        return FALSE;
    }
    DialogTemplate t = *found;
    // Changes a copy, so the registered template keeps its own styles; WS_CHILD without the popup
    // and caption styles lets the page sit inside the sheet.
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU)) | WS_CHILD | DS_CONTROL;
    m_pSheet = pSheet;
    m_bModal = FALSE;
    if (!CreateFromTemplate(t, pSheet, FALSE)) return FALSE;
    MoveWindow(rect.x(), rect.y(), rect.width(), rect.height());
    // Stays hidden until ActivatePage shows it, after OnSetActive has agreed.
    ShowWindow(SW_HIDE);
    return TRUE;
}

BOOL CPropertyPage::OnSetActive() {
    // The first activation follows OnInitDialog, which has loaded the controls.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() {
    // FALSE, when a field cannot be taken, keeps the sheet on this page.
    return UpdateData(TRUE);
}

BOOL CPropertyPage::OnApply() {
    OnOK();
    m_bModified = FALSE;
    return TRUE;
}

void CPropertyPage::OnReset() {
    OnCancel();
}
BOOL CPropertyPage::OnQueryCancel() {
    return TRUE;
}
// OnApply and OnReset call these two; being empty, they keep a page from running CDialog's own
// handling.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
LRESULT CPropertyPage::OnWizardBack() {
    return 0;
}
LRESULT CPropertyPage::OnWizardNext() {
    return 0;
}
// The last page's fields are taken like any page's that is left, so Finish never
// drops what was typed there.
BOOL CPropertyPage::OnWizardFinish() {
    return OnKillActive();
}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged;
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->SendMessage(PSM_CHANGED, reinterpret_cast<WPARAM>(GetSafeHwnd()), 0);
}

/*
 * Adds the choice of an Apply button to a property sheet and records whether Cancel ended it;
 * DoModal clears that record before each run.
 */
#include "platform/ui/SheetCommon.h"

IMPLEMENT_DYNAMIC(CSheetCommon, CPropertySheet)

CSheetCommon::CSheetCommon() = default;

CSheetCommon::CSheetCommon(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}

BOOL CSheetCommon::OnInitDialog() {
    return CPropertySheet::OnInitDialog();
}

void CSheetCommon::SetUseApply(BOOL bUse) {
    if (bUse)
        m_psh.dwFlags &= ~PSH_NOAPPLYNOW;
    else
        m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

INT_PTR CSheetCommon::DoModal() {
    m_bCancelled = FALSE;
    return CPropertySheet::DoModal();
}

void CSheetCommon::OnCancel() {
    // The base goes first, because only its outcome tells whether the sheet really ended with
    // IDCANCEL.
    CPropertySheet::OnCancel();
    if (IsEnded() && GetEndResult() == IDCANCEL) m_bCancelled = TRUE;
}

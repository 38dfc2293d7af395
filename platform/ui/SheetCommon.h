#pragma once
// The common interface library's sheet base: a property sheet or wizard with the
// choice of an Apply button and of context help.
#include "platform/ui/PropertySheet.h"

class CSheetCommon : public CPropertySheet {
    DECLARE_DYNAMIC(CSheetCommon)
public:
    CSheetCommon();
    CSheetCommon(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    BOOL OnInitDialog() override;
    void SetUseApply(BOOL bUse);
    void SetUseContext(BOOL bUse) { m_bUseContext = bUse; }
    INT_PTR DoModal() override;
    void OnCancel() override;

    // Context help wanted (SetUseContext); set to 1 by the wizard base.
    BOOL m_bUseContext = FALSE;
    // Set when the sheet was ended by Cancel.
    BOOL m_bCancelled = FALSE;
};

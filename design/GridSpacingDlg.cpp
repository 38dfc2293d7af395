/*
 * Carries the grid interval between m_nInterval and its number field, which refuses entries
 * outside its own range.
 */
#include "design/GridSpacingDlg.h"

#include "design/NumberFieldExchange.h"

IMPLEMENT_DYNAMIC(CGridSpacingDlg, CDialogCommon)

CGridSpacingDlg::CGridSpacingDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

void CGridSpacingDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_NumberField(pDX, IDC_INTERVAL, m_nInterval);
}

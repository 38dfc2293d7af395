/*
 * Edits one zoom percentage by exchanging m_nZoom with a number field in both directions.
 */
#include "design/ZoomDlg.h"

#include "design/NumberFieldExchange.h"

IMPLEMENT_DYNAMIC(CZoomDlg, CDialogCommon)

CZoomDlg::CZoomDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

void CZoomDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_NumberField(pDX, IDC_ZOOM, m_nZoom);
}

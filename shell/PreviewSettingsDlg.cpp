/*
 * Ties the save box's enabled state to the preview box, once when the dialog opens and again at
 * each click.
 */
#include "shell/PreviewSettingsDlg.h"

#include "platform/ui/DataExchange.h"

BEGIN_MESSAGE_MAP(CPreviewSettingsDlg, CDialog)
ON_BN_CLICKED(CPreviewSettingsDlg::idWithPreview, OnWithPreview)
END_MESSAGE_MAP()

void CPreviewSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, idSavePreview, m_wndSavePreview);
    DDX_Check(pDX, idSavePreview, m_bSavePreview);
    DDX_Check(pDX, idWithPreview, m_bWithPreview);
}

BOOL CPreviewSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_wndSavePreview.EnableWindow(m_bWithPreview != 0);
    return TRUE;
}

void CPreviewSettingsDlg::OnWithPreview() {
    // The click has changed only the control, so the members are read back before m_bWithPreview
    // is tested.
    UpdateData(TRUE);
    m_wndSavePreview.EnableWindow(m_bWithPreview != 0);
}

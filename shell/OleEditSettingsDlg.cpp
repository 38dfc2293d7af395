/*
 * Carries the bitmap editor choice between its check box and the dialog's member.
 */
#include "shell/OleEditSettingsDlg.h"

#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNAMIC(COleEditSettingsDlg, CDialogCommon)

void COleEditSettingsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Check(pDX, idUseBitmapEditor, m_bUseBitmapEditor);
}

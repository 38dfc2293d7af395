/*
 * Keeps the auto-save switch and its interval in step with their controls, and lets the interval
 * be changed only while the switch is on.
 */
#include "shell/PageAutoSave.h"

#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CPageAutoSave, CPageCommon)

BEGIN_MESSAGE_MAP(CPageAutoSave, CPageCommon)
ON_BN_CLICKED(CPageAutoSave::idAutoSave, OnAutoSave)
END_MESSAGE_MAP()

CPageAutoSave::CPageAutoSave() : CPageCommon(IDD, 0) {}
CPageAutoSave::~CPageAutoSave() = default;

void CPageAutoSave::DoDataExchange(CDataExchange* pDX) {
    CPageCommon::DoDataExchange(pDX);
    DDX_Control(pDX, idInterval, m_wndInterval);
    DDX_Check(pDX, idAutoSave, m_bAutoSave);
    if (pDX->m_bSaveAndValidate)
        m_nInterval = int(m_wndInterval.GetValue());
    else
        m_wndInterval.SetValue(m_nInterval);
}

BOOL CPageAutoSave::OnInitDialog() {
    CPageCommon::OnInitDialog();
    UpdateData(FALSE);
    m_wndInterval.SetSuffix(" 分");
    // OnAutoSave reads the controls back into the members, so UpdateData(FALSE) has to fill them
    // first.
    OnAutoSave();
    return TRUE;
}

void CPageAutoSave::OnAutoSave() {
    UpdateData(TRUE);
    EnableCtrl(idInterval, m_bAutoSave != 0);
}

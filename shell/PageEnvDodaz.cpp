/*
 * Shows eight on/off settings as check boxes: one exchange list carries values between fields and
 * boxes in both directions, so a switch missing from it would neither show nor be stored.
 */
#include "shell/PageEnvDodaz.h"

#include "platform/ui/DataExchange.h"

IMPLEMENT_DYNCREATE(CPageEnvDodaz, CPageCommon)

CPageEnvDodaz::CPageEnvDodaz() : CPageCommon(IDD, 0) {}
CPageEnvDodaz::~CPageEnvDodaz() = default;

void CPageEnvDodaz::DoDataExchange(CDataExchange* pDX) {
    CPageCommon::DoDataExchange(pDX);
    DDX_Check(pDX, idRestore, m_bRestore);
    DDX_Check(pDX, idImeControl, m_bImeControl);
    DDX_Check(pDX, idOpening, m_bOpening);
    DDX_Check(pDX, idUseBitmapEditor, m_bUseBitmapEditor);
    DDX_Check(pDX, idAutoSelectPaper, m_bAutoSelectPaper);
    DDX_Check(pDX, idUseClipNgPrn, m_bUseClipNgPrn);
    DDX_Check(pDX, idUseBrowser, m_bUseBrowser);
    DDX_Check(pDX, idDrawAfterSelect, m_bDrawAfterSelect);
}

BOOL CPageEnvDodaz::OnInitDialog() {
    CPageCommon::OnInitDialog();
    // FALSE copies from the fields to the boxes.
    UpdateData(FALSE);
    return TRUE;
}

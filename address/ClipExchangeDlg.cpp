/*
 * Drives two clipboard dialogs. The paste dialog ties its OK button to whether the clipboard holds
 * text, checked at the start and again on activation. The copy dialog reads a range radio into
 * m_nRange and, on OK, has the document copy the cards of that range before the base class closes
 * the dialog.
 */
#include "address/ClipExchangeDlg.h"

#include "address/VavezDoc.h"
#include "platform/ui/DataExchange.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

BEGIN_MESSAGE_MAP(CPasteOtherDataDlg, CDialogCommon)
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CPasteOtherDataDlg::CPasteOtherDataDlg(CVavezDoc* pDoc, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pDoc(pDoc) {}

BOOL CPasteOtherDataDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    UpdateGet();
    return TRUE;
}

void CPasteOtherDataDlg::UpdateGet() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    EnableCtrl(IDOK, mime && mime->hasText());
}

void CPasteOtherDataDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CDialogCommon::OnActivate(nState, pWndOther, bMinimized);
    // Back from the other program: what it copied can be taken now.
    if (nState != WA_INACTIVE) UpdateGet();
}

CCopyToOtherDlg::CCopyToOtherDlg(CVavezDoc* pDoc, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pDoc(pDoc) {}

BOOL CCopyToOtherDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    EnableCtrl(13078, m_pDoc->GetDBInfo(3) != 0);
    return TRUE;
}

void CCopyToOtherDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Radio(pDX, 13076, m_nRange);
}

void CCopyToOtherDlg::OnOK() {
    UpdateData(TRUE);
    // Indexed by the range radio: current gives mode 2, all gives 0, marked gives 1. With no radio
    // checked m_nRange is -1, which the clamp treats as current.
    static const int modes[3] = {2, 0, 1};
    m_pDoc->CopyToClipboard(modes[std::clamp(m_nRange, 0, 2)],
                            m_pDoc->FixRecordNo(CKstDBase::recCurrent));
    CDialogCommon::OnOK();
}

/*
 * Picks the merge text file of a design, with choosing, reading and preview left to the base
 * class. Opening the dialog loads the stored file, or leads to the chooser if there is none or it
 * has vanished. The handler receives the path on OK, which needs a path.
 */
#include "design/MergeTextFileDlg.h"

#include "layout/VavezHandler.h"

#include <QFileInfo>

IMPLEMENT_DYNAMIC(CMergeTextFileDlg, CMergeTextDlgBase)

CMergeTextFileDlg::CMergeTextFileDlg(CVavezHandler* pHandler, CWnd* pParent)
    : CMergeTextDlgBase(IDD, pHandler, pParent) {}

BOOL CMergeTextFileDlg::OnInitDialog() {
    CMergeTextDlgBase::OnInitDialog();
    if (m_strPath.IsEmpty())
        PostMessage(WM_CHOOSE_FILE);
    else if (!QFileInfo(m_strPath.q()).isFile())
        ReportMissingFile();
    else if (GetRecordCount() == 0)
        LoadFile();
    // The branches that load nothing do not reach OnRecordShown by themselves, so OK gets its
    // first state here.
    OnRecordShown();
    return TRUE;
}

void CMergeTextFileDlg::OnLoading(BOOL bBegin) {
    // The progress bar takes the place of the record preview.
    for (UINT id : {UINT(IDC_INFO), UINT(IDC_RECORD), UINT(IDC_RECORD_LABEL), UINT(IDC_RECORDS)})
        ShowCtrl(id, bBegin ? SW_HIDE : SW_SHOW);
}

void CMergeTextFileDlg::OnNoFile() {
    EndDialog(IDCANCEL);
}

void CMergeTextFileDlg::OnRecordShown() {
    EnableCtrl(IDOK, !m_strPath.IsEmpty());
}

void CMergeTextFileDlg::OnOK() {
    if (m_strPath.IsEmpty()) return;
    if (m_pHandler) m_pHandler->SetMergeTextPath(m_strPath);
    EndDialog(IDOK);
}

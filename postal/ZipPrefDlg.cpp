/*
 * Shows a modal list and answers the index of the line picked. Choose clears the previous answer
 * and runs the box; OK or a double click stores the selection, which Choose returns once the box
 * has closed.
 */
#include "postal/ZipPrefDlg.h"

#include "platform/ui/DataExchange.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CZipPrefDlg, CDialogCommon)

BEGIN_MESSAGE_MAP(CZipPrefDlg, CDialogCommon)
ON_LBN_DBLCLK(CZipPrefDlg::IDC_LIST, OnDblClkList)
END_MESSAGE_MAP()

CZipPrefDlg::CZipPrefDlg(const std::vector<CString>& names, const std::vector<CString>& texts,
                         CWnd* pParent)
    : CDialogCommon(IDD, pParent) {
    const size_t n = std::min(names.size(), texts.size());
    for (size_t i = 0; i < n; ++i)
        m_lines.push_back(names[i] + texts[i]);
}

int CZipPrefDlg::Choose() {
    m_nChoice = -1;
    return DoModal() == IDOK ? m_nChoice : -1;
}

BOOL CZipPrefDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    for (const CString& line : m_lines)
        m_list.AddString(line);
    // With the first line preselected, OK at once answers 0; an empty list has no selection, so
    // OnOK keeps the box open.
    if (!m_lines.empty()) m_list.SetCurSel(0);
    return TRUE;
}

void CZipPrefDlg::OnOK() {
    // Read here while the list control still exists, because Choose returns the member after
    // DoModal has ended.
    m_nChoice = m_list.GetCurSel();
    // Nothing chosen is no answer: the box stays until a line or Cancel.
    if (m_nChoice < 0) return;
    CDialogCommon::OnOK();
}

void CZipPrefDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

void CZipPrefDlg::OnDblClkList() {
    OnOK();
}

#include "postal/QuvoniDlg.h"

#include "platform/ui/DataExchange.h"
#include "postal/ZipCnvPst.h"

namespace {
constexpr const char* kNoEntry = "(該当なし)";
} // namespace

IMPLEMENT_DYNAMIC(CQuvoniDlg, CDialogCommon)

BEGIN_MESSAGE_MAP(CQuvoniDlg, CDialogCommon)
ON_BN_CLICKED(CQuvoniDlg::IDC_CONVERT, OnConvert)
END_MESSAGE_MAP()

BOOL CQuvoniDlg::s_bWithPrefecture = TRUE;

CQuvoniDlg::CQuvoniDlg(CWnd* pParent) : CDialogCommon(IDD, pParent), m_strAddress(kNoEntry) {}

// The directory product and its disc exist for Windows only: there is neither a
// profile entry nor a program folder nor a disc of it to be found here.
BOOL CQuvoniDlg::IsInstQuvo() {
    return FALSE;
}

BOOL CQuvoniDlg::IsQuvoCDInDrive() {
    return FALSE;
}

int CQuvoniDlg::Lookup() {
    // Without the product's library no disc can be asked.
    if (!IsQuvoCDInDrive()) return answerNoDisc;
    m_bLookupFailed = TRUE;
    return answerNoDisc;
}

INT_PTR CQuvoniDlg::DoModal() {
    if (!IsInstQuvo()) return resultNotInstalled;
    if (!IsQuvoCDInDrive()) return resultNoDisc;
    if (m_strTel.IsEmpty()) return resultNoNumber;
    if (m_strTel.GetLength() > kMaxNumber)
        m_bLookupFailed = TRUE; // more than the library's record holds: not asked
    else if (Lookup() == answerNoDisc)
        return resultNoDisc;
    return CDialogCommon::DoModal();
}

BOOL CQuvoniDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    if (m_bLookupFailed) EnableCtrl(IDOK, FALSE);
    if (!m_pZipCnv) EnableCtrl(IDC_CONVERT, FALSE);
    return TRUE;
}

void CQuvoniDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_READING, m_strReading);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_ZIP, m_strZip);
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
}

void CQuvoniDlg::OnConvert() {
    if (!m_pZipCnv || !UpdateData(TRUE)) return;
    CZipCnvPst& pst = *m_pZipCnv;
    pst.SetItem(m_strZip, CZipCnvPst::itemZip7);
    if (m_strAddress.CompareNoCase(kNoEntry) != 0)
        pst.SetItem(m_strAddress, CZipCnvPst::itemAddress1);
    pst.SetItem(m_strTel, CZipCnvPst::itemPhone);
    const int converted = pst.Convert(s_bWithPrefecture, m_bSevenDigit, TRUE, TRUE);
    s_bWithPrefecture = pst.GetWithPrefecture();
    if (converted != 1) return;
    pst.GetItem(m_strZip, m_bSevenDigit ? CZipCnvPst::itemZip7 : CZipCnvPst::itemZipOld);
    pst.GetItem(m_strAddress, CZipCnvPst::itemAddress1);
    CString tel;
    pst.GetItem(tel, CZipCnvPst::itemPhone);
    if (!tel.IsEmpty()) m_strTel = tel;
    UpdateData(FALSE);
    EnableCtrl(IDOK, TRUE);
}

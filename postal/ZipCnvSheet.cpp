/*
 * Puts the four conversion pages into one modal sheet and carries the user's choice back to the
 * CZipCnvPst that opened it. RunSheet starts on m_nShowPage; OnOK writes the page number and
 * record index into that owner before the base class ends the dialog, so both are set when DoModal
 * returns. FillCandidateList stores a record index with each line.
 */
#include "postal/ZipCnvSheet.h"

#include "platform/ui/Controls.h"
#include "postal/ZipCnvPst.h"
#include "postal/ZipPrefDlg.h"

#include <QApplication>

IMPLEMENT_DYNAMIC(CZipCnvSheet, CSheetCommon)

CZipCnvSheet::CZipCnvSheet(CZipCnvPst* pPst, CWnd* pParentWnd, UINT iSelectPage)
    : CZipCnvSheetPages(pPst), CSheetCommon("郵便番号変換", pParentWnd, iSelectPage), m_pPst(pPst) {
    SetUseApply(FALSE);
    // The order of these calls fixes the page indices, which must agree with the page constants of
    // CZipCnvPst because m_nShowPage is passed as the start index.
    AddPage(&m_zipToAdr);
    AddPage(&m_adrToZip);
    AddPage(&m_telToZip);
    AddPage(&m_bgmToZip);
}

CZipCnvPage* CZipCnvSheet::GetConvPage(int nPage) const {
    return static_cast<CZipCnvPage*>(GetPage(nPage));
}

BOOL CZipCnvSheet::OnInitDialog() {
    CSheetCommon::OnInitDialog();
    UpdateOkButton();
    return TRUE;
}

void CZipCnvSheet::UpdateOkButton(const CZipCnvPage* pPage) {
    CWnd* ok = GetDlgItem(IDOK);
    const CZipCnvPage* page = pPage ? pPage : GetConvPage(GetActiveIndex());
    if (ok && page) ok->EnableWindow(page->GetCandidateCount() > 0);
}

void CZipCnvSheet::OnOK() {
    CZipCnvPage* page = GetConvPage(GetActiveIndex());
    const int record = page ? page->GetSelectedRecord() : -1;
    // Without a selected record OK does nothing and the sheet stays open.
    if (record < 0) return;
    m_pPst->m_nPage = page->GetPageNumber();
    m_pPst->m_nChosen = record;
    CSheetCommon::OnOK();
}

// The sheet's windows of CZipCnvPst, kept here so that its conversion stays apart
// from them.

int CZipCnvPst::RunSheet() {
    CZipCnvSheet sheet(this, nullptr, UINT(m_nShowPage));
    return int(sheet.DoModal());
}

int CZipCnvPst::ChoosePlace(const std::vector<CString>& names, const std::vector<CString>& texts) {
    if (!m_bInteractive) return -1;
    CZipPrefDlg dlg(names, texts, CWnd::FromWidget(QApplication::activeModalWidget()));
    return dlg.Choose();
}

int CZipCnvPst::FillCandidateList(CListBox* pList, int page, int nSel) const {
    if (!pList || !pList->GetSafeHwnd()) return 0;
    const int top = pList->GetTopIndex();
    pList->ResetContent();
    std::vector<CString> lines;
    std::vector<int> records;
    const int n = FormatCandidateLines(page, lines, &records);
    for (int i = 0; i < n; ++i)
        pList->SetItemData(pList->AddString(lines[size_t(i)]), DWORD_PTR(records[size_t(i)]));
    // ResetContent loses the scroll position, so it is put back if the new list still reaches that
    // far.
    if (top > 0 && top < n) pList->SetTopIndex(top);
    pList->SetCurSel(nSel >= 0 && nSel < n ? nSel : -1);
    return n;
}

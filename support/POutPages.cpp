/*
 * Implements the wizard pages that edit a CPOutInfo: print range and copies, printer, and the
 * first label position. A page finds its sheet by walking up its parents and takes the job from
 * there, so it must cope with having neither. Range choices go to the job at once, while copies
 * and collation are stored when the page is left. Changes are announced through the sheet's
 * OnSettingsChanged. The label page keeps its row and column in its own members.
 */
#include "support/POutPages.h"

#include "platform/ui/DataExchange.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPOutSheet, CWizardDialog)
IMPLEMENT_DYNAMIC(CPOutPage, CWizardPage)
IMPLEMENT_DYNAMIC(CPagePOutRange, CPOutPage)
IMPLEMENT_DYNAMIC(CPagePOutPrinter, CPOutPage)
IMPLEMENT_DYNAMIC(CPageLabelPreview, CPOutPage)

int CPOutSheet::DoPrinterSetup(CWnd* pParent) {
    // Without a job the answer is IDCANCEL, so the printer page treats it as no change.
    return m_pInfo ? m_pInfo->DoPrinterDialog(pParent) : IDCANCEL;
}

CPOutSheet* CPOutPage::Sheet() const {
    // The page may sit inside a frame of its sheet.
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (auto* sheet = dynamic_cast<CPOutSheet*>(w)) return sheet;
    return nullptr;
}

CPOutInfo* CPOutPage::Info() const {
    CPOutSheet* sheet = Sheet();
    return sheet ? sheet->m_pInfo : nullptr;
}

// ---------------------------------------------------------------- range

namespace {
struct RangeRadio {
    UINT id;
    int kind;
};
// Ties each radio button to its range kind; both the set-up of the page and OnCommand loop over
// it, so a new range needs an entry here.
constexpr RangeRadio kRadios[] = {
    {CPagePOutRange::IDC_ALL, CPOutInfo::rangeAll},
    {CPagePOutRange::IDC_PAGES, CPOutInfo::rangePages},
    {CPagePOutRange::IDC_SELECTION, CPOutInfo::rangeSelection},
    {CPagePOutRange::IDC_CURRENT, CPOutInfo::rangeCurrent},
    {CPagePOutRange::IDC_MARKED, CPOutInfo::rangeMarked},
};
} // namespace

CPagePOutRange::CPagePOutRange(int nWizardMode) : CPOutPage(IDD), m_nWizardMode(nWizardMode) {}

void CPagePOutRange::DoDataExchange(CDataExchange* pDX) {
    CPOutPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FROM, m_nFrom);
    DDX_Text(pDX, IDC_TO, m_nTo);
    DDX_Text(pDX, IDC_COPIES, m_nCopies);
    DDX_Check(pDX, IDC_COLLATE, m_bCollate);
}

BOOL CPagePOutRange::OnInitDialog() {
    CPOutInfo* info = Info();
    // While this is set OnRangeEdited returns at once, so filling the number fields is not taken
    // for typing and does not switch the range to pages.
    m_bFilling = TRUE;
    if (info) {
        m_nFrom = int(info->m_info.m_pd.nFromPage);
        m_nTo = int(info->m_info.m_pd.nToPage);
        // A stored count of 0 is shown as 1.
        m_nCopies = std::max(1, int(info->GetCopies()));
        m_bCollate = info->GetCollate(TRUE);
    }
    CPOutPage::OnInitDialog();
    m_bFilling = FALSE;
    if (!info) return TRUE;
    const auto setTexts = [this]() {
        SetDlgItemText(IDC_COPIES_GROUP, "印刷枚数");
        SetDlgItemText(IDC_COPIES_LABEL, "枚数(&O):");
    };
    if (m_bRangesShown) {
        if (m_nWizardMode) ShowCtrl(IDC_CURRENT, SW_HIDE);
        // This is 0 when the chosen kind is not offered, and then no button is checked.
        const int chosen = info->GetPrintRange();
        for (const RangeRadio& r : kRadios) {
            CheckDlgButton(r.id, r.kind == chosen ? 1 : 0);
            EnableCtrl(r.id, info->IsRangeAllowed(r.kind));
        }
        // Without page ranges the four from and to controls have no use and are disabled.
        if (!info->IsRangeAllowed(CPOutInfo::rangePages)) {
            for (UINT id : {IDC_FROM_LABEL, IDC_FROM, IDC_TO_LABEL, IDC_TO})
                EnableCtrl(id, FALSE);
            if (m_nWizardMode) setTexts();
        }
    } else {
        for (const RangeRadio& r : kRadios)
            EnableCtrl(r.id, FALSE);
        for (UINT id : {IDC_FROM_LABEL, IDC_FROM, IDC_TO_LABEL, IDC_TO})
            EnableCtrl(id, FALSE);
        if (m_nWizardMode) setTexts();
    }
    EnableCtrl(IDC_COLLATE, info->IsCollateAllowed());
    m_bFilling = TRUE;
    // Writes the members into the controls again, under the same guard as the first filling.
    UpdateData(FALSE);
    m_bFilling = FALSE;
    return TRUE;
}

void CPagePOutRange::UpdateButtons(int nKind) {
    CWizardDialog* w = GetWizard();
    // Outside wizard mode, or without a wizard, the buttons are left alone.
    if (!w || !m_nWizardMode) return;
    // The first page has index 0 and gets no Back button.
    const DWORD back = w->GetCurrentPageIndex() > 0 ? PSWIZB_BACK : 0;
    // Only the marked range leads on to a further page; the other kinds can print from here, so
    // Next gives way to the finish button.
    if (nKind == CPOutInfo::rangeMarked)
        w->SetWizardButtons(back | PSWIZB_NEXT);
    else {
        w->SetFinishText("印刷(&P)");
        w->SetWizardButtons(back | PSWIZB_FINISH);
    }
}

BOOL CPagePOutRange::OnSetActive() {
    const BOOL ok = CPOutPage::OnSetActive();
    // The buttons are set again on each activation, from the range stored in the job.
    if (CPOutInfo* info = Info()) UpdateButtons(info->GetPrintRange());
    return ok;
}

BOOL CPagePOutRange::OnKillActive() {
    // The numbers as typed go to the job when the page is left or finished.
    if (CPOutInfo* info = Info()) {
        UpdateData(TRUE);
        // The page numbers are stored only for a page range; for other kinds the job keeps what it
        // had. A typed 0 becomes 1.
        if (info->GetPrintRange() == CPOutInfo::rangePages) {
            info->SetFromPage(std::max(1, m_nFrom));
            info->SetToPage(std::max(1, m_nTo));
        }
        // Keeps the count within 1 to 9999: 0 becomes 1 and 12000 becomes 9999, which still fits
        // the short that SetCopies may write.
        info->SetCopies(std::clamp(m_nCopies, 1, 9999));
        info->SetCollate(m_bCollate);
    }
    return CPOutPage::OnKillActive();
}

void CPagePOutRange::OnRange(int nKind) {
    // The job is updated before the sheet is told, so a sheet that reads the range in
    // OnSettingsChanged finds the new one.
    if (CPOutInfo* info = Info()) info->SetPrintRange(nKind);
    UpdateButtons(nKind);
    if (CPOutSheet* sheet = Sheet()) sheet->OnSettingsChanged(0);
}

void CPagePOutRange::OnRangeEdited(BOOL bFrom) {
    CPOutInfo* info = Info();
    if (m_bFilling || !info) return;
    BOOL ok = FALSE;
    // An empty or unreadable field leaves ok FALSE and changes nothing. The number is read as
    // unsigned.
    const int n = int(GetDlgItemInt(bFrom ? IDC_FROM : IDC_TO, &ok, FALSE));
    // Only a number the user changed chooses the range.
    if (!ok || n == (bFrom ? m_nFrom : m_nTo)) return;
    (bFrom ? m_nFrom : m_nTo) = n;
    // The number goes to the job as typed, even 0; OnKillActive raises it to at least 1 when the
    // page is left.
    if (bFrom)
        info->SetFromPage(n);
    else
        info->SetToPage(n);
    // With the pages button already checked only the number has changed, so the range is not
    // chosen and announced again.
    if (IsDlgButtonChecked(IDC_PAGES)) return;
    for (UINT id : {IDC_ALL, IDC_SELECTION, IDC_CURRENT})
        CheckDlgButton(id, 0);
    CheckDlgButton(IDC_PAGES, 1);
    OnRange(CPOutInfo::rangePages);
}

BOOL CPagePOutRange::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    for (const RangeRadio& r : kRadios)
        if (id == r.id && code == BN_CLICKED) {
            OnRange(r.kind);
            return TRUE;
        }
    if (code == EN_CHANGE && (id == IDC_FROM || id == IDC_TO)) {
        OnRangeEdited(id == IDC_FROM);
        return TRUE;
    }
    return CPOutPage::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- printer

CPagePOutPrinter::CPagePOutPrinter() : CPOutPage(IDD) {}

void CPagePOutPrinter::ReadPrinter() {
    CPOutInfo* info = Info();
    if (!info) return;
    CKstPrinter& printer = info->GetPrinter();
    m_strPrinter = printer.GetName();
    // When the printer gives no paper name, a text meaning "unknown" is shown instead.
    if (!printer.GetPaperName(&m_strPaper)) m_strPaper = "不明";
    m_strOrientation = printer.GetOrientation() == DMORIENT_PORTRAIT ? "縦" : "横";
    SetDlgItemText(IDC_PRINTER, m_strPrinter);
    SetDlgItemText(IDC_PAPER, m_strPaper);
    SetDlgItemText(IDC_ORIENT, m_strOrientation);
}

BOOL CPagePOutPrinter::OnInitDialog() {
    CPOutPage::OnInitDialog();
    ReadPrinter();
    return TRUE;
}

BOOL CPagePOutPrinter::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_SETUP && HIWORD(wParam) == BN_CLICKED) {
        // The page is refreshed only after IDOK; the click counts as handled whatever the result.
        // The sheet hears of the change before the texts are read, so they include anything it
        // adjusts in the printer.
        if (CPOutSheet* sheet = Sheet(); sheet && sheet->DoPrinterSetup(this) == IDOK) {
            sheet->OnSettingsChanged(-1);
            ReadPrinter();
        }
        return TRUE;
    }
    return CPOutPage::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------- label start

CPageLabelPreview::CPageLabelPreview() : CPOutPage(IDD) {}

void CPageLabelPreview::DoDataExchange(CDataExchange* pDX) {
    CPOutPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ROW, m_nRow);
    DDX_Text(pDX, IDC_COLUMN, m_nColumn);
    if (pDX->m_bSaveAndValidate) {
        // The inner max keeps the upper limit at 1 or more, as std::clamp needs limits in order.
        // With 10 rows a typed 12 becomes 10; with 0 rows the result is 1.
        m_nRow = std::clamp(m_nRow, 1, std::max(1, m_nRows));
        m_nColumn = std::clamp(m_nColumn, 1, std::max(1, m_nColumns));
    }
}

BOOL CPageLabelPreview::OnInitDialog() {
    CPOutPage::OnInitDialog();
    CString text;
    // The row and column counts must be set before the dialog opens, because these hint texts are
    // made only once.
    text.Format("(1～%d)", m_nRows);
    SetDlgItemText(IDC_ROWS, text);
    text.Format("(1～%d)", m_nColumns);
    SetDlgItemText(IDC_COLUMNS, text);
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPageLabelPreview::OnKillActive() {
    // Reads and clamps the typed position, so m_nRow and m_nColumn are within the sheet once the
    // page is left.
    UpdateData(TRUE);
    return CPOutPage::OnKillActive();
}

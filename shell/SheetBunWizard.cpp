/*
 * Runs the wizard in which choices on the first page flow down a chain: the kind fills the papers,
 * paper and direction fill the designs, and the design chosen makes the sheet open a working
 * document. The catalogue is shared and remembers the last calls, so SetKind comes before SetPaper
 * and SetPaper before SelectTemplate: each index counts within the list filled just before. The
 * sheet owns the working document, and the later pages are reset whenever it changes.
 */
#include "shell/SheetBunWizard.h"

#include "draw/ZaveveDoc.h"
#include "platform/gdi/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "support/ViewerLink.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPageBunType, CWizardPage)
IMPLEMENT_DYNAMIC(CSheetBunWizard, CWizardDialog)

namespace {
// The kinds in the order of the list: the catalogue's kinds 0 to 9.
constexpr const char* kKindNames[] = {
    "年賀状",     "暑中見舞い・残暑見舞い", "クリスマス",   "通知", "案内", "カレンダー",
    "写真シール", "ビデオ・FD・MOラベル",   "ネームラベル", "白紙"};
constexpr const char* kDirections[] = {"縦置き", "横置き"};
// A dismissed menu returns 0, so the commands start well above it: 1000 and 1001 become directions
// 0 and 1 when the base is taken off again.
constexpr UINT kDirectionCommand = 1000;
// The preview's width beside the pages, in dialog units.
constexpr int kPreviewWidth = 150;
// The second page of each kind (blank designs take the main page).
constexpr int kPageOfKind[] = {1, 1, 1, 1, 1, 2, 3, 4, 5, 1};
} // namespace

// ------------------------------------------------------------------ first page

BEGIN_MESSAGE_MAP(CPageBunType, CWizardPage)
ON_LBN_SELCHANGE(CPageBunType::idKinds, OnKindChanged)
ON_CBN_SELCHANGE(CPageBunType::idPapers, OnPaperChanged)
ON_BN_CLICKED(CPageBunType::idDirection, OnDirectionButton)
ON_LBN_SELCHANGE(CPageBunType::idTemplates, OnTemplateChanged)
END_MESSAGE_MAP()

CPageBunType::CPageBunType() : CWizardPage(IDD) {}

CSheetBunWizard* CPageBunType::Sheet() const {
    // Null when the page is not in this kind of wizard, which is why the callers test the result.
    return dynamic_cast<CSheetBunWizard*>(GetWizard());
}

void CPageBunType::DoDataExchange(CDataExchange* pDX) {
    CWizardPage::DoDataExchange(pDX);
    DDX_Control(pDX, idKinds, m_kinds);
    DDX_Control(pDX, idTemplates, m_templates);
    DDX_Control(pDX, idPapers, m_papers);
}

BOOL CPageBunType::OnInitDialog() {
    CWizardPage::OnInitDialog();
    for (const char* name : kKindNames)
        m_kinds.AddString(name);
    m_nDirection = 0;
    GetDlgItem(idDirection)->SetWindowText(CString(kDirections[0]) + " ▼");
    ChooseKind(0);
    return TRUE;
}

BOOL CPageBunType::OnSetActive() {
    const BOOL result = CWizardPage::OnSetActive();
    // Set at each activation, so a return to this page without a working document leaves Next
    // disabled.
    EnableWizardButton(ID_WIZNEXT, m_nKind >= 0 && Sheet() && Sheet()->GetWorkDoc());
    return result;
}

void CPageBunType::ChooseKind(int nKind) {
    if (m_kinds.GetCurSel() != nKind) m_kinds.SetCurSel(nKind);
    // The order matters: FillPapers reads m_nKind, and FillTemplates reads the paper that
    // FillPapers has selected.
    m_nKind = nKind;
    // Label kinds choose a maker, the others a kind of paper.
    GetDlgItem(idPaperLabel)->SetWindowText(nKind >= 6 && nKind <= 8 ? "ﾒｰｶｰ(&M):" : "種別(&M):");
    FillPapers(FALSE);
    FillTemplates(FALSE);
}

void CPageBunType::ChoosePaper(int nPaper) {
    if (m_papers.GetCurSel() != nPaper) m_papers.SetCurSel(nPaper);
    // Choosing the same paper again stops here. Going on would select the first design and replace
    // the working document, losing whatever was filled into it.
    if (nPaper == m_nPaperShown) return;
    FillTemplates(FALSE);
}

void CPageBunType::ChooseDirection(int nDirection) {
    if (nDirection == m_nDirection || nDirection < 0 || nDirection > 1) return;
    m_nDirection = nDirection;
    GetDlgItem(idDirection)->SetWindowText(CString(kDirections[nDirection]) + " ▼");
    // The paper and the design's place in the list are kept.
    FillPapers(TRUE);
    FillTemplates(TRUE);
}

void CPageBunType::ChooseTemplate(int nIndex) {
    if (m_templates.GetCurSel() != nIndex) m_templates.SetCurSel(nIndex);
    if (CSheetBunWizard* sheet = Sheet()) sheet->SelectTemplate(nIndex);
    // Next depends on the document and not on the index, so a design that could not be opened
    // leaves the button disabled.
    EnableWizardButton(ID_WIZNEXT, Sheet() && Sheet()->GetWorkDoc());
}

void CPageBunType::FillPapers(BOOL bKeep) {
    CSheetBunWizard* sheet = Sheet();
    if (!sheet || m_nKind < 0) return;
    // Read before ResetContent, which clears the selection.
    const int kept = m_papers.GetCurSel();
    CStringArray names;
    const int count = sheet->Catalogue().SetKind(m_nKind, names);
    m_papers.ResetContent();
    for (int i = 0; i < count; ++i)
        m_papers.AddString(names[i]);
    EnableCtrl(idPapers, count > 0);
    // A kept 2 stays when three papers are listed but falls back to 0 when there are two. A kept
    // -1 passes the test and stays -1. Without keeping, a kind with a single paper shows no
    // selection, and FillTemplates takes that as paper 0.
    if (bKeep && kept < count)
        m_papers.SetCurSel(kept);
    else
        m_papers.SetCurSel(count < 2 ? -1 : 0);
}

void CPageBunType::FillTemplates(BOOL bKeep) {
    CSheetBunWizard* sheet = Sheet();
    if (!sheet) return;
    const int paper = m_papers.GetCurSel();
    const int kept = m_templates.GetCurSel();
    CStringArray titles;
    sheet->Catalogue().SetPaper(m_nDirection, std::max(0, paper), titles);
    // The raw selection is stored, -1 included, because ChoosePaper compares it with the raw index
    // it is given.
    m_nPaperShown = paper;
    m_templates.ResetContent();
    for (int i = 0; i < titles.GetSize(); ++i)
        m_templates.AddString(titles[i]);
    const int count = int(titles.GetSize());
    // Place 4 is kept among six designs but becomes 0 among three; an empty list gives -1.
    // ChooseTemplate runs in each case, so even a kept place opens a new working document in the
    // new direction.
    ChooseTemplate(count == 0 ? -1 : bKeep && kept >= 0 && kept < count ? kept : 0);
}

void CPageBunType::OnKindChanged() {
    ChooseKind(m_kinds.GetCurSel());
}

void CPageBunType::OnPaperChanged() {
    ChoosePaper(m_papers.GetCurSel());
}

void CPageBunType::OnDirectionButton() {
    CMenu popup;
    popup.CreatePopupMenu();
    for (int i = 0; i < 2; ++i)
        popup.AppendMenu(MF_STRING | (i == m_nDirection ? MF_CHECKED : 0), kDirectionCommand + i,
                         kDirections[i]);
    CRect rc;
    GetDlgItem(idDirection)->GetWindowRect(&rc);
    const int chosen =
        int(popup.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, rc.left, rc.bottom, this));
    if (chosen >= int(kDirectionCommand)) ChooseDirection(chosen - int(kDirectionCommand));
}

void CPageBunType::OnTemplateChanged() {
    ChooseTemplate(m_templates.GetCurSel());
}

LRESULT CPageBunType::OnWizardNext() {
    CSheetBunWizard* sheet = Sheet();
    // The kind is checked against 0 to 9 because it indexes kPageOfKind directly.
    if (!sheet || m_nKind < 0 || m_nKind > 9 || !sheet->GetWorkDoc()) return -1;
    return LRESULT(sheet->GetPageID(kPageOfKind[m_nKind]));
}

// ------------------------------------------------------------------- the sheet

CSheetBunWizard::CSheetBunWizard(LPCTSTR pszCaption, CWnd* pParentWnd, UINT nStartPage)
    : CWizardDialog(pszCaption, pParentWnd, nStartPage) {
    // The order has to match the page enum and kPageOfKind, which count pages from 0: kind 7 gives
    // index 4, the label page added fifth.
    AddPage(&m_type, kNextFollowing);
    AddPage(&m_main, kNextFinish);
    AddPage(&m_calendar, kNextFinish);
    AddPage(&m_picture, kNextFinish);
    AddPage(&m_vfLabel, kNextFinish);
    AddPage(&m_nameLabel, kNextFinish);
    SetSidePicture(kPreviewWidth, 0, 0, FALSE);
}

CSheetBunWizard::~CSheetBunWizard() {
    delete m_pWorkDoc;
    // A browser the pages opened and that is no longer shown is let go.
    CViewerLink& link = CViewerLink::Instance();
    if (!link.IsVisible()) link.Release();
}

BOOL CSheetBunWizard::OnInitDialog() {
    const BOOL result = CWizardDialog::OnInitDialog();
    // The first page may already have opened a design while it was set up; another is opened only
    // when there is none.
    if (!m_pWorkDoc) SelectTemplate(m_catalogue.GetCurrent() >= 0 ? m_catalogue.GetCurrent() : 0);
    RefreshPreview();
    return result;
}

void CSheetBunWizard::SelectTemplate(int nIndex) {
    // Only the working document is deleted, since the sheet owns it; the template document is
    // merely forgotten. Both pointers are cleared first, so a failed opening leaves null for the
    // Next button and the preview to test.
    delete m_pWorkDoc;
    m_pWorkDoc = nullptr;
    m_pTemplateDoc = nullptr;
    m_strDescription.Empty();
    if (nIndex >= 0) {
        m_pTemplateDoc = m_catalogue.SelectTemplate(nIndex, &m_strDescription);
        if (m_pTemplateDoc) m_pWorkDoc = m_catalogue.OpenTemplate(nIndex);
        if (m_pWorkDoc) {
            m_pWorkDoc->SetPreviewWnd(GetSidePicture());
            m_pWorkDoc->SetDesignKind(DesignKindFromDescription(m_strDescription));
        }
    }
    // These pages live as long as the sheet while the documents come and go, so they are reset on
    // each change, also when no design was opened.
    for (CPageBunWizBase* page :
         {static_cast<CPageBunWizBase*>(&m_main), static_cast<CPageBunWizBase*>(&m_calendar),
          static_cast<CPageBunWizBase*>(&m_picture), static_cast<CPageBunWizBase*>(&m_vfLabel),
          static_cast<CPageBunWizBase*>(&m_nameLabel)})
        page->ResetMarks();
    RefreshPreview();
}

void CSheetBunWizard::RefreshPreview() {
    if (CWnd* side = GetSidePicture()) side->Invalidate();
}

void CSheetBunWizard::OnActivatePage(int nPrevious, int nNew) {
    CWizardDialog::OnActivatePage(nPrevious, nNew);
    // Later pages share the working document, so a repaint is needed only on entering or leaving
    // the first page: 0 to 3 repaints, 3 to 0 too.
    if ((nPrevious == pageType) != (nNew == pageType)) RefreshPreview();
}

void CSheetBunWizard::DrawSidePicture(CDC* pDC, RECT* pRect) {
    DrawPreview(pDC, pRect);
}

void CSheetBunWizard::DrawPreview(CDC* pDC, RECT* pRect) {
    if (!pDC || !pRect) return;
    CRect all(*pRect);
    // The description takes the lines under the picture.
    const int textHeight = std::min(all.Height() / 3, 54);
    // The text strip is a third of the height but at most 54: a height of 120 splits into 80 and
    // 40, a height of 300 into 246 and 54.
    CRect picture(all.left, all.top, all.right, all.bottom - textHeight);
    CRect text(all.left + 4, picture.bottom + 4, all.right - 4, all.bottom);
    pDC->FillSolidRect(&all, GetSysColor(COLOR_BTNFACE));
    // A negative index counts as the first page too.
    const BOOL first = GetCurrentPageIndex() <= pageType;
    CZaveveDoc* doc = first ? m_pTemplateDoc : m_pWorkDoc;
    if (doc) DrawTemplatePreview(doc, pDC, &picture, 0, !first, COLORREF(-1));
    const int mode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(m_strDescription.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_WORDBREAK);
    pDC->SetBkMode(mode);
}

void CSheetBunWizard::OnCancel() {
    // Any answer but Yes returns before the base class can end the wizard.
    if (MessageBoxes::Show(this, "新規作成を取りやめますか？", nullptr,
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CWizardDialog::OnCancel();
}

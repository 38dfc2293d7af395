/*
 * Lets the user pick a design through lists that depend on one another: the kind fills the papers,
 * and paper and direction fill the designs. The catalogue keeps the current kind and paper, so the
 * lists are filled in that order, and each index counts within the latest list. The choices all
 * end in ChooseTemplate, which sets m_pChosen; the description, the preview, OK and the element
 * buttons follow from it.
 */
#include "shell/TemplateChoiceDlg.h"

#include "draw/TemplateStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/gdi/DC.h"
#include "platform/ui/DataExchange.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTemplateChoiceDlg, CDialogCommon)

namespace {
// The kinds in the order of the list: the catalogue's kinds 0 to 9.
constexpr const char* kKindNames[] = {
    "年賀状",     "暑中見舞い・残暑見舞い", "クリスマス",   "通知", "案内", "カレンダー",
    "写真シール", "ビデオ・FD・MOラベル",   "ネームラベル", "白紙"};
} // namespace

BEGIN_MESSAGE_MAP(CTemplateChoiceDlg, CDialogCommon)
ON_LBN_SELCHANGE(CTemplateChoiceDlg::idKinds, OnKindChanged)
ON_CBN_SELCHANGE(CTemplateChoiceDlg::idPapers, OnPaperChanged)
ON_CBN_SELCHANGE(CTemplateChoiceDlg::idDirection, OnDirectionChanged)
ON_LBN_SELCHANGE(CTemplateChoiceDlg::idTemplates, OnTemplateChanged)
ON_LBN_DBLCLK(CTemplateChoiceDlg::idTemplates, OnOK)
ON_BN_CLICKED(CTemplateChoiceDlg::idIllustration, OnIllustration)
ON_BN_CLICKED(CTemplateChoiceDlg::idFrame, OnFrame)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CTemplateChoiceDlg, CDialogCommon)
ON_EVENT(CTemplateChoiceDlg, CTemplateChoiceDlg::idPreview, 1, OnPreviewDraw,
         VTS_HANDLE VTS_PI4 VTS_BSTR)
END_EVENTSINK_MAP()

CTemplateChoiceDlg::CTemplateChoiceDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

void CTemplateChoiceDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, idKinds, m_kinds);
    DDX_Control(pDX, idTemplates, m_templates);
    DDX_Control(pDX, idPapers, m_papers);
    DDX_Control(pDX, idDirection, m_direction);
}

BOOL CTemplateChoiceDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    // With this setting the control's picture is painted by OnPreviewDraw, through the event map
    // above.
    GetDlgItem(idPreview)->SetProperty(16, VT_BSTR, "OwnerDraw");
    for (const char* name : kKindNames)
        m_kinds.AddString(name);
    m_direction.AddString("縦置き");
    m_direction.AddString("横置き");
    m_direction.SetCurSel(0);
    // Comes last because it fills the designs too, and for that the direction must already be
    // selected.
    ChooseKind(0);
    return TRUE;
}

void CTemplateChoiceDlg::ChooseKind(int nKind) {
    if (m_kinds.GetCurSel() != nKind) m_kinds.SetCurSel(nKind);
    // Label kinds choose a maker, the others a kind of paper.
    GetDlgItem(idPaperLabel)->SetWindowText(nKind >= 6 && nKind <= 8 ? "ﾒｰｶｰ(&M):" : "種別(&M):");
    // FillTemplates reads the paper that FillPapers selects, so the papers come first.
    FillPapers();
    FillTemplates();
}

void CTemplateChoiceDlg::ChoosePaper(int nPaper) {
    if (m_papers.GetCurSel() != nPaper) m_papers.SetCurSel(nPaper);
    FillTemplates();
}

void CTemplateChoiceDlg::ChooseDirection(int nDirection) {
    if (m_direction.GetCurSel() != nDirection) m_direction.SetCurSel(nDirection);
    FillTemplates();
}

void CTemplateChoiceDlg::ChooseTemplate(int nIndex) {
    if (m_templates.GetCurSel() != nIndex) m_templates.SetCurSel(nIndex);
    // Emptied first, so the text of the design before cannot remain when the catalogue gives none.
    m_strDescription.Empty();
    m_pChosen = m_catalogue.SelectTemplate(nIndex, &m_strDescription);
    CString shown = m_strDescription;
    GetDlgItem(idDescription)->SetWindowText(shown);
    GetDlgItem(idPreview)->Invalidate();
    // A null result, as for an empty list, disables OK here and both element buttons in the next
    // call.
    EnableCtrl(IDOK, m_pChosen != nullptr);
    EnableElementButtons();
}

void CTemplateChoiceDlg::EnableElementButtons() {
    EnableCtrl(idIllustration,
               m_pChosen && m_pChosen->FindTemplateElement(CTemplateStroke::elementIllustration));
    // Kind 7 is the eighth name in the list, the video and disk labels; the frame button is
    // enabled for that kind alone.
    EnableCtrl(idFrame, m_pChosen && m_catalogue.GetKind() == 7);
}

void CTemplateChoiceDlg::OnIllustration() {
    CTemplateStroke* place =
        m_pChosen ? m_pChosen->FindTemplateElement(CTemplateStroke::elementIllustration) : nullptr;
    // The change is made in the chosen document itself, so a repaint is enough to show it.
    if (place && place->SetContentType(CTemplateStroke::contentPicture, m_pChosen))
        GetDlgItem(idPreview)->Invalidate();
}

void CTemplateChoiceDlg::OnFrame() {
    if (m_pChosen && m_pChosen->EditFrameStroke()) GetDlgItem(idPreview)->Invalidate();
}

void CTemplateChoiceDlg::FillPapers() {
    CStringArray names;
    // The list position is passed as the kind number, so kKindNames must keep the catalogue's
    // order.
    const int count = m_catalogue.SetKind(m_kinds.GetCurSel(), names);
    m_papers.ResetContent();
    for (int i = 0; i < count; ++i)
        m_papers.AddString(names[i]);
    // An empty list gets -1, which FillTemplates turns into paper 0.
    m_papers.SetCurSel(count > 0 ? 0 : -1);
    EnableCtrl(idPapers, count > 0);
}

void CTemplateChoiceDlg::FillTemplates() {
    CStringArray titles;
    const int direction = std::max(0, m_direction.GetCurSel());
    m_catalogue.SetPaper(direction, std::max(0, m_papers.GetCurSel()), titles);
    m_templates.ResetContent();
    for (int i = 0; i < titles.GetSize(); ++i)
        m_templates.AddString(titles[i]);
    // A refill starts at the first design and does not keep the earlier place; -1 clears the
    // choice.
    ChooseTemplate(titles.GetSize() > 0 ? 0 : -1);
}

void CTemplateChoiceDlg::OnKindChanged() {
    ChooseKind(m_kinds.GetCurSel());
}
void CTemplateChoiceDlg::OnPaperChanged() {
    // The box already holds the new selection, and FillTemplates reads it from there.
    FillTemplates();
}
void CTemplateChoiceDlg::OnDirectionChanged() {
    FillTemplates();
}
void CTemplateChoiceDlg::OnTemplateChanged() {
    ChooseTemplate(m_templates.GetCurSel());
}

void CTemplateChoiceDlg::OnOK() {
    // A double click in the list also arrives here, past a disabled OK button, so the choice is
    // tested again.
    if (!m_pChosen) return;
    CDialogCommon::OnOK();
}

void CTemplateChoiceDlg::OnPreviewDraw(HDC hDC, RECT* pRect, LPCTSTR) {
    CDC* dc = CDC::FromHandle(hDC);
    if (!dc || !pRect) return;
    DrawTemplatePreview(m_pChosen, dc, pRect, 0, TRUE, COLORREF(-1));
}

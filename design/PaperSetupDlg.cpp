/*
 * Runs the paper dialog: tab, orientation and maker select a set of template documents in
 * m_catalogue, and the picked template's paper becomes m_paper. A change of any of the three goes
 * through ListTemplates, which refills the list and ends in ApplySelection. While the code itself
 * changes controls, m_bFilling is set so that their events are not taken for user input. The
 * design is only read until OnOK, which hands the chosen template to ApplyTemplateLayout.
 */
#include "design/PaperSetupDlg.h"

#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/ui/DataExchange.h"

#include <QFileInfo>
#include <QListWidgetItem>
#include <QScrollBar>

#include <algorithm>

IMPLEMENT_DYNAMIC(CPaperSetupDlg, CDialogCommon)

namespace {
// The order is shared with the table in KindOfTab and the results of TabOfLayoutPath; a change
// here must be made in all three.
constexpr const char* kTabNames[CPaperSetupDlg::kTabs] = {"ﾊｶﾞｷ・普通紙", "写真ｼｰﾙ",
                                                          "ﾋﾞﾃﾞｵ/FD/MDﾗﾍﾞﾙ", "ﾈｰﾑﾗﾍﾞﾙ"};
// Pixels of one item of the template list.
constexpr int kItemHeight = 120;

// Null for a null document as well as for a handler of another class, so callers need a single
// test.
CVavezHandler* HandlerOf(CZaveveDoc* pDoc) {
    return pDoc ? dynamic_cast<CVavezHandler*>(pDoc->GetVavezHandler()) : nullptr;
}

CString Upper(const CString& s) {
    return CString(s.q().toUpper());
}

// The layout file's name without its folder.
CString FileNameOf(const CString& path) {
    QString p = path.q();
    // Qt takes a backslash as a separator only on Windows; after this step "dir\x.abc" gives
    // "x.abc" everywhere.
    p.replace(u'\\', u'/');
    return CString(QFileInfo(p).fileName());
}
} // namespace

BEGIN_MESSAGE_MAP(CPaperSetupDlg, CDialogCommon)
ON_NOTIFY(TCN_SELCHANGE, CPaperSetupDlg::IDC_TABS, OnTabChanged)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CPaperSetupDlg, CDialogCommon)
ON_EVENT(CPaperSetupDlg, CPaperSetupDlg::IDC_LIST, 1, OnTemplateSelected, VTS_I4)
ON_EVENT(CPaperSetupDlg, CPaperSetupDlg::IDC_LIST, 2, OnTemplateDoubleClicked, VTS_I4)
ON_EVENT(CPaperSetupDlg, CPaperSetupDlg::IDC_LIST, 5, OnDrawItem,
         VTS_HANDLE VTS_PI4 VTS_I4 VTS_I4 VTS_I4)
ON_EVENT(CPaperSetupDlg, CPaperSetupDlg::IDC_MAKER, 9, OnMakerSelected, VTS_I4)
ON_EVENT(CPaperSetupDlg, CPaperSetupDlg::IDC_WIDTH, 1, OnWidthSet, VTS_I4 VTS_I4)
ON_EVENT(CPaperSetupDlg, CPaperSetupDlg::IDC_HEIGHT, 1, OnHeightSet, VTS_I4 VTS_I4)
END_EVENTSINK_MAP()

CPaperSetupDlg::CPaperSetupDlg(CVavezHandler* pHandler, CWnd* pParent)
    : CDialogCommon(IDD, pParent), m_pHandler(pHandler), m_catalogue(FALSE) {
    // kindEnd marks "no paper yet" and makes the first ListTemplates on the plain tab fetch the
    // design's own paper.
    m_paper.m_nKind = CPaperInfo::kindEnd;
}

CPaperSetupDlg::~CPaperSetupDlg() = default;

int CPaperSetupDlg::KindOfTab(int nTab) {
    static const int kinds[kTabs] = {9, 6, 7, 8};
    return nTab >= 0 && nTab < kTabs ? kinds[nTab] : 6;
}

int CPaperSetupDlg::TabOfLayoutPath(const CString& path) {
    const CString name = Upper(FileNameOf(path));
    // Must precede the read of the first character, which an empty name does not have.
    if (name.IsEmpty()) return 0;
    switch (GetKindFromCode(char(name.q().at(0).toLatin1()))) {
    case 6:
        return 1;
    case 7:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

// The result serves as a row of the maker box: 'V' gives 3, '7' gives 7. It may exceed the makers
// present; ListTemplates clamps it.
int CPaperSetupDlg::MakerOfLayoutCode(char c) {
    switch (c) {
    case 'H':
    case 'S':
        return 1;
    case 'K':
    case 'W':
        return 2;
    case 'V':
        return 3;
    case 'E':
        return 4;
    default:
        return c >= '0' && c <= '9' ? c - '0' : 0;
    }
}

void CPaperSetupDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABS, m_tabs);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_MAKER, m_maker);
    DDX_Control(pDX, IDC_WIDTH, m_width);
    DDX_Control(pDX, IDC_HEIGHT, m_height);
}

BOOL CPaperSetupDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    for (int i = 0; i < kTabs; ++i)
        m_tabs.InsertItem(i, kTabNames[i]);
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_list.GetWidget())) {
        list->SetOwnerDraw(true, kItemHeight);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_width.SetRange(10, 2000, 0);
    m_height.SetRange(10, 2000, 0);
    m_width.SetSuffix("mm");
    m_height.SetSuffix("mm");
    if (m_pHandler) {
        m_nOrientation = m_pHandler->GetPaper().IsTurned() ? 1 : 0;
        m_strLayoutPath = Upper(FileNameOf(m_pHandler->GetLayoutPath()));
    }
    CheckRadioButton(IDC_PORTRAIT, IDC_LANDSCAPE,
                     m_nOrientation == 0 ? IDC_PORTRAIT : IDC_LANDSCAPE);
    // Opens the dialog where the design's present template is listed: the first letter of the file
    // name gives the tab, the third the maker. A name shorter than three characters leaves maker
    // 0.
    if (!m_strLayoutPath.IsEmpty()) {
        m_nTab = TabOfLayoutPath(m_strLayoutPath);
        if (m_strLayoutPath.GetLength() >= 3)
            m_nMaker = MakerOfLayoutCode(char(m_strLayoutPath.q().at(2).toLatin1()));
    }
    // Setting the tab from code sends no TCN_SELCHANGE, so the list is filled by a direct call.
    m_tabs.SetCurSel(m_nTab);
    ListTemplates(TRUE);
    return TRUE;
}

// Rebuilds the maker box and the template list for the current tab, orientation and maker. The row
// to select starts as the first after a tab change, else as the row selected before, and is
// replaced when a template matches the paper or layout file in use.
void CPaperSetupDlg::ListTemplates(BOOL bTabChanged) {
    m_bFilling = TRUE;
    CStringArray makers;
    m_catalogue.SetKind(KindOfTab(m_nTab), makers);
    m_maker.ResetContent();
    for (int i = 0; i < makers.GetSize(); ++i)
        m_maker.AddString(makers[i]);
    // Only the first tab has a user size and only the other tabs have makers, so each shows or
    // enables its own controls.
    const BOOL plain = m_nTab == 0;
    for (UINT id : {UINT(IDC_SIZE_GROUP), UINT(IDC_WIDTH_LABEL), UINT(IDC_HEIGHT_LABEL),
                    UINT(IDC_WIDTH), UINT(IDC_HEIGHT)})
        EnableCtrl(id, plain);
    ShowCtrl(IDC_MAKER_LABEL, plain ? SW_HIDE : SW_SHOW);
    ShowCtrl(IDC_MAKER, plain ? SW_HIDE : SW_SHOW);
    if (plain) {
        // Fetched only while no paper is set, so a paper picked in the dialog is not replaced by
        // the design's on a later refill.
        if (m_paper.m_nKind == CPaperInfo::kindEnd && m_pHandler) m_pHandler->GetPaperInfo(m_paper);
    } else {
        // With three makers a value of 7 becomes 2. With none the upper bound is held at 0, as
        // clamp needs a range that is not reversed, and the box shows no selection.
        m_nMaker = std::clamp(m_nMaker, 0, std::max(0, makers.GetSize() - 1));
        m_maker.SetCurSel(makers.GetSize() > 0 ? m_nMaker : -1);
    }

    // The old row has to be read before ResetContent clears the list.
    int selection = bTabChanged ? 0 : std::max(0, GetSelection());
    m_list.ResetContent();
    m_nUserItem = -1;
    CStringArray titles;
    m_catalogue.SetPaper(m_nOrientation, plain ? 0 : m_nMaker, titles);
    for (int i = 0;; ++i) {
        CZaveveDoc* doc = m_catalogue.GetTemplateDoc(i);
        CVavezHandler* h = HandlerOf(doc);
        if (!doc) break;
        if (!h) continue;
        CPaperInfo paper = h->GetPaper();
        if (plain && paper.m_nKind == CPaperInfo::kindUser) {
            m_nUserItem = i;
            if (m_paper.m_nKind == CPaperInfo::kindUser) {
                // The user size the design has, turned as the radio says.
                int w = m_paper.m_nPaperWidth, ht = m_paper.m_nPaperHeight;
                // A 100 by 150 size held unturned becomes 150 by 100 under landscape. The result
                // is stored in the catalogue's template, so the row, its picture and a later OK
                // all use it.
                if ((m_nOrientation != 0) != m_paper.IsTurned()) std::swap(w, ht);
                paper.m_nPaperWidth = w;
                paper.m_nPaperHeight = ht;
                h->SetPaper(paper);
            }
        }
        // Finds the current paper again after a refill, by kind and name together.
        if (plain && m_paper.m_nKind != CPaperInfo::kindEnd && m_paper.m_nKind == paper.m_nKind &&
            m_paper.GetName() == paper.GetName())
            selection = i;
        // The layout file is matched once. Emptying the path afterwards lets later refills follow
        // the user's choice instead of jumping back to the design's template.
        if (!m_strLayoutPath.IsEmpty() &&
            m_strLayoutPath == Upper(FileNameOf(CString(doc->GetPathName())))) {
            selection = i;
            m_strLayoutPath.Empty();
        }
        m_list.AddString(h->GetPaper().GetName());
        if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_list.GetWidget()))
            if (QListWidgetItem* item = list->item(list->count() - 1))
                item->setSizeHint(QSize(list->viewport()->width(), kItemHeight));
    }
    // Cleared before ApplySelection, which sets and clears the flag itself.
    m_bFilling = FALSE;
    const int count = GetTemplateCount();
    // An empty list passes -1, which resets m_paper to "none".
    ApplySelection(count > 0 ? std::clamp(selection, 0, count - 1) : -1);
}

int CPaperSetupDlg::GetSelection() const {
    auto* list = dynamic_cast<KstListBoxCtrl*>(const_cast<CKstListBox&>(m_list).GetWidget());
    return list ? list->Selected() : -1;
}

int CPaperSetupDlg::GetTemplateCount() const {
    auto* list = dynamic_cast<KstListBoxCtrl*>(const_cast<CKstListBox&>(m_list).GetWidget());
    return list ? list->count() : 0;
}

CString CPaperSetupDlg::GetTemplateName(int nIndex) const {
    CVavezHandler* h = HandlerOf(GetTemplate(nIndex));
    return h ? h->GetPaper().GetName() : CString();
}

CZaveveDoc* CPaperSetupDlg::GetTemplate(int nIndex) const {
    return m_catalogue.GetTemplateDoc(nIndex);
}

// Makes a row the current choice and takes over its paper. The flag is raised around Select
// because a selection event would lead through OnTemplateSelected back into this method.
void CPaperSetupDlg::ApplySelection(int nIndex) {
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_list.GetWidget())) {
        m_bFilling = TRUE;
        list->Select(nIndex);
        m_bFilling = FALSE;
    }
    CVavezHandler* h = HandlerOf(GetTemplate(nIndex));
    // Without a template the paper is reset, but the size fields keep their last values.
    if (!h) {
        m_paper = CPaperInfo();
        m_paper.m_nKind = CPaperInfo::kindEnd;
        return;
    }
    m_paper = h->GetPaper();
    const CSize size = m_paper.GetPaperSize();
    // Paper sizes are in tenths of a millimetre and the fields in whole ones: 1480 shows as 148,
    // and a remainder is dropped.
    m_nWidth = size.cx / 10;
    m_nHeight = size.cy / 10;
    ShowSizeFields();
}

void CPaperSetupDlg::ShowSizeFields() {
    m_bFilling = TRUE;
    m_width.SetValue(m_nWidth);
    m_height.SetValue(m_nHeight);
    m_bFilling = FALSE;
}

// Editing either field means choosing the user-size paper: its row is selected and its template
// takes both dimensions, the one just changed and the other as last held.
void CPaperSetupDlg::OnSizeChanged(BOOL bWidth, long nValue) {
    if (m_bFilling) return;
    (bWidth ? m_nWidth : m_nHeight) = int(nValue);
    CVavezHandler* h = HandlerOf(GetTemplate(m_nUserItem));
    if (!h || m_nTab != 0) return;
    if (auto* list = dynamic_cast<KstListBoxCtrl*>(m_list.GetWidget())) {
        m_bFilling = TRUE;
        list->Select(m_nUserItem);
        m_bFilling = FALSE;
    }
    // Back to tenths of a millimetre: 100 in the field is passed as 1000.
    h->SetUserPaperSize(m_nWidth * 10, m_nHeight * 10);
    m_paper = h->GetPaper();
    // The row's picture is drawn from the template just resized, so it has to be repainted.
    m_list.Refresh();
}

void CPaperSetupDlg::ChooseTab(int nTab) {
    m_tabs.SetCurSel(nTab);
    LRESULT result = 0;
    // Called by hand, because SetCurSel does not send the notification a click would.
    OnTabChanged(nullptr, &result);
}

void CPaperSetupDlg::OnTabChanged(NMHDR*, LRESULT* pResult) {
    if (pResult) *pResult = 0;
    const int tab = m_tabs.GetCurSel();
    // Reselecting the current tab must not refill the list, which would lose the selected row.
    if (tab < 0 || tab == m_nTab) return;
    m_nTab = tab;
    ListTemplates(TRUE);
}

void CPaperSetupDlg::ChooseOrientation(int nOrientation) {
    // Comes before the early return so that the buttons agree with the value even when it is
    // unchanged.
    CheckRadioButton(IDC_PORTRAIT, IDC_LANDSCAPE, nOrientation == 0 ? IDC_PORTRAIT : IDC_LANDSCAPE);
    if (nOrientation == m_nOrientation) return;
    m_nOrientation = nOrientation;
    ListTemplates(FALSE);
}

void CPaperSetupDlg::ChooseMaker(int nMaker) {
    m_maker.SetCurSel(nMaker);
    OnMakerSelected(nMaker);
}

void CPaperSetupDlg::OnMakerSelected(long nIndex) {
    // Filling the box in ListTemplates can raise this event too; without the flag it would start a
    // nested refill.
    if (m_bFilling || nIndex < 0 || nIndex == m_nMaker) return;
    m_nMaker = int(nIndex);
    ListTemplates(FALSE);
}

void CPaperSetupDlg::ChooseTemplate(int nIndex) {
    ApplySelection(nIndex);
}

void CPaperSetupDlg::OnTemplateSelected(long nIndex) {
    if (!m_bFilling) ApplySelection(int(nIndex));
}

void CPaperSetupDlg::OnTemplateDoubleClicked(long nIndex) {
    // OnOK takes the list's selection, not nIndex; the index only rules out a double-click beside
    // the rows.
    if (nIndex >= 0) OnOK();
}

void CPaperSetupDlg::EnterWidth(int nMillimetres) {
    m_width.SetValue(nMillimetres);
    OnSizeChanged(TRUE, nMillimetres);
}

void CPaperSetupDlg::EnterHeight(int nMillimetres) {
    m_height.SetValue(nMillimetres);
    OnSizeChanged(FALSE, nMillimetres);
}

void CPaperSetupDlg::OnWidthSet(long nValue, long nFlag) {
    if (nFlag) OnSizeChanged(TRUE, nValue);
}

void CPaperSetupDlg::OnHeightSet(long nValue, long nFlag) {
    if (nFlag) OnSizeChanged(FALSE, nValue);
}

// Paints one row as a raised button that looks pressed when selected. Actions 1 and 2 paint the
// whole row, action 4 only the focus frame.
void CPaperSetupDlg::OnDrawItem(HDC hDC, RECT* pRect, long nIndex, long nAction, long nState) {
    CDC* pDC = CDC::FromHandle(hDC);
    CZaveveDoc* doc = GetTemplate(int(nIndex));
    CVavezHandler* h = HandlerOf(doc);
    if (!pDC || !pRect) return;
    const CRect item(*pRect);
    const BOOL selected = (nState & 1) != 0, focus = (nState & 0x10) != 0;
    const int mode = pDC->SetBkMode(TRANSPARENT);
    if ((nAction == 1 || nAction == 2) && h) {
        CRect face = item;
        face.DeflateRect(1, 1);
        pDC->FillSolidRect(&face, GetSysColor(COLOR_BTNFACE));
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
        // Swapping the light and dark edges makes the selected button look sunken; the one-pixel
        // shift further down moves its content with it.
        pDC->Draw3dRect(&face, selected ? dark : light, selected ? light : dark);
        face.DeflateRect(4, 4);
        if (selected) face.OffsetRect(1, 1);
        // The sheet's picture above, its name in the lowest fifth.
        CRect picture = face;
        CRect text = face;
        // In a row 120 pixels high the face is 110 after both deflations, leaving 22 for the name
        // and 88 for the picture.
        text.top = face.bottom - face.Height() / 5;
        picture.bottom = text.top;
        DrawTemplatePreview(doc, pDC, &picture, m_nTab == 0 ? 4200 : 2970, FALSE, COLORREF(-1));
        const COLORREF old = pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        const CString name = h->GetPaper().GetName();
        pDC->DrawText(name, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        pDC->SetTextColor(old);
    }
    // DrawFocusRect inverts pixels, so a second call on the same rectangle removes the frame.
    // Action 4 therefore draws in either state, while a full repaint adds the frame only to the
    // focused row.
    if ((nAction == 1 && focus) || nAction == 4) {
        CRect r = item;
        r.DeflateRect(3, 3);
        pDC->DrawFocusRect(&r);
    }
    pDC->SetBkMode(mode);
}

void CPaperSetupDlg::OnOK() {
    const int selection = GetSelection();
    CZaveveDoc* doc = GetTemplate(selection);
    CVavezHandler* chosen = HandlerOf(doc);
    // With no template selected or no design to change, the dialog stays open.
    if (!chosen || !m_pHandler) return;
    ApplyTemplateLayout(*m_pHandler, *chosen, CString(doc->GetPathName()));
    EndDialog(IDOK);
}

BOOL CPaperSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if ((id == IDC_PORTRAIT || id == IDC_LANDSCAPE) && code == BN_CLICKED) {
        ChooseOrientation(id == IDC_PORTRAIT ? 0 : 1);
        return TRUE;
    }
    return CDialogCommon::OnCommand(wParam, lParam);
}

void ApplyTemplateLayout(CVavezHandler& handler, const CVavezHandler& chosen,
                         const CString& templatePath) {
    // The design keeps its own merge text file and sender conversions; the
    // template gives the paper, the layout's names and its layout strokes.
    const CString mergeText = handler.GetMergeTextPath();
    // Both values must be read before AssignLayout, which takes over the template's, and are
    // written back after it.
    const DWORD flags = handler.GetConversionFlags();
    handler.AssignLayout(chosen);
    handler.SetMergeTextPath(mergeText);
    handler.SetConversionFlags(flags);
    // Keeps the design from ending up without a layout name, by which OnInitDialog finds the tab,
    // maker and row next time.
    if (handler.GetLayoutFileName().IsEmpty() && !templatePath.IsEmpty())
        handler.SetLayoutFileName(FileNameOf(templatePath));
    CPaperInfo paper;
    handler.GetPaperInfo(paper);
    handler.SetPaperInfo(paper, TRUE);
    // Comes last, so that whatever reacts to the change sees the final layout and paper.
    handler.OnPaperChanged();
}

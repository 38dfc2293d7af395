/*
 * Runs a set of pages as a tabbed dialog or a wizard, in one page area above one row of buttons.
 * BuildTemplate lays out both at run time and must run before the first activation, because it
 * also sets m_pageArea. ActivatePage creates a page's window on first use and moves m_nActive and
 * the tab strip on; SetActivePage and WizardMove first ask the page being left through
 * OnKillActive. The tab strip is changed by code only with its signals blocked, so that such a
 * change does not come back as a selection by the user.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/ui/ControlText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertyPage.h"

#include <QTabBar>

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
ON_COMMAND(ID_WIZBACK, OnWizBack)
ON_COMMAND(ID_WIZNEXT, OnWizNext)
ON_COMMAND(ID_WIZFINISH, OnWizFinish)
ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, OnTabSelChange)
ON_MESSAGE(PSM_SETWIZBUTTONS, OnSetWizButtons)
ON_MESSAGE(PSM_SETFINISHTEXT, OnSetFinishText)
ON_MESSAGE(PSM_PRESSBUTTON, OnPressButton)
ON_MESSAGE(PSM_SETCURSEL, OnSetCurSel)
ON_MESSAGE(PSM_CHANGED, OnChanged)
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
// Dialog units of the sheet's own parts.
constexpr int kMargin = 7, kTabHeight = 14, kButtonWidth = 50, kButtonHeight = 14, kGap = 4;
} // namespace

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
    m_psh.strCaption.LoadString(nIDCaption);
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
    m_psh.strCaption = pszCaption ? pszCaption : "";
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

CPropertySheet::~CPropertySheet() {
    // Pages belong to their owners; their windows go first, while the sheet is whole.
    for (CPropertyPage* p : m_pages) {
        if (p->GetSafeHwnd()) p->DestroyWindow();
        // A page that outlives the sheet must not call ForgetPage on it from its destructor.
        p->m_pSheet = nullptr;
    }
}

void CPropertySheet::ForgetPage(CPropertyPage* pPage) {
    const int nPage = GetPageIndex(pPage);
    if (nPage < 0) return;
    m_pages.erase(m_pages.begin() + nPage);
    // Keeps the index on the same page: with page 3 active, erasing page 1 makes it page 2.
    // Erasing the active page leaves none active.
    if (m_nActive > nPage)
        --m_nActive;
    else if (m_nActive == nPage)
        m_nActive = -1;
    if (QTabBar* t = Tabs()) {
        QSignalBlocker block(t);
        t->removeTab(nPage);
    }
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    // Null and a page already in the list are ignored, so GetPageIndex has one answer for each
    // page.
    if (!pPage || GetPageIndex(pPage) >= 0) return;
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    if (GetSafeHwnd()) {
        if (QTabBar* t = Tabs()) {
            QSignalBlocker block(t);
            t->addTab(ControlText::Shown(pPage->GetTitle().q()));
        }
        if (m_nActive < 0) ActivatePage(0);
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) {
    RemovePage(GetPageIndex(pPage));
}

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return;
    CPropertyPage* p = m_pages[size_t(nPage)];
    // A neighbour takes over before the window goes, without OnKillActive, so the removed page's
    // fields are not taken. Removing page 0 activates page 1, which ForgetPage below renumbers to
    // 0.
    if (nPage == m_nActive && GetPageCount() > 1) ActivatePage(nPage == 0 ? 1 : nPage - 1);
    if (p->GetSafeHwnd()) p->DestroyWindow();
    p->m_pSheet = nullptr;
    ForgetPage(p);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const {
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i] == pPage) return int(i);
    return -1;
}

QTabBar* CPropertySheet::Tabs() const {
    // Gives null before the window exists and in a wizard, whose template has no tab control;
    // callers need only test the result.
    CWnd* t = GetSafeHwnd() ? GetDlgItem(AFX_IDC_TAB_CONTROL) : nullptr;
    return t ? qobject_cast<QTabBar*>(t->GetWidget()) : nullptr;
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT) {
    m_psh.strCaption = lpszText ? lpszText : "";
    if (GetSafeHwnd()) SetWindowText(m_psh.strCaption);
}

DialogTemplate CPropertySheet::BuildTemplate() const {
    // The page area holds the largest page.
    int w = 0, h = 0;
    for (CPropertyPage* p : m_pages)
        if (const DialogTemplate* t = DialogTemplates::Find(p->m_nIDTemplate)) {
            w = std::max(w, t->rect.Width());
            h = std::max(h, t->rect.Height());
        }
    w = std::max(w, 4 * kButtonWidth);
    h = std::max(h, kButtonHeight);
    DialogTemplate t;
    t.caption = m_psh.strCaption;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    auto button = [&](int id, const char* text, int x, int y, DWORD extra) {
        DialogControlTemplate c;
        c.kind = CString("pushbutton");
        c.id = id;
        c.text = CString(text);
        c.rect = CRect(x, y, x + kButtonWidth, y + kButtonHeight);
        c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | extra;
        t.controls.push_back(c);
    };
    const bool help = m_psh.dwFlags & PSH_HASHELP;
    if (IsWizard()) {
        // Kept in dialog units; ActivatePage maps the area to pixels when it creates a page.
        const_cast<CPropertySheet*>(this)->m_pageArea =
            CRect(kMargin, kMargin, kMargin + w, kMargin + h);
        const int y = kMargin + h + 2 * kMargin;
        const int width = kMargin + w + kMargin;
        int x = width - kMargin - kButtonWidth;
        if (help) {
            button(IDHELP, "ﾍﾙﾌﾟ", x, y, 0);
            x -= kButtonWidth + kGap;
        }
        button(IDCANCEL, "ｷｬﾝｾﾙ", x, y, 0);
        x -= kButtonWidth + kMargin;
        // Finish and Next share one place, and Finish starts hidden. With w = 200 and no Help,
        // Cancel is at 157, Finish and Next at 100 and Back at 50.
        button(ID_WIZFINISH, "完了", x, y, 0);
        t.controls.back().style &= ~WS_VISIBLE;
        button(ID_WIZNEXT, "次へ(&N) >", x, y, BS_DEFPUSHBUTTON);
        button(ID_WIZBACK, "< 戻る(&B)", x - kButtonWidth, y, 0);
        t.rect = CRect(0, 0, width, y + kButtonHeight + kMargin);
        // Back comes before Next in the tab order.
        std::swap(t.controls[t.controls.size() - 1], t.controls[t.controls.size() - 3]);
        // The buttons were added as Finish, Next, Back. The first swap makes that Back, Next,
        // Finish, and this one Back, Finish, Next.
        std::swap(t.controls[t.controls.size() - 2], t.controls[t.controls.size() - 1]);
        return t;
    }
    DialogControlTemplate tab;
    tab.kind = CString("tab");
    tab.id = AFX_IDC_TAB_CONTROL;
    tab.rect = CRect(kMargin, kMargin, kMargin + w + 2, kMargin + kTabHeight);
    tab.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    t.controls.push_back(tab);
    const_cast<CPropertySheet*>(this)->m_pageArea =
        CRect(kMargin, kMargin + kTabHeight, kMargin + w, kMargin + kTabHeight + h);
    const int y = kMargin + kTabHeight + h + kMargin;
    const int width = kMargin + w + kMargin;
    std::vector<std::pair<int, const char*>> buttons = {{IDOK, "OK"}, {IDCANCEL, "ｷｬﾝｾﾙ"}};
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) buttons.push_back({ID_APPLY_NOW, "適用(&A)"});
    if (help) buttons.push_back({IDHELP, "ﾍﾙﾌﾟ"});
    // Aligns the row to the right; the final + kGap gives back the gap after the last button. With
    // w = 200 and three buttons, x is 214 - 7 - 162 + 4 = 49, and the last one ends at 207, which
    // is width - kMargin.
    int x = width - kMargin - int(buttons.size()) * (kButtonWidth + kGap) + kGap;
    for (auto& [id, text] : buttons) {
        button(id, text, x, y, id == IDOK ? BS_DEFPUSHBUTTON : 0);
        x += kButtonWidth + kGap;
    }
    t.rect = CRect(0, 0, width, y + kButtonHeight + kMargin);
    return t;
}

INT_PTR CPropertySheet::DoModal() {
    if (m_pages.empty()) return -1;
    const DialogTemplate t = BuildTemplate();
    // An index left from an earlier run would make ActivatePage treat that page as the one being
    // left.
    m_nActive = -1;
    return RunModal(t);
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD) {
    if (pParentWnd) m_pParentWnd = pParentWnd;
    const DialogTemplate t = BuildTemplate();
    m_nActive = -1;
    m_bModal = FALSE;
    return CreateFromTemplate(t, m_pParentWnd, TRUE);
}

BOOL CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!IsWizard()) m_tabCtrl.SubclassDlgItem(AFX_IDC_TAB_CONTROL, this);
    if (QTabBar* tabs = Tabs()) {
        // QTabBar makes the first tab added to it current and signals that; blocked, it cannot
        // activate a page ahead of the start page.
        QSignalBlocker block(tabs);
        for (CPropertyPage* p : m_pages)
            tabs->addTab(ControlText::Shown(p->GetTitle().q()));
    }
    // Apply stays disabled until a page reports a change through PSM_CHANGED.
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
    const int start = int(m_psh.nStartPage) < GetPageCount() ? int(m_psh.nStartPage) : 0;
    ActivatePage(start);
    // The focus is on the page's first field.
    return FALSE;
}

BOOL CPropertySheet::ActivatePage(int nPage) {
    CPropertyPage* page = GetPage(nPage);
    if (!page) return FALSE;
    CPropertyPage* old = GetActivePage();
    // A page that was never shown has no window, which is how Apply and OnCancel know to pass it
    // over.
    if (!page->GetSafeHwnd()) {
        RECT r = m_pageArea;
        MapDialogRect(&r);
        if (!page->CreatePage(this, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)))
            return FALSE;
    }
    // The page may refuse. Until it agrees, the old page stays visible and m_nActive keeps its
    // value.
    if (!page->OnSetActive()) return FALSE;
    if (old && old != page && old->GetSafeHwnd()) old->ShowWindow(SW_HIDE);
    m_nActive = nPage;
    page->ShowWindow(SW_SHOW);
    if (QTabBar* t = Tabs()) {
        QSignalBlocker block(t);
        t->setCurrentIndex(nPage);
    }
    if (CWnd* first = page->GetNextDlgTabItem(nullptr)) page->GotoDlgCtrl(first);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    // Without a window there is nothing to activate yet, so the page is only remembered as the
    // start page for OnInitDialog.
    if (!GetSafeHwnd()) {
        m_psh.nStartPage = UINT(nPage);
        return TRUE;
    }
    if (nPage == m_nActive) return TRUE;
    CPropertyPage* cur = GetActivePage();
    if (cur && cur->GetSafeHwnd() && !cur->OnKillActive()) {
        // After a click the tab strip already shows the new tab, so it is set back to the page
        // that would not be left.
        if (QTabBar* t = Tabs()) {
            QSignalBlocker block(t);
            t->setCurrentIndex(m_nActive);
        }
        return FALSE;
    }
    return ActivatePage(nPage);
}

void CPropertySheet::OnTabSelChange(NMHDR*, LRESULT* pResult) {
    if (QTabBar* t = Tabs()) SetActivePage(t->currentIndex());
    if (pResult) *pResult = 0;
}

LRESULT CPropertySheet::OnSetCurSel(WPARAM wParam, LPARAM lParam) {
    // A page pointer takes precedence over the index. An unknown page or an index out of range
    // ends as -1, which SetActivePage refuses.
    CPropertyPage* page = lParam ? reinterpret_cast<CPropertyPage*>(lParam) : GetPage(int(wParam));
    return SetActivePage(GetPageIndex(page));
}

LRESULT CPropertySheet::OnChanged(WPARAM, LPARAM) {
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(TRUE);
    return 0;
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
    if (GetSafeHwnd())
        SendMessage(PSM_SETWIZBUTTONS, 0, LPARAM(dwFlags));
    else
        m_dwWizButtons = dwFlags;
}

LRESULT CPropertySheet::OnSetWizButtons(WPARAM, LPARAM lParam) {
    m_dwWizButtons = DWORD(lParam);
    UpdateWizardButtons();
    return 0;
}

void CPropertySheet::UpdateWizardButtons() {
    CWnd* back = GetDlgItem(ID_WIZBACK);
    CWnd* next = GetDlgItem(ID_WIZNEXT);
    CWnd* finish = GetDlgItem(ID_WIZFINISH);
    // A tabbed sheet has none of these buttons, so the flags have no effect there.
    if (!back || !next || !finish) return;
    const DWORD f = m_dwWizButtons;
    back->EnableWindow((f & PSWIZB_BACK) != 0);
    // Either finish flag puts Finish in the place of Next; PSWIZB_DISABLEDFINISH alone shows it
    // greyed. The default button follows whichever of the two is visible.
    const bool showFinish = f & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    finish->ShowWindow(showFinish ? SW_SHOW : SW_HIDE);
    finish->EnableWindow((f & PSWIZB_FINISH) != 0);
    next->ShowWindow(showFinish ? SW_HIDE : SW_SHOW);
    next->EnableWindow((f & PSWIZB_NEXT) != 0);
    SetDefID(showFinish ? ID_WIZFINISH : ID_WIZNEXT);
}

void CPropertySheet::SetFinishText(LPCTSTR lpszText) {
    // SendMessage returns only after the handler has stored the text, so the caller's string need
    // not live longer than this call.
    if (GetSafeHwnd())
        SendMessage(PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>(lpszText));
    else
        m_strFinishText = lpszText ? lpszText : "";
}

LRESULT CPropertySheet::OnSetFinishText(WPARAM, LPARAM lParam) {
    // As on Windows: the Finish button with the text, enabled, in place of Back and Next.
    m_strFinishText = reinterpret_cast<LPCTSTR>(lParam) ? reinterpret_cast<LPCTSTR>(lParam) : "";
    if (CWnd* finish = GetDlgItem(ID_WIZFINISH)) {
        finish->SetWindowText(m_strFinishText);
        finish->ShowWindow(SW_SHOW);
        finish->EnableWindow(TRUE);
    }
    if (CWnd* next = GetDlgItem(ID_WIZNEXT)) next->ShowWindow(SW_HIDE);
    if (CWnd* back = GetDlgItem(ID_WIZBACK)) back->ShowWindow(SW_HIDE);
    SetDefID(ID_WIZFINISH);
    return 0;
}

BOOL CPropertySheet::PressButton(int nButton) {
    return BOOL(SendMessage(PSM_PRESSBUTTON, WPARAM(nButton), 0));
}

LRESULT CPropertySheet::OnPressButton(WPARAM wParam, LPARAM) {
    static constexpr UINT kIds[] = {ID_WIZBACK,   ID_WIZNEXT, ID_WIZFINISH, IDOK,
                                    ID_APPLY_NOW, IDCANCEL,   UINT(IDHELP)};
    // wParam is the place in kIds, so 3 presses IDOK. It is unsigned: a negative button number
    // arrives as a huge one and is refused as well.
    if (wParam >= std::size(kIds)) return FALSE;
    const UINT id = kIds[wParam];
    CWnd* button = GetDlgItem(int(id));
    // Only a button that exists and is disabled refuses; for one the sheet does not have, the
    // command is still sent.
    if (button && !button->IsWindowEnabled()) return FALSE;
    SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(button ? button->GetSafeHwnd() : nullptr));
    return TRUE;
}

void CPropertySheet::WizardMove(bool bNext) {
    CPropertyPage* cur = GetActivePage();
    if (!cur) return;
    // The button must be there to be pressed (Enter on a disabled Next does nothing).
    CWnd* button = GetDlgItem(bNext ? ID_WIZNEXT : ID_WIZBACK);
    if (button && (!button->IsWindowEnabled() || !button->IsWindowVisible())) return;
    // The page's wizard handler is asked before OnKillActive, so it runs before the fields are
    // taken by the default handling, and its -1 leaves the page untouched.
    const LRESULT r = bNext ? cur->OnWizardNext() : cur->OnWizardBack();
    if (r == -1) return;
    int target = m_nActive + (bNext ? 1 : -1);
    // Any other answer is the template id of the page to go to. An id that no page has leaves
    // target at -1, and the wizard stays where it is.
    if (r != 0) {
        target = -1;
        for (int i = 0; i < GetPageCount(); ++i)
            if (LRESULT(m_pages[size_t(i)]->m_nIDTemplate) == r) target = i;
    }
    // Next on the last of three pages gives target 3 and ends here, before OnKillActive is called.
    if (target < 0 || target >= GetPageCount() || target == m_nActive) return;
    if (!cur->OnKillActive()) return;
    ActivatePage(target);
}

void CPropertySheet::WizardFinish() {
    CPropertyPage* cur = GetActivePage();
    if (!cur || !cur->OnWizardFinish()) return;
    // A wizard calls no OnApply; OnWizardFinish is the last page's chance to refuse, and the
    // dialog result is ID_WIZFINISH, not IDOK.
    EndDialog(ID_WIZFINISH);
}

BOOL CPropertySheet::Apply() {
    CPropertyPage* cur = GetActivePage();
    // The active page may hold input not yet taken, so its fields are fetched before any page
    // applies.
    if (cur && !cur->OnKillActive()) return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* p = m_pages[size_t(i)];
        if (!p->GetSafeHwnd()) continue;
        if (!p->OnApply()) {
            // The page that refuses is brought to the front. Pages before it in the list have
            // already applied and are not rolled back.
            ActivatePage(i);
            return FALSE;
        }
    }
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
    return TRUE;
}

void CPropertySheet::OnOK() {
    // A wizard ends through WizardFinish, so IDOK does nothing in it.
    if (IsWizard()) return;
    if (Apply()) EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    CPropertyPage* cur = GetActivePage();
    // Only the active page can stop the cancel; after that, each page that has a window gets
    // OnReset before the dialog ends.
    if (cur && !cur->OnQueryCancel()) return;
    for (CPropertyPage* p : m_pages)
        if (p->GetSafeHwnd()) p->OnReset();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnClose() {
    // Closing the window takes the same way as the Cancel button, so OnQueryCancel can refuse it
    // too.
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// The main frame's toolbars: the twelve bars, which of them each window kind
// (context) and mode shows, their arrangement kept per context and mode, small
// and large buttons and the toolbar choice.
#include "address/VavezDoc.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/SelectToolBar.h"
#include "shell/MainFrame.h"
#include "shell/PostcardApp.h"
#include "shell/VavezDocTemplate.h"
#include "support/MDIChildWndFix.h"

#include <QToolBar>

namespace {
// Titles repeat (four bars are called "ﾂｰﾙｱｲﾃﾑ"), so a bar is told apart by its id alone; small
// and large are the picture sets for the two button sizes.
struct BarInfo {
    UINT id;
    const char* title;
    UINT small, large;
};
// In creation order.
constexpr BarInfo kBars[kToolBarCount] = {
    {34680, "ﾌｧｲﾙ", 128, 136},         {34682, "編集，設定", 3055, 3068},
    {34683, "編集，設定", 3067, 3071}, {34684, "編集", 4058, 4096},
    {34687, "ﾋﾞｭｰ設定", 4091, 4097},   {34681, "ｳｨﾝﾄﾞｳ", 134, 138},
    {34685, "ﾂｰﾙｱｲﾃﾑ", 6049, 6102},    {34686, "ﾂｰﾙｱｲﾃﾑ", 6053, 6100},
    {34688, "編集、設定", 4098, 4100}, {34691, "ﾂｰﾙｱｲﾃﾑ", 6103, 6104},
    {34692, "ﾂｰﾙｱｲﾃﾑ", 6105, 6106},    {34689, "順序設定", 4050, 4051},
};
constexpr UINT kToolBarData = 27769;
constexpr const char* kLargeIcon = "LargeIcon";
constexpr const char* kTipHelp = "TipHelp";

// The row is handed to m_tbOperator.AddToolBar together with the bar when a layout is put up.
struct ContextBar {
    UINT id;
    int row;
};
// Bar 0 of each list is the advanced mode's, 1 the beginner's.
const std::vector<ContextBar>& Layout(int nContext, BOOL bAdvanced) {
    // Indexed by context, then 0 for advanced and 1 for beginner. Bars that differ between the
    // modes have separate ids: in context 1 the advanced mode shows 34682 where the beginner gets
    // 34683.
    static const std::vector<ContextBar> layouts[4][2] = {
        {{{34680, 0}, {34681, 1}}, {{34680, 0}, {34681, 1}}},
        {{{34680, 0}, {34682, 0}, {34681, 1}}, {{34680, 0}, {34683, 0}, {34681, 1}}},
        {{{34680, 0}, {34684, 0}, {34687, 0}, {34681, 1}, {34685, 1}, {34689, 1}},
         {{34680, 0}, {34684, 0}, {34681, 1}, {34686, 1}, {34689, 1}}},
        {{{34680, 0}, {34688, 0}, {34687, 0}, {34681, 1}, {34691, 1}, {34689, 1}},
         {{34680, 0}, {34688, 0}, {34681, 1}, {34692, 1}, {34689, 1}}},
    };
    static const std::vector<ContextBar> none;
    // A context outside 0 to 3 gives the shared empty list, so loops over it simply do nothing.
    if (nContext < 0 || nContext > 3) return none;
    return layouts[nContext][bAdvanced ? 0 : 1];
}

// The string-table part of a context's section (the keeper adds "\<last part>").
UINT SectionId(int nContext, BOOL bAdvanced) {
    // Context 0 has the same id twice, so both modes share one stored arrangement there; the other
    // contexts keep one per mode.
    static constexpr UINT ids[4][2] = {
        {27793, 27793}, {27789, 27795}, {27790, 27796}, {27806, 27807}};
    // 0 stands for no section; SectionText then loads nothing and returns an empty string.
    return nContext < 0 || nContext > 3 ? 0 : ids[nContext][bAdvanced ? 0 : 1];
}

CString SectionText(int nContext, BOOL bAdvanced) {
    CString text;
    if (const UINT id = SectionId(nContext, bAdvanced)) text.LoadString(id);
    return text;
}

// Manual mode 1 is the beginner's and every other value counts as advanced. Without an application
// object the answer is beginner.
BOOL Advanced() {
    CPostcardApp* app = PostcardApp();
    return app && app->m_nManualMode != 1;
}

CString DataSection() {
    CString section;
    section.LoadString(kToolBarData);
    return section;
}
} // namespace

// The ids alone, in layout order, for finding which bars two layouts have in common.
std::vector<UINT> CMainFrame::ContextBars(int nContext, BOOL bAdvanced) {
    std::vector<UINT> ids;
    for (const ContextBar& b : Layout(nContext, bAdvanced))
        ids.push_back(b.id);
    return ids;
}

// Repeats the last path part as a subsection: "A\B" becomes "A\B\B". Without a backslash
// ReverseFind gives -1, Mid starts at 0 and "B" becomes "B\B". An empty text is returned as it is,
// so an unknown context does not turn into a lone backslash.
CString CMainFrame::ContextSection(int nContext, BOOL bAdvanced) {
    const CString text = SectionText(nContext, bAdvanced);
    if (text.IsEmpty()) return text;
    const int slash = text.ReverseFind('\\');
    return text + "\\" + text.Mid(slash + 1);
}

// The slots of m_toolBars run parallel to kBars, so the index found in the table is the index of
// the bar. An id that is not in the table gives null.
CKstToolBarSupport* CMainFrame::GetToolBar(UINT nBarID) {
    for (int i = 0; i < kToolBarCount; ++i)
        if (kBars[i].id == nBarID) return m_toolBars[i];
    return nullptr;
}

// Builds the bars in table order and stops with FALSE at the first one that fails, leaving the
// later slots unfilled. Docking and the first layout come only after every bar exists, because
// ShowToolBar is called for the whole array.
BOOL CMainFrame::CreateToolBars() {
    CWinApp* app = AfxGetApp();
    const CString data = DataSection();
    // Without a stored choice a beginner gets large buttons, an advanced user small ones.
    int large = app ? app->GetProfileInt(data, kLargeIcon, -1) : -1;
    // -1 means that nothing is stored yet. The default is written back at once, so a later change
    // of mode does not change the button size by itself.
    if (large == -1) {
        large = Advanced() ? 0 : 1;
        if (app) app->WriteProfileInt(data, kLargeIcon, large);
    }
    m_bLargeIcon = large != 0;
    const BOOL tips = app ? app->GetProfileInt(data, kTipHelp, 1) != 0 : TRUE;
    for (int i = 0; i < kToolBarCount; ++i) {
        const BarInfo& info = kBars[i];
        if (info.id == CBunTBView::idBar) {
            // The view-settings bar makes its zoom and grid boxes itself.
            m_toolBars[i] = &m_designToolBar;
            // This bar skips the general creation and picture loading below, so it has to know the
            // button size before its own Create.
            m_designToolBar.m_bLargeIcon = m_bLargeIcon;
            if (!m_designToolBar.Create(this)) return FALSE;
        } else {
            m_toolBars[i] = &m_plainBars[i];
        }
        CKstToolBarSupport& bar = *m_toolBars[i];
        if (info.id != CBunTBView::idBar) {
            if (!bar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, info.id)) return FALSE;
            // The buttons come with the small set; the large set replaces its pictures.
            if (!bar.LoadToolBar(info.small)) return FALSE;
            // Both picture ids are recorded before ReplaceBitmap, which is told only the size
            // wanted and not which picture to use.
            bar.m_nBitmapID[0] = info.small;
            bar.m_nBitmapID[1] = info.large;
            if (m_bLargeIcon && !bar.ReplaceBitmap(TRUE)) return FALSE;
            bar.m_bLargeIcon = m_bLargeIcon;
        }
        bar.SetWindowText(info.title);
        if (QToolBar* tb = bar.ToolBar()) {
            tb->setWindowTitle(QString::fromUtf8(info.title));
            // The object name is built from the id, for example "ToolBar34680", because the titles
            // are not unique.
            tb->setObjectName(QStringLiteral("ToolBar%1").arg(info.id));
        }
        bar.SetBarStyle(bar.GetBarStyle() | CBRS_FLYBY | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC |
                        (tips ? CBRS_TOOLTIPS : 0));
        bar.SetShowTipHelp(tips);
    }
    // The limit of 12 equals the number of entries in kBars.
    m_tbOperator.m_nFirstRow = 1;
    m_tbOperator.m_nMaxBars = 12;
    for (int i = 0; i < kToolBarCount; ++i) {
        // Bar 34680 belongs to every layout and stays visible; the others wait until a context
        // asks for them.
        if (kBars[i].id != 34680) ShowToolBar(m_toolBars[i], FALSE);
        m_toolBars[i]->EnableDocking(CBRS_ALIGN_ANY);
    }
    EnableDocking(CBRS_ALIGN_ANY);
    ShowCommonToolBars();
    return TRUE;
}

// Moves the frame to the bars of another context. Nothing happens while the application is
// restoring or for a context out of range. When the context stays the same the bars are left
// alone, but the tool windows and the status bar are still refreshed. The result is always 0.
int CMainFrame::ShowToolBarContext(int nContext) {
    CPostcardApp* app = PostcardApp();
    if ((app && app->m_bRestoring) || nContext < tbcCommon || nContext > tbcImage) return 0;
    const BOOL advanced = Advanced();
    const int old = m_nToolBarContext;
    if (old != nContext) {
        if (old != tbcNone) {
            // The arrangement of the context left is kept, except while the frame closes.
            if (!(nContext == tbcCommon && m_bClosing)) {
                // A null entry makes WriteProfileString delete the whole section. This has to come
                // before SavePosition, or it could wipe out what was just saved.
                if (CWinApp* winApp = AfxGetApp())
                    winApp->WriteProfileString(SectionText(old, advanced), nullptr, nullptr);
                m_tbOperator.SavePosition(this);
            }
            // Only bars that the next layout lacks are hidden, so shared ones do not flicker. From
            // context 2 to 3 in advanced mode, 34684 and 34685 go while 34680, 34687, 34681 and
            // 34689 stay.
            const std::vector<UINT> next = ContextBars(nContext, advanced);
            for (UINT id : ContextBars(old, advanced))
                if (std::find(next.begin(), next.end(), id) == next.end())
                    ShowToolBar(GetToolBar(id), FALSE);
            // The state is stored while the open flags still describe the context being left; the
            // messages posted further down change them.
            if (old == tbcDesign || old == tbcImage) StoreToolWindowState(old);
        }
        for (const ContextBar& b : Layout(nContext, advanced))
            ShowToolBar(GetToolBar(b.id), TRUE);
        // The operator's list is emptied and refilled with this layout's bars and rows before the
        // stored positions are applied, so that bars of the old context take no part.
        m_tbOperator.RemoveBar();
        for (const ContextBar& b : Layout(nContext, advanced))
            m_tbOperator.AddToolBar(GetToolBar(b.id), b.row);
        m_tbOperator.RestorePosition(ContextSection(nContext, advanced), this, 0);
        m_nToolBarContext = nContext;
        // wParam 0 puts the tool windows away. The message is posted, so it is handled after this
        // switch is finished.
        if (nContext == tbcAddress && !(app && app->m_bRecordRestore && !app->m_bAutoSaving))
            PostMessage(WM_TOOLWINDOWS, 0, 0);
    }
    // The tool windows of the design and address windows come back as they were.
    if ((nContext == tbcDesign || nContext == tbcImage) && !IsIconic() &&
        !(app && app->m_bRecordRestore)) {
        // The wanted and open flags must be loaded before the message is handled, because
        // OnToolWindows with wParam 1 decides by them.
        LoadToolWindowState(nContext);
        PostMessage(WM_TOOLWINDOWS, 1, 0);
    }
    if (m_wndStatusBar.GetSafeHwnd()) {
        m_wndStatusBar.Invalidate();
        if (nContext != tbcCommon) m_wndStatusBar.UpdateWindow();
    }
    return 0;
}

// bAdvanced is the new mode, and the bars on screen are taken to be those of the opposite mode. It
// must therefore be called only on a real change of mode; otherwise the wrong section is cleared
// and the wrong bars are hidden. Going from beginner to advanced in context 1 hides 34683 and
// shows 34682.
void CMainFrame::ReLayoutForMode(BOOL bAdvanced) {
    const int context = m_nToolBarContext;
    if (context == tbcNone) return;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(SectionText(context, !bAdvanced), nullptr, nullptr);
    m_tbOperator.SavePosition(this);
    const std::vector<UINT> next = ContextBars(context, bAdvanced);
    for (UINT id : ContextBars(context, !bAdvanced))
        if (std::find(next.begin(), next.end(), id) == next.end())
            ShowToolBar(GetToolBar(id), FALSE);
    m_tbOperator.RemoveBar();
    for (const ContextBar& b : Layout(context, bAdvanced)) {
        ShowToolBar(GetToolBar(b.id), TRUE);
        m_tbOperator.AddToolBar(GetToolBar(b.id), b.row);
    }
    m_tbOperator.RestorePosition(ContextSection(context, bAdvanced), this, 0);
}

void CMainFrame::SetLargeIcons(BOOL bLarge) {
    // The negations compare truth values, so two different nonzero values count as the same size.
    if (!bLarge == !m_bLargeIcon) return;
    m_bLargeIcon = bLarge;
    for (CKstToolBarSupport* bar : m_toolBars) {
        if (!bar) continue;
        // New pictures change the size of the buttons: a floating bar is measured again on its
        // own, the frame's layout once after the loop.
        bar->ReplaceBitmap(bLarge);
        RecalcFloatingToolBar(bar);
    }
    RecalcLayout(TRUE);
}

// Lists the common bars and those of the current context with their visibility. After OK, the tip
// help and the button size are applied to all bars, not just the listed ones; cancelling leaves
// both as they were.
void CMainFrame::OnSelectToolBar() {
    CSelectToolBar dlg(this);
    dlg.SetRegKey(DataSection());
    auto add = [&](UINT id, const char* name) {
        CKstToolBarSupport* bar = GetToolBar(id);
        // Real bars carry 0 as the last argument, headings and the dividing entry have no bar and
        // carry 1.
        dlg.AddBarNameString(bar, name, bar && bar->IsWindowVisible() ? 1 : 0, 0);
    };
    const BOOL advanced = Advanced();
    dlg.AddBarNameString(nullptr, "共通", 0, 1);
    add(34680, "ﾌｧｲﾙ");
    add(34681, "ｳｨﾝﾄﾞｳ");
    switch (m_nToolBarContext) {
    case tbcAddress:
        dlg.AddBarNameString(nullptr, nullptr, -1, 1);
        dlg.AddBarNameString(nullptr, "宛て名", 0, 1);
        add(advanced ? 34682 : 34683, "編集、設定");
        break;
    case tbcDesign:
    case tbcImage: {
        const bool design = m_nToolBarContext == tbcDesign;
        dlg.AddBarNameString(nullptr, nullptr, -1, 1);
        dlg.AddBarNameString(nullptr, design ? "文面" : "ｲﾒｰｼﾞ", 0, 1);
        add(design ? 34684 : 34688, "編集");
        add(design ? (advanced ? 34685 : 34686) : (advanced ? 34691 : 34692), "ﾂｰﾙｱｲﾃﾑ");
        // This bar is offered in both modes, although only the advanced layouts contain it.
        add(34687, "ﾋﾞｭｰ設定");
        add(34689, "順序設定");
        break;
    }
    default:
        break;
    }
    if (dlg.DoModal() != IDOK) return;
    for (CKstToolBarSupport* bar : m_toolBars)
        if (bar) bar->SetShowTipHelp(dlg.IsEnableTipHelp());
    SetLargeIcons(dlg.IsEnableLargeIcon());
}

// A declared context of 0 or more is used directly; a negative one means that it is worked out
// from the frame's document.
void CMainFrame::OnChildFrameActivated(CMDIChildWnd* pFrame, int nDeclared) {
    int context = nDeclared;
    if (context < 0) {
        CPostcardApp* app = PostcardApp();
        CDocument* doc = pFrame ? pFrame->GetActiveDocument() : nullptr;
        CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
        // The address book is known by its document class, the other two by comparing the
        // document's template with the application's own. A missing frame or document passes
        // through every test and ends as the common context.
        if (dynamic_cast<CVavezDoc*>(doc))
            context = tbcAddress;
        else if (app && tmpl && tmpl == static_cast<CDocTemplate*>(app->m_pImageTemplate))
            context = tbcImage;
        else if (app && tmpl && tmpl == static_cast<CDocTemplate*>(app->m_pDesignTemplate))
            context = tbcDesign;
        else
            context = tbcCommon;
    }
    ShowToolBarContext(context);
}

void CMainFrame::OnChildFrameGone(CMDIChildWnd* pFrame) {
    // The last document window takes its toolbars with it.
    if (!m_pMDIClient) return;
    // The frame that is going may still be among the client's children, so it is left out of the
    // search. Any other document window ends the search and keeps the toolbars.
    for (CWnd* child = m_pMDIClient->GetWindow(GW_CHILD); child;
         child = child->GetWindow(GW_HWNDNEXT))
        if (child != pFrame && child->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) return;
    ShowCommonToolBars();
}

// A window counts as a toolbar if it is the bar object itself or shares its outer widget. The
// outer widget is tested for null first, since two missing widgets would compare equal.
BOOL CMainFrame::IsToolBarWindow(CWnd* pWnd) {
    if (!pWnd) return FALSE;
    for (CKstToolBarSupport* bar : m_toolBars)
        if (bar && (pWnd == bar || (bar->GetSafeHwnd() && pWnd->GetOuterWidget() &&
                                    pWnd->GetOuterWidget() == bar->GetOuterWidget())))
            return TRUE;
    return FALSE;
}

// Brings back floating bars of the current layout that are hidden; docked bars and those of other
// layouts are left alone. The result tells whether at least one was shown.
BOOL CMainFrame::ShowHiddenFloatingBars() {
    BOOL shown = FALSE;
    for (UINT id : ContextBars(m_nToolBarContext, Advanced())) {
        CKstToolBarSupport* bar = GetToolBar(id);
        QToolBar* tb = bar ? bar->ToolBar() : nullptr;
        if (!tb || !tb->isFloating() || bar->IsWindowVisible()) continue;
        // The last argument asks for the bar at once instead of at the next idle layout.
        ShowControlBar(bar, TRUE, FALSE);
        shown = TRUE;
    }
    return shown;
}

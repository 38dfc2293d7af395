/*
 * Manages the pair of rulers docked to a child frame and the pointer marks drawn on them. The menu
 * toggle and the switch to print preview both go through ShowRulers, so the two bars appear and
 * disappear together, while InPreview gates the ruler and zoom commands. A mark message erases at
 * the point kept in m_ptMark, stores the new point and draws there. CreateRulers has to run before
 * the bars have windows; until then ShowRulers skips them and RulersVisible is FALSE.
 */
#include "support/BaseMDIChildWnd.h"

#include "platform/ui/PreviewView.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CBaseMDIChildWnd, CMDIChildWndFix)

BEGIN_MESSAGE_MAP(CBaseMDIChildWnd, CMDIChildWndFix)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_COMMAND(ID_VIEW_RULERS, OnToggleRulers)
ON_UPDATE_COMMAND_UI(ID_VIEW_RULERS, OnUpdateToggleRulers)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM, OnUpdateNotInPreview)
ON_UPDATE_COMMAND_UI(ID_VIEW_GRID_INTERVAL, OnUpdateNotInPreview)
ON_MESSAGE(WM_RULER_MARK, OnRulerMark)
ON_MESSAGE(WM_RULER_MARK_HIDE, OnRulerMarkHide)
END_MESSAGE_MAP()

namespace {
// Ends in-place editing everywhere before the frame goes.
constexpr UINT kEndInPlaceCommand = 34768;
} // namespace

CBaseMDIChildWnd::CBaseMDIChildWnd() = default;
CBaseMDIChildWnd::~CBaseMDIChildWnd() = default;

BOOL CBaseMDIChildWnd::CreateRulers() {
    constexpr UINT common = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE | WS_VISIBLE;
    if (!m_wndHRuler.Create(this, IDD_HRULER, CBRS_TOP | CBRS_BORDER_BOTTOM | common,
                            ID_HRULER_BAR))
        return FALSE;
    // If this second bar fails, the first one already exists, so FALSE means the pair is
    // incomplete and not that nothing was made.
    return m_wndVRuler.Create(this, IDD_VRULER, CBRS_LEFT | CBRS_BORDER_RIGHT | common,
                              ID_VRULER_BAR);
}

// The horizontal ruler answers for both, since ShowRulers switches them together.
BOOL CBaseMDIChildWnd::RulersVisible() const {
    return m_wndHRuler.GetSafeHwnd() && m_wndHRuler.IsWindowVisible();
}

void CBaseMDIChildWnd::ShowRulers(BOOL bShow) {
    m_bMarkShown = FALSE;
    if (m_wndHRuler.GetSafeHwnd()) ShowControlBar(&m_wndHRuler, bShow, FALSE);
    if (m_wndVRuler.GetSafeHwnd()) ShowControlBar(&m_wndVRuler, bShow, FALSE);
}

BOOL CBaseMDIChildWnd::InPreview() const {
    CView* view = const_cast<CBaseMDIChildWnd*>(this)->GetActiveView();
    return view && view->IsKindOf(RUNTIME_CLASS(CPreviewView));
}

void CBaseMDIChildWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    if (bPreview) {
        // The state is recorded before hiding; the other way round it would be FALSE each time and
        // the rulers would not return after the preview. Rulers that were already hidden stay
        // hidden.
        m_bRulersBeforePreview = RulersVisible();
        ShowRulers(FALSE);
    } else if (m_bRulersBeforePreview) {
        ShowRulers(TRUE);
    }
    CFrameWnd::OnSetPreviewMode(bPreview, pState);
}

void CBaseMDIChildWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    m_wndHRuler.Invalidate(TRUE);
    m_wndVRuler.Invalidate(TRUE);
    CMDIChildWndFix::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CBaseMDIChildWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    m_wndHRuler.Invalidate(TRUE);
    m_wndVRuler.Invalidate(TRUE);
    CMDIChildWndFix::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CBaseMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
    m_bMarkShown = FALSE;
    CMDIChildWndFix::OnSize(nType, cx, cy);
}

void CBaseMDIChildWnd::OnClose() {
    // The command is sent, not posted, so its handlers have finished before the idle pass and the
    // base class's close, which can destroy the frame.
    SendMessageToDescendants(WM_COMMAND, kEndInPlaceCommand, 0, TRUE, TRUE);
    if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
    CMDIChildWndFix::OnClose();
}

void CBaseMDIChildWnd::OnToggleRulers() {
    if (InPreview()) return;
    m_bMarkShown = FALSE;
    ShowRulers(!RulersVisible());
}

void CBaseMDIChildWnd::OnUpdateToggleRulers(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!InPreview());
    pCmdUI->SetCheck(!InPreview() && RulersVisible() ? 1 : 0);
}

// Only disables: outside a preview the command's state is left as it is.
void CBaseMDIChildWnd::OnUpdateNotInPreview(CCmdUI* pCmdUI) {
    if (InPreview()) pCmdUI->Enable(FALSE);
}

LRESULT CBaseMDIChildWnd::OnRulerMark(WPARAM wParam, LPARAM lParam) {
    // The old marks must go before m_ptMark is overwritten. Moving from (10,20) to (30,40) erases
    // at (10,20), then draws at (30,40).
    m_wndHRuler.EraseMark(&m_ptMark);
    m_wndVRuler.EraseMark(&m_ptMark);
    m_ptMark = CPoint(int(wParam), int(lParam));
    m_bMarkShown = TRUE;
    m_wndHRuler.DrawMark(&m_ptMark);
    m_wndVRuler.DrawMark(&m_ptMark);
    return 0;
}

LRESULT CBaseMDIChildWnd::OnRulerMarkHide(WPARAM, LPARAM) {
    m_bMarkShown = FALSE;
    m_wndHRuler.EraseMark(&m_ptMark);
    m_wndVRuler.EraseMark(&m_ptMark);
    return 0;
}

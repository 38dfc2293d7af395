/*
 * Runs the life of a document frame from placement to destruction. PreCreateWindow lets an
 * installed placer change the frame's position, and the system command handler records its
 * maximized and minimized state in globals that the next frame's constructor reads. Activation and
 * destruction are reported to one installed listener. Both hooks are shared by all frames and may
 * be left empty, so they are tested before use.
 */
#include "support/MDIChildWndFix.h"
#include "platform/core/Exception.h"

#include "platform/ui/WinApp.h"
#include "support/FrameState.h"

IMPLEMENT_DYNCREATE(CMDIChildWndFix, CPupMDIChildWnd)

BEGIN_MESSAGE_MAP(CMDIChildWndFix, CPupMDIChildWnd)
ON_WM_CREATE()
ON_WM_SYSCOMMAND()
ON_WM_MDIACTIVATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
// Built on first use, so a placer can be installed without depending on the order in which static
// objects are constructed.
CMDIChildWndFix::FramePlacer& Placer() {
    static CMDIChildWndFix::FramePlacer placer;
    return placer;
}
CMDIChildWndFix::ActivationListener& Listener() {
    static CMDIChildWndFix::ActivationListener listener;
    return listener;
}
} // namespace

void CMDIChildWndFix::SetActivationListener(ActivationListener listener) {
    Listener() = std::move(listener);
}

void CMDIChildWndFix::SetFramePlacer(FramePlacer placer) {
    Placer() = std::move(placer);
}

CMDIChildWndFix::CMDIChildWndFix()
    : m_bMaximized(g_bChildMaximized), m_bMinimized(g_bChildMinimized) {}

CMDIChildWndFix::~CMDIChildWndFix() = default;

BOOL CMDIChildWndFix::PreCreateWindow(CREATESTRUCT& cs) {
    // This relies on the create parameter being a CCreateContext or null.
    auto* context = static_cast<CCreateContext*>(cs.lpCreateParams);
    CWnd* parent = CWnd::FromHandle(cs.hwndParent);
    // A frame counts as the main window's own when it has no parent yet, or when its parent is the
    // main window or a direct child of it, as an MDI client window is.
    const bool underMain = !cs.hwndParent || parent == AfxGetMainWnd() ||
                           (parent && parent->GetParent() == AfxGetMainWnd());
    if (Placer() && context && context->m_pNewViewClass && underMain) {
        try {
            Placer()(this, cs, context->m_pNewViewClass->m_lpszClassName, m_strRecordText);
        } catch (CException* e) {
            // A record that cannot be read leaves the default place.
            e->Delete();
        }
    }
    return CPupMDIChildWnd::PreCreateWindow(cs);
}

int CMDIChildWndFix::OnCreate(LPCREATESTRUCT lpcs) {
    // Any base result other than -1 is turned into 0, so only -1 stops the creation.
    return CPupMDIChildWnd::OnCreate(lpcs) == -1 ? -1 : 0;
}

void CMDIChildWndFix::OnSysCommand(UINT nID, LPARAM lParam) {
    // During print preview the command is dropped before the base class sees it, so neither the
    // window nor the flags change.
    if (g_bPrintPreview) return;
    // Windows uses the low four bits of a system command itself, so they are masked off before
    // comparing.
    switch (nID & 0xFFF0) {
    case SC_MINIMIZE:
        m_bMinimized = g_bChildMinimized = TRUE;
        break;
    case SC_MAXIMIZE:
        m_bMaximized = g_bChildMaximized = TRUE;
        break;
    case SC_RESTORE:
        // A minimized frame comes back to what it was before: maximized stays.
        if (m_bMinimized)
            m_bMinimized = FALSE;
        else
            m_bMaximized = FALSE;
        // After maximize and then minimize both flags are TRUE: the first restore clears only the
        // minimized one, a second the maximized one. The globals copy the result for the next new
        // frame.
        g_bChildMaximized = m_bMaximized;
        g_bChildMinimized = m_bMinimized;
        break;
    default:
        break;
    }
    CPupMDIChildWnd::OnSysCommand(nID, lParam);
}

void CMDIChildWndFix::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
    CPupMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    if (bActivate && m_bPalette)
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_QUERYNEWPALETTE);
    if (bActivate && Listener()) Listener()(this, GetToolBarContext(), false);
}

void CMDIChildWndFix::OnDestroy() {
    // The listener is told before the base class handles the destruction, and it gets the frame
    // pointer while the object still exists.
    if (Listener()) Listener()(this, GetToolBarContext(), true);
    CPupMDIChildWnd::OnDestroy();
}

void CMDIChildWndFix::OnClose() {
    if (AppAllowsClose()) CPupMDIChildWnd::OnClose();
}

void CMDIChildWndFix::OnSize(UINT nType, int cx, int cy) {
    CPupMDIChildWnd::OnSize(nType, cx, cy);
    // Position, size and order stay as they are; SWP_FRAMECHANGED only makes Windows work out the
    // non-client area again.
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

/*
 * Filters system commands and hit tests before the base frame acts on them, asking the application
 * object whether work is going on.
 */
#include "support/PupMDIChildWnd.h"

#include "platform/ui/KsclMessageLoop.h"
#include "platform/ui/StatusBarManager.h"

#include "platform/ui/WinApp.h"
#include "support/FrameState.h"
#include <QProgressBar>
#include <QPushButton>

IMPLEMENT_DYNCREATE(CPupMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CPupMDIChildWnd, CMDIChildWnd)
ON_WM_SYSCOMMAND()
ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CPupMDIChildWnd::CPupMDIChildWnd() = default;
CPupMDIChildWnd::~CPupMDIChildWnd() = default;

BOOL CPupMDIChildWnd::IsWorking() {
    // An application without this interface counts as not working.
    auto* indicator = dynamic_cast<CStatusBarManager*>(AfxGetApp());
    return indicator && indicator->IsIndicator();
}

BOOL CPupMDIChildWnd::AppAllowsClose() {
    auto* loop = dynamic_cast<CKsclMessageLoop*>(AfxGetApp());
    return !loop || loop->m_bCanClose;
}

LRESULT CPupMDIChildWnd::HitTestDuringWork(LRESULT hit) {
    // Reported as client area, the menu bar and close box do not start their usual action on a
    // click.
    if ((hit == HTMENU || hit == HTCLOSE) && IsWorking()) return HTCLIENT;
    return hit;
}

void CPupMDIChildWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    if (g_bPrintPreview) return;
    // Closes open combo box lists at every depth before a command such as move or minimise.
    SendMessageToDescendants(CB_SHOWDROPDOWN, FALSE, 0, TRUE, TRUE);
    CMDIChildWnd::OnSysCommand(nID, lParam);
}

LRESULT CPupMDIChildWnd::OnNcHitTest(CPoint point) {
    return HitTestDuringWork(CMDIChildWnd::OnNcHitTest(point));
}

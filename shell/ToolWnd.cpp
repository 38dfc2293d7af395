/*
 * Creates and closes small floating windows owned by another window. CreateTool makes the window
 * without a size, lets the derived class fill its widget through BuildControls, and then fits the
 * size to those controls. A close by the user is reported to the notified window, while
 * DestroyTool is silent.
 */
#include "shell/ToolWnd.h"

#include <QWidget>

BEGIN_MESSAGE_MAP(CToolWnd, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CToolWnd::CreateTool(CWnd* pNotify, UINT nID, LPCTSTR lpszTitle, CPoint at, CWnd* pParent) {
    m_pNotify = pNotify;
    m_nToolID = nID;
    if (!CreateEx(WS_EX_TOOLWINDOW, "PostcardToolWindow", lpszTitle, WS_POPUP | WS_CAPTION, at.x,
                  at.y, 0, 0, CWnd::SafeHwnd(pParent ? pParent : pNotify), 0))
        return FALSE;
    if (QWidget* w = GetOuterWidget()) {
        BuildControls(w);
        w->adjustSize();
        w->move(at.x, at.y);
        w->show();
    }
    return TRUE;
}

QWidget* CToolWnd::CreateWidget(QWidget* parent, const CREATESTRUCT&) {
    return new QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void CToolWnd::DestroyTool() {
    if (GetSafeHwnd()) DestroyWindow();
}

void CToolWnd::OnClose() {
    // Closed by the user: the frame forgets it.
    CWnd* notify = m_pNotify;
    // Both members are copied first, so nothing is read from this object once DestroyWindow has
    // run.
    const UINT id = m_nToolID;
    DestroyWindow();
    if (notify && notify->GetSafeHwnd()) notify->SendMessage(WM_TOOLWND_CLOSED, id, 0);
}

void CToolWnd::Notify(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pNotify && m_pNotify->GetSafeHwnd()) m_pNotify->SendMessage(message, wParam, lParam);
}

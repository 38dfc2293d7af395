/*
 * Turns a window's placement into one line of five numbers in the application's profile and back
 * again. Restoring checks the whole value before it writes to cs or nShowCmd, so the caller's
 * defaults survive a FALSE.
 */
#include "platform/ui/KsclWindowPos.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

CKsclWindowPos::CKsclWindowPos(LPCTSTR lpszEntry, LPCTSTR lpszSection)
    : m_strEntry(lpszEntry), m_strSection(lpszSection) {}

BOOL CKsclWindowPos::RestorePosition(CREATESTRUCT& cs, int& nShowCmd) {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    const QStringList parts = app->GetProfileString(m_strSection, m_strEntry, "")
                                  .q()
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 5) return FALSE;
    int v[5];
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        v[i] = parts.at(i).toInt(&ok);
        if (!ok) return FALSE;
    }
    // The stored right and bottom lie just outside the window, while QRect's corners are
    // inclusive, hence the minus one: "100 50 500 350" gives 400 by 300.
    const QRect r(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1));
    if (r.width() < 16 || r.height() < 16) return FALSE;
    // With no screen to test against, the position is accepted.
    bool visible = QGuiApplication::screens().isEmpty();
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(r)) visible = true;
    if (!visible) return FALSE;
    cs.x = r.left();
    cs.y = r.top();
    cs.cx = r.width();
    cs.cy = r.height();
    static constexpr int kShows[] = {SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED, SW_SHOW,
                                     SW_HIDE};
    nShowCmd = SW_SHOWNORMAL;
    // A window saved minimized comes back normal, and a show value outside the list also leaves
    // SW_SHOWNORMAL.
    for (int s : kShows)
        if (s == v[4]) nShowCmd = s == SW_SHOWMINIMIZED ? SW_SHOWNORMAL : s;
    return TRUE;
}

BOOL CKsclWindowPos::SavePosition(CWnd* pWnd) {
    CWinApp* app = AfxGetApp();
    if (!app || !pWnd || !pWnd->GetSafeHwnd()) return FALSE;
    WINDOWPLACEMENT wp;
    if (!pWnd->GetWindowPlacement(&wp)) return FALSE;
    CString value;
    // The normal rectangle is stored even for a maximized or minimized window, so that it has a
    // size to return to.
    value.Format("%d %d %d %d %d", int(wp.rcNormalPosition.left), int(wp.rcNormalPosition.top),
                 int(wp.rcNormalPosition.right), int(wp.rcNormalPosition.bottom), int(wp.showCmd));
    return app->WriteProfileString(m_strSection, m_strEntry, value);
}

BOOL CKsclWindowPos::SavePosition(HWND hWnd) {
    return SavePosition(CWnd::FromHandlePermanent(hWnd));
}

/*
 * Ties the platform helpers to the application's life. They are set up before the framework's
 * InitInstance, see each message before the framework does, and are taken down before its
 * ExitInstance.
 */
#include "shell/BaseWinApp.h"

IMPLEMENT_DYNAMIC(CBaseWinApp, CWinApp)

CBaseWinApp::CBaseWinApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName), CKsclPlatform(0) {}

BOOL CBaseWinApp::InitInstance() {
    InitPlatform();
    m_pOwner = this;
    InitializeCursorManager();
    m_pMessageLoop = this;
    return CWinApp::InitInstance();
}

BOOL CBaseWinApp::PreTranslateMessage(MSG* pMsg) {
    if (ML_PreTranslateMessage(pMsg)) return TRUE;
    if (SBM_PreTranslateMessage(pMsg)) return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

BOOL CBaseWinApp::OnIdle(LONG lCount) {
    // The registered actions get a turn only once the framework has no idle work left; TRUE asks
    // for another pass.
    if (CWinApp::OnIdle(lCount)) return TRUE;
    return m_idleManager.OnIdle(lCount) ? TRUE : FALSE;
}

int CBaseWinApp::ExitInstance() {
    m_idleManager.DestroyAllIdle();
    UnRegisterAllCursor();
    return CWinApp::ExitInstance();
}

#pragma once
// The application base that joins the base class library (platform value,
// message loop, cursors, idle actions) and the progress indicator to CWinApp.
#include "platform/ui/KsclCursorManager.h"
#include "platform/ui/KsclIdleManager.h"
#include "platform/ui/KsclMessageLoop.h"
#include "platform/ui/StatusBarManager.h"
#include "platform/ui/WinApp.h"

#include <QProgressBar>
#include <QPushButton>

class CBaseWinApp : public CWinApp,
                    public CKsclPlatform,
                    public CKsclMessageLoop,
                    public CKsclCursorManager,
                    public CStatusBarManager {
    DECLARE_DYNAMIC(CBaseWinApp)
public:
    explicit CBaseWinApp(LPCTSTR lpszAppName = nullptr);

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The framework's idle work first, then the idle actions.
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;

    CKsclIdleManager m_idleManager;
};

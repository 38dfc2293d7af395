#pragma once
// The base class library's message loop and platform record. MessageLoop pumps the
// waiting messages once, for long operations and the program's nested loops; while
// it pumps, frames must not close (a close would pull the operation's windows away).
#include "platform/ui/WinDefs.h"

class CWinApp;

class CKsclPlatform {
public:
    explicit CKsclPlatform(int nReserved = 0) { (void)nReserved; }
    // The platform value: 2, the Windows NT line, which the Parts treat as current.
    int m_nPlatform = 0;
    void InitPlatform() { m_nPlatform = 2; }
};

class CKsclMessageLoop {
public:
    CKsclMessageLoop() = default;
    virtual ~CKsclMessageLoop() = default;
    // Non-zero when a frame may close now.
    int m_bCanClose = 1;
    CWinApp* m_pOwner = nullptr;

    // Non-zero when the message was consumed.
    virtual BOOL ML_PreTranslateMessage(MSG* pMsg);
    // Handles the waiting messages once (nCount passes; flags reserved); 0 when the
    // program must end (WM_QUIT was posted).
    int MessageLoop(int nCount, int nFlags);
    // Drops the waiting repaints.
    void EatPaintMessage();

private:
    int m_nDepth = 0;
};

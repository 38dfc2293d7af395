#include "support/KsdTwainSupport.h"

#include "platform/kst/KstDIB.h"

CKsdTwainSupport& CKsdTwainSupport::Instance() {
    static CKsdTwainSupport support;
    return support;
}

BOOL CKsdTwainSupport::Initialize() {
    m_bInitialised = TRUE;
    // No TWAIN source manager exists on this system.
    m_bInstalled = FALSE;
    return m_bInstalled;
}

void CKsdTwainSupport::CloseTWAIN() {
    DisableTWAIN();
    m_bInitialised = FALSE;
    m_bInstalled = FALSE;
}

BOOL CKsdTwainSupport::ReadyTWAIN(BOOL) const {
    // The commands stay offered, so that asking for a device tells the user
    // that none can be reached.
    return TRUE;
}

BOOL CKsdTwainSupport::EnableTWAIN(HWND hWnd) {
    if (!m_bInstalled) return FALSE;
    m_hOwner = hWnd;
    return TRUE;
}

void CKsdTwainSupport::DisableTWAIN() {
    m_hOwner = nullptr;
}

BOOL CKsdTwainSupport::SelectTWAIN(HWND) {
    return m_bInstalled;
}

BOOL CKsdTwainSupport::GetDIBData(CKstDIB* pDib) {
    // Nothing is ever acquired without a source manager.
    if (pDib) pDib->Destroy();
    return FALSE;
}

UINT CKsdTwainSupport::GetTwainMessage() {
    static const UINT message = RegisterWindowMessage("KsdTwainSupport::Notify");
    return message;
}

#include "support/ViewerLink.h"

#include "platform/kst/StringFuncs.h"

namespace {
UINT g_notifyMessage = 0;
constexpr const char* kSeparator = "\n";
} // namespace

CViewerLink& CViewerLink::Instance() {
    static CViewerLink link;
    return link;
}

UINT CViewerLink::NotifyMessage() {
    return g_notifyMessage;
}

BOOL CViewerLink::Connect() {
    m_bFailed = FALSE;
    // There is no automation server on the desktop: the browser is not installed,
    // whatever the program asks of it. The notification message stays unnamed.
    m_bCreated = FALSE;
    m_bConnected = FALSE;
    return m_bCreated;
}

void CViewerLink::Release() {
    m_bConnected = FALSE;
}

BOOL CViewerLink::IsAvailable(BOOL bQuery) {
    if (m_bFailed) {
        if (bQuery) return FALSE;
        if (Connect()) Release();
    }
    return bQuery ? m_bConnected : m_bCreated;
}

void CViewerLink::SetFileTypes(const CStringArray& types) {
    ContainStringItem(types, m_strFileTypes, kSeparator);
}

BOOL CViewerLink::IsVisible() {
    // The browser window exists only while a connection is held.
    return m_bConnected;
}

void CViewerLink::SetOwner(long hWnd) {
    // Kept for the next connection, which sends it with the file types and categories.
    m_nOwner = hWnd;
}

void CViewerLink::Show(BOOL) {
    // Not installed: the callers offer the file dialog.
    if (!IsAvailable(FALSE)) return;
    if (!m_bConnected) Connect();
}

void CViewerLink::OpenCategories() {
    Show(TRUE);
}

CString CViewerLink::GetSelectedPath() {
    // No browser, no picture picked in it.
    return CString();
}

void CViewerLink::SetAcceptable(BOOL) {
    // Only a connected browser asks whether a dragged picture is acceptable.
}

void CViewerLink::ClearCategories() {
    m_categories.RemoveAll();
}

void CViewerLink::AddCategory(const CStringArray& words) {
    CString text;
    ContainStringItem(words, text, kSeparator);
    m_categories.Add(text);
}

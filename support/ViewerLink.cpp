#include "support/ViewerLink.h"

#include "platform/kst/StringFuncs.h"

UINT CViewerLink::s_nNotifyMessage = 0;

namespace {
constexpr const char* kSeparator = "\n";
} // namespace

CViewerLink& CViewerLink::Instance() {
    static CViewerLink link;
    return link;
}

void CViewerLink::SetServerFactory(ServerFactory factory) {
    CViewerLink& link = Instance();
    link.Release();
    link.m_factory = std::move(factory);
}

UINT CViewerLink::NotifyMessage() {
    return s_nNotifyMessage;
}

BOOL CViewerLink::Connect() {
    if (m_pServer) return TRUE;
    // Without a factory there is no automation server: the browser is not
    // installed, whatever the program asks of it.
    if (!m_factory) return FALSE;
    m_pServer = m_factory();
    if (!m_pServer) return FALSE;
    if (!s_nNotifyMessage) {
        const CString name = m_pServer->GetMessageName();
        if (!name.IsEmpty()) s_nNotifyMessage = RegisterWindowMessage(name);
    }
    SendState();
    return TRUE;
}

void CViewerLink::SendState() {
    if (!m_pServer) return;
    m_pServer->SetOwner(m_hOwner);
    m_pServer->SetFileTypes(m_strFileTypes);
    m_pServer->SetCategories(m_categories);
}

void CViewerLink::Release() {
    m_pServer.reset();
}

BOOL CViewerLink::IsAvailable(BOOL bQuery) {
    if (bQuery || m_pServer) return m_pServer != nullptr;
    // A probe: a connection that can be made is dropped again.
    if (!Connect()) return FALSE;
    Release();
    return TRUE;
}

void CViewerLink::SetFileTypes(const CStringArray& types) {
    m_strFileTypes.Empty();
    ContainStringItem(types, m_strFileTypes, kSeparator);
    if (m_pServer) m_pServer->SetFileTypes(m_strFileTypes);
}

BOOL CViewerLink::IsVisible() {
    // The browser window exists only while a connection is held.
    return m_pServer && m_pServer->IsVisible();
}

void CViewerLink::SetOwner(HWND hWnd) {
    // Kept for the next connection, which sends it with the file types and categories.
    m_hOwner = hWnd;
    if (m_pServer) m_pServer->SetOwner(hWnd);
}

void CViewerLink::Show(BOOL bShow) {
    if (!Connect()) return;
    m_pServer->Show(bShow);
}

void CViewerLink::OpenCategories() {
    if (!m_pServer) {
        if (!Connect()) return;
    } else {
        SendState();
    }
    m_pServer->OpenCategories();
}

CString CViewerLink::GetSelectedPath() {
    return m_pServer ? m_pServer->GetSelectedPath() : CString();
}

void CViewerLink::SetAcceptable(BOOL bAcceptable) {
    // Only a connected browser asks whether its picture is acceptable.
    if (m_pServer) m_pServer->SetAcceptable(bAcceptable);
}

void CViewerLink::ClearCategories() {
    m_categories.RemoveAll();
    if (m_pServer) m_pServer->SetCategories(m_categories);
}

void CViewerLink::AddCategory(const CStringArray& words) {
    CString text;
    ContainStringItem(words, text, kSeparator);
    m_categories.Add(text);
    if (m_pServer) m_pServer->SetCategories(m_categories);
}

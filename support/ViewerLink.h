#pragma once
// CViewerLink: the one link to the maker's image-browser program, a window of
// picture thumbnails driven by automation ("DiVivi.Document"). It keeps what the
// program last told the browser (owner window, file types, categories) so that
// it can be sent again after a reconnection.
//
// A connection is a CViewerServer made by the server factory. The desktop has
// no such browser and no automation, so the program installs no factory: the
// connection fails, IsAvailable answers FALSE and the callers offer the file
// dialog instead. Tests install a browser of their own.
#include "platform/core/CollArrays.h"
#include "platform/core/String.h"
#include "platform/ui/WinDefs.h"

#include <functional>
#include <memory>

// What one automation connection to the browser does.
class CViewerServer {
public:
    virtual ~CViewerServer() = default;
    // The name of the window message the browser sends its owner.
    virtual CString GetMessageName() = 0;
    virtual void SetOwner(HWND hWnd) = 0;
    // The file extensions joined by line feeds.
    virtual void SetFileTypes(const CString& types) = 0;
    // One entry a category, its words joined by line feeds.
    virtual void SetCategories(const CStringArray& categories) = 0;
    virtual void OpenCategories() = 0;
    virtual void Show(BOOL bShow) = 0;
    virtual BOOL IsVisible() = 0;
    virtual CString GetSelectedPath() = 0;
    virtual void SetAcceptable(BOOL bAcceptable) = 0;
};

class CViewerLink {
public:
    static constexpr const char* kProgId = "DiVivi.Document";
    // The browser's notifications to its owner (wParam of the message).
    enum : WPARAM { notifyClosed = 0, notifyChosen = 1, notifyGone = 2, notifyMayTake = 3 };

    static CViewerLink& Instance();
    using ServerFactory = std::function<std::unique_ptr<CViewerServer>()>;
    // Replaces the way a connection is made (none: not installed) and drops
    // the connection held.
    static void SetServerFactory(ServerFactory factory);

    // bQuery: only whether a connection is held now; else the browser is probed.
    BOOL IsAvailable(BOOL bQuery);
    void SetFileTypes(const CStringArray& types);
    BOOL IsVisible();
    void SetOwner(HWND hWnd);
    void Show(BOOL bShow);
    // Connects when needed, sends owner, file types and categories again and
    // opens the browser on its categories.
    void OpenCategories();
    CString GetSelectedPath();
    void SetAcceptable(BOOL bAcceptable);
    void ClearCategories();
    void AddCategory(const CStringArray& words);
    // Drops the connection (the browser closes, the program ends).
    void Release();

    HWND GetOwner() const { return m_hOwner; }
    const CString& GetFileTypes() const { return m_strFileTypes; }
    const CStringArray& GetCategories() const { return m_categories; }
    // The message the browser sends its owner; 0 until it named one.
    static UINT NotifyMessage();
    // The same number as a variable, for message-map entries.
    static UINT s_nNotifyMessage;

private:
    BOOL Connect();
    void SendState();

    std::unique_ptr<CViewerServer> m_pServer;
    ServerFactory m_factory;
    HWND m_hOwner = nullptr;
    CString m_strFileTypes;
    CStringArray m_categories;
};

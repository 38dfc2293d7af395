#pragma once
// CViewerLink: the one link to the maker's image-browser program, a window of
// picture thumbnails driven by automation ("DiVivi.Document"). It keeps what the
// program last told the browser (owner window, file types, categories) so that
// it can be sent again after a reconnection. The desktop has no such browser and
// no automation: the connection fails, IsAvailable answers FALSE and the callers
// offer the file dialog instead.
#include "platform/core/CollArrays.h"
#include "platform/core/String.h"

class CViewerLink {
public:
    static constexpr const char* kProgId = "DiVivi.Document";
    static CViewerLink& Instance();

    // bQuery: only whether a connection is held now; else the browser is probed.
    BOOL IsAvailable(BOOL bQuery);
    void SetFileTypes(const CStringArray& types);
    BOOL IsVisible();
    void SetOwner(long hWnd);
    void Show(BOOL bShow);
    void OpenCategories();
    CString GetSelectedPath();
    void SetAcceptable(BOOL bAcceptable);
    void ClearCategories();
    void AddCategory(const CStringArray& words);
    // Drops the connection (the browser closes, the program ends).
    void Release();

    long GetOwner() const { return m_nOwner; }
    const CString& GetFileTypes() const { return m_strFileTypes; }
    const CStringArray& GetCategories() const { return m_categories; }
    // The message the browser sends its owner; 0 until it named one.
    static UINT NotifyMessage();

private:
    BOOL Connect();

    BOOL m_bConnected = FALSE;
    BOOL m_bCreated = FALSE;
    BOOL m_bFailed = TRUE;
    long m_nOwner = 0;
    CString m_strFileTypes;
    CStringArray m_categories;
};

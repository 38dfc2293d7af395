#pragma once
// A window's saved placement in the profile: section and entry of the caller, the
// value "left top right bottom show". A missing or damaged value, or one that lies
// off every screen, leaves the window where the layer puts it.
#include "platform/core/String.h"
#include "platform/ui/WinDefs.h"

class CWnd;

class CKsclWindowPos {
public:
    CKsclWindowPos(LPCTSTR lpszEntry, LPCTSTR lpszSection);
    // Sets the rectangle of cs and the show command; FALSE when nothing was saved.
    BOOL RestorePosition(CREATESTRUCT& cs, int& nShowCmd);
    BOOL SavePosition(CWnd* pWnd);
    BOOL SavePosition(HWND hWnd);

private:
    CString m_strEntry;
    CString m_strSection;
};

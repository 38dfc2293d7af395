#pragma once
// The base class library's cursors by key: system cursors by IDC_ number and the
// program's cursors from res/cursors/<id>.cur (or .png with the hot spot in the
// middle). SetCursor shows the cursor of a key on the window under the mouse.
#include "platform/ui/WinDefs.h"

#include <QCursor>
#include <map>
#include <memory>

class CKsclCursor {
public:
    virtual ~CKsclCursor() = default;
    virtual HCURSOR GetHandle() const = 0;
};

class CKsclSystemCursor : public CKsclCursor {
public:
    explicit CKsclSystemCursor(UINT idc) : m_idc(idc) {}
    HCURSOR GetHandle() const override;

private:
    UINT m_idc;
};

class CKsclResourceCursor : public CKsclCursor {
public:
    CKsclResourceCursor(UINT nID, HINSTANCE hInstance = nullptr);
    HCURSOR GetHandle() const override { return m_hCursor; }

private:
    HCURSOR m_hCursor = nullptr;
};

class CKsclCursorManager {
public:
    CKsclCursorManager() = default;
    virtual ~CKsclCursorManager() { UnRegisterAllCursor(); }
    void InitializeCursorManager() {}
    // Takes ownership; a key registered again gets the new cursor.
    void RegisterCursor(int nKey, CKsclCursor* pCursor);
    // FALSE for a key that has no cursor.
    BOOL SetCursor(int nKey);
    HCURSOR GetCursor(int nKey) const;
    void UnRegisterAllCursor();
    int GetCount() const { return int(m_cursors.size()); }

private:
    std::map<int, std::unique_ptr<CKsclCursor>> m_cursors;
};

// The Qt cursor of a handle (system cursors by IDC_ number, loaded ones by handle).
QCursor CursorFromHandle(HCURSOR hCursor);
// A cursor resource as a handle, loaded once; null when there is none.
HCURSOR LoadResourceCursor(UINT nID);

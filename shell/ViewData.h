#pragma once
// One open view as the restore list keeps it for the next start: the view's
// class, whether its frame was the active window, its show state, the frame's
// normal rectangle and a text of the view's own. Text form:
//   class;active;show;left,top,right,bottom[;extra]
// with active "1"/"0" and show "N", "I" (minimised) or "Z" (maximised).
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CWnd;

class CViewData : public CObject {
    DECLARE_DYNCREATE(CViewData)
public:
    enum { showNormal = 0, showMinimized = 1, showMaximized = 2 };
    // The coordinate of a placement that could not be read.
    static constexpr LONG kDefaultCoord = LONG(0x80000000);

    CViewData();
    // Reads the view's class and its frame's placement and activity.
    void Capture(CWnd* pView, LPCSTR lpszExtra);
    CString Format() const;
    void Parse(LPCSTR lpszText);
    // FALSE when the rectangle cannot place a window (never read, or empty):
    // such a frame takes the default placement.
    BOOL HasPlacement() const;

    RECT m_rcNormal{0, 0, 0, 0};
    CString m_strViewClass;
    int m_nShow = showNormal;
    CString m_strExtra;
    BOOL m_bActive = FALSE;
};

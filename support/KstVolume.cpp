/*
 * Creates the volume control by its kind name; the window class name and create context are
 * ignored.
 */
#include "support/KstVolume.h"

#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstVolume, CWnd)

BOOL CKstVolume::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext*) {
    return CreateControl(kKind, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

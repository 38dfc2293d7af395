/*
 * Sets the look and behaviour of one button control by writing numbered properties. Create must
 * come first, and there are no getters, so a caller that needs a setting later must remember it.
 */
#include "support/KstTimerButton.h"

#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstTimerButton, CWnd)

BOOL CKstTimerButton::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                             CWnd* pParentWnd, UINT nID, CCreateContext*) {
    return CreateControl(kKind, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CKstTimerButton::SetStyle5(long v) {
    SetProperty(5, VT_I4, int(v));
}

void CKstTimerButton::SetStyle8(long v) {
    SetProperty(8, VT_I4, int(v));
}

void CKstTimerButton::SetStyle12(BOOL v) {
    SetProperty(12, VT_BOOL, v);
}

void CKstTimerButton::SetFast(BOOL v) {
    SetProperty(13, VT_BOOL, v);
}

void CKstTimerButton::SetDirection(long v) {
    SetProperty(14, VT_I4, int(v));
}

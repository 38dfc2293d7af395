/*
 * Drives a bitmap button control of kind kst.bmpbutton through numbered properties and methods.
 * Each number, with its type code and argument order, must match what the control expects. This
 * class caches nothing, so a getter asks the control afresh.
 */
#include "support/KstBmpButton.h"

#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstBmpButton, CWnd)

BOOL CKstBmpButton::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID, CCreateContext*) {
    // The class name and create context are ignored; the kind string alone selects the control.
    return CreateControl(kKind, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CKstBmpButton::SetToolBarStyle(BOOL v) {
    SetProperty(1, VT_BOOL, v);
}

void CKstBmpButton::SetButtonKind(long v) {
    SetProperty(2, VT_I4, int(v));
}

CString CKstBmpButton::GetCaption() const {
    return KstWrap::GetText(this, 3);
}

void CKstBmpButton::SetCaption(LPCTSTR v) {
    SetProperty(3, VT_BSTR, v);
}

void CKstBmpButton::SetFlat(BOOL v) {
    SetProperty(6, VT_BOOL, v);
}

void CKstBmpButton::SetStyle7(long v) {
    SetProperty(7, VT_I4, int(v));
}

void CKstBmpButton::SetStyle9(long v) {
    SetProperty(9, VT_I4, int(v));
}

void CKstBmpButton::SelectButton(long nIndex, BOOL bSelect) {
    // The VTS_ strings join into one parameter list, so they need one entry per argument, in the
    // same order.
    KstWrap::CallVoid(this, 18, VTS_I4 VTS_BOOL, int(nIndex), bSelect);
}

BOOL CKstBmpButton::IsSelected(long nIndex) {
    return KstWrap::Call<BOOL>(this, 19, VT_BOOL, VTS_I4, int(nIndex));
}

BOOL CKstBmpButton::SetItemState(long nIndex, long nState) {
    return KstWrap::Call<BOOL>(this, 20, VT_BOOL, VTS_I4 VTS_I4, int(nIndex), int(nState));
}

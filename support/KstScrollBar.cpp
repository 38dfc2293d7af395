/*
 * Passes typed calls on to one numeric control by dispatch number. Create makes the control and
 * comes first, since the other methods talk to it. Setters write a property directly; getters and
 * methods go through the KstWrap helpers, which pair each number with a VARIANT type. No value is
 * kept on this side, so a read asks the control again.
 */
#include "support/KstScrollBar.h"

#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstScrollBar, CWnd)

BOOL CKstScrollBar::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID, CCreateContext*) {
    return CreateControl(kKind, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CKstScrollBar::SetLower(double v) {
    SetProperty(4, VT_R8, v);
}

void CKstScrollBar::SetUpper(double v) {
    SetProperty(5, VT_R8, v);
}

void CKstScrollBar::SetSuffix(LPCTSTR v) {
    SetProperty(6, VT_BSTR, v);
}

long CKstScrollBar::GetValue() const {
    // The helper starts from 0, so a read that delivers nothing looks the same as a real value of
    // 0.
    return KstWrap::GetLong(this, 19);
}

void CKstScrollBar::SetValue(long v) {
    SetProperty(19, VT_I4, int(v));
}

double CKstScrollBar::GetRealValue() const {
    return KstWrap::GetReal(this, 20);
}

void CKstScrollBar::SetRealValue(double v) {
    SetProperty(20, VT_R8, v);
}

CString CKstScrollBar::GetValueText() const {
    return KstWrap::GetText(this, 21);
}

void CKstScrollBar::SetRealRange(double dMax, double dMin, long nDecimals, double dReserved) {
    // The upper bound goes first: a range of 0 to 100 is passed as 100, 0.
    KstWrap::CallVoid(this, 22, VTS_R8 VTS_R8 VTS_I4 VTS_R8, dMax, dMin, int(nDecimals), dReserved);
}

void CKstScrollBar::SetRange(long nFirst, long nSecond, long nReserved) {
    KstWrap::CallVoid(this, 23, VTS_I4 VTS_I4 VTS_I4, int(nFirst), int(nSecond), int(nReserved));
}

void CKstScrollBar::GetSel(long* pStart, long* pEnd) {
    KstWrap::CallVoid(this, 33, VTS_PI4 VTS_PI4, reinterpret_cast<LONG*>(pStart),
                      reinterpret_cast<LONG*>(pEnd));
}

void CKstScrollBar::SetSel(long nStart, long nEnd, BOOL bNoScroll) {
    KstWrap::CallVoid(this, 34, VTS_I4 VTS_I4 VTS_BOOL, int(nStart), int(nEnd), bNoScroll);
}

void CKstScrollBar::ReplaceSel(LPCTSTR lpszText) {
    KstWrap::CallVoid(this, 35, VTS_BSTR, lpszText);
}

BOOL CKstScrollBar::CheckValue(long hOkButton) {
    return KstWrap::Call<BOOL>(this, 38, VT_BOOL, VTS_I4, int(hOkButton));
}

/*
 * Drives one tab control through numbered dispatch methods. Create makes the control, and the
 * other calls then reach it through KstWrap::Call, which returns whatever the control wrote into a
 * zeroed result. A BOOL method therefore answers FALSE, and a count 0, when nothing is written
 * back.
 */
#include "support/KstTab.h"

#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstTab, CWnd)

BOOL CKstTab::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                     CWnd* pParentWnd, UINT nID, CCreateContext*) {
    return CreateControl(kKind, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

long CKstTab::GetTabData(long nIndex) {
    // A result of 0 can be stored data of 0 or no answer at all, so 0 is a poor choice for data
    // that must be recognised.
    return KstWrap::Call<LONG>(this, 4, VT_I4, VTS_I4, int(nIndex));
}

BOOL CKstTab::AddTab(LPCTSTR lpszText, long nData) {
    return KstWrap::Call<BOOL>(this, 5, VT_BOOL, VTS_BSTR VTS_I4, lpszText, int(nData));
}

long CKstTab::GetTabCount() {
    return KstWrap::Call<LONG>(this, 6, VT_I4, VTS_NONE);
}

long CKstTab::GetCurTab() {
    return KstWrap::Call<LONG>(this, 8, VT_I4, VTS_NONE);
}

BOOL CKstTab::SelectTab(long nIndex, BOOL bNotify) {
    return KstWrap::Call<BOOL>(this, 9, VT_BOOL, VTS_I4 VTS_BOOL, int(nIndex), bNotify);
}

BOOL CKstTab::SetTabText(long nIndex, LPCTSTR lpszText) {
    return KstWrap::Call<BOOL>(this, 11, VT_BOOL, VTS_I4 VTS_BSTR, int(nIndex), lpszText);
}

BOOL CKstTab::DeleteTab(long nIndex) {
    return KstWrap::Call<BOOL>(this, 13, VT_BOOL, VTS_I4, int(nIndex));
}

BOOL CKstTab::DeleteAllTabs(BOOL bRedraw) {
    return KstWrap::Call<BOOL>(this, 14, VT_BOOL, VTS_BOOL, bRedraw);
}

BOOL CKstTab::SetTabBitmap(long nIndex, LPCTSTR lpszBitmap) {
    return KstWrap::Call<BOOL>(this, 16, VT_BOOL, VTS_I4 VTS_BSTR, int(nIndex), lpszBitmap);
}

BOOL CKstTab::EnableTab(long nIndex, BOOL bEnable) {
    return KstWrap::Call<BOOL>(this, 17, VT_BOOL, VTS_I4 VTS_BOOL, int(nIndex), bEnable);
}

BOOL CKstTab::GetPageRect(CStringArray* pRect, long nReserved) {
    // The array travels as a bare pointer, so it must stay alive for the whole call.
    return KstWrap::Call<BOOL>(this, 19, VT_BOOL, VTS_PTR VTS_I4, pRect, int(nReserved));
}

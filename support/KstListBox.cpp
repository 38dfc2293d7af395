/*
 * Gives typed C++ access to a list control whose work is done behind dispatch numbers. Create
 * makes the control of kind kKind; the other methods each turn into one property access or one
 * call with a fixed number. No item data is held here, so results come straight from the control.
 * In each call the number, the result type, the VTS_ list and the order of the arguments must
 * agree, so change them together.
 */
#include "support/KstListBox.h"

#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstListBox, CWnd)

BOOL CKstListBox::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, CCreateContext*) {
    // The class name and the creation context are ignored; kKind alone picks the control.
    return CreateControl(kKind, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

long CKstListBox::GetSelIndex() const {
    return KstWrap::GetLong(this, 22);
}

void CKstListBox::SetSelIndex(long v) {
    // Number 22 serves both directions: read in GetSelIndex, written here. VT_I4 is a 32-bit value
    // while long is wider on some platforms, hence the int casts here and below.
    SetProperty(22, VT_I4, int(v));
}

long CKstListBox::GetCount() {
    return KstWrap::Call<LONG>(this, 24, VT_I4, VTS_NONE);
}

long CKstListBox::GetTopIndex() {
    return KstWrap::Call<LONG>(this, 28, VT_I4, VTS_NONE);
}

long CKstListBox::SetTopIndex(long nIndex) {
    return KstWrap::Call<LONG>(this, 29, VT_I4, VTS_I4, int(nIndex));
}

long CKstListBox::GetItemData(long nIndex) {
    return KstWrap::Call<LONG>(this, 30, VT_I4, VTS_I4, int(nIndex));
}

long CKstListBox::SetItemData(long nIndex, long nData) {
    // Item data travels as 32 bits, so a pointer or a larger number does not survive a round trip
    // where long has 64 bits.
    return KstWrap::Call<LONG>(this, 31, VT_I4, VTS_I4 VTS_I4, int(nIndex), int(nData));
}

long CKstListBox::AddString(LPCTSTR lpszText) {
    return KstWrap::Call<LONG>(this, 44, VT_I4, VTS_BSTR, lpszText);
}

long CKstListBox::DeleteString(long nIndex) {
    return KstWrap::Call<LONG>(this, 45, VT_I4, VTS_I4, int(nIndex));
}

long CKstListBox::InsertString(long nIndex, LPCTSTR lpszText) {
    return KstWrap::Call<LONG>(this, 46, VT_I4, VTS_I4 VTS_BSTR, int(nIndex), lpszText);
}

void CKstListBox::ResetContent() {
    KstWrap::CallVoid(this, 47, VTS_NONE);
}

CString CKstListBox::GetText(long nIndex) {
    return KstWrap::Call<CString>(this, 55, VT_BSTR, VTS_I4, int(nIndex));
}

BOOL CKstListBox::AddCheckItem(LPCTSTR lpszText, BOOL bChecked, LPCTSTR lpszSub) {
    return KstWrap::Call<BOOL>(this, 59, VT_BOOL, VTS_BSTR VTS_BOOL VTS_BSTR, lpszText, bChecked,
                               lpszSub);
}

BOOL CKstListBox::InsertCheckItem(long nIndex, LPCTSTR lpszText, BOOL bChecked, LPCTSTR lpszSub) {
    return KstWrap::Call<BOOL>(this, 60, VT_BOOL, VTS_I4 VTS_BSTR VTS_BOOL VTS_BSTR, int(nIndex),
                               lpszText, bChecked, lpszSub);
}

BOOL CKstListBox::GetCheck(long nIndex) {
    return KstWrap::Call<BOOL>(this, 61, VT_BOOL, VTS_I4, int(nIndex));
}

BOOL CKstListBox::SetCheck(long nIndex, BOOL bCheck) {
    return KstWrap::Call<BOOL>(this, 62, VT_BOOL, VTS_I4 VTS_BOOL, int(nIndex), bCheck);
}

BOOL CKstListBox::SetItemColor(long nIndex, COLORREF crText) {
    return KstWrap::Call<BOOL>(this, 63, VT_BOOL, VTS_I4 VTS_I4, int(nIndex), int(crText));
}

void CKstListBox::Refresh() {
    KstWrap::CallVoid(this, 65, VTS_NONE);
}

BOOL CKstListBox::IsSelectable(long nIndex) {
    return KstWrap::Call<BOOL>(this, 66, VT_BOOL, VTS_I4, int(nIndex));
}

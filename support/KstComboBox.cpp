/*
 * Wraps a combo box control whose properties and methods are reached by number. Create picks one
 * of two control kinds from the window style, and the other members then forward to that control
 * without keeping a copy of its text, items or selection. Properties go through SetProperty and
 * the KstWrap getters, methods through KstWrap::Call or CallVoid, where the result type, VT_ code
 * and VTS_ list have to agree with the arguments.
 */
#include "support/KstComboBox.h"

#include "platform/ui/DialogTemplate.h"
#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstComboBox, CWnd)

BOOL CKstComboBox::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID, CCreateContext*) {
    // A drop-down list has no edit field.
    const bool list = (dwStyle & 0x3) == CBS_DROPDOWNLIST;
    // The low two style bits hold the combo type: 3 (CBS_DROPDOWNLIST) gives kst.combolist, while
    // 1 (CBS_SIMPLE) and 2 (CBS_DROPDOWN) give kst.combo. Masking keeps the other style bits out
    // of the comparison.
    return CreateControl(list ? "kst.combolist" : kKind, lpszWindowName, dwStyle, rect, pParentWnd,
                         nID);
}

void CKstComboBox::SetToolBarStyle(BOOL v) {
    SetProperty(3, VT_BOOL, v);
}

void CKstComboBox::SetCellStyle(BOOL v) {
    SetProperty(4, VT_BOOL, v);
}

void CKstComboBox::SetCellFrame(BOOL v) {
    SetProperty(7, VT_BOOL, v);
}

void CKstComboBox::SetImeMode(long v) {
    // VT_I4 stands for 32 bits, while long is wider on some platforms; the cast makes the
    // argument's size fit the code.
    SetProperty(15, VT_I4, int(v));
}

void CKstComboBox::SetCellCombo(BOOL v) {
    SetProperty(20, VT_BOOL, v);
}

void CKstComboBox::SetMaxLength(long v) {
    SetProperty(22, VT_I4, int(v));
}

void CKstComboBox::SetEditMode(long v) {
    SetProperty(27, VT_I4, int(v));
}

CString CKstComboBox::GetText() const {
    return KstWrap::GetText(this, 28);
}

void CKstComboBox::SetText(LPCTSTR v) {
    SetProperty(28, VT_BSTR, v);
}

long CKstComboBox::GetSelIndex() const {
    // Property 29 is separate from methods 32 and 33, which also deal with the selected index.
    return KstWrap::GetLong(this, 29);
}

void CKstComboBox::SetSelIndex(long v) {
    SetProperty(29, VT_I4, int(v));
}

CString CKstComboBox::GetEditText() const {
    return KstWrap::GetText(this, 30);
}

void CKstComboBox::SetEditText(LPCTSTR v) {
    SetProperty(30, VT_BSTR, v);
}

long CKstComboBox::GetCount() {
    return KstWrap::Call<LONG>(this, 31, VT_I4, VTS_NONE);
}

long CKstComboBox::GetCurSel() {
    return KstWrap::Call<LONG>(this, 32, VT_I4, VTS_NONE);
}

long CKstComboBox::SetCurSel(long nIndex) {
    return KstWrap::Call<LONG>(this, 33, VT_I4, VTS_I4, int(nIndex));
}

long CKstComboBox::GetEditSel() {
    // Both ends share one 32-bit result: a selection from 2 to 5 reads as 0x00050002. SetEditSel
    // takes them as two separate arguments instead.
    return KstWrap::Call<LONG>(this, 34, VT_I4, VTS_NONE);
}

BOOL CKstComboBox::SetEditSel(long nStart, long nEnd) {
    return KstWrap::Call<BOOL>(this, 36, VT_BOOL, VTS_I4 VTS_I4, int(nStart), int(nEnd));
}

long CKstComboBox::AddString(LPCTSTR lpszText) {
    return KstWrap::Call<LONG>(this, 39, VT_I4, VTS_BSTR, lpszText);
}

long CKstComboBox::DeleteString(long nIndex) {
    return KstWrap::Call<LONG>(this, 40, VT_I4, VTS_I4, int(nIndex));
}

void CKstComboBox::ResetContent() {
    KstWrap::CallVoid(this, 42, VTS_NONE);
}

long CKstComboBox::InsertString(long nIndex, LPCTSTR lpszText) {
    return KstWrap::Call<LONG>(this, 44, VT_I4, VTS_I4 VTS_BSTR, int(nIndex), lpszText);
}

long CKstComboBox::FindString(long nStart, LPCTSTR lpszText) {
    return KstWrap::Call<LONG>(this, 45, VT_I4, VTS_I4 VTS_BSTR, int(nStart), lpszText);
}

long CKstComboBox::FindStringExact(long nStart, LPCTSTR lpszText) {
    return KstWrap::Call<LONG>(this, 50, VT_I4, VTS_I4 VTS_BSTR, int(nStart), lpszText);
}

long CKstComboBox::GetStrings(CStringArray* pStrings) {
    // VTS_PTR hands over the address of the caller's own array, so the array must stay alive
    // during the call.
    return KstWrap::Call<LONG>(this, 53, VT_I4, VTS_PTR, pStrings);
}

long CKstComboBox::SetStrings(CStringArray* pStrings, long nFlags) {
    return KstWrap::Call<LONG>(this, 54, VT_I4, VTS_PTR VTS_I4, pStrings, int(nFlags));
}

CString CKstComboBox::GetLBText(long nIndex) {
    return KstWrap::Call<CString>(this, 56, VT_BSTR, VTS_I4, int(nIndex));
}

void CKstComboBox::SetValue(long nValue) {
    KstWrap::CallVoid(this, 61, VTS_I4, int(nValue));
}

long CKstComboBox::GetValue() {
    return KstWrap::Call<LONG>(this, 62, VT_I4, VTS_NONE);
}

long CKstComboBox::SelectString(long nStart, LPCTSTR lpszText) {
    return KstWrap::Call<LONG>(this, 64, VT_I4, VTS_I4 VTS_BSTR, int(nStart), lpszText);
}

void CKstComboBox::SaveHistory(LPCTSTR lpszKey, LPCTSTR lpszSection, LPCTSTR lpszEntry) {
    // Key, section and entry go in the same order as in LoadHistory; the two must stay alike for a
    // saved list to be found again.
    KstWrap::CallVoid(this, 72, VTS_BSTR VTS_BSTR VTS_BSTR, lpszKey, lpszSection, lpszEntry);
}

BOOL CKstComboBox::SetDropSize(long nWidth, long nItems) {
    return KstWrap::Call<BOOL>(this, 74, VT_BOOL, VTS_I4 VTS_I4, int(nWidth), int(nItems));
}

long CKstComboBox::LoadHistory(LPCTSTR lpszKey, LPCTSTR lpszSection, LPCTSTR lpszEntry) {
    return KstWrap::Call<LONG>(this, 76, VT_I4, VTS_BSTR VTS_BSTR VTS_BSTR, lpszKey, lpszSection,
                               lpszEntry);
}

void CKstComboBox::SetInitialText(LPCTSTR lpszText) {
    KstWrap::CallVoid(this, 77, VTS_BSTR, lpszText);
}

CString CKstComboBox::GetReading() {
    return KstWrap::Call<CString>(this, 78, VT_BSTR, VTS_NONE);
}

// The window handle travels as a plain 32-bit number, so callers convert it to a window handle
// before using it.
long CKstComboBox::GetEditHandle() {
    return KstWrap::Call<LONG>(this, 79, VT_I4, VTS_NONE);
}

void CKstComboBox::PrepareRead() {
    KstWrap::CallVoid(this, 80, VTS_NONE);
}

/*
 * Wraps an edit control of kind kst.edit, turning each member call into a numbered property access
 * or method call. Text, reading and selection are fetched from the control when asked for, since
 * no copy is kept here.
 */
#include "support/KstEdit.h"

#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstEdit, CWnd)

BOOL CKstEdit::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, CCreateContext*) {
    return CreateControl(kKind, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CKstEdit::SetCellStyle(BOOL v) {
    SetProperty(3, VT_BOOL, v);
}

void CKstEdit::SetCellStyle5(BOOL v) {
    SetProperty(5, VT_BOOL, v);
}

void CKstEdit::SetCellFrame(BOOL v) {
    SetProperty(7, VT_BOOL, v);
}

void CKstEdit::SetEntryStyle(BOOL v) {
    SetProperty(8, VT_BOOL, v);
}

CString CKstEdit::GetReading() const {
    return KstWrap::GetText(this, 15);
}

void CKstEdit::SetReading(LPCTSTR v) {
    SetProperty(15, VT_BSTR, v);
}

CString CKstEdit::GetText() const {
    // Negative numbers are the ids OLE reserves for stock properties, so this one is not part of
    // the control's own numbering, as 15 is.
    return KstWrap::GetText(this, -517);
}

void CKstEdit::GetSel(long* pStart, long* pEnd) {
    KstWrap::CallVoid(this, 21, VTS_PI4 VTS_PI4, reinterpret_cast<LONG*>(pStart),
                      reinterpret_cast<LONG*>(pEnd));
}

void CKstEdit::SetLimitText(long nMax) {
    KstWrap::CallVoid(this, 23, VTS_I4, int(nMax));
}

void CKstEdit::ReplaceSel(LPCTSTR lpszText) {
    KstWrap::CallVoid(this, 26, VTS_BSTR, lpszText);
}

void CKstEdit::SetSel(long nStart, long nEnd, BOOL bNoScroll) {
    // Start, end and scroll flag must keep this order, which the VTS_ list describes by type only:
    // swapping the two positions would go unnoticed.
    KstWrap::CallVoid(this, 29, VTS_I4 VTS_I4 VTS_BOOL, int(nStart), int(nEnd), bNoScroll);
}

void CKstEdit::SetupCell(long nWidth, long nIme, long nMaxLen, long nReserved,
                         LPCTSTR lpszReserved) {
    KstWrap::CallVoid(this, 38, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_BSTR, int(nWidth), int(nIme),
                      int(nMaxLen), int(nReserved), lpszReserved);
}

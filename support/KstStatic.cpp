/*
 * Forwards caption, font and drawing settings to one static control, a dispatch number for each.
 * Create must run first, because the setters address the control it makes. Nothing is cached here,
 * so GetCaption asks the control for its text each time.
 */
#include "support/KstStatic.h"

#include "support/KstWrapperCalls.h"

IMPLEMENT_DYNCREATE(CKstStatic, CWnd)

BOOL CKstStatic::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext*) {
    return CreateControl(kKind, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

CString CKstStatic::GetCaption() const {
    return KstWrap::GetText(this, 1);
}
void CKstStatic::SetCaption(LPCTSTR s) {
    SetProperty(1, VT_BSTR, s);
}
void CKstStatic::SetBold(BOOL b) {
    SetProperty(2, VT_BOOL, b);
}
void CKstStatic::SetItalic(BOOL b) {
    SetProperty(4, VT_BOOL, b);
}
void CKstStatic::SetTextHeight(long n) {
    SetProperty(6, VT_I4, int(n));
}
void CKstStatic::SetFaceName(LPCTSTR s) {
    SetProperty(15, VT_BSTR, s);
}
void CKstStatic::SetDrawMode(LPCTSTR s) {
    SetProperty(16, VT_BSTR, s);
}
void CKstStatic::SetCounterStyle1(long n) {
    SetProperty(23, VT_I4, int(n));
}
void CKstStatic::SetCounterStyle2(long n) {
    SetProperty(24, VT_I4, int(n));
}
void CKstStatic::SetPictureValue(long n) {
    SetProperty(25, VT_I4, int(n));
}
void CKstStatic::MarkLine(long nLine, long nArg, BOOL b1, BOOL b2, BOOL b3) {
    // The type string must match the arguments in number and order: two 32-bit integers, then
    // three BOOLs.
    KstWrap::CallVoid(this, 34, VTS_I4 VTS_I4 VTS_BOOL VTS_BOOL VTS_BOOL, int(nLine), int(nArg), b1,
                      b2, b3);
}

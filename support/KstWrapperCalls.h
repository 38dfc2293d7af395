#pragma once
// Shared bodies of the typed wrappers of the maker's controls: one dispatch call
// each, by number, with the VARIANT types of the framework.
#include "platform/core/String.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/Wnd.h"

namespace KstWrap {
inline CString GetText(const CWnd* w, DISPID id) {
    CString s;
    w->GetProperty(id, VT_BSTR, &s);
    return s;
}
inline long GetLong(const CWnd* w, DISPID id) {
    LONG n = 0;
    w->GetProperty(id, VT_I4, &n);
    return n;
}
inline double GetReal(const CWnd* w, DISPID id) {
    double d = 0;
    w->GetProperty(id, VT_R8, &d);
    return d;
}
inline BOOL GetBool(const CWnd* w, DISPID id) {
    BOOL b = FALSE;
    w->GetProperty(id, VT_BOOL, &b);
    return b;
}
// A method with a result of type R (LONG, BOOL, CString) and the given parameters.
template <class R, class... A>
R Call(CWnd* w, DISPID id, VARTYPE vtRet, const char* params, A... a) {
    R r{};
    w->InvokeHelper(id, DISPATCH_METHOD, vtRet, &r, reinterpret_cast<const BYTE*>(params), a...);
    return r;
}
template <class... A> void CallVoid(CWnd* w, DISPID id, const char* params, A... a) {
    w->InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>(params),
                    a...);
}
} // namespace KstWrap

#pragma once
// Dispatch of the maker's controls (ActiveX in the original): the VARIANT types and
// parameter lists of CWnd::GetProperty, SetProperty and InvokeHelper, and the
// event-sink maps that deliver a control's events, by control id and event number,
// to the window that holds the control.
//
//   BEGIN_EVENTSINK_MAP(CMyDlg, CDialog)
//       ON_EVENT(CMyDlg, IDC_NAME, 4, OnNameKillFocus, VTS_NONE)
//       ON_EVENT(CMyDlg, IDC_LIST, 10, OnCheckChanged, VTS_I4 VTS_PI4 VTS_I4)
//   END_EVENTSINK_MAP()
//
// A handler takes the event's arguments in order (numbers, BOOL, double, LPCTSTR or
// CString, and pointers for the out and address arguments) and returns void or BOOL
// (FALSE lets the event go on to the base class's map).
#include "platform/core/String.h"
#include "platform/ui/CmdTarget.h"

#include <QVariant>

#include <list>
#include <type_traits>
#include <utility>

class QWidget;
class KstCtrl;

using DISPID = LONG;
using VARTYPE = WORD;
constexpr VARTYPE VT_EMPTY = 0, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_BSTR = 8,
                  VT_BOOL = 11, VT_VARIANT = 12, VT_I8 = 20, VT_MFCBYREF = 0x40;
constexpr WORD DISPATCH_METHOD = 0x1, DISPATCH_PROPERTYGET = 0x2, DISPATCH_PROPERTYPUT = 0x4;
constexpr DISPID DISPID_TEXT = -517, DISPID_CAPTION = -518;

// Parameter lists of InvokeHelper: one byte per parameter.
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_BOOL "\x0B"
#define VTS_COLOR VTS_I4
#define VTS_HANDLE VTS_I4
#define VTS_PI4 "\x43"
#define VTS_PBOOL "\x4B"
// An address passed as a number (a CStringArray*, a RECT*): pointer-sized here.
#define VTS_PTR "\x14"

struct AFX_EVENTSINKMAP_ENTRY {
    UINT nCtlFirst; // 0 ends the table
    UINT nCtlLast;
    DISPID dispid;
    BOOL (*pfn)(CCmdTarget* target, UINT nCtlID, QVariantList& args);
};
struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

// Delivers an event through the target's event-sink maps; FALSE when no handler took it.
BOOL AfxDispatchControlEvent(CCmdTarget* pTarget, UINT nCtlID, DISPID dispid, QVariantList& args);
// Lets the events of the maker's control in a widget reach the window that holds it.
void AfxConnectControlEvents(QWidget* controlWidget);

namespace EventSinkDetail {
struct Holder {
    std::list<QByteArray> texts;
};
template <class A> A Arg(QVariantList& args, int i, Holder& h) {
    using D = std::remove_cv_t<std::remove_reference_t<A>>;
    const QVariant v = i < args.size() ? args.at(i) : QVariant();
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        h.texts.push_back(v.toString().toUtf8());
        return const_cast<D>(h.texts.back().constData());
    } else if constexpr (std::is_pointer_v<D>) {
        return reinterpret_cast<D>(v.value<quintptr>());
    } else if constexpr (std::is_same_v<D, CString>) {
        return CString(v.toString());
    } else if constexpr (std::is_floating_point_v<D>) {
        return D(v.toDouble());
    } else {
        return D(v.toLongLong());
    }
}
template <class T, class C, class R, class... A, size_t... I>
BOOL Invoke(T* obj, R (C::*pmf)(A...), QVariantList& args, std::index_sequence<I...>) {
    Holder h;
    if constexpr (std::is_void_v<R>) {
        (obj->*pmf)(Arg<A>(args, int(I), h)...);
        return TRUE;
    } else {
        return BOOL((obj->*pmf)(Arg<A>(args, int(I), h)...));
    }
}
template <class T, class C, class R, class... A, size_t... I>
BOOL InvokeRange(T* obj, R (C::*pmf)(UINT, A...), UINT id, QVariantList& args,
                 std::index_sequence<I...>) {
    Holder h;
    if constexpr (std::is_void_v<R>) {
        (obj->*pmf)(id, Arg<A>(args, int(I), h)...);
        return TRUE;
    } else {
        return BOOL((obj->*pmf)(id, Arg<A>(args, int(I), h)...));
    }
}
template <class T, class C, class R, class... A>
BOOL Call(T* obj, R (C::*pmf)(A...), QVariantList& args) {
    return Invoke(obj, pmf, args, std::index_sequence_for<A...>{});
}
template <class T, class C, class R, class... A>
BOOL CallRange(T* obj, R (C::*pmf)(UINT, A...), UINT id, QVariantList& args) {
    return InvokeRange(obj, pmf, id, args, std::index_sequence_for<A...>{});
}
} // namespace EventSinkDetail

#define DECLARE_EVENTSINK_MAP()                                                                    \
protected:                                                                                         \
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();                                          \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                   \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const {                                    \
        return GetThisEventSinkMap();                                                              \
    }                                                                                              \
    const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap() {                                      \
        using TheBaseSinkClass = baseClass;                                                        \
        static const AFX_EVENTSINKMAP_ENTRY _eventsinkEntries[] = {

#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                                      \
    {UINT(id), UINT(id), DISPID(dispid), [](CCmdTarget* t_, UINT, QVariantList& a_) -> BOOL {      \
         return EventSinkDetail::Call(static_cast<theClass*>(t_), &theClass::pfnHandler, a_);      \
     }},
#define ON_EVENT_RANGE(theClass, idFirst, idLast, dispid, pfnHandler, vtsParams)                   \
    {UINT(idFirst), UINT(idLast), DISPID(dispid),                                                  \
     [](CCmdTarget* t_, UINT id_, QVariantList& a_) -> BOOL {                                      \
         return EventSinkDetail::CallRange(static_cast<theClass*>(t_), &theClass::pfnHandler, id_, \
                                           a_);                                                    \
     }},

#define END_EVENTSINK_MAP()                                                                        \
    { 0, 0, 0, nullptr }                                                                           \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_EVENTSINKMAP sinkMap = {&TheBaseSinkClass::GetThisEventSinkMap,               \
                                             &_eventsinkEntries[0]};                               \
    return &sinkMap;                                                                               \
    }

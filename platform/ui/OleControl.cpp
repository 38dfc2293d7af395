// CWnd's side of the maker's controls: creation by kind, properties and methods by
// dispatch number, and the delivery of their events through event-sink maps.
#include "platform/gdi/DC.h"
#include "platform/ui/KstCtrl.h"
#include "platform/ui/ControlText.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/Wnd.h"

#include <QPainter>
#include <QPointer>
#include <cstdarg>
#include <memory>

// The root that ends every walk over the maps: its one entry has a null pfn, which ends the entry
// list, and its null base pointer ends the chain.
const AFX_EVENTSINKMAP* CCmdTarget::GetThisEventSinkMap() {
    static const AFX_EVENTSINKMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    static const AFX_EVENTSINKMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_EVENTSINKMAP* CCmdTarget::GetEventSinkMap() const {
    return GetThisEventSinkMap();
}

// Searches from the target's most derived map down to the root. An entry fits when the event
// number is equal and the control number lies in its range, so 100 to 105 takes control 103. A
// handler that answers FALSE lets the search go on to later entries and base maps.
BOOL AfxDispatchControlEvent(CCmdTarget* pTarget, UINT nCtlID, DISPID dispid, QVariantList& args) {
    if (!pTarget) return FALSE;
    for (const AFX_EVENTSINKMAP* map = pTarget->GetEventSinkMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_EVENTSINKMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
            if (e->dispid == dispid && nCtlID >= e->nCtlFirst && nCtlID <= e->nCtlLast &&
                e->pfn(pTarget, nCtlID, args))
                return TRUE;
        if (map->pfnGetBaseMap == nullptr) break;
    }
    return FALSE;
}

void AfxConnectControlEvents(QWidget* controlWidget) {
    KstCtrl* ctrl = KstCtrl::FromWidget(controlWidget);
    if (!ctrl) return;
    // The sink may outlive the widget, so it holds a guarded pointer that turns null when the
    // widget is deleted.
    QPointer<QWidget> guard(controlWidget);
    ctrl->SetEventSink([guard](int nEventId, QVariantList& args) {
        if (!guard) return;
        CWnd* wnd = CWnd::FromWidget(guard);
        // The CWnd found must stand for this very widget; otherwise the event would go out under
        // another window's number.
        if (!wnd || wnd->GetWidget() != guard) return;
        const HWND hWnd = wnd->GetSafeHwnd();
        // The container is the nearest window above the control.
        CWnd* parent = wnd->GetParent();
        if (!parent || !hWnd) return;
        // A painter of the control reaches the handler as a device context over it.
        std::vector<std::unique_ptr<CDC>> dcs;
        for (QVariant& a : args) {
            // Only painters are exchanged; other arguments reach the handler as they are.
            if (a.metaType() != QMetaType::fromType<QPainter*>()) continue;
            QPainter* painter = a.value<QPainter*>();
            auto dc = std::make_unique<CDC>();
            const QPaintDevice* device = painter ? painter->device() : nullptr;
            // Without a device to measure, the control's own size stands in.
            dc->AttachPainter(painter,
                              device ? QSize(device->width(), device->height()) : guard->size());
            a = QVariant::fromValue(quintptr(dc->GetSafeHdc()));
            // The list keeps each device context alive until the handler has returned, since the
            // argument now holds only its handle as a number.
            dcs.push_back(std::move(dc));
        }
        AfxDispatchControlEvent(parent, UINT(wnd->GetDlgCtrlID()), DISPID(nEventId), args);
    });
}

namespace {
// Answers null unless the window's widget is itself the control's main widget, so callers can
// treat plain windows and missing widgets alike.
KstCtrl* ControlOf(const CWnd* wnd) {
    QWidget* w = wnd ? wnd->GetWidget() : nullptr;
    KstCtrl* c = w ? KstCtrl::FromWidget(w) : nullptr;
    return c && c->Widget() == w ? c : nullptr;
}

// Writes the value through an untyped pointer, so the caller's variable must have exactly the type
// that vt names. For VT_BSTR it must be a constructed CString, as it is assigned to. VT_BOOL is
// normalised: -1 is stored as 1. An unlisted type leaves the variable untouched.
void Store(const QVariant& v, VARTYPE vt, void* pv) {
    if (!pv) return;
    switch (vt & ~VT_MFCBYREF) {
    case VT_BOOL:
        *static_cast<BOOL*>(pv) = v.toInt() != 0;
        break;
    case VT_I2:
        *static_cast<SHORT*>(pv) = SHORT(v.toInt());
        break;
    case VT_I4:
        *static_cast<LONG*>(pv) = LONG(v.toLongLong());
        break;
    case VT_I8:
        *static_cast<LONG_PTR*>(pv) = LONG_PTR(v.toLongLong());
        break;
    case VT_R4:
        *static_cast<float*>(pv) = float(v.toDouble());
        break;
    case VT_R8:
        *static_cast<double*>(pv) = v.toDouble();
        break;
    case VT_BSTR:
        *static_cast<CString*>(pv) = CString(v.toString());
        break;
    default:
        break;
    }
}

// Takes one argument from the list, which is passed by reference so that the next call continues
// after it. The types read are those after C's default promotions: BOOL and short arrive as int,
// float as double. A type that differs from what was passed would spoil this argument and those
// after it.
QVariant Fetch(VARTYPE vt, va_list& ap) {
    // A by-reference argument travels as its address in a number, whatever the base type.
    if (vt & VT_MFCBYREF) return QVariant::fromValue(quintptr(va_arg(ap, void*)));
    switch (vt) {
    case VT_BOOL:
    case VT_I2:
    case VT_I4:
        return QVariant(va_arg(ap, int));
    case VT_I8:
        return QVariant::fromValue(quintptr(va_arg(ap, long long)));
    case VT_R4:
    case VT_R8:
        return QVariant(va_arg(ap, double));
    case VT_BSTR: {
        // Text is read as UTF-8; a null pointer becomes an invalid value, not an empty string.
        const char* s = va_arg(ap, const char*);
        return s ? QVariant(QString::fromUtf8(s)) : QVariant();
    }
    default:
        return QVariant();
    }
}
} // namespace

BOOL CWnd::CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, void*, BOOL, void*) {
    // A window that already has a widget is refused, so one CWnd never takes on a second control
    // here.
    if (m_widget || !pParentWnd || !pParentWnd->GetWidget() || !pszClass) return FALSE;
    QString kind = QString::fromUtf8(pszClass);
    if (kind == u"kst.edit" && (dwStyle & 0x4))
        kind = QStringLiteral("kst.multiedit"); // ES_MULTILINE
    KstCtrl* ctrl = KstCtrl::Create(kind, pParentWnd->GetWidget());
    if (!ctrl) return FALSE;
    QWidget* w = ctrl->Widget();
    w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (pszWindowName && *pszWindowName) ControlText::Set(w, QString::fromUtf8(pszWindowName));
    if (dwStyle & WS_DISABLED) w->setEnabled(false);
    // Until the attach succeeds nothing else owns up to the control, so a failure deletes it and
    // leaves this window as it was.
    if (!Attach(w)) {
        delete w;
        return FALSE;
    }
    m_nID = nID;
    m_dwStyle = dwStyle | WS_CHILD;
    // Connected after the attach because the sink finds the CWnd through the widget. The geometry
    // and text set above therefore send the parent no events through this sink.
    AfxConnectControlEvents(w);
    if (dwStyle & WS_VISIBLE) w->show();
    return TRUE;
}

// Asks the control first, then, for the text number only, the widget's general text. If neither
// knows the property, it warns and stores an empty string or 0, so the caller's variable is still
// set for the types Store handles.
void CWnd::GetProperty(LONG dwDispID, WORD vtProp, void* pvProp) const {
    QVariant v;
    if (KstCtrl* c = ControlOf(this)) v = c->GetProperty(dwDispID);
    if (!v.isValid() && dwDispID == DISPID_TEXT) {
        QString text;
        if (ControlText::Get(GetWidget(), text)) v = text;
    }
    if (!v.isValid()) {
        qWarning("GetProperty: control %d has no property %d", GetDlgCtrlID(), int(dwDispID));
        v = vtProp == VT_BSTR ? QVariant(QString()) : QVariant(0);
    }
    Store(v, vtProp, pvProp);
}

void CWnd::SetProperty(LONG dwDispID, WORD vtProp, ...) {
    va_list ap;
    va_start(ap, vtProp);
    const QVariant v = Fetch(vtProp, ap);
    va_end(ap);
    KstCtrl* c = ControlOf(this);
    // Falls through to the general text when there is no control or the control refuses the
    // number.
    if (c && c->SetProperty(dwDispID, v)) return;
    if (dwDispID == DISPID_TEXT && ControlText::Set(GetWidget(), v.toString())) return;
    qWarning("SetProperty: control %d has no property %d", GetDlgCtrlID(), int(dwDispID));
}

void CWnd::InvokeHelper(LONG dwDispID, WORD wFlags, WORD vtRet, void* pvRet,
                        const BYTE* pbParamInfo, ...) {
    QVariantList args;
    va_list ap;
    va_start(ap, pbParamInfo);
    // The parameter description is a zero-terminated string with one type byte per argument; two
    // bytes take two arguments, in order. A null description means no arguments.
    for (const BYTE* p = pbParamInfo; p && *p; ++p)
        args.append(Fetch(VARTYPE(*p), ap));
    va_end(ap);
    KstCtrl* c = ControlOf(this);
    QVariant result;
    if (c) {
        // The flags are tried as method, then property read, then property write, each only while
        // there is no valid result. A successful write returns at once and leaves pvRet alone.
        if (wFlags & DISPATCH_METHOD) result = c->Invoke(dwDispID, args);
        if (!result.isValid() && (wFlags & DISPATCH_PROPERTYGET)) result = c->GetProperty(dwDispID);
        if (!result.isValid() && (wFlags & DISPATCH_PROPERTYPUT) && !args.isEmpty() &&
            c->SetProperty(dwDispID, args.first()))
            return;
    }
    if (!result.isValid()) {
        // Methods without a result answer an invalid value too; only a control that
        // does not know the number is worth a warning.
        if (vtRet != VT_EMPTY || !c) {
            qWarning("InvokeHelper: control %d has no member %d", GetDlgCtrlID(), int(dwDispID));
            result = vtRet == VT_BSTR ? QVariant(QString()) : QVariant(0);
        }
    }
    // A result type of VT_EMPTY means that the caller expects nothing, so pvRet is not touched.
    if (vtRet != VT_EMPTY) Store(result, vtRet, pvRet);
}

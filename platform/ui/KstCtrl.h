#pragma once
// The maker's controls as Qt widgets. Each is driven as its ActiveX original was: by
// dispatch number, properties read and written, methods called with their
// arguments, and its events fired by number to a sink (the dialog that holds the
// control, through its event-sink map).
//
// Arguments and results are QVariants: numbers as int or double, BOOL as int, text
// as QString, pointer arguments (VTS_PI4, a RECT*, a CStringArray*) as quintptr, and
// the painter of an owner-drawing event as QPainter* (KstPainterArg).
// Events hand their arguments in a list that the sink may change (out flags).
#include "platform/core/Types.h"

#include <QHash>
#include <QPainter>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <vector>

class KstCtrl {
public:
    using EventSink = std::function<void(int nEventId, QVariantList& args)>;

    virtual ~KstCtrl();
    virtual QWidget* Widget() = 0;

    // An invalid QVariant when the control has no such property.
    virtual QVariant GetProperty(int dispid) const;
    // False when the control has no such property.
    virtual bool SetProperty(int dispid, const QVariant& value);
    // The method's result (invalid for none); an invalid QVariant for an unknown method.
    virtual QVariant Invoke(int dispid, const QVariantList& args);

    void SetEventSink(EventSink sink) { m_sink = std::move(sink); }
    // Fires an event and answers the arguments as the sink left them.
    QVariantList Fire(int nEventId, QVariantList args = {});

    // The control a widget belongs to (the widget itself or an ancestor up to the control).
    static KstCtrl* FromWidget(const QWidget* widget);
    // The window text of a control whose widget is not one of Qt's text widgets;
    // false when the control leaves its text to the widget it is.
    virtual bool GetWindowText(QString& text) const;
    virtual bool SetWindowText(const QString& text);
    // The owner-draw style of a dialog template's control.
    virtual void SetOwnerDrawStyle(bool bOwnerDraw);

    // A control by the kind name of dialog templates ("kst.edit", "kst.combo", ...);
    // null for an unknown kind. The control library registers its kinds at start-up.
    using Creator = KstCtrl* (*)(QWidget* parent);
    static void RegisterKind(const QString& kind, Creator create);
    static KstCtrl* Create(const QString& kind, QWidget* parent);
    static bool IsKind(const QString& kind);

protected:
    // The dispatch table of a control class: a property (get and/or set), a method
    // (call), or a property that the control only keeps (all three empty).
    template <class T> struct Member {
        int dispid;
        QVariant (*get)(const T&);
        void (*set)(T&, const QVariant&);
        QVariant (*call)(T&, const QVariantList&);
    };
    template <class T> static const Member<T>* Find(const std::vector<Member<T>>& table, int id) {
        for (const Member<T>& m : table)
            if (m.dispid == id) return &m;
        return nullptr;
    }
    template <class T> QVariant DispGet(const std::vector<Member<T>>& table, int id) const {
        const Member<T>* m = Find(table, id);
        if (!m) return {};
        if (m->get) return m->get(static_cast<const T&>(*this));
        return m_kept.value(id, QVariant(0));
    }
    template <class T>
    bool DispSet(const std::vector<Member<T>>& table, int id, const QVariant& v) {
        const Member<T>* m = Find(table, id);
        if (!m || m->call) return false;
        if (m->set)
            m->set(static_cast<T&>(*this), v);
        else
            m_kept[id] = v;
        return true;
    }
    template <class T>
    QVariant DispCall(const std::vector<Member<T>>& table, int id, const QVariantList& args) {
        const Member<T>* m = Find(table, id);
        if (!m || !m->call) return {};
        return m->call(static_cast<T&>(*this), args);
    }

    void Register(QWidget* widget);
    static int Arg(const QVariantList& args, int i, int def = 0) {
        return i < args.size() ? args.at(i).toInt() : def;
    }
    static double ArgReal(const QVariantList& args, int i) {
        return i < args.size() ? args.at(i).toDouble() : 0;
    }
    static QString ArgText(const QVariantList& args, int i) {
        return i < args.size() ? args.at(i).toString() : QString();
    }
    template <class P> static P* ArgPtr(const QVariantList& args, int i) {
        return i < args.size() ? reinterpret_cast<P*>(args.at(i).value<quintptr>()) : nullptr;
    }

    QHash<int, QVariant> m_kept;

private:
    EventSink m_sink;
    QWidget* m_registered = nullptr;
};

// Input-method mode of a field: 1 kanji input on, 2 off; other values leave it.
void KstSetImeMode(QWidget* w, int mode);

// Argument helpers for callers of Invoke.
inline QVariant KstPtr(const void* p) {
    return QVariant::fromValue(quintptr(p));
}

// A device context argument of an event: the painter the control draws with. The
// window layer hands it on as the HDC of a device context over that painter.
Q_DECLARE_METATYPE(QPainter*)
inline QVariant KstPainterArg(QPainter* p) {
    return QVariant::fromValue(p);
}

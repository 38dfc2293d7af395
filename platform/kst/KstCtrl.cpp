/*
 * Creates controls from their kind names and finds the control object that belongs to a Qt widget.
 * A control enters the shared widget map through Register and leaves it in its destructor, and
 * FromWidget searches the map between those two moments. Events go out through Fire to the sink,
 * if one is set.
 */
#include "platform/kst/KstCtrl.h"

#include "platform/kst/KstBmpButtonCtrl.h"
#include "platform/kst/KstComboBoxCtrl.h"
#include "platform/kst/KstEditCtrl.h"
#include "platform/kst/KstListBoxCtrl.h"
#include "platform/kst/KstScrollBarCtrl.h"
#include "platform/kst/KstStaticCtrl.h"
#include "platform/kst/KstTabCtrl.h"
#include "platform/kst/KstTimerButtonCtrl.h"
#include "platform/kst/KstVolumeCtrl.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>

namespace {
QHash<const QWidget*, KstCtrl*>& Controls() {
    static QHash<const QWidget*, KstCtrl*> map;
    return map;
}

// One row serves both Create and IsKind. The lambdas capture nothing, so they convert to plain
// function pointers.
struct KindEntry {
    const char* name;
    KstCtrl* (*create)(QWidget* parent);
};
constexpr KindEntry kKinds[] = {
    {"kst.edit", [](QWidget* p) -> KstCtrl* { return new KstEditCtrl(p); }},
    {"kst.multiedit", [](QWidget* p) -> KstCtrl* { return new KstMultiEditCtrl(p); }},
    {"kst.combo", [](QWidget* p) -> KstCtrl* { return new KstComboBoxCtrl(p); }},
    {"kst.combolist", [](QWidget* p) -> KstCtrl* { return new KstComboBoxCtrl(p, true); }},
    {"kst.list", [](QWidget* p) -> KstCtrl* { return new KstListBoxCtrl(p); }},
    {"kst.number", [](QWidget* p) -> KstCtrl* { return new KstScrollBarCtrl(p); }},
    {"kst.static", [](QWidget* p) -> KstCtrl* { return new KstStaticCtrl(p); }},
    {"kst.tab", [](QWidget* p) -> KstCtrl* { return new KstTabCtrl(p); }},
    {"kst.timer", [](QWidget* p) -> KstCtrl* { return new KstTimerButtonCtrl(p); }},
    {"kst.bmpbutton", [](QWidget* p) -> KstCtrl* { return new KstBmpButtonCtrl(p); }},
    {"kst.volume", [](QWidget* p) -> KstCtrl* { return new KstVolumeCtrl(p); }},
    {"kst.foldertree", [](QWidget* p) -> KstCtrl* { return new KstFolderTreeCtrl(p); }},
};
} // namespace

// Mode 1 turns the input method on, 2 turns it off, and other values change nothing. An editable
// combo box takes its text in an inner line edit with its own attribute, so both are set.
void KstSetImeMode(QWidget* w, int mode) {
    if (!w || (mode != 1 && mode != 2)) return;
    w->setAttribute(Qt::WA_InputMethodEnabled, mode == 1);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, mode == 1);
}

// The widget pointer is only a key here and is not dereferenced, so the widget may already be
// gone.
KstCtrl::~KstCtrl() {
    if (m_registered) Controls().remove(m_registered);
}

void KstCtrl::Register(QWidget* widget) {
    m_registered = widget;
    Controls().insert(widget, this);
}

QVariant KstCtrl::GetProperty(int) const {
    return {};
}
bool KstCtrl::SetProperty(int, const QVariant&) {
    return false;
}
QVariant KstCtrl::Invoke(int, const QVariantList&) {
    return {};
}

// The sink runs before the list is returned; without a sink the caller gets its arguments back
// unchanged.
QVariantList KstCtrl::Fire(int nEventId, QVariantList args) {
    if (m_sink) m_sink(nEventId, args);
    return args;
}

// Walks up the parents, so an inner widget, such as a combo box's line edit, leads to the control
// around it.
KstCtrl* KstCtrl::FromWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (KstCtrl* c = Controls().value(w)) return c;
    return nullptr;
}

KstCtrl* KstCtrl::Create(const QString& kind, QWidget* parent) {
    for (const KindEntry& k : kKinds)
        if (kind.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) return k.create(parent);
    return nullptr;
}

bool KstCtrl::IsKind(const QString& kind) {
    for (const KindEntry& k : kKinds)
        if (kind.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

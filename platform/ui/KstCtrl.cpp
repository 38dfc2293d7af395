/*
 * Links Qt widgets to their KstCtrl objects and creates controls by kind name, using two
 * process-wide tables. The virtual methods here are the answers of a control that supports
 * nothing; derived classes override what they have.
 */
#include "platform/ui/KstCtrl.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>

namespace {
// The table owns neither side; the destructor removes the entry so that FromWidget cannot return a
// deleted control.
QHash<const QWidget*, KstCtrl*>& Controls() {
    static QHash<const QWidget*, KstCtrl*> map;
    return map;
}

QHash<QString, KstCtrl::Creator>& Kinds() {
    static QHash<QString, KstCtrl::Creator> kinds;
    return kinds;
}
} // namespace

void KstSetImeMode(QWidget* w, int mode) {
    if (!w || (mode != 1 && mode != 2)) return;
    w->setAttribute(Qt::WA_InputMethodEnabled, mode == 1);
    // An editable combo box takes its typing in an inner line edit, which needs the same setting.
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, mode == 1);
}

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

// The list is this call's own copy: the sink changes it in place, and without a sink it comes back
// as given.
QVariantList KstCtrl::Fire(int nEventId, QVariantList args) {
    if (m_sink) m_sink(nEventId, args);
    return args;
}

KstCtrl* KstCtrl::FromWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (KstCtrl* c = Controls().value(w)) return c;
    return nullptr;
}

bool KstCtrl::GetWindowText(QString&) const {
    return false;
}
bool KstCtrl::SetWindowText(const QString&) {
    return false;
}
void KstCtrl::SetOwnerDrawStyle(bool) {}

void KstCtrl::RegisterKind(const QString& kind, Creator create) {
    Kinds().insert(kind.toLower(), create);
}

KstCtrl* KstCtrl::Create(const QString& kind, QWidget* parent) {
    // Kind names are stored and looked up in lower case; an unknown one yields a null creator.
    const Creator create = Kinds().value(kind.toLower());
    return create ? create(parent) : nullptr;
}

bool KstCtrl::IsKind(const QString& kind) {
    return Kinds().contains(kind.toLower());
}

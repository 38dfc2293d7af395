/*
 * A numeric field with spin buttons, driven by numbered properties and calls: Table pairs each
 * number with its getter, setter or call, and GetProperty, SetProperty and Invoke look it up
 * there. The text in the line edit can differ from the spin box's value while the user types, so
 * CheckTyped parses the text itself and the value properties prefer its result. Changes leave as
 * events from two handlers set up in the constructor, which share m_changedSinceEnter so that one
 * edit is not told twice.
 */
#include "platform/kstctrl/KstScrollBarCtrl.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <cmath>

const std::vector<KstCtrl::Member<KstScrollBarCtrl>>& KstScrollBarCtrl::Table() {
    using S = KstScrollBarCtrl;
    static const std::vector<Member<S>> table = {
        {4, [](const S& s) { return QVariant(s.minimum()); },
         [](S& s, const QVariant& v) { s.setMinimum(v.toDouble()); }, nullptr},
        {5, [](const S& s) { return QVariant(s.maximum()); },
         [](S& s, const QVariant& v) { s.setMaximum(v.toDouble()); }, nullptr},
        {6, [](const S& s) { return QVariant(s.suffix().trimmed()); },
         [](S& s, const QVariant& v) {
             const QString t = v.toString();
             s.setSuffix(t.isEmpty() ? QString() : QStringLiteral(" ") + t);
         },
         nullptr},
        {19,
         [](const S& s) {
             double v = s.value();
             // CheckTyped writes v only when the text is good, so a half-typed or out-of-range
             // text answers the last accepted value instead.
             s.CheckTyped(&v);
             return QVariant(int(std::lround(v)));
         },
         [](S& s, const QVariant& v) { s.setValue(v.toInt()); }, nullptr},
        {20,
         [](const S& s) {
             double v = s.value();
             s.CheckTyped(&v);
             return QVariant(v);
         },
         [](S& s, const QVariant& v) { s.setValue(v.toDouble()); }, nullptr},
        {21, [](const S& s) { return QVariant(s.TypedText()); }, nullptr, nullptr},
        {22, nullptr, nullptr,
         [](S& s, const QVariantList& a) {
             s.SetRealRange(ArgReal(a, 0), ArgReal(a, 1), Arg(a, 2));
             return QVariant();
         }},
        {23, nullptr, nullptr,
         [](S& s, const QVariantList& a) {
             s.SetIntRange(Arg(a, 0), Arg(a, 1));
             return QVariant();
         }},
        {33, nullptr, nullptr,
         [](S& s, const QVariantList& a) {
             QLineEdit* e = s.lineEdit();
             // Without a selection both answers are the cursor position, because selectedText() is
             // then empty.
             const int st = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
             if (LONG* p = ArgPtr<LONG>(a, 0)) *p = st;
             if (LONG* p = ArgPtr<LONG>(a, 1)) *p = st + int(e->selectedText().size());
             return QVariant();
         }},
        {34, nullptr, nullptr,
         [](S& s, const QVariantList& a) {
             QLineEdit* e = s.lineEdit();
             const int len = int(s.TypedText().size());
             const int st = std::clamp(Arg(a, 0), 0, len);
             // A negative end means the end of the number. With "120 mm" and the suffix " mm", len
             // is 3, so the arguments 0 and -1 select "120" and leave the suffix out.
             const int en = Arg(a, 1) < 0 ? len : std::clamp(Arg(a, 1), st, len);
             e->setSelection(st, en - st);
             return QVariant();
         }},
        {35, nullptr, nullptr,
         [](S& s, const QVariantList& a) {
             s.lineEdit()->insert(ArgText(a, 0));
             return QVariant();
         }},
        {38, nullptr, nullptr,
         [](S& s, const QVariantList&) {
             if (s.CheckTyped()) return QVariant(TRUE);
             s.setFocus(Qt::OtherFocusReason);
             s.selectAll();
             return QVariant(FALSE);
         }},
    };
    return table;
}

KstScrollBarCtrl::KstScrollBarCtrl(QWidget* parent) : QDoubleSpinBox(parent) {
    Register(this);
    setDecimals(0);
    setRange(0, 99999);
    // Without this, valueChanged would fire for each key, and the owner would get events 1 and 2
    // for half-typed numbers.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    auto number = [this](double v) {
        return decimals() ? QVariant(v) : QVariant(int(std::lround(v)));
    };
    connect(this, &QDoubleSpinBox::valueChanged, this, [this, number](double v) {
        // The spin box emits valueChanged before editingFinished, so the flag is already set when
        // the handler below tests it. Buttons and setValue set it too when they change the value.
        m_changedSinceEnter = true;
        Fire(1, {number(v), 1});
        Fire(2, {number(v)});
    });
    // Enter on a value that did not change still tells the value, with the flag clear.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this, number]() {
        if (!m_changedSinceEnter && CheckTyped()) Fire(1, {number(value()), 0});
        m_changedSinceEnter = false;
    });
}

QVariant KstScrollBarCtrl::GetProperty(int dispid) const {
    return DispGet(Table(), dispid);
}
bool KstScrollBarCtrl::SetProperty(int dispid, const QVariant& value) {
    return DispSet(Table(), dispid, value);
}
QVariant KstScrollBarCtrl::Invoke(int dispid, const QVariantList& args) {
    return DispCall(Table(), dispid, args);
}

void KstScrollBarCtrl::SetIntRange(int a, int b) {
    setDecimals(0);
    setRange(std::min(a, b), std::max(a, b));
}

void KstScrollBarCtrl::SetRealRange(double max, double min, int decimals) {
    // The decimals must be set before the range, since the spin box rounds its bounds to the
    // current decimals: a bound of 0.25 set under 0 decimals would become 0.
    setDecimals(std::clamp(decimals, 0, 6));
    setRange(std::min(min, max), std::max(min, max));
}

QString KstScrollBarCtrl::TypedText() const {
    QString t = lineEdit()->text();
    if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
    return t.trimmed();
}

void KstScrollBarCtrl::SetTypedText(const QString& text) {
    // This replaces only the text and does not check it; CheckTyped judges it later.
    lineEdit()->setText(text + suffix());
}

bool KstScrollBarCtrl::CheckTyped(double* value) const {
    bool ok = false;
    // The number is read by the widget's locale, so the decimal sign follows it. An empty text is
    // not a number and fails; on each failure *value stays untouched.
    const double v = locale().toDouble(TypedText(), &ok);
    if (!ok || v < minimum() || v > maximum()) return false;
    const double scale = std::pow(10.0, decimals());
    // Refuses more decimal places than the field has. With 1 decimal, 2.5 scales to 25 and passes,
    // while 2.55 scales to 25.5 and fails. The tolerance absorbs binary rounding errors in the
    // product.
    if (std::fabs(v * scale - std::round(v * scale)) > 1e-6) return false;
    if (value) *value = v;
    return true;
}

void KstScrollBarCtrl::focusOutEvent(QFocusEvent* e) {
    // A typed value out of range stays as typed until the dialog checks it.
    const bool valid = CheckTyped();
    // The spin box's own handler would rewrite the text from its value and emit editingFinished.
    // Going straight to QWidget skips both, so call 38 can still find the wrong text.
    if (valid)
        QDoubleSpinBox::focusOutEvent(e);
    else
        QWidget::focusOutEvent(e);
}

/*
 * Turns the control entries of a template into widgets and wraps each one in a CWnd that carries
 * its id and style. Build makes one pass in template order, and that order matters: a label looks
 * for the control after it, and a radio button joins the group opened last. Clear drops the
 * wrappers and groups together, while Release only parts the wrappers from widgets that still
 * live.
 */
#include "platform/ui/DialogControlSet.h"

#include "platform/ui/ControlText.h"
#include "platform/ui/Controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {
constexpr const char* kWantReturn = "postcardWantReturn";

// A kind not listed counts as focusable. The comparison is case-sensitive and relies on Parse
// storing kinds in lower case.
bool IsFocusable(const QString& kind) {
    static const QStringList kStatic = {QStringLiteral("groupbox"), QStringLiteral("ltext"),
                                        QStringLiteral("ctext"),    QStringLiteral("rtext"),
                                        QStringLiteral("picture"),  QStringLiteral("kst.static"),
                                        QStringLiteral("progress"), QStringLiteral("kst.timer")};
    return !kStatic.contains(kind);
}
} // namespace

bool DialogControlSet::KeepsKey(CWnd* w, UINT vk) {
    QWidget* widget = w ? w->GetWidget() : nullptr;
    if (!widget) return false;
    // An open list keeps whatever key is asked about; the property set by Build concerns Enter
    // alone.
    if (auto* c = qobject_cast<QComboBox*>(widget); c && c->view() && c->view()->isVisible())
        return true;
    return vk == VK_RETURN && widget->property(kWantReturn).toBool();
}

void DialogControlSet::Build(const DialogTemplate& t, CWnd* pParent, const QFont& font) {
    Clear();
    const DialogUnits units(font);
    QWidget* parent = pParent->GetWidget();
    bool groupOpen = false;
    // A label's access key leads to the next control that takes the focus.
    QLabel* label = nullptr;
    for (const DialogControlTemplate& c : t.controls) {
        QWidget* w = DialogControls::Create(c, parent);
        if (!w) {
            qWarning("dialog %u: control %d of kind %s cannot be made", t.id, c.id,
                     c.kind.q().toUtf8().constData());
            continue;
        }
        QRect r = units.Map(c.rect);
        // The height of a combo box in a template includes its dropped list.
        if (qobject_cast<QComboBox*>(w)) r.setHeight(std::min(r.height(), w->sizeHint().height()));
        w->setGeometry(r);
        // Without WS_TABSTOP a control can still be clicked into, but Tab passes it by.
        if (!IsFocusable(c.kind.q()))
            w->setFocusPolicy(Qt::NoFocus);
        else
            w->setFocusPolicy((c.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Each new label replaces the waiting one, even if it has no access key. Buttons leave
            // the label waiting, so in the order label, button, edit the label leads to the edit.
            label =
                ControlText::Shown(c.text.q()).contains(QRegularExpression(QStringLiteral("&[^&]")))
                    ? l
                    : nullptr;
        } else if (label && IsFocusable(c.kind.q()) && !qobject_cast<QAbstractButton*>(w)) {
            label->setBuddy(w);
            // QLabel treats "&" as an access key only once it has a buddy, so the text is set
            // again afterwards.
            ControlText::Set(label, label->property("postcardWindowText").toString());
            label = nullptr;
        }
        if ((c.style & ES_WANTRETURN) && (c.style & ES_MULTILINE))
            w->setProperty(kWantReturn, true);
        if (auto* p = qobject_cast<QPushButton*>(w);
            p && (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            p->setDefault(true);
            m_nDefID = UINT(c.id);
        }
        if (c.style & WS_DISABLED) w->setEnabled(false);
        if (c.style & WS_VISIBLE)
            w->show();
        else
            w->hide();

        // Radio buttons belong together from one group start to the next.
        if ((c.style & WS_GROUP) || !groupOpen) {
            // The first control opens a group even without WS_GROUP, so back() below has a group
            // to return.
            m_radioGroups.emplace_back();
            groupOpen = true;
        }
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            m_radioGroups.back().push_back(radio);
            QObject::connect(radio, &QAbstractButton::toggled, radio, [this, radio](bool on) {
                if (on) RadioChecked(radio);
            });
        }

        auto wnd = std::make_unique<CWnd>();
        wnd->Attach(w);
        wnd->SetDlgCtrlID(c.id < 0 ? 0xFFFF : c.id);
        // Visibility and the disabled state were already applied to the widget above, so these
        // bits are left out.
        wnd->ModifyStyle(0, c.style & ~(WS_VISIBLE | WS_DISABLED));
        m_wnds.push_back(std::move(wnd));
    }
}

// With A, B and C in one group, checking B unchecks A and C and leaves other groups alone. The
// blocked signals mean that no listener hears of the unchecking, and a button deleted meanwhile
// reads as null.
void DialogControlSet::RadioChecked(QAbstractButton* button) {
    for (auto& g : m_radioGroups) {
        if (std::find(g.begin(), g.end(), button) == g.end()) continue;
        for (const QPointer<QAbstractButton>& other : g)
            if (other && other != button) {
                QSignalBlocker block(other);
                other->setChecked(false);
            }
        return;
    }
}

void DialogControlSet::Clear() {
    m_wnds.clear();
    m_radioGroups.clear();
    m_nDefID = 0;
}

void DialogControlSet::Release() {
    // The detached objects stay in the list until Clear or the destructor.
    for (auto& c : m_wnds)
        if (c && c->GetWidget()) c->Detach();
}

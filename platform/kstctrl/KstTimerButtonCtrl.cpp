/*
 * A button that repeats a step while held. A left press starts the timer and takes the first step
 * at once, each timeout takes another, and the release stops the timer and fires event 2. The
 * handler of a step can end the repeating early through the flag that Step passes to it.
 */
#include "platform/kstctrl/KstTimerButtonCtrl.h"

#include <QMouseEvent>
#include <QTimer>

const std::vector<KstCtrl::Member<KstTimerButtonCtrl>>& KstTimerButtonCtrl::Table() {
    using B = KstTimerButtonCtrl;
    static const std::vector<Member<B>> table = {
        {5, nullptr, nullptr, nullptr},
        {8, nullptr, nullptr, nullptr},
        {12, nullptr, nullptr, nullptr},
        {13, nullptr, nullptr, nullptr},
        // Arrow direction: 0 towards the first card, 3 towards the last.
        {14, [](const B& b) { return QVariant(b.arrowType() == Qt::RightArrow ? 3 : 0); },
         [](B& b, const QVariant& v) {
             b.setArrowType(v.toInt() == 3 ? Qt::RightArrow : Qt::LeftArrow);
         },
         nullptr},
    };
    return table;
}

KstTimerButtonCtrl::KstTimerButtonCtrl(QWidget* parent)
    : QToolButton(parent), m_timer(new QTimer(this)) {
    Register(this);
    setFocusPolicy(Qt::NoFocus);
    connect(m_timer, &QTimer::timeout, this, [this]() {
        // The timer starts with the long delay and changes to the short one at its first timeout,
        // so steps come at about 0, 400, 480 and 560 ms.
        m_timer->setInterval(kRepeat);
        Step();
    });
}

QVariant KstTimerButtonCtrl::GetProperty(int dispid) const {
    return DispGet(Table(), dispid);
}
bool KstTimerButtonCtrl::SetProperty(int dispid, const QVariant& value) {
    return DispSet(Table(), dispid, value);
}
QVariant KstTimerButtonCtrl::Invoke(int dispid, const QVariantList& args) {
    return DispCall(Table(), dispid, args);
}

bool KstTimerButtonCtrl::IsRepeating() const {
    return m_timer->isActive();
}

void KstTimerButtonCtrl::Step() {
    LONG stop = 0;
    Fire(3, {KstPtr(&stop)});
    // m_down stays set, so the release still fires event 2 after the repeating was stopped.
    if (stop) m_timer->stop();
}

void KstTimerButtonCtrl::mousePressEvent(QMouseEvent* e) {
    QToolButton::mousePressEvent(e);
    if (e->button() != Qt::LeftButton || !isEnabled()) return;
    m_down = true;
    // The timer must start before the first step; the other way round, a stop asked for in that
    // step would be undone.
    m_timer->start(kFirstDelay);
    Step();
}

void KstTimerButtonCtrl::mouseReleaseEvent(QMouseEvent* e) {
    QToolButton::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton || !m_down) return;
    m_down = false;
    m_timer->stop();
    Fire(2);
}

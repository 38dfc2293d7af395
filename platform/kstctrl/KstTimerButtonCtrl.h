#pragma once
// The maker's timer button: while it is held down it repeats its step, first after
// a pause, then at a steady rate, until the handler of the step asks it to stop.
//
// Events: 3 a step (LONG* out flag: set to 1 to stop repeating), 2 released.
#include "platform/ui/KstCtrl.h"

#include <QToolButton>

class QTimer;

class KstTimerButtonCtrl : public QToolButton, public KstCtrl {
    Q_OBJECT
public:
    explicit KstTimerButtonCtrl(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    static constexpr int kFirstDelay = 400;
    static constexpr int kRepeat = 80;
    bool IsRepeating() const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Step();
    static const std::vector<Member<KstTimerButtonCtrl>>& Table();

    QTimer* m_timer;
    bool m_down = false;
};

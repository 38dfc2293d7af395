#pragma once
// The maker's numeric field: a value with spin buttons, a range (integer, or real
// with decimal places), a text after the value, and a check of the typed value.
//
// Events: 1 the value was set (value, flag: 1 changed, 0 entered unchanged), 2 the
// value changed (value).
#include "platform/ui/KstCtrl.h"

#include <QDoubleSpinBox>

class KstScrollBarCtrl : public QDoubleSpinBox, public KstCtrl {
    Q_OBJECT
public:
    explicit KstScrollBarCtrl(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    // The bounds may come in either order.
    void SetIntRange(int a, int b);
    void SetRealRange(double max, double min, int decimals);
    // The typed text as a value; false when it is not a number within the range.
    bool CheckTyped(double* value = nullptr) const;
    // The typed text without the text after the value.
    QString TypedText() const;
    void SetTypedText(const QString& text);
    bool GetWindowText(QString& text) const override {
        text = TypedText();
        return true;
    }
    bool SetWindowText(const QString& text) override {
        SetTypedText(text);
        return true;
    }

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    static const std::vector<Member<KstScrollBarCtrl>>& Table();
    bool m_changedSinceEnter = false;
};

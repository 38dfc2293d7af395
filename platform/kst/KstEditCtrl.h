#pragma once
// The maker's edit control: one line of text with a byte limit in code page 932 and
// the reading (furigana) collected from the input method: the pre-edit text that a
// conversion turned into the committed text is appended to the reading.
//
// Events: 3 focus gained, 4 focus lost, 5 text changed, 13 reading changed (reading).
#include "platform/kst/KstCtrl.h"

#include <QLineEdit>

class KstEditCtrl : public QLineEdit, public KstCtrl {
    Q_OBJECT
public:
    explicit KstEditCtrl(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    QString Reading() const { return m_reading; }
    void SetReading(const QString& reading) { m_reading = reading; }
    // 0: no limit.
    void SetByteLimit(int nBytes);
    int ByteLimit() const { return m_byteLimit; }

protected:
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void TextEdited(const QString& text);
    static const std::vector<Member<KstEditCtrl>>& Table();

    QString m_reading;
    QString m_preedit;
    int m_byteLimit = 0;
};

#pragma once
// The maker's edit control: one line of text with a byte limit in code page 932 and
// the reading (furigana) collected from the input method: the pre-edit text that a
// conversion turned into the committed text is appended to the reading.
//
// Events: 3 focus gained, 4 focus lost, 5 text changed, 13 reading changed (reading).
#include "platform/ui/KstCtrl.h"

#include <QLineEdit>
#include <QPlainTextEdit>

// The reading of what the input method commits: the pre-edit text before a
// commit, or the commit itself when there was none.
class KstReadingCapture {
public:
    // Answers whether the reading grew (the edit's text changed by the commit).
    bool Take(const QInputMethodEvent& e, bool textChanged);
    void Forget() { m_preedit.clear(); }
    QString m_reading;

private:
    QString m_preedit;
};

class KstEditCtrl : public QLineEdit, public KstCtrl {
    Q_OBJECT
public:
    explicit KstEditCtrl(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    QString Reading() const { return m_capture.m_reading; }
    void SetReading(const QString& reading) { m_capture.m_reading = reading; }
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

    KstReadingCapture m_capture;
    int m_byteLimit = 0;
};

// The multi-line form of the edit control (ES_MULTILINE): the same numbers, lines
// joined by CR LF in the text property.
class KstMultiEditCtrl : public QPlainTextEdit, public KstCtrl {
    Q_OBJECT
public:
    explicit KstMultiEditCtrl(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    QString Text() const;
    void SetText(const QString& text);
    QString Reading() const { return m_capture.m_reading; }
    void SetByteLimit(int nBytes);

protected:
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    static const std::vector<Member<KstMultiEditCtrl>>& Table();

    KstReadingCapture m_capture;
    int m_byteLimit = 0;
    bool m_clipping = false;
};

#pragma once
// The maker's combo box: an edit field over a list, the reading of what is typed
// (as the edit control collects it) and a history list kept in the profile under a
// key path, section and entry.
//
// Events: 5 text changed, 9 selection (index), 12 focus lost, 13 list drops down,
// 14 reading changed (reading).
#include "platform/ui/KstCtrl.h"

#include <QComboBox>

class KstComboBoxCtrl : public QComboBox, public KstCtrl {
    Q_OBJECT
public:
    explicit KstComboBoxCtrl(QWidget* parent = nullptr, bool bDropDownList = false);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    QString Text() const;
    void SetText(const QString& text);
    QString Reading() const { return m_reading; }

    // The history in the profile: HKEY_CURRENT_USER\<key path>\<section>, value <entry>.
    bool SaveHistory(const QString& keyPath, const QString& section, const QString& entry) const;
    int LoadHistory(const QString& keyPath, const QString& section, const QString& entry);

    void showPopup() override;

protected:
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    static const std::vector<Member<KstComboBoxCtrl>>& Table();
    static QString HistoryPath(const QString& keyPath, const QString& section);

    QString m_reading;
    QString m_preedit;
    int m_byteLimit = 0;
    long m_value = 0;
};

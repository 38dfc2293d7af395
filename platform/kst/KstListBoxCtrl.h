#pragma once
// The maker's list box: items with data, optional check marks with a second text,
// text colours per item, and divider lines between groups of items.
//
// Events: 1 selection (index), 2 double click (index), 10 check marks changed (new
// state, LONG* indices, count).
#include "platform/kst/KstCtrl.h"

#include <QListWidget>

class KstListBoxCtrl : public QListWidget, public KstCtrl {
    Q_OBJECT
public:
    explicit KstListBoxCtrl(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    // "-" as text adds a divider; answers the index.
    int InsertItem(int index, const QString& text);
    int InsertCheckItem(int index, const QString& text, bool checked, const QString& subText,
                        bool divider);
    bool IsDivider(int index) const;
    bool IsChecked(int index) const;
    bool SetChecked(int index, bool checked);
    int Selected() const;
    void Select(int index);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    static const std::vector<Member<KstListBoxCtrl>>& Table();
    void ItemChanged(QListWidgetItem* item);

    bool m_quiet = false;
};

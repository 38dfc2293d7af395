#pragma once
// The maker's list box: items with data, optional check marks with a second text,
// text colours per item, and divider lines between groups of items.
//
// Events: 1 selection (index), 2 double click (index), 10 check marks changed (new
// state, LONG* indices, count), 5 drawing of an owner-drawn item (the painter as the
// device context, RECT* of the item, index, action 1 = draw all, state: 1 selected,
// 0x10 focus).
#include "platform/ui/KstCtrl.h"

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
    // Items drawn by the owner through event 5, each nHeight pixels high.
    void SetOwnerDraw(bool bOwnerDraw, int nHeight = 0);
    void SetOwnerDrawStyle(bool bOwnerDraw) override { SetOwnerDraw(bOwnerDraw); }
    bool IsOwnerDraw() const { return m_ownerDraw; }
    int OwnerItemHeight() const { return m_itemHeight; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    static const std::vector<Member<KstListBoxCtrl>>& Table();
    void ItemChanged(QListWidgetItem* item);

    bool m_quiet = false;
    bool m_ownerDraw = false;
    int m_itemHeight = 0;
};

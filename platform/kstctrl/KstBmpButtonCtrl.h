#pragma once
// The maker's bitmap button: one button, or a row of sub-buttons (one per line of
// the caption, lines joined by CR LF), each with a bitmap when the caption names a
// bitmap resource. Mode (property 2) 2 and 3 make the sub-buttons check items that
// keep a state of their own; otherwise one sub-button of the row is selected.
//
// Events: 1 a click: (index) for a row of buttons, (state, index, 0) for check items;
// 2 on every paint of an owner-drawn button (the template's "ownerdraw" style):
// (painter, face rectangle, caption, 0), after the control drew the bare face.
#include "platform/ui/KstCtrl.h"

#include <QVector>

class KstBmpButtonCtrl : public QWidget, public KstCtrl {
    Q_OBJECT
public:
    explicit KstBmpButtonCtrl(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    void SetCaption(const QString& caption);
    bool GetWindowText(QString& text) const override {
        text = GetProperty(3).toString();
        return true;
    }
    bool SetWindowText(const QString& text) override {
        SetCaption(text);
        return true;
    }
    int Count() const { return int(m_parts.size()); }
    QRect PartRect(int index) const;
    bool IsSelected(int index) const;
    void SetSelected(int index, bool on);
    int State(int index) const;
    bool SetState(int index, int state);
    bool IsCheckMode() const { return m_mode == 2 || m_mode == 3; }
    void SetOwnerDrawStyle(bool bOwnerDraw) override {
        m_ownerDraw = bOwnerDraw;
        update();
    }
    bool IsOwnerDraw() const { return m_ownerDraw; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    static const std::vector<Member<KstBmpButtonCtrl>>& Table();

    QString m_caption;
    QStringList m_parts;
    QVector<int> m_states;
    int m_selected = -1;
    int m_mode = 0;
    bool m_ownerDraw = false;
};

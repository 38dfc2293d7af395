#pragma once
// The maker's static control: a caption of one or more lines (joined by CR LF), a
// font preview (face, height, bold, italic), marked lines, and owner drawing.
//
// Events: 1 owner drawing (the painter as the device context, RECT* of the client
// area, an empty text) when the text property 16 is "OwnerDraw"; 2 a click.
#include "platform/ui/KstCtrl.h"

#include <QSet>

class KstStaticCtrl : public QWidget, public KstCtrl {
    Q_OBJECT
public:
    explicit KstStaticCtrl(QWidget* parent = nullptr);

    QWidget* Widget() override { return this; }
    QVariant GetProperty(int dispid) const override;
    bool SetProperty(int dispid, const QVariant& value) override;
    QVariant Invoke(int dispid, const QVariantList& args) override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool GetWindowText(QString& text) const override {
        text = Caption();
        return true;
    }
    bool SetWindowText(const QString& text) override {
        SetCaption(text);
        return true;
    }
    bool IsOwnerDraw() const { return m_drawMode == QLatin1String("OwnerDraw"); }
    // The font of the caption as the preview properties make it.
    QFont CaptionFont() const;
    void SetAlignment(Qt::Alignment a) {
        m_align = a;
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    static const std::vector<Member<KstStaticCtrl>>& Table();

    QString m_caption;
    QString m_face;
    QString m_drawMode;
    bool m_bold = false;
    bool m_italic = false;
    int m_height = 0;
    QSet<int> m_marked;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
};

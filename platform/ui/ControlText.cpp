#include "platform/ui/ControlText.h"

#include "platform/ui/KstCtrl.h"


#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
constexpr const char* kTextProperty = "postcardWindowText";
}

namespace {
// A label's text with its access key underlined, as the Windows static shows it:
// "&N" underlines N, "&&" is one ampersand.
QString LabelHtml(const QString& text) {
    QString html;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        bool underline = false;
        if (c == u'&' && i + 1 < text.size()) {
            c = text.at(++i);
            underline = c != u'&';
        }
        const QString piece = QString(c).toHtmlEscaped();
        html += underline ? QStringLiteral("<u>%1</u>").arg(piece) : piece;
    }
    return html.replace(u'\n', QStringLiteral("<br>"));
}
} // namespace

namespace ControlText {
QString Shown(const QString& text) {
    // The resources mark an access letter with 0x1E and its kana reading with 0x1F:
    // the letter becomes the access key, the marks are not shown.
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QChar(0x1F)) continue;
        if (c == QChar(0x1E)) {
            if (i + 1 < text.size() && text.at(i + 1) != QChar(0x1F)) shown += u'&';
            continue;
        }
        shown += c;
    }
    return shown;
}

bool Get(const QWidget* w, QString& text) {
    if (!w) return false;
    if (auto* k = dynamic_cast<const KstCtrl*>(w); k && k->GetWindowText(text)) return true;
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    else if (auto* p = qobject_cast<const QPlainTextEdit*>(w))
        text = p->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    else if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
             qobject_cast<const QGroupBox*>(w))
        text = w->property(kTextProperty).toString();
    else
        return false;
    return true;
}

bool Set(QWidget* w, const QString& text) {
    if (!w) return false;
    if (auto* k = dynamic_cast<KstCtrl*>(w); k && k->SetWindowText(text)) return true;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else if (auto* a = qobject_cast<QAbstractButton*>(w)) {
        a->setProperty(kTextProperty, text);
        a->setText(Shown(text));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setProperty(kTextProperty, text);
        // A label with a control after it keeps its access key for Alt; the others
        // only show it.
        l->setTextFormat(l->buddy() ? Qt::PlainText : Qt::RichText);
        l->setText(l->buddy() ? Shown(text) : LabelHtml(Shown(text)));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setProperty(kTextProperty, text);
        g->setTitle(Shown(text));
    } else
        return false;
    return true;
}
} // namespace ControlText

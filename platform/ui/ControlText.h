#pragma once
// The window text of a control as the framework means it: the text of an edit, the
// caption of a button or static, the edit text of a combo box. The text keeps the
// access-key control characters (0x1E before the letter, 0x1F before its kana) as the
// program passes them; the widget shows the letter as its access key, without them.
#include <QString>

class QWidget;

namespace ControlText {
// False when the widget is no control (its window text is then its title).
bool Get(const QWidget* widget, QString& text);
bool Set(QWidget* widget, const QString& text);
// The text a widget shows for a window text, with "&" before the access letter.
QString Shown(const QString& text);
} // namespace ControlText

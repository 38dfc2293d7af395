#pragma once
// Steps a user takes in the book's dialogs: a line chosen in a combo box, a
// text typed into one, an item of the field assignment selected by its title.
#include "address/FieldAssignDlg.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

inline void ChooseInCombo(CWnd& page, int id, const QString& line) {
    auto* c = qobject_cast<QComboBox*>(page.GetDlgItem(id)->GetWidget());
    ASSERT_NE(c, nullptr);
    const int i = c->findText(line);
    ASSERT_GE(i, 0) << line.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
    QApplication::processEvents();
}

inline void TypeInCombo(CWnd& page, int id, const QString& text) {
    auto* c = qobject_cast<QComboBox*>(page.GetDlgItem(id)->GetWidget());
    ASSERT_NE(c, nullptr);
    c->lineEdit()->clear();
    c->setFocus();
    // As typed through the input method: the whole text at once.
    c->lineEdit()->insert(text);
    QApplication::processEvents();
}

// Selects the item whose line starts with the title; FALSE when none does.
inline bool SelectAssignTarget(CFieldAssignDlg& dlg, const QString& title) {
    auto* targets = qobject_cast<QListWidget*>(dlg.GetDlgItem(13111)->GetWidget());
    const auto found = targets->findItems(title, Qt::MatchStartsWith);
    if (found.isEmpty()) return false;
    targets->setCurrentItem(found.first());
    QApplication::processEvents();
    return true;
}

#pragma once
// Answers a modal dialog that a test's next call opens: as soon as a dialog
// of class T is the active modal window, `answer` runs on it once (and should
// end it).
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QTimer>

#include <functional>

template <class T> void WhenModalShows(std::function<void(T&)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dlg = dynamic_cast<T*>(modal ? CWnd::FromWidget(modal) : nullptr);
        if (!dlg) return;
        timer->stop();
        timer->deleteLater();
        answer(*dlg);
    });
    timer->start();
}

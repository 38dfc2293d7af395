#pragma once
// Drives a modal wizard: each step runs on the page then shown, after the one
// before; a watchdog cancels a wizard the steps leave open.
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

template <class Sheet, class Start>
auto RunWizardSteps(std::vector<std::function<void(Sheet&)>> steps, Start start) {
    size_t next = 0;
    auto shown = [] {
        return dynamic_cast<Sheet*>(CWnd::FromWidget(QApplication::activeModalWidget()));
    };
    std::function<void()> step = [&]() {
        Sheet* sheet = shown();
        if (!sheet) {
            QTimer::singleShot(10, step);
            return;
        }
        if (next < steps.size()) {
            steps[next++](*sheet);
            QApplication::processEvents();
            if (next < steps.size()) QTimer::singleShot(0, step);
        }
    };
    QTimer::singleShot(0, step);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&]() {
        if (Sheet* s = shown()) s->EndDialog(IDCANCEL);
    });
    watchdog.start(20000);
    auto result = start();
    EXPECT_EQ(next, steps.size());
    return result;
}

// File > Exit chosen with the mouse in the running program ends it cleanly. The
// program runs in a child process (this test program again, with one test
// selected), so that a crash shows as its exit status; POSTCARD_EXIT_VALGRIND
// names a valgrind to run the child under.
#include "platform/profile/KsclProfile.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageQueue.h"
#include "shell/PostcardApp.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

constexpr const char* kChildVariable = "POSTCARD_EXIT_CHILD";

QAction* MenuAction(QMenuBar* bar, const QString& title) {
    for (QAction* a : bar->actions())
        if (a->text().startsWith(title)) return a;
    return nullptr;
}

// Opens the File menu on the menu bar and clicks 終了(&X) as a user does.
void ClickExit(QMainWindow* window, int* steps) {
    QMenuBar* bar = window->menuBar();
    QAction* file = bar ? MenuAction(bar, QStringLiteral("ﾌｧｲﾙ")) : nullptr;
    if (!file || !file->menu()) return;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    QMenu* menu = file->menu();
    ++*steps;
    QTimer::singleShot(50, menu, [menu, steps] {
        for (QAction* a : menu->actions()) {
            if (!a->text().startsWith(QStringLiteral("終了"))) continue;
            ++*steps;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    });
}

TEST(ProgramExit, FileExitByMouseEndsTheProgramCleanly) {
    if (qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "runs in the child";
    const QString base = TestSupport::TempDir() + QStringLiteral("/exit");
    for (const char* name : {"profile", "data", "config"})
        QDir(base).mkpath(QString::fromLatin1(name));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("POSTCARD_PROFILE_DIR"), base + QStringLiteral("/profile"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/config"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args{QStringLiteral("--gtest_filter=ProgramExitChild.*")};
    const QString valgrind = qEnvironmentVariable("POSTCARD_EXIT_VALGRIND");
    if (valgrind.isEmpty()) {
        child.start(QCoreApplication::applicationFilePath(), args);
    } else {
        args.prepend(QCoreApplication::applicationFilePath());
        args.prepend(QStringLiteral("--error-exitcode=99"));
        child.start(valgrind, args);
    }
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(valgrind.isEmpty() ? 60000 : 600000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(ProgramExitChild, RunsAndEndsThroughTheMenu) {
    if (!qEnvironmentVariableIsSet(kChildVariable)) GTEST_SKIP() << "the child of ProgramExit";
    // A fresh profile, the opening window switched off: the main frame comes up alone.
    {
        CKsclProfile profile;
        profile["System"]["Opening"].Write(0);
        ProfileStore::Instance().Flush();
    }
    CPostcardApp app;
    ASSERT_TRUE(app.InitApplication());
    ASSERT_TRUE(app.InitInstance());
    auto* window = qobject_cast<QMainWindow*>(app.m_pMainWnd->GetOuterWidget());
    ASSERT_NE(window, nullptr);
    int steps = 0;
    QTimer::singleShot(100, window, [window, &steps] { ClickExit(window, &steps); });
    // The program would run on should the menu not end it.
    QTimer::singleShot(20000, [] { MessageQueue::PostQuit(3); });
    const int code = app.Run();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace

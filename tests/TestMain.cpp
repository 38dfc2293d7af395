// Every test program runs headless, with a profile, a data folder and a runtime
// folder of its own, so that nothing of the user's machine is read or changed.
#include "platform/kstctrl/KstControls.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString base = TestSupport::TempDir();
    for (const char* name : {"profile", "data", "config", "runtime"}) QDir(base).mkpath(QString::fromLatin1(name));
    qputenv("POSTCARD_PROFILE_DIR", QDir(base).filePath("profile").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(base).filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(base).filePath("config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", QDir(base).filePath("runtime").toUtf8());
    // No title picture takes the keys and clicks of the tests (as "/nologo").
    qputenv("POSTCARD_NOLOGO", "1");
    QFile::setPermissions(QDir(base).filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    KstRegisterControls();
    return RUN_ALL_TESTS();
}

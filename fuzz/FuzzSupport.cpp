/*
 * Prepares the process before the first input and stores seed files. Start-up points the profile
 * and XDG variables at subfolders of a per-process scratch folder and only then builds the Qt
 * application. If a seed folder is named in the environment, it has the target fill that folder
 * and ends the process; otherwise it returns and fuzzing begins.
 */
#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

void Seeds::Add(const QString& name, const QByteArray& bytes) {
    QFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write seed %s\n", qPrintable(file.fileName()));
        std::_Exit(1);
    }
    ++m_count;
}

QByteArray Contents(CFile& file) {
    QByteArray bytes(qsizetype(file.GetLength()), '\0');
    file.SeekToBegin();
    // Read may deliver fewer bytes than GetLength promised, so the zero-filled tail is cut off.
    bytes.truncate(qsizetype(file.Read(bytes.data(), UINT(bytes.size()))));
    return bytes;
}

QString ScratchFolder() {
    // Never destroyed: the clean-up at exit still needs it.
    static const QString& folder = *new QString([] {
        const QString base =
            QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        QString path = QDir(base).filePath(
            QStringLiteral("postcard-fuzz-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(path);
        // Registered inside the one-time initialiser, so the handler is installed once however
        // often the folder is asked for.
        std::atexit([] { QDir(ScratchFolder()).removeRecursively(); });
        return path;
    }());
    return folder;
}

} // namespace Fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Headless, and nothing of the user's own profile or data is touched.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = nullptr;
    // QApplication keeps references to its argc and argv, so both must outlive this function;
    // hence the statics.
    static int qtArgc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    const QString home = Fuzz::ScratchFolder();
    for (const char* name : {"profile", "data", "config", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(name));
    qputenv("POSTCARD_PROFILE_DIR", QDir(home).filePath("profile").toUtf8());
    qputenv("XDG_DATA_HOME", QDir(home).filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", QDir(home).filePath("config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", QDir(home).filePath("runtime").toUtf8());
    QFile::setPermissions(QDir(home).filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    app = new QApplication(qtArgc, qtArgv);
    const QByteArray seedFolder = qgetenv("POSTCARD_FUZZ_SEEDS");
    if (!seedFolder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(seedFolder));
        Fuzz::Seeds seeds(QString::fromLocal8Bit(seedFolder));
        FuzzWriteSeeds(seeds);
        std::printf("%d seeds in %s\n", seeds.Count(), seedFolder.constData());
        std::fflush(stdout);
        // _Exit skips atexit handlers, so the scratch folder is removed by hand here.
        QDir(home).removeRecursively();
        std::_Exit(seeds.Count() > 0 ? 0 : 1);
    }
    return 0;
}

/*
 * Puts three embedded resources into the user's data folder and rewrites a file only when its
 * bytes differ. Check builds the desktop entry with the program's path before comparing, so a
 * moved program makes the entry differ and be replaced.
 */
#include "shell/ShellRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ShellRegistration {
namespace {

QByteArray Resource(const QString& name) {
    QFile file(name.startsWith(u':') ? name : QStringLiteral(":/desktop/") + name);
    // A resource that cannot be opened gives an empty array, which WriteIfDifferent refuses.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteIfDifferent(const QString& path, const QByteArray& content) {
    if (content.isEmpty()) return false;
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content) return true;
    current.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the target only at commit, so a failed write keeps the old file, and
    // commit reports it.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(content);
    return out.commit();
}

} // namespace

QString DataHome() {
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : env;
}

QString DesktopEntryPath() {
    return DataHome() + QStringLiteral("/applications/postcard.desktop");
}
QString MimePackagePath() {
    return DataHome() + QStringLiteral("/mime/packages/postcard.xml");
}
QString IconPath() {
    return DataHome() + QStringLiteral("/icons/hicolor/48x48/apps/postcard.png");
}

QString DesktopEntryText(const QString& programPath) {
    QStringList lines =
        QString::fromUtf8(Resource(QStringLiteral("postcard.desktop"))).split(u'\n');
    // The path replaces %1, while %f stays for the desktop to fill with the opened file.
    for (QString& line : lines)
        if (line.startsWith(QStringLiteral("Exec=")))
            line = QStringLiteral("Exec=\"%1\" %f").arg(programPath);
    return lines.join(u'\n');
}

bool Check(const QString& programPath) {
    const QString program =
        programPath.isEmpty() ? QCoreApplication::applicationFilePath() : programPath;
    // Each result is stored first, so one failure does not keep the other files from being
    // written.
    const bool mime =
        WriteIfDifferent(MimePackagePath(), Resource(QStringLiteral("postcard-mime.xml")));
    const bool entry = WriteIfDifferent(DesktopEntryPath(), DesktopEntryText(program).toUtf8());
    const bool icon = WriteIfDifferent(IconPath(), Resource(QStringLiteral(":/icons/128.png")));
    return mime && entry && icon;
}

} // namespace ShellRegistration

#include "platform/ui/KsclProhibitDupExecute.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CKsclProhibitDupExecute::CKsclProhibitDupExecute(const QString& name) : m_name(name) {}

CKsclProhibitDupExecute::~CKsclProhibitDupExecute() {
    ExitInstance();
}

QString CKsclProhibitDupExecute::LockPath() const {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) folder = QDir::tempPath();
    QString name = m_name.isEmpty() ? QCoreApplication::applicationName() : m_name;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Outside the runtime folder the user's id keeps users apart.
    return QDir(folder).filePath(QStringLiteral("%1-%2.lock").arg(name).arg(uint(getuid())));
}

int CKsclProhibitDupExecute::CheckPrevInstance(int) {
    if (m_fd >= 0) return 0;
    const QByteArray path = QFile::encodeName(LockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return 0; // no lock can be made: the program runs rather than refusing
    // The lock goes with the process, so a crashed instance never blocks the next start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return 1;
    }
    m_fd = fd;
    return 0;
}

void CKsclProhibitDupExecute::ExitInstance() {
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

#pragma once
// The single-instance guard: a lock per user and program, held while the program
// runs. A second start of the same program by the same user finds it taken and
// hands its file names to the running instance over a local socket in the user's
// runtime folder, which only the user can open.
#include "platform/core/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLocalServer;

class CKsclProhibitDupExecute {
public:
    // name: the program's lock name; empty takes the application's name.
    explicit CKsclProhibitDupExecute(const QString& name = QString());
    ~CKsclProhibitDupExecute();
    // Takes the lock; non-zero when another instance holds it (this one must end).
    int CheckPrevInstance(int bActivate);
    void ExitInstance();
    // The lock file, in $XDG_RUNTIME_DIR (else the temporary folder).
    QString LockPath() const;
    // The socket of the running instance, beside the lock.
    QString SocketPath() const;

    // The holder of the lock listens for second starts: each hands over its files
    // (absolute paths, perhaps none) and the handler runs once the socket's event
    // is over. Only a peer of the same user is heard.
    using FilesHandler = std::function<void(const QStringList& files)>;
    bool Listen(FilesHandler handler);
    // A second start: hands the files to the running instance; true when it took them.
    bool HandOver(const QStringList& files, int nTimeoutMs = 3000) const;

    // The message of a hand-over; Decode refuses anything but a well-formed one.
    static QByteArray EncodeFiles(const QStringList& files);
    static bool DecodeFiles(const QByteArray& bytes, QStringList& files);
    static constexpr int kMaxFiles = 64;
    static constexpr int kMaxBytes = 64 * 1024;

private:
    QString m_name;
    int m_fd = -1;
    std::unique_ptr<QLocalServer> m_server;
};

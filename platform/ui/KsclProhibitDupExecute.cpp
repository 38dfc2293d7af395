/*
 * Keeps one instance per lock name with flock on a file, and passes file names from a later start
 * to the holder over a local socket. CheckPrevInstance comes first: Listen works only once m_fd
 * holds the lock, while HandOver serves a start that was refused it. HandOver encodes its list,
 * the callbacks set up by Listen gather the bytes and DecodeFiles checks them; the answer goes
 * back before the handler gets the files. Lock and socket paths share one stem, so both sides must
 * use the same name.
 */
#include "platform/ui/KsclProhibitDupExecute.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr char kHeader[] = "POSTCARD-HANDOVER 1\n";
constexpr char kAnswer[] = "OK\n";

// The peer of a connection runs under this process's user.
bool SameUser(const QLocalSocket* socket) {
    // The kernel supplies the peer's credentials, so nothing the peer sends can change the answer;
    // a failed query counts as another user.
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0) return false;
    ucred cred{};
    socklen_t size = sizeof cred;
    if (::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    return cred.uid == ::getuid();
}
} // namespace

CKsclProhibitDupExecute::CKsclProhibitDupExecute(const QString& name) : m_name(name) {}

CKsclProhibitDupExecute::~CKsclProhibitDupExecute() {
    ExitInstance();
}

QString CKsclProhibitDupExecute::LockPath() const {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) folder = QDir::tempPath();
    QString name = m_name.isEmpty() ? QCoreApplication::applicationName() : m_name;
    // A slash would make the name a path into another folder, so "a/b" becomes "a_b".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Outside the runtime folder the user's id keeps users apart.
    return QDir(folder).filePath(QStringLiteral("%1-%2.lock").arg(name).arg(uint(getuid())));
}

QString CKsclProhibitDupExecute::SocketPath() const {
    // Cuts the five characters of ".lock": "Card-1000.lock" gives "Card-1000.socket".
    QString path = LockPath();
    path.chop(5);
    return path + QStringLiteral(".socket");
}

int CKsclProhibitDupExecute::CheckPrevInstance(int) {
    // flock treats a second open of the file as a rival even within one process, so a holder that
    // asks again is answered before opening.
    if (m_fd >= 0) return 0;
    const QByteArray path = QFile::encodeName(LockPath());
    // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy would
    // hold the lock after this process had ended.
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
    // The socket closes while the lock is still held. In the other order a new instance could
    // already be listening on the same path when this close removes the socket file.
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

QByteArray CKsclProhibitDupExecute::EncodeFiles(const QStringList& files) {
    QByteArray bytes(kHeader);
    // Percent encoding turns a line feed inside a name into %0A, so a raw line feed can only end
    // an entry. Slashes stay readable.
    for (const QString& f : files)
        bytes += QUrl::toPercentEncoding(f, "/") + '\n';
    // The empty line marks the end of the message. With no files it follows the header's own line
    // feed, so even an empty list ends with two.
    bytes += '\n';
    return bytes;
}

bool CKsclProhibitDupExecute::DecodeFiles(const QByteArray& bytes, QStringList& files) {
    // The list is filled as lines pass, so after false it may hold the entries before the bad one;
    // use it only after true.
    files.clear();
    if (bytes.size() > kMaxBytes || !bytes.startsWith(kHeader) || !bytes.endsWith("\n\n"))
        return false;
    // sizeof counts the closing NUL, hence the minus one: the header has 20 characters and the
    // array 21.
    const QByteArray body = bytes.mid(int(sizeof kHeader) - 1);
    // One of the two closing line feeds is dropped before the split: "/a\n/b\n\n" becomes
    // "/a\n/b\n", which splits into "/a", "/b" and an empty part. An empty list leaves just the
    // empty part, and the loop does not run.
    const QList<QByteArray> lines = body.left(body.size() - 1).split('\n');
    // The body ends with an empty line: the last split part is that end.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty() || files.size() >= kMaxFiles) return false;
        // The encoded line must be printable ASCII; the decoded name is tested again below, since
        // %0A passes here but yields a control character.
        for (char c : line)
            if (uchar(c) < 0x20 || uchar(c) >= 0x7F) return false;
        const QByteArray raw = QByteArray::fromPercentEncoding(line);
        const QString path = QString::fromUtf8(raw);
        // Only whole, absolute names: no controls, no NUL, valid UTF-8.
        if (path.toUtf8() != raw || !path.startsWith(u'/')) return false;
        for (QChar c : path)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
        files.append(QDir::cleanPath(path));
    }
    if (!lines.isEmpty() && !lines.last().isEmpty()) return false;
    return true;
}

bool CKsclProhibitDupExecute::Listen(FilesHandler handler) {
    if (m_fd < 0) return false;
    if (m_server) return true;
    const QString path = SocketPath();
    // The lock is ours: a socket left there belongs to an instance that has ended.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(4);
    if (!server->listen(path)) return false;
    QLocalServer* s = server.get();
    // The server is the context object, so the connection ends with it. The lambda holds the plain
    // pointer because m_server is set only after listening has succeeded.
    QObject::connect(s, &QLocalServer::newConnection, s, [s, handler]() {
        while (QLocalSocket* socket = s->nextPendingConnection()) {
            if (!SameUser(socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // Each connection has its own buffer, shared with its read callback, because a message
            // may arrive in several pieces.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // A peer that says nothing is not waited for.
            QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, handler]() {
                *buffer += socket->readAll();
                if (buffer->size() > kMaxBytes) {
                    socket->abort();
                    return;
                }
                // Without the closing empty line the message is incomplete, and the callback waits
                // for more bytes until the timer aborts the socket.
                if (!buffer->endsWith("\n\n")) return;
                QStringList files;
                if (!DecodeFiles(*buffer, files)) {
                    socket->abort();
                    return;
                }
                socket->write(kAnswer);
                socket->flush();
                socket->disconnectFromServer();
                // The files open after the socket's event, where dialogs may run.
                QTimer::singleShot(0, QCoreApplication::instance(),
                                   [handler, files] { handler(files); });
            });
        }
    });
    m_server = std::move(server);
    return true;
}

bool CKsclProhibitDupExecute::HandOver(const QStringList& files, int nTimeoutMs) const {
    QStringList absolute;
    for (const QString& f : files)
        absolute.append(QDir::cleanPath(QDir::current().absoluteFilePath(f)));
    const QByteArray message = EncodeFiles(absolute);
    // The same limits as in DecodeFiles, tested before connecting: a list of 65 files fails here
    // without troubling the running instance.
    if (message.size() > kMaxBytes || absolute.size() > kMaxFiles) return false;
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(nTimeoutMs)) return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(nTimeoutMs)) return false;
    QByteArray answer;
    // Reads until the three bytes of the answer are there or a wait fails. nTimeoutMs bounds each
    // single wait, so the whole call may take longer.
    while (answer.size() < int(sizeof kAnswer) - 1 && socket.waitForReadyRead(nTimeoutMs))
        answer += socket.readAll();
    return answer.startsWith(kAnswer);
}

#include "shell/RecoveryName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace RecoveryName {
namespace {

int NameStart(const QString& path) {
    return int(path.lastIndexOf(u'/')) + 1;
}

// Index of the extension's dot in the file-name part, or -1.
int DotIndex(const QString& path) {
    const int dot = int(path.lastIndexOf(u'.'));
    return dot >= NameStart(path) ? dot : -1;
}

QString FolderOf(const QString& path) {
    const int start = NameStart(path);
    return start > 0 ? path.left(start) : QStringLiteral("./");
}

// Whether a new file can be created in the folder: a temporary file is made
// there and removed again.
bool FolderTakesFiles(const QString& folder) {
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("TMUXXXXXX"));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(pattern.constData());
    return true;
}

// Opens the name as the recovery file would be opened, without changing an
// existing file and without leaving a new one behind.
bool CanOpen(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const bool existed = ::access(name.constData(), F_OK) == 0;
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::close(fd);
    if (!existed) ::unlink(name.constData());
    return true;
}

} // namespace

CString FileNameOf(const CString& path) {
    return CString(path.q().mid(NameStart(path.q())));
}

CString ExtensionOf(const CString& path) {
    const int dot = DotIndex(path.q());
    return dot < 0 ? CString() : CString(path.q().mid(dot));
}

CString ReplaceExtension(const CString& path, const CString& ext) {
    const int dot = DotIndex(path.q());
    return CString((dot < 0 ? path.q() : path.q().left(dot)) + ext.q());
}

BOOL IsLayoutFile(const CString& path) {
    return ExtensionOf(path).CompareNoCase(kLayoutExt) == 0;
}

CString ForDocument(const CString& path, BOOL bAddressBook, const CString& title,
                    const CString& folder) {
    if (!bAddressBook && IsLayoutFile(path)) return path;
    const CString ext = bAddressBook ? kBookExt : kDesignExt;
    CString result = path;
    if (!path.IsEmpty()) {
        // A folder that takes no new file (a write-protected medium) keeps the
        // document's own path: the document then has no recovery file.
        if (!FolderTakesFiles(FolderOf(path.q()))) return path;
        result = ReplaceExtension(path, ext);
    } else {
        static const QRegularExpression digits(QStringLiteral("[0-9]+"));
        const auto match = digits.match(title.q());
        long long number = match.hasMatch() ? match.captured().left(9).toLongLong() : 1;
        const QString base = folder.q() + QString::fromUtf8(kUntitledBase);
        QString candidate;
        do {
            candidate = base + QString::number(number++) + ext.q();
        } while (QFileInfo::exists(candidate));
        result = CString(candidate);
    }
    if (!CanOpen(result.q())) result = ReplaceExtension(result, bAddressBook ? ".~Ta" : ".~Tb");
    return result;
}

BOOL IsRecovery(const CString& path) {
    const CString ext = ExtensionOf(path);
    return ext == kBookExt || ext == kDesignExt || FileNameOf(path) == kUntitledBase;
}

BOOL IsUntitled(const CString& path) {
    const CString name = FileNameOf(path);
    return name.IsEmpty() || name.q().startsWith(QString::fromUtf8(kUntitledBase));
}

CString Original(const CString& path) {
    if (!IsRecovery(path)) return path;
    const CString ext = ExtensionOf(path);
    QString wanted;
    if (ext == kBookExt)
        wanted = QStringLiteral(".kxa");
    else if (ext == kDesignExt)
        wanted = QStringLiteral(".kxb");
    else
        return path;
    const CString stem = ReplaceExtension(path, "");
    // On a case-sensitive file system the document may be "x.KXB" as well as
    // "x.kxb": take the spelling of the file that is there.
    const QFileInfo stemInfo(stem.q());
    const QString name = stemInfo.fileName() + wanted;
    // Name filters match without regard to case.
    const QStringList found = stemInfo.dir().entryList({name}, QDir::Files);
    if (!found.isEmpty() && !found.contains(name))
        return CString(stem.q() + found.first().mid(stemInfo.fileName().size()));
    return CString(stem.q() + wanted);
}

} // namespace RecoveryName

/*
 * Keeps one process-wide set of services in a function-local static and supplies the name rules
 * that apply while the matching callback is empty. A callback that is set replaces its rule
 * completely.
 */
#include "address/AddressAppServices.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {
AddressAppServices& Instance() {
    static AddressAppServices services;
    return services;
}
} // namespace

AddressAppServices& GetAddressAppServices() {
    return Instance();
}

void SetAddressAppServices(const AddressAppServices& services) {
    // Assigns into the same object, so references already handed out stay valid and see the new
    // values.
    Instance() = services;
}

CString AddressAppServices::RecoveryFileName(const CString& path) const {
    if (getRecoveryFileName) return getRecoveryFileName(path);
    if (path.IsEmpty()) return path;
    const QFileInfo info(path.q());
    const QString folder = info.absolutePath();
    // A folder we cannot write to holds no recovery file: the path itself.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) return path;
    // Only the last extension is replaced: "/d/a.b.x" gives "/d/a.b.~kxaTemp".
    return CString(folder + u'/' + info.completeBaseName() + QStringLiteral(".~kxaTemp"));
}

BOOL AddressAppServices::IsRecoveryFileName(const CString& path) const {
    if (isRecoveryFileName) return isRecoveryFileName(path);
    // Lower-casing lets the mixed-case ".~kxaTemp" made above match.
    const QString suffix = QFileInfo(path.q()).suffix().toLower();
    return suffix == u"~kxatemp" || suffix == u"~ta";
}

BOOL AddressAppServices::IsUntitledName(const CString& path) const {
    if (isUntitledName) return isUntitledName(path);
    return path.IsEmpty();
}

/*
 * Keeps one shared set of application callbacks and supplies built-in answers about recovery and
 * untitled names where a callback is not set. Setting new services assigns into the same object,
 * so references handed out earlier see the change.
 */
#include "draw/DesignAppServices.h"

#include <QFileInfo>

namespace {
DesignAppServices& Instance() {
    static DesignAppServices services;
    return services;
}
constexpr const char16_t* kRecoveryExt = u".~kxbTemp";
} // namespace

DesignAppServices& GetDesignAppServices() {
    return Instance();
}

void SetDesignAppServices(const DesignAppServices& services) {
    Instance() = services;
}

CString DesignAppServices::RecoveryFileName(const CZaveveDoc* pDoc, const CString& path) const {
    if (getRecoveryFileName) return getRecoveryFileName(pDoc, path);
    if (path.IsEmpty()) return path;
    const QFileInfo info(path.q());
    // Only the last suffix is replaced: "work/plan.v2.dat" becomes "work/plan.v2.~kxbTemp", beside
    // the original.
    return CString(info.path() + u'/' + info.completeBaseName() +
                   QString(reinterpret_cast<const QChar*>(kRecoveryExt)));
}

BOOL DesignAppServices::IsRecoveryFileName(const CString& path) const {
    if (isRecoveryFileName) return isRecoveryFileName(path);
    return path.q().endsWith(QString(reinterpret_cast<const QChar*>(kRecoveryExt)),
                             Qt::CaseInsensitive);
}

BOOL DesignAppServices::IsUntitledName(const CString& path) const {
    if (isUntitledName) return isUntitledName(path);
    return path.IsEmpty();
}

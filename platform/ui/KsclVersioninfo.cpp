/*
 * Answers a version record only for a path whose file name matches the running program's. The
 * record comes from the build's version numbers, or from the override that SetProgramRecord keeps
 * for the whole process until it is given null.
 */
#include "platform/ui/KsclVersioninfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>

#ifndef POSTCARD_VERSION_MAJOR
#define POSTCARD_VERSION_MAJOR 8
#define POSTCARD_VERSION_MINOR 0
#endif

namespace {
std::optional<VS_FIXEDFILEINFO>& Override() {
    static std::optional<VS_FIXEDFILEINFO> record;
    return record;
}
QString Stem(const QString& path) {
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);
    return name;
}
} // namespace

VS_FIXEDFILEINFO CKsclVersioninfo::ProgramRecord() {
    if (Override()) return *Override();
    VS_FIXEDFILEINFO info;
    // The major number fills the high 16 bits and the minor the low 16: 8 and 0 give 0x00080000.
    info.dwFileVersionMS = (DWORD(POSTCARD_VERSION_MAJOR) << 16) | DWORD(POSTCARD_VERSION_MINOR);
    info.dwFileVersionLS = 0;
    info.dwProductVersionMS = info.dwFileVersionMS;
    info.dwProductVersionLS = 0;
    return info;
}

void CKsclVersioninfo::SetProgramRecord(const VS_FIXEDFILEINFO* pInfo) {
    if (pInfo)
        Override() = *pInfo;
    else
        Override().reset();
}

CKsclVersioninfo::CKsclVersioninfo(LPCTSTR lpszPath) {
    const QString path = QString::fromUtf8(lpszPath ? lpszPath : "");
    const QString program = Stem(QCoreApplication::applicationFilePath());
    // Only file names are compared, with case and without a final ".exe"; the folder plays no
    // part. Otherwise the object stays without a record.
    if (path.isEmpty() || Stem(path) != program) return;
    m_info = ProgramRecord();
    m_bValid = true;
}

/*
 * Opens a file read-only and offers its bytes as one block, mapped where possible and otherwise
 * held in m_empty; failures come back as CFileException causes.
 */
#include "postal/ZipFileMap.h"

#include "platform/core/Exception.h"

#include <QDir>
#include <QFileInfo>

int CZipFileMap::Open(const CString& path) {
    QFileInfo info(path.q());
    if (!info.exists())
        return info.dir().exists() ? CFileException::fileNotFound : CFileException::badPath;
    if (info.isDir()) return CFileException::accessDenied;
    m_file.setFileName(path.q());
    if (!m_file.open(QIODevice::ReadOnly)) {
        switch (m_file.error()) {
        case QFileDevice::PermissionsError:
            return CFileException::accessDenied;
        case QFileDevice::ReadError:
            return CFileException::hardIO;
        default:
            return CFileException::generic;
        }
    }
    m_size = size_t(m_file.size());
    // Zero bytes cannot be mapped, so Data points to the empty byte array and stays non-null with
    // a size of 0.
    if (m_size == 0) {
        m_data = reinterpret_cast<const unsigned char*>(m_empty.constData());
        return CFileException::none;
    }
    m_data = m_file.map(0, qint64(m_size));
    if (!m_data) {
        // Some file systems cannot map; read the file once instead.
        m_empty = m_file.readAll();
        // After a short read m_size would reach past the buffer.
        if (size_t(m_empty.size()) != m_size) return CFileException::hardIO;
        m_data = reinterpret_cast<const unsigned char*>(m_empty.constData());
    }
    return CFileException::none;
}

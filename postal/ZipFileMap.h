#pragma once
// A dictionary file mapped into memory read-only: pages are read as the lookups
// touch them, and nothing is copied.
#include "platform/core/String.h"

#include <QFile>
#include <memory>

class CZipFileMap {
public:
    // Opens and maps the file; answers the file exception cause (0 on success).
    int Open(const CString& path);
    const unsigned char* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    QFile m_file;
    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
    QByteArray m_empty;
};

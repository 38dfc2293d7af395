/*
 * Gives tests a temporary folder, paths into the source tree, and archives that write to and read
 * from memory instead of a file on disk.
 */
#include "tests/TestSupport.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"

#include <QDir>
#include <QTemporaryDir>

namespace TestSupport {

QString TempDir() {
    // Static, so every call returns the same folder and it is removed when the program exits.
    static QTemporaryDir dir;
    return dir.path();
}

QString SourcePath(const QString& relative) {
    // The environment variable takes precedence over the path compiled in.
    QString root =
        qEnvironmentVariable("POSTCARD_SOURCE_DIR", QStringLiteral(POSTCARD_SOURCE_DIR_DEFAULT));
    return QDir(root).filePath(relative);
}

} // namespace TestSupport

QByteArray TestSupport::Stored(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        // The inner scope ends the archive, which flushes its buffer, before the file's length is
        // read.
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    QByteArray bytes(qsizetype(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

void TestSupport::Load(const QByteArray& bytes, const std::function<void(CArchive&)>& read) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    // Writing left the position at the end; loading must start at the first byte.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    read(ar);
}

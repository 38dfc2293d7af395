#include "tests/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace TestSupport {

QString TempDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

QString SourcePath(const QString& relative)
{
    QString root = qEnvironmentVariable("POSTCARD_SOURCE_DIR", QStringLiteral(POSTCARD_SOURCE_DIR_DEFAULT));
    return QDir(root).filePath(relative);
}

} // namespace TestSupport

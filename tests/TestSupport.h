#pragma once
// Helpers shared by the test programs.
#include <QByteArray>
#include <QString>

#include <functional>

class CArchive;

namespace TestSupport {
// A folder of the test run that is empty at start and removed at exit.
QString TempDir();
// A file of the source tree (tests/fixtures/...).
QString SourcePath(const QString& relative);
// What a storing archive wrote.
QByteArray Stored(const std::function<void(CArchive&)>& write);
// Runs read over a loading archive of the bytes.
void Load(const QByteArray& bytes, const std::function<void(CArchive&)>& read);
} // namespace TestSupport

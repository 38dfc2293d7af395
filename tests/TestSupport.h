#pragma once
// Helpers shared by the test programs.
#include <QString>

namespace TestSupport {
// A folder of the test run that is empty at start and removed at exit.
QString TempDir();
// A file of the source tree (tests/fixtures/...).
QString SourcePath(const QString& relative);
} // namespace TestSupport

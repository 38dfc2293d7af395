#pragma once
// Japan Post's lists as the builder reads them: a CSV file in code page 932, on its
// own or inside a zip archive.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace ZipSource {

// Reads the member `entry` (case-insensitive) of a zip archive, stored or deflated,
// and checks its CRC. Answers false with a reason.
bool ReadZipEntry(const QString& zipPath, const QString& entry, QByteArray& data, QDateTime* stamp,
                  QString* error);
// Finds `csvName` in folder: the CSV itself, or inside the zip of the same base name
// (lower or upper case). Answers false when neither is there.
bool ReadList(const QString& folder, const QString& csvName, QByteArray& data, QDateTime* stamp,
              QString* error);
// Decodes the code-page-932 text and splits it into rows of fields (quoted CSV,
// lines ending CR LF or LF).
std::vector<QStringList> ParseCsv(const QByteArray& data);

} // namespace ZipSource

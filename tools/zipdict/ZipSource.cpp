/*
 * Finds a postal list on disk, as a plain CSV or inside a zip archive, and turns its bytes into
 * rows of fields. ReadList picks the source and hands an archive to ReadZipEntry, which unpacks
 * one member and checks it. ParseCsv then works on the bytes alone, so it neither knows nor cares
 * where they came from. Failures travel back as false with a reason in error; nothing is kept
 * between calls.
 */
#include "tools/zipdict/ZipSource.h"

#include "platform/core/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zlib.h>

namespace ZipSource {
namespace {

constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
// Japan Post's lists are some ten megabytes; anything far beyond is not one of them.
constexpr quint64 kMaxEntrySize = 512ull << 20;

// Assembles the little-endian value byte by byte, so alignment and host byte order don't matter:
// 50 4B 05 06 gives 0x06054b50. The caller must already have checked that four bytes exist at this
// position.
quint32 U32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 U16(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The date packs years since 1980, month and day; the time counts seconds in steps of two. Date
// 0x5A21 is 45, 1, 1, so 1 January 2025. The fields carry no time zone, and reading them as UTC
// gives the same result on every machine.
QDateTime DosTime(quint16 time, quint16 date) {
    QDate d(1980 + (date >> 9), (date >> 5) & 15, date & 31);
    QTime t(time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return QDateTime(d, t, Qt::UTC);
}

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

} // namespace

bool ReadZipEntry(const QString& zipPath, const QString& entry, QByteArray& data, QDateTime* stamp,
                  QString* error) {
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly)) return Fail(error, zipPath + ": cannot be opened");
    const QByteArray zip = f.readAll();
    const qsizetype n = zip.size();
    qsizetype eocd = -1;
    // The end record is 22 bytes plus a comment of up to 65535 bytes, so its start is searched
    // backwards from the last place it could fit. A file shorter than 22 bytes never enters the
    // loop.
    for (qsizetype at = n - 22; at >= 0 && at >= n - 22 - 0xFFFF; --at)
        if (U32(zip, at) == kEndOfDirectory) {
            eocd = at;
            break;
        }
    if (eocd < 0) return Fail(error, zipPath + ": not a zip archive");
    quint16 count = U16(zip, eocd + 10);
    qsizetype dir = U32(zip, eocd + 16);
    for (quint16 i = 0; i < count; ++i) {
        if (dir < 0 || dir + 46 > n || U32(zip, dir) != kDirectoryEntry)
            return Fail(error, zipPath + ": damaged directory");
        quint16 method = U16(zip, dir + 10);
        quint16 time = U16(zip, dir + 12), date = U16(zip, dir + 14);
        // CRC and sizes come from the directory, because a local header may leave them zero when
        // the archive was written as a stream.
        quint32 crc = U32(zip, dir + 16);
        quint64 packed = U32(zip, dir + 20), size = U32(zip, dir + 24);
        quint16 nameLength = U16(zip, dir + 28), extra = U16(zip, dir + 30),
                comment = U16(zip, dir + 32);
        qsizetype local = U32(zip, dir + 42);
        if (dir + 46 + nameLength > n) return Fail(error, zipPath + ": damaged directory");
        QString name = QString::fromLatin1(zip.constData() + dir + 46, nameLength);
        // Steps to the next directory entry before the name test, so that continue can't get stuck
        // on this one.
        dir += 46 + nameLength + extra + comment;
        // Only the last path component counts, so a member in a subfolder matches too, and the
        // first match wins.
        if (QFileInfo(name).fileName().compare(entry, Qt::CaseInsensitive) != 0) continue;
        // Checked before the buffer is sized, so a damaged length can't ask for a huge allocation.
        if (size > kMaxEntrySize || packed > quint64(n))
            return Fail(error, zipPath + ": entry too large");
        if (local + 30 > n || U32(zip, local) != kLocalHeader)
            return Fail(error, zipPath + ": damaged entry");
        // The local header has its own name and extra lengths; its extra field may differ from the
        // directory's, so those lengths can't be reused here.
        qsizetype start = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
        if (start + qsizetype(packed) > n) return Fail(error, zipPath + ": truncated entry");
        data.resize(qsizetype(size));
        if (method == 0) {
            if (packed != size) return Fail(error, zipPath + ": damaged entry");
            memcpy(data.data(), zip.constData() + start, size_t(size));
        } else if (method == 8) {
            z_stream z{};
            // Negative window bits select raw deflate: zip members have no zlib header or trailer.
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Fail(error, "zlib cannot inflate");
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + start));
            z.avail_in = uInt(packed);
            z.next_out = reinterpret_cast<Bytef*>(data.data());
            z.avail_out = uInt(size);
            // One call is enough because the output buffer already has the full expanded size.
            int rc = inflate(&z, Z_FINISH);
            quint64 produced = z.total_out;
            inflateEnd(&z);
            if (rc != Z_STREAM_END || produced != size)
                return Fail(error, zipPath + ": damaged compressed data");
        } else {
            return Fail(error, zipPath + ": unsupported compression method");
        }
        // The CRC covers the expanded bytes. When it fails, data has already been overwritten, so
        // callers must go by the return value.
        if (crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(size)) != crc)
            return Fail(error, zipPath + ": CRC mismatch");
        if (stamp) *stamp = DosTime(time, date);
        return true;
    }
    return Fail(error, zipPath + ": has no " + entry);
}

bool ReadList(const QString& folder, const QString& csvName, QByteArray& data, QDateTime* stamp,
              QString* error) {
    QDir dir(folder);
    for (const QString& name : {csvName, csvName.toLower()}) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) {
            data = f.readAll();
            if (stamp) *stamp = QFileInfo(f).lastModified().toUTC();
            return true;
        }
    }
    QString base = QFileInfo(csvName).completeBaseName();
    // The first archive that exists decides the result; if reading it fails, the other spellings
    // aren't tried.
    for (const QString& zip : {base.toLower() + ".zip", base.toUpper() + ".zip", base + ".zip"})
        if (QFileInfo::exists(dir.filePath(zip)))
            return ReadZipEntry(dir.filePath(zip), csvName, data, stamp, error);
    return Fail(error, QStringLiteral("%1 not found in %2").arg(csvName, folder));
}

std::vector<QStringList> ParseCsv(const QByteArray& data) {
    QString text;
    if (!Cp932::Decode(data, text)) text = Cp932::DecodeLenient(data);
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    // any marks a line that held something, so blank lines yield no row while a line with just ""
    // yields one empty field.
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside quotes stands for one: a,"b""c", becomes the three fields
                // a, b"c and an empty one. Commas and line breaks inside quotes stay in the field.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            if (any || !field.isEmpty()) {
                row << field;
                rows.push_back(row);
            }
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // Keeps the last row when the text doesn't end with a line break.
    if (any || !field.isEmpty()) {
        row << field;
        rows.push_back(row);
    }
    return rows;
}

} // namespace ZipSource

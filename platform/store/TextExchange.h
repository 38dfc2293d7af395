#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Delimited text as other programs write it: one record a line, fields apart by
// a delimiter, optionally in double quotes (a quote doubled inside), quoted
// fields may hold the delimiter and line breaks. Lines end in CR LF.
namespace TextExchange {

enum class Encoding { Cp932, Utf8 };

// UTF-8 when the bytes carry its byte-order mark or are valid UTF-8 with
// characters beyond ASCII; otherwise code page 932 (undecodable bytes become
// U+FFFD, never dropped).
QString Decode(const QByteArray& bytes, Encoding* used = nullptr);

// Code page 932 when every character fits; otherwise UTF-8 with its byte-order
// mark, so that no character is lost (the caller reports the fallback).
QByteArray Encode(const QString& text, Encoding* used = nullptr);

// Splits text into records. Stops after maxRecords records (0 = no limit);
// answers the number of records read. An empty last line is no record.
size_t Parse(const QString& text, QChar delimiter, bool quote, std::vector<QStringList>& records,
             size_t maxRecords = 0);

// One record line without its line end. A field that holds the delimiter, a
// quote or a line break is quoted even when quoting is off, so that reading
// the line back gives the same fields.
QString FormatRecord(const QStringList& fields, QChar delimiter, bool quote);

} // namespace TextExchange

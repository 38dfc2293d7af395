/*
 * Turns bytes into text and text into records of fields, and does the reverse. On the way in
 * Decode gives the text that Parse splits; on the way out FormatRecord makes the lines and Encode
 * the bytes. The functions share no state. Parse goes over the text once with a single index and
 * appends finished records to the caller's vector without clearing it.
 */
#include "platform/store/TextExchange.h"

#include "platform/core/Cp932.h"

#include <QStringDecoder>

namespace TextExchange {

QString Decode(const QByteArray& bytes, Encoding* used) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        if (used) *used = Encoding::Utf8;
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    // Bytes below 0x80 alone do not tell the encodings apart, so plain ASCII and empty input are
    // reported as Cp932.
    bool ascii = true;
    for (char c : bytes)
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        // Stateless makes a sequence cut off at the end count as an error instead of being held
        // back for a next call, so such bytes are read as code page 932.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = utf8.decode(bytes);
        if (!utf8.hasError()) {
            if (used) *used = Encoding::Utf8;
            return s;
        }
    }
    if (used) *used = Encoding::Cp932;
    return Cp932::DecodeLenient(bytes);
}

QByteArray Encode(const QString& text, Encoding* used) {
    QByteArray out;
    if (Cp932::Encode(text, out)) {
        if (used) *used = Encoding::Cp932;
        return out;
    }
    if (used) *used = Encoding::Utf8;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

size_t Parse(const QString& text, QChar delimiter, bool quote, std::vector<QStringList>& records,
             size_t maxRecords) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    size_t count = 0;
    QStringList record;
    QString field;
    while (i < n) {
        // Tested before every field, yet it stops only between records, because count grows only
        // when record has just been cleared.
        if (maxRecords && count >= maxRecords) break;
        // One field.
        field.clear();
        const bool quoted = quote && text.at(i) == u'"';
        if (quoted) {
            ++i;
            while (i < n) {
                const QChar c = text.at(i);
                if (c == u'"') {
                    // A doubled quote stands for one: "a""b" gives a"b. A quote that is never
                    // closed takes the rest of the text, line breaks included.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += c;
                ++i;
            }
            // Text after the closing quote up to the delimiter belongs to the field.
            while (i < n && text.at(i) != delimiter && text.at(i) != u'\r' && text.at(i) != u'\n')
                field += text.at(i++);
        } else {
            while (i < n && text.at(i) != delimiter && text.at(i) != u'\r' && text.at(i) != u'\n')
                field += text.at(i++);
        }
        record.append(field);
        if (i < n && text.at(i) == delimiter) {
            ++i;
            // A delimiter at the very end still opens an empty last field: "a," gives two fields.
            // The loop then ends, and the record is added after it.
            if (i == n) record.append(QString());
            continue;
        }
        // End of the record.
        if (i < n && text.at(i) == u'\r') ++i;
        // CR LF, CR alone and LF alone each count as one line end.
        if (i < n && text.at(i) == u'\n') ++i;
        // A blank line is no record.
        if (record.size() == 1 && field.isEmpty() && !quoted) {
            record.clear();
            continue;
        }
        records.push_back(record);
        record.clear();
        ++count;
    }
    if (!record.isEmpty() && !(maxRecords && count >= maxRecords)) {
        records.push_back(record);
        ++count;
    }
    return count;
}

QString FormatRecord(const QStringList& fields, QChar delimiter, bool quote) {
    QString line;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k) line += delimiter;
        const QString& f = fields.at(k);
        // Empty fields stay bare even with quote on: the fields a, empty and x"y with a comma
        // become "a",,"x""y".
        const bool needs = f.contains(delimiter) || f.contains(u'"') || f.contains(u'\r') ||
                           f.contains(u'\n') || (quote && !f.isEmpty());
        if (needs) {
            QString q = f;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            line += u'"';
            line += q;
            line += u'"';
        } else {
            line += f;
        }
    }
    return line;
}

} // namespace TextExchange

/*
 * Reads INI text into an ordered list of sections, each with its key and value pairs, and answers
 * look-ups from it. Names are compared without regard to case, and the first section or key of a
 * name wins over later ones. Load replaces the whole content through Parse, and a separate search
 * finds a file whose name differs only in case.
 */
#include "platform/profile/IniFile.h"

#include "platform/core/Cp932.h"

#include <QDir>
#include <QFile>

namespace {

// The old versions' INI files hold a few kilobytes; this bounds what is read.
constexpr qint64 kMaxIniSize = 16 * 1024 * 1024;

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Removes one outer pair of equal quotes. A value with unlike quotes at its ends, or a lone quote
// character, stays as it is.
QString Unquote(QString value) {
    if (value.size() >= 2) {
        QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

bool IniFile::Load(const QString& path) {
    m_sections.clear();
    QFile file(path);
    // The sections are already cleared, so after a failure the object is empty and does not keep
    // the previous file's values.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxIniSize) return false;
    Parse(file.readAll());
    return true;
}

void IniFile::Parse(const QByteArray& bytes) {
    m_sections.clear();
    QString text = Cp932::DecodeLenient(bytes);
    // Index of the section being read; -1 before the first one and inside a repeated
    // section, whose keys are never looked at.
    qsizetype current = -1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            // For "[Main]" close is 5, so 4 characters from position 1 are taken. Without a
            // closing bracket the length is -1 and the rest of the line is the name.
            QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            current = -1;
            if (!FindSection(name)) {
                m_sections.push_back({name, {}});
                current = qsizetype(m_sections.size()) - 1;
            }
            continue;
        }
        qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        // Skips lines without "=" or with nothing before it. Only the first "=" divides, so
        // "a=b=c" gives the key "a" and the value "b=c".
        if (current < 0 || eq <= 0) continue;
        QString key = trimmed.left(eq).trimmed();
        QString value = Unquote(trimmed.mid(eq + 1).trimmed());
        bool seen = false;
        auto& entries = m_sections[size_t(current)].entries;
        for (const auto& e : entries)
            seen = seen || SameName(e.first, key);
        if (!seen) entries.emplace_back(key, value);
    }
}

// The pointer leads into m_sections and is good only until the next Load or Parse.
const IniFile::Section* IniFile::FindSection(const QString& name) const {
    for (const Section& s : m_sections)
        if (SameName(s.name, name)) return &s;
    return nullptr;
}

// An entry without a value, such as "key=", answers an empty string; nullopt means that the
// section or key does not exist.
std::optional<QString> IniFile::Get(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    for (const auto& e : s->entries)
        if (SameName(e.first, key)) return e.second;
    return std::nullopt;
}

QStringList IniFile::Sections() const {
    QStringList out;
    for (const Section& s : m_sections)
        out.append(s.name);
    return out;
}

QStringList IniFile::Keys(const QString& section) const {
    QStringList out;
    if (const Section* s = FindSection(section))
        for (const auto& e : s->entries)
            out.append(e.first);
    return out;
}

QString IniFile::Find(const QString& folder, const QString& name) {
    QDir dir(folder);
    if (name.isEmpty() || !dir.exists()) return {};
    // The exact name goes first, so it wins where a case-sensitive file system holds several
    // spellings. The scan below accepts any other spelling.
    if (QFile::exists(dir.filePath(name))) return dir.filePath(name);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& f : files)
        if (SameName(f, name)) return dir.filePath(f);
    return {};
}

/*
 * Holds text as a QString while callers pass and receive UTF-8, and adds printf formatting,
 * code-page-932 ordering and a table of numbered strings. c_str() encodes m_str into cached bytes
 * on demand, and changing m_str marks those bytes stale. GetBuffer() lends a separate byte copy
 * that reaches m_str only through ReleaseBuffer(). The Format functions all end in FormatV(), and
 * LoadString() asks StringTable, whose single mutex-guarded table fills itself from embedded
 * resources before its first lookup, addition or parse.
 */
#include "platform/core/String.h"

#include "platform/core/Cp932.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

CString::CString(const char* utf8) : m_str(utf8 ? QString::fromUtf8(utf8) : QString()) {}

// byteCount counts UTF-8 bytes, not characters, so the text needs no terminating NUL there. A
// negative count makes Qt measure up to the NUL.
CString::CString(const char* utf8, int byteCount)
    : m_str(utf8 ? QString::fromUtf8(utf8, byteCount) : QString())
{
}

CString::CString(const char16_t* text) : m_str(text ? QString::fromUtf16(text) : QString()) {}

CString::CString(char16_t ch, int repeat) : m_str(repeat > 0 ? repeat : 0, QChar(ch)) {}

// Only the text is copied; the cached bytes and a buffer lent by GetBuffer() stay with their own
// object.
CString& CString::operator=(const CString& other)
{
    if (this != &other) {
        m_str = other.m_str;
        Touch();
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    m_str = std::move(other.m_str);
    m_utf8Valid = false;
    return *this;
}

CString& CString::operator=(const char* utf8)
{
    // The new QString is complete before m_str is replaced, so utf8 may point into this string's
    // own c_str() result.
    m_str = utf8 ? QString::fromUtf8(utf8) : QString();
    Touch();
    return *this;
}

CString& CString::operator=(char16_t ch)
{
    m_str = QString(QChar(ch));
    Touch();
    return *this;
}

CString& CString::operator=(const QString& s)
{
    m_str = s;
    Touch();
    return *this;
}

void CString::Empty()
{
    m_str.clear();
    Touch();
}

void CString::SetAt(int index, char16_t ch)
{
    m_str[index] = QChar(ch);
    Touch();
}

// Encodes only when the text changed since the last call. Touch() merely clears the flag, so an
// earlier pointer keeps its old bytes until the next call here rebuilds m_utf8; fetch the pointer
// again after each change.
const char* CString::c_str() const
{
    if (!m_utf8Valid) {
        m_utf8 = m_str.toUtf8();
        m_utf8Valid = true;
    }
    return m_utf8.constData();
}

// The buffer is a copy, so writes to it do not show in m_str until ReleaseBuffer() decodes them.
// minLength counts UTF-8 bytes without the final NUL: three kanji need 9, not 3.
char* CString::GetBuffer(int minLength)
{
    m_buffer = m_str.toUtf8();
    if (m_buffer.size() < minLength) m_buffer.resize(minLength);
    m_buffer.append('\0');
    m_bufferOut = true;
    return m_buffer.data();
}

char* CString::GetBufferSetLength(int length)
{
    GetBuffer(length);
    // GetBuffer() keeps text longer than the request, so the size is forced here. With "abcdef"
    // and length 3 the buffer shrinks from 7 bytes to 3, and the NUL makes it 4.
    m_buffer.resize(length);
    m_buffer.append('\0');
    return m_buffer.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // Without a lent buffer m_buffer is empty, and going on would wipe the text; this also makes a
    // second release harmless.
    if (!m_bufferOut) return;
    // An explicit newLength must lie within the buffer, as it is not checked against its size.
    // Pass it when the written bytes may contain a NUL, where strlen would stop.
    int len = newLength < 0 ? int(std::strlen(m_buffer.constData())) : newLength;
    m_str = QString::fromUtf8(m_buffer.constData(), len);
    m_buffer.clear();
    m_bufferOut = false;
    Touch();
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    if (first < 0) first = 0;
    // QString::mid reads a negative count as "to the end", so it is clamped to mean nothing. A
    // count past the end is cut by Qt, which is why Mid(first) can pass the whole length.
    if (count < 0) count = 0;
    if (first >= GetLength()) return CString();
    return CString(m_str.mid(first, count));
}

// Clamped because QString::left answers the whole string for a negative count.
CString CString::Left(int count) const { return CString(m_str.left(count < 0 ? 0 : count)); }

CString CString::Right(int count) const { return CString(m_str.right(count < 0 ? 0 : count)); }

// Answers the leading run of characters found in the set: "12ab" with the digits as set gives
// "12", and a first character outside the set gives an empty string.
CString CString::SpanIncluding(const char* charSet) const
{
    QString set = QString::fromUtf8(charSet);
    int i = 0;
    while (i < GetLength() && set.contains(m_str.at(i))) ++i;
    return Left(i);
}

CString CString::SpanExcluding(const char* charSet) const
{
    QString set = QString::fromUtf8(charSet);
    int i = 0;
    while (i < GetLength() && !set.contains(m_str.at(i))) ++i;
    return Left(i);
}

int CString::Find(char16_t ch, int start) const
{
    if (start < 0 || start >= GetLength()) return -1;
    return int(m_str.indexOf(QChar(ch), start));
}

int CString::Find(const char* sub, int start) const { return Find(CString(sub), start); }

// A start equal to the length is allowed here, unlike in the character search, so an empty sub is
// found at the very end: start 3 in "abc" answers 3.
int CString::Find(const CString& sub, int start) const
{
    if (start < 0 || start > GetLength()) return -1;
    return int(m_str.indexOf(sub.m_str, start));
}

int CString::ReverseFind(char16_t ch) const { return int(m_str.lastIndexOf(QChar(ch))); }

int CString::FindOneOf(const char* charSet) const
{
    QString set = QString::fromUtf8(charSet);
    for (int i = 0; i < GetLength(); ++i)
        if (set.contains(m_str.at(i))) return i;
    return -1;
}

int CString::Replace(char16_t oldCh, char16_t newCh)
{
    int n = int(m_str.count(QChar(oldCh)));
    if (n) {
        m_str.replace(QChar(oldCh), QChar(newCh));
        Touch();
    }
    return n;
}

int CString::Replace(const char* oldText, const char* newText)
{
    return Replace(CString(oldText), CString(newText));
}

int CString::Replace(const CString& oldText, const CString& newText)
{
    // Qt would match an empty text at every position and insert newText between all characters.
    if (oldText.IsEmpty()) return 0;
    int n = int(m_str.count(oldText.m_str));
    if (n) {
        m_str.replace(oldText.m_str, newText.m_str);
        Touch();
    }
    return n;
}

int CString::Remove(char16_t ch)
{
    int n = int(m_str.count(QChar(ch)));
    if (n) {
        m_str.remove(QChar(ch));
        Touch();
    }
    return n;
}

int CString::Insert(int index, char16_t ch) { return Insert(index, CString(ch)); }

int CString::Insert(int index, const char* text) { return Insert(index, CString(text)); }

// Out-of-range positions are clamped rather than refused: index 10 in "abc" appends. The answer is
// the new length, not the position.
int CString::Insert(int index, const CString& text)
{
    if (index < 0) index = 0;
    if (index > GetLength()) index = GetLength();
    m_str.insert(index, text.m_str);
    Touch();
    return GetLength();
}

// A negative index moves to 0 but count stays as given, so Delete(-1, 2) on "abcd" leaves "cd".
// Answers the length afterwards, also when nothing was removed.
int CString::Delete(int index, int count)
{
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength()) {
        m_str.remove(index, count);
        Touch();
    }
    return GetLength();
}

void CString::MakeUpper()
{
    for (QChar& c : m_str)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(char16_t(c.unicode() - 32));
    Touch();
}

void CString::MakeLower()
{
    for (QChar& c : m_str)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(char16_t(c.unicode() + 32));
    Touch();
}

void CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    Touch();
}

namespace {
// The runtime's isspace in the C locale: blank, tab, line feed, vertical tab, form
// feed, carriage return. The full-width blank is not white space.
bool IsAsciiSpace(QChar c)
{
    char16_t u = c.unicode();
    return u == ' ' || (u >= 0x09 && u <= 0x0D);
}
} // namespace

void CString::TrimLeft()
{
    int i = 0;
    while (i < GetLength() && IsAsciiSpace(m_str.at(i))) ++i;
    if (i) Delete(0, i);
}

void CString::TrimLeft(char16_t target)
{
    int i = 0;
    while (i < GetLength() && m_str.at(i).unicode() == target) ++i;
    if (i) Delete(0, i);
}

void CString::TrimLeft(const char* targets)
{
    QString set = QString::fromUtf8(targets);
    int i = 0;
    while (i < GetLength() && set.contains(m_str.at(i))) ++i;
    if (i) Delete(0, i);
}

// Scans back from the end and truncates once, so the cached UTF-8 survives when there is nothing
// to trim.
void CString::TrimRight()
{
    int n = GetLength();
    while (n > 0 && IsAsciiSpace(m_str.at(n - 1))) --n;
    if (n < GetLength()) {
        m_str.truncate(n);
        Touch();
    }
}

void CString::TrimRight(char16_t target)
{
    int n = GetLength();
    while (n > 0 && m_str.at(n - 1).unicode() == target) --n;
    if (n < GetLength()) {
        m_str.truncate(n);
        Touch();
    }
}

void CString::TrimRight(const char* targets)
{
    QString set = QString::fromUtf8(targets);
    int n = GetLength();
    while (n > 0 && set.contains(m_str.at(n - 1))) --n;
    if (n < GetLength()) {
        m_str.truncate(n);
        Touch();
    }
}

// printf with the program's meanings of %s and %c; numbers go through snprintf.
void CString::FormatV(const char* format, va_list args)
{
    // The result is built aside and stored last, so an argument may be this string's own c_str():
    // neither m_str nor its cached bytes change while arguments are read.
    QString out;
    const char* p = format;
    while (*p) {
        const char* pct = std::strchr(p, '%');
        if (!pct) {
            out += QString::fromUtf8(p);
            break;
        }
        // Cutting at '%' cannot split a character, since bytes of multi-byte UTF-8 sequences are
        // all 0x80 or above.
        out += QString::fromUtf8(p, int(pct - p));
        p = pct + 1;
        if (*p == '%') {
            out += QChar(u'%');
            ++p;
            continue;
        }
        // Flags, width, precision, length.
        std::string spec = "%";
        bool leftAlign = false;
        // strchr also matches the terminating NUL, so *p is tested first; otherwise a format
        // ending here would be read past its end.
        while (*p && std::strchr("-+ #0", *p)) {
            if (*p == '-') leftAlign = true;
            spec += *p++;
        }
        // Width and precision are kept twice: in spec for snprintf, and as numbers for pad(),
        // because strings and characters never reach snprintf. -1 means not given.
        int width = -1;
        if (*p == '*') {
            width = va_arg(args, int);
            // As in C, a negative '*' width means left alignment: -5 is handled as "-" followed by
            // 5.
            if (width < 0) {
                leftAlign = true;
                spec += '-';
                width = -width;
            }
            spec += std::to_string(width);
            ++p;
        } else {
            if (std::isdigit(static_cast<unsigned char>(*p))) width = 0;
            while (std::isdigit(static_cast<unsigned char>(*p))) {
                width = width * 10 + (*p - '0');
                spec += *p++;
            }
        }
        int precision = -1;
        if (*p == '.') {
            spec += *p++;
            // A dot without digits means precision 0, which differs from no precision at all.
            precision = 0;
            if (*p == '*') {
                precision = va_arg(args, int);
                spec += std::to_string(precision);
                ++p;
            } else {
                while (std::isdigit(static_cast<unsigned char>(*p))) {
                    precision = precision * 10 + (*p - '0');
                    spec += *p++;
                }
            }
        }
        std::string length;
        while (*p && std::strchr("hlLqjzt", *p)) length += *p++;
        if (length == "I64") length = "ll";
        // "%I64d" is rewritten to "%lld", which snprintf understands; the three characters are
        // skipped so that conv becomes 'd'.
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            length = "ll";
            p += 3;
        }
        char conv = *p ? *p++ : '\0';
        auto pad = [&](QString text) {
            // Widths count code-page-932 bytes, as the multibyte runtime does.
            if (precision >= 0 && (conv == 's' || conv == 'S'))
                text = Cp932::LeftBytes(CString(text), precision).q();
            // Two kanji measure 4 bytes, so "%6s" puts 2 blanks before them and "%-6s" puts 2
            // after. Text already as wide as the field is left whole.
            int w = Cp932::Length(text);
            if (width > w) {
                QString blanks(width - w, QChar(u' '));
                text = leftAlign ? text + blanks : blanks + text;
            }
            out += text;
        };
        // One formatted number can hold at most 511 characters; snprintf cuts the rest and still
        // terminates.
        char buf[512];
        switch (conv) {
        case 's':
        case 'S': {
            const char* s = va_arg(args, const char*);
            pad(s ? QString::fromUtf8(s) : QStringLiteral("(null)"));
            break;
        }
        case 'c':
        case 'C': {
            int ch = va_arg(args, int);
            precision = -1;
            pad(QString(QChar(char16_t(ch))));
            break;
        }
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            // The argument must be fetched with the size the caller passed, or all later arguments
            // shift. char and short arrive promoted to int, so h and hh fall into the int branch.
            spec += length;
            spec += conv;
            if (length == "ll")
                std::snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, long long));
            else if (length == "l" || length == "z" || length == "j" || length == "t")
                std::snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, long));
            else
                std::snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, int));
            out += QString::fromLatin1(buf);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            // The length is left out because the argument is read as double either way, so "%lf"
            // prints like "%f".
            spec += conv;
            std::snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, double));
            out += QString::fromLatin1(buf);
            break;
        }
        case 'p': {
            spec += 'p';
            std::snprintf(buf, sizeof buf, spec.c_str(), va_arg(args, void*));
            out += QString::fromLatin1(buf);
            break;
        }
        // An unknown conversion prints nothing and takes no argument, so the arguments after it
        // stay in step. A format ending in a bare '%' also lands here.
        default:
            break;
        }
    }
    m_str = std::move(out);
    Touch();
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::Format(UINT formatId, ...)
{
    CString fmt;
    // A missing id leaves fmt empty, so the result is an empty string. fmt must outlive FormatV(),
    // which reads its cached bytes.
    fmt.LoadString(formatId);
    va_list args;
    va_start(args, formatId);
    FormatV(fmt.c_str(), args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    // Formatted into a second string because FormatV() replaces the text of the object it runs on.
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    *this += more;
}

CString FormatString(const char* format, ...)
{
    CString s;
    va_list args;
    va_start(args, format);
    s.FormatV(format, args);
    va_end(args);
    return s;
}

namespace {
// Sort key of one character in code-page-932 byte order: a single-byte code b is
// b << 8 (no lead byte equals a single byte, so comparing keys compares bytes);
// characters the code page cannot write sort after all of them.
inline unsigned SortKey(char16_t ch)
{
    // ASCII skips the table lookup. 'A' gives 0x4100, and a two-byte character keeps its code:
    // U+4E9C is 0x889F and sorts before U+4E00, 0x88EA, though its UTF-16 value is higher.
    if (ch < 0x80) return unsigned(ch) << 8;
    unsigned code = Cp932::CharToCode(ch);
    if (code == 0) return 0x10000u + ch;
    return code < 0x100 ? code << 8 : code;
}

inline char16_t FoldAscii(char16_t ch) { return (ch >= 'A' && ch <= 'Z') ? char16_t(ch + 32) : ch; }

// The first pair of characters with different keys decides; if none differs, the shorter string
// comes first, so "ab" is before "abc". Different characters that share a key do not decide and
// the loop goes on.
template <bool Fold>
int CompareImpl(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (Fold) {
            x = FoldAscii(x);
            y = FoldAscii(y);
        }
        if (x == y) continue;
        unsigned kx = SortKey(x), ky = SortKey(y);
        if (kx != ky) return kx < ky ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
} // namespace

int CString::Compare(const CString& other) const { return CompareImpl<false>(m_str, other.m_str); }

// Folding goes to lower case, which moves the characters between 'Z' and 'a': '_' (0x5F) sorts
// after "A" in Compare() but before it here, where "A" counts as 0x61.
int CString::CompareNoCase(const CString& other) const
{
    return CompareImpl<true>(m_str, other.m_str);
}

CString& CString::operator+=(const CString& other)
{
    m_str += other.m_str;
    Touch();
    return *this;
}

CString& CString::operator+=(const char* utf8)
{
    if (utf8) m_str += QString::fromUtf8(utf8);
    Touch();
    return *this;
}

CString& CString::operator+=(char16_t ch)
{
    m_str += QChar(ch);
    Touch();
    return *this;
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
CString operator+(const CString& a, const char* b) { return CString(a.m_str + QString::fromUtf8(b)); }
CString operator+(const char* a, const CString& b) { return CString(QString::fromUtf8(a) + b.m_str); }
CString operator+(const CString& a, char16_t b) { return CString(a.m_str + QChar(b)); }
CString operator+(char16_t a, const CString& b) { return CString(QChar(a) + b.m_str); }

// Hashes the same QString that operator== compares, so equal strings hash alike, as QHash
// requires.
size_t qHash(const CString& s, size_t seed) noexcept { return qHash(s.q(), seed); }

// ---------------------------------------------------------------------------
// String table

namespace StringTable {
namespace {

struct Table {
    QMutex mutex;
    QHash<UINT, CString> entries;
    bool loaded = false;
};

// A function-local static is built on the first call, even one made during another file's static
// initialisation, and C++ guards that construction between threads.
Table& Instance()
{
    static Table table;
    return table;
}

// Stops at the first bad line and answers -1, with entries from earlier lines already inserted.
// Blank lines and lines starting with '#' are not counted, and anything after the closing quote is
// ignored. The caller holds the table's mutex.
int ParseInto(QHash<UINT, CString>& entries, const QString& text, int* errorLine)
{
    int count = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int ln = 0; ln < lines.size(); ++ln) {
        QString line = lines[ln];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        int i = 0;
        while (i < line.size() && line[i].isSpace()) ++i;
        if (i == line.size() || line[i] == QLatin1Char('#')) continue;
        int idStart = i;
        while (i < line.size() && !line[i].isSpace()) ++i;
        bool ok = false;
        // Base 0 follows C notation: "0x10" is 16, but a leading zero means octal, so "010" is 8.
        // The id runs to the next white space, so a quote directly behind it fails the conversion.
        UINT id = line.mid(idStart, i - idStart).toUInt(&ok, 0);
        while (i < line.size() && line[i].isSpace()) ++i;
        if (!ok || i >= line.size() || line[i] != QLatin1Char('"')) {
            if (errorLine) *errorLine = ln + 1;
            return -1;
        }
        ++i;
        QString value;
        bool closed = false;
        while (i < line.size()) {
            QChar c = line[i++];
            if (c == QLatin1Char('"')) {
                closed = true;
                break;
            }
            // A backslash as the last character has nothing to escape and is kept; the line then
            // fails as unclosed.
            if (c != QLatin1Char('\\') || i >= line.size()) {
                value += c;
                continue;
            }
            QChar e = line[i++];
            switch (e.unicode()) {
            case 'n': value += QChar(u'\n'); break;
            case 'r': value += QChar(u'\r'); break;
            case 't': value += QChar(u'\t'); break;
            case 'x':
            case 'u': {
                // \xNN and \uNNNN
                const int digits = e == QLatin1Char('x') ? 2 : 4;
                int start = i;
                while (i < line.size() && i - start < digits && isxdigit(line[i].unicode())) ++i;
                // Fewer digits are accepted: "\x4g" gives character 4 followed by 'g', and no
                // digits at all give NUL.
                value += QChar(char16_t(line.mid(start, i - start).toUInt(nullptr, 16)));
                break;
            }
            default: value += e; break;
            }
        }
        if (!closed) {
            if (errorLine) *errorLine = ln + 1;
            return -1;
        }
        // A repeated id replaces the earlier text but still adds to the count.
        entries.insert(id, CString(value));
        ++count;
    }
    return count;
}

// Files are read in name order, so a later name overrides the ids of an earlier one. The caller
// must already hold t.mutex, as no lock is taken here.
void LoadEmbedded(Table& t)
{
    if (t.loaded) return;
    // Set before reading, so a file that cannot be opened or parsed is not tried again on later
    // lookups.
    t.loaded = true;
    QDir dir(QStringLiteral(":/strings"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        int line = 0;
        if (ParseInto(t.entries, QString::fromUtf8(f.readAll()), &line) < 0)
            qWarning("string table %s: bad line %d", qPrintable(name), line);
    }
}

} // namespace

// Leaves text untouched when the id is missing; LoadString() does the emptying.
BOOL Lookup(UINT id, CString& text)
{
    Table& t = Instance();
    QMutexLocker lock(&t.mutex);
    LoadEmbedded(t);
    auto it = t.entries.constFind(id);
    if (it == t.entries.constEnd()) return FALSE;
    text = *it;
    return TRUE;
}

void Add(UINT id, const CString& text)
{
    Table& t = Instance();
    QMutexLocker lock(&t.mutex);
    // Loading first lets the added entry win; otherwise the embedded files would be read later and
    // overwrite it.
    LoadEmbedded(t);
    t.entries.insert(id, text);
}

int Parse(const QString& text, int* errorLine)
{
    Table& t = Instance();
    QMutexLocker lock(&t.mutex);
    LoadEmbedded(t);
    return ParseInto(t.entries, text, errorLine);
}

} // namespace StringTable

BOOL CString::LoadString(UINT id)
{
    CString text;
    if (!StringTable::Lookup(id, text)) {
        Empty();
        return FALSE;
    }
    *this = text;
    return TRUE;
}

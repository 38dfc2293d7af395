/*
 * Converts texts between half and full width and offers small helpers for trimming, splitting,
 * joining and searching. Both directions of the conversion rest on the same tables: StringToZen
 * reads kKana by position, while FullToHalf uses KanaBlock, the inverse built from it. Letters,
 * digits and most signs have no table, as their two forms lie a fixed distance apart; the
 * exceptions are in kAsciiExtra and kHanOnly. Both conversions first skip the part that needs no
 * change and return the input itself if that is all of it.
 */
#include "platform/kst/StringFuncs.h"

#include "platform/core/Cp932.h"

#include <QStringList>
#include <array>

namespace {

// The rows must stay in the order of the half-width codes without gaps, because StringToZen finds
// a row by its offset from 0xFF61.
struct KanaRow {
    char16_t half;
    char16_t full;
    char16_t voiced;     // with the voiced mark, 0 when none
    char16_t semiVoiced; // with the semi-voiced mark, 0 when none
};

// Half-width katakana 0xFF61-0xFF9F and their full-width forms.
constexpr std::array<KanaRow, 63> kKana{{
    {0xFF61, 0x3002, 0, 0},           {0xFF62, 0x300C, 0, 0},
    {0xFF63, 0x300D, 0, 0},           {0xFF64, 0x3001, 0, 0},
    {0xFF65, 0x30FB, 0, 0},           {0xFF66, 0x30F2, 0, 0},
    {0xFF67, 0x30A1, 0, 0},           {0xFF68, 0x30A3, 0, 0},
    {0xFF69, 0x30A5, 0, 0},           {0xFF6A, 0x30A7, 0, 0},
    {0xFF6B, 0x30A9, 0, 0},           {0xFF6C, 0x30E3, 0, 0},
    {0xFF6D, 0x30E5, 0, 0},           {0xFF6E, 0x30E7, 0, 0},
    {0xFF6F, 0x30C3, 0, 0},           {0xFF70, 0x30FC, 0, 0},
    {0xFF71, 0x30A2, 0, 0},           {0xFF72, 0x30A4, 0, 0},
    {0xFF73, 0x30A6, 0x30F4, 0},      {0xFF74, 0x30A8, 0, 0},
    {0xFF75, 0x30AA, 0, 0},           {0xFF76, 0x30AB, 0x30AC, 0},
    {0xFF77, 0x30AD, 0x30AE, 0},      {0xFF78, 0x30AF, 0x30B0, 0},
    {0xFF79, 0x30B1, 0x30B2, 0},      {0xFF7A, 0x30B3, 0x30B4, 0},
    {0xFF7B, 0x30B5, 0x30B6, 0},      {0xFF7C, 0x30B7, 0x30B8, 0},
    {0xFF7D, 0x30B9, 0x30BA, 0},      {0xFF7E, 0x30BB, 0x30BC, 0},
    {0xFF7F, 0x30BD, 0x30BE, 0},      {0xFF80, 0x30BF, 0x30C0, 0},
    {0xFF81, 0x30C1, 0x30C2, 0},      {0xFF82, 0x30C4, 0x30C5, 0},
    {0xFF83, 0x30C6, 0x30C7, 0},      {0xFF84, 0x30C8, 0x30C9, 0},
    {0xFF85, 0x30CA, 0, 0},           {0xFF86, 0x30CB, 0, 0},
    {0xFF87, 0x30CC, 0, 0},           {0xFF88, 0x30CD, 0, 0},
    {0xFF89, 0x30CE, 0, 0},           {0xFF8A, 0x30CF, 0x30D0, 0x30D1},
    {0xFF8B, 0x30D2, 0x30D3, 0x30D4}, {0xFF8C, 0x30D5, 0x30D6, 0x30D7},
    {0xFF8D, 0x30D8, 0x30D9, 0x30DA}, {0xFF8E, 0x30DB, 0x30DC, 0x30DD},
    {0xFF8F, 0x30DE, 0, 0},           {0xFF90, 0x30DF, 0, 0},
    {0xFF91, 0x30E0, 0, 0},           {0xFF92, 0x30E1, 0, 0},
    {0xFF93, 0x30E2, 0, 0},           {0xFF94, 0x30E4, 0, 0},
    {0xFF95, 0x30E6, 0, 0},           {0xFF96, 0x30E8, 0, 0},
    {0xFF97, 0x30E9, 0, 0},           {0xFF98, 0x30EA, 0, 0},
    {0xFF99, 0x30EB, 0, 0},           {0xFF9A, 0x30EC, 0, 0},
    {0xFF9B, 0x30ED, 0, 0},           {0xFF9C, 0x30EF, 0, 0},
    {0xFF9D, 0x30F3, 0, 0},           {0xFF9E, 0x309B, 0, 0},
    {0xFF9F, 0x309C, 0, 0},
}};

constexpr char16_t kVoicedMark = 0xFF9E;
constexpr char16_t kSemiVoicedMark = 0xFF9F;

// Full-width forms of the printable ASCII characters that are not in the
// U+FF01-U+FF5E block order.
struct AsciiRow {
    char16_t ascii;
    char16_t full;
};
constexpr std::array<AsciiRow, 6> kAsciiExtra{{
    {u' ', 0x3000},
    {u'"', 0x201D},
    {u'\'', 0x2019},
    {u'`', 0x2018},
    {u'\\', 0xFFE5},
    {u'~', 0xFFE3},
}};

// Characters that become half-width but come back as another full-width form.
constexpr std::array<AsciiRow, 4> kHanOnly{{
    {u'"', 0x201C},
    {u'"', 0xFF02},
    {u'\'', 0xFF07},
    {u'\\', 0xFF3C},
}};

// Half-width forms of the characters U+3000-U+30FF, built once from the
// tables above: the base character and the voiced mark that follows it (0 for
// none, 0xFFFF in base for no half-width form).
struct HalfForm {
    // 0xFFFF is the default so that places in the block that no row fills are reported as not
    // convertible.
    char16_t base = 0xFFFF;
    char16_t mark = 0;
};

const std::array<HalfForm, 256>& KanaBlock() {
    // Built on the first call and shared afterwards.
    static const std::array<HalfForm, 256> table = [] {
        std::array<HalfForm, 256> t{};
        auto put = [&](char16_t full, char16_t base, char16_t mark) {
            if (full >= 0x3000 && full <= 0x30FF) t[full - 0x3000] = {base, mark};
        };
        for (const KanaRow& r : kKana) {
            put(r.full, r.half, 0);
            // A voiced character shares the base of its plain one: 0x30AC is stored as 0xFF76
            // followed by 0xFF9E.
            if (r.voiced) put(r.voiced, r.half, kVoicedMark);
            if (r.semiVoiced) put(r.semiVoiced, r.half, kSemiVoicedMark);
        }
        // The blank lies in this block but has no row in kKana, so it is added by hand.
        put(0x3000, u' ', 0);
        return t;
    }();
    return table;
}

// Appends the half-width form to out, one or two characters, and answers true; on false out is
// untouched, which StringToHan relies on.
bool FullToHalf(char16_t ch, QString& out) {
    // Nothing in the tables has a full-width form below 0x2018, so plain ASCII leaves here at
    // once.
    if (ch < 0x2018) return false;
    if (ch >= 0x3000 && ch <= 0x30FF) {
        const HalfForm& f = KanaBlock()[ch - 0x3000];
        if (f.base == 0xFFFF) return false;
        out += QChar(f.base);
        if (f.mark) out += QChar(f.mark);
        return true;
    }
    if (ch >= 0xFF01 && ch <= 0xFF5E) {
        // For example 0xFF21 becomes 0x41, the letter A.
        out += QChar(char16_t(ch - 0xFF01 + 0x21));
        return true;
    }
    for (const AsciiRow& r : kAsciiExtra)
        if (r.full == ch) {
            out += QChar(r.ascii);
            return true;
        }
    for (const AsciiRow& r : kHanOnly)
        if (r.full == ch) {
            out += QChar(r.ascii);
            return true;
        }
    return false;
}

bool IsBlank(char16_t ch) {
    return ch == u' ' || ch == 0x3000 || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

} // namespace

CString StringToHan(const CString& text) {
    const QString& in = text.q();
    // A text with nothing to convert is answered as it is.
    QString first;
    // Failed calls append nothing, so after the loop first holds just the form of the character at
    // i, and the copying can go on behind it.
    qsizetype i = 0;
    while (i < in.size() && !FullToHalf(in.at(i).unicode(), first))
        ++i;
    if (i == in.size()) return text;
    QString out;
    out.reserve(in.size() + 4);
    out.append(QStringView(in).left(i));
    out.append(first);
    for (++i; i < in.size(); ++i)
        if (!FullToHalf(in.at(i).unicode(), out)) out += in.at(i);
    return CString(std::move(out));
}

CString StringToZen(const CString& text) {
    const QString& in = text.q();
    // Full-width text, and controls other than the blank, stay as they are.
    auto kept = [](char16_t ch) {
        // Only ASCII from the blank to the tilde and half-width katakana need work; a tab or a
        // kanji is kept.
        return ch >= 0x80 ? (ch < 0xFF61 || ch > 0xFF9F) : (ch < 0x20 || ch == 0x7F);
    };
    qsizetype same = 0;
    while (same < in.size() && kept(in.at(same).unicode()))
        ++same;
    if (same == in.size()) return text;
    QString out;
    out.reserve(in.size());
    out.append(QStringView(in).left(same));
    for (qsizetype i = same; i < in.size(); ++i) {
        const char16_t ch = in.at(i).unicode();
        if (ch >= 0xFF61 && ch <= 0xFF9F) {
            // 0xFF76 is offset 21, the row of 0x30AB.
            const KanaRow& r = kKana[ch - 0xFF61];
            // At the end of the text 0 stands in for the next character and matches neither mark.
            const char16_t next = i + 1 < in.size() ? in.at(i + 1).unicode() : 0;
            if (next == kVoicedMark && r.voiced) {
                out += QChar(r.voiced);
                // The mark is now part of the character and must not be converted again. A mark
                // after a kana without such a form is not skipped: 0xFF71 0xFF9E gives 0x30A2 and
                // then 0x309B.
                ++i;
            } else if (next == kSemiVoicedMark && r.semiVoiced) {
                out += QChar(r.semiVoiced);
                ++i;
            } else {
                out += QChar(r.full);
            }
            continue;
        }
        bool done = false;
        // Looked up before the fixed distance is applied, which would turn the double quote into
        // 0xFF02 instead of 0x201D.
        for (const AsciiRow& r : kAsciiExtra)
            if (r.ascii == ch) {
                out += QChar(r.full);
                done = true;
                break;
            }
        if (done) continue;
        if (ch >= 0x21 && ch <= 0x7E)
            out += QChar(char16_t(ch - 0x21 + 0xFF01));
        else
            out += QChar(ch);
    }
    return CString(std::move(out));
}

CString& TrimStringLeft(CString& text) {
    const QString& s = text.q();
    qsizetype i = 0;
    while (i < s.size() && IsBlank(s.at(i).unicode()))
        ++i;
    // A text of blanks alone becomes empty; one without leading blanks is not assigned at all.
    if (i) text = CString(s.mid(i));
    return text;
}

CString& TrimStringRight(CString& text) {
    const QString& s = text.q();
    qsizetype n = s.size();
    while (n > 0 && IsBlank(s.at(n - 1).unicode()))
        --n;
    if (n != s.size()) text = CString(s.left(n));
    return text;
}

char16_t GetTailChar(const CString& text) {
    return text.IsEmpty() ? 0 : text.GetAt(text.GetLength() - 1);
}

UINT GetTailCode(const CString& text) {
    const char16_t ch = GetTailChar(text);
    return ch ? Cp932::CharToCode(ch) : 0;
}

int SeparateStringItem(const CString& text, CStringArray& items, LPCTSTR lpszSeparator) {
    items.RemoveAll();
    if (text.IsEmpty()) return 0;
    const QString sep = QString::fromUtf8(lpszSeparator ? lpszSeparator : "");
    if (sep.isEmpty()) {
        items.Add(text);
        return 1;
    }
    // Empty parts are kept, so "a,,b" gives three items and "a," gives two, the last one empty.
    for (const QString& part : text.q().split(sep))
        items.Add(CString(part));
    return items.GetSize();
}

// Joins what SeparateStringItem split: "a", "" and "b" become "a,,b". No items and one empty item
// both give an empty text, which splits into no items again.
void ContainStringItem(const CStringArray& items, CString& text, LPCTSTR lpszSeparator) {
    const CString sep(lpszSeparator ? lpszSeparator : "");
    text.Empty();
    for (int i = 0; i < items.GetSize(); ++i) {
        if (i) text += sep;
        text += items[i];
    }
}

int FindStringFromArray(const CStringArray& items, const CString& text) {
    for (int i = 0; i < items.GetSize(); ++i)
        if (items[i] == text) return i;
    return -1;
}

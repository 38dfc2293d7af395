/*
 * Rewrites texts in place for printing and finds where a line may be broken. The character
 * conversions share one mapping helper, while number packing and company forms replace whole runs,
 * so they can change the text's length. Company forms are looked up in a table whose row number
 * also selects the vertical mark. Break search classifies each character with regard to the one
 * before it and counts in code-page-932 bytes, not in characters.
 */
#include "layout/AddressConvert.h"

#include "platform/core/Cp932.h"
#include "platform/core/Markers.h"
#include "platform/kst/StringFuncs.h"

#include <QString>
#include <algorithm>

namespace {

constexpr char16_t kProlongMark = u'ー';
constexpr char16_t kFullZero = u'０';
constexpr char16_t kFullNine = u'９';

bool IsFullDigit(char16_t ch) {
    return ch >= kFullZero && ch <= kFullNine;
}

struct CompanyForm {
    const char16_t* full;
    const char16_t* shortForm;
    const char16_t* mark;
};

// The order decides which full form is found first. Row 3 writes "(合)" across
// and draws "（名）" down, as cards printed so far have it.
const CompanyForm kCompanyForms[kCompanyFormCount] = {
    {u"株式会社", u"(株)", u"（株）"}, {u"有限会社", u"(有)", u"（有）"},
    {u"財団法人", u"(財)", u"（財）"}, {u"合名会社", u"(合)", u"（名）"},
    {u"合資会社", u"(資)", u"（資）"}, {u"社団法人", u"(社)", u"（社）"},
    {u"学校法人", u"(学)", u"（学）"}, {u"医療法人", u"(医)", u"（医）"},
    {u"相互会社", u"(相)", u"（相）"}, {u"宗教法人", u"(宗)", u"（宗）"},
};

// Abbreviations recognised in a text, in search order, with their rows.
const struct {
    const char16_t* text;
    int row;
} kAbbreviations[] = {
    {u"（株）", 0}, {u"㈱", 0},     {u"（有）", 1}, {u"㈲", 1},     {u"（財）", 2}, {u"（名）", 3},
    {u"（資）", 4}, {u"（社）", 5}, {u"（学）", 6}, {u"（医）", 7}, {u"（相）", 8}, {u"（宗）", 9},
};

QString Q(const char16_t* s) {
    return QString::fromUtf16(s);
}

// The member pointer selects the column, so the three public lookups share one range check; a row
// outside 0 to 9 gives an empty string.
CString RowText(int row, const char16_t* CompanyForm::*field) {
    if (row < 0 || row >= kCompanyFormCount) return CString();
    return CString(kCompanyForms[row].*field);
}

// Word-break classes of the characters of a line.
enum BreakClass { kAfter = 0, kKatakana = 1, kOpening = 2, kLeading = 4, kOther = 5 };

constexpr char16_t kLeadingChars[] = u"ーッ　ァィゥェォャュョ";
constexpr char16_t kAfterChars[] = u"・／　 ）」｝〕』】］》＞";
constexpr char16_t kOpeningChars[] = u"（「｛〔『【［《＜";

bool IsIn(const char16_t* set, char16_t ch) {
    for (; *set; ++set)
        if (*set == ch) return true;
    return false;
}

// Full-width katakana: the Shift-JIS codes 0x8340 ("ァ") to 0x8396 ("ヶ").
bool IsKatakana(char16_t ch) {
    return ch >= u'ァ' && ch <= u'ヶ';
}

BreakClass ClassOf(char16_t ch, int previous) {
    // The mark's class depends on its neighbour: in "タワー" it continues the katakana word, while
    // after a kanji it ends a piece and allows a break behind it.
    if (ch == kProlongMark) return previous == kKatakana ? kKatakana : kAfter;
    if (IsKatakana(ch)) return kKatakana;
    if (IsIn(kAfterChars, ch)) return kAfter;
    if (IsIn(kOpeningChars, ch)) return kOpening;
    return kOther;
}

// Replaces characters one for one; the text is rewritten only when one changes.
template <class F> void MapChars(CString& text, F map) {
    const QString& in = text.q();
    // Looks for the first character that would change. The mapping runs again on that character
    // below, so it must depend on nothing but its argument.
    qsizetype first = 0;
    while (first < in.size() && map(in[first].unicode()) == in[first].unicode())
        ++first;
    if (first == in.size()) return;
    QString s = in;
    for (qsizetype i = first; i < s.size(); ++i)
        s[i] = QChar(map(s[i].unicode()));
    text = CString(std::move(s));
}

} // namespace

void CollapseSpaces(CString& text) {
    TrimStringRight(text);
    const QString& s = text.q();
    if (!s.contains(QStringLiteral("  "))) return;
    QString out;
    out.reserve(s.size());
    // A space is kept only when the source character before it is not a space: "a   b" gives "a
    // b", and a run at the start leaves one space. Full-width spaces are not touched.
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i) != u' ' || i == 0 || s.at(i - 1) != u' ') out.append(s.at(i));
    text = CString(std::move(out));
}

void ToKanjiNumerals(CString& text) {
    static const char16_t kNumerals[] = u"〇一二三四五六七八九";
    MapChars(text, [](char16_t ch) -> char16_t {
        // The numerals are stored in digit order, so the distance from "０" is the index: "５" gives
        // index 5, "五".
        if (IsFullDigit(ch)) return kNumerals[ch - kFullZero];
        return ch == u'－' ? kProlongMark : ch;
    });
}

void ReplaceDashesWithProlongMark(CString& text) {
    MapChars(text, [](char16_t ch) {
        return (ch == u'－' || ch == u'―' || ch == u'‐') ? kProlongMark : ch;
    });
}

void PackVerticalNumbers(CString& text) {
    const QString& s = text.q();
    if (std::none_of(s.begin(), s.end(), [](QChar c) { return IsFullDigit(c.unicode()); })) return;
    QString out;
    out.reserve(s.size());
    bool changed = false;
    for (qsizetype i = 0; i < s.size();) {
        if (!IsFullDigit(s.at(i).unicode())) {
            out.append(s.at(i++));
            continue;
        }
        qsizetype end = i;
        int value = 0;
        while (end < s.size() && IsFullDigit(s.at(end).unicode())) {
            // Digits after the fourth are counted but not added to the value, so a long run cannot
            // overflow it; such a run is too long to pack anyway.
            if (end - i < 4) value = value * 10 + (s.at(end).unicode() - kFullZero);
            ++end;
        }
        // "１２" becomes one character for 12, and "０１２" also packs as 12. "０００" has the value 0 and
        // "１２３４" four digits, so both are copied as they are.
        if (end - i <= 3 && value != 0) {
            out.append(QChar(Markers::PackedNumber(value)));
            changed = true;
        } else {
            out.append(s.mid(i, end - i));
        }
        i = end;
    }
    if (changed) text = CString(std::move(out));
}

CString CompanyFullForm(int row) {
    return RowText(row, &CompanyForm::full);
}
CString CompanyShortForm(int row) {
    return RowText(row, &CompanyForm::shortForm);
}
CString CompanyMarkText(int row) {
    return RowText(row, &CompanyForm::mark);
}

void ConvertCompanyAbbreviation(CString& text, BOOL vertical, int mode) {
    const QString& s = text.q();
    int row = -1;
    qsizetype at = -1;
    qsizetype length = 0;
    if (mode == 1) {
        // The search goes by table row, not by position in the text: when both forms occur, "株式会社"
        // is taken even if "有限会社" stands before it. Row and length are set on each pass, but the
        // loop ends at the first hit, so they belong to that hit.
        for (int r = 0; r < kCompanyFormCount && at < 0; ++r) {
            const QStringView form(kCompanyForms[r].full);
            at = s.indexOf(form);
            row = r;
            length = form.size();
        }
    }
    // Reached directly in modes other than 1, and in mode 1 when no full form was found.
    // Half-width "(株)" is not in this list, so a short form written earlier is not matched again.
    if (at < 0) {
        for (const auto& a : kAbbreviations) {
            const QStringView form(a.text);
            at = s.indexOf(form);
            if (at >= 0) {
                row = a.row;
                length = form.size();
                break;
            }
        }
    }
    if (at < 0) return;

    QString replacement;
    // Mode 0 is tested before the direction, so the full form is written out in vertical text too:
    // "㈱東京" becomes "株式会社東京".
    if (mode == 0)
        replacement = Q(kCompanyForms[row].full);
    else if (vertical)
        replacement = QChar(Markers::CompanyMark(row));
    else
        replacement = Q(kCompanyForms[row].shortForm);
    QString out = s;
    out.replace(at, length, replacement);
    text = CString(std::move(out));
}

int FindBreakPosition(const CString& text, BOOL first) {
    const QString& s = text.q();
    int last = 0;
    int firstFound = 0;
    auto record = [&](int offset) {
        last = offset;
        // Zero doubles as "none yet", so an opportunity recorded at offset 0 does not count as the
        // first one.
        if (firstFound == 0) firstFound = offset;
    };
    // The characters that may not begin a line are taken together at its start,
    // so that a break never leaves one of them in front.
    qsizetype i = 0;
    int bytes = 0;
    while (i < s.size() && IsIn(kLeadingChars, s.at(i).unicode()))
        bytes += Cp932::CharBytes(s.at(i++).unicode());
    int previous = -1;
    if (i > 0) {
        record(bytes);
        previous = kLeading;
    }
    for (; i < s.size(); ++i) {
        const char16_t ch = s.at(i).unicode();
        const int width = Cp932::CharBytes(ch);
        const BreakClass cls = ClassOf(ch, previous);
        switch (cls) {
        case kAfter:
            // The break lies behind the character, so its own width is added. In "東京（株）" the
            // opening bracket records 4 and the closing one 10, which is the end of the text.
            record(bytes + width);
            break;
        case kOpening:
            record(bytes);
            break;
        case kKatakana:
            // Only the start of a katakana word is an opportunity, and not right behind an opening
            // bracket: "東京タワー" records 4, before "タ", and nothing inside the word.
            if (previous != kKatakana && previous != kOpening) record(bytes);
            break;
        case kOther:
        case kLeading:
            if (previous != kOther && previous != kOpening) record(bytes);
            break;
        }
        previous = cls;
        bytes += width;
    }
    return first ? firstFound : last;
}

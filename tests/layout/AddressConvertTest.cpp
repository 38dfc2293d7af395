/*
 * Drives the address text conversions with tables of inputs and expected results. The conversions
 * edit a CString in place, so a test copies the input, converts the copy and compares the whole
 * string. The tests share no state, and a failed row reports its input. FindBreakPosition changes
 * nothing and answers with a byte offset in code page 932, which is why packed numbers and company
 * marks are also checked for their byte length.
 */
#include "layout/AddressConvert.h"
#include "platform/core/Cp932.h"
#include "platform/core/Markers.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* in;
    const char16_t* out;
};

CString C(const char16_t* s) {
    return CString(s);
}

std::string S(const CString& s) {
    return s.ToStdString();
}

// Takes the converter as a template argument so that a plain function name can be passed. The
// input is streamed after the comparison, because by then the text itself has been overwritten.
template <class F> void RunCases(F convert, std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        CString text = C(c.in);
        convert(text);
        EXPECT_EQ(S(text), S(C(c.out))) << S(C(c.in));
    }
}

const CString kPacked12 = CString(Markers::PackedNumber(12));

// Runs of half-width spaces shrink to one, even at the start, while full-width spaces inside the
// text stay as they are. At the end, spaces of both widths and tabs go completely, so a text of
// nothing but spaces becomes empty.
TEST(AddressConvert, CollapseSpaces) {
    RunCases(CollapseSpaces, {
                                 {u"山田  太郎", u"山田 太郎"},
                                 {u"a   b  c d", u"a b c d"},
                                 {u"  先頭", u" 先頭"},
                                 {u"末尾 　 \t", u"末尾"},
                                 {u"全角　　空白", u"全角　　空白"},
                                 {u"", u""},
                                 {u"   ", u""},
                             });
}

// Digits are replaced one for one, not read as a number: １０ gives 一〇, not 十. Half-width digits
// stay, and of the dashes tried here just "－" turns into the prolonged sound mark.
TEST(AddressConvert, ToKanjiNumerals) {
    RunCases(ToKanjiNumerals, {
                                  {u"１０", u"一〇"},
                                  {u"０１２３４５６７８９", u"〇一二三四五六七八九"},
                                  {u"１－２－３", u"一ー二ー三"},
                                  {u"12番地", u"12番地"},
                                  {u"―‐", u"―‐"},
                                  {u"", u""},
                              });
}

// Unlike ToKanjiNumerals, this also replaces "―" and "‐". The half-width hyphen in "1-2" must
// survive.
TEST(AddressConvert, ReplaceDashesWithProlongMark) {
    RunCases(ReplaceDashesWithProlongMark, {
                                               {u"１－２―３‐４", u"１ー２ー３ー４"},
                                               {u"－－", u"ーー"},
                                               {u"1-2", u"1-2"},
                                               {u"", u""},
                                           });
}

// A run of one to three full-width digits becomes one character holding its value, so ０５ packs as
// 5 and loses its zero. Runs of four or more stay whole instead of being split, and a run worth
// zero, such as ０００, stays as text.
TEST(AddressConvert, PackVerticalNumbers) {
    const auto P = [](int v) { return QString(QChar(Markers::PackedNumber(v))); };
    const struct {
        const char16_t* in;
        QString out;
    } cases[] = {
        {u"１２番地", P(12) + QString::fromUtf16(u"番地")},
        {u"１２３４番地", QStringLiteral(u"１２３４番地")},
        {u"０番地", QStringLiteral(u"０番地")},
        {u"０００", QStringLiteral(u"０００")},
        {u"０５号", P(5) + QString::fromUtf16(u"号")},
        {u"９９９", P(999)},
        {u"１", P(1)},
        {u"１－２－３", P(1) + QString::fromUtf16(u"－") + P(2) + QString::fromUtf16(u"－") + P(3)},
        {u"３丁目１０番１０１号", P(3) + QString::fromUtf16(u"丁目") + P(10) +
                                      QString::fromUtf16(u"番") + P(101) +
                                      QString::fromUtf16(u"号")},
        {u"12番", QStringLiteral(u"12番")},
        {u"１２３４５", QStringLiteral(u"１２３４５")},
        {u"", QString()},
    };
    for (const auto& c : cases) {
        CString text = C(c.in);
        PackVerticalNumbers(text);
        EXPECT_EQ(text.q(), c.out) << S(C(c.in));
    }
    // A packed number is one character of two bytes, as wide as the digits it
    // stands for at most.
    CString text = C(u"１２");
    PackVerticalNumbers(text);
    EXPECT_EQ(text.GetLength(), 1);
    EXPECT_EQ(Cp932::Length(text), 2);
    EXPECT_EQ(Markers::PackedNumberValue(text[0]), 12);
}

// Mode 1 shortens full forms, mode 0 writes abbreviations out, and mode 2 turns "㈱" into the short
// form. In vertical text the shortened form is a single mark character rather than "(株)". The
// half-width "(株)" is not recognised as an abbreviation in mode 0, so that row expects no change.
TEST(AddressConvert, CompanyAbbreviation) {
    const QString mark0 = QChar(Markers::CompanyMark(0));
    const struct {
        const char16_t* in;
        BOOL vertical;
        int mode;
        QString out;
    } cases[] = {
        {u"株式会社山田商店", FALSE, 1, QStringLiteral(u"(株)山田商店")},
        {u"株式会社山田商店", TRUE, 1, mark0 + QString::fromUtf16(u"山田商店")},
        {u"㈱山田", FALSE, 0, QStringLiteral(u"株式会社山田")},
        {u"㈱山田", FALSE, 2, QStringLiteral(u"(株)山田")},
        {u"㈱山田", TRUE, 2, mark0 + QString::fromUtf16(u"山田")},
        {u"（有）山田", FALSE, 0, QStringLiteral(u"有限会社山田")},
        // The full forms are searched in row order, not by position.
        {u"有限会社山田　株式会社川口", FALSE, 1, QStringLiteral(u"有限会社山田　(株)川口")},
        // Only the first occurrence changes.
        {u"株式会社山田株式会社", FALSE, 1, QStringLiteral(u"(株)山田株式会社")},
        // Mode 1 falls back to the abbreviations.
        {u"（宗）光明寺", FALSE, 1, QStringLiteral(u"(宗)光明寺")},
        {u"（宗）光明寺", TRUE, 1,
         QString(QChar(Markers::CompanyMark(9))) + QString::fromUtf16(u"光明寺")},
        // Modes other than 1 leave the full forms.
        {u"株式会社山田", FALSE, 2, QStringLiteral(u"株式会社山田")},
        {u"株式会社山田", FALSE, 0, QStringLiteral(u"株式会社山田")},
        {u"株式会社山田", FALSE, 15, QStringLiteral(u"株式会社山田")},
        // Abbreviations in search order: "（株）" before "㈱".
        {u"㈱山田（株）", FALSE, 0, QStringLiteral(u"㈱山田株式会社")},
        {u"相互会社山田", TRUE, 1,
         QString(QChar(Markers::CompanyMark(8))) + QString::fromUtf16(u"山田")},
        // Row 3 abbreviates differently across and down.
        {u"合名会社山田", FALSE, 1, QStringLiteral(u"(合)山田")},
        {u"（名）山田", FALSE, 0, QStringLiteral(u"合名会社山田")},
        {u"(株)山田", FALSE, 0, QStringLiteral(u"(株)山田")},
        {u"山田商店", TRUE, 1, QStringLiteral(u"山田商店")},
        {u"", FALSE, 1, QString()},
    };
    for (const auto& c : cases) {
        CString text = C(c.in);
        ConvertCompanyAbbreviation(text, c.vertical, c.mode);
        EXPECT_EQ(text.q(), c.out) << S(C(c.in)) << " mode " << c.mode << " v " << c.vertical;
    }
}

TEST(AddressConvert, CompanyTable) {
    const char16_t* marks[] = {u"（株）", u"（有）", u"（財）", u"（名）", u"（資）",
                               u"（社）", u"（学）", u"（医）", u"（相）", u"（宗）"};
    // The loop indexes marks by row, so a form added to the company table needs its entry here as
    // well, in the same position.
    for (int row = 0; row < kCompanyFormCount; ++row) {
        EXPECT_EQ(S(CompanyMarkText(row)), S(C(marks[row]))) << row;
        // Every row's abbreviation writes out to its full form and back.
        CString text = CompanyMarkText(row);
        ConvertCompanyAbbreviation(text, FALSE, 0);
        EXPECT_EQ(S(text), S(CompanyFullForm(row))) << row;
        // Works on the full form left by the mode 0 call above, so the order of the two
        // conversions matters.
        ConvertCompanyAbbreviation(text, FALSE, 1);
        EXPECT_EQ(S(text), S(CompanyShortForm(row))) << row;
        // Two half-width brackets of one byte and one kanji of two bytes make 4.
        EXPECT_EQ(Cp932::Length(CompanyShortForm(row)), 4) << row;
    }
    EXPECT_TRUE(CompanyFullForm(-1).IsEmpty());
    EXPECT_TRUE(CompanyMarkText(kCompanyFormCount).IsEmpty());
}

// Pins both ends of the small and large katakana in the code page. The prolonged sound mark lies
// outside this range, at 0x815B, so break rules have to treat it separately.
TEST(AddressConvert, KatakanaRangeMatchesCodePage) {
    EXPECT_EQ(Cp932::CodeToChar(0x8340), u'ァ');
    EXPECT_EQ(Cp932::CodeToChar(0x8396), u'ヶ');
}

// Offsets count bytes, two for a full-width character, and 0 means no break. FALSE asks for the
// last break and TRUE for the first. In "山田（本店）" the first is 4, before the opening bracket, and
// the last is 12, after the closing one at the end of the text. In "「山田」" the bracket at the very
// start gives no break, so both answers are 8.
TEST(AddressConvert, FindBreakPosition) {
    const struct {
        const char16_t* text;
        int last;
        int first;
    } cases[] = {
        {u"", 0, 0},
        {u"山田", 0, 0},
        {u"山田ビル", 4, 4},
        {u"ビル山田", 4, 4},
        {u"パークタワー", 0, 0},
        {u"パークタワー３０階", 12, 12},
        {u"山田・川口", 6, 6},
        {u"山田（本店）", 12, 4},
        {u"山田　太郎", 6, 6},
        {u"ab cd", 3, 3},
        {u"ー丁目", 2, 2},
        {u"ッァ山田", 4, 4},
        {u"ー山田ー川口", 8, 2},
        {u"「山田」", 8, 8},
        {u"東京都／千代田区", 8, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindBreakPosition(C(c.text), FALSE), c.last) << S(C(c.text));
        EXPECT_EQ(FindBreakPosition(C(c.text), TRUE), c.first) << S(C(c.text));
    }
}

TEST(AddressConvert, FindBreakPositionCountsInternalCodesAsTwoBytes) {
    CString text = C(u"本町１２番地");
    PackVerticalNumbers(text);
    ASSERT_EQ(Cp932::Length(text), 10);
    // The packed number is one unit among other characters: no break inside.
    EXPECT_EQ(FindBreakPosition(text, FALSE), 0);
    // The mark takes 2 bytes and "（本社）" 8, so the breaks fall before the opening bracket at 2 and
    // after the closing one at 10.
    CString withPrefix = CString(Markers::CompanyMark(0)) + C(u"（本社）");
    EXPECT_EQ(FindBreakPosition(withPrefix, FALSE), 10);
    EXPECT_EQ(FindBreakPosition(withPrefix, TRUE), 2);
}

} // namespace

/*
 * Runs tables of short Japanese and ASCII inputs through the text, date, number, comparison and
 * sorting functions and compares the results with fixed answers. The tables record which forms are
 * accepted, which are refused and where full-width and half-width text counts as equal. Today's
 * date can be fixed or made to follow a replaceable clock; both settings outlive a test, so the
 * tests that change them put them back at the end.
 */
#include "platform/kst/StringFuncs.h"
#include "platform/core/Time.h"
#include "platform/kst/Compare.h"
#include "platform/kst/DateFuncs.h"
#include "platform/kst/Value.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

struct WidthCase {
    const char16_t* zen;
    const char16_t* han;
};

// Each pair is converted both ways, so its two texts must be exact inverses. The length changes on
// the way: ガ becomes the two characters ｶ and ﾞ, which join again into one.
TEST(StringFuncs, WidthConversionBothWays) {
    const WidthCase cases[] = {
        {u"ＡＢＣ１２３", u"ABC123"},    {u"ガギグゲゴ", u"ｶﾞｷﾞｸﾞｹﾞｺﾞ"},
        {u"パピプペポ", u"ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},  {u"ヴァイオリン", u"ｳﾞｧｲｵﾘﾝ"},
        {u"「カ」、。・ー", u"｢ｶ｣､｡･ｰ"}, {u"東京　０３－１２３４", u"東京 03-1234"},
    };
    for (const WidthCase& c : cases) {
        EXPECT_EQ(StringToHan(CString(c.zen)), CString(c.han)) << CString(c.zen).c_str();
        EXPECT_EQ(StringToZen(CString(c.han)), CString(c.zen)) << CString(c.han).c_str();
    }
    // A lone voiced mark stays a mark.
    EXPECT_EQ(StringToZen(CString(u"ﾞｱ")), CString(u"゛ア"));
}

TEST(StringFuncs, TrimAndTail) {
    CString s(u" \t　山田　 ");
    EXPECT_EQ(TrimStringRight(s), CString(u" \t　山田"));
    // TrimStringRight changed s itself, so what is left to trim here is the front: a space, a tab
    // and a full-width space.
    EXPECT_EQ(TrimStringLeft(s), CString(u"山田"));
    EXPECT_EQ(GetTailChar(CString(u"東京都")), u'都');
    EXPECT_EQ(GetTailCode(CString(u"東京都")), 0x9373u);
    EXPECT_EQ(GetTailCode(CString("")), 0u);
}

TEST(DateFuncs, ReadsTheFormsPeopleType) {
    struct Case {
        const char16_t* text;
        // Mode 2 also takes a date with parts left out, which come back as 0; mode 1 refuses 5/1
        // for its missing year.
        int mode;
        bool ok;
        int y, m, d;
    } cases[] = {
        {u"1965/3/12", 1, true, 1965, 3, 12},
        {u"１９６５－０３－１２", 1, true, 1965, 3, 12},
        {u"19650312", 1, true, 1965, 3, 12},
        {u"昭和40年3月12日", 1, true, 1965, 3, 12},
        {u"S40.3.12", 1, true, 1965, 3, 12},
        {u"H元年5月1日", 1, true, 1989, 5, 1},
        {u"令和2年1月1日", 1, true, 2020, 1, 1},
        {u"5/1", 2, true, 0, 5, 1},
        {u"5/1", 1, false, 0, 0, 0},
        {u"1965年", 2, true, 1965, 0, 0},
        {u"2023/2/29", 1, false, 0, 0, 0},
        {u"2024/2/29", 1, true, 2024, 2, 29},
        {u"abc", 2, false, 0, 0, 0},
        {u"", 2, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Values no date has, so that a part left unwritten shows up below.
        int y = -1, m = -1, d = -1;
        EXPECT_EQ(bool(GetDateFromStr(CString(c.text), y, m, d, c.mode)), c.ok)
            << CString(c.text).c_str();
        if (c.ok) {
            // Packs the date in one number, 1965/3/12 as 19650312 and 5/1 without a year as 501.
            EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d)
                << CString(c.text).c_str();
        }
    }
}

TEST(DateFuncs, AgeZodiacAndToday) {
    // The day before the birthday still counts the old age; without a birth year the age is -1.
    EXPECT_EQ(GetAge(CString("1965/3/12"), CString("2025/3/11")), 59);
    EXPECT_EQ(GetAge(CString("1965/3/12"), CString("2025/3/12")), 60);
    EXPECT_EQ(GetAge(CString("3/12"), CString("2025/3/12")), -1);
    EXPECT_EQ(GetEtoStr(2024), CString(u"辰"));
    EXPECT_EQ(GetEtoStr(2020), CString(u"子"));
    SetDateOfTodayForTest(2026, 1, 5);
    EXPECT_EQ(GetDateOfToday(), CString("2026/01/05"));
    // Zeros end the fixed date, which would otherwise hide the clock from later tests.
    SetDateOfTodayForTest(0, 0, 0);
}

TEST(DateFuncs, TodayFollowsTheClockOverMidnight) {
    // The last second of a day and the first of the next, in local time.
    const time_t midnight = QDateTime(QDate(2026, 3, 1), QTime(0, 0)).toSecsSinceEpoch();
    // A day has 86400 seconds, so midnight - 86401 is the last second of 27 February. The last
    // case steps back in time, which catches a date kept from an earlier call.
    const struct {
        time_t at;
        const char* date;
    } cases[] = {{midnight - 1, "2026/02/28"},
                 {midnight, "2026/03/01"},
                 {midnight + 86399, "2026/03/01"},
                 {midnight + 86400, "2026/03/02"},
                 {midnight - 86401, "2026/02/27"}};
    for (const auto& c : cases) {
        Clock::SetNow(c.at);
        EXPECT_EQ(GetDateOfToday(), CString(c.date)) << c.at;
    }
    Clock::Reset();
}

TEST(Value, ReadsNumbers) {
    double v = 0;
    EXPECT_TRUE(CValue::StrToVal(CString(u"１，２３４"), v));
    EXPECT_DOUBLE_EQ(v, 1234);
    EXPECT_TRUE(CValue::StrToVal(CString(" -2.5 "), v));
    EXPECT_DOUBLE_EQ(v, -2.5);
    // One stray letter refuses the whole text; the readable 12 is not taken.
    EXPECT_FALSE(CValue::StrToVal(CString("12a"), v));
    EXPECT_FALSE(CValue::StrToVal(CString(""), v));
}

TEST(Compare, WaysAndDirections) {
    struct Case {
        // For the ordering ways dir is 1 or -1 and turns the sign. For the find ways the result is
        // a position or -1, and dir 3 takes the last match: bc occurs in abcabc at 1 and 4, and 4
        // is expected.
        int way, dir;
        BOOL bCase;
        const char16_t* left;
        const char16_t* right;
        // Positions count code page 932 bytes: 千代田 follows three characters of 2 bytes, hence 6.
        // wayFindWidth counts as if the text were half-width, so BC in ＡＢＣ is at 1, not 2.
        int expected;
    } cases[] = {
        {CCompare::wayNumber, 1, 0, u"10", u"9", 1},
        {CCompare::wayNumber, -1, 0, u"10", u"9", -1},
        {CCompare::wayDate, 1, 0, u"昭和40年3月12日", u"1965/3/12", 0},
        {CCompare::wayDate, 1, 0, u"1965/3/11", u"1965/3/12", -1},
        {CCompare::wayJis, 1, 1, u"abc", u"ABC", 1},
        {CCompare::wayJis, 1, 0, u"abc", u"ABC", 0},
        {CCompare::wayJis, 1, 1, u"ｱ", u"ア", 1}, // 0xB1 against 0x83 0x41
        {CCompare::wayKana, 1, 0, u"かとう", u"ｶﾄｳ", 0},
        {CCompare::wayKana, 1, 0, u"ｶﾞ", u"ｷ", -1},
        {CCompare::wayKana, 1, 0, u"がっこう", u"ｶｺ", 1}, // a voiced kana after its plain kana
        {CCompare::wayKana, 1, 0, u"あおき", u"アオキ", 0},
        {CCompare::wayFind, 2, 1, u"東京都千代田区", u"千代田", 6},
        {CCompare::wayFind, 3, 1, u"abcabc", u"bc", 4},
        {CCompare::wayFind, 2, 0, u"ABC", u"b", 1},
        {CCompare::wayFind, 2, 1, u"ABC", u"b", -1},
        {CCompare::wayFindWidth, 2, 1, u"ＡＢＣ", u"BC", 1},
    };
    for (const Case& c : cases) {
        CCompare cmp(c.way, c.dir, c.bCase);
        cmp.SetRight(CString(c.right));
        EXPECT_EQ(cmp.Cmp(CString(c.left)), c.expected) << c.way << " " << CString(c.left).c_str();
    }
}

} // namespace

#include "platform/kst/Sort.h"

namespace {

TEST(StringFuncs, ArraysOfItems) {
    CStringArray items;
    // Empty items are kept, so joining gives the same text back; an empty text, though, gives no
    // items at all.
    EXPECT_EQ(SeparateStringItem(CString(u"a\nいろは\n\nz"), items, "\n"), 4);
    EXPECT_EQ(items[1], CString(u"いろは"));
    EXPECT_EQ(items[2], CString(""));
    CString joined;
    ContainStringItem(items, joined, "\n");
    EXPECT_EQ(joined, CString(u"a\nいろは\n\nz"));
    EXPECT_EQ(FindStringFromArray(items, CString("z")), 3);
    EXPECT_EQ(FindStringFromArray(items, CString("y")), -1);
    EXPECT_EQ(SeparateStringItem(CString(""), items, "\n"), 0);
}

TEST(Sort, StringArraysByWayAndDirection) {
    CStringArray items;
    for (const char16_t* s : {u"b.kxa", u"A.kxa", u"a.kxa", u"c.kxa"})
        items.Add(CString(s));
    CSort sort(1);
    sort.SetSortInfo(CCompare::wayJis, 1, 0);
    sort.DoSort(items);
    EXPECT_EQ(items[0], CString("A.kxa")); // equal without case: the earlier stays first
    EXPECT_EQ(items[1], CString("a.kxa"));
    EXPECT_EQ(items[3], CString("c.kxa"));
    CSort back(1);
    back.SetSortInfo(CCompare::wayJis, -1, 1);
    back.DoSort(items);
    EXPECT_EQ(items[0], CString("c.kxa"));
}

} // namespace

namespace {

// The calls a list control answers, without a window.
struct FakeList {
    std::vector<CString> entries;
    int GetCount() const { return int(entries.size()); }
    int GetText(int i, CString& text) const {
        text = entries[size_t(i)];
        return text.GetLength();
    }
    void ResetContent() { entries.clear(); }
    int AddString(LPCTSTR text) {
        entries.emplace_back(text);
        return int(entries.size()) - 1;
    }
};

TEST(StringFuncs, ListsAndArrays) {
    CStringArray items;
    items.Add(CString(u"様"));
    items.Add(CString(u"殿"));
    FakeList list;
    list.AddString("old");
    // Filling drops the old entry, and reading back replaces the array's contents, so the counts
    // are 2 and then 3 with nothing left over.
    SetItemsFromArray(list, items);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.entries[1], CString(u"殿"));
    list.AddString("new");
    GetArrayFromList(list, items);
    EXPECT_EQ(items.GetSize(), 3);
    EXPECT_EQ(items[2], CString("new"));
}

} // namespace

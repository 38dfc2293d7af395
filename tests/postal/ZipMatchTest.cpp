/*
 * Pins the postal-code matching to tables of Japanese place names, block conditions and expected
 * scores. The early tests take single steps: name normalising, note extraction, town matching and
 * block conditions. ScoreRecord is then tried on whole records, and the last tests cover code
 * splitting, office names and the text of a found record. Results are compared as std::string, so
 * a failed case prints the text itself.
 */
#include "postal/ZipMatch.h"

#include <gtest/gtest.h>

namespace {

std::string S(const CString& s) {
    return s.ToStdString();
}

std::string Normalised(const char* text) {
    CString s(text);
    NormaliseName(s);
    return S(s);
}

TEST(ZipMatch, NormaliseName) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"霞ケ関", "霞が関"},     {"ケ谷", "ケ谷"},
        {"ケ谷ケ丘", "ケ谷ケ丘"}, // a leading ケ stops the pair
        {"旭ヶ丘", "旭が丘"},     {"六本木６０", "六本木六十"},
        {"二十五", "二五"},       {"２５番", "二五番"},
        {"十五", "十五"},         {"大字松田", "松田"},
        {"字東", "東"},           {"澤田", "沢田"},
        {"ノ木", "ノ木"},         {"之木", "之木"},
        {"木之本", "木の本"},     {"", ""},
        {"甼字北", "町北"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Normalised(c.in), c.out) << c.in;
}

TEST(ZipMatch, ExtractNote) {
    CString t("藤野（その他）");
    EXPECT_EQ(S(ExtractNote(t, FALSE)), "その他");
    EXPECT_EQ(S(t), "藤野");
    CString other("本町（下記以外）");
    // Without the flag the 下記以外 note is neither returned nor cut, so the same string still holds
    // it for the later call, where TRUE takes it out.
    EXPECT_EQ(S(ExtractNote(other, FALSE)), "");
    EXPECT_EQ(S(other), "本町（下記以外）");
    EXPECT_EQ(S(ExtractNote(other, TRUE)), "下記以外");
    EXPECT_EQ(S(other), "本町");
    CString none("本町）（");
    EXPECT_EQ(S(ExtractNote(none, TRUE)), "");
}

TEST(ZipMatch, MatchTown) {
    const struct {
        const char* record;
        const char* typed;
        int score;
    } cases[] = {
        {"", "", 40},
        {"本町", "", 8},
        {"本町", "本町", 40},
        {"本町", "本町西", 34},
        {"本町", "元町", 0},
        {"", "本町", 20},
        {"藤野（その他）", "藤野", 40},
        {"藤野（その他）", "藤野東", 30},
        {"亀屋町（御幸町通）", "御幸町通亀屋町", 40},
        {"亀屋町（御幸町通）", "亀屋町", 20},
        {"南（屋敷）", "南屋敷", 40},
        {"松田（大字）", "どこか", 20},
        {"霞ケ関", "霞が関", 40},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchTown(c.record, c.typed), c.score) << c.record << " / " << c.typed;
}

TEST(ZipMatch, ParseBlockCondition) {
    // One condition object serves all the calls, so each parse has to replace what the one before
    // it left: {1, 3} must be gone when {50, kOpenEnd} is expected.
    CBlockCondition q;
    ParseBlockCondition("１～３丁目", q);
    EXPECT_EQ(q.levels[0], (std::vector<WORD>{1, 3}));
    EXPECT_EQ(S(q.words[0]), "丁目");
    ParseBlockCondition("５０番地以上", q);
    EXPECT_EQ(q.levels[0], (std::vector<WORD>{50, kOpenEnd}));
    ParseBlockCondition("１０番地以下", q);
    EXPECT_EQ(q.levels[0], (std::vector<WORD>{1, 10}));
    // A range across two levels puts kSpanLevels between its ends on the first level, and the
    // second level holds the matching ends: 1-5 up to 3-10 becomes {1, kSpanLevels, 3} and {5,
    // 10}.
    ParseBlockCondition("１丁目５番～３丁目１０番", q);
    EXPECT_EQ(q.levels[0], (std::vector<WORD>{1, kSpanLevels, 3}));
    EXPECT_EQ(q.levels[1], (std::vector<WORD>{5, 10}));
    ParseBlockCondition("５～", q);
    EXPECT_EQ(q.levels[0], (std::vector<WORD>{5, kOpenEnd}));
    ParseBlockCondition("(丁目)", q);
    EXPECT_EQ(q.levels[0], (std::vector<WORD>{0, kOpenEnd}));
    ParseBlockCondition("４００－２番地", q);
    EXPECT_EQ(q.levels[0], (std::vector<WORD>{400}));
    EXPECT_EQ(q.levels[1], (std::vector<WORD>{2}));
}

// With 1-5 to 3-10, 1-4 falls before the start and 3-11 past the end, both -1. 2-99 matches
// because 2 lies strictly between 1 and 3, where the second number has no limit.
TEST(ZipMatch, MatchBlock) {
    const struct {
        const char* condition;
        const char* typed;
        int score;
    } cases[] = {
        {"", "", 1},
        {"１～３丁目", "２丁目", 5},
        {"１～３丁目", "４丁目", -1},
        {"１～３丁目", "", 0},
        {"", "３丁目", 1},
        {"１丁目５番～３丁目１０番", "1-4", -1},
        {"１丁目５番～３丁目１０番", "2-99", 5},
        {"１丁目５番～３丁目１０番", "3-11", -1},
        {"１丁目５番～３丁目１０番", "3-10", 5},
        {"５０番地以上", "６０番地", 5},
        {"５０番地以上", "４９", -1},
        {"(丁目)", "３－５", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchBlock(c.condition, c.typed), c.score) << c.condition << " / " << c.typed;
}

ZipRecord Rec(const char* town, const char* block, const char* building) {
    return ZipRecord{CString("1000000"), CString(town), CString("ﾎ"), CString(block),
                     CString(building)};
}

TEST(ZipMatch, ScoreRecord) {
    ZipRecord plain = Rec("東池袋", "", "");
    ZipRecord floor5 = Rec("東池袋", "", "サンシャイン６０　５階");
    ZipRecord whole = Rec("", "", "");
    EXPECT_EQ(ScoreRecord("", "", "", &plain), 10);
    EXPECT_EQ(ScoreRecord("東池袋", "", "", &plain), 41);
    // A record bound to a building floor scores 0 while no building is typed, and 42 once it is,
    // one above the plain record's 41 for the same input.
    EXPECT_EQ(ScoreRecord("東池袋", "", "", &floor5), 0);
    EXPECT_EQ(ScoreRecord("東池袋", "", "サンシャイン６０ ５Ｆ", &floor5), 42);
    EXPECT_EQ(ScoreRecord("東池袋", "", "サンシャイン６０ ５Ｆ", &plain), 41);
    EXPECT_EQ(ScoreRecord("西池袋", "", "", &whole), 20);
    ZipRecord chome = Rec("本町", "(丁目)", "");
    EXPECT_EQ(ScoreRecord("本町西", "", "", &chome), 0);
}

TEST(ZipMatch, SplitZipField) {
    const struct {
        const char* field;
        const char* first3;
        const char* rest;
    } oldForms[] = {
        {"1000000", "100", ""},    {"06122719", "061", "22"},     {"0612271*", "061", "22"},
        {"1001211100", "100", ""}, {"100121110012", "100", "12"},
    };
    for (const auto& c : oldForms) {
        CString a, b;
        SplitZipField(c.field, &a, &b, TRUE);
        EXPECT_EQ(S(a), c.first3) << c.field;
        EXPECT_EQ(S(b), c.rest) << c.field;
    }
    CString a, b;
    // The first seven digits are the current code and the tail an older one: FALSE yields 1001211
    // here, where TRUE gave 100 and 12 from the tail 10012.
    SplitZipField("100121110012", &a, &b, FALSE);
    EXPECT_EQ(S(a) + S(b), "1001211");
}

TEST(ZipMatch, OfficeNames) {
    EXPECT_EQ(S(StripCompanyForm("株式会社　渋谷商事")), " 渋谷商事");
    EXPECT_TRUE(OfficeNameMatches("（株）渋谷", "株式会社渋谷商事"));
    EXPECT_FALSE(OfficeNameMatches("新宿", "株式会社渋谷商事"));
}

TEST(ZipMatch, FormatRecordDropsTheOtherNote) {
    CWordBlock block;
    ZipRecord r = Rec("本町（下記以外）", "３丁目", "");
    CString label("東京都千代田区");
    block.AddRecord(&r, -1, &label);
    CString out;
    block.FormatRecord(out, 0, TRUE);
    EXPECT_EQ(S(out), "東京都千代田区本町３丁目");
    // The same string is passed again, so FormatRecord must replace its contents; appending would
    // leave the town of the first call in it.
    block.FormatRecord(out, 0, FALSE);
    EXPECT_EQ(S(out), "東京都千代田区");
}

} // namespace

/*
 * Pins down how columns of a foreign address list are matched to card items, by their contents and
 * by their titles. ClassifyText votes for an item number and keeps its tally in a Scores array
 * that the caller carries from text to text, so a later text can move earlier votes.
 * GuessAssignment reads a table through a Source and returns columns indexed by item number,
 * negative where nothing fits. TableSource and AllItems build its input.
 */
#include "address/FieldGuess.h"

#include <gtest/gtest.h>

using FieldGuess::ClassifyText;
using FieldGuess::Scores;

namespace {

struct VoteCase {
    const char* text;
    // The expected item number, or -1 when the text decides for none.
    int vote;
};

// Names the case by its text in test listings instead of the struct's bytes.
void PrintTo(const VoteCase& c, std::ostream* os) {
    *os << c.text;
}

class ClassifyVote : public ::testing::TestWithParam<VoteCase> {};

TEST_P(ClassifyVote, VotesForItsItem) {
    Scores scores{};
    const VoteCase& c = GetParam();
    EXPECT_EQ(ClassifyText(c.text, scores), c.vote) << c.text;
    // A vote of -1 must not be used as an index.
    if (c.vote >= 0) {
        EXPECT_EQ(scores[size_t(c.vote)], 1) << c.text;
    }
}

// Small differences change the vote, so near-alike texts belong together here: 305 goes to 25 but
// 1205 to 27, and 花子 goes to 6 while 太郎 goes nowhere.
INSTANTIATE_TEST_SUITE_P(
    Texts, ClassifyVote,
    ::testing::Values(VoteCase{"〒123-4567", 25}, VoteCase{"123-45", 25}, VoteCase{"123", 25},
                      VoteCase{"090-1234-5678", 25}, VoteCase{"090(1234)5678", 30},
                      VoteCase{"090-123-4567", 30}, VoteCase{"03-1234-5678", 28},
                      VoteCase{"0312345678", 28}, VoteCase{"1960/5/1", 18}, VoteCase{"1998/12", 48},
                      VoteCase{"㈱山田商事", 34}, VoteCase{"（有）田中工務店", 34},
                      VoteCase{"営業部", 35}, VoteCase{"部長", 36}, VoteCase{"様", 3},
                      VoteCase{"御中", 3}, VoteCase{"ﾔﾏﾀﾞ ﾀﾛｳ", 1}, VoteCase{"やまだ", -1},
                      VoteCase{"山田　太郎", 2}, VoteCase{"山田 太郎", 2}, VoteCase{"花子", 6},
                      VoteCase{"太郎", -1}, VoteCase{"ﾏﾝｼｮﾝ 305", 27}, VoteCase{"305", 25},
                      VoteCase{"1205", 27}, VoteCase{"taro@example.jp", 32}, VoteCase{"友人", 48},
                      VoteCase{"会社員", 48}, VoteCase{"家具職人", 48},
                      VoteCase{"東京都千代田区丸の内1-2-3", 26}));

TEST(ClassifyText, PostalVotesAddUpAndMoveToExtraOnAnotherText) {
    Scores scores{};
    for (const char* t : {"〒123-4567", "123-45", "123"})
        EXPECT_EQ(ClassifyText(t, scores), 25);
    EXPECT_EQ(scores[25], 3);
    // The three postal votes leave item 25, yet item 27 ends at 1: it receives only this text's
    // own vote.
    EXPECT_EQ(ClassifyText("ﾏﾝｼｮﾝ 305", scores), 27);
    EXPECT_EQ(scores[25], 0);
    EXPECT_EQ(scores[27], 1);
}

TEST(ClassifyText, ATextThatIsNoPostalCodeMovesThePostalVotesToExtra) {
    Scores scores{};
    scores[25] = 2;
    EXPECT_EQ(ClassifyText("山田　太郎", scores), 2);
    EXPECT_EQ(scores[25], 0);
    EXPECT_EQ(scores[48], 2);
}

TEST(ExpandCompanyForm, WritesOutAbbreviations) {
    EXPECT_EQ(FieldGuess::ExpandCompanyForm("㈱山田商事"), CString("株式会社山田商事"));
    // The written-out form keeps the place of the mark, here at the end.
    EXPECT_EQ(FieldGuess::ExpandCompanyForm("山田（有）"), CString("山田有限会社"));
}

TEST(SampledCards, StepFollowsTheRecordCount) {
    const std::vector<int> all = FieldGuess::SampledCards(45);
    ASSERT_EQ(all.size(), 45u);
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), 45);
    const std::vector<int> some = FieldGuess::SampledCards(100);
    // A step of three over cards numbered from one gives 1, 4, 7 up to 100, which is 34 cards; 45
    // cards are all taken.
    ASSERT_EQ(some.size(), 34u);
    EXPECT_EQ(some[1], 4);
    EXPECT_EQ(some.back(), 100);
    EXPECT_TRUE(FieldGuess::SampledCards(0).empty());
}

std::vector<int> AllItems() {
    std::vector<int> items;
    for (int i = 0; i < 60; ++i)
        items.push_back(i);
    return items;
}

// The column count comes from the first row, so no later row may be shorter. The callback holds
// its own copy of the table and does not depend on the caller's.
FieldGuess::Source TableSource(const std::vector<std::vector<CString>>& rows) {
    FieldGuess::Source s;
    s.records = int(rows.size());
    s.columns = rows.empty() ? 0 : int(rows.front().size());
    s.text = [rows](int r, int c) { return rows[size_t(r)][size_t(c)]; };
    return s;
}

TEST(GuessAssignment, SecondNameColumnBecomesJointName) {
    const auto a = FieldGuess::GuessAssignment(TableSource({{"山田　太郎", "花子"}}), AllItems());
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[6], 1);
}

TEST(GuessAssignment, ThreeTelephoneColumnsGoToTelephoneFaxAndPager) {
    const auto a =
        FieldGuess::GuessAssignment(TableSource({{"03-1234-5678", "03-1234-5679", "03-1234-5670"},
                                                 {"06-1111-2222", "06-1111-2223", "06-1111-2224"}}),
                                    AllItems());
    // All three columns look like telephone numbers, so they are spread in column order over 28,
    // 29 and 31. Item 30 is passed over; ClassifyVote shows it taking numbers such as
    // 090(1234)5678.
    EXPECT_EQ(a[28], 0);
    EXPECT_EQ(a[29], 1);
    EXPECT_EQ(a[31], 2);
}

TEST(GuessAssignment, TypicalAddressList) {
    const auto a = FieldGuess::GuessAssignment(
        TableSource({{"山田　太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "100-0005", "東京都千代田区丸の内1-2-3",
                      "丸の内ﾋﾞﾙ 305", "03-1234-5678"},
                     {"鈴木　花子", "ｽｽﾞｷ ﾊﾅｺ", "530-0001", "大阪府大阪市北区梅田2-4-9", "",
                      "06-1111-2222"}}),
        AllItems());
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(a[1], 1);
    EXPECT_EQ(a[25], 2);
    EXPECT_EQ(a[26], 3);
    // The second record is empty in this column, so the first one alone has to settle it.
    EXPECT_EQ(a[27], 4);
    EXPECT_EQ(a[28], 5);
}

TEST(GuessAssignment, NoRecordsLeaveEveryItemUnassigned) {
    FieldGuess::Source s;
    s.columns = 3;
    // Would answer for any cell, so an assigned item could only come from reading records that do
    // not exist.
    s.text = [](int, int) { return CString("x"); };
    const auto a = FieldGuess::GuessAssignment(s, AllItems());
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](int c) { return c < 0; }));
}

TEST(TitleRecord, HeaderRowIsRecognisedAndDataIsNot) {
    // Supplies no item names of the book's own, so only the built-in title words can match.
    auto none = [](int) { return CString(); };
    EXPECT_TRUE(FieldGuess::IsTitleRecord(
        {"氏名", "ふりがな", "郵便番号", "住所1", "住所2", "電話"}, none));
    EXPECT_FALSE(FieldGuess::IsTitleRecord(
        {"山田　太郎", "やまだ", "100-0005", "東京都千代田区丸の内1-2-3", "", "03-1234-5678"},
        none));
    EXPECT_EQ(FieldGuess::TitleItem("住所2", none), 27);
    EXPECT_EQ(FieldGuess::TitleItem("ＴＥＬ", none), 28);
    // A name the book gives to item 26 is recognised as its title.
    EXPECT_EQ(FieldGuess::TitleItem(
                  "自宅住所1", [](int i) { return i == 26 ? CString("自宅住所1") : CString(); }),
              26);
}

} // namespace

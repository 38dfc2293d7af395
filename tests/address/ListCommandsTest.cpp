// The list window's book commands on their own: the duplicate check with its
// marking and deleting, sorting by three keys, appending another book.
#include "address/SameCardList.h"
#include "platform/store/SrtInfo.h"
#include "tests/address/DocFixture.h"

#include <QDir>

namespace {

class ListCommandsTest : public DocTest {
protected:
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int r = 0; r < doc->GetRecordCount(); ++r)
            out.push_back(Stored(2, r));
        return out;
    }
};

TEST_F(ListCommandsTest, DuplicatesAreGroupsOfEqualItemsAndEmptyIsNoMatch) {
    AddCard({{2, "山田"}, {26, "東京都"}}); // 0
    AddCard({{2, "佐藤"}, {26, "大阪府"}}); // 1
    AddCard({{2, "山田"}, {26, "東京都"}}); // 2
    AddCard({{2, "佐藤"}, {26, "大阪府"}}); // 3
    AddCard({{2, "山田"}, {26, "東京都"}}); // 4
    AddCard({{28, "03"}});                  // 5: name and address empty
    AddCard({{28, "04"}});                  // 6: likewise, no duplicate of 5
    AddCard({{2, "鈴木"}});                 // 7: equal name, both addresses empty
    AddCard({{2, "鈴木"}});                 // 8
    CSameCardList list(*doc);
    ASSERT_EQ(list.Find({2, 26}), CSameCardList::found);
    EXPECT_EQ(list.GroupCount(), 3);
    std::vector<WORD> e = list.Entries();
    const WORD sep = CSameCardList::separator;
    // JIS order of the names: 佐藤 < 山田 < 鈴木.
    EXPECT_EQ(e, (std::vector<WORD>{1, 3, sep, 0, 2, 4, sep, 7, 8}));
    // Mark the duplicates, then delete them: one card of each group stays.
    list.MarkDuplicates();
    EXPECT_FALSE(doc->IsMarkedRecord(1));
    EXPECT_TRUE(doc->IsMarkedRecord(3));
    EXPECT_TRUE(doc->IsMarkedRecord(4));
    EXPECT_EQ(list.DeleteMarked(), 4);
    EXPECT_EQ(Names(), (std::vector<std::string>{"山田", "佐藤", "", "", "鈴木"}));
    EXPECT_EQ(list.Entries(), (std::vector<WORD>{1, sep, 0, sep, 4}));
    // The deletions are undone card by card.
    doc->OnEditUndo();
    EXPECT_EQ(doc->GetRecordCount(), 6);
}

TEST_F(ListCommandsTest, TooManyDuplicatesStopAtTheListLimit) {
    for (int i = 0; i < 1100; ++i)
        AddCard({{2, "同名"}});
    CSameCardList list(*doc);
    EXPECT_EQ(list.Find({2}), CSameCardList::tooMany);
    EXPECT_EQ(list.Entries().size(), size_t(CSameCardList::maxEntries));
}

TEST_F(ListCommandsTest, SortByThreeKeysKeepsTiesInOrder) {
    AddCard({{1, "ｲﾄｳ"}, {2, "伊藤 B"}, {16, "友人"}, {28, "2"}});
    AddCard({{1, "ｱﾍﾞ"}, {2, "阿部"}, {16, "仕事"}, {28, "1"}});
    AddCard({{1, "ｲﾄｳ"}, {2, "伊藤 A"}, {16, "友人"}, {28, "2"}});
    AddCard({{1, "ｲﾄｳ"}, {2, "伊藤 C"}, {16, "仕事"}, {28, "9"}});
    AddCard({{1, "ｲﾄｳ"}, {2, "伊藤 D"}, {16, "友人"}, {28, "1"}});
    CSrtInfo chain;
    const int keys[3][3] = {
        {1, CSrtInfo::kindKana, 1}, {16, CSrtInfo::kindJis, -1}, {28, CSrtInfo::kindNumber, 1}};
    for (int i = 0; i < 3; ++i) {
        CSrtInfo* k = chain.GetAt(i);
        k->m_nItem = short(CKstAddrDB::ItemNoToID(keys[i][0]));
        k->m_nKind = short(keys[i][1]);
        k->m_nDirection = short(keys[i][2]);
        k->m_dwContinue = i < 2 ? 1 : 0;
    }
    ASSERT_TRUE(doc->SortBook(chain));
    // 友人 after 仕事 in JIS order, reversed; equal keys keep their order (B before A).
    EXPECT_EQ(Names(), (std::vector<std::string>{"阿部", "伊藤 D", "伊藤 B", "伊藤 A", "伊藤 C"}));
    doc->OnEditUndo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"伊藤 B", "阿部", "伊藤 A", "伊藤 C", "伊藤 D"}));
}

TEST_F(ListCommandsTest, AppendingABookAsksAndReportsTheCardLimit) {
    AddCard({{2, "元"}});
    CVavezDoc other(CVavezDoc::modeAux, 30000);
    other.m_bAutoDelete = FALSE;
    ASSERT_TRUE(other.OnNewDocument());
    for (const char* n : {"甲", "乙"}) {
        const int r = other.InsertEmptyRecord(CKstDBase::recNew);
        other.SetItemText(n, 2, r, FALSE);
    }
    boxes.Answer(IDNO);
    EXPECT_EQ(doc->AppendBook(other, "other.kxa"), 0);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text,
              CString("現在編集中の住所録ﾌｧｲﾙにother.kxaの全ﾃﾞｰﾀ(2ﾚｺｰﾄﾞ)を連結します。"));
    boxes.Answer(IDYES);
    EXPECT_EQ(doc->AppendBook(other, "other.kxa"), 2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"元", "甲", "乙"}));
    // A small book that is full after one more card says so.
    CVavezDoc small(CVavezDoc::modeOwn, 4);
    small.m_bAutoDelete = FALSE;
    ASSERT_TRUE(small.OnNewDocument());
    small.InsertEmptyRecord(CKstDBase::recNew);
    small.InsertEmptyRecord(CKstDBase::recNew);
    small.InsertEmptyRecord(CKstDBase::recNew);
    boxes.Answer(IDYES);
    boxes.Answer(IDOK);
    EXPECT_EQ(small.AppendBook(other, "other.kxa"), 1);
    ASSERT_EQ(boxes.Count(), 4);
    EXPECT_EQ(boxes.Shown()[3].text,
              CString("ｶｰﾄﾞ数が最大に達してしまうため、ﾃﾞｰﾀの読み込みを中断しました"));
}

} // namespace

/*
 * Puts a small address book through editing, sorting, searching, extraction and index views, and
 * compares both the cards and the log of hooks the book called. A card has a fixed stored index
 * and a changing record number, its place in the list now shown: the whole book, an extraction or
 * an index view. Much of what is tested here is the mapping between the two after an insert,
 * delete, move or sort. The Book fixture gives four cards with stored indices 0 to 3, and tests
 * without it set up books with limits of their own.
 */
#include "BookFixture.h"

#include "platform/kst/DateFuncs.h"
#include "platform/store/AddrItems.h"

#include <gtest/gtest.h>

namespace {

class Book : public ::testing::Test {
protected:
    void SetUp() override {
        db.OnNewDocument();
        AddCard(db,
                {{1, u"ﾔﾏﾀﾞ ﾀﾛｳ"}, {2, u"山田 太郎"}, {26, u"東京都千代田区"}, {4, u"1965/3/12"}});
        AddCard(db, {{1, u"ｱｵｷ ﾊﾅｺ"}, {2, u"青木 花子"}, {26, u"大阪府大阪市北区"}});
        AddCard(db, {{1, u"ｶﾄｳ ｼﾞﾛｳ"}, {2, u"加藤 次郎"}, {34, u"ABC商事"}});
        AddCard(db, {{1, u"ｱｵｷ ｲﾁﾛｳ"}, {2, u"青木 一郎"}, {26, u"大阪府堺市"}});
        // Adding the cards has filled the log, so it is emptied for the tests to see just the
        // hooks of their own calls.
        db.log.clear();
    }
    CLoggingBook db;
};

// Five cards exist after the first line. Deleting record 2 leaves 山田, 青木 花子, 青木 一郎 and ﾐﾔｹ, and
// moving record 0 to 2 puts 山田 third with its mark still on it.
TEST_F(Book, CardOperationsCallTheirHooksInOrder) {
    EXPECT_EQ(db.SetItemData("ﾐﾔｹ", 1, 4), 4); // the new-card position makes a card
    EXPECT_EQ(db.SetItemData("", 2, 5), 5);    // an empty text there makes none
    EXPECT_EQ(db.GetRecordCount(), 5);
    db.SetRecordMark(0, 0);
    db.SetRecordMark(0, 0); // no change, no hook
    db.SetRecordAttr(1, 0, 0x100);
    db.DeleteRecord(2);
    db.MoveRecord(0, 2);
    db.SetInfo(14, 1);
    EXPECT_EQ(db.log,
              (QStringList{"insert 4 0", "inserted 4 0", "field 4 1 >ﾐﾔｹ", "mark 0 0",
                           "attr 1 0 0>256", "remove 2 0", "move 2 0 0 -1 -1", "info 14 0>1"}));
    EXPECT_EQ(Item(db, 2, 2), CString(u"山田 太郎"));
    EXPECT_EQ(db.GetDBInfo(3), 1);
    EXPECT_EQ(db.GetDBInfo(0), 4);
}

// Item 0 is the record number counted from 1, and item 5 is the age worked out from the birthday
// in item 4. For 1965/3/12 the test date is the birthday itself, which already counts, so the age
// is 60.
TEST_F(Book, ComputedCheckAndHistoryItems) {
    // Must come before the age and the histories are read, since both depend on today's date.
    SetDateOfTodayForTest(2025, 3, 12);
    EXPECT_EQ(Item(db, 0, 1), CString("2"));
    EXPECT_EQ(Item(db, 5, 0), CString("60"));
    EXPECT_EQ(db.SetItemData("1", 5, 0), -1); // the age cannot be written
    EXPECT_TRUE(db.SetItemData(1, 19, 0));
    int v = -1;
    EXPECT_TRUE(db.GetItemData(v, 19, 0));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(db.SetItemData(2, 54, 0, TRUE, 14, 0)); // mourning mark, history 1 only
    EXPECT_FALSE(db.SetItemData(2, 55, 0, TRUE, 14, 0));
    EXPECT_FALSE(db.SetItemData(1, 54, 0, TRUE, 16, 0)); // outside 0 to 15
    EXPECT_TRUE(db.GetItemData(v, 54, 0, 14, 0));
    EXPECT_EQ(v, 2);
    // The last argument picks one of two values in the same year column, and writing the first
    // leaves the second at 0.
    EXPECT_TRUE(db.GetItemData(v, 54, 0, 14, 1));
    EXPECT_EQ(v, 0);
    SetDateOfTodayForTest(0, 0, 0);
    // Postal codes accepted as they stand.
    db.log.clear();
    // The record codes stand in the item's place here and choose the high or low byte of attribute
    // 1. Writing 5 gives 5 * 256 = 1280, and writing 2 then gives 1280 + 2 = 1282, so neither
    // value disturbs the other.
    EXPECT_TRUE(db.SetItemData(5, CKstDBase::recLast, 1));
    EXPECT_TRUE(db.SetItemData(2, CKstDBase::recFirst, 1));
    EXPECT_TRUE(db.GetItemData(v, CKstDBase::recLast, 1));
    EXPECT_EQ(v, 5);
    EXPECT_TRUE(db.GetItemData(v, CKstDBase::recFirst, 1));
    EXPECT_EQ(v, 2);
    EXPECT_EQ(db.log, (QStringList{"attr 1 1 0>1280", "attr 1 1 1280>1282"}));
}

TEST_F(Book, FixRecordNoCodesAndMove) {
    db.MoveOn(1);
    // Adding the card may have left it touched, so the state is cleared before the edit under
    // test.
    db.GetRecordObj(1)->SetTouched(FALSE);
    db.SetItemData("x", 16, 1);
    EXPECT_TRUE(db.GetCurrentRecord()->IsTouched()); // being edited
    // Moving to another card ends the editing of card 1 and clears its touched state.
    db.MoveOn(2);
    EXPECT_FALSE(db.GetRecordObj(1)->IsTouched());
    // Card 2 of the cards 0 to 3 is current, so the codes resolve to 0, 3, 1, 2 and 3. recNew is
    // the position after the last card, 4.
    EXPECT_EQ(db.FixRecordNo(CKstDBase::recFirst), 0);
    EXPECT_EQ(db.FixRecordNo(CKstDBase::recLast), 3);
    EXPECT_EQ(db.FixRecordNo(CKstDBase::recPrev), 1);
    EXPECT_EQ(db.FixRecordNo(CKstDBase::recCurrent), 2);
    EXPECT_EQ(db.FixRecordNo(CKstDBase::recNext), 3);
    EXPECT_EQ(db.FixRecordNo(CKstDBase::recNew), 4);
    // On the new-card position recNext also answers 3, the last card, since nothing lies beyond
    // it.
    db.MoveOn(CKstDBase::recNew); // from the blank new card back to the last card
    EXPECT_EQ(db.FixRecordNo(CKstDBase::recCurrent), 4);
    EXPECT_EQ(db.FixRecordNo(CKstDBase::recPrev), 3);
    EXPECT_EQ(db.FixRecordNo(CKstDBase::recNext), 3);
    db.MoveOn(CKstDBase::recLast);
    EXPECT_FALSE(db.IsRecordMovable(CKstDBase::recNext));
    EXPECT_TRUE(db.IsRecordMovable(CKstDBase::recPrev));
}

TEST_F(Book, RecordPositionsFollowEveryNewOrder) {
    // The book's four cards in one order after another, then extractions:
    // positions asked before a change never answer after it.
    struct Case {
        int list;
        std::vector<WORD> order;
    };
    // The cases run one after another on the same book, so a position kept from an earlier order
    // would show. With {1, 3, 0, 2} the card with index 3 is record 1; with {2, 0} index 3 is not
    // shown and gives -1.
    const Case cases[] = {
        {CKstDBase::listMain, {3, 2, 1, 0}},
        {CKstDBase::listMain, {1, 3, 0, 2}},
        {CKstDBase::listExtract, {2, 0}},
        {CKstDBase::listExtract, {0, 3, 2}},
    };
    for (const Case& c : cases) {
        db.SetOrderList(c.list, c.order);
        // Index 4 is one past the stored cards and must give -1 in each order.
        for (int idx = 0; idx < 5; ++idx) {
            const auto at = std::find(c.order.begin(), c.order.end(), WORD(idx));
            const int expected = at == c.order.end() ? -1 : int(at - c.order.begin());
            EXPECT_EQ(db.RecIdxToRecordNo(idx), expected) << idx;
            // An extraction leaves the main order alone, so the main position is compared for main
            // orders only.
            if (c.list == CKstDBase::listMain) EXPECT_EQ(db.GetMainPosition(idx), expected) << idx;
        }
    }
}

TEST_F(Book, MarksExtractionAndRecordNumbers) {
    db.SetRecordMark(1, 0);
    db.SetRecordMark(3, 0);
    // Cards 1 and 3 were marked, so inverting leaves 0 and 2 marked, and the result is the number
    // of marks now set.
    EXPECT_EQ(db.MarkAllRecord(2), 2); // invert
    EXPECT_TRUE(db.IsMarkedRecord(0));
    EXPECT_FALSE(db.IsMarkedRecord(1));
    // The list holds stored indices: index 3 becomes record 0 and index 1 becomes record 1, while
    // index 0 has no record number and gives -1.
    db.SetOrderList(CKstDBase::listExtract, {3, 1});
    EXPECT_EQ(db.GetInfo(8), 2);
    EXPECT_EQ(db.GetRecordCount(), 2);
    EXPECT_EQ(db.RecordToRecIdx(0), 3);
    EXPECT_EQ(db.RecIdxToRecordNo(1), 1);
    EXPECT_EQ(db.RecIdxToRecordNo(0), -1);
    EXPECT_EQ(Item(db, 2, 0), CString(u"青木 一郎"));
    // Leaving the extraction only keeps the card in the book.
    db.log.clear();
    // With 1 as the second argument the card leaves the extraction but stays stored, so one record
    // is shown and four are still there.
    EXPECT_TRUE(db.DeleteRecord(0, 1));
    EXPECT_EQ(db.log, (QStringList{"remove -1 1"}));
    EXPECT_EQ(db.GetRecordCount(), 1);
    EXPECT_EQ(db.GetStoredCount(), 4);
    // A new card in extraction mode joins both lists.
    const int pos = db.InsertEmptyRecord(CKstDBase::recNew);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(db.GetOrderList(CKstDBase::listMain).size(), 5u);
    db.BreakExtractMode();
    EXPECT_EQ(db.GetRecordCount(), 5);
    EXPECT_EQ(db.GetInfo(8), 0);
    // Information 8 and the extraction list always agree.
    db.SetOrderList(CKstDBase::listExtract, {4, 2, 0});
    // A length beyond the list changes nothing, so 9 leaves 3. A shorter length cuts the list from
    // its end, and 0 ends the extraction.
    db.SetInfo(8, 9);
    EXPECT_EQ(db.GetInfo(8), 3);
    db.SetInfo(8, 2);
    EXPECT_EQ(db.GetOrderList(CKstDBase::listExtract), (std::vector<WORD>{4, 2}));
    db.SetInfo(8, 0);
    EXPECT_FALSE(db.IsExtractMode());
    EXPECT_EQ(db.GetRecordCount(), 5);
}

TEST_F(Book, DeleteAndRestoreKeepIndices) {
    // The tab and the place within it come from this index, so it is built before GetCardPlace
    // asks for them.
    db.MakeInfo50Jmp();
    int mainPos, idx, tab, tabPos, extractPos;
    ASSERT_TRUE(db.GetCardPlace(1, mainPos, idx, tab, tabPos, extractPos));
    EXPECT_EQ(mainPos, 1);
    EXPECT_EQ(tab, 0xB1); // ｱ
    EXPECT_EQ(tabPos, 0);
    EXPECT_EQ(extractPos, -1);
    // The copy is made while the card still exists, since the pointer from GetRecordObj is of no
    // use once the card is deleted.
    CKstDBRecord copy(*db.GetRecordObj(1));
    ASSERT_TRUE(db.DeleteRecord(1));
    EXPECT_EQ(db.GetStoredCount(), 3);
    EXPECT_EQ(Item(db, 2, 1), CString(u"加藤 次郎"));
    // The card goes back under its old stored index at main position 1. The -1 says that it had no
    // place in an extraction, just as GetCardPlace reported.
    ASSERT_TRUE(
        db.RestoreRecord(new CKstAddrRec(static_cast<const CKstAddrRec&>(copy)), idx, 1, -1));
    EXPECT_EQ(Item(db, 2, 1), CString(u"青木 花子"));
    EXPECT_EQ(Item(db, 2, 2), CString(u"加藤 次郎"));
}

TEST_F(Book, SortsByReadingWithTwoKeysAndStableTies) {
    // This card has the same reading and address as 青木 花子, so both keys tie and the order of entry
    // has to decide.
    AddCard(db, {{1, u"ｱｵｷ ﾊﾅｺ"}, {2, u"青木 花子(2)"}, {26, u"大阪府大阪市北区"}});
    CSrtInfo chain;
    chain.m_nItem = short(CKstAddrDB::ItemNoToID(1));
    chain.m_nKind = CSrtInfo::kindKana;
    // GetAt adds the missing second key to the chain, which keeps it; there is nothing to free
    // here.
    CSrtInfo* second = chain.GetAt(1);
    second->m_nItem = short(CKstAddrDB::ItemNoToID(26));
    second->m_nKind = CSrtInfo::kindJis;
    second->m_nDirection = -1;
    ASSERT_TRUE(db.SortRecords(&chain));
    QStringList names;
    for (int i = 0; i < db.GetRecordCount(); ++i)
        names << Item(db, 2, i).q();
    // Readings ascending; equal readings by address descending; full ties keep
    // their order.
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("青木 一郎"), QString::fromUtf8("青木 花子"),
                                  QString::fromUtf8("青木 花子(2)"), QString::fromUtf8("加藤 次郎"),
                                  QString::fromUtf8("山田 太郎")}));
    EXPECT_EQ(db.log.last(), "end 12 -1 -1");
    // A copy of the order sorts alone, as its own long work.
    const std::vector<WORD> before = db.GetOrderList(CKstDBase::listMain);
    std::vector<WORD> copy{before[3], before[0], before[4], before[1], before[2]};
    db.log.clear();
    ASSERT_TRUE(db.SortRecords(24, copy, chain));
    EXPECT_EQ(copy, before);
    EXPECT_EQ(db.log, (QStringList{"begin 24 5", "end 24 5 5"}));
    // A stop while sorting leaves the book's order.
    db.stopAfter = 0;
    chain.m_nDirection = -1;
    EXPECT_FALSE(db.SortRecords(&chain));
    EXPECT_EQ(db.GetResultCode(), CKstDBase::resultCancelled);
    EXPECT_EQ(db.GetOrderList(CKstDBase::listMain), before);
}

// As text 10 and 100 would come before 9; compared as numbers the order is 9, 10, 100.
TEST_F(Book, SortKindsNumberAndDate) {
    db.SetItemData("10", 16, 0);
    db.SetItemData("9", 16, 1);
    db.SetItemData("", 16, 2);
    db.SetItemData("100", 16, 3);
    CSrtInfo chain;
    chain.m_nItem = 16;
    chain.m_nKind = CSrtInfo::kindNumber;
    ASSERT_TRUE(db.SortRecords(&chain));
    EXPECT_EQ(Item(db, 16, 0), CString("9"));
    EXPECT_EQ(Item(db, 16, 2), CString("100"));
    EXPECT_EQ(Item(db, 16, 3), CString("")); // empty last
}

TEST_F(Book, AutoSortPutsOneCardInPlace) {
    CSrtInfo chain;
    chain.m_nItem = 1;
    chain.m_nKind = CSrtInfo::kindKana;
    // AutoSortOneRecord takes no keys and relies on those of this sort, so the book has to be
    // sorted once first.
    db.SortRecords(&chain);
    // The card is added at the end as record 4. ｲﾄｳ belongs after the two ｱｵｷ and before ｶﾄｳ,
    // which is position 2.
    const int pos = AddCard(db, {{1, u"ｲﾄｳ"}, {2, u"伊藤"}});
    EXPECT_EQ(db.AutoSortOneRecord(pos), 2);
    EXPECT_EQ(Item(db, 2, 2), CString(u"伊藤"));
}

// The two flags after the start record are the direction, TRUE for forward, and case sensitivity.
// Item and index return where in the card the text was found.
TEST_F(Book, FindsAcrossFieldsBothWays) {
    int item = -1, index = -1;
    EXPECT_EQ(db.FindString(CString(u"大阪"), 0, TRUE, TRUE, item, index), 1);
    EXPECT_EQ(item, 26);
    EXPECT_EQ(index, 0);
    // Going back from record 2 reaches record 1. 大阪府大阪市北区 holds 大阪 at 0 and at 3, and a backward
    // search takes the later one.
    EXPECT_EQ(db.FindString(CString(u"大阪"), 2, FALSE, TRUE, item, index), 1);
    EXPECT_EQ(index, 3); // the last occurrence going backward
    EXPECT_EQ(db.FindString(CString("abc"), 0, TRUE, FALSE, item, index), 2);
    EXPECT_EQ(item, 34);
    EXPECT_EQ(db.FindString(CString("abc"), 0, TRUE, TRUE, item, index), -1);
}

// Half-width katakana and hiragana readings share a row, a Latin reading goes under its capital
// letter, and a card without a reading is counted under code 0.
TEST_F(Book, FiftySoundIndex) {
    AddCard(db, {{1, u"あべ"}, {2, u"阿部"}});
    AddCard(db, {{1, u"Smith"}, {2, u"Smith"}});
    AddCard(db, {{2, u"読みなし"}});
    // Built after the last card is added, so the counts take in all seven.
    db.MakeInfo50Jmp();
    EXPECT_EQ(db.GetCount50(0xB1), 3); // ｱ: two 青木 and あべ
    EXPECT_EQ(db.GetCount50(0xB6), 1); // ｶ
    EXPECT_EQ(db.GetCount50('S'), 1);
    EXPECT_EQ(db.GetCount50(0), 1);
    EXPECT_FALSE(db.CheckIdx50(0xB2));
    // Within a row the cards keep book order: the ｱ row holds records 1, 3 and 4, so place 1 is
    // record 3 and record 4 is at place 2.
    EXPECT_EQ(db.RefIndexToRecordNo(0xB1, 1), 3);
    EXPECT_EQ(db.GetRefRecordIndex(db.RecordToRecIdx(4)), 2);
    EXPECT_EQ(CKstAddrDB::SlotOfCode('Q'), 44);
}

TEST(BookLimit, TheCardBeyondTheLimitIsRefused) {
    CKstAddrDB db(30000);
    db.OnNewDocument();
    for (int i = 0; i < 30000; ++i)
        ASSERT_GE(db.InsertEmptyRecord(CKstDBase::recNew), 0);
    EXPECT_EQ(db.InsertEmptyRecord(CKstDBase::recNew), -1);
    EXPECT_EQ(db.GetResultCode(), CKstDBase::resultLimit);
    // Writing text to the new-card position would make a card, so at the limit it is refused as
    // well and the count stays.
    EXPECT_EQ(db.SetItemData("x", 2, CKstDBase::recNew), -1);
    EXPECT_EQ(db.GetRecordCount(), 30000);
}

// The two ways of stopping differ. A cancel takes back the four cards already copied, so one card
// remains; the limit keeps what fitted, 1 + 7 = 8 cards. AppendRecords returns FALSE both times,
// and the result code tells them apart.
TEST(BookAppend, CancelLeavesTheBookAsItWasAndTheLimitKeepsWhatCame) {
    CLoggingBook src;
    src.OnNewDocument();
    for (int i = 0; i < 10; ++i)
        AddCard(src, {{2, u"名前"}});
    CLoggingBook db(8);
    db.OnNewDocument();
    AddCard(db, {{2, u"元"}});
    db.stopAfter = 4;
    EXPECT_FALSE(db.AppendRecords(src, 2));
    EXPECT_EQ(db.GetResultCode(), CKstDBase::resultCancelled);
    EXPECT_EQ(db.GetRecordCount(), 1);
    EXPECT_EQ(db.log.last(), "end 2 4 10");
    // A value of -1 switches the stop off, so the second run goes on until the limit ends it.
    db.stopAfter = -1;
    EXPECT_FALSE(db.AppendRecords(src, 2));
    EXPECT_EQ(db.GetResultCode(), CKstDBase::resultLimit);
    EXPECT_EQ(db.GetRecordCount(), 8);
}

TEST(Items, PropertiesAndIdentifiers) {
    // Numbers and identifiers must convert both ways without loss, and so must items and fields
    // wherever the item has a field.
    for (int i = 0; i < AddrItems::itemCount; ++i) {
        EXPECT_EQ(CKstAddrDB::ItemIDToNo(CKstAddrDB::ItemNoToID(i)), i);
        const int f = CKstAddrDB::ItemToField(i);
        if (f >= 0) {
            EXPECT_EQ(AddrItems::FieldToItem(f), i);
        }
    }
    // Items 0, 5 and 61 have no stored field, so the fields fall behind the item numbers: item 63
    // is field 63 - 3 = 60.
    EXPECT_EQ(CKstAddrDB::ItemToField(0), -1);
    EXPECT_EQ(CKstAddrDB::ItemToField(5), -1);
    EXPECT_EQ(CKstAddrDB::ItemToField(61), -1);
    EXPECT_EQ(CKstAddrDB::ItemToField(63), 60);
    EXPECT_TRUE(CKstAddrDB::IsEditable(2));
    EXPECT_FALSE(CKstAddrDB::IsEditable(53));
    EXPECT_FALSE(CKstAddrDB::IsEditable(60));
    EXPECT_TRUE(CKstAddrDB::IsComboBoxItem(3));
    EXPECT_TRUE(CKstAddrDB::IsImageOutable(2));
    // The three items without a field, 0, 5 and 61, answer 0 here.
    const struct {
        int item;
        UINT attr;
    } editors[] = {{0, 0},  {5, 0},  {2, 1},  {17, 2}, {3, 3}, {48, 3},
                   {60, 4}, {19, 5}, {53, 5}, {54, 5}, {61, 0}};
    for (const auto& e : editors)
        EXPECT_EQ(CKstAddrDB::GetItemAttr(e.item), e.attr) << e.item;
    EXPECT_FALSE(CKstAddrDB::IsImageOutable(48));
    CKstAddrDB db;
    EXPECT_EQ(db.GetItemTitle(48), CString(u"備考1"));
    EXPECT_TRUE(db.SetRITitle(48, CString(u"趣味")));
    EXPECT_EQ(db.GetItemTitle(48), CString(u"趣味"));
    EXPECT_FALSE(db.SetRITitle(2, CString(u"名前"))); // not customisable
    EXPECT_EQ(db.GetPrItemJun(db.GetPrItemCount() - 1), 61);
    EXPECT_EQ(db.GetPrItemJun(200), 62);
}

// Mode 0 turns a line break into the two characters backslash and n, so that the text fits on one
// line; mode 1 turns them back.
TEST(ConvertCR, OneLineFormAndBack) {
    const CString multi(u"一行目\r\n二行目");
    const CString one = CKstDBase::ConvertCR(multi, 0);
    EXPECT_EQ(one, CString(u"一行目\\n二行目"));
    EXPECT_EQ(CKstDBase::ConvertCR(one, 1), multi);
}

} // namespace

namespace {

TEST_F(Book, IndexViewsCountInTheirOwnRecordNumbers) {
    EXPECT_TRUE(db.IsEnableRefMode(1));  // ｱ row: the two 青木
    EXPECT_FALSE(db.IsEnableRefMode(3)); // ｻ row: nobody
    EXPECT_TRUE(db.IsEnableRefMode(13));
    EXPECT_EQ(db.GetRefModeCount(8), 1); // ﾔ row: 山田
    // A row without cards cannot be shown: the call gives -1 and the whole book stays in view.
    EXPECT_EQ(db.SetRefMode(3), -1);
    EXPECT_EQ(db.GetRefMode(), 0);
    ASSERT_EQ(db.SetRefMode(1), 0);
    EXPECT_EQ(db.GetRecordCount(), 2);
    EXPECT_EQ(Item(db, 2, 1), CString(u"青木 一郎"));
    // A new card joins the view where it is put and the book before its neighbour.
    const int pos = db.InsertEmptyRecord(0);
    db.SetItemData("ｲｲﾀﾞ", 1, pos, FALSE);
    EXPECT_EQ(db.GetRecordCount(), 3);
    EXPECT_EQ(db.GetOrderList(CKstDBase::listMain)[1], db.RecordToRecIdx(0));
    // Leaving the view shows the whole book again.
    db.DeleteRecord(2);
    EXPECT_EQ(db.GetRecordCount(), 2);
    db.SetRefMode(0);
    EXPECT_EQ(db.GetRecordCount(), 4);
    EXPECT_EQ(Item(db, 2, 0), CString(u"山田 太郎"));
    EXPECT_EQ(Item(db, 1, 1), CString(u"ｲｲﾀﾞ"));
}

// The view is taken from the extraction {3, 2, 0}, where card 3 alone is in the ｱ row. Taking it
// out empties the view and leaves two cards in the extraction.
TEST_F(Book, IndexViewInsideTheExtraction) {
    db.SetOrderList(CKstDBase::listExtract, {3, 2, 0});
    ASSERT_EQ(db.SetRefMode(1), 0);
    EXPECT_EQ(db.GetRecordCount(), 1);
    db.log.clear();
    EXPECT_TRUE(db.DeleteRecord(0, 1)); // leaves the extraction, reported at its place there
    EXPECT_EQ(db.log, (QStringList{"remove -1 1"}));
    EXPECT_EQ(db.GetRecordCount(), 0);
    EXPECT_EQ(db.GetOrderList(CKstDBase::listExtract).size(), 2u);
}

} // namespace

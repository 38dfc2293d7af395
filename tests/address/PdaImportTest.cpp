// Records received from a PDA become cards: each tag's field in its item, a
// company without a home address as an office card, the received postal code
// kept only where the dictionary finds none.
#include "DictionaryFixture.h"

namespace {

std::vector<CString> Strings(std::initializer_list<const char*> values) {
    return std::vector<CString>(values.begin(), values.end());
}

class PdaImportTest : public DictionaryDocTest {
protected:
    PdaImportTest() : DictionaryDocTest("pda") {}
    int Flag(int item, int r) {
        int v = 0;
        doc->CKstAddrDB::GetItemData(v, item, r);
        return v;
    }
};

TEST_F(PdaImportTest, EachRecordBecomesAHomeOrAnOfficeCard) {
    const std::vector<CString> tags = Strings(
        {"NAME", "NAPR", "OFCE", "ADR1", "TEL1", "FAX1", "ZIPC", "MAL1", "RMRK", "XXXX", "ADR2"});
    std::vector<std::vector<CString>> rows = {
        // a company and only a first address (the row ends before ADR2): an office card
        Strings({"山田太郎", "やまだたろう", "山田商事", "大阪府大阪市北区梅田１丁目",
                 "06-1111-2222", "06-1111-3333", "", "t@example.jp", "取引先", "ignored"}),
        // both addresses: a home card with an office address
        Strings({"佐藤花子", "さとうはなこ", "佐藤工業", "東京都豊島区東池袋３丁目", "03-1234-5678",
                 "", "", "", "", "", "東京都千代田区丸の内１丁目"}),
        // a short row: the tags past its end are absent
        Strings({"鈴木一郎", "すずきいちろう"}),
    };
    EXPECT_EQ(doc->ImportPdaRecords(rows, tags), 3);
    ASSERT_EQ(doc->GetRecordCount(), 3);
    struct Expect {
        int record, item;
        const char* text;
    };
    const Expect texts[] = {
        {0, 2, "山田太郎"},
        {0, 1, "やまだたろう"},
        {0, 34, "山田商事"},
        {0, 39, "大阪府大阪市北区梅田１丁目"},
        {0, 26, ""},
        {0, 41, "06-1111-2222"},
        {0, 42, "06-1111-3333"},
        {0, 28, ""},
        {0, 32, "t@example.jp"},
        {0, 48, "取引先"},
        {1, 26, "東京都豊島区東池袋３丁目"},
        {1, 39, "東京都千代田区丸の内１丁目"},
        {1, 28, "03-1234-5678"},
        {1, 41, ""},
        {2, 2, "鈴木一郎"},
        {2, 34, ""},
    };
    for (const Expect& e : texts) {
        SCOPED_TRACE(testing::Message() << e.record << "/" << e.item);
        EXPECT_EQ(Stored(e.item, e.record), e.text);
    }
    EXPECT_EQ(Flag(47, 0), 1);
    EXPECT_EQ(Flag(46, 0), 0);
    EXPECT_EQ(Flag(46, 1), 1);
    EXPECT_EQ(Flag(47, 1), 0);
    // The dictionary found the codes of the addresses.
    EXPECT_EQ(Stored(38, 0), "530-0001");
    EXPECT_EQ(Stored(25, 1), "170-0013");
    EXPECT_EQ(Stored(38, 1), "100-0005");
}

TEST_F(PdaImportTest, TheReceivedCodeIsKeptOnlyWhereTheDictionaryFindsNone) {
    const std::vector<CString> tags = Strings({"NAME", "OFCE", "ADR1", "ZIPC", "ZIP2"});
    std::vector<std::vector<CString>> rows = {
        // a code that does not match the address: the address wins
        Strings({"甲", "", "東京都豊島区東池袋３丁目", "999-9999", ""}),
        // an address the dictionary does not know: the code as received
        Strings({"乙", "", "", "123-4567", ""}),
        // an office card with only a home code: it becomes the office code
        Strings({"丙", "丙社", "", "765-4321", ""}),
    };
    ASSERT_EQ(doc->ImportPdaRecords(rows, tags), 3);
    EXPECT_EQ(Stored(25, 0), "170-0013");
    EXPECT_EQ(Stored(25, 1), "123-4567");
    EXPECT_EQ(Stored(25, 2), "");
    EXPECT_EQ(Stored(38, 2), "765-4321");
}

} // namespace

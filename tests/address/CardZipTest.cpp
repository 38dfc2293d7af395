// Postal codes of cards: one card converted through the sheet, the bulk update
// of renamed towns and codes, the path without a dictionary.
#include "DocFixture.h"

#include "postal/ZipCnvPst.h"
#include "tests/postal/SmallDictionary.h"

namespace {

// Supplies the document fixture with a small dictionary and an undo log. The fixture owns the
// sheet and the application holds only a plain pointer to it, so a test can play a missing
// dictionary by nulling that pointer.
class CardZipTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        sheet = std::make_unique<CZipCnvPst>("ZipCode7", nullptr,
                                             CString(SmallDictionary::Folder()).c_str());
        App().pZipSheet = sheet.get();
        doc->CreateUndoLog(CString(TestSupport::TempDir() + "/zipundo"));
    }
    void TearDown() override {
        // The base teardown runs first, so whatever it does with the document still finds the
        // sheet alive behind the application's pointer.
        DocTest::TearDown();
        sheet.reset();
    }
    std::unique_ptr<CZipCnvPst> sheet;
};

TEST_F(CardZipTest, TheAddressGivesBothFormsOfTheCodeAndChecksKeepTheRightOne) {
    const int r = AddCard({{2, "山田"}, {26, "東京都渋谷区渋谷２丁目１－１"}});
    doc->MoveToCard(r, FALSE);
    EXPECT_EQ(doc->ConvertZipAddress(26, CKstDBase::recCurrent, FALSE, FALSE), 1);
    EXPECT_EQ(Stored(25, r), "150-0002");
    EXPECT_EQ(Stored(62, r), "150");
    // Bit 0x100 belongs to the 7-digit code in item 25 and 0x200 to the short code in item 62. A
    // conversion that found both codes sets both.
    EXPECT_EQ(doc->GetRecordAttr(r, 0) & 0x300, 0x300);
    // A check finds the same digits behind a postal mark and a hyphen.
    doc->SetItemText("〒150-0002", 25, r, FALSE);
    EXPECT_EQ(doc->ConvertZipAddress(26, r, FALSE, TRUE), 1);
    EXPECT_EQ(doc->GetRecordAttr(r, 0) & 0x100, 0x100);
    doc->SetItemText("150-0009", 25, r, FALSE);
    // The result is 1 although the codes differ: it says that a check was made, not that it
    // matched. The mismatch shows only in the cleared 0x100 bit.
    EXPECT_EQ(doc->ConvertZipAddress(26, r, FALSE, TRUE), 1);
    EXPECT_EQ(doc->GetRecordAttr(r, 0) & 0x100, 0);
    // Three bytes of address or fewer: no check at all.
    doc->SetItemText("東京", 26, r, FALSE);
    EXPECT_EQ(doc->ConvertZipAddress(26, r, FALSE, TRUE), 0);
}

TEST_F(CardZipTest, WithoutADictionaryNothingConvertsAndTheUserIsTold) {
    App().pZipSheet = nullptr;
    const int r = AddCard({{26, "東京都渋谷区渋谷２丁目１－１"}, {25, "150-0002"}});
    EXPECT_EQ(doc->ConvertZipAddress(26, r, FALSE, FALSE), 0);
    EXPECT_EQ(boxes.Count(), 0);
    // The answer has to be queued before the call, because the message appears inside it. Only the
    // third argument differs from the silent call above.
    boxes.Answer(IDOK);
    EXPECT_EQ(doc->ConvertZipAddress(26, r, TRUE, FALSE), 0);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Stored(25, r), "150-0002");
}

TEST(TownRename, OnlyWholeTownNamesOfTheRowsPrefectureAreRenamed) {
    const CVavezDoc::TownRename row{"埼玉県", "浦和市", "さいたま市浦和区"};
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"埼玉県浦和市高砂3-1", "埼玉県さいたま市浦和区高砂3-1"},
        {"浦和市高砂3-1", "さいたま市浦和区高砂3-1"},
        {"東京都浦和市高砂", "東京都浦和市高砂"}, // another prefecture
        {"埼玉県北浦和市場", "埼玉県北浦和市場"}, // inside a longer name
    };
    for (const Case& c : cases) {
        CString text(c.before);
        CVavezDoc::RenameTown(text, row);
        EXPECT_EQ(text.ToStdString(), c.after) << c.before;
    }
    // In 東京都中央区銀座 the text 中央 is followed by 区, so it is only part of a name; the call reports 0
    // and leaves the text alone.
    const CVavezDoc::TownRename part{"", "中央", "新中央"};
    CString text("東京都中央区銀座");
    EXPECT_EQ(CVavezDoc::RenameTown(text, part), 0);
    EXPECT_EQ(text.ToStdString(), "東京都中央区銀座");
}

TEST(TownRename, TheTableIsReadFromItsLines) {
    const QByteArray bytes("\x8d\xe9\x8b\xca\x8c\xa7,a,b\r\n,\r\nx,,y\n" // 埼玉県,a,b
                           "p,old,new");
    const auto rows = CVavezDoc::ParseRenameTable(bytes);
    // Four lines give two rows: the line with a lone comma and the one with an empty middle column
    // are dropped, while the last line counts even without a line end.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].prefecture.ToStdString(), "埼玉県");
    EXPECT_EQ(rows[1].newName.ToStdString(), "new");
}

TEST_F(CardZipTest, TheBulkUpdateRenamesTownsAndRefreshesCodesInOneUndoStep) {
    const int a = AddCard({{26, "浦和市高砂3-1"}, {39, "浦和市岸町"}});
    const int b = AddCard({{26, "東京都渋谷区渋谷２丁目１－１"}, {25, "999-9999"}});
    doc->BulkZipUpdate({{"埼玉県", "浦和市", "さいたま市浦和区"}});
    EXPECT_EQ(Stored(26, a), "さいたま市浦和区高砂3-1");
    EXPECT_EQ(Stored(39, a), "浦和市岸町"); // the next card after a hit
    EXPECT_EQ(Stored(25, b), "150-0002");
    // One undo has to bring back both the renamed town on the first card and the replaced code on
    // the second.
    doc->OnEditUndo();
    EXPECT_EQ(Stored(26, a), "浦和市高砂3-1");
    EXPECT_EQ(Stored(25, b), "999-9999");
}

TEST_F(CardZipTest, CancellingTheBulkUpdateStopsItAndKeepsWhatWasDone) {
    for (int i = 0; i < 40; ++i)
        AddCard({{26, "東京都渋谷区渋谷２丁目１－１"}, {25, "999-9999"}});
    int steps = 0;
    App().progressBegin = [](const CString&, DWORD, BOOL) {};
    // Steps 1 to 9 return true and the tenth returns false, which cancels. With 40 cards the first
    // is already converted by then and the last is not yet reached.
    App().progressStep = [&steps](DWORD) { return ++steps < 10; };
    App().progressEnd = [] {};
    doc->BulkZipUpdate({});
    EXPECT_EQ(Stored(25, 0), "150-0002");
    EXPECT_EQ(Stored(25, 39), "999-9999");
}

} // namespace

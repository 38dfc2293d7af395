/*
 * Tests the conversion object without opening its window. Items are set, Convert or PrepareAddress
 * works on them, and the results are read back through GetItem or GetPart, over the small
 * dictionary. With the sheet disallowed, Convert has to settle the address alone and answers 0
 * when it cannot; where the sheet is allowed, a subclass answers in its place.
 */
#include "postal/ZipCnvPst.h"
#include "SmallDictionary.h"
#include "platform/core/Exception.h"
#include "postal/ResMessageBox.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string S(const CString& s) {
    return s.ToStdString();
}

struct Sheet {
    Sheet() : pst("ZipCode7", nullptr, CString(SmallDictionary::Folder()).c_str()) {}
    std::string Item(int i) {
        CString s;
        pst.GetItem(s, i);
        return S(s);
    }
    CZipCnvPst pst;
};

TEST(ZipCnvPst, TelephoneNumberSplit) {
    Sheet s;
    s.pst.SetItem("03-1234-5678", CZipCnvPst::itemPhone);
    EXPECT_EQ(s.Item(CZipCnvPst::itemAreaCode), "03");
    EXPECT_EQ(s.Item(CZipCnvPst::itemExchange), "1234");
    EXPECT_EQ(s.Item(CZipCnvPst::itemPhone), "03-1234-5678");
    // Brackets separate the area code just as a hyphen does, and the number reads back in the form
    // it was given.
    s.pst.SetItem("(0422)51-1234", CZipCnvPst::itemPhone);
    EXPECT_EQ(s.Item(CZipCnvPst::itemAreaCode), "0422");
    EXPECT_EQ(s.Item(CZipCnvPst::itemPhone), "(0422)51-1234");
    // Clears the earlier number, so that the empty answers below come from the new one: ten digits
    // without a separator are not split, and the whole number then reads back empty as well.
    s.pst.Reset();
    s.pst.SetItem("0312345678", CZipCnvPst::itemPhone);
    EXPECT_EQ(s.Item(CZipCnvPst::itemAreaCode), "");
    EXPECT_EQ(s.Item(CZipCnvPst::itemExchange), "");
    EXPECT_EQ(s.Item(CZipCnvPst::itemPhone), "");
}

struct ConvertCase {
    const char* address1;
    const char* address2;
    int answer;
    const char* zip;
    const char* address;
    const char* line2;
};

// A row with answer 0 expects an empty code and an unchanged address. Where the answer is 1, a
// missing prefecture or county is filled in, as 当別町青山１２ becomes 北海道石狩郡当別町青山１２, and the half-width
// space in the second line becomes full width.
const ConvertCase kConversions[] = {
    {"東京都渋谷区渋谷２丁目１－１", "", 1, "150-0002", "東京都渋谷区渋谷２丁目１－１", ""},
    {"渋谷区渋谷２丁目", "", 1, "150-0002", "東京都渋谷区渋谷２丁目", ""},
    {"北海道札幌市中央区旭ケ丘３丁目", "", 1, "064-0941", "北海道札幌市中央区旭ケ丘３丁目", ""},
    {"札幌市中央区大通西２５丁目", "", 1, "064-0820", "北海道札幌市中央区大通西２５丁目", ""},
    {"当別町青山１２", "", 1, "061-0201", "北海道石狩郡当別町青山１２", ""},
    {"東京都豊島区東池袋", "サンシャイン６０ ５Ｆ", 1, "170-6005", "東京都豊島区東池袋",
     "サンシャイン６０　５Ｆ"},
    // Block numbers favour the town's own code over the building's floors.
    {"東京都豊島区東池袋３－１－１", "サンシャイン６０ ５Ｆ", 1, "170-0013",
     "東京都豊島区東池袋３－１－１", "サンシャイン６０　５Ｆ"},
    {"北海道千歳市協和８８－２", "", 1, "066-0005", "北海道千歳市協和８８－２", ""},
    {"北海道札幌市南区藤野", "", 1, "061-2271", "北海道札幌市南区藤野",
     ""}, // the others: 藤野（その他）
    {"北海道札幌市中央区大通西", "", 0, "", "北海道札幌市中央区大通西",
     ""}, // two codes: the user picks
    {"１丁目", "", 0, "", "１丁目", ""},
    {"", "", 0, "", "", ""},
};

TEST(ZipCnvPst, ConvertWithoutTheSheet) {
    Sheet s;
    // All rows run on the same sheet in order, so a code left over from one row would show up in
    // the next row that expects none.
    for (const ConvertCase& c : kConversions) {
        SCOPED_TRACE(c.address1);
        s.pst.SetItem(c.address1, CZipCnvPst::itemAddress1);
        s.pst.SetItem(c.address2, CZipCnvPst::itemAddress2);
        EXPECT_EQ(s.pst.Convert(TRUE, TRUE, FALSE, FALSE), c.answer);
        EXPECT_EQ(s.Item(CZipCnvPst::itemZip7), c.zip);
        EXPECT_EQ(s.Item(CZipCnvPst::itemAddress1), c.address);
        EXPECT_EQ(s.Item(CZipCnvPst::itemAddress2), c.line2);
    }
}

TEST(ZipCnvPst, OlderCodeAndPrefectureLeftOut) {
    Sheet s;
    s.pst.SetItem("東京都三宅島三宅村坪田", CZipCnvPst::itemAddress1);
    // The first argument asks for the prefecture; with FALSE it is removed from the address even
    // though it was typed.
    ASSERT_EQ(s.pst.Convert(FALSE, TRUE, FALSE, FALSE), 1);
    EXPECT_EQ(s.Item(CZipCnvPst::itemZip7), "100-1211");
    EXPECT_EQ(s.Item(CZipCnvPst::itemZipOld), "100-12");
    EXPECT_EQ(s.Item(CZipCnvPst::itemAddress1), "三宅島三宅村坪田");
}

TEST(ZipCnvPst, CandidatesStayForThePerson) {
    Sheet s;
    s.pst.SetItem("北海道札幌市中央区大通西", CZipCnvPst::itemAddress1);
    // Answer 0 does not discard the matches: both stay available as lines for the sheet.
    ASSERT_EQ(s.pst.Convert(TRUE, TRUE, FALSE, FALSE), 0);
    std::vector<CString> lines;
    ASSERT_EQ(s.pst.FormatCandidateLines(CZipCnvPst::pageAdrToZip, lines), 2);
    EXPECT_EQ(S(lines[0]), "060-0042 :  ｵ 大通西１～１９丁目");
    // The kana mark is shown on the first line; the next line, with the same town name, has blanks
    // there so that the names stay aligned.
    EXPECT_EQ(S(lines[1]), "064-0820 :     大通西２０～２８丁目");
}

TEST(ZipCnvPst, WithoutDictionary) {
    bool thrown = false;
    // The exception is caught as a pointer, which the handler must release with Delete.
    try {
        CZipCnvPst pst("ZipCode7", nullptr, CString(TestSupport::TempDir() + "/none").c_str());
    } catch (CArchiveException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(ResMessageBox(999999, "郵便番号変換", 0), 3);
}

} // namespace

namespace {

TEST(ZipCnvPst, SecondAddressLine) {
    Sheet s;
    EXPECT_EQ(s.pst.PrepareAddress("東京都豊島区東池袋", "サンシャイン６０", ""), 2);
    EXPECT_EQ(S(s.pst.GetPart(4)), "東池袋");
    EXPECT_EQ(S(s.pst.GetPart(6)), "サンシャイン６０");
    // A block number in the second line continues the address and goes to part 5, whereas a
    // building name goes to part 6.
    s.pst.PrepareAddress("北海道札幌市中央区旭ケ丘", "３丁目", "");
    EXPECT_EQ(S(s.pst.GetPart(4)), "旭ケ丘");
    EXPECT_EQ(S(s.pst.GetPart(5)), "３丁目");
    EXPECT_EQ(S(s.pst.GetPart(6)), "");
}

} // namespace

namespace {

// The sheet as a person answers it: the first candidate, OK.
class FirstCandidateSheet : public CZipCnvPst {
public:
    using CZipCnvPst::CZipCnvPst;

protected:
    int RunSheet() override {
        m_nChosen = 0;
        return 1;
    }
};

TEST(ZipCnvPst, CodeToAddressChosenOnTheSheet) {
    FirstCandidateSheet pst("ZipCode7", nullptr, CString(SmallDictionary::Folder()).c_str());
    pst.SetItem("064-0941", CZipCnvPst::itemZip7);
    ASSERT_EQ(pst.Convert(TRUE, TRUE, TRUE, FALSE), 1);
    CString text;
    pst.GetItem(text, CZipCnvPst::itemAddress1);
    EXPECT_EQ(S(text), "北海道札幌市中央区旭ケ丘");
    pst.GetItem(text, CZipCnvPst::itemZip7);
    EXPECT_EQ(S(text), "064-0941");
}

} // namespace

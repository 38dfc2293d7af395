// Addresses whose splitting needs the dictionary's names, and codes whose towns the
// sheet must write whole.
#include "SmallDictionary.h"
#include "postal/AddressParse.h"
#include "postal/ZipCnvPst.h"

#include <gtest/gtest.h>

namespace {

std::string S(const CString& s) {
    return s.ToStdString();
}

// The sheet as a user drives it, who closes it without choosing.
class QuietSheet : public CZipCnvPst {
public:
    QuietSheet()
        : CZipCnvPst("ZipCode7", nullptr, CString(SmallDictionary::PlacesFolder()).c_str()) {}
    std::string Item(int i) const {
        CString s;
        GetItem(s, i);
        return S(s);
    }

protected:
    int RunSheet() override { return 2; }
};

// The first field names the trait of the spelling under test and is used only in the trace of a
// failure.
struct AddressCase {
    const char* fault;
    const char* address;
    const char* zip;
};

// Many names hold a level character that does not end a level: in 七ヶ宿町町裏 the first 町 closes the
// town's level and the second opens 町裏. Other rows work in pairs: 府中市府川町 must give 726-0004 with
// or without its prefecture, and 若林区 after a blank gives 984-0000 alone but 984-0032 once 荒井
// follows.
const AddressCase kAddresses[] = {
    {"村 inside a town's name", "群馬県佐波郡玉村町下新田", "370-1132"},
    {"市 opening a town", "東京都新宿区市谷薬王寺町", "162-0063"},
    {"町 opening a town", "宮城県刈田郡七ヶ宿町町裏", "989-0657"},
    {"郡 opening a town", "宮城県白石市郡山", "989-0203"},
    {"郡 opening a town of a city", "大阪府高槻市郡家新町", "569-1136"},
    {"区 before 画", "熊本県熊本市東区画図町重富", "862-0947"},
    {"市場 after a city", "愛知県刈谷市場割町", "448-0810"},
    {"a numeral in a town's name", "東京都港区麻布十番１丁目", "106-0045"},
    {"a numeral after the ward", "東京都北区十条仲原１丁目", "114-0031"},
    {"a numbered town", "三重県名張市春日丘７番町", "518-0459"},
    {"a numbered town in kanji", "和歌山県和歌山市七番丁", "640-8156"},
    {"a town that is a block number", "岩手県花巻市十二丁目", "025-0022"},
    {"a town only in another prefecture's namesake", "広島県府中市府川町", "726-0004"},
    {"the namesake without a prefecture", "府中市府川町", "726-0004"},
    {"the city alone", "北海道札幌市中央区", "060-0000"},
    {"a blank between city and ward", "宮城県仙台市 若林区", "984-0000"},
    {"a blank between city and ward, with a town", "宮城県仙台市 若林区荒井", "984-0032"},
    {"U+2212 between the block numbers", "東京都港区麻布十番１−２−３", "106-0045"},
    {"numbers right after the municipality", "山梨県北都留郡小菅村７００番地", "409-0211"},
};

TEST(PlaceSplit, AddressesFindTheirCode) {
    QuietSheet s;
    for (const AddressCase& c : kAddresses) {
        SCOPED_TRACE(std::string(c.fault) + ": " + c.address);
        // One sheet serves all the cases, so it is reset before each address is set.
        s.Reset();
        s.SetItem(c.address, CZipCnvPst::itemAddress1);
        // The sheet's run never makes a choice here, so the code has to be settled by the
        // conversion itself. A failed expectation does not stop the loop, and the remaining
        // addresses are still tried.
        EXPECT_EQ(s.Convert(TRUE, TRUE, FALSE, FALSE), 1);
        EXPECT_EQ(s.Item(CZipCnvPst::itemZip7), c.zip);
    }
}

struct CodeCase {
    const char* fault;
    const char* zip;
    const char* address;
};

// Numerals that belong to a name must survive, as in 第５町内３, while a note that only lists places of
// one code must leave the bare town, as in 天王.
const CodeCase kCodes[] = {
    {"町内 after a numeral", "078-2531", "北海道雨竜郡雨竜町第５町内３"},
    {"第 and a numeral opening a name", "071-0574", "北海道空知郡上富良野町第１安井牧場"},
    {"a kanji numeral and 条 opening a name", "630-8012", "奈良県奈良市二条大路南"},
    {"a note split into places of one code", "010-0101", "秋田県潟上市天王"},
    {"numbers right after the municipality", "409-0211", "山梨県北都留郡小菅村"},
};

TEST(PlaceSplit, CodesGiveTheirWholeTown) {
    QuietSheet s;
    for (const CodeCase& c : kCodes) {
        SCOPED_TRACE(std::string(c.fault) + ": " + c.zip);
        s.Reset();
        // A code is set in its own item, and Convert below gets TRUE as its third argument, where
        // the address test passes FALSE.
        s.SetItem(c.zip, CZipCnvPst::itemZip7);
        // A single candidate is taken without the sheet.
        EXPECT_EQ(s.Convert(TRUE, TRUE, TRUE, FALSE), 1);
        // Compared whole, so a town cut short fails just as one with extra text does.
        EXPECT_EQ(s.Item(CZipCnvPst::itemAddress1), c.address);
    }
}

} // namespace

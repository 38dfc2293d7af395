#include "postal/AddressParse.h"
#include "postal/ResMessageBox.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::string S(const CString& s) {
    return s.ToStdString();
}

TEST(AddressParse, KanjiNumToInt) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"二十三", 23},
        {"三百五", 305},
        {"二五", 25},
        {"十五", 15},
        {"千二百", 1200},
        {"１２", 12},
        {"12番", 12},
        {"番地", 0},
        {"", 0},
        {"一〇〇", 100},
        {"二〇二〇", 2020},
        {"百", 100},
        {"九十九", 99},
        {"〇", 0},
        // Signs, blanks and the ends of the int range.
        {"-12", -12},
        {"+5", 5},
        {"  7番", 7},
        {"－３", -3},
        {"2147483647", 2147483647},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"九九九九九九九九九九", INT_MAX},
        // Digits in a row after a multiplier are positional.
        {"千二三四", 1234},
        {"千二百三四", 1234},
        {"二千二十", 2020},
        {"三百十", 310},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KanjiNumToInt(c.text), c.value) << c.text;
}

struct Split {
    const char* address;
    const char* parts[6];
};

const Split kSplits[] = {
    {"東京都千代田区丸の内１－１－１", {"東京都", "千代田区", "", "丸の内", "１－１－１", ""}},
    {"北海道札幌市中央区大通西５丁目", {"北海道", "札幌市", "中央区", "大通西", "５丁目", ""}},
    {"北海道札幌市中央区北一条西１０丁目",
     {"北海道", "札幌市", "中央区", "北一条西", "１０丁目", ""}},
    {"北海道石狩郡当別町青山１２３", {"北海道", "石狩郡", "当別町", "青山", "１２３", ""}},
    {"渋谷区渋谷２丁目１", {"", "渋谷区", "", "渋谷", "２丁目１", ""}},
    {"北諸県郡三股町樺山１", {"", "北諸県郡", "三股町", "樺山", "１", ""}},
    {"東京都新宿区西新宿新宿パークタワー３０階",
     {"東京都", "新宿区", "", "西新宿", "", "新宿パークタワー３０階"}},
    {"神奈川県相模原市緑区中沢１", {"神奈川県", "相模原市", "緑区", "中沢", "１", ""}},
    {"埼玉県春日部市八丁目１", {"埼玉県", "春日部市", "", "八丁目", "１", ""}},
    {"東京都三宅島三宅村坪田１", {"東京都", "三宅島", "三宅村", "坪田", "１", ""}},
    {"大阪府大阪市北区梅田１丁目２－３　梅田ビル５階",
     {"大阪府", "大阪市", "北区", "梅田", "１丁目２－３", "　梅田ビル５階"}},
    {"東京都東村山市本町１", {"東京都", "東村山市", "", "本町", "１", ""}},
    {"三重県四日市市諏訪町１", {"三重県", "四日市市", "", "諏訪町", "１", ""}},
    // A blank between the levels belongs to neither; U+2212 separates block numbers.
    {"宮城県仙台市 若林区荒井１", {"宮城県", "仙台市", "若林区", "荒井", "１", ""}},
    {"京都府宇治市莵道森本８−１０", {"京都府", "宇治市", "", "莵道森本", "８−１０", ""}},
    // 第 leads the numbers of a 号 or 地割.
    {"香川県高松市塩江町安原下第１号", {"香川県", "高松市", "", "塩江町安原下", "第１号", ""}},
};

TEST(AddressParse, SplitAddress) {
    for (const Split& c : kSplits) {
        CString p[6];
        SplitAddress(c.address, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(S(p[i]), c.parts[i]) << c.address << " part " << i + 1;
    }
}

TEST(AddressParse, FindAreaEnd) {
    EXPECT_EQ(FindAreaEnd("北海道札幌市", -1, 0), 6);
    EXPECT_EQ(FindAreaEnd("神奈川県横浜市", -1, 0), 8);
    EXPECT_EQ(FindAreaEnd("北諸県郡三股町", -1, 0), -1);
    EXPECT_EQ(FindAreaEnd("千葉県市川市", -1, 1), 12);
    EXPECT_EQ(FindAreaEnd("長野県大町市", -1, 1), 12);
    EXPECT_EQ(FindAreaEnd("広島県廿日市市", -1, 1), 14);
    EXPECT_EQ(FindAreaEnd("千葉県匝瑳市八日市場イ", -1, 1), 12);
    EXPECT_EQ(FindAreaEnd("東京都千代田区", -1, 1), -1);
    EXPECT_EQ(FindAreaEnd("東京都千代田区", 10, 2), -1);
}

// The names each level rule was written for, and the byte limit met exactly.
TEST(AddressParse, FindAreaEndRulesAndLimits) {
    const struct {
        const char* address;
        int limit, mode, end;
    } cases[] = {
        {"東京都町田市", -1, 1, 12}, // a level name is never empty
        {"岐阜県郡上市", -1, 1, 12},
        {"愛知県蒲郡市", -1, 1, 12}, // no county right before a city
        {"奈良県大和郡山市", -1, 1, 16},
        {"石川県野々市市", -1, 1, 14},     // 市 twice
        {"新潟県十日町市", -1, 1, 14},     // a town character before the city's end
        {"北海道余市郡余市町", -1, 1, 12}, // 余市郡
        {"北海道余市郡余市町", -1, 3, 18},
        {"愛知県名古屋市中村区", -1, 2, 20}, // a ward ending in a village character
        {"佐賀県杵島郡大町町", -1, 3, 18},   // a town ending in 町
        {"北海道札幌市中央区", -1, 2, 18},
        {"東京都千代田区", 6, 0, 6}, // limits at the end of the level
        {"東京都千代田区", 5, 0, -1},
        {"神奈川県横浜市", 8, 0, 8},
        {"神奈川県横浜市", 7, 0, -1},
        {"神奈川県横浜市", 14, 1, 14},
        {"神奈川県横浜市", 13, 1, -1},
        {"神奈川県横浜市", 1000, 1, 14}, // too large or negative: the whole text
        {"神奈川県横浜市", -5, 1, 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindAreaEnd(c.address, c.limit, c.mode), c.end)
            << c.address << " limit " << c.limit << " mode " << c.mode;
}

TEST(AddressParse, FindBuilding) {
    EXPECT_EQ(FindBuilding("東京都新宿区西新宿新宿パークタワー３０階"), 18);
    EXPECT_EQ(FindBuilding("ＯＡＰタワー"), 0);
    EXPECT_EQ(FindBuilding("東京都千代田区丸の内１－１－１"), -1);
}

TEST(AddressParse, ParseAddressNumberBuildingsAndNames) {
    int p[5];
    // A numbered building: no block numbers, the building starts at its number.
    ParseAddressNumber("東京都千代田区霞が関１号館", &p[0], &p[1], &p[2], &p[3], &p[4]);
    EXPECT_EQ(p[3], -1);
    EXPECT_EQ(p[4], 20);
    ParseAddressNumber("東京都中央区八丁堀２丁目", &p[0], &p[1], &p[2], &p[3], &p[4]);
    EXPECT_EQ(p[3], 18);
    EXPECT_EQ(ParseAddressNumber("", &p[0], &p[1], &p[2], &p[3], &p[4]), 0);
}

// The number part's end and the building after it: the building needs at least
// five bytes; the special readings keep their words in the number part.
TEST(AddressParse, NumberPartAndBuilding) {
    const struct {
        const char* address;
        const char* numbers;
        const char* building;
    } cases[] = {
        {"東京都千代田区丸の内１－１－１ＡＢ", "１－１－１ＡＢ", ""},   // four bytes follow
        {"東京都千代田区丸の内１－１－１ＡＢc", "１－１－１", "ＡＢc"}, // five
        {"岩手県九戸郡軽米町大字軽米第１地割１０", "第１地割１０", ""},
        {"東京都千代田区霞が関第２号館", "", "第２号館"},
        {"北海道虻田郡洞爺湖町洞爺１号の沢１２　山荘", "１号の沢１２", "　山荘"},
        {"北海道旭川市神居１丁目右３　ハイツ", "１丁目右３", "　ハイツ"},
    };
    for (const auto& c : cases) {
        CString p[6];
        SplitAddress(c.address, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
        EXPECT_EQ(S(p[4]), c.numbers) << c.address;
        EXPECT_EQ(S(p[5]), c.building) << c.address;
    }
}

TEST(AddressParse, IsDigitChar) {
    EXPECT_TRUE(IsDigitChar('0'));
    EXPECT_TRUE(IsDigitChar('9'));
    EXPECT_FALSE(IsDigitChar('a'));
    EXPECT_FALSE(IsDigitChar(0x82)); // a lead byte
    EXPECT_FALSE(IsDigitChar(-1));
}

} // namespace

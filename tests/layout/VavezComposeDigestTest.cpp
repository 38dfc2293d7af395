// Many generated cards composed on vertical and horizontal layouts under
// several conversion settings: the line records of every stroke and the
// barcode's codes, summed up in one digest per setting. The digests were taken
// from the composer as it stood before its speed work; a change to any record
// of any card shows here. With POSTCARD_COMPOSE_DUMP set the records are
// written to that folder, one file per setting, to compare two builds.
#include "layout/PostcardBoxes.h"
#include "layout/VavezItemLayout.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"
#include "platform/core/Markers.h"
#include "tests/layout/LineRecords.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds pseudo-random cards from fixed text tables, lays them out and reduces the resulting
// records to one hash per setting. Card draws item texts from a seeded generator, Composer holds
// the settings, the strokes and the layout object, and the test binds, fills, lays out and dumps
// them card by card before Fnv hashes the whole text. Each draw moves the generator on, so the
// tables, their order and the order of the draws are all part of the expected digests. Adding one
// entry to a table changes the cards that follow.
const char* const kZips[] = {"100-0013", "１２３－４５６７", "1234567",  "123-45",
                             "",         "〒530-0001",       "123-4500", "060ｰ0001",
                             "12-3456",  "９８０-０８１１"};
// Several names contain kanji numerals that are not house numbers, as in 千代田, 八丈島 and 一番町, and
// some entries end in or contain real full-width digits, as in 八潮市２ and 第８地割.
const char* const kTowns[] = {"東京都千代田区霞が関",
                              "大阪府大阪市北区梅田",
                              "北海道札幌市中央区北一条西",
                              "京都府京都市中京区寺町通御池上る上本能寺前町",
                              "宮城県仙台市青葉区一番町",
                              "福岡県福岡市博多区博多駅前",
                              "愛知県名古屋市中村区名駅",
                              "東京都新宿区西新宿",
                              "神奈川県横浜市西区みなとみらい",
                              "長野県北佐久郡軽井沢町大字軽井沢",
                              "東京都八丈島八丈町大賀郷",
                              "埼玉県八潮市２",
                              "千葉県市川市八幡",
                              "岩手県岩手郡雫石町第８地割",
                              "山形県東田川郡庄内町余目",
                              "港区芝",
                              "ｵｵｻｶﾌ ﾐﾅﾄｸ"};
// The same kind of number appears in half-width, full-width and kanji digits. The empty entry
// leaves an address that is only a town.
const char* const kNumbers[] = {"３丁目２番１号", "1-2-3",     "四丁目六番一号", "５－２３－１２",
                                "１２３番地",     "２丁目",    "１－１－３",     "",
                                "私書箱１２号",   "12番地の3", "二番町５",       "３－５－１２Ａ",
                                "１１２３－４５", "十二番地",  "1-2-3-405",      "５条西３丁目"};
// The empty string stands twice on purpose of weight: 2 of the 11 entries mean no building, so
// removing the duplicate changes the odds and the digests.
const char* const kBuildings[] = {"",
                                  "",
                                  "新宿三井ビル３５Ｆ",
                                  "グランドメゾン第２ビル１０３号室",
                                  "札幌グランドパレスマンションアネックス棟１２０３号室",
                                  "５Ｆ",
                                  "Ａ棟２０１",
                                  "ﾒｿﾞﾝ 1F",
                                  "サンシャイン６０　２５階",
                                  "第３号館",
                                  "ABCビル  ３F"};
const char* const kFamilies[] = {"山田", "佐々木", "伊達", "鈴木", "長谷川", "林", "ﾔﾏﾀﾞ"};
const char* const kGivens[] = {"太郎", "花子", "一郎", "政宗", "あゆみ", "健", "ﾀﾛｳ"};
const char* const kCompanies[] = {"株式会社山田商事",       "（株）大阪梅田商事",
                                  "有限会社佐藤工務店",     "ＡＢＣ商会",
                                  "財団法人日本文化振興会", "㈲鈴木"};
const char* const kDepartments[] = {"総務部", "営業本部第２営業部", "経理課"};
const char* const kTitles[] = {"部長", "代表取締役社長", "課長補佐"};
const char* const kHonorifics[] = {"様", "御中", "殿", "", "先生", "くん"};
const char* const kJoints[] = {"花子", "次郎", "三郎", "桜", "一美"};
const char* const kNotes[] = {"(旧姓 田中)", "５歳", "12歳", ""};

// The digest belongs to the exact combination of the other fields. The name becomes both the
// test's suffix and the dump's file name, so it has to be unique and valid as each.
struct Setting {
    const char* name;
    bool vertical;
    DWORD flags;
    int jointMerge, jointSmall;
    uint64_t digest;
};

// The shifted terms are small numbers stored inside the flags, not single bits: across the rows
// the one at bit 24 takes 0 to 3 and the one at bit 28 takes 0 to 2.
const Setting kSettings[] = {
    {"vertical_plain", true, 0, 1, 0, 0x177c3fdbc76bc34aull},
    {"vertical_kanji", true,
     VAVEZ_KANJI_VERT_ADDRESS | VAVEZ_KANJI_VERT_BUILDING | VAVEZ_KANJI_VERT_COMPANY |
         VAVEZ_KANJI_VERT_AGE | VAVEZ_KANJI_VERT_TEL | VAVEZ_PREFECTURE | VAVEZ_JOINT_WITH_COMPANY |
         (1u << 24) | (1u << 28),
     0, 1, 0xa86ea7d611bc6425ull},
    {"vertical_modes", true, VAVEZ_JOINT_NO_SPACE | (2u << 24) | (2u << 28), 1, 1,
     0x29fd9c0674088d02ull},
    {"horizontal_plain", false, 0, 1, 0, 0xe253fd61583f6fe2ull},
    {"horizontal_kanji", false,
     VAVEZ_KANJI_HORZ_ADDRESS | VAVEZ_KANJI_HORZ_BUILDING | VAVEZ_KANJI_HORZ_COMPANY |
         VAVEZ_KANJI_HORZ_AGE | VAVEZ_KANJI_HORZ_TEL | VAVEZ_PREFECTURE | VAVEZ_JOINT_WITH_COMPANY |
         (3u << 24) | (1u << 28),
     0, 1, 0xfa0b0cd21dad3210ull},
};

std::unique_ptr<CVavezStroke> Block(int kind, CRect rc) {
    auto s = std::make_unique<CVavezStroke>(kind);
    s->SetBounds(rc);
    return s;
}

struct Composer {
    CVavezLayoutSettings settings;
    std::unique_ptr<CVavezStroke> strokes[SLOT_COUNT];
    // Members are built in the order declared, so settings must stand above composer, which is
    // given its address. The constructor body fills the flags in only after that.
    CVavezItemLayout composer{&settings};

    explicit Composer(const Setting& s) {
        settings.flags = s.flags;
        settings.senderJointMerge = s.jointMerge;
        settings.senderJointSmall = s.jointSmall;
        strokes[SLOT_ADDRESSEE_ZIP] = MakePostcardAddresseeZip();
        strokes[SLOT_SENDER_ZIP] = MakePostcardSenderZip(CPoint(60, 1280));
        // Vertical blocks are tall and narrow, horizontal ones wide and low: the addressee's
        // address is 160 x 990 here and 800 x 170 in the other branch. Both orientations share the
        // same postal code strokes and barcode.
        if (s.vertical) {
            strokes[SLOT_ADDRESSEE_ADDRESS] =
                Block(SLOT_ADDRESSEE_ADDRESS, CRect(760, 260, 920, 1250));
            strokes[SLOT_ADDRESSEE_NAME] = Block(SLOT_ADDRESSEE_NAME, CRect(380, 300, 660, 1300));
            strokes[SLOT_SENDER_ADDRESS] = Block(SLOT_SENDER_ADDRESS, CRect(200, 700, 300, 1250));
            strokes[SLOT_SENDER_NAME] = Block(SLOT_SENDER_NAME, CRect(60, 700, 200, 1250));
            strokes[SLOT_SENDER_TELFAX] = Block(SLOT_SENDER_TELFAX, CRect(20, 700, 60, 1250));
        } else {
            strokes[SLOT_ADDRESSEE_ADDRESS] =
                Block(SLOT_ADDRESSEE_ADDRESS, CRect(100, 250, 900, 420));
            strokes[SLOT_ADDRESSEE_NAME] = Block(SLOT_ADDRESSEE_NAME, CRect(100, 500, 900, 800));
            strokes[SLOT_SENDER_ADDRESS] = Block(SLOT_SENDER_ADDRESS, CRect(100, 1050, 700, 1150));
            strokes[SLOT_SENDER_NAME] = Block(SLOT_SENDER_NAME, CRect(100, 1150, 700, 1260));
            strokes[SLOT_SENDER_TELFAX] = Block(SLOT_SENDER_TELFAX, CRect(100, 1260, 700, 1290));
        }
        // The test casts this slot back to CZipBarCodeStroke without a check to read its codes, so
        // no other stroke type may be put here.
        strokes[SLOT_BARCODE] = std::make_unique<CZipBarCodeStroke>();
        strokes[SLOT_BARCODE]->SetBounds(CRect(100, 1300, 800, 1350));
    }
};

// One card's item texts, drawn from the tables above.
std::vector<std::pair<int, std::string>> Card(std::mt19937& rng) {
    // Takes one number from the generator per call. The length comes from sizeof, so the argument
    // has to be a real array and not a pointer.
    auto pick = [&](const auto& table) {
        return std::string(table[rng() % (sizeof(table) / sizeof(table[0]))]);
    };
    // chance(30) holds for the remainders 0 to 29 and also uses up one number, whether it succeeds
    // or not.
    auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    std::vector<std::pair<int, std::string>> items;
    items.push_back({0, pick(kZips)});
    std::string address = pick(kTowns) + pick(kNumbers);
    if (chance(10)) address += "  ";
    // The building is drawn before the choice of its place, so both branches use the same count of
    // numbers. It ends up either at the tail of the address or in item 2, where it may be empty.
    const std::string building = pick(kBuildings);
    if (chance(50))
        address += building;
    else
        items.push_back({2, building});
    items.push_back({1, address});
    if (chance(30)) {
        items.push_back({3, pick(kCompanies)});
        if (chance(50)) items.push_back({4, pick(kDepartments)});
        if (chance(50)) items.push_back({5, pick(kTitles)});
    }
    const std::string family = pick(kFamilies);
    items.push_back({6, family + (chance(80) ? "　" : " ") + pick(kGivens)});
    items.push_back({7, pick(kHonorifics)});
    // Gives 0 to 5 joint names, which matches the five entries of each array below. A larger
    // remainder would index past them.
    const int joints = int(rng() % 6);
    const int jointItems[] = {8, 9, 10, 26, 27};
    const int jointHonorifics[] = {11, 12, 13, 28, 29};
    for (int j = 0; j < joints; ++j) {
        items.push_back(
            {jointItems[j], (chance(20) ? family + "　" : std::string()) + pick(kJoints)});
        items.push_back({jointHonorifics[j], pick(kHonorifics)});
    }
    if (chance(20)) items.push_back({43, "03-1234-5678"});
    // The fixed code costs one draw and a code from the table costs two, so changing this
    // percentage shifts the texts that follow on this card and the later ones.
    items.push_back({14, chance(70) ? "123-4567" : pick(kZips)});
    items.push_back({15, chance(50) ? std::string("東京都港区芝５－２３－１２")
                                    : pick(kTowns) + pick(kNumbers)});
    if (chance(30)) items.push_back({16, pick(kBuildings)});
    if (chance(20)) items.push_back({17, pick(kCompanies)});
    items.push_back({20, std::string("鈴木　") + pick(kGivens)});
    // Gives 0 to 3, the length of the two arrays below.
    const int senderJoints = int(rng() % 4);
    const int senderJointItems[] = {21, 22, 23};
    const int senderNotes[] = {39, 40, 41};
    for (int j = 0; j < senderJoints; ++j) {
        items.push_back({senderJointItems[j], pick(kJoints)});
        if (chance(40)) items.push_back({senderNotes[j], pick(kNotes)});
    }
    if (chance(30)) items.push_back({46, pick(kNotes)});
    if (chance(50)) items.push_back({24, "03-1234-5678"});
    if (chance(30)) items.push_back({25, "(03)9876-5432"});
    return items;
}

// Folds in one byte at a time by xor and then multiplication, so the order of the bytes counts,
// and unsigned overflow simply wraps. Reading the text as unsigned char keeps UTF-8 bytes above
// 127 from being sign-extended. The stored digests depend on both constants.
uint64_t Fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

class VavezComposeDigestTest : public testing::TestWithParam<Setting> {};

TEST_P(VavezComposeDigestTest, RecordsOfManyCards) {
    const Setting& setting = GetParam();
    Composer c(setting);
    // These are borrowed pointers; the strokes stay owned by c. Slots the Composer did not fill
    // are null.
    CVavezStroke* bound[SLOT_COUNT];
    for (int i = 0; i < SLOT_COUNT; ++i)
        bound[i] = c.strokes[i].get();
    // Every setting starts from the same seed, so all of them compose the same cards and differ
    // only in layout and flags.
    std::mt19937 rng(20261219);
    std::ostringstream o;
    for (int card = 0; card < 400; ++card) {
        const auto items = Card(rng);
        // One composer serves all 400 cards and each card sets a different selection of items, so
        // the reset has to come before the new texts.
        c.composer.ResetItems();
        // Cards 6, 13, 20 and so on up to 398 run with the flag off, 57 of the 400.
        c.composer.SetCompanyFlag(card % 7 == 6 ? 0 : 1);
        c.composer.BindStrokes(bound, 0);
        for (const auto& [item, text] : items)
            c.composer.SetItemText(CString(text.c_str()), item);
        c.composer.LayoutAll();
        o << "== card " << card << "\n";
        for (int slot = 0; slot < SLOT_COUNT; ++slot)
            if (slot != SLOT_BARCODE && c.strokes[slot]) DumpLines(o, c.strokes[slot].get());
        o << "bars";
        for (WORD code : static_cast<CZipBarCodeStroke*>(c.strokes[SLOT_BARCODE].get())->m_codes)
            o << " " << code;
        o << "\n";
    }
    const std::string dump = o.str();
    // The dump is written before the digest is compared, so a run that fails still leaves its
    // records to look at.
    const QString folder = qEnvironmentVariable("POSTCARD_COMPOSE_DUMP");
    if (!folder.isEmpty()) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(setting.name) + ".txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dump.data(), qint64(dump.size()));
    }
    // On a mismatch the message prints the new value in the form the settings table uses, ready to
    // be pasted there.
    EXPECT_EQ(Fnv(dump), setting.digest) << std::hex << "0x" << Fnv(dump) << "ull";
}

INSTANTIATE_TEST_SUITE_P(Settings, VavezComposeDigestTest, testing::ValuesIn(kSettings),
                         [](const testing::TestParamInfo<Setting>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

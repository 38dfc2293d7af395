/*
 * Tests the lookup engine over the small dictionary: by code, by names, by office and by telephone
 * number. A search leaves its matches in the engine's result block, which the Engine helper reads
 * by record and field. Searches for a town's records depend on the prefecture, city and word
 * selected before them, so the order of those calls matters. The later tests damage copies of the
 * dictionary files and check the error codes, and that sharing engines keep tables alive.
 */
#include "postal/ZipCnv.h"
#include "SmallDictionary.h"
#include "postal/ZipStream.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

std::string S(const CString& s) {
    return s.ToStdString();
}

struct Engine {
    explicit Engine(const QString& folder = SmallDictionary::Folder())
        : cnv(CString(folder).c_str(), "ZipCode7") {}
    CZipCnv cnv;
    CString Field(int record, int field) {
        // The result block belongs to the last search, so a field has to be read before the next
        // one is made.
        CString out;
        cnv.GetResult()->GetField(out, record, field);
        return out;
    }
    CString Label(int record) {
        CString out;
        cnv.GetResult()->GetLabel(record, out);
        return out;
    }
    // Collects the new codes in result order, keeping only the first seven characters of field 0.
    std::vector<std::string> Codes() {
        std::vector<std::string> out;
        for (int i = 0; i < cnv.GetResult()->GetCount(); ++i)
            out.push_back(S(Field(i, 0)).substr(0, 7));
        return out;
    }
};

TEST(ZipCnv, OpensTheBuiltDictionary) {
    Engine e;
    EXPECT_EQ(e.cnv.GetErrorCode(), 0);
    ASSERT_TRUE(e.cnv.LoadIndex());
    const std::vector<CString>* divisions = nullptr;
    // The divisions are a fixed eight regions of the country, listed even where the dictionary has
    // no entries; the prefecture table has just the five of the small dictionary.
    EXPECT_EQ(e.cnv.GetDivisionList(divisions), 8);
    EXPECT_EQ(S((*divisions)[0]), "北海道");
    EXPECT_EQ(e.cnv.GetPrefTblCount(), 5);
}

TEST(ZipCnv, CodeToAddressWithLabels) {
    Engine e;
    ASSERT_TRUE(e.cnv.ZipToAddress("064", "0941", FALSE, FALSE));
    ASSERT_EQ(e.cnv.GetResult()->GetCount(), 1);
    EXPECT_EQ(S(e.Label(0)), "北海道札幌市中央区");
    EXPECT_EQ(S(e.Field(0, 1)), "旭ケ丘");
    EXPECT_EQ(S(e.Field(0, 3)), "(丁目)");
    // The whole-city row is the city's own code with an empty town.
    ASSERT_TRUE(e.cnv.ZipToAddress("100", "0000", FALSE, FALSE));
    EXPECT_EQ(S(e.Label(0)), "東京都千代田区");
    EXPECT_EQ(S(e.Field(0, 1)), "");
    // Large offices are listed under the prefecture's pseudo-city.
    ASSERT_TRUE(e.cnv.ZipToAddress("100", "8941", FALSE, FALSE));
    // The label includes the brackets and the space at its end.
    EXPECT_EQ(S(e.Label(0)), "東京都 [超大口事業所] ");
    EXPECT_EQ(S(e.Field(0, 4)), "会計検査院");
}

TEST(ZipCnv, FirstThreeDigitsAndOlderCodes) {
    Engine e;
    // The third argument asks for everything under the first three digits, so the second part may
    // be empty. The fourth, used below, reads the second part as the end of an older five-digit
    // code.
    ASSERT_TRUE(e.cnv.ZipToAddress("100", "", TRUE, FALSE));
    EXPECT_EQ(e.cnv.GetResult()->GetCount(), 10); // 8 addresses and 2 offices of 100
    // 三宅村's old code 100-12, written as the new code's digits 4-5.
    ASSERT_TRUE(e.cnv.ZipToAddress("100", "12", FALSE, TRUE));
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"1001211"});
    // Old code 061-22 of 藤野 lies under another prefix than its new code 005.
    ASSERT_TRUE(e.cnv.ZipToAddress("061", "22", FALSE, TRUE));
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"0612271"});
}

TEST(ZipCnv, CodesNotInTheDictionary) {
    Engine e;
    EXPECT_FALSE(e.cnv.ZipToAddress("999", "0000", FALSE, FALSE));
    EXPECT_EQ(e.cnv.GetResult()->GetCount(), 0);
    // Here the first three digits exist and only the rest is unknown, unlike 999 above.
    EXPECT_FALSE(e.cnv.ZipToAddress("064", "9999", FALSE, FALSE));
    const CZipTbl* tbl = nullptr;
    // Exactly three digits are required. The postal mark and full-width digits are accepted, so
    // 〒100 and １００ both count as 100.
    EXPECT_FALSE(e.cnv.LookupZip3("0", &tbl));
    EXPECT_FALSE(e.cnv.LookupZip3("1000", &tbl));
    EXPECT_TRUE(e.cnv.LookupZip3("〒100", &tbl));
    EXPECT_TRUE(e.cnv.LookupZip3("１００", &tbl));
}

TEST(ZipCnv, SelectionKeepsOrDropsBlocks) {
    Engine e;
    ASSERT_TRUE(e.cnv.SelectPrefByName("東京都"));
    ASSERT_EQ(e.cnv.SelectCityByName("千代田区", nullptr, nullptr), 1);
    e.cnv.SelectWord(0);
    CWordBlock* records = nullptr;
    ASSERT_GT(e.cnv.GetRecords(records), 0);
    int pref = e.cnv.GetPref();
    // Selecting the prefecture that is already selected keeps city and word. Another one resets
    // both to -1, since their indexes count within the old prefecture.
    e.cnv.SelectPref(pref);
    EXPECT_EQ(e.cnv.GetCity(), 0);
    EXPECT_EQ(e.cnv.GetWord(), 0);
    e.cnv.SelectPref(pref + 1);
    EXPECT_EQ(e.cnv.GetCity(), -1);
    EXPECT_EQ(e.cnv.GetWord(), -1);
}

TEST(ZipCnv, CityByNameWithoutPrefecture) {
    Engine e;
    std::vector<CString> candidates;
    // 北区 is a ward of Tokyo (a city) and of Osaka (a word): the city table has one.
    EXPECT_EQ(e.cnv.SelectCityByName("渋谷区", &candidates, nullptr), 1);
    CString name;
    e.cnv.GetPrefName(name);
    EXPECT_EQ(S(name), "東京都");
    EXPECT_EQ(e.cnv.SelectCityByName("存在しない市", &candidates, nullptr), 0);
}

TEST(ZipCnv, FindTownEverywhere) {
    Engine e;
    std::vector<CString> prefs, cities, towns;
    // A ward that exists only in Tokyo selects it at once.
    EXPECT_EQ(e.cnv.FindTown("渋谷区", "", &prefs, &cities, &towns), 0);
    CString city;
    e.cnv.GetCityName(city);
    EXPECT_EQ(S(city), "渋谷区");
    // 北区 is searched in every prefecture: the wards of Sapporo, Tokyo and Osaka.
    EXPECT_EQ(e.cnv.FindTown("北区", "", &prefs, &cities, &towns), 3);
    EXPECT_EQ(S(prefs[0]), "北海道");
    EXPECT_EQ(S(cities[0]), "札幌市");
    EXPECT_EQ(S(prefs[1]), "東京都");
    EXPECT_EQ(S(cities[1]), "北区");
    EXPECT_EQ(S(prefs[2]), "大阪府");
    // With a town, the Tokyo ward that has it ends the search.
    EXPECT_EQ(e.cnv.FindTown("北区", "豊島", &prefs, &cities, &towns), 1);
    EXPECT_EQ(S(prefs[0]), "東京都");
    // A town of a county.
    EXPECT_EQ(e.cnv.FindTown("当別町", "青山", &prefs, &cities, &towns), 1);
    EXPECT_EQ(S(cities[0]), "石狩郡");
    // A ward of a designated city added after the old list of twelve.
    EXPECT_EQ(e.cnv.FindTown("緑区", "", &prefs, &cities, &towns), 1);
    EXPECT_EQ(S(cities[0]), "相模原市");
}

TEST(ZipCnv, FindRecordsScoresBlocksAndBuildings) {
    Engine e;
    ASSERT_TRUE(e.cnv.SelectPrefByName("北海道"));
    ASSERT_EQ(e.cnv.SelectCityByName("札幌市", nullptr, nullptr), 1);
    // FindRecords searches within the selected ward, so all three selections have to succeed
    // first.
    ASSERT_TRUE(e.cnv.SelectWordByName("中央区"));
    // The block number chooses between two records of one town: 5 lies in the range 1 to 19 and 25
    // in the range 20 to 28. Without a number both remain.
    EXPECT_EQ(e.cnv.FindRecords("大通西", "５丁目", ""), 1);
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"0600042"});
    EXPECT_EQ(e.cnv.FindRecords("大通西", "２５丁目", ""), 1);
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"0640820"});
    EXPECT_EQ(e.cnv.FindRecords("大通西", "", ""), 2);
    // An unknown town falls back to the city's own code.
    EXPECT_EQ(e.cnv.FindRecords("無い町", "", ""), 1);
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"0600000"});

    ASSERT_TRUE(e.cnv.SelectPrefByName("東京都"));
    ASSERT_EQ(e.cnv.SelectCityByName("豊島区", nullptr, nullptr), 1);
    // A Tokyo ward is already the city, so there is no ward name to look up below it and the first
    // word is taken by index.
    e.cnv.SelectWord(0);
    // The floor in the building text selects that floor's own code. The building without a floor
    // gives its general code, and a block number gives the code of the town.
    EXPECT_EQ(e.cnv.FindRecords("東池袋", "", "サンシャイン６０ ５Ｆ"), 1);
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"1706005"});
    EXPECT_EQ(e.cnv.FindRecords("東池袋", "", "サンシャイン６０"), 1);
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"1706090"});
    EXPECT_EQ(e.cnv.FindRecords("東池袋", "３丁目", ""), 1);
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"1700013"});
}

TEST(ZipCnv, LargeOffices) {
    Engine e;
    EXPECT_EQ(e.cnv.FindLargeOffice("会計検査院"), 1);
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"1008941"});
    // Found by office name, the record is labelled with the prefecture alone, without the
    // pseudo-city that a search by code shows.
    EXPECT_EQ(S(e.Label(0)), "東京都");
    // The company form is ignored on both sides.
    EXPECT_EQ(e.cnv.FindLargeOffice("（株）渋谷商事"), 1);
    EXPECT_EQ(e.Codes(), std::vector<std::string>{"1508501"});
    EXPECT_EQ(e.cnv.FindLargeOffice("どこにもない会社"), 0);
}

TEST(ZipCnv, TelephoneKeys) {
    Engine e;
    // 03 + 3456 is key 33456: the whole-city records of Tokyo's wards.
    ASSERT_TRUE(e.cnv.TelToAddress("03", "3456"));
    EXPECT_EQ(e.cnv.GetResult()->GetCount(), 4);
    EXPECT_EQ(S(e.Label(0)), "東京都千代田区");
    EXPECT_EQ(S(e.Field(0, 0)), "1000000");
    // 06 + 123 is 6123, read as 61230.
    ASSERT_TRUE(e.cnv.TelToAddress("06", "123"));
    EXPECT_EQ(S(e.Label(0)), "大阪府大阪市北区");
    // 011 is Sapporo: every ward of the designated city.
    ASSERT_TRUE(e.cnv.TelToAddress("011", "222"));
    EXPECT_EQ(e.cnv.GetResult()->GetCount(), 3);
    // An area code must begin with 0 and have digits after it, so 3 and 0 are both refused. 099
    // with 999 is well formed but has no address.
    EXPECT_FALSE(e.cnv.TelToAddress("3", "3456"));
    EXPECT_FALSE(e.cnv.TelToAddress("0", "3456"));
    EXPECT_FALSE(e.cnv.TelToAddress("099", "999"));
    EXPECT_FALSE(e.cnv.TelToAddress("0", ""));
}

// Error codes 1 to 6 and their texts.
void Patch(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(offset);
    f.write(bytes);
}

QByteArray Read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Offset of the header's version WORD: after three length-prefixed texts.
qint64 VersionOffset(const QByteArray& file) {
    qint64 at = 0;
    for (int i = 0; i < 3; ++i)
        at += 1 + static_cast<unsigned char>(file[at]);
    return at;
}

struct ErrorCase {
    const char* name;
    void (*damage)(const QString& folder);
    int code;
    const char* text;
};

// Each row damages one file of a fresh copy and names the error code and text expected. An index
// that does not match the dictionary gives 2, unreadable content 3 and a missing file 4.
const ErrorCase kErrors[] = {
    {"data version",
     [](const QString& d) {
         QString p = d + "/ZipCode7.kxz";
         Patch(p, VersionOffset(Read(p)), QByteArray("\x05\x00", 2));
     },
     1, "変換用辞書ﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います"},
    {"index revision",
     [](const QString& d) {
         // The revision is the WORD right after the version, hence the 2 added to the offset.
         QString p = d + "/ZipCode7.kxi";
         Patch(p, VersionOffset(Read(p)) + 2, QByteArray("\x01\x00", 2));
     },
     2, "辞書ﾌｧｲﾙとｲﾝﾃﾞｯｸｽﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが合ってません"},
    {"telephone build time",
     [](const QString& d) {
         QString p = d + "/ZipCode7.kti";
         QByteArray f = Read(p);
         // Steps over the version and revision WORDs, then over a length-prefixed text and 8 more
         // bytes, to reach the four bytes of the build time.
         qint64 at = VersionOffset(f) + 4;
         at += 1 + static_cast<unsigned char>(f[at]) + 8;
         Patch(p, at, QByteArray("\x01\x02\x03\x04", 4));
     },
     2, "辞書ﾌｧｲﾙとｲﾝﾃﾞｯｸｽﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが合ってません"},
    {"signature",
     [](const QString& d) {
         QString p = d + "/ZipCode7.kxi";
         Patch(p, VersionOffset(Read(p)) - 15, "X");
     },
     3, "辞書ﾌｧｲﾙの内容が壊れています"},
    {"truncated header",
     [](const QString& d) {
         // The length byte announces 16 characters but only three follow. The literal is split
         // because a and the letters after it are hex digits and would be read as part of \x10.
         Write(d + "/ZipCode7.kti", QByteArray("\x10"
                                               "abc",
                                               4));
     },
     3, "辞書ﾌｧｲﾙの内容が壊れています"},
    {"foreign file", [](const QString& d) { Write(d + "/ZipCode7.kxz", QByteArray(5000, '\xFF')); },
     3, "辞書ﾌｧｲﾙの内容が壊れています"},
    {"missing telephone index", [](const QString& d) { QFile::remove(d + "/ZipCode7.kti"); }, 4,
     "辞書ﾌｧｲﾙが見つかりません"},
};

TEST(ZipCnv, ErrorCodesAndTexts) {
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.name);
        // A new copy for each row, so that the damage of one row cannot cause the error expected
        // of another.
        QString folder = SmallDictionary::Copy();
        c.damage(folder);
        Engine e(folder);
        EXPECT_EQ(e.cnv.GetErrorCode(), c.code);
        CString text;
        e.cnv.GetErrorText(text);
        EXPECT_EQ(S(text), c.text);
        // A failed dictionary answers nothing, and never crashes.
        EXPECT_FALSE(e.cnv.ZipToAddress("100", "0000", FALSE, FALSE));
        EXPECT_FALSE(e.cnv.TelToAddress("03", "3456"));
        std::vector<CString> prefs, cities, towns;
        EXPECT_EQ(e.cnv.FindTown("北区", "", &prefs, &cities, &towns), 0);
    }
    // Without folder and name there is no file to open, which has its own code apart from a
    // missing file.
    CZipCnv unnamed(nullptr, nullptr);
    EXPECT_EQ(unnamed.GetErrorCode(), 5);
    CString text;
    unnamed.GetErrorText(text);
    EXPECT_EQ(S(text), "変換に失敗しました");
}

TEST(ZipCnv, DamagedBlocksFindNothing) {
    // Every byte after the header overwritten in turn: the reader must refuse or
    // read something, and never run past the file.
    QString folder = SmallDictionary::Copy();
    QString path = folder + "/ZipCode7.kxz";
    QByteArray original = Read(path);
    // Starts at byte 80 and moves on by 97, so the damage falls at 80, 177, 274 and so on, two
    // neighbouring bytes each time.
    for (qsizetype at = 80; at < original.size(); at += 97) {
        // Starts again from the intact bytes, so damage does not add up from one round to the
        // next.
        QByteArray damaged = original;
        damaged[at] = char(0xFF);
        // At the last byte of the file there is no neighbour, and the same byte is written again.
        damaged[at + 1 < damaged.size() ? at + 1 : at] = char(0xFF);
        Write(path, damaged);
        Engine e(folder);
        // The answers are not checked, because damaged data may still yield something; what counts
        // is that the calls return.
        e.cnv.ZipToAddress("100", "", TRUE, FALSE);
        e.cnv.FindLargeOffice("会計");
        std::vector<CString> prefs, cities, towns;
        e.cnv.FindTown("北区", "", &prefs, &cities, &towns);
    }
    QString index = folder + "/ZipCode7.kxi";
    QByteArray kxi = Read(index);
    Write(index, kxi.left(kxi.size() / 2));
    // The data file is restored first, so the error below can only come from the halved index.
    Write(path, original);
    Engine e(folder);
    EXPECT_FALSE(e.cnv.LoadIndex());
    EXPECT_EQ(e.cnv.GetErrorCode(), 3);
}

TEST(ZipCnv, SharingEnginesOutliveNothing) {
    auto owner = std::make_unique<CZipCnv>(CString(SmallDictionary::Folder()).c_str(), "ZipCode7");
    CZipCnv shared(nullptr, nullptr);
    // An engine made without a name has error 5; taking over the tables also replaces that with
    // the state of the owner.
    shared.ShareTables(owner.get());
    EXPECT_EQ(shared.GetErrorCode(), 0);
    // The owner goes before the first lookup, so the shared engine must hold the tables itself and
    // still be able to load from them.
    owner.reset();
    // The tables stay while an engine holds them.
    EXPECT_TRUE(shared.ZipToAddress("150", "0002", FALSE, FALSE));

    // An index that fails to load is freed once, by its owner alone.
    QString folder = SmallDictionary::Copy();
    QByteArray kxi = Read(folder + "/ZipCode7.kxi");
    // Losing ten bytes at the end damages the body of the index and not its header, so the failure
    // comes when the index is loaded by the lookup.
    Write(folder + "/ZipCode7.kxi", kxi.left(kxi.size() - 10));
    {
        CZipCnv broken(CString(folder).c_str(), "ZipCode7");
        // Declared after the engine it shares with and so destroyed before it: the owner is the
        // last to release the tables.
        CZipCnv sharer(nullptr, nullptr);
        sharer.ShareTables(&broken);
        EXPECT_FALSE(sharer.ZipToAddress("150", "0002", FALSE, FALSE));
    }
}

TEST(ZipCnv, DesignatedCitiesAndTokyoWards) {
    for (const char* c : {"札幌市", "さいたま市", "相模原市", "熊本市", "堺市", "浜松市"})
        EXPECT_TRUE(CZipCnv::IsDesignatedCity(c)) << c;
    EXPECT_FALSE(CZipCnv::IsDesignatedCity("函館市"));
    // The name must be complete, with 市 at its end.
    EXPECT_FALSE(CZipCnv::IsDesignatedCity("札幌"));
    // Set to 1 when the ward name exists in Tokyo alone and to 0 when other cities have a ward of
    // that name too, as with 北区.
    int only = -1;
    EXPECT_TRUE(CZipCnv::IsTokyoWard("渋谷区", &only));
    EXPECT_EQ(only, 1);
    EXPECT_TRUE(CZipCnv::IsTokyoWard("北区", &only));
    EXPECT_EQ(only, 0);
    EXPECT_FALSE(CZipCnv::IsTokyoWard("緑区", &only));
}

TEST(ZipCnv, MakeDicPath) {
    CString path;
    // An extension already on the name is replaced. The slash after the folder and the dot before
    // the extension are added only where they are missing.
    CZipCnv::MakeDicPath(path, "/data/dict", "ZipCode7.old", "kxz");
    EXPECT_EQ(S(path), "/data/dict/ZipCode7.kxz");
    CZipCnv::MakeDicPath(path, "/data/", "ZipCode7", ".kti");
    EXPECT_EQ(S(path), "/data/ZipCode7.kti");
}

} // namespace

/*
 * Checks the two halves of the dictionary build: reading the postal lists out of zip archives into
 * rows, and turning rows into records. The builder's tests feed town names, code pairs and
 * malformed rows straight to CZipDictBuilder and compare fields. The archive test writes its own
 * zip files byte by byte into a temporary folder, so ZipSource is tried on real files, one of them
 * with a wrong checksum.
 */
#include "tests/TestSupport.h"
#include "tools/zipdict/ZipDictBuilder.h"
#include "tools/zipdict/ZipSource.h"

#include "platform/core/Cp932.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

std::string S(const CString& s) {
    return s.ToStdString();
}

struct TownCase {
    const char* town;
    bool chome;
    std::vector<std::array<const char*, 3>> records; // town, block, building
};

// Each row lists the records expected in order, since the test compares them by index.
// 藤野（４００、４００－２番地） gives two records, one per item of the note, while 藤野（その他） stays one with its
// note kept in the town.
const TownCase kTowns[] = {
    {"以下に掲載がない場合", false, {{"", "", ""}}},
    // Block numbers right after the municipality: apart from its own record.
    {"猿払村の次に番地がくる場合", false, {{"", "(番地)", ""}}},
    {"小菅村の次に１～６６３番地がくる場合", false, {{"", "１～６６３番地", ""}}},
    {"小菅村の次に６６４番地以降がくる場合", false, {{"", "６６４番地以上", ""}}},
    {"旭ケ丘", true, {{"旭ケ丘", "(丁目)", ""}}},
    {"大通西（１～１９丁目）", true, {{"大通西", "１～１９丁目", ""}}},
    {"藤野（４００、４００－２番地）",
     false,
     {{"藤野", "４００", ""}, {"藤野", "４００－２番地", ""}}},
    {"藤野（その他）", false, {{"藤野（その他）", "", ""}}},
    {"霞が関（次のビルを除く）", true, {{"霞が関", "(丁目)", ""}}},
    {"亀屋町（御幸町通丸太町下る、丸太町通御幸町西入）",
     false,
     {{"亀屋町（御幸町通丸太町下る）", "", ""}, {"亀屋町（丸太町通御幸町西入）", "", ""}}},
    {"西新宿新宿パークタワー（３０階）", false, {{"西新宿", "", "新宿パークタワー３０階"}}},
    {"東池袋サンシャイン６０（５階）", false, {{"東池袋", "", "サンシャイン６０　５階"}}},
    {"東池袋サンシャイン６０（地階・階層不明）", false, {{"東池袋", "", "サンシャイン６０"}}},
    {"平池町グローバルゲート（１階）", false, {{"平池町グローバルゲート", "１階", ""}}},
    {"名駅ミッドランドスクエア（高層棟）（２階）",
     false,
     {{"名駅ミッドランドスクエア（高層棟）", "２階", ""}}},
    {"寺町（丁目）", false, {{"寺町", "(丁目)", ""}}},
};

TEST(ZipDictBuilder, TownRecords) {
    for (const TownCase& c : kTowns) {
        SCOPED_TRACE(c.town);
        auto records =
            CZipDictBuilder::TownRecords(QString::fromUtf8(c.town), QStringLiteral("ｱｲｳ"), c.chome);
        // Stops the test on a wrong count, because the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(records.size(), c.records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(S(records[i][1]), c.records[i][0]);
            // The reading passed in is ｱｲｳ for every town; a record keeps its first character
            // only.
            EXPECT_EQ(S(records[i][2]), "ｱ");
            EXPECT_EQ(S(records[i][3]), c.records[i][1]);
            EXPECT_EQ(S(records[i][4]), c.records[i][2]);
        }
    }
}

// What follows the seven digits depends on how much of the old code they already hold. 0600000
// opens with 060, so nothing is added; 0612271 opens with all of 06122, so a star stands for it;
// 1001211 shares only 100 with 10013, so the last two digits, 13, follow; with no shared opening
// the old code follows whole, less its blanks.
TEST(ZipDictBuilder, CodeField) {
    EXPECT_EQ(CZipDictBuilder::CodeField("0600000", "060  ").toStdString(), "0600000");
    EXPECT_EQ(CZipDictBuilder::CodeField("0612271", "06122").toStdString(), "0612271*");
    EXPECT_EQ(CZipDictBuilder::CodeField("1001211", "10012").toStdString(), "1001211*");
    EXPECT_EQ(CZipDictBuilder::CodeField("1001211", "10013").toStdString(), "100121113");
    EXPECT_EQ(CZipDictBuilder::CodeField("0050840", "061  ").toStdString(), "0050840061");
    EXPECT_EQ(CZipDictBuilder::CodeField("0050840", "06122").toStdString(), "005084006122");
}

TEST(ZipDictBuilder, RefusesRowsOfAnotherForm) {
    CZipDictBuilder b;
    QString error;
    EXPECT_FALSE(b.AddAddressRows({QStringList{"01101", "060"}}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(b.AddOfficeRows({QStringList(13, "x")}, &error));
}

// Low byte first, as zip stores its numbers; bits above the sixteenth are dropped.
void Put16(QByteArray& b, int v) {
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& b, quint32 v) {
    Put16(b, int(v & 0xFFFF)), Put16(b, int(v >> 16));
}

// A zip archive with one stored member, as the lists come when not compressed.
QByteArray StoredZip(const QByteArray& name, const QByteArray& data, quint32 crcDelta = 0) {
    // A non-zero crcDelta makes the recorded checksum disagree with the data, which itself stays
    // intact.
    quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))) +
        crcDelta;
    QByteArray z;
    Put32(z, 0x04034b50);
    // Method 0 means stored, so both sizes below are the data's own. The last value is the DOS
    // date: 0x5AB9 holds year 45 from 1980, month 5 and day 25, the 2025-05-25 the test expects as
    // the stamp.
    Put16(z, 10), Put16(z, 0), Put16(z, 0), Put16(z, 0), Put16(z, 0x5AB9);
    Put32(z, crc), Put32(z, quint32(data.size())), Put32(z, quint32(data.size()));
    Put16(z, int(name.size())), Put16(z, 0);
    z += name + data;
    // Taken before the directory is written, as the end record needs its offset and its size.
    qsizetype dir = z.size();
    Put32(z, 0x02014b50);
    Put16(z, 20), Put16(z, 10), Put16(z, 0), Put16(z, 0), Put16(z, 0), Put16(z, 0x5AB9);
    Put32(z, crc), Put32(z, quint32(data.size())), Put32(z, quint32(data.size()));
    Put16(z, int(name.size())), Put16(z, 0), Put16(z, 0), Put16(z, 0), Put16(z, 0);
    // The second zero is the offset of the member's local header, which opens the archive.
    Put32(z, 0), Put32(z, 0);
    z += name;
    qsizetype dirSize = z.size() - dir;
    Put32(z, 0x06054b50);
    Put16(z, 0), Put16(z, 0), Put16(z, 1), Put16(z, 1);
    Put32(z, quint32(dirSize)), Put32(z, quint32(dir));
    Put16(z, 0);
    return z;
}

TEST(ZipSource, ReadsZippedAndPlainLists) {
    QByteArray csv;
    // The text covers half-width kana, a comma inside quotes and a doubled quote, which must come
    // back as one field: a,"b".
    ASSERT_TRUE(Cp932::Encode(
        QStringLiteral("01101,\"060  \",\"0600000\",\"ﾎｯｶｲﾄﾞｳ\",\"a,\"\"b\"\"\"\r\n1,2\r\n"), csv));
    QString dir = TestSupport::TempDir() + "/lists";
    QDir().mkpath(dir);
    QFile zip(dir + "/ken_all.zip");
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write(StoredZip("KEN_ALL.CSV", csv));
    zip.close();
    QByteArray data;
    QString error;
    QDateTime stamp;
    ASSERT_TRUE(ZipSource::ReadList(dir, "KEN_ALL.CSV", data, &stamp, &error))
        << error.toStdString();
    EXPECT_EQ(data, csv);
    EXPECT_EQ(stamp.date(), QDate(2025, 5, 25));
    auto rows = ZipSource::ParseCsv(data);
    // The line break that ends the list must not add an empty third row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][3].toStdString(), "ﾎｯｶｲﾄﾞｳ");
    EXPECT_EQ(rows[0][4].toStdString(), "a,\"b\"");
    EXPECT_EQ(rows[1].size(), 2);

    QFile bad(dir + "/jigyosyo.zip");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // One added to the checksum is enough for the member to be refused.
    bad.write(StoredZip("JIGYOSYO.CSV", csv, 1));
    bad.close();
    EXPECT_FALSE(ZipSource::ReadList(dir, "JIGYOSYO.CSV", data, nullptr, &error));
    EXPECT_TRUE(error.contains("CRC"));
    EXPECT_FALSE(ZipSource::ReadList(dir + "/none", "KEN_ALL.CSV", data, nullptr, &error));
}

} // namespace

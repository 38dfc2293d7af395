/*
 * Checks the stream, telephone-index and result-block classes on data built in memory or written
 * to a small file. What CZipOutput writes is read back through CZipInput, either directly over the
 * byte array or through a CZipFileMap opened on the file. The files go to the folder named by
 * XDG_RUNTIME_DIR, and each is closed before it is opened again as a map, since bytes still in the
 * QFile buffer would be absent from it.
 */
#include "postal/TelBlock.h"
#include "postal/WordBlock.h"
#include "postal/ZipStream.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(ZipStream, StringLengthPrefixes) {
    // The lengths sit on both sides of the two switches in the prefix: 254 is the last to fit one
    // byte, 0xFFFD the last to fit the WORD.
    for (int n : {0, 254, 255, 0xFFFD, 0xFFFE, 0x10005}) {
        CZipOutput out;
        out.WriteString(CString(QString(n, u'a')));
        const QByteArray& b = out.Bytes();
        if (n < 255) {
            EXPECT_EQ(static_cast<unsigned char>(b[0]), n);
        } else {
            EXPECT_EQ(static_cast<unsigned char>(b[0]), 0xFF);
            // The WORD is stored low byte first: 255 gives FF FF 00. From 0xFFFE on the WORD holds
            // 0xFFFF, and the round trip below shows that the true length still follows.
            int word = static_cast<unsigned char>(b[1]) | static_cast<unsigned char>(b[2]) << 8;
            EXPECT_EQ(word, n < 0xFFFE ? n : 0xFFFF) << n;
        }
        CZipInput in(reinterpret_cast<const unsigned char*>(b.constData()), size_t(b.size()));
        EXPECT_EQ(in.ReadString().GetLength(), n);
        EXPECT_EQ(in.Remaining(), 0u);
    }
}

TEST(ZipStream, CountsBeyondTheDataAreRefused) {
    // A string of 200 bytes announced in a stream of 10, and an array of a million
    // DWORDs in a stream of 6: both refused before anything is allocated.
    const unsigned char shortString[] = {200, 'a', 'b', 'c'};
    CZipInput a(shortString, sizeof shortString);
    EXPECT_THROW(a.ReadString(), CZipFormatError);
    // The WORD 0xFFFF announces a DWORD count, low byte first: 40 42 0F 00 is 0x000F4240, or
    // 1,000,000, with no byte left for the elements.
    const unsigned char bigArray[] = {0xFF, 0xFF, 0x40, 0x42, 0x0F, 0x00};
    CZipInput b(bigArray, sizeof bigArray);
    EXPECT_THROW(b.ReadDwordArray(), CZipFormatError);
    CZipInput c(bigArray, 2);
    EXPECT_THROW(c.Seek(3), CZipFormatError);
}

TEST(TelBlock, ExpandsRecordRuns) {
    CTelBlock block;
    // The first record stands for prefecture 4, city 1, word 2 and a run of 3 numbers from 0x0102
    // = 258, high byte first. The second has a run of 0 and the third is too short to hold a run,
    // so neither adds anything.
    block.m_list.m_records = {{4, 1, 2, 0x01, 0x02, 3}, {5, 0, 0, 0, 7, 0}, {1, 2}};
    std::vector<BYTE> prefs, cities, words;
    std::vector<WORD> records;
    ASSERT_EQ(block.Expand(prefs, cities, words, records), 3);
    EXPECT_EQ(records, (std::vector<WORD>{258, 259, 260}));
    EXPECT_EQ(prefs, (std::vector<BYTE>{4, 4, 4}));
    EXPECT_EQ(words, (std::vector<BYTE>{2, 2, 2}));
}

TEST(TelBlock, KeysOutsideTheTableTouchNothing) {
    CZipHead head;
    head.m_strSignature = kZipSignature;
    CZipOutput out;
    head.Write(out);
    // The offset table follows the header with one DWORD per key. 0xFFFFFFFF marks a key without
    // data, while 0 is a real offset, so 33456 must answer 0 and not -1.
    for (int k = kTelFirstKey; k <= kTelLastKey; ++k)
        out.WriteDword(k == 33456 ? 0 : 0xFFFFFFFFu);
    auto file = std::make_shared<CZipFileMap>();
    QString path = QStringLiteral("%1/t.kti").arg(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out.Bytes());
    f.close();
    ASSERT_EQ(file->Open(CString(path)), 0);
    CTelIndex tel(file);
    CZipHead read;
    tel.ReadHeader(read);
    EXPECT_EQ(tel.GetOffset(10999), -1);
    EXPECT_EQ(tel.GetOffset(100000), -1);
    EXPECT_EQ(tel.GetOffset(11000), -1);
    EXPECT_EQ(tel.GetOffset(33456), 0);
    CTelBlock block;
    EXPECT_FALSE(tel.ReadBlock(11000, block));
}

// A result block holds records of a mapped list without decoding them: each is read
// on first use, also after the list that lent it is gone, beside records of its own.
TEST(WordBlock, ResultRecordsAreReadWhenFirstUsed) {
    const std::vector<ZipRecord> stored = {{"0600001", "北一条西", "", "", ""},
                                           {"0600042", "大通西（１～１９丁目）", "", "", ""}};
    CZipOutput out;
    out.WriteDword(DWORD(stored.size()));
    for (const ZipRecord& r : stored)
        out.WriteStringArray(r);
    QString path = QStringLiteral("%1/r.kxz").arg(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out.Bytes());
    f.close();
    CWordBlock result;
    {
        // The map, the list and the layout are local to this block, so after the closing brace the
        // result alone must keep alive what its unread records need.
        auto file = std::make_shared<CZipFileMap>();
        ASSERT_EQ(file->Open(CString(path)), 0);
        CRecList list;
        CZipInput in(file->Data(), file->Size());
        list.Serialize(in, file);
        std::shared_ptr<const CRecLayout> layout = list.Layout();
        ASSERT_TRUE(layout);
        // Two records are stored, so index 2 is one past the end and must be refused without
        // adding a line.
        EXPECT_FALSE(result.AddDecoded(layout, 2, CString("past the end")));
        ASSERT_TRUE(result.AddDecoded(layout, 1, CString("a")));
        const ZipRecord own = {"0640941", "旭ケ丘", "", "", ""};
        // This record is added second but comes out first in the checks below. Its null label
        // reads back as an empty text.
        ASSERT_TRUE(result.AddRecord(&own, 0, nullptr));
        ASSERT_TRUE(result.AddDecoded(layout, 0, CString("b")));
        ASSERT_TRUE(result.AddDecoded(layout, 0, CString("c")));
        result.RemoveLast();
    }
    ASSERT_EQ(result.GetCount(), 3);
    // Seven digits are copied into eight zeroed bytes; the last zero ends the string for the
    // comparison.
    char code[8] = {};
    EXPECT_EQ(result.GetCodeField(1, code, 7), 7);
    EXPECT_STREQ(code, "0600042");
    CString town, label;
    const char* towns[] = {"旭ケ丘", "大通西（１～１９丁目）", "北一条西"};
    const char* labels[] = {"", "a", "b"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(result.GetField(town, i, 1));
        EXPECT_EQ(town, CString(towns[i])) << i;
        result.GetLabel(i, label);
        EXPECT_EQ(label, CString(labels[i])) << i;
    }
    result.RemoveAll();
    EXPECT_EQ(result.GetCount(), 0);
    EXPECT_EQ(result.GetRecord(0), nullptr);
}

} // namespace

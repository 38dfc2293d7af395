#include "postal/TelBlock.h"
#include "postal/ZipStream.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(ZipStream, StringLengthPrefixes) {
    for (int n : {0, 254, 255, 0xFFFD, 0xFFFE, 0x10005}) {
        CZipOutput out;
        out.WriteString(CString(QString(n, u'a')));
        const QByteArray& b = out.Bytes();
        if (n < 255) {
            EXPECT_EQ(static_cast<unsigned char>(b[0]), n);
        } else {
            EXPECT_EQ(static_cast<unsigned char>(b[0]), 0xFF);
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
    const unsigned char bigArray[] = {0xFF, 0xFF, 0x40, 0x42, 0x0F, 0x00};
    CZipInput b(bigArray, sizeof bigArray);
    EXPECT_THROW(b.ReadDwordArray(), CZipFormatError);
    CZipInput c(bigArray, 2);
    EXPECT_THROW(c.Seek(3), CZipFormatError);
}

TEST(TelBlock, ExpandsRecordRuns) {
    CTelBlock block;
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

} // namespace

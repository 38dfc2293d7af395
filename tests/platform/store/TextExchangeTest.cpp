/*
 * Covers the way between cards and delimited text: splitting and joining fields, choosing between
 * code page 932 and UTF-8, and exporting, importing and copying whole books. The first tests call
 * TextExchange directly; the Exchange fixture then sends two awkward cards through files and the
 * clipboard and reads them back into another book. Owner hooks may change what is exported without
 * touching the cards, and reading text stops near the book's card limit.
 */
#include "BookFixture.h"

#include "platform/core/Cp932.h"
#include "platform/store/TextExchange.h"
#include "platform/ui/MessageBox.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString Path(const char* name) {
    return QDir(TestSupport::TempDir()).filePath(QString::fromUtf8(name));
}

// The blank line gives no record, the quoted line break stays in its field, the comma at the end
// of a line adds an empty field, and the last line needs no line break. That makes three records.
TEST(TextExchange, ParsesQuotesDelimitersAndLineBreaks) {
    std::vector<QStringList> rows;
    const QString text =
        QString::fromUtf8("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\r\n\"two\r\nlines\",x,\r\nlast");
    EXPECT_EQ(TextExchange::Parse(text, u',', true, rows), 3u);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (QStringList{"a", "b,c", "say \"hi\""}));
    EXPECT_EQ(rows[1], (QStringList{"two\r\nlines", "x", ""}));
    EXPECT_EQ(rows[2], (QStringList{"last"}));
    rows.clear();
    // With quoting off the quote characters are ordinary text and stay in the field.
    TextExchange::Parse(QString::fromUtf8("a\tb c\t\"q\""), u'\t', false, rows);
    EXPECT_EQ(rows[0], (QStringList{"a", "b c", "\"q\""}));
    // A field that needs quotes gets them even with quoting off.
    EXPECT_EQ(TextExchange::FormatRecord({"a,b", "c"}, u',', false), QString("\"a,b\",c"));
}

// The same text is given once in code page 932 and once in UTF-8 without a mark, so the bytes
// alone have to tell the two apart.
TEST(TextExchange, DetectsTheEncoding) {
    TextExchange::Encoding enc;
    const QString kana = QString::fromUtf8("ﾔﾏﾀﾞ 山田");
    QByteArray sjis;
    ASSERT_TRUE(Cp932::Encode(kana, sjis));
    EXPECT_EQ(TextExchange::Decode(sjis, &enc), kana);
    EXPECT_EQ(enc, TextExchange::Encoding::Cp932);
    EXPECT_EQ(TextExchange::Decode(kana.toUtf8(), &enc), kana);
    EXPECT_EQ(enc, TextExchange::Encoding::Utf8);
    // The character 𠮷 does not exist in code page 932, so the whole text is encoded as UTF-8.
    TextExchange::Encode(QString::fromUtf8("𠮷野家"), &enc);
    EXPECT_EQ(enc, TextExchange::Encoding::Utf8);
}

TEST(TextExchange, FieldAndRecordEdges) {
    struct Case {
        const char* text;
        bool quote;
        // The largest number of records to read; 0 sets no limit.
        size_t max;
        std::vector<QStringList> records;
    };
    const Case cases[] = {
        {"\"ab\"cd,e", true, 0, {{"abcd", "e"}}},  // text after the closing quote
        {"a,b,", true, 0, {{"a", "b", ""}}},       // a delimiter and no line break
        {"\"\"\r\nx", true, 0, {{""}, {"x"}}},     // a line of only "" is a record
        {"\r\n\r\nx", true, 0, {{"x"}}},           // blank lines are none
        {"a\rb", false, 0, {{"a"}, {"b"}}},        // a lone CR ends a line
        {"\"a\rb\"", true, 0, {{"a\rb"}}},         // and stays inside quotes
        {"a\r\nb\r\nc", false, 2, {{"a"}, {"b"}}}, // the limit, no final line break
        {"a\r\nb\r\nc", false, 3, {{"a"}, {"b"}, {"c"}}},
        {"a\r\nb\r\nc", false, 1, {{"a"}}},
    };
    for (const Case& c : cases) {
        std::vector<QStringList> rows;
        EXPECT_EQ(TextExchange::Parse(QString::fromUtf8(c.text), u',', c.quote, rows, c.max),
                  c.records.size())
            << c.text;
        EXPECT_EQ(rows, c.records) << c.text;
    }
}

// Quoting is always on when reading, even if it was off when writing, because fields with a
// delimiter, quote or line break are quoted in both modes. One record must come back, although two
// fields hold line breaks.
TEST(TextExchange, FormattedRecordsReadBackAsWritten) {
    const QStringList fields{"", "a", "x,y", "say \"hi\"", "cr\ronly", "lf\nonly", "末"};
    for (bool quote : {false, true}) {
        std::vector<QStringList> rows;
        TextExchange::Parse(TextExchange::FormatRecord(fields, u',', quote), u',', true, rows);
        ASSERT_EQ(rows.size(), 1u) << quote;
        EXPECT_EQ(rows[0], fields) << quote;
    }
    // Byte for byte: an empty field stays empty with quoting on.
    EXPECT_EQ(TextExchange::FormatRecord({"", "a", ""}, u',', true), QString(",\"a\","));
    EXPECT_EQ(TextExchange::FormatRecord({"", "a", ""}, u'\t', false), QString("\ta\t"));
}

TEST(TextExchange, EncodingOfExportsAndPlainText) {
    // Before each call the variable holds the encoding that is not expected, or is checked against
    // the one before, so a call that failed to set it would show.
    TextExchange::Encoding enc = TextExchange::Encoding::Utf8;
    // UTF-8 exports begin with the byte order mark. The literal is split before the letter a,
    // since a is a hex digit and would be read as part of the escape before it.
    EXPECT_EQ(TextExchange::Encode(QString::fromUtf8("𠮷a"), &enc),
              QByteArray("\xEF\xBB\xBF\xF0\xA0\xAE\xB7"
                         "a"));
    EXPECT_EQ(enc, TextExchange::Encoding::Utf8);
    // The half-width ｱ takes one byte and 山 takes two.
    EXPECT_EQ(TextExchange::Encode(QString::fromUtf8("ｱ山"), &enc), QByteArray("\xB1\x8E\x52"));
    EXPECT_EQ(enc, TextExchange::Encoding::Cp932);
    // Pure ASCII is read as code page 932, the program's own.
    for (const char* ascii : {"a,b\r\n", ""}) {
        enc = TextExchange::Encoding::Utf8;
        EXPECT_EQ(TextExchange::Decode(QByteArray(ascii), &enc), QString(ascii));
        EXPECT_EQ(enc, TextExchange::Encoding::Cp932) << ascii;
    }
    // The byte order mark decides for UTF-8 even though the rest is plain ASCII, and it is not
    // part of the text returned.
    EXPECT_EQ(TextExchange::Decode(QByteArray("\xEF\xBB\xBF"
                                              "abc"),
                                   &enc),
              QString("abc"));
    EXPECT_EQ(enc, TextExchange::Encoding::Utf8);
}

// The first card holds a comma, quotes and a line break; the second holds a character that code
// page 932 lacks, and it is the marked one.
class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        db.OnNewDocument();
        AddCard(db, {{1, u"ﾔﾏﾀﾞ ﾀﾛｳ"}, {2, u"山田, \"太郎\""}, {17, u"一行目\r\n二行目"}});
        AddCard(db, {{1, u"ﾖｼﾉ"}, {2, u"𠮷野 花子"}, {26, u"東京都"}});
        db.SetRecordMark(1, 0);
    }
    CLoggingBook db;
};

TEST_F(Exchange, DelimitedTextRoundTrip) {
    // The order of this list is the order of the columns, so the fields read back below are 0 for
    // the reading, 1 for the name and 2 for the two-line text.
    db.SetExportFields(
        {CKstAddrDB::ItemToField(1), CKstAddrDB::ItemToField(2), CKstAddrDB::ItemToField(17)});
    const QString path = Path("out.csv");
    ASSERT_TRUE(db.Export(CString(path), CKstAddrDB::exportText, FALSE));
    EXPECT_TRUE(db.WasUnicodeExport()); // 𠮷 has no code-page-932 form

    CKstAddrDB src;
    ASSERT_TRUE(src.OnOpenDocument(CString(path)));
    EXPECT_EQ(src.GetFileKind(), CKstDBase::kindText);
    ASSERT_EQ(src.GetRecordCount(), 2);
    EXPECT_EQ(src.GetDBInfo(1), 3);
    // A text file is read as bare columns, so the values are asked for by column number and not by
    // address item.
    EXPECT_EQ(src.GetField(0, 1), CString(u"山田, \"太郎\""));
    EXPECT_EQ(src.GetField(0, 2), CString(u"一行目\r\n二行目"));
    EXPECT_EQ(src.GetField(1, 1), CString(u"𠮷野 花子"));
    EXPECT_EQ(src.GetField(0, 0), CString(u"ﾔﾏﾀﾞ ﾀﾛｳ"));

    // Marked cards only, and code page 932 when everything fits.
    db.SetExportFields({CKstAddrDB::ItemToField(1)});
    // The marked card's reading fits code page 932, so this export drops the UTF-8 choice of the
    // one before.
    const QByteArray marked = db.ExportBytes(CKstAddrDB::exportText, TRUE);
    EXPECT_FALSE(db.WasUnicodeExport());
    QByteArray expected;
    Cp932::Encode(QString::fromUtf8("\"ﾖｼﾉ\"\r\n"), expected);
    EXPECT_EQ(marked, expected);
}

// A line break is written as backslash and n, so that a card stays on one line, and becomes a real
// line break again on reading. The hook log shows 0 for storing and 1 for loading after the same
// kind, 3.
TEST_F(Exchange, JaddressRoundTripWithSenderHooks) {
    const QString path = Path("out.jad");
    ASSERT_TRUE(db.Export(CString(path), CKstAddrDB::exportJaddress, FALSE));
    EXPECT_TRUE(db.log.contains("bser 3 0 2"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = TextExchange::Decode(f.readAll());
    EXPECT_TRUE(text.startsWith("JADR,"));
    EXPECT_TRUE(text.contains("\r\nI,YOMI,NAME,"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("\"一行目\\n二行目\"")));

    CLoggingBook back;
    ASSERT_TRUE(back.OnOpenDocument(CString(path))) << back.GetLastReport().c_str();
    EXPECT_EQ(back.GetFileKind(), CKstDBase::kindJaddress);
    ASSERT_EQ(back.GetRecordCount(), 2);
    EXPECT_EQ(Item(back, 2, 0), CString(u"山田, \"太郎\""));
    EXPECT_EQ(Item(back, 17, 0), CString(u"一行目\r\n二行目"));
    EXPECT_EQ(Item(back, 1, 0), CString(u"ﾔﾏﾀﾞ ﾀﾛｳ"));
    EXPECT_EQ(Item(back, 2, 1), CString(u"𠮷野 花子"));
    EXPECT_EQ(back.log.last(), "eser 3 1 2 2");
}

// The name makes this a file of the Jaddress kind, but its first line does not begin with JADR. It
// is refused with one message, no cards are read, and the kind is still known.
TEST_F(Exchange, NotJaddressIsRefused) {
    ScriptedMessageBoxes boxes;
    const QString path = Path("plain.jad");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a,b,c\r\n");
    f.close();
    CKstAddrDB back;
    EXPECT_FALSE(back.OnOpenDocument(CString(path)));
    EXPECT_EQ(back.GetFileKind(), CKstDBase::kindJaddress);
    EXPECT_EQ(back.GetRecordCount(), 0);
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(Exchange, JaddressColumnsByTitleWhenIdentifiersAreUnknown) {
    const QString path = Path("titles.jad");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString::fromUtf8("JADR,1.00\r\nC,comment\r\nT,氏名,ﾌﾘｶﾞﾅ,謎\r\nI,X1,X2,X3\r\n"
                              "D,山田,ﾔﾏﾀﾞ,?\r\n")
                .toUtf8());
    // Closing writes out the buffered text, which has to be on disk before the book opens the
    // file.
    f.close();
    CKstAddrDB back;
    ASSERT_TRUE(back.OnOpenDocument(CString(path)));
    ASSERT_EQ(back.GetRecordCount(), 1);
    EXPECT_EQ(Item(back, 2, 0), CString(u"山田"));
    EXPECT_EQ(Item(back, 1, 0), CString(u"ﾔﾏﾀﾞ"));
}

// One copy serves two readers: a paste makes a card with its mark, and ReadClipboardText sees a
// row of columns. In that row the name is at 1, since item 2 is stored as field 1.
TEST_F(Exchange, ClipboardCardsAndText) {
    ASSERT_TRUE(db.CopyToClipboard(2, 1));
    CKstAddrDB other;
    other.OnNewDocument();
    EXPECT_EQ(other.PasteFromClipboard(), 1);
    EXPECT_EQ(Item(other, 2, 0), CString(u"𠮷野 花子"));
    EXPECT_TRUE(other.IsMarkedRecord(0));
    CKstAddrDB text;
    ASSERT_TRUE(text.ReadClipboardText());
    EXPECT_EQ(text.GetFileKind(), CKstDBase::kindClipText);
    ASSERT_EQ(text.GetRecordCount(), 1);
    EXPECT_EQ(text.GetField(0, 1), CString(u"𠮷野 花子"));
}

} // namespace

namespace {

// An owner that resolves honorifics the way the address-book document does.
class CHonorificBook : public CKstAddrDB {
public:
    // Fills in an empty honorific while text is being stored; loading and the other kinds pass
    // straight to the base class.
    BOOL OnSerializeOneRecord(int nKind, BOOL bLoading, CKstDBRecord* pRecord, DWORD n) override {
        if (nKind == kindText && !bLoading && pRecord->IsFieldEmpty(ItemToField(3)))
            pRecord->SetField(ItemToField(3), CString(u"様"));
        return CKstAddrDB::OnSerializeOneRecord(nKind, bLoading, pRecord, n);
    }
    // Gives a different honorific from the hook above, so the exported text shows which of the two
    // supplied it.
    CString GetFieldData(int nRecord, int nItem) override {
        const CString text = CKstAddrDB::GetFieldData(nRecord, nItem);
        return nItem == 3 && text.IsEmpty() ? CString(u"殿") : text;
    }
};

TEST(OwnerTexts, ExportsTakeTheOwnersTextsAndLeaveTheCards) {
    CHonorificBook db;
    db.OnNewDocument();
    AddCard(db, {{2, u"山田"}});
    db.SetExportFields({CKstAddrDB::ItemToField(2), CKstAddrDB::ItemToField(3)});
    db.SetQuoteFlag(FALSE);
    // The text export takes 様 from the record hook, while the Jaddress export takes 殿 from
    // GetFieldData. The quote flag affects the first alone; the second has its quotes even with
    // the flag off.
    EXPECT_EQ(TextExchange::Decode(db.ExportBytes(CKstAddrDB::exportText, FALSE)),
              QString::fromUtf8("山田,様\r\n"));
    EXPECT_TRUE(TextExchange::Decode(db.ExportBytes(CKstAddrDB::exportJaddress, FALSE))
                    .contains(QString::fromUtf8("\"山田\",\"殿\"")));
    // The card is still empty, so what the hook wrote into its record did not reach the book.
    EXPECT_EQ(Item(db, 3, 0), CString(""));
}

} // namespace

namespace {

TEST(TextLimit, ReadingStopsAtTheCardLimit) {
    const QString path = Path("many.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Eight rows numbered 0 to 7, three more than the book may hold.
    for (int i = 0; i < 8; ++i)
        f.write(QByteArray::number(i) + ",x\r\n");
    f.close();
    // A book's text may begin with a row of titles, which does not count: one
    // row more than the cards is read, for the field assignment to take off.
    CLoggingBook db(5);
    ASSERT_TRUE(db.OnOpenDocument(CString(path)));
    // Five cards and a possible title row make 6 records, the last of them the row numbered 5. The
    // open still succeeds, and the limit is told by the result code alone.
    EXPECT_EQ(db.GetRecordCount(), 6);
    EXPECT_EQ(db.GetResultCode(), CKstDBase::resultLimit);
    EXPECT_EQ(db.log.last(), "eser 0 1 6 7"); // stopped before all were read
    EXPECT_EQ(db.GetField(5, 0), CString("5"));
}

} // namespace

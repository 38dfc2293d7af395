/*
 * Checks how foreign and older files become an address book, and what leaves it again as text.
 * Opening a text file runs the whole conversion: fields are assigned to items, a target name is
 * chosen and confirmed, records are imported, postal codes are looked up from the addresses, and
 * the book is saved. Dialogs are replaced by callbacks in the application object and by queued
 * message answers, so these must be in place before the document is opened. Other tests call the
 * single steps directly, such as the code lookup, the reading of one older record and the card
 * limit.
 */
#include "DictionaryFixture.h"

#include "platform/core/Cp932.h"

#include <QDir>
#include <QFile>

namespace {

class ConvertTest : public DictionaryDocTest {
protected:
    ConvertTest() : DictionaryDocTest("conv") {}
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on without
    // the file.
    void Write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The field-assignment dialog's answer: item to source field.
    void Assign(std::vector<std::pair<int, int>> itemFields) {
        // The pairs are captured by value because the callback runs later, inside OnOpenDocument,
        // when the argument of Assign is gone.
        App().fieldAssignment = [itemFields](CVavezDoc&, CVavezDoc&, const CString&, BOOL,
                                             std::vector<int>& fields, int& print) {
            // Each item starts at -1, meaning no source field. The pairs {2, 0} and {26, 1} then
            // put field 0 into item 2 and field 1 into item 26. With 61 entries, the highest item
            // that can be assigned is 60.
            fields.assign(61, -1);
            for (const auto& [item, field] : itemFields)
                fields[size_t(item)] = field;
            print = 26;
            return TRUE;
        };
    }
    // The save-name dialog's answer; the conversion is confirmed.
    void NameNewBook(const QString& name) {
        App().fileSaveDialog = [this, name](CString& path, const CString&, const CString&,
                                            const CString&) {
            path = CString(dir + "/" + name);
            return TRUE;
        };
        // Queues one yes for the message that names the source and target files.
        boxes.Answer(IDYES);
    }
    // Reads from whichever document is passed, since the converted books here are separate from
    // the fixture's own document.
    std::string Field(CVavezDoc& d, int item, int record) {
        return CKstAddrDB::ItemText(*d.GetRecordObj(record), item).ToStdString();
    }
};

TEST_F(ConvertTest, TextFileWithAddressesGetsBothCodes) {
    Write(dir + "/list.csv",
          QString("山田太郎,東京都渋谷区渋谷２丁目１－１\r\n鈴木花子,東京都豊島区東池袋\r\n")
              .toUtf8());
    // The user assigns the first field to the name and the second to the home address.
    Assign({{2, 0}, {26, 1}});
    NameNewBook("list.kxa");
    CVavezDoc d;
    // The document lives on the stack, so it must not delete itself when it is closed.
    d.m_bAutoDelete = FALSE;
    ASSERT_TRUE(d.OnOpenDocument(CString(dir + "/list.csv")));
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].caption.ToStdString(), "確認");
    EXPECT_EQ(boxes.Shown()[0].text.ToStdString(),
              "\"list.csv\"からトムロWin用住所録ﾌｧｲﾙ\"list.kxa\"を作成します。\n");
    ASSERT_EQ(d.GetRecordCount(), 2);
    EXPECT_EQ(Field(d, 2, 0), "山田太郎");
    EXPECT_EQ(Field(d, 25, 0), "150-0002");
    EXPECT_EQ(Field(d, 62, 0), "150");
    // The text file held no codes. Both forms were derived from the address, so both bits are set.
    EXPECT_EQ(d.GetRecordAttr(0, 0) & 0x300, 0x300);
    EXPECT_EQ(Field(d, 25, 1), "170-0013");
    EXPECT_EQ(Field(d, 62, 1), "170");
    EXPECT_EQ(d.GetFileKind(), CKstDBase::kindBook);
    EXPECT_EQ(d.GetPathName().q(), dir + "/list.kxa");
    EXPECT_EQ(d.GetPendingPathName().q(), dir + "/list.kxa");
    // Saved at once under the new name; the text file stays as it was.
    CVavezDoc saved;
    saved.m_bAutoDelete = FALSE;
    // Reading the book back through a second document shows that the cards reached the disk and
    // not only memory.
    ASSERT_TRUE(saved.OnOpenDocument(CString(dir + "/list.kxa")));
    EXPECT_EQ(saved.GetRecordCount(), 2);
    EXPECT_TRUE(QFile::exists(dir + "/list.csv"));
}

TEST_F(ConvertTest, NoDictionaryKeepsTheCodes) {
    App().pZipSheet = nullptr;
    Write(dir + "/nodic.csv",
          QString("山田太郎,東京都渋谷区渋谷２丁目１－１,150-0002\r\n").toUtf8());
    Assign({{2, 0}, {26, 1}, {25, 2}});
    NameNewBook("nodic.kxa");
    CVavezDoc d;
    d.m_bAutoDelete = FALSE;
    ASSERT_TRUE(d.OnOpenDocument(CString(dir + "/nodic.csv")));
    ASSERT_EQ(d.GetRecordCount(), 1);
    EXPECT_EQ(Field(d, 25, 0), "150-0002");
    // The code was taken from the file as it stood and never confirmed by a lookup, so neither bit
    // may be set.
    EXPECT_EQ(d.GetRecordAttr(0, 0) & 0x300, 0);
}

TEST_F(ConvertTest, CancelledNameOpensNothingAndSaysNothing) {
    Write(dir + "/quiet.csv", QByteArray("a,b\r\n"));
    CVavezDoc d;
    d.m_bAutoDelete = FALSE;
    // No save name is supplied here, which counts as cancelling. The open fails without a message,
    // and no file or modified flag is left behind.
    EXPECT_FALSE(d.OnOpenDocument(CString(dir + "/quiet.csv")));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(d.IsModified());
    EXPECT_FALSE(QFile::exists(dir + "/quiet.kxa"));
}

TEST_F(ConvertTest, CommandLineTargetTakesTheBookLayout) {
    // Fields in the order of the book's own items: reading, name, ...
    Write(dir + "/cmd.csv", QByteArray("ﾔﾏﾀﾞ,Yamada\r\n"));
    App().bCommandLinePending = TRUE;
    App().strCommandLineTarget = CString(dir + "/cmd-out");
    CVavezDoc d;
    d.m_bAutoDelete = FALSE;
    ASSERT_TRUE(d.OnOpenDocument(CString(dir + "/cmd.csv")));
    // With a command line target there is nobody to ask: neither a field assignment nor a save
    // name is supplied, and no message may appear.
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Field(d, 1, 0), "ﾔﾏﾀﾞ");
    EXPECT_EQ(Field(d, 2, 0), "Yamada");
    // The target was given without an extension, and the book's own is added. The pending flag is
    // used up by this one conversion.
    EXPECT_TRUE(QFile::exists(dir + "/cmd-out.kxa"));
    EXPECT_FALSE(App().bCommandLinePending);
}

TEST_F(ConvertTest, JaddressCardGetsItsCompanyReading) {
    Write(dir + "/card.jad",
          QString("JADR,1.00\r\nI,NAME,KAISHA,KADDRESS1\r\nD,山田,ABC商事,東京都豊島区東池袋\r\n")
              .toUtf8());
    NameNewBook("card.kxa");
    CVavezDoc d;
    d.m_bAutoDelete = FALSE;
    ASSERT_TRUE(d.OnOpenDocument(CString(dir + "/card.jad")));
    ASSERT_EQ(d.GetRecordCount(), 1);
    // The file names its own columns, so no assignment is needed. From ABC商事 the reading becomes
    // ABC, and the office address supplies both forms of the office code.
    EXPECT_EQ(Field(d, 33, 0), "ABC");
    EXPECT_EQ(Field(d, 38, 0), "170-0013");
    EXPECT_EQ(Field(d, 63, 0), "170");
    EXPECT_EQ(d.GetFileKind(), CKstDBase::kindBook);
}

TEST_F(ConvertTest, OlderBookCardsKeepTheirCodes) {
    struct Case {
        const char* code;
        WORD attr;
        const char* old;
    };
    const Case cases[] = {
        {"123", 0x100, "123"}, {"123-45", 0, "123-45"}, {"〒123-4567", 0, "〒123-45"}};
    // Version 3 makes the record be treated as one from an older book, in which the short form in
    // item 62 has to be filled from item 25.
    doc->SetFileVersion(3);
    for (const Case& c : cases) {
        CKstAddrRec r;
        r.SetField(CKstAddrDB::ItemToField(25), c.code);
        r.SetAttr(0, c.attr);
        doc->OnSerializeOneRecord(7, TRUE, &r, 0);
        // A code with seven digits loses its last two, so 〒123-4567 becomes 〒123-45 with the mark
        // kept. The shorter codes 123 and 123-45 are copied unchanged.
        EXPECT_EQ(CKstAddrDB::ItemText(r, 62).ToStdString(), c.old) << c.code;
        // No address: nothing converted, the bits are cleared.
        EXPECT_EQ(r.GetAttr(0) & 0x300, 0) << c.code;
    }
}

TEST_F(ConvertTest, UnknownAddressKeepsItsCodeAndLosesItsBits) {
    CKstAddrRec r;
    r.SetField(CKstAddrDB::ItemToField(26), "架空県どこか市");
    r.SetField(CKstAddrDB::ItemToField(25), "999-9999");
    r.SetAttr(0, 0x300);
    // With -1 for both limits the lookup covers both forms. A failed lookup clears their bits but
    // leaves the stored code, so a user's entry is not lost.
    doc->LookUpPostalCodes(&r, -1, -1);
    EXPECT_EQ(CKstAddrDB::ItemText(r, 25).ToStdString(), "999-9999");
    EXPECT_EQ(r.GetAttr(0) & 0x300, 0);
    // Only the 7-digit form asked for: the other bit stays.
    r.SetAttr(0, 0x300);
    doc->LookUpPostalCodes(&r, 25, 25);
    // Limiting the lookup to item 25 touches only its own bit: 0x300 without 0x100 leaves 0x200.
    EXPECT_EQ(r.GetAttr(0) & 0x300, 0x200);
}

TEST_F(ConvertTest, OlderBookOpenedWithBothForms) {
    {
        CVavezDoc old;
        old.m_bAutoDelete = FALSE;
        old.OnNewDocument();
        const int a = old.InsertEmptyRecord(CKstDBase::recNew);
        old.SetItemText("東京都渋谷区渋谷２丁目", 26, a, FALSE);
        old.SetItemText("150-0002", 25, a, FALSE);
        const int b = old.InsertEmptyRecord(CKstDBase::recNew);
        old.SetItemText("架空県どこか市", 26, b, FALSE);
        old.SetItemText("123-45", 25, b, FALSE);
        // The version is lowered just before saving, so that the file is written as an older book
        // and opening it takes the upgrade path. The block ends before the file is opened again.
        old.SetFileVersion(3);
        ASSERT_TRUE(old.OnSaveDocument(CString(dir + "/old.kxa")));
    }
    CVavezDoc d;
    d.m_bAutoDelete = FALSE;
    ASSERT_TRUE(d.OnOpenDocument(CString(dir + "/old.kxa")));
    EXPECT_EQ(Field(d, 25, 0), "150-0002");
    EXPECT_EQ(Field(d, 62, 0), "150");
    EXPECT_EQ(d.GetRecordAttr(0, 0) & 0x300, 0x300);
    // The dictionary does not know the address: the old code in both forms.
    EXPECT_EQ(Field(d, 25, 1), "123-45");
    EXPECT_EQ(Field(d, 62, 1), "123-45");
    EXPECT_EQ(d.GetRecordAttr(1, 0) & 0x300, 0);
    EXPECT_EQ(d.GetFileVersion(), CKstDBase::currentFileVersion);
    // The upgrade changed the cards in memory only, so the document counts as modified although
    // the user has edited nothing.
    EXPECT_TRUE(d.IsModified());
    // Cards are counted by their index letter while read.
    EXPECT_EQ(d.Count50()[CKstAddrDB::slotOther], 2);
}

TEST_F(ConvertTest, TextExportResolvesHonorificsOnACopy) {
    const int a = AddCard({{2, "山田"}, {3, ""}});
    const int b = AddCard({{2, "鈴木"}, {3, "*"}});
    const int c = AddCard({{35, "営業部"}});
    const QByteArray out = doc->ExportBytes(CKstAddrDB::exportText, FALSE);
    QString text;
    ASSERT_TRUE(Cp932::Decode(out, text));
    EXPECT_TRUE(text.contains(QString("山田")));
    // No card stores 御中, so finding it in the output shows that the export works out honorifics
    // itself.
    EXPECT_TRUE(text.contains(QString("御中")));
    // The cards keep what was stored.
    EXPECT_EQ(Stored(3, a), "");
    EXPECT_EQ(Stored(3, b), "*");
    EXPECT_EQ(Stored(3, c), "");
}

// A book of two cards at most, and three cards to add to it.
struct FullBook {
    // The second argument is the card limit. The source has ample room for its three cards, while
    // the small book can take only two of them.
    FullBook() : small(CVavezDoc::modeOwn, 2), source(CVavezDoc::modeAux, 100) {
        small.m_bAutoDelete = source.m_bAutoDelete = FALSE;
        small.OnNewDocument();
        source.OnNewDocument();
        for (int i = 0; i < 3; ++i)
            source.SetItemText("x", 2, source.InsertEmptyRecord(CKstDBase::recNew), FALSE);
    }
    CVavezDoc small, source;
};

struct LimitCase {
    const char* work;
    const char* caption;
};

TEST_F(ConvertTest, CardLimitOfEveryWorkThatAddsCardsIsReported) {
    const LimitCase cases[] = {{"import", "ﾃﾞｰﾀ変換"}, {"concatenation", "連結"}};
    for (const LimitCase& c : cases) {
        FullBook b;
        // A fresh recorder for each case lets the count start at zero, so exactly one message can
        // be expected from each kind of work.
        ScriptedMessageBoxes local;
        // The two report the limit differently: an import cut short still returns TRUE, while an
        // append returns FALSE. Both keep the two cards that fitted.
        if (std::string(c.work) == "import")
            EXPECT_TRUE(b.small.ImportRecords(&b.source, "src", TRUE, TRUE));
        else
            EXPECT_FALSE(b.small.AppendRecords(b.source, 2));
        EXPECT_EQ(b.small.GetRecordCount(), 2) << c.work;
        ASSERT_EQ(local.Count(), 1) << c.work;
        EXPECT_EQ(local.Shown()[0].caption.ToStdString(), c.caption);
        EXPECT_EQ(local.Shown()[0].text.ToStdString(),
                  "ｶｰﾄﾞ数が最大に達してしまうため、ﾃﾞｰﾀの読み込みを中断しました");
    }
}

} // namespace

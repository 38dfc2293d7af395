/*
 * Saves books and stores to files and bytes, reads them back, and checks that content which is
 * damaged, foreign or too new is refused with a definite cause. Fill builds the two-card book that
 * the larger tests start from, and SaveToBytes turns it into the image that Modified and
 * NewerVersion reopen in memory, change by SQL and serialize again. Path, WriteFile and ReadFile
 * keep the disk work inside the test's temporary directory, so a file's bytes can be compared
 * before and after a failed open or save. Later tests cover the framework archive, year histories,
 * a store's own record limit and plain text files.
 */
#include "BookFixture.h"

#include "platform/store/CardStore.h"
#include "platform/ui/MessageBox.h"
#include "tests/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString Path(const char* name) {
    return QDir(TestSupport::TempDir()).filePath(QString::fromUtf8(name));
}

// ASSERT_TRUE returns from this helper alone, which is why it is void; the calling test carries on
// after a failed open.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives empty bytes, the same result as an empty file.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two cards are stored, the second is marked, and the extraction holds just stored index 1. A
// reader therefore sees one record while two are stored.
void Fill(CKstAddrDB& db) {
    db.OnNewDocument();
    AddCard(db, {{1, u"ﾔﾏﾀﾞ"}, {2, u"山田 太郎"}, {17, u"一行目\r\n二行目"}, {26, u"東京都"}});
    AddCard(db, {{1, u"ｶﾄｳ"}, {2, u"加藤 😀"}, {25, u"100-0001"}});
    db.SetRecordMark(1, 0);
    db.SetItemData(1, 55, 0, FALSE, 14, 1);
    db.SetRITitle(48, CString(u"趣味"));
    db.SetItemWidth(2, 30);
    db.SetInfo(21, 3);
    // The extraction has to be set last. The calls above number the cards in the whole book, and
    // once the list {1} is in force the second card is record 0 and there is no record 1.
    db.SetOrderList(CKstDBase::listExtract, {1});
}

TEST(CardStore, SavesAndReadsTheWholeBook) {
    CKstAddrDB db;
    Fill(db);
    const QString path = Path("book.kxa");
    ASSERT_TRUE(db.OnSaveDocument(CString(path)));
    // A successful save also clears the modified state.
    EXPECT_FALSE(db.IsModified());

    CLoggingBook back;
    ASSERT_TRUE(back.OnOpenDocument(CString(path))) << back.GetLastReport().c_str();
    // The checks up to BreakExtractMode see the extraction, where record 0 is the second card, 加藤.
    // After it record 0 is the first card again, with its two-line text and its history value.
    EXPECT_EQ(back.GetFileKind(), CKstDBase::kindBook);
    EXPECT_EQ(back.GetFileVersion(), 4);
    EXPECT_EQ(back.GetRecordCount(), 1); // still extracted
    EXPECT_EQ(back.GetStoredCount(), 2);
    EXPECT_EQ(Item(back, 2, 0), CString(u"加藤 😀"));
    EXPECT_TRUE(back.IsMarkedRecord(0));
    EXPECT_EQ(back.GetDBInfo(3), 1);
    back.BreakExtractMode(0);
    EXPECT_EQ(Item(back, 17, 0), CString(u"一行目\r\n二行目"));
    int v = 0;
    EXPECT_TRUE(back.GetItemData(v, 55, 0, 14, 1));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(back.GetItemTitle(48), CString(u"趣味"));
    EXPECT_EQ(back.GetItemWidth(2), 30);
    // The 1 after the kind stands for loading, where the export test in TextExchangeTest logs 0.
    // Two cards are announced at the start and two of two are done at the end.
    EXPECT_EQ(back.log.first(), "bser 7 1 2");
    EXPECT_EQ(back.log.last(), "eser 7 1 2 2");

    // The file is a plain SQLite database with our marks.
    sqlite3* s = nullptr;
    // SQLite takes the file name as UTF-8. Read-only access keeps this check from changing the
    // file.
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &s, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(s, "PRAGMA application_id", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), CardStore::kApplicationId);
    // The statement has to be finalized first, because sqlite3_close refuses a connection that
    // still has one open.
    sqlite3_finalize(st);
    sqlite3_close(s);
}

// Gives the image of a valid SQLite database that carries none of our marks. sqlite3_serialize
// hands over a buffer the caller must free, so the bytes are copied out before sqlite3_free.
QByteArray ForeignSqlite() {
    sqlite3* s = nullptr;
    sqlite3_open(":memory:", &s);
    sqlite3_exec(s, "CREATE TABLE t(x); INSERT INTO t VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_int64 n = 0;
    unsigned char* p = sqlite3_serialize(s, "main", &n, 0);
    QByteArray out(reinterpret_cast<const char*>(p), qsizetype(n));
    sqlite3_free(p);
    sqlite3_close(s);
    return out;
}

// The bytes of a store file after some SQL of a meddler.
QByteArray Modified(const QByteArray& ours, const char* sql) {
    sqlite3* s = nullptr;
    sqlite3_open(":memory:", &s);
    // The buffer must come from SQLite's own allocator: the flags below let SQLite enlarge it
    // during the SQL and free it when the connection closes. The caller's bytes stay as they were.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(ours.size())));
    memcpy(copy, ours.constData(), size_t(ours.size()));
    sqlite3_deserialize(s, "main", copy, ours.size(), ours.size(),
                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    // SQL that fails would leave the image unchanged and make the case meaningless, so it is
    // reported with its text.
    EXPECT_EQ(sqlite3_exec(s, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_int64 n = 0;
    unsigned char* p = sqlite3_serialize(s, "main", &n, 0);
    QByteArray out(reinterpret_cast<const char*>(p), qsizetype(n));
    sqlite3_free(p);
    sqlite3_close(s);
    return out;
}

// Each statement changes a fresh copy of the good image. A refused image must leave the loading
// book with no cards at all, even where just one entry was wrong; an accepted one must give both
// cards.
TEST(CardStore, MeddledContentIsRefusedWithoutHarm) {
    CKstAddrDB db;
    Fill(db);
    const QByteArray good = db.SaveToBytes();
    const struct {
        const char* sql;
        // The last two cases still read: a meta row without a key and an additional title do no
        // harm, and neither does a sort entry cut down to one byte. A kind that names another
        // store gives badIndex, while a missing kind is generic.
        int cause; // -1: reads
    } cases[] = {
        {"DELETE FROM meta WHERE key='order'", CArchiveException::generic},
        {"UPDATE meta SET value=X'01000100' WHERE key='order'", CArchiveException::generic},
        {"UPDATE meta SET value=X'0900' WHERE key='extract'", CArchiveException::generic},
        {"DROP TABLE record", CArchiveException::generic},
        {"UPDATE record SET fields=X'FFFF0100'", CArchiveException::generic},
        {"UPDATE record SET attrs=X'010203'", CArchiveException::generic},
        {"UPDATE meta SET value=CAST('.sdb' AS BLOB) WHERE key='kind'",
         CArchiveException::badIndex},
        {"DELETE FROM meta WHERE key='kind'", CArchiveException::generic},
        {"INSERT INTO meta VALUES(NULL, X'00'); INSERT INTO title VALUES(5, 'x')", -1},
        {"UPDATE meta SET value=X'00' WHERE key='x.sort'", -1},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = Modified(good, c.sql);
        CKstAddrDB load;
        // Stays -1 when nothing is thrown, which is how the table writes a successful read.
        int cause = -1;
        try {
            load.LoadFromBytes(bytes);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            // The exception is caught by pointer, so the handler has to release it through Delete.
            e->Delete();
        }
        EXPECT_EQ(cause, c.cause) << c.sql;
        EXPECT_EQ(load.GetStoredCount(), cause < 0 ? 2 : 0) << c.sql;
    }
}

// Sets user_version to 99 and leaves the tables and other marks alone. The image is still
// recognised as ours, so the refusal is badSchema and not badIndex.
QByteArray NewerVersion(const QByteArray& ours) {
    sqlite3* s = nullptr;
    sqlite3_open(":memory:", &s);
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(ours.size())));
    memcpy(copy, ours.constData(), size_t(ours.size()));
    sqlite3_deserialize(s, "main", copy, ours.size(), ours.size(),
                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    sqlite3_exec(s, "PRAGMA user_version=99", nullptr, nullptr, nullptr);
    sqlite3_int64 n = 0;
    unsigned char* p = sqlite3_serialize(s, "main", &n, 0);
    QByteArray out(reinterpret_cast<const char*>(p), qsizetype(n));
    sqlite3_free(p);
    sqlite3_close(s);
    return out;
}

// Each damaged image is tried twice: through LoadFromBytes for the cause, and as a file through
// OnOpenDocument, which must return FALSE, show one message and leave the file's bytes alone.
TEST(CardStore, DamagedFilesRaiseTheirCauseAndStayUntouched) {
    // Has to exist before the first failing open, since the message boxes are counted through it.
    ScriptedMessageBoxes boxes;
    CKstAddrDB db;
    Fill(db);
    const QByteArray good = db.SaveToBytes();
    QByteArray scrambled = good;
    // Changes start at byte 4096, so the SQLite header at the front survives and the image is
    // still taken for ours. The damage then shows as generic rather than badIndex.
    for (qsizetype i = 4096; i < scrambled.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    QByteArray noise(5000, '\0');
    // A fixed formula gives the same noise on every run. The first bytes are 13 and 252 (7932 &
    // 0xFF), so it cannot pass for a SQLite header, which begins with the letter S.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) & 0xFF);
    // The cut decides the cause: 60 bytes are less than SQLite's 100-byte header and give
    // badIndex, while half of the file keeps the header and gives generic.
    const struct {
        const char* name;
        QByteArray bytes;
        int cause;
    } cases[] = {
        {"random.kxa", noise, CArchiveException::badIndex},
        {"empty.kxa", QByteArray(), CArchiveException::badIndex},
        {"header.kxa", good.left(60), CArchiveException::badIndex},
        {"truncated.kxa", good.left(good.size() / 2), CArchiveException::generic},
        {"scrambled.kxa", scrambled, CArchiveException::generic},
        {"other.kxa", ForeignSqlite(), CArchiveException::badIndex},
        {"newer.kxa", NewerVersion(good), CArchiveException::badSchema},
    };
    for (const auto& c : cases) {
        CKstAddrDB load;
        int cause = -1;
        try {
            load.LoadFromBytes(c.bytes);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        } catch (CException* e) {
            // This handler must follow the one for the derived class. Another kind of exception
            // leaves the cause at -1, so the comparison below fails for that case and the loop
            // goes on.
            e->Delete();
        }
        EXPECT_EQ(cause, c.cause) << c.name;
        EXPECT_EQ(load.GetStoredCount(), 0) << c.name;

        const QString path = Path(c.name);
        WriteFile(path, c.bytes);
        CKstAddrDB open;
        const int shown = boxes.Count();
        EXPECT_FALSE(open.OnOpenDocument(CString(path))) << c.name;
        EXPECT_EQ(boxes.Count(), shown + 1) << c.name; // reported once
        EXPECT_EQ(ReadFile(path), c.bytes) << c.name;
    }
}

// A missing file has a kind of its own, and a well-formed store of senders is still refused by an
// address book.
TEST(CardStore, MissingFileAndForeignKinds) {
    CKstAddrDB db;
    EXPECT_FALSE(db.OnOpenDocument(CString(Path("none.kxa"))));
    EXPECT_EQ(db.GetFileKind(), CKstDBase::kindMissing);
    // A sender store is not an address book.
    CKstDBase senders(0xFFFF);
    senders.SetDefaultExtention(".sdb");
    senders.InsertEmptyRecord();
    senders.SetFieldData(0, 21, CString(u"差出人"));
    senders.SetFieldTitle(0, CString(u"自宅"));
    const QString sdb = Path("Sndr.sdb");
    ASSERT_TRUE(senders.OnSaveDocument(CString(sdb)));
    int cause = -1;
    try {
        db.LoadFromBytes(ReadFile(sdb));
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badIndex);
    CKstDBase back(0xFFFF);
    // The reading store gets the same extension as the writing one before it opens the file.
    back.SetDefaultExtention(".sdb");
    ASSERT_TRUE(back.OnOpenDocument(CString(sdb)));
    EXPECT_EQ(back.GetField(0, 21), CString(u"差出人"));
    EXPECT_EQ(back.GetFieldTitle(0), CString(u"自宅"));
}

// A book whose file cannot be completed.
class CFailingBook : public CKstAddrDB {
public:
    // Off at first, so the same book can write a good file before its next save breaks.
    bool fail = false;

protected:
    // Throws from inside the save, after OnSaveDocument has begun its work.
    void WriteExtras(Extras& extras) const override {
        if (fail) AfxThrowArchiveException(CArchiveException::generic);
        CKstAddrDB::WriteExtras(extras);
    }
};

TEST(CardStore, AFailedSaveKeepsTheOldFile) {
    ScriptedMessageBoxes boxes;
    CFailingBook db;
    Fill(db);
    const QString path = Path("kept.kxa");
    ASSERT_TRUE(db.OnSaveDocument(CString(path)));
    // These bytes are the measure: the failed save below must leave exactly them on disk.
    const QByteArray before = ReadFile(path);
    AddCard(db, {{2, u"追加"}});
    db.SetDataModify(TRUE);
    db.fail = true;
    EXPECT_FALSE(db.OnSaveDocument(CString(path)));
    // A failed save keeps the book modified, so the added card still counts as unsaved.
    EXPECT_TRUE(db.IsModified());
    EXPECT_FALSE(db.GetLastReport().IsEmpty());
    EXPECT_EQ(ReadFile(path), before);
    // The pattern also matches longer names that begin with kept.kxa, so a temporary file left
    // beside the book would make the count 2.
    EXPECT_EQ(QDir(TestSupport::TempDir()).entryList({"kept.kxa*"}).size(), 1);
    // A folder in the way of the file fails the same way.
    QDir().mkpath(Path("folder.kxa"));
    // With the switch off again, the folder is the one remaining reason for the save to fail.
    db.fail = false;
    EXPECT_FALSE(db.OnSaveDocument(CString(Path("folder.kxa"))));
}

} // namespace

#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace {

// Serialize must give the same book when the caller owns the file and the archive.
TEST(CardStore, ThroughTheFrameworkArchive) {
    CKstAddrDB db;
    Fill(db);
    const CString path(Path("archived.kxa"));
    {
        CFile file(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        db.Serialize(ar);
        // The archive is flushed and closed while its file is still open; closing the file first
        // would leave it nowhere to write. The inner block ends both before the file is read.
        ar.Flush();
        ar.Close();
        file.Close();
    }
    CKstAddrDB back;
    {
        CFile file(path, CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.GetStoredCount(), 2);
    EXPECT_EQ(back.GetFileKind(), CKstDBase::kindBook);
    // A text file given to the archive is read as text.
    const CString csv(Path("archived.csv"));
    WriteFile(csv.q(), QByteArray("a,b\r\nc,d\r\n"));
    CKstAddrDB text;
    {
        CFile file(csv, CFile::modeRead | CFile::typeBinary);
        CArchive ar(&file, CArchive::load);
        text.Serialize(ar);
    }
    EXPECT_EQ(text.GetFileKind(), CKstDBase::kindText);
    EXPECT_EQ(text.GetRecordCount(), 2);
}

} // namespace

#include "platform/kst/DateFuncs.h"

namespace {

// History columns count relative to the current year, with 14 for this year. A value set in 2025
// is therefore found in column 14 - 2 = 12 when the book is loaded in 2027, and column 14 is empty
// again.
TEST(CardStore, HistoriesFollowTheYearAndFixedColumnsStay) {
    SetDateOfTodayForTest(2025, 6, 1);
    CKstAddrDB db;
    db.OnNewDocument();
    AddCard(db, {{2, u"山田"}});
    ASSERT_TRUE(db.SetItemData(1, 54, 0, FALSE, 14, 0)); // sent this year
    ASSERT_TRUE(db.SetItemFixed(2, TRUE));
    EXPECT_FALSE(db.IsMovable(2));
    EXPECT_FALSE(db.SetItemFixed(26, TRUE)); // not a column that can be fixed
    const QByteArray bytes = db.SaveToBytes();

    SetDateOfTodayForTest(2027, 1, 2);
    CKstAddrDB later;
    later.LoadFromBytes(bytes);
    int v = -1;
    ASSERT_TRUE(later.GetItemData(v, 54, 0, 12, 0)); // two years back now
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(later.GetItemData(v, 54, 0, 14, 0));
    EXPECT_EQ(v, 0);
    EXPECT_EQ(later.GetBaseYear(), 2027);
    EXPECT_FALSE(later.IsMovable(2));
    // The test date outlives this test, so it is taken off at the end.
    SetDateOfTodayForTest(0, 0, 0);
}

// A sender store: 30 records at most, read and written as the library's file.
class CSmallStore : public CKstDBase {
public:
    CSmallStore() : CKstDBase(0xFFFF) { SetDefaultExtention(".sdb"); }
    // This answer is the limit that counts, although the constructor is given 0xFFFF.
    DWORD GetRecordMax() const override { return 30; }
};

TEST(CardStore, AStoreAnswersItsOwnLimit) {
    CSmallStore store;
    for (int i = 0; i < 30; ++i)
        ASSERT_GE(store.InsertEmptyRecord(CKstDBase::recNew, 1), 0);
    EXPECT_EQ(store.InsertEmptyRecord(), -1);
    EXPECT_EQ(store.GetResultCode(), CKstDBase::resultLimit);
    // Records run from 0 to 29. Removing record 0 moves the last one down to 28, so a second
    // removal at 29 finds nothing and is refused.
    store.SetFieldData(29, 0, CString("last"));
    EXPECT_TRUE(store.RemoveRecord(0, 1));
    EXPECT_EQ(store.GetRecordCount(), 29);
    EXPECT_EQ(store.GetField(28, 0), CString("last"));
    EXPECT_FALSE(store.RemoveRecord(29, 1));
}

TEST(CardStore, FilesOfOtherProgramsAreNoBooks) {
    ScriptedMessageBoxes boxes;
    // Older DOS books and books of other programs have no format we know.
    const struct {
        const char* name;
        QByteArray bytes;
        int kind;
    } cases[] = {
        {"OLD.ADR", QByteArray::fromHex("1a0041445201020304"), CKstDBase::kindBook},
        {"book.csv", ForeignSqlite(), CKstDBase::kindText},
        {"binary.txt", QByteArray("a\0b", 3), CKstDBase::kindText},
    };
    for (const auto& c : cases) {
        const QString path = Path(c.name);
        WriteFile(path, c.bytes);
        CKstAddrDB db;
        EXPECT_FALSE(db.OnOpenDocument(CString(path))) << c.name;
        EXPECT_EQ(db.GetFileKind(), c.kind) << c.name;
        EXPECT_FALSE(db.GetLastReport().IsEmpty()) << c.name;
        EXPECT_EQ(ReadFile(path), c.bytes) << c.name;
    }
}

TEST(CardStore, ReadTypeTextReadsAnyName) {
    const QString path = Path("merge.dat");
    WriteFile(path, QByteArray("x,y,z\r\n"));
    CKstDBase merge(0xFFFF);
    // Without this the name merge.dat says nothing about text; read type 0 makes the store read it
    // as text all the same.
    merge.SetReadType(0);
    ASSERT_TRUE(merge.OnOpenDocument(CString(path)));
    EXPECT_EQ(merge.GetFieldCount(), 3);
    EXPECT_EQ(merge.GetField(0, 2), CString("z"));
}

} // namespace

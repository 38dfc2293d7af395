/*
 * Turns a record store into the bytes of a SQLite database and back, without touching the disk.
 * Write fills the tables of an in-memory database within one transaction and returns its
 * serialized image. Read tests the raw header first, then loads a copy of the bytes into SQLite,
 * checks integrity and metadata, and after that empties the store and refills it. Both reach the
 * store's data through one accessor class, and the store's additional settings travel as metadata
 * entries whose keys begin with "x.". Failures leave as exceptions, with the database and its
 * statements released by a local owner object.
 */
#include "platform/store/CardStore.h"

#include "platform/store/KstDBase.h"

#include <QList>
#include <sqlite3.h>

#include <cstring>

// Reaches into the store for reading and writing its file.
class CCardStoreAccess {
public:
    // Returns the map by value, so that the loop in Write can run over the temporary, which lives
    // until the loop ends.
    static CKstDBase::Extras Extras(const CKstDBase& db) {
        CKstDBase::Extras e;
        db.WriteExtras(e);
        return e;
    }
    static void SetExtras(CKstDBase& db, const CKstDBase::Extras& e) { db.ReadExtras(e); }
    static auto& Records(CKstDBase& db) { return db.m_records; }
    static const auto& Records(const CKstDBase& db) { return db.m_records; }
    static auto& Titles(CKstDBase& db) { return db.m_titles; }
    static const auto& Titles(const CKstDBase& db) { return db.m_titles; }
    static auto& Info(CKstDBase& db) { return db.m_info; }
    static const auto& Info(const CKstDBase& db) { return db.m_info; }
    static auto& DBInfo(CKstDBase& db) { return db.m_dbInfo; }
    static const auto& DBInfo(const CKstDBase& db) { return db.m_dbInfo; }
    static auto& Order(CKstDBase& db) { return db.m_order; }
    static auto& Extract(CKstDBase& db) { return db.m_extract; }
    static const auto& Order(const CKstDBase& db) { return db.m_order; }
    static const auto& Extract(const CKstDBase& db) { return db.m_extract; }
    // GetExtention is not declared const, hence the cast; callers here use it just to read the
    // text.
    static CString Ext(const CKstDBase& db) { return const_cast<CKstDBase&>(db).GetExtention(); }
    static DWORD Max(const CKstDBase& db) { return db.GetRecordMax(); }
};

namespace CardStore {
namespace {

using A = CCardStoreAccess;

// Owns a connection and the statements prepared through it, so that a throw from Fail releases
// both. Keep it a local object: a copy would close the same handle twice.
class Db {
public:
    ~Db() {
        // Statements go first, because sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        for (sqlite3_stmt* s : m_stmts)
            sqlite3_finalize(s);
        // sqlite3_open_v2 can hand back a handle even when it fails, so closing depends on the
        // pointer and not on the result of opening.
        if (m_db) sqlite3_close(m_db);
    }
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_stmts;

    // Returns null when the SQL does not compile, for example when a table is absent. A returned
    // statement belongs to this object; callers must not finalize it.
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
        m_stmts.push_back(s);
        return s;
    }
    bool Exec(const char* sql) {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

// Marked noreturn, so code after a failed check may rely on the condition. The cause tells callers
// apart: badIndex for bytes that are not ours, badSchema for a newer format, generic for damage.
[[noreturn]] void Fail(int cause) {
    AfxThrowArchiveException(cause);
}

// Copies the integers in the byte order of the machine; three of them give 12 bytes. The array
// owns its copy, so the source may go away.
QByteArray IntsBlob(const int* p, size_t n) {
    return QByteArray(reinterpret_cast<const char*>(p), qsizetype(n * sizeof(int)));
}
QByteArray WordsBlob(const std::vector<WORD>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size() * sizeof(WORD)));
}

// Copies the value, because SQLite's pointer holds just until the next step or reset. NULL and
// zero-length blobs both come back as an empty array.
QByteArray ColumnBlob(sqlite3_stmt* s, int col) {
    const void* p = sqlite3_column_blob(s, col);
    const int n = sqlite3_column_bytes(s, col);
    return p && n > 0 ? QByteArray(static_cast<const char*>(p), n) : QByteArray();
}

} // namespace

// The length 16 is given explicitly to include the closing zero byte of the signature, which a
// plain literal would lose.
bool LooksLikeSqlite(const QByteArray& bytes) {
    return bytes.startsWith(QByteArray("SQLite format 3\0", 16));
}

QByteArray Write(const CKstDBase& db) {
    Db d;
    if (sqlite3_open_v2(":memory:", &d.m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        AfxThrowMemoryException();
    const QByteArray pragmas = QByteArray("PRAGMA application_id=") +
                               QByteArray::number(kApplicationId) +
                               ";PRAGMA user_version=" + QByteArray::number(kFormatVersion) + ";";
    if (!d.Exec(pragmas.constData()) ||
        !d.Exec("CREATE TABLE meta(key TEXT PRIMARY KEY, value BLOB);"
                "CREATE TABLE record(idx INTEGER PRIMARY KEY, mark INTEGER NOT NULL, attrs BLOB, "
                "fields BLOB);"
                "CREATE TABLE title(idx INTEGER PRIMARY KEY, text TEXT NOT NULL);"
                "BEGIN;"))
        Fail(CArchiveException::generic);

    // Prepared once and reset after each row. The tables have to exist by now, or preparing fails.
    sqlite3_stmt* meta = d.Prepare("INSERT INTO meta VALUES(?,?)");
    sqlite3_stmt* rec = d.Prepare("INSERT INTO record VALUES(?,?,?,?)");
    sqlite3_stmt* title = d.Prepare("INSERT INTO title VALUES(?,?)");
    if (!meta || !rec || !title) Fail(CArchiveException::generic);

    // A repeated key violates the primary key and ends in an exception. SQLITE_TRANSIENT makes
    // SQLite copy the data, since the bindings outlast the temporaries passed in.
    auto putMeta = [&](const char* key, const QByteArray& value) {
        sqlite3_bind_text(meta, 1, key, -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(meta, 2, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(meta) != SQLITE_DONE) Fail(CArchiveException::generic);
        sqlite3_reset(meta);
    };
    // Read takes the three numbers back in this same order: kind, version, revision.
    const int versions[3] = {db.GetFileKind(), db.GetFileVersion(), db.GetRevision()};
    putMeta("kind", CString(A::Ext(db)).q().toUtf8());
    putMeta("versions", IntsBlob(versions, 3));
    putMeta("info", IntsBlob(A::Info(db).data(), A::Info(db).size()));
    putMeta("dbinfo", IntsBlob(A::DBInfo(db).data(), A::DBInfo(db).size()));
    putMeta("order", WordsBlob(A::Order(db)));
    putMeta("extract", WordsBlob(A::Extract(db)));
    // The prefix keeps a setting from colliding with the keys above: a setting named "order" is
    // stored as "x.order".
    for (const auto& [key, value] : A::Extras(db))
        putMeta(("x." + key).c_str(), value);

    const auto& records = A::Records(db);
    // idx is the position in the record array, from 0 without gaps. The order and extract lists
    // refer to these positions, and Read compares the row count with the highest idx.
    for (size_t i = 0; i < records.size(); ++i) {
        const CKstDBRecord& r = *records[i];
        // These two must live until the step is done: SQLITE_STATIC binds their memory without
        // copying it.
        const QByteArray attrs = r.AttrBlob();
        const QByteArray fields = r.FieldBlob();
        sqlite3_bind_int64(rec, 1, sqlite3_int64(i));
        sqlite3_bind_int(rec, 2, r.IsMarked() ? 1 : 0);
        sqlite3_bind_blob(rec, 3, attrs.constData(), int(attrs.size()), SQLITE_STATIC);
        sqlite3_bind_blob(rec, 4, fields.constData(), int(fields.size()), SQLITE_STATIC);
        if (sqlite3_step(rec) != SQLITE_DONE) Fail(CArchiveException::generic);
        sqlite3_reset(rec);
    }
    const auto& titles = A::Titles(db);
    for (size_t i = 0; i < titles.size(); ++i) {
        const QByteArray t = titles[i].q().toUtf8();
        sqlite3_bind_int64(title, 1, sqlite3_int64(i));
        sqlite3_bind_text(title, 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(title) != SQLITE_DONE) Fail(CArchiveException::generic);
        sqlite3_reset(title);
    }
    if (!d.Exec("COMMIT;")) Fail(CArchiveException::generic);

    sqlite3_int64 size = 0;
    // The image comes from SQLite's allocator, so it is copied and then released with
    // sqlite3_free. It is taken after the commit, when the rows are part of the database.
    unsigned char* image = sqlite3_serialize(d.m_db, "main", &size, 0);
    if (!image) AfxThrowMemoryException();
    QByteArray out(reinterpret_cast<const char*>(image), qsizetype(size));
    sqlite3_free(image);
    return out;
}

// The checks before DeleteContents leave the store untouched when they throw. From there on the
// old contents are gone, even if a later check fails.
void Read(const QByteArray& bytes, CKstDBase& db) {
    // A SQLite header is 100 bytes long, so the reads at offsets 60 and 68 stay inside the data.
    if (!LooksLikeSqlite(bytes) || bytes.size() < 100) Fail(CArchiveException::badIndex);
    // The header names the program and the format even when the rest is damaged.
    auto header = [&](int offset) {
        // Header numbers are big-endian: the bytes 4B 73 74 42 give 0x4B737442. Unsigned bytes
        // keep values from 0x80 up from being sign-extended.
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
        return int(std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                   std::uint32_t(p[2]) << 8 | p[3]);
    };
    // Someone else's database is not ours, whatever it holds.
    if (header(68) != kApplicationId) Fail(CArchiveException::badIndex);
    const int version = header(60);
    if (version > kFormatVersion) Fail(CArchiveException::badSchema);
    if (version < 1) Fail(CArchiveException::badIndex);
    Db d;
    if (sqlite3_open_v2(":memory:", &d.m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        AfxThrowMemoryException();
    // The buffer has to come from SQLite's allocator, because FREEONCLOSE hands it over. SQLite
    // also frees it when deserializing fails, so there is no release here.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(bytes.size())));
    if (!copy) AfxThrowMemoryException();
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    if (sqlite3_deserialize(d.m_db, "main", copy, bytes.size(), bytes.size(),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) !=
        SQLITE_OK)
        Fail(CArchiveException::generic);
    {
        // The argument 1 limits the report to one problem, so a single row answers: "ok" or the
        // first fault.
        sqlite3_stmt* check = d.Prepare("PRAGMA integrity_check(1)");
        if (!check || sqlite3_step(check) != SQLITE_ROW) Fail(CArchiveException::generic);
        const char* answer = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!answer || std::strcmp(answer, "ok") != 0) Fail(CArchiveException::generic);
    }

    // A missing table or column makes Prepare return null, which counts as a damaged file.
    sqlite3_stmt* meta = d.Prepare("SELECT key, value FROM meta");
    // coalesce gives -1 for an empty table, so that zero records also satisfy n == maxIdx + 1.
    sqlite3_stmt* count = d.Prepare("SELECT count(*), coalesce(max(idx),-1) FROM record");
    sqlite3_stmt* rec = d.Prepare("SELECT idx, mark, attrs, fields FROM record ORDER BY idx");
    sqlite3_stmt* title = d.Prepare("SELECT idx, text FROM title ORDER BY idx");
    if (!meta || !count || !rec || !title) Fail(CArchiveException::generic);

    // A key that is absent reads as an empty blob further down, so just "kind" and "versions" are
    // required.
    std::map<std::string, QByteArray> values;
    int rc;
    while ((rc = sqlite3_step(meta)) == SQLITE_ROW)
        if (const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(meta, 0)))
            values[key] = ColumnBlob(meta, 1);
    if (rc != SQLITE_DONE) Fail(CArchiveException::generic);
    if (!values.count("kind") || !values.count("versions")) Fail(CArchiveException::generic);
    // A sender store is no address book and the other way round.
    const QByteArray kind = values["kind"];
    // The store's extension may be a list separated by semicolons; the first entry of the stored
    // kind has to occur in it. A store with an empty extension accepts any kind.
    const CString ext = A::Ext(db);
    if (!ext.IsEmpty() && !ext.q().toUtf8().split(';').contains(kind.split(';').value(0)))
        Fail(CArchiveException::badIndex);

    if (sqlite3_step(count) != SQLITE_ROW) Fail(CArchiveException::generic);
    const sqlite3_int64 n = sqlite3_column_int64(count, 0);
    const sqlite3_int64 maxIdx = sqlite3_column_int64(count, 1);
    // Rows 0, 1, 2 give a count of 3 and a maximum of 2, which fits. Rows 0, 1, 3 give 3 and 3 and
    // are refused.
    if (n != maxIdx + 1) Fail(CArchiveException::generic);
    if (n > sqlite3_int64(A::Max(db))) Fail(CArchiveException::generic);

    // A shorter blob fills the front of the array and leaves the rest as it was; a longer one, or
    // one that ends within an integer, is refused.
    auto readInts = [&](const char* key, int* out, size_t size) {
        const QByteArray& b = values[key];
        if (size_t(b.size()) > size * sizeof(int) || b.size() % sizeof(int))
            Fail(CArchiveException::generic);
        std::memcpy(out, b.constData(), size_t(b.size()));
    };
    // The entries will index the record array, so each must be below the record count n, which the
    // count query has already supplied.
    auto readWords = [&](const char* key, std::vector<WORD>& out) {
        const QByteArray& b = values[key];
        if (b.size() % 2) Fail(CArchiveException::generic);
        out.resize(size_t(b.size() / 2));
        if (!out.empty()) std::memcpy(out.data(), b.constData(), size_t(b.size()));
        for (WORD w : out)
            if (w >= n) Fail(CArchiveException::generic);
    };

    db.DeleteContents();
    int versions[3] = {CKstDBase::kindBook, CKstDBase::currentFileVersion, 0};
    readInts("versions", versions, 3);
    db.SetFileKind(versions[0]);
    db.SetFileVersion(versions[1]);
    db.SetRevision(versions[2]);
    readInts("info", A::Info(db).data(), A::Info(db).size());
    readInts("dbinfo", A::DBInfo(db).data(), A::DBInfo(db).size());
    // Kept in locals until the records are loaded, because the order can be judged just against
    // their final number.
    std::vector<WORD> order, extract;
    readWords("order", order);
    readWords("extract", extract);

    auto& records = A::Records(db);
    records.reserve(size_t(n));
    db.OnBeginSerialize(CKstDBase::kindBook, TRUE, DWORD(n));
    DWORD done = 0;
    while ((rc = sqlite3_step(rec)) == SQLITE_ROW) {
        std::unique_ptr<CKstDBRecord> r(db.NewRecordObject());
        // These pointers end with the next step of the statement, so both blobs must be taken over
        // within this round.
        const void* attrs = sqlite3_column_blob(rec, 2);
        const void* fields = sqlite3_column_blob(rec, 3);
        if (!r->SetAttrBlob(static_cast<const char*>(attrs),
                            size_t(sqlite3_column_bytes(rec, 2))) ||
            !r->SetFieldBlob(static_cast<const char*>(fields),
                             size_t(sqlite3_column_bytes(rec, 3)))) {
            db.DeleteContents();
            Fail(CArchiveException::generic);
        }
        r->SetMark(sqlite3_column_int(rec, 1));
        r->SetTouched(FALSE);
        db.OnSerializeOneRecord(CKstDBase::kindBook, TRUE, r.get(), done);
        records.push_back(std::move(r));
        ++done;
    }
    if (rc != SQLITE_DONE) {
        db.DeleteContents();
        Fail(CArchiveException::generic);
    }
    // Every record must stand exactly once in the main order.
    if (order.size() != records.size()) {
        db.DeleteContents();
        Fail(CArchiveException::generic);
    }
    // With equal sizes and each entry below n, the absence of repeats makes the list a
    // permutation. For three records, 2, 0, 2 has the right size but fails at the second 2.
    std::vector<char> seen(records.size(), 0);
    for (WORD w : order)
        if (seen[w]++) {
            db.DeleteContents();
            Fail(CArchiveException::generic);
        }
    A::Order(db) = std::move(order);
    A::Extract(db) = std::move(extract);
    while ((rc = sqlite3_step(title)) == SQLITE_ROW) {
        const sqlite3_int64 i = sqlite3_column_int64(title, 0);
        // Indices outside 0 to 65535 are skipped, which bounds the resize below. Gaps between
        // titles become empty ones.
        if (i < 0 || i > 0xFFFF) continue;
        auto& titles = A::Titles(db);
        if (size_t(i) >= titles.size()) titles.resize(size_t(i) + 1);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(title, 1));
        titles[size_t(i)] = CString(text ? text : "");
    }
    CKstDBase::Extras extras;
    for (const auto& [key, value] : values)
        if (key.rfind("x.", 0) == 0) extras[key.substr(2)] = value;
    // Comes after the records are in place, because CKstAddrDB::ReadExtras may shift the histories
    // of the loaded cards.
    A::SetExtras(db, extras);
    db.OnEndSerialize(CKstDBase::kindBook, TRUE, done, DWORD(n));
}

} // namespace CardStore

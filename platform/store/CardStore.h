#pragma once
#include <QByteArray>

class CKstDBase;

// The file of a record store: a SQLite database of our own.
//   PRAGMA application_id = 'KstB', PRAGMA user_version = format version
//   meta(key TEXT PRIMARY KEY, value BLOB)  kind (extension), versions, settings
//   record(idx INTEGER PRIMARY KEY, mark INTEGER, attrs BLOB, fields BLOB)
//   title(idx INTEGER PRIMARY KEY, text TEXT)
// A record's fields are one blob: the count, the end offset of each field and
// the UTF-16 text (little-endian). The whole database is built in memory and
// handed over as bytes, so that a write either completes or leaves nothing.
namespace CardStore {

constexpr int kApplicationId = 0x4B737442; // "KstB"
constexpr int kFormatVersion = 1;

// Throws CMemoryException or CArchiveException (generic) on failure.
QByteArray Write(const CKstDBase& db);

// Replaces the store's contents. Throws CArchiveException: badIndex for bytes
// that are not a store file of ours (other SQLite databases included),
// badSchema for a newer format, generic for a damaged file of ours.
void Read(const QByteArray& bytes, CKstDBase& db);

// Whether the bytes start like a SQLite database.
bool LooksLikeSqlite(const QByteArray& bytes);

} // namespace CardStore

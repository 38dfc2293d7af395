/*
 * Gives registry-style access to the shared ProfileStore and adds access checks and thrown error
 * codes. A CKsclRegKey holds only a path, an access mask and an open flag; a root must be assigned
 * first, and Open or Create then move it deeper. Indexing it makes a CKsclRegValue that copies
 * these three, so the value keeps working after the key object moves or closes. The store holds no
 * open handles: each operation looks its path up again, and a key deleted in the meantime is
 * noticed then.
 */
#include "platform/profile/KsclRegKey.h"

#include "platform/profile/ProfileStore.h"

#include <cstring>
#include <iterator>

namespace {

// The handle is kept as an integer because a cast from a number to a pointer is not allowed in a
// constexpr table.
struct RootEntry {
    UINT_PTR handle;
    const char* name;
};

// These names must match the top-level keys that ProfileStore creates, or a path starting with one
// of them would not be found.
constexpr RootEntry kRoots[] = {
    {0x80000000u, "HKEY_CLASSES_ROOT"},
    {0x80000001u, "HKEY_CURRENT_USER"},
    {0x80000002u, "HKEY_LOCAL_MACHINE"},
    {0x80000003u, "HKEY_USERS"},
};

QString FromUtf8(LPCTSTR text) {
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// ---------------------------------------------------------------------------------
// CKsclRegValue

CKsclRegValue::CKsclRegValue(const CKsclRegKey& key, LPCTSTR lpszName)
    : m_path(key.GetPath()), m_name(FromUtf8(lpszName)), m_access(key.GetAccess()),
      m_open(key.IsOpen()) {}

namespace {

// The checks go from the handle to the data: a closed key, a missing right, then a missing value.
// The key is looked for only after Get fails, to tell a missing value from a key that has been
// deleted.
ProfileValue ReadOrThrow(const QString& path, const QString& name, bool open, REGSAM access) {
    if (!open) KsclThrowSysErrorException(ERROR_INVALID_HANDLE);
    if (!(access & KEY_QUERY_VALUE)) KsclThrowSysErrorException(ERROR_ACCESS_DENIED);
    ProfileStore& store = ProfileStore::Instance();
    std::optional<ProfileValue> value = store.Get(path, name);
    if (!value) {
        KsclThrowSysErrorException(store.KeyExists(path) ? ERROR_FILE_NOT_FOUND
                                                         : ERROR_KEY_DELETED);
    }
    return *value;
}

// Tests the state copied from the key first and the store last, so a closed or read-only value
// object throws before the store is asked.
void CheckWritable(const QString& path, bool open, REGSAM access) {
    if (!open) KsclThrowSysErrorException(ERROR_INVALID_HANDLE);
    if (!(access & KEY_SET_VALUE)) KsclThrowSysErrorException(ERROR_ACCESS_DENIED);
    if (!ProfileStore::Instance().KeyExists(path)) KsclThrowSysErrorException(ERROR_KEY_DELETED);
}

} // namespace

CKsclRegValue::operator CString() const {
    ProfileValue value = ReadOrThrow(m_path, m_name, m_open, m_access);
    if (!value.IsText()) KsclThrowSysErrorException(ERROR_DATATYPE_MISMATCH);
    return CString(value.ToString());
}

// Text is not converted here, unlike in CKsclProfile::GetProfileIntA, and a REG_DWORD whose data
// is not four bytes long also counts as a mismatch.
DWORD CKsclRegValue::GetDWORD() const {
    ProfileValue value = ReadOrThrow(m_path, m_name, m_open, m_access);
    if (!value.IsDword()) KsclThrowSysErrorException(ERROR_DATATYPE_MISMATCH);
    return value.ToDword();
}

// The size counts UTF-8 bytes: the string "abc" answers 4. It needs KEY_QUERY_VALUE just as
// reading the data does.
DWORD CKsclRegValue::QuerySize() const {
    return DWORD(ReadOrThrow(m_path, m_name, m_open, m_access).data.size());
}

// A caller can ask for the size with a null pBuffer, where nSize is ignored, and call again with
// enough room. *pType is set after the size check, so it stays unchanged when ERROR_MORE_DATA is
// thrown.
DWORD CKsclRegValue::Read(LPDWORD pType, LPVOID pBuffer, DWORD nSize) const {
    ProfileValue value = ReadOrThrow(m_path, m_name, m_open, m_access);
    DWORD size = DWORD(value.data.size());
    if (pBuffer) {
        if (nSize < size) KsclThrowSysErrorException(ERROR_MORE_DATA);
        if (size) std::memcpy(pBuffer, value.data.constData(), size);
    }
    if (pType) *pType = value.type;
    return size;
}

void CKsclRegValue::Write(LPCTSTR lpszValue) {
    if (!lpszValue) KsclThrowSysErrorException(ERROR_INVALID_PARAMETER);
    CheckWritable(m_path, m_open, m_access);
    // The last argument forbids creating the key. If it is removed between the check and this
    // call, the write throws and does not bring the key back.
    if (!ProfileStore::Instance().Set(m_path, m_name, ProfileValue::FromString(FromUtf8(lpszValue)),
                                      false))
        KsclThrowSysErrorException(ERROR_KEY_DELETED);
}

// Type and bytes are stored as given. A REG_DWORD written with a size other than 4 is therefore
// refused later by GetDWORD.
void CKsclRegValue::Write(DWORD dwType, LPCVOID pData, DWORD nSize) {
    if (nSize && !pData) KsclThrowSysErrorException(ERROR_INVALID_PARAMETER);
    CheckWritable(m_path, m_open, m_access);
    ProfileValue value{dwType, QByteArray(static_cast<const char*>(pData), qsizetype(nSize))};
    if (!ProfileStore::Instance().Set(m_path, m_name, value, false))
        KsclThrowSysErrorException(ERROR_KEY_DELETED);
}

// A missing value is an error here, while CKsclProfile::WriteProfileString answers TRUE for it.
void CKsclRegValue::Delete() {
    CheckWritable(m_path, m_open, m_access);
    if (!ProfileStore::Instance().Remove(m_path, m_name))
        KsclThrowSysErrorException(ERROR_FILE_NOT_FOUND);
}

// ---------------------------------------------------------------------------------
// Enumerators

BOOL CKsclEnumRegKey::Next(CString& strName) {
    // The index stops at the end, so further calls keep answering FALSE and leave strName as it
    // was.
    if (m_nNext >= m_names.size()) return FALSE;
    strName = m_names[m_nNext++];
    return TRUE;
}

BOOL CKsclEnumRegValue::Next(CString& strName) {
    if (m_nNext >= m_names.size()) return FALSE;
    strName = m_names[m_nNext++];
    return TRUE;
}

// ---------------------------------------------------------------------------------
// CKsclRegKey

CKsclRegKey::~CKsclRegKey() {
    Close();
}

// A handle that is not in kRoots leaves the object closed without throwing; the next Open or
// Create then throws ERROR_INVALID_HANDLE.
CKsclRegKey& CKsclRegKey::operator=(HKEY hRoot) {
    Close();
    m_path = RootName(hRoot);
    m_open = !m_path.isEmpty();
    m_access = m_open ? KEY_ALL_ACCESS : 0;
    return *this;
}

QString CKsclRegKey::RootName(HKEY hRoot) {
    for (const RootEntry& r : kRoots)
        if (reinterpret_cast<UINT_PTR>(hRoot) == r.handle) return QLatin1String(r.name);
    return {};
}

void CKsclRegKey::CheckOpen() const {
    if (!m_open) KsclThrowSysErrorException(ERROR_INVALID_HANDLE);
    if (!ProfileStore::Instance().KeyExists(m_path)) KsclThrowSysErrorException(ERROR_KEY_DELETED);
}

// The members change only after the existence check, so a failed Open keeps the old key. A null or
// empty path stays on the same key and just replaces the access mask.
void CKsclRegKey::Open(LPCTSTR lpszPath, REGSAM samDesired) {
    CheckOpen();
    QString path = ProfileStore::Join(m_path, FromUtf8(lpszPath));
    if (!ProfileStore::Instance().KeyExists(path)) KsclThrowSysErrorException(ERROR_FILE_NOT_FOUND);
    m_path = path;
    m_access = samDesired;
}

void CKsclRegKey::Create(LPCTSTR lpszPath, REGSAM samDesired, DWORD dwOptions,
                         LPDWORD pdwDisposition, LPSECURITY_ATTRIBUTES pSecurity,
                         LPCTSTR lpszClass) {
    (void)dwOptions;
    (void)pSecurity;
    (void)lpszClass;
    CheckOpen();
    QString path = ProfileStore::Join(m_path, FromUtf8(lpszPath));
    // Becomes true when at least one level was added. For "A\B" with only A present, the
    // disposition is REG_CREATED_NEW_KEY.
    bool created = false;
    if (!ProfileStore::Instance().CreateKey(path, &created))
        KsclThrowSysErrorException(ERROR_BADKEY);
    if (pdwDisposition) *pdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    m_path = path;
    m_access = samDesired;
}

void CKsclRegKey::Close() {
    if (!m_open) return;
    // Flush's result is not reported. After a failed write the store stays dirty, so a later flush
    // tries again.
    ProfileStore::Instance().Flush();
    m_open = false;
    m_path.clear();
    m_access = 0;
}

CKsclEnumRegKey CKsclRegKey::GetEnumKey() const {
    CheckOpen();
    if (!(m_access & KEY_ENUMERATE_SUB_KEYS)) KsclThrowSysErrorException(ERROR_ACCESS_DENIED);
    return CKsclEnumRegKey(ProfileStore::Instance().Keys(m_path));
}

CKsclEnumRegValue CKsclRegKey::GetEnumValue() const {
    CheckOpen();
    if (!(m_access & KEY_QUERY_VALUE)) KsclThrowSysErrorException(ERROR_ACCESS_DENIED);
    return CKsclEnumRegValue(ProfileStore::Instance().Values(m_path));
}

void CKsclRegKey::Delete(LPCTSTR lpszSubKey, BOOL bTree) {
    CheckOpen();
    // A name without parts, such as "" or "\", would resolve to the held key itself, so it is
    // refused before anything can be deleted.
    QString sub = FromUtf8(lpszSubKey);
    if (sub.split(QLatin1Char('\\'), Qt::SkipEmptyParts).isEmpty())
        KsclThrowSysErrorException(ERROR_INVALID_PARAMETER);
    ProfileStore& store = ProfileStore::Instance();
    QString path = ProfileStore::Join(m_path, sub);
    if (!store.KeyExists(path)) KsclThrowSysErrorException(ERROR_FILE_NOT_FOUND);
    if (!store.RemoveKey(path, bTree != FALSE)) KsclThrowSysErrorException(ERROR_ACCESS_DENIED);
}

/*
 * Reads and writes settings through a profile object that is bound, when it is made, either to a
 * key of the shared ProfileStore or to a parsed INI file. Indexing a profile gives a section and
 * indexing that gives an entry; both are light handles with a plain pointer to the profile, so
 * they must not outlive it. Reads go through ReadValue, which chooses between the two sources,
 * while writes to an INI-backed profile answer FALSE. The defaults live in the profile and not in
 * the handles, so a later SetDefault also changes what existing entries answer.
 */
#include "platform/profile/KsclProfile.h"

#include "platform/profile/IniFile.h"
#include "platform/profile/Registry.h"

#include <QDir>

#include <cstring>
#include <mutex>

namespace {

// Guards the folder below, which the whole process shares. The function-local static is built on
// first use, so it is ready even for a static object that calls in early.
std::mutex& IniFolderMutex() {
    static std::mutex m;
    return m;
}

// Callers hold IniFolderMutex while they use the reference. An empty string means that no folder
// was set.
QString& IniFolder() {
    static QString folder;
    return folder;
}

// Empty parts are dropped, so "A\\B\" and "A\B" both give the list A, B and compare equal.
QStringList SplitPath(const QString& path) {
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString FromUtf8(LPCTSTR text) {
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// ---------------------------------------------------------------------------------
// CKsclProfEntry

CKsclProfEntry::CKsclProfEntry(CKsclProfile* pProfile, const CString& section, const CString& entry,
                               bool valid)
    : m_pProfile(pProfile), m_section(section), m_entry(entry), m_valid(valid) {}

// An invalid entry answers the default without looking anything up, because its names may be empty
// and could address something else.
int CKsclProfEntry::GetInt() const {
    if (!m_valid) return m_pProfile->GetDefaultInt();
    return m_pProfile->GetProfileIntA(m_section, m_entry, m_pProfile->GetDefaultInt());
}

CString CKsclProfEntry::GetStr() const {
    if (!m_valid) return m_pProfile->GetDefaultStr();
    return m_pProfile->GetProfileStringA(m_section, m_entry, m_pProfile->GetDefaultStr());
}

BOOL CKsclProfEntry::Write(int nValue) {
    return m_valid && m_pProfile->WriteProfileInt(m_section, m_entry, nValue);
}

BOOL CKsclProfEntry::Write(LPCTSTR lpszValue) {
    return m_valid && m_pProfile->WriteProfileString(m_section, m_entry, lpszValue);
}

// The null value is what makes WriteProfileString remove the entry.
BOOL CKsclProfEntry::Delete() {
    return m_valid && m_pProfile->WriteProfileString(m_section, m_entry, nullptr);
}

// Assignment copies the stored value and does not rebind the handle: the profile, section and
// entry on the left stay as they are. Nothing is written when the target is invalid or is the
// source object itself.
CKsclProfEntry& CKsclProfEntry::operator=(const CKsclProfEntry& source) {
    if (this == &source || !m_valid) return *this;
    const CKsclProfile* from = source.m_pProfile;
    std::optional<ProfileValue> value;
    // An invalid source counts as a missing value, so the source profile's default is written.
    if (source.m_valid) value = from->ReadValue(source.m_section, source.m_entry);
    if (value) {
        // A registry value goes over whole, so a REG_BINARY or REG_MULTI_SZ entry arrives with its
        // type and bytes, which the text path could not carry.
        if (from->IsIniFile())
            Write(CString(value->ToString()));
        else
            m_pProfile->WriteValue(m_section, m_entry, *value);
    } else if (from->IsDefaultText()) {
        Write(from->GetDefaultStr());
    } else {
        Write(from->GetDefaultInt());
    }
    return *this;
}

// ---------------------------------------------------------------------------------
// CKsclProfSection

CKsclProfEntry CKsclProfSection::operator[](UINT nEntryId) const {
    // A failed load still gives an entry object, marked invalid, so a chained read needs no check
    // and ends in the default.
    CString entry;
    bool loaded = entry.LoadString(nEntryId);
    return CKsclProfEntry(m_pProfile, m_section, entry, m_valid && loaded);
}

CKsclProfEntry CKsclProfSection::operator[](LPCTSTR lpszEntry) const {
    return CKsclProfEntry(m_pProfile, m_section, CString(lpszEntry), m_valid && lpszEntry);
}

// ---------------------------------------------------------------------------------
// CKsclProfile

CKsclProfile::CKsclProfile(int nReserved, LPCTSTR lpszName, LPCTSTR lpszFile, int nRegistry) {
    (void)nReserved;
    // Without a file name the members keep their initial values: m_bApplication stays true and
    // m_ini stays null.
    if (!lpszFile) return;
    m_bApplication = false;
    if (nRegistry) {
        m_strKey = lpszFile;
        return;
    }
    QString file = QString::fromUtf8(lpszFile);
    QString path;
    if (QDir::isAbsolutePath(file)) {
        // An absolute path is taken exactly as written, without the search that ignores case.
        if (QFile::exists(file)) path = file;
    } else {
        QString folder = FromUtf8(lpszName);
        if (folder.isEmpty()) folder = GetIniFolder().q();
        path = IniFile::Find(folder, file);
    }
    // The presence of m_ini alone marks the object as INI-backed, so it is made even when no file
    // was found. Such a profile acts as an empty INI file and does not fall through to the
    // registry store.
    m_ini = std::make_unique<IniFile>();
    if (!path.isEmpty() && m_ini->Load(path)) m_strFilePath = path;
}

// Flush saves the whole shared store, not just this object's section, and returns at once when
// nothing changed. An INI-backed profile has written nothing there.
CKsclProfile::~CKsclProfile() {
    if (!m_ini) ProfileStore::Instance().Flush();
}

// The number and the text are kept side by side, and the flag only tells which was set last.
// GetStr still answers the earlier text default after this call.
void CKsclProfile::SetDefault(int nDefault) {
    m_nDefault = nDefault;
    m_bDefaultText = FALSE;
}

void CKsclProfile::SetDefault(LPCTSTR lpszDefault) {
    m_strDefault = lpszDefault;
    m_bDefaultText = TRUE;
}

CKsclProfSection CKsclProfile::operator[](UINT nSectionId) {
    CString section;
    bool loaded = section.LoadString(nSectionId);
    return CKsclProfSection(this, section, loaded);
}

CKsclProfSection CKsclProfile::operator[](LPCTSTR lpszSection) {
    return CKsclProfSection(this, CString(lpszSection), lpszSection != nullptr);
}

// The application's path is asked for on each call, so a later ProfileStore::SetApplicationKey
// also moves profiles that already exist.
CString CKsclProfile::GetKeyPath() const {
    if (m_ini) return CString();
    if (m_bApplication) return CString(ProfileStore::ApplicationPath());
    return CString(ProfileStore::Join(QStringLiteral("HKEY_CURRENT_USER\\Software"), m_strKey.q()));
}

void CKsclProfile::SetIniFolder(const CString& folder) {
    std::lock_guard lock(IniFolderMutex());
    IniFolder() = folder.q();
}

CString CKsclProfile::GetIniFolder() {
    std::lock_guard lock(IniFolderMutex());
    return IniFolder().isEmpty() ? CString(ProfileStore::DefaultFolder()) : CString(IniFolder());
}

// A null or empty section gives the profile's own key, as Join leaves out an empty part.
QString CKsclProfile::SectionPath(LPCTSTR lpszSection) const {
    return ProfileStore::Join(GetKeyPath().q(), FromUtf8(lpszSection));
}

std::optional<ProfileValue> CKsclProfile::ReadValue(LPCTSTR lpszSection, LPCTSTR lpszEntry) const {
    if (!lpszSection || !lpszEntry) return std::nullopt;
    if (m_ini) {
        std::optional<QString> text = m_ini->Get(FromUtf8(lpszSection), FromUtf8(lpszEntry));
        if (!text) return std::nullopt;
        return ProfileValue::FromString(*text);
    }
    return ProfileStore::Instance().Get(SectionPath(lpszSection), FromUtf8(lpszEntry));
}

BOOL CKsclProfile::WriteValue(LPCTSTR lpszSection, LPCTSTR lpszEntry, const ProfileValue& value) {
    // The older versions' files are only read.
    if (m_ini || !lpszSection || !lpszEntry) return FALSE;
    return ProfileStore::Instance().Set(SectionPath(lpszSection), FromUtf8(lpszEntry), value);
}

// Text is converted too: "12abc" gives 12, and text without leading digits gives 0, not nDefault.
// The default is for a missing entry or a type that AsInt refuses, such as REG_BINARY.
int CKsclProfile::GetProfileIntA(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    std::optional<ProfileValue> value = ReadValue(lpszSection, lpszEntry);
    std::optional<int> n = value ? value->AsInt() : std::nullopt;
    return n ? *n : nDefault;
}

// A DWORD is answered as signed decimal text, so 0xFFFFFFFF reads as "-1".
CString CKsclProfile::GetProfileStringA(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                        LPCTSTR lpszDefault) {
    std::optional<ProfileValue> value = ReadValue(lpszSection, lpszEntry);
    std::optional<QString> text = value ? value->AsText() : std::nullopt;
    return text ? CString(*text) : CString(lpszDefault);
}

BOOL CKsclProfile::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    return WriteValue(lpszSection, lpszEntry, ProfileValue::FromDword(DWORD(nValue)));
}

BOOL CKsclProfile::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    // The INI test is repeated here because the branches below go straight to the store and not
    // through WriteValue.
    if (m_ini || !lpszSection) return FALSE;
    ProfileStore& store = ProfileStore::Instance();
    QString path = SectionPath(lpszSection);
    // The paths are compared part by part, since a section name of backslashes alone also resolves
    // to the profile's own key. A section that does not exist counts as deleted.
    if (!lpszEntry) {
        // The profile's own key is never removed through an empty section name.
        if (SplitPath(path) == SplitPath(GetKeyPath().q())) return FALSE;
        return !store.KeyExists(path) || store.RemoveKey(path, true);
    }
    if (!lpszValue) {
        // Remove's result is not passed on, so deleting an entry that does not exist also answers
        // TRUE.
        store.Remove(path, FromUtf8(lpszEntry));
        return TRUE;
    }
    return store.Set(path, FromUtf8(lpszEntry), ProfileValue::FromString(FromUtf8(lpszValue)));
}

// The array is emptied first, so a missing entry leaves no old strings in it. Plain text is not
// taken as a list, so an INI file gives 0.
int CKsclProfile::GetProfileStrings(LPCTSTR lpszSection, LPCTSTR lpszEntry, CStringArray& strings) {
    strings.RemoveAll();
    std::optional<ProfileValue> value = ReadValue(lpszSection, lpszEntry);
    if (!value || value->type != REG_MULTI_SZ) return 0;
    for (const QString& s : value->ToStrings())
        strings.Add(CString(s));
    return strings.GetSize();
}

BOOL CKsclProfile::WriteProfileStrings(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                       const CStringArray& strings) {
    QStringList list;
    for (int i = 0; i < strings.GetSize(); ++i)
        list.append(strings[i].q());
    return WriteValue(lpszSection, lpszEntry, ProfileValue::FromStrings(list));
}

BOOL CKsclProfile::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPVOID pData,
                                    UINT nBytes) {
    std::optional<ProfileValue> value = ReadValue(lpszSection, lpszEntry);
    // A null buffer is accepted only with nBytes 0, where an empty binary value answers TRUE.
    if (!value || value->type != REG_BINARY || value->data.size() != qsizetype(nBytes) ||
        (nBytes && !pData))
        return FALSE;
    if (nBytes) std::memcpy(pData, value->data.constData(), nBytes);
    return TRUE;
}

BOOL CKsclProfile::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCVOID pData,
                                      UINT nBytes) {
    if (nBytes && !pData) return FALSE;
    QByteArray bytes(static_cast<const char*>(pData), qsizetype(nBytes));
    return WriteValue(lpszSection, lpszEntry, ProfileValue::FromBinary(bytes));
}

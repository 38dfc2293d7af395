#pragma once
// CKsclProfile: the base class library's settings store. One object reads and
// writes one place:
//   CKsclProfile()                        the application's profile, one key per
//                                         section below the application's key
//                                         (ProfileStore::ApplicationPath);
//   CKsclProfile(0, "", name, 1)          the key "name" below HKEY_CURRENT_USER\Software;
//   CKsclProfile(0, folder, file, 0)      an older version's INI file, read-only: an
//                                         absolute path, or a name looked up (without
//                                         regard to case) in folder, or in the INI
//                                         folder when folder is empty.
// A read of a missing value answers the default last set on the object, so callers
// set the default first:  p.SetDefault(1); int n = p[780][802].GetInt();
// Sections and entries are named by string-table id or by text; "\" in a section
// name reaches a key below the section.
#include "platform/core/CollArrays.h"
#include "platform/core/String.h"
#include "platform/profile/ProfileStore.h"

#include <QStringList>

#include <memory>
#include <optional>

class CKsclProfile;
class IniFile;

// One entry of one section of a profile.
class CKsclProfEntry {
public:
    CKsclProfEntry(CKsclProfile* pProfile, const CString& section, const CString& entry,
                   bool valid);
    CKsclProfEntry(const CKsclProfEntry&) = default;

    // The stored value, or the profile's default when there is none.
    int GetInt() const;
    CString GetStr() const;
    operator CString() const { return GetStr(); }

    BOOL Write(int nValue);
    BOOL Write(LPCTSTR lpszValue); // NULL deletes the entry
    BOOL Write(const CString& strValue) { return Write(LPCTSTR(strValue)); }
    BOOL Delete();

    // Copies another profile's entry here, with its type; a missing source value
    // writes the source profile's default (its text when the text default was set
    // last, else its number). Values of an INI file are copied as text.
    CKsclProfEntry& operator=(const CKsclProfEntry& source);

    const CString& GetSection() const { return m_section; }
    const CString& GetEntry() const { return m_entry; }

private:
    CKsclProfile* m_pProfile;
    CString m_section;
    CString m_entry;
    bool m_valid; // false when a string-table name could not be loaded
};

// One section of a profile, indexed by entry.
class CKsclProfSection {
public:
    CKsclProfSection(CKsclProfile* pProfile, const CString& section, bool valid)
        : m_pProfile(pProfile), m_section(section), m_valid(valid) {}

    CKsclProfEntry operator[](UINT nEntryId) const;
    CKsclProfEntry operator[](int nEntryId) const { return (*this)[UINT(nEntryId)]; }
    CKsclProfEntry operator[](LPCTSTR lpszEntry) const;
    CKsclProfEntry operator[](const CString& strEntry) const { return (*this)[LPCTSTR(strEntry)]; }

    const CString& GetName() const { return m_section; }

private:
    CKsclProfile* m_pProfile;
    CString m_section;
    bool m_valid;
};

class CKsclProfile {
public:
    explicit CKsclProfile(int nReserved = 0, LPCTSTR lpszName = "", LPCTSTR lpszFile = nullptr,
                          int nRegistry = 0);
    virtual ~CKsclProfile();
    CKsclProfile(const CKsclProfile&) = delete;
    CKsclProfile& operator=(const CKsclProfile&) = delete;

    // Defaults of the next reads.
    void SetDefault(int nDefault);
    void SetDefault(LPCTSTR lpszDefault);
    void SetDefault(const CString& strDefault) { SetDefault(LPCTSTR(strDefault)); }
    int GetDefaultInt() const { return m_nDefault; }
    const CString& GetDefaultStr() const { return m_strDefault; }
    BOOL IsDefaultText() const { return m_bDefaultText; }

    CKsclProfSection operator[](UINT nSectionId);
    CKsclProfSection operator[](int nSectionId) { return (*this)[UINT(nSectionId)]; }
    CKsclProfSection operator[](LPCTSTR lpszSection);
    CKsclProfSection operator[](const CString& strSection) { return (*this)[LPCTSTR(strSection)]; }

    int GetProfileIntA(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    CString GetProfileStringA(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                              LPCTSTR lpszDefault = nullptr);
    int GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
        return GetProfileIntA(lpszSection, lpszEntry, nDefault);
    }
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                             LPCTSTR lpszDefault = nullptr) {
        return GetProfileStringA(lpszSection, lpszEntry, lpszDefault);
    }
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // A NULL entry deletes the whole section with the keys below it; a NULL value
    // deletes the entry.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    // A list of strings in one entry; answers the number read (0 when missing).
    int GetProfileStrings(LPCTSTR lpszSection, LPCTSTR lpszEntry, CStringArray& strings);
    BOOL WriteProfileStrings(LPCTSTR lpszSection, LPCTSTR lpszEntry, const CStringArray& strings);

    // Exactly nBytes of binary data; FALSE (and the buffer untouched) when the entry
    // is missing or holds another size or type.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPVOID pData, UINT nBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCVOID pData, UINT nBytes);

    BOOL IsIniFile() const { return m_ini != nullptr; }
    // The INI file read (empty when it was not found) or the registry key.
    const CString& GetFilePath() const { return m_strFilePath; }
    CString GetKeyPath() const;

    // The folder where INI files named without a folder are looked up (by default
    // the profile's folder).
    static void SetIniFolder(const CString& folder);
    static CString GetIniFolder();

    // The stored value of an entry; an INI value comes as text.
    std::optional<ProfileValue> ReadValue(LPCTSTR lpszSection, LPCTSTR lpszEntry) const;
    BOOL WriteValue(LPCTSTR lpszSection, LPCTSTR lpszEntry, const ProfileValue& value);

private:
    QString SectionPath(LPCTSTR lpszSection) const;

    std::unique_ptr<IniFile> m_ini;
    CString m_strFilePath;
    CString m_strKey; // below HKEY_CURRENT_USER\Software; empty for the application's
    bool m_bApplication = true;
    int m_nDefault = 0;
    CString m_strDefault;
    BOOL m_bDefaultText = FALSE;
};

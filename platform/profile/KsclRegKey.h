#pragma once
// The base class library's registry classes over the profile store. A key object
// holds the path of one key: a root given by assignment, then the key that Open or
// Create reached from there. Failures throw CKsclSysErrorException with the
// registry's error code (ERROR_FILE_NOT_FOUND for a missing key or value).
//     CKsclRegKey key;
//     key = HKEY_CURRENT_USER;
//     key.Open("Software\\VOLA\\CommonData\\USER_Template", KEY_READ);
//     CString folder = key["TomuFileFolder"];
#include "platform/core/String.h"
#include "platform/profile/KsclSysErrorException.h"
#include "platform/profile/Registry.h"

#include <QStringList>

class CKsclRegKey;

// One value of a key (which need not exist).
class CKsclRegValue {
public:
    CKsclRegValue(const CKsclRegKey& key, LPCTSTR lpszName);

    // A string value; throws when it is missing or not a string.
    operator CString() const;
    // A DWORD value; throws when it is missing or not a DWORD.
    DWORD GetDWORD() const;
    // The size of the data in bytes (a string's terminating NUL included).
    DWORD QuerySize() const;
    // Copies the data into pBuffer (NULL: only the size is answered) and answers its
    // size; throws ERROR_MORE_DATA when nSize is too small.
    DWORD Read(LPDWORD pType, LPVOID pBuffer, DWORD nSize) const;
    void Write(LPCTSTR lpszValue);
    void Write(DWORD dwType, LPCVOID pData, DWORD nSize);
    void Delete();

private:
    QString m_path;
    QString m_name;
    REGSAM m_access;
    bool m_open;
};

// The names of a key's sub-keys or values, taken when the enumerator is made, so
// that keys and values may be deleted while the names are walked.
class CKsclEnumRegKey {
public:
    explicit CKsclEnumRegKey(const QStringList& names) : m_names(names) {}
    // The next name; FALSE when there is none left.
    BOOL Next(CString& strName);

private:
    QStringList m_names;
    int m_nNext = 0;
};

class CKsclEnumRegValue {
public:
    explicit CKsclEnumRegValue(const QStringList& names) : m_names(names) {}
    BOOL Next(CString& strName);

private:
    QStringList m_names;
    int m_nNext = 0;
};

class CKsclRegKey {
public:
    CKsclRegKey() = default;
    CKsclRegKey(HKEY hRoot) { *this = hRoot; }
    ~CKsclRegKey();
    CKsclRegKey(const CKsclRegKey&) = default;
    CKsclRegKey& operator=(const CKsclRegKey&) = default;

    // Starts again from a predefined root.
    CKsclRegKey& operator=(HKEY hRoot);

    // Opens a key below the one held; throws when it is missing.
    void Open(LPCTSTR lpszPath, REGSAM samDesired = KEY_ALL_ACCESS);
    // Opens a key below the one held, creating what is missing; *pdwDisposition
    // tells REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
    void Create(LPCTSTR lpszPath, REGSAM samDesired = KEY_ALL_ACCESS,
                DWORD dwOptions = REG_OPTION_NON_VOLATILE, LPDWORD pdwDisposition = nullptr,
                LPSECURITY_ATTRIBUTES pSecurity = nullptr, LPCTSTR lpszClass = nullptr);
    // Lets the key go and writes the profile when it changed.
    void Close();
    BOOL IsOpen() const { return m_open; }

    CKsclRegValue operator[](LPCTSTR lpszValueName) const {
        return CKsclRegValue(*this, lpszValueName);
    }

    CKsclEnumRegKey GetEnumKey() const;
    CKsclEnumRegValue GetEnumValue() const;

    // Deletes a sub-key; with bTree its sub-keys go with it, without it a key that
    // still has sub-keys is refused (ERROR_ACCESS_DENIED).
    void Delete(LPCTSTR lpszSubKey, BOOL bTree);

    // "HKEY_CURRENT_USER\Software\..."; empty when no key is held.
    const QString& GetPath() const { return m_path; }
    REGSAM GetAccess() const { return m_access; }

    // The name of a predefined root; empty for any other handle.
    static QString RootName(HKEY hRoot);

private:
    // Throws unless a key is held and still exists.
    void CheckOpen() const;

    QString m_path;
    REGSAM m_access = 0;
    bool m_open = false;
};

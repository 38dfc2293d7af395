#pragma once
// CProfileStringList: an ordered list of strings kept in one entry of a settings
// store (histories, choice lists, lists of named settings).
#include "platform/core/CollArrays.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class CKsclProfile;

class CProfileStringList {
public:
    // Without a profile the list uses the application's own profile, which it owns.
    CProfileStringList(UINT nSectionId, UINT nEntryId, CKsclProfile* pProfile = nullptr,
                       BOOL bLoad = FALSE);
    CProfileStringList(LPCTSTR lpszSection, LPCTSTR lpszEntry, CKsclProfile* pProfile = nullptr,
                       BOOL bLoad = FALSE);
    ~CProfileStringList();
    CProfileStringList(const CProfileStringList&) = delete;
    CProfileStringList& operator=(const CProfileStringList&) = delete;

    // A non-NULL section empties the list; a non-empty one also replaces the section.
    void SetKey(LPCTSTR lpszEntry, LPCTSTR lpszSection = nullptr, BOOL bLoad = FALSE);
    // A section id of 0xFFFF keeps the section and the strings.
    void SetKeyById(UINT nEntryId, UINT nSectionId = 0xFFFF, BOOL bLoad = FALSE);

    void Load();
    BOOL Save();

    int GetStrings(CStringArray& strings) const;
    void SetStrings(const CStringArray& strings, BOOL bSave = FALSE);
    // An index below 0 or not below the count appends; answers the new count.
    int SetAt(const CString& str, int nIndex = -1);
    // -1 removes all; an index outside the list does nothing.
    void RemoveAt(int nIndex);

    int GetCount() const { return m_nCount; }
    const CString& GetAt(int nIndex) const { return m_strings.GetAt(nIndex); }
    const CString& GetSection() const { return m_strSection; }
    const CString& GetEntry() const { return m_strEntry; }
    CKsclProfile* GetProfile() const { return m_pProfile; }

private:
    void Init(CKsclProfile* pProfile, BOOL bLoad);
    void Empty();

    CKsclProfile* m_pProfile = nullptr;
    BOOL m_bOwnProfile = FALSE;
    CString m_strSection;
    CString m_strEntry;
    CStringArray m_strings;
    int m_nCount = 0;
};

/*
 * Holds the strings in memory together with the section and entry that name them in the store.
 * Load and Save move the whole list at once; edits stay in memory until Save, or SetStrings with
 * bSave, writes them. Each change sets m_nCount again from the array, which GetCount and the index
 * checks rely on.
 */
#include "support/ProfileStringList.h"

#include "platform/profile/KsclProfile.h"

namespace {
CString Loaded(UINT nId) {
    CString str;
    str.LoadString(nId);
    return str;
}
} // namespace

CProfileStringList::CProfileStringList(UINT nSectionId, UINT nEntryId, CKsclProfile* pProfile,
                                       BOOL bLoad)
    : m_strSection(Loaded(nSectionId)), m_strEntry(Loaded(nEntryId)) {
    // Called from the body because a load needs the section and entry already set.
    Init(pProfile, bLoad);
}

CProfileStringList::CProfileStringList(LPCTSTR lpszSection, LPCTSTR lpszEntry,
                                       CKsclProfile* pProfile, BOOL bLoad)
    : m_strSection(lpszSection ? lpszSection : ""), m_strEntry(lpszEntry ? lpszEntry : "") {
    Init(pProfile, bLoad);
}

CProfileStringList::~CProfileStringList() {
    // A profile passed in stays the caller's and must outlive the list.
    if (m_bOwnProfile) delete m_pProfile;
}

void CProfileStringList::Init(CKsclProfile* pProfile, BOOL bLoad) {
    m_pProfile = pProfile;
    if (!m_pProfile) {
        m_pProfile = new CKsclProfile();
        m_bOwnProfile = TRUE;
    }
    if (bLoad) Load();
}

void CProfileStringList::Empty() {
    m_strings.RemoveAll();
    m_nCount = 0;
}

// SetKey("b") keeps the strings, so a following Save writes them under the new entry. SetKey("b",
// "") empties the list but keeps the section.
void CProfileStringList::SetKey(LPCTSTR lpszEntry, LPCTSTR lpszSection, BOOL bLoad) {
    if (lpszSection) {
        Empty();
        if (*lpszSection) m_strSection = lpszSection;
    }
    m_strEntry = lpszEntry ? lpszEntry : "";
    if (bLoad) Load();
}

void CProfileStringList::SetKeyById(UINT nEntryId, UINT nSectionId, BOOL bLoad) {
    if (nSectionId != 0xFFFF) {
        Empty();
        CString section = Loaded(nSectionId);
        if (!section.IsEmpty()) m_strSection = section;
    }
    m_strEntry = Loaded(nEntryId);
    if (bLoad) Load();
}

void CProfileStringList::Load() {
    Empty();
    m_nCount = m_pProfile->GetProfileStrings(m_strSection, m_strEntry, m_strings);
    // The store answers what it read; the array is the truth if the two differ.
    m_nCount = m_strings.GetSize();
}

BOOL CProfileStringList::Save() {
    return m_pProfile->WriteProfileStrings(m_strSection, m_strEntry, m_strings);
}

int CProfileStringList::GetStrings(CStringArray& strings) const {
    strings.RemoveAll();
    for (int i = 0; i < m_nCount; ++i)
        strings.Add(m_strings.GetAt(i));
    return m_nCount;
}

void CProfileStringList::SetStrings(const CStringArray& strings, BOOL bSave) {
    Empty();
    for (int i = 0; i < strings.GetSize(); ++i)
        m_strings.Add(strings.GetAt(i));
    m_nCount = m_strings.GetSize();
    if (bSave) Save();
}

// With three strings, index 1 replaces and answers 3, while index 3 or -1 appends and answers 4.
int CProfileStringList::SetAt(const CString& str, int nIndex) {
    if (nIndex < 0 || nIndex >= m_nCount) {
        m_strings.Add(str);
        m_nCount = m_strings.GetSize();
    } else {
        m_strings.SetAt(nIndex, str);
    }
    return m_nCount;
}

void CProfileStringList::RemoveAt(int nIndex) {
    // Only -1 clears the list; other negative indexes fall through both tests.
    if (nIndex == -1) {
        Empty();
    } else if (nIndex >= 0 && nIndex < m_nCount) {
        m_strings.RemoveAt(nIndex);
        m_nCount = m_strings.GetSize();
    }
}

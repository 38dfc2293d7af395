/*
 * Loads and saves list blocks held as parallel arrays, where one index picks the same entry in
 * each; Serialize must read the arrays in the order Write puts them out.
 */
#include "postal/BlockIdx.h"

#include "postal/ZipMatch.h"

void CPrefIdx::Serialize(CZipInput& in) {
    m_tblIndex = in.ReadWordArray();
    m_offsets = in.ReadDwordArray();
}

void CPrefIdx::Write(CZipOutput& out) const {
    out.WriteWordArray(m_tblIndex);
    out.WriteDwordArray(m_offsets);
}

BOOL CPrefIdx::GetEntry(int i, int* pTblIndex, DWORD* pOffset) const {
    // GetCount is the shorter array's length: with 3 indices and 2 offsets, entry 2 is refused and
    // the outputs stay untouched.
    if (i < 0 || i >= GetCount()) return FALSE;
    if (pTblIndex) *pTblIndex = m_tblIndex[size_t(i)];
    if (pOffset) *pOffset = m_offsets[size_t(i)];
    return TRUE;
}

void CCityIdx::Serialize(CZipInput& in) {
    // Derived from m_names, so a reload must drop them or NormalisedNames would keep answering the
    // old list.
    m_normalised.clear();
    m_normalisedMade = false;
    m_names = in.ReadStringArray();
    m_offsets = in.ReadDwordArray();
    m_marks = in.ReadString();
}

void CCityIdx::Write(CZipOutput& out) const {
    out.WriteStringArray(m_names);
    out.WriteDwordArray(m_offsets);
    out.WriteString(m_marks);
}

BOOL CCityIdx::GetEntry(int i, CString* pName, char16_t* pMark, DWORD* pOffset) const {
    if (i < 0 || i >= GetCount()) return FALSE;
    if (pName) *pName = m_names[size_t(i)];
    if (pMark) *pMark = GetMark(i);
    if (pOffset) *pOffset = m_offsets[size_t(i)];
    return TRUE;
}

char16_t CCityIdx::GetMark(int i) const {
    // GetCount ignores m_marks, so a valid entry may lack a mark and gets a blank.
    return (i >= 0 && i < m_marks.GetLength()) ? m_marks[i] : char16_t(' ');
}

const std::vector<CString>& CCityIdx::NormalisedNames() const {
    if (!m_normalisedMade) {
        // A copy in the same order: its indices fit GetEntry, and Write still stores the original
        // spelling.
        m_normalised = m_names;
        for (CString& name : m_normalised)
            NormaliseName(name);
        m_normalisedMade = true;
    }
    return m_normalised;
}

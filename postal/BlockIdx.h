#pragma once
// The list blocks of the .kxz file: the prefectures of a division, the cities of a
// prefecture, the words of a city.
#include "platform/core/String.h"
#include "postal/ZipStream.h"

#include <vector>

class CBlockIdx {
public:
    virtual ~CBlockIdx() = default;
    virtual int GetCount() const = 0;
};

class CPrefIdx : public CBlockIdx {
public:
    void Serialize(CZipInput& in);
    void Write(CZipOutput& out) const;
    int GetCount() const override { return int(std::min(m_tblIndex.size(), m_offsets.size())); }

    BOOL GetEntry(int i, int* pTblIndex, DWORD* pOffset) const;

    std::vector<WORD> m_tblIndex;
    std::vector<DWORD> m_offsets;
};

// The city list of a prefecture; CWordIdx, the word list of a city, has the same form.
class CCityIdx : public CBlockIdx {
public:
    void Serialize(CZipInput& in);
    void Write(CZipOutput& out) const;
    int GetCount() const override { return int(std::min(m_names.size(), m_offsets.size())); }

    BOOL GetEntry(int i, CString* pName, char16_t* pMark, DWORD* pOffset) const;
    BOOL GetOffset(int i, DWORD& offset) const { return GetEntry(i, nullptr, nullptr, &offset); }
    char16_t GetMark(int i) const;

    // The names in the form NormaliseName gives them, made on first use: a block is
    // read-only once loaded and searched by name on every address lookup.
    const std::vector<CString>& NormalisedNames() const;

    std::vector<CString> m_names;
    CString m_marks;
    std::vector<DWORD> m_offsets;

private:
    mutable std::vector<CString> m_normalised;
    mutable bool m_normalisedMade = false;
};

class CWordIdx : public CCityIdx {};

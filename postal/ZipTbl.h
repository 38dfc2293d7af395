#pragma once
// The index tables of the .kxi file: the three-digit postal prefixes, the
// prefecture and city tables and the division list.
#include "platform/core/String.h"
#include "postal/ZipStream.h"

#include <memory>
#include <vector>

// The words whose records may hold codes of one three-digit prefix.
class CZipTbl {
public:
    void Serialize(CZipInput& in);
    void Write(CZipOutput& out) const;

    std::vector<BYTE> m_kubun; // division index
    std::vector<BYTE> m_pref;  // prefecture position in its division
    std::vector<BYTE> m_city;  // city position in its prefecture
    std::vector<BYTE> m_word;  // word position in its city
};

// Element i serves the prefix i + 1; an element may be absent.
class CZipTblList {
public:
    void Serialize(CZipInput& in);
    void Write(CZipOutput& out) const;

    int GetSize() const { return int(m_elements.size()); }
    const CZipTbl* GetAt(int i) const;

    std::vector<std::unique_ptr<CZipTbl>> m_elements;
};

class CTblIdx {
public:
    virtual ~CTblIdx() = default;
    virtual int GetCount() const { return 0; }
};

class CPrefTbl : public CTblIdx {
public:
    void Serialize(CZipInput& in);
    void Write(CZipOutput& out) const;
    int GetCount() const override { return int(m_pos.size()); }

    // First entry equal to the name: its division index and position.
    BOOL Find(const CString& name, int* pKubun, int* pPos, int* pIndex = nullptr) const;
    BOOL GetName(int i, CString& name) const;
    BOOL GetKubunPos(int i, int* pKubun, int* pPos) const;
    BOOL GetMark(int i, char16_t& mark) const;

    std::vector<CString> m_names;
    CString m_marks;
    std::vector<BYTE> m_kubun;
    std::vector<BYTE> m_pos;
};

class CCityTbl : public CTblIdx {
public:
    void Serialize(CZipInput& in);
    void Write(CZipOutput& out) const;
    int GetCount() const override { return int(m_names.size()); }

    // The first run of consecutive entries equal to the name (both normalised):
    // their prefecture indices and positions; answers how many.
    int Collect(const CString& name, std::vector<BYTE>& prefs, std::vector<BYTE>& positions) const;
    BOOL GetName(int i, CString& name) const;

    std::vector<CString> m_names;
    std::vector<BYTE> m_pref;
    std::vector<BYTE> m_pos;

private:
    mutable std::vector<CString> m_normalised;
};

class CKubunIdx {
public:
    void Serialize(CZipInput& in);
    void Write(CZipOutput& out) const;
    int GetCount() const { return int(m_names.size()); }

    BOOL GetName(int i, CString& name) const;
    BOOL GetOffset(int i, DWORD& offset) const;

    std::vector<CString> m_names;
    std::vector<DWORD> m_offsets;
};

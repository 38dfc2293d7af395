/*
 * Loads, saves and queries the index tables behind the postal lookup. Each Serialize has a Write
 * that visits the same fields in the same order, so the two must change together. Most tables are
 * plain runs of arrays, while CZipTblList wraps its elements in object tags and throws
 * CZipFormatError on a tag it can't accept. The queries take a signed index or a name and report a
 * miss through FALSE, null or a count of 0.
 */
#include "postal/ZipTbl.h"

#include "postal/ZipMatch.h"

namespace {
constexpr const char* kZipTblClass = "CZipTbl";

bool InRange(int i, size_t n) {
    return i >= 0 && size_t(i) < n;
}
} // namespace

void CZipTbl::Serialize(CZipInput& in) {
    m_kubun = in.ReadByteArray();
    m_pref = in.ReadByteArray();
    m_city = in.ReadByteArray();
    m_word = in.ReadByteArray();
    // The list can hold one table for each prefix, so spare capacity left over from reading would
    // add up.
    m_kubun.shrink_to_fit();
    m_pref.shrink_to_fit();
    m_city.shrink_to_fit();
    m_word.shrink_to_fit();
}

void CZipTbl::Write(CZipOutput& out) const {
    out.WriteByteArray(m_kubun);
    out.WriteByteArray(m_pref);
    out.WriteByteArray(m_city);
    out.WriteByteArray(m_word);
}

// Elements are object references: a null tag, the class's first appearance with
// its name, or the class's index. Indices count from 1: every new class and every
// new object takes the next one.
void CZipTblList::Serialize(CZipInput& in) {
    size_t n = in.ReadCount(2);
    // Clearing first matters on a reload: resize alone would keep old tables in the slots whose
    // new tag is null. After it every slot is null, so a null tag only has to be skipped and later
    // elements keep their positions.
    m_elements.clear();
    m_elements.resize(n);
    // 0 stands for a class not met yet; it can't clash with a real index because numbering starts
    // at 1.
    DWORD classIndex = 0;
    DWORD nextIndex = 1;
    for (size_t i = 0; i < n; ++i) {
        WORD tag = in.ReadWord();
        if (tag == 0) continue;
        if (tag == 0xFFFF) {
            WORD schema = in.ReadWord();
            WORD length = in.ReadWord();
            // The class may be introduced once, with schema 0. The length is checked before the
            // name, so the loop below reads exactly the seven letters it compares.
            if (schema != 0 || length != 7 || classIndex != 0)
                throw CZipFormatError("unexpected class in the prefix table");
            for (int c = 0; c < 7; ++c)
                if (in.ReadByte() != BYTE(kZipTblClass[c]))
                    throw CZipFormatError("unexpected class in the prefix table");
            // With two tables in a row the class takes 1, the first table 2 and the second 3; the
            // second table's tag is then 0x8001, the class bit with index 1.
            classIndex = nextIndex++;
        } else {
            DWORD index;
            // This value announces a 32-bit index, with the class flag moved to bit 31. It has to
            // be tested before the 0x8000 bit, which it lacks, or it would be refused as an object
            // reference.
            if (tag == 0x7FFF) {
                DWORD big = in.ReadDword();
                if (!(big & 0x80000000u))
                    throw CZipFormatError("object reference in the prefix table");
                index = big & 0x7FFFFFFFu;
            } else if (tag & 0x8000) {
                index = tag & 0x7FFFu;
            } else {
                // A tag without the class bit points back to an object already read. It can't be
                // honoured here, since each slot owns its table alone.
                throw CZipFormatError("object reference in the prefix table");
            }
            if (classIndex == 0 || index != classIndex)
                throw CZipFormatError("unknown class index in the prefix table");
        }
        auto tbl = std::make_unique<CZipTbl>();
        tbl->Serialize(in);
        ++nextIndex;
        // The slot is filled only after the whole table has been read, so an exception on the way
        // leaves it null.
        m_elements[i] = std::move(tbl);
    }
}

void CZipTblList::Write(CZipOutput& out) const {
    out.WriteCount(m_elements.size());
    DWORD classIndex = 0;
    DWORD nextIndex = 1;
    for (const auto& e : m_elements) {
        if (!e) {
            out.WriteWord(0);
            continue;
        }
        // The class name goes out with the first table present, not with the first slot; absent
        // elements before it write only their zero word and take no index.
        if (classIndex == 0) {
            out.WriteWord(0xFFFF);
            out.WriteWord(0);
            out.WriteWord(7);
            for (int c = 0; c < 7; ++c)
                out.WriteByte(BYTE(kZipTblClass[c]));
            classIndex = nextIndex++;
        } else if (classIndex < 0x7FFF) {
            out.WriteWord(WORD(0x8000 | classIndex));
        } else {
            out.WriteWord(0x7FFF);
            out.WriteDword(0x80000000u | classIndex);
        }
        e->Write(out);
        ++nextIndex;
    }
}

// Null means either an index out of range or an absent element. The list keeps ownership, so the
// pointer must not outlive a reload.
const CZipTbl* CZipTblList::GetAt(int i) const {
    return InRange(i, m_elements.size()) ? m_elements[size_t(i)].get() : nullptr;
}

void CPrefTbl::Serialize(CZipInput& in) {
    m_names = in.ReadStringArray();
    m_kubun = in.ReadByteArray();
    m_pos = in.ReadByteArray();
    m_marks = in.ReadString();
}

void CPrefTbl::Write(CZipOutput& out) const {
    out.WriteStringArray(m_names);
    out.WriteByteArray(m_kubun);
    out.WriteByteArray(m_pos);
    out.WriteString(m_marks);
}

BOOL CPrefTbl::Find(const CString& name, int* pKubun, int* pPos, int* pIndex) const {
    for (size_t i = 0; i < m_names.size(); ++i) {
        const CString& n = m_names[i];
        // From here on both names are empty or neither is, which makes the first-character test
        // below valid for both. These two tests spare most full comparisons.
        if (n.IsEmpty() != name.IsEmpty()) continue;
        if (!n.IsEmpty() && n[0] != name[0]) continue;
        if (n != name) continue;
        // A matching name without its numbers ends the search; later duplicates aren't tried, and
        // pIndex stays unwritten.
        if (!GetKubunPos(int(i), pKubun, pPos)) return FALSE;
        if (pIndex) *pIndex = int(i);
        return TRUE;
    }
    return FALSE;
}

BOOL CPrefTbl::GetName(int i, CString& name) const {
    if (!InRange(i, m_names.size())) return FALSE;
    name = m_names[size_t(i)];
    return TRUE;
}

BOOL CPrefTbl::GetKubunPos(int i, int* pKubun, int* pPos) const {
    // Both arrays are checked before either output is written, so a FALSE leaves the two outputs
    // as they were.
    if (!InRange(i, m_kubun.size()) || !InRange(i, m_pos.size())) return FALSE;
    if (pKubun) *pKubun = m_kubun[size_t(i)];
    if (pPos) *pPos = m_pos[size_t(i)];
    return TRUE;
}

BOOL CPrefTbl::GetMark(int i, char16_t& mark) const {
    // The blank is set before the range check, so the caller has a usable mark even on FALSE.
    mark = ' ';
    if (!InRange(i, size_t(m_marks.GetLength()))) return FALSE;
    mark = m_marks[i];
    return TRUE;
}

void CCityTbl::Serialize(CZipInput& in) {
    m_names = in.ReadStringArray();
    m_pref = in.ReadByteArray();
    m_pos = in.ReadByteArray();
    // Collect rebuilds this cache only when the sizes differ. Without the clear, a reload with the
    // same number of names would be searched under the old ones.
    m_normalised.clear();
}

void CCityTbl::Write(CZipOutput& out) const {
    out.WriteStringArray(m_names);
    out.WriteByteArray(m_pref);
    out.WriteByteArray(m_pos);
}

int CCityTbl::Collect(const CString& name, std::vector<BYTE>& prefs,
                      std::vector<BYTE>& positions) const {
    // The table is read-only once loaded; its names are normalised once.
    if (m_normalised.size() != m_names.size()) {
        m_normalised = m_names;
        for (CString& s : m_normalised)
            NormaliseName(s);
    }
    CString key = name;
    NormaliseName(key);
    int found = 0;
    // The shortest array sets the limit, so every index in the loop is valid in all three.
    size_t n = std::min({m_names.size(), m_pref.size(), m_pos.size()});
    for (size_t i = 0; i < n; ++i) {
        if (m_normalised[i] == key) {
            // Matches are appended and the vectors aren't cleared, so results of several calls can
            // pile up; the return value counts this call only.
            prefs.push_back(m_pref[i]);
            positions.push_back(m_pos[i]);
            ++found;
        } else if (found) {
            // Only the first run counts: for the names A, B, B, C, B the key B gives 2, and the
            // last B is not reached.
            break;
        }
    }
    return found;
}

BOOL CCityTbl::GetName(int i, CString& name) const {
    if (!InRange(i, m_names.size())) return FALSE;
    name = m_names[size_t(i)];
    return TRUE;
}

void CKubunIdx::Serialize(CZipInput& in) {
    m_names = in.ReadStringArray();
    m_offsets = in.ReadDwordArray();
}

void CKubunIdx::Write(CZipOutput& out) const {
    out.WriteStringArray(m_names);
    out.WriteDwordArray(m_offsets);
}

BOOL CKubunIdx::GetName(int i, CString& name) const {
    if (!InRange(i, m_names.size())) return FALSE;
    name = m_names[size_t(i)];
    return TRUE;
}

BOOL CKubunIdx::GetOffset(int i, DWORD& offset) const {
    if (!InRange(i, m_offsets.size())) return FALSE;
    offset = m_offsets[size_t(i)];
    return TRUE;
}

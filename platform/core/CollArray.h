#pragma once
// CArray: the framework's growable array. Elements are contiguous (GetData), new
// elements are value-initialised (zero for numbers and pointers), and references
// to elements stay valid until the array grows or shrinks.
#include "platform/core/CollElements.h"
#include "platform/core/CollFault.h"
#include "platform/core/Object.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() override = default;

    int GetSize() const { return int(m_data.size()); }
    int GetCount() const { return int(m_data.size()); }
    int GetUpperBound() const { return int(m_data.size()) - 1; }
    BOOL IsEmpty() const { return m_data.empty(); }

    // nGrowBy -1 keeps the current step; 0 lets the array choose (an eighth of its size).
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { std::vector<TYPE>().swap(m_data); }

    const TYPE& GetAt(int nIndex) const { return m_data[Checked("CArray::GetAt", nIndex)]; }
    TYPE& GetAt(int nIndex) { return m_data[Checked("CArray::GetAt", nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) {
        m_data[Checked("CArray::SetAt", nIndex)] = newElement;
    }
    const TYPE& ElementAt(int nIndex) const { return m_data[Checked("CArray::ElementAt", nIndex)]; }
    TYPE& ElementAt(int nIndex) { return m_data[Checked("CArray::ElementAt", nIndex)]; }
    const TYPE& operator[](int nIndex) const {
        return m_data[Checked("CArray::operator[]", nIndex)];
    }
    TYPE& operator[](int nIndex) { return m_data[Checked("CArray::operator[]", nIndex)]; }

    // Null while the array holds nothing.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    // Answers the index of the new element.
    int Add(ARG_TYPE newElement);
    // Answers the index of the first appended element.
    int Append(const CArray& src);
    void Copy(const CArray& src);

    // An index at or past the end grows the array to hold the new elements there.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    // A template, so that InsertAt(i, NULL) into an array of pointers inserts a null element.
    template <class ARRAY>
    requires std::is_base_of_v<CArray, ARRAY>
    void InsertAt(int nStartIndex, const ARRAY* pNewArray) { InsertArray(nStartIndex, pNewArray); }
    void RemoveAt(int nIndex, int nCount = 1);

    // The count (WriteCount), then the elements (SerializeElements). Loading replaces
    // the contents.
    void Serialize(CArchive& ar) override;

protected:
    size_t Checked(const char* op, int nIndex) const {
        POSTCARD_COLL_CHECK_INDEX(op, (long long)nIndex, (long long)m_data.size());
        return size_t(nIndex);
    }
    void InsertArray(int nStartIndex, const CArray* pNewArray);
    // Makes room for nNeeded elements by the grow-by step, so that a run of Add
    // reallocates rarely.
    void Reserve(size_t nNeeded);

    std::vector<TYPE> m_data;
    int m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Reserve(size_t nNeeded) {
    if (nNeeded <= m_data.capacity()) return;
    size_t step = size_t(m_nGrowBy);
    if (step == 0) step = std::max<size_t>(4, m_data.size() / 8);
    m_data.reserve(std::max(nNeeded, m_data.capacity() + step));
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy) {
    if (nNewSize < 0) CollFault::OutOfRange("CArray::SetSize", nNewSize, GetSize());
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
        RemoveAll();
        return;
    }
    Reserve(size_t(nNewSize));
    m_data.resize(size_t(nNewSize));
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) CollFault::OutOfRange("CArray::SetAtGrow", nIndex, GetSize());
    // The element may live in this array; take it before the array moves.
    TYPE value(newElement);
    if (nIndex >= GetSize()) SetSize(nIndex + 1);
    m_data[size_t(nIndex)] = std::move(value);
}

template <class TYPE, class ARG_TYPE> int CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement) {
    int nIndex = GetSize();
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

template <class TYPE, class ARG_TYPE> int CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
    int nOldSize = GetSize();
    if (&src == this) {
        std::vector<TYPE> copy(m_data);
        Reserve(copy.size() * 2);
        m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
        Reserve(m_data.size() + src.m_data.size());
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return nOldSize;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount) {
    if (nIndex < 0) CollFault::OutOfRange("CArray::InsertAt", nIndex, GetSize());
    if (nCount < 0) CollFault::Misuse("CArray::InsertAt", "negative count");
    if ((long long)nIndex + nCount > 0x7FFFFFFF) CollFault::Misuse("CArray::InsertAt", "too large");
    TYPE value(newElement);
    if (nIndex >= GetSize()) {
        SetSize(nIndex + nCount);
        std::fill(m_data.begin() + nIndex, m_data.end(), value);
    } else {
        Reserve(m_data.size() + size_t(nCount));
        m_data.insert(m_data.begin() + nIndex, size_t(nCount), value);
    }
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertArray(int nStartIndex, const CArray* pNewArray) {
    if (!pNewArray) CollFault::Misuse("CArray::InsertAt", "null array");
    if (nStartIndex < 0) CollFault::OutOfRange("CArray::InsertAt", nStartIndex, GetSize());
    if (pNewArray->IsEmpty()) return;
    std::vector<TYPE> copy(pNewArray->m_data);
    if (nStartIndex > GetSize()) SetSize(nStartIndex);
    Reserve(m_data.size() + copy.size());
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount) {
    if (nCount < 0) CollFault::Misuse("CArray::RemoveAt", "negative count");
    if (nIndex < 0 || (long long)nIndex + nCount > GetSize())
        CollFault::OutOfRange("CArray::RemoveAt", (long long)nIndex + nCount - 1, GetSize());
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_data.size()));
        SerializeElements<TYPE>(ar, GetData(), GetSize());
        return;
    }
    const int n = CollElements::CheckedCount(ar.ReadCount());
    RemoveAll();
    for (int done = 0; done < n;) {
        const int step = std::min(n - done, CollElements::kLoadStep);
        SetSize(done + step);
        SerializeElements<TYPE>(ar, m_data.data() + done, step);
        done += step;
    }
}

/*
 * Sorts a range of a string array by a list of keys, asking each in the order added until one
 * tells the two texts apart.
 */
#include "platform/kst/Sort.h"

#include <algorithm>

CSort::CSort(int nKeys) : m_nKeys(std::max(1, nKeys)) {}

void CSort::SetSortInfo(int nWay, int nDirection, int nCase, int, int, int) {
    // When full, the oldest key makes room, so a sorter with one key just replaces it.
    if (int(m_keys.size()) >= m_nKeys) m_keys.erase(m_keys.begin());
    m_keys.emplace_back(nWay, nDirection, nCase);
}

void CSort::DoSort(CStringArray& items, int nFrom, int nCount, int) {
    const int size = items.GetSize();
    nFrom = std::clamp(nFrom, 0, size);
    // A count of 0 or less reaches to the end.
    const int end = nCount > 0 ? std::min(size, nFrom + nCount) : size;
    if (m_keys.empty() || end - nFrom < 2) return;
    std::vector<CString> v;
    v.reserve(size_t(end - nFrom));
    for (int i = nFrom; i < end; ++i)
        v.push_back(items[i]);
    std::stable_sort(v.begin(), v.end(), [&](const CString& a, const CString& b) {
        for (const CCompare& k : m_keys)
            if (const int c = k.Compare(a, b)) return c < 0;
        return false;
    });
    for (int i = nFrom; i < end; ++i)
        items[i] = v[size_t(i - nFrom)];
}

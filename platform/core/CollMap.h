/*
 * Hashes a key, picks a bucket by remainder and keeps the pairs as separately allocated nodes
 * chained from a table of pointers. Lookup, insertion, removal, the walk and Rehash all rely on
 * one rule: a node sits in bucket nHashValue % m_nHashTableSize. The table itself may still be
 * empty while m_nHashTableSize already holds the size it will get at the first insertion. Loading
 * from an archive goes through SetAt, and so through the same insertion path as any other pair.
 */
#pragma once
// CMap: the framework's hash map. A POSITION from GetStartPosition/GetNextAssoc walks
// every pair once in an order of the table's own; removing the pair just returned
// does not disturb the walk. The table grows with the count, so large maps stay fast;
// InitHashTable only sets its starting size.
#include "platform/core/CollElements.h"
#include "platform/core/CollFault.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace CollHash {
// The upper 32 bits of the product are kept because they also depend on the low bits of the key,
// so consecutive keys spread over the table.
inline UINT Mix(unsigned long long v) {
    return UINT((v * 0x9E3779B97F4A7C15ull) >> 32);
}
// FNV-1a over the UTF-8 bytes.
inline UINT Text(const char* p) {
    // A null pointer skips the loop and hashes like an empty string.
    UINT h = 2166136261u;
    for (; p && *p; ++p)
        h = (h ^ UINT(static_cast<unsigned char>(*p))) * 16777619u;
    return h;
}
} // namespace CollHash

// The hash of a key; overload or specialise it for key types of your own.
template <class ARG_KEY> inline UINT HashKey(ARG_KEY key) {
    using K = std::remove_cvref_t<ARG_KEY>;
    if constexpr (std::is_same_v<K, const char*> || std::is_same_v<K, char*>) {
        return CollHash::Text(key);
    } else if constexpr (std::is_pointer_v<K>) {
        // The lowest four address bits are dropped: 0x1000 and 0x1008 both become 0x100 and share
        // a hash, and CompareElements then tells them apart.
        return CollHash::Mix((unsigned long long)(std::uintptr_t)(key) >> 4);
    } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
        return CollHash::Mix((unsigned long long)(key));
    } else {
        // Any other key type needs a qHash overload; its result is cut to the width of UINT.
        return UINT(qHash(key));
    }
}

// Equality of a stored key and a searched one; specialise it like HashKey.
template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
    // A searched const char* becomes a CString first, so that text is compared and not addresses.
    if constexpr (std::is_same_v<std::remove_cvref_t<ARG_TYPE>, const char*>)
        return *pElement1 == CString(*pElement2);
    else
        return *pElement1 == *pElement2;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
protected:
    // One pair, owned by the map. It is relinked but never moved, so its address can serve as a
    // POSITION, and a reference to its value holds until the pair is removed, even across Rehash.
    struct CAssoc {
        CAssoc* pNext;
        // The full hash, not the bucket number: Rehash and the walk can work out the bucket for
        // any table size without hashing the key again, and Find compares keys only when the
        // hashes agree.
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    // The block size is accepted for the framework's sake; pairs are allocated one by one.
    explicit CMap(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    // A memberwise copy would leave two maps deleting the same nodes.
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    // The value of key; a new, value-initialised one when the key is not there.
    VALUE& operator[](ARG_KEY key);
    // An existing key keeps its node and its stored key; only the value is replaced.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // NULL for an empty map.
    POSITION GetStartPosition() const { return m_nCount ? BEFORE_START_POSITION : nullptr; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    // The count (WriteCount), then each key and its value (SerializeElements).
    // Loading adds the pairs to those already there.
    void Serialize(CArchive& ar) override;

protected:
    CAssoc* Find(ARG_KEY key, UINT nHash) const;
    void Rehash(UINT nNewSize);

    // Chain heads, null for an empty bucket. The vector is either empty or m_nHashTableSize long.
    std::vector<CAssoc*> m_pHashTable;
    // Used as a divisor, so it must never be 0.
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;
    int m_nBlockSize;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Find(ARG_KEY key, UINT nHash) const {
    if (m_pHashTable.empty()) return nullptr;
    for (CAssoc* p = m_pHashTable[nHash % m_nHashTableSize]; p; p = p->pNext)
        if (p->nHashValue == nHash && CompareElements(&p->key, &key)) return p;
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const {
    CAssoc* p = Find(key, HashKey<ARG_KEY>(key));
    // rValue keeps its old content when the key is missing.
    if (!p) return FALSE;
    rValue = p->value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
    UINT nHash = HashKey<ARG_KEY>(key);
    if (CAssoc* p = Find(key, nHash)) return p->value;
    // Growth must come before the bucket is chosen, because Rehash changes the divisor. It happens
    // at an average of two pairs per bucket: with 17 buckets, the 35th pair finds a count of 34
    // and the table grows to 69.
    if (m_pHashTable.empty())
        m_pHashTable.assign(m_nHashTableSize, nullptr);
    else if (UINT(m_nCount) >= m_nHashTableSize * 2)
        Rehash(m_nHashTableSize * 4 + 1);
    // A reference to the table slot: the old head becomes the new node's pNext, and the assignment
    // puts the new node first in the chain.
    CAssoc*& head = m_pHashTable[nHash % m_nHashTableSize];
    head = new CAssoc{head, nHash, KEY(key), VALUE()};
    ++m_nCount;
    return head->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
    if (m_pHashTable.empty()) return FALSE;
    UINT nHash = HashKey<ARG_KEY>(key);
    // pp addresses the link that leads to the node, be it the table slot or the previous node's
    // pNext, so unlinking is the same single assignment for both.
    for (CAssoc** pp = &m_pHashTable[nHash % m_nHashTableSize]; *pp; pp = &(*pp)->pNext) {
        CAssoc* p = *pp;
        if (p->nHashValue == nHash && CompareElements(&p->key, &key)) {
            *pp = p->pNext;
            // key may refer to the key stored in this very node, so it must not be read after the
            // delete.
            delete p;
            --m_nCount;
            return TRUE;
        }
    }
    return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
    for (CAssoc* head : m_pHashTable) {
        while (head) {
            CAssoc* next = head->pNext;
            delete head;
            head = next;
        }
    }
    // Only the table goes; m_nHashTableSize stays, so a map filled again starts with the size it
    // had reached.
    m_pHashTable.clear();
    m_pHashTable.shrink_to_fit();
    m_nCount = 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
                                                        VALUE& rValue) const {
    if (!rNextPosition || m_pHashTable.empty())
        CollFault::Misuse("CMap::GetNextAssoc", "no next pair");
    CAssoc* p;
    // The start marker is not a node address, so the first filled bucket is looked up here; later
    // positions are the nodes themselves.
    if (rNextPosition == BEFORE_START_POSITION) {
        p = nullptr;
        for (UINT i = 0; i < m_nHashTableSize && !p; ++i)
            p = m_pHashTable[i];
        if (!p) CollFault::Misuse("CMap::GetNextAssoc", "no next pair");
    } else {
        p = reinterpret_cast<CAssoc*>(rNextPosition);
    }
    CAssoc* next = p->pNext;
    // At the end of a chain the search goes on in the following bucket: hash 40 in a table of 17
    // sits in bucket 6, so the scan starts at 7.
    for (UINT i = p->nHashValue % m_nHashTableSize + 1; !next && i < m_nHashTableSize; ++i)
        next = m_pHashTable[i];
    // The position has already left p, which is why the caller may remove p. The pair it now names
    // must stay until the next call, and an insertion that rehashes can make the walk skip or
    // repeat pairs.
    rNextPosition = reinterpret_cast<POSITION>(next);
    rKey = p->key;
    rValue = p->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow) {
    if (hashSize == 0) hashSize = 17;
    // A map with pairs is rehashed at once, whatever bAllocNow says. For an empty one FALSE leaves
    // the allocation to the first insertion.
    if (m_nCount) {
        Rehash(hashSize);
        return;
    }
    m_nHashTableSize = hashSize;
    m_pHashTable.clear();
    if (bAllocNow) m_pHashTable.assign(hashSize, nullptr);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Rehash(UINT nNewSize) {
    // Allocated before any node is touched, so a failed allocation leaves the map as it was.
    std::vector<CAssoc*> table(nNewSize, nullptr);
    for (CAssoc* head : m_pHashTable) {
        while (head) {
            CAssoc* next = head->pNext;
            // Each node is pushed at the front of its new chain, so the order within a chain, and
            // with it the walk's order, may change.
            CAssoc*& slot = table[head->nHashValue % nNewSize];
            head->pNext = slot;
            slot = head;
            head = next;
        }
    }
    m_pHashTable.swap(table);
    m_nHashTableSize = nNewSize;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_nCount));
        for (CAssoc* head : m_pHashTable) {
            for (CAssoc* p = head; p; p = p->pNext) {
                SerializeElements<KEY>(ar, &p->key, 1);
                SerializeElements<VALUE>(ar, &p->value, 1);
            }
        }
        return;
    }
    // A key already present, or repeated in the archive, takes the last value read, so the count
    // can rise by less than n. If reading throws, the pairs added before it remain.
    for (int n = CollElements::CheckedCount(ar.ReadCount()); n > 0; --n) {
        KEY newKey{};
        VALUE newValue{};
        SerializeElements<KEY>(ar, &newKey, 1);
        SerializeElements<VALUE>(ar, &newValue, 1);
        SetAt(newKey, newValue);
    }
}

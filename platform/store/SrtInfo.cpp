/*
 * Keeps sort keys as a linked list in which each key owns the one after it, and turns the chain
 * into bytes and back. Copying, assigning and destroying take in the whole rest of the chain,
 * while GetAt lengthens it on demand. FromBytes fills a separate chain through GetAt and copies it
 * over this one at the end.
 */
#include "platform/store/SrtInfo.h"

#include <cstring>

CSrtInfo::CSrtInfo()
    : m_nItem(-1), m_nKind(kindJis), m_nDirection(1), m_nCase(1), m_dwContinue(0),
      m_pNext(nullptr) {}

CSrtInfo::CSrtInfo(const CSrtInfo& other) : CSrtInfo() {
    *this = other;
}

CSrtInfo& CSrtInfo::operator=(const CSrtInfo& other) {
    if (this == &other) return *this;
    m_nItem = other.m_nItem;
    m_nKind = other.m_nKind;
    m_nDirection = other.m_nDirection;
    m_nCase = other.m_nCase;
    m_dwContinue = other.m_dwContinue;
    // The copy is complete before SetNext deletes the old chain, so a key can be assigned from a
    // later key of its own chain.
    SetNext(other.m_pNext ? new CSrtInfo(*other.m_pNext) : nullptr);
    return *this;
}

CSrtInfo::~CSrtInfo() {
    // Iteratively, so that a long chain cannot exhaust the stack.
    CSrtInfo* p = m_pNext;
    m_pNext = nullptr;
    while (p) {
        CSrtInfo* next = p->m_pNext;
        // Cut off first, so that the destructor of p finds no next key and this loop alone frees
        // the chain.
        p->m_pNext = nullptr;
        delete p;
        p = next;
    }
}

void CSrtInfo::SetNext(CSrtInfo* pNext) {
    if (m_pNext == pNext) return;
    delete m_pNext;
    m_pNext = pNext;
}

CSrtInfo* CSrtInfo::GetAt(int nIndex) {
    if (nIndex < 0) return nullptr;
    CSrtInfo* p = this;
    while (nIndex-- > 0) {
        if (!p->m_pNext) p->m_pNext = new CSrtInfo;
        p = p->m_pNext;
    }
    return p;
}

int CSrtInfo::GetCount() const {
    int n = 0;
    for (const CSrtInfo* p = this; p; p = p->m_pNext)
        ++n;
    return n;
}

int CSrtInfo::GetKeyCount() const {
    int n = 0;
    // Stops at the first key without an item: items 3, -1, 7 give 1 here but 3 in GetCount.
    for (const CSrtInfo* p = this; p && p->m_nItem >= 0; p = p->m_pNext)
        ++n;
    return n;
}

QByteArray CSrtInfo::ToBytes() const {
    QByteArray out;
    for (const CSrtInfo* p = this; p; p = p->m_pNext) {
        const short v[4] = {p->m_nItem, p->m_nKind, p->m_nDirection, p->m_nCase};
        out.append(reinterpret_cast<const char*>(v), sizeof v);
        out.append(reinterpret_cast<const char*>(&p->m_dwContinue), sizeof p->m_dwContinue);
    }
    return out;
}

bool CSrtInfo::FromBytes(const QByteArray& bytes) {
    constexpr int kSize = 4 * sizeof(short) + sizeof(DWORD);
    // Takes a whole number of keys, 1 to 64; refused input leaves this chain as it was.
    if (bytes.isEmpty() || bytes.size() % kSize || bytes.size() / kSize > 64) return false;
    CSrtInfo chain;
    for (int i = 0; i < bytes.size() / kSize; ++i) {
        CSrtInfo* p = chain.GetAt(i);
        short v[4];
        std::memcpy(v, bytes.constData() + i * kSize, sizeof v);
        std::memcpy(&p->m_dwContinue, bytes.constData() + i * kSize + sizeof v, sizeof(DWORD));
        p->m_nItem = v[0];
        p->m_nKind = v[1];
        p->m_nDirection = v[2];
        p->m_nCase = v[3];
    }
    *this = chain;
    return true;
}

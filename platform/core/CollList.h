#pragma once
// CList: the framework's doubly linked list. A POSITION is the address of a node and
// stays valid while that element is in the list, whatever is inserted or removed
// elsewhere. Derived lists may move nodes themselves through the protected linking
// calls (the nodes, and so the POSITIONs, survive the move).
#include "platform/core/CollElements.h"
#include "platform/core/CollFault.h"
#include "platform/core/Object.h"

#include <utility>

template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject {
protected:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    // The block size is accepted for the framework's sake; nodes are allocated one by one.
    explicit CList(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return NonEmpty("CList::GetHead")->data; }
    const TYPE& GetHead() const { return NonEmpty("CList::GetHead")->data; }
    TYPE& GetTail() { return NonEmpty("CList::GetTail", true)->data; }
    const TYPE& GetTail() const { return NonEmpty("CList::GetTail", true)->data; }

    TYPE RemoveHead();
    TYPE RemoveTail();

    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(nullptr, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(nullptr, newElement); }
    // The other list's elements in their order, before the head or after the tail.
    void AddHead(const CList* pNewList);
    void AddTail(const CList* pNewList);

    void RemoveAll();

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    // Answer the element at rPosition and move rPosition on (NULL past the end).
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, "CList::GetNext", true); }
    const TYPE& GetNext(POSITION& rPosition) const {
        return Step(rPosition, "CList::GetNext", true);
    }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, "CList::GetPrev", false); }
    const TYPE& GetPrev(POSITION& rPosition) const {
        return Step(rPosition, "CList::GetPrev", false);
    }

    TYPE& GetAt(POSITION position) { return Node(position, "CList::GetAt")->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position, "CList::GetAt")->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos, "CList::SetAt")->data = newElement; }
    void RemoveAt(POSITION position);

    // A NULL position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // The first element equal to searchValue after startAfter (from the head when NULL).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    // NULL when nIndex is negative or not below the count.
    POSITION FindIndex(int nIndex) const;

    // The count (WriteCount), then the elements from the head (SerializeElements).
    // Loading adds them at the tail.
    void Serialize(CArchive& ar) override;

protected:
    static CNode* ToNode(POSITION pos) { return reinterpret_cast<CNode*>(pos); }
    static POSITION ToPosition(const CNode* node) {
        return reinterpret_cast<POSITION>(const_cast<CNode*>(node));
    }
    static CNode* Node(POSITION pos, const char* op) {
        if (!pos) CollFault::Misuse(op, "null POSITION");
        return ToNode(pos);
    }
    CNode* NonEmpty(const char* op, bool tail = false) const {
        if (!m_nCount) CollFault::Misuse(op, "the list is empty");
        return tail ? m_pNodeTail : m_pNodeHead;
    }
    TYPE& Step(POSITION& rPosition, const char* op, bool forward) const {
        CNode* node = Node(rPosition, op);
        rPosition = ToPosition(forward ? node->pNext : node->pPrev);
        return node->data;
    }

    // Takes a node out of the chain without freeing it; the caller links it back
    // with LinkNodeBefore or LinkNodeAfter (or frees it with FreeNode).
    void UnlinkNode(POSITION position);
    // Links an unlinked node before posRef (at the head when posRef is NULL).
    void LinkNodeBefore(POSITION posRef, POSITION posNode);
    // Links an unlinked node after posRef (at the tail when posRef is NULL).
    void LinkNodeAfter(POSITION posRef, POSITION posNode);
    static void FreeNode(POSITION posNode) { delete ToNode(posNode); }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
};

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
    CNode* node = NonEmpty("CList::RemoveHead");
    TYPE value(std::move(node->data));
    RemoveAt(ToPosition(node));
    return value;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
    CNode* node = NonEmpty("CList::RemoveTail", true);
    TYPE value(std::move(node->data));
    RemoveAt(ToPosition(node));
    return value;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddHead(const CList* pNewList) {
    if (!pNewList) CollFault::Misuse("CList::AddHead", "null list");
    // Counted, so that a list added to itself ends.
    int n = pNewList->m_nCount;
    CNode* node = pNewList->m_pNodeTail;
    for (int i = 0; i < n; ++i, node = node->pPrev)
        AddHead(node->data);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddTail(const CList* pNewList) {
    if (!pNewList) CollFault::Misuse("CList::AddTail", "null list");
    int n = pNewList->m_nCount;
    CNode* node = pNewList->m_pNodeHead;
    for (int i = 0; i < n; ++i, node = node->pNext)
        AddTail(node->data);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAll() {
    CNode* node = m_pNodeHead;
    while (node) {
        CNode* next = node->pNext;
        delete node;
        node = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
    UnlinkNode(position);
    FreeNode(position);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* node = new CNode{nullptr, nullptr, TYPE(newElement)};
    LinkNodeBefore(position, ToPosition(node));
    return ToPosition(node);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* node = new CNode{nullptr, nullptr, TYPE(newElement)};
    LinkNodeAfter(position, ToPosition(node));
    return ToPosition(node);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
    CNode* node = startAfter ? ToNode(startAfter)->pNext : m_pNodeHead;
    for (; node; node = node->pNext)
        if (node->data == searchValue) return ToPosition(node);
    return nullptr;
}

template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::FindIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* node;
    if (nIndex <= m_nCount / 2) {
        node = m_pNodeHead;
        while (nIndex--)
            node = node->pNext;
    } else {
        node = m_pNodeTail;
        for (int i = m_nCount - 1; i > nIndex; --i)
            node = node->pPrev;
    }
    return ToPosition(node);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::UnlinkNode(POSITION position) {
    CNode* node = Node(position, "CList::RemoveAt");
    if (!m_nCount) CollFault::Misuse("CList::RemoveAt", "the list is empty");
    (node->pPrev ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
    (node->pNext ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
    node->pNext = node->pPrev = nullptr;
    --m_nCount;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::LinkNodeBefore(POSITION posRef, POSITION posNode) {
    CNode* node = Node(posNode, "CList::InsertBefore");
    CNode* ref = posRef ? ToNode(posRef) : m_pNodeHead;
    if (!ref) { // an empty list
        node->pPrev = node->pNext = nullptr;
        m_pNodeHead = m_pNodeTail = node;
    } else {
        node->pNext = ref;
        node->pPrev = ref->pPrev;
        (ref->pPrev ? ref->pPrev->pNext : m_pNodeHead) = node;
        ref->pPrev = node;
    }
    ++m_nCount;
}

template <class TYPE, class ARG_TYPE>
void CList<TYPE, ARG_TYPE>::LinkNodeAfter(POSITION posRef, POSITION posNode) {
    CNode* node = Node(posNode, "CList::InsertAfter");
    CNode* ref = posRef ? ToNode(posRef) : m_pNodeTail;
    if (!ref) {
        node->pPrev = node->pNext = nullptr;
        m_pNodeHead = m_pNodeTail = node;
    } else {
        node->pPrev = ref;
        node->pNext = ref->pNext;
        (ref->pNext ? ref->pNext->pPrev : m_pNodeTail) = node;
        ref->pNext = node;
    }
    ++m_nCount;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_nCount));
        for (CNode* node = m_pNodeHead; node; node = node->pNext)
            SerializeElements<TYPE>(ar, &node->data, 1);
        return;
    }
    for (int n = CollElements::CheckedCount(ar.ReadCount()); n > 0; --n) {
        TYPE newData{};
        SerializeElements<TYPE>(ar, &newData, 1);
        AddTail(newData);
    }
}

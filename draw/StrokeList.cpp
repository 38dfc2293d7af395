/*
 * Keeps strokes in an owning linked list and changes their drawing order by unhooking a node and
 * hooking the same node in elsewhere. Both hit tests share one circular walk and differ only in
 * the test they pass to it. Loading collects the new strokes apart from the list before the
 * present ones are deleted. Two free functions create strokes through their runtime classes, one
 * from an old type tag and one from an existing stroke.
 */
#include "draw/StrokeList.h"

#include "platform/core/CollElements.h"

#include <array>
#include <memory>
#include <vector>

CStrokeList::CStrokeList() : CObList(10) {
    m_rcBounds.SetRectEmpty();
}

CStrokeList::~CStrokeList() {
    DeleteAll();
}

void CStrokeList::DeleteAll() {
    for (CNode* node = m_pNodeHead; node; node = node->pNext) {
        delete static_cast<CStroke*>(node->data);
        // Clearing the pointer leaves no node referring to a deleted stroke until RemoveAll drops
        // the nodes.
        node->data = nullptr;
    }
    RemoveAll();
}

void CStrokeList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CObList::Serialize(ar);
        return;
    }
    // These temporary owners delete the strokes read so far if a later read throws, and the list
    // then still has its former strokes.
    std::vector<std::unique_ptr<CStroke>> read;
    for (int n = CollElements::CheckedCount(ar.ReadCount()); n > 0; --n) {
        auto* p = static_cast<CStroke*>(ar.ReadOwnedObject(RUNTIME_CLASS(CStroke)));
        if (p) read.emplace_back(p);
    }
    DeleteAll();
    for (auto& p : read)
        AddTail(p.release());
}

POSITION CStrokeList::Add(CStroke* pStroke) {
    return pStroke ? AddTail(pStroke) : nullptr;
}

void CStrokeList::Unlink(POSITION pos) {
    UnlinkNode(pos);
}

void CStrokeList::MoveToTail(POSITION pos) {
    if (!pos || pos == GetTailPosition()) return;
    UnlinkNode(pos);
    LinkNodeAfter(nullptr, pos);
}

void CStrokeList::MoveToHead(POSITION pos) {
    if (!pos || pos == GetHeadPosition()) return;
    UnlinkNode(pos);
    LinkNodeBefore(nullptr, pos);
}

void CStrokeList::MoveBefore(POSITION posRef, POSITION posMove) {
    // A node cannot be its own reference: once unlinked it would no longer mark a place in the
    // list.
    if (!posRef || !posMove || posRef == posMove) return;
    UnlinkNode(posMove);
    LinkNodeBefore(posRef, posMove);
}

void CStrokeList::MoveAfter(POSITION posRef, POSITION posMove) {
    if (!posRef || !posMove || posRef == posMove) return;
    UnlinkNode(posMove);
    LinkNodeAfter(posRef, posMove);
}

template <class Test>
POSITION CStrokeList::Walk(POSITION posStart, BOOL bFromFront, Test test) const {
    // The front is the tail, so a walk from the front follows pPrev. With A, B, C from head to
    // tail and a start at B, it tests A, wraps to C and ends with B.
    CNode* first = bFromFront ? m_pNodeTail : m_pNodeHead;
    auto step = [bFromFront](CNode* n) { return bFromFront ? n->pPrev : n->pNext; };
    CNode* start = ToNode(posStart);
    CNode* node = start ? step(start) : first;
    if (!node) node = first;
    // Every node once; with a start node, that node last.
    for (int i = 0; i < m_nCount && node; ++i) {
        if (test(static_cast<const CStroke*>(node->data))) return ToPosition(node);
        node = step(node);
        if (!node) node = first;
    }
    return nullptr;
}

POSITION CStrokeList::HitTestPoint(POSITION posStart, int x, int y, BOOL bFromFront) const {
    return Walk(posStart, bFromFront,
                [x, y](const CStroke* p) { return p && p->HitTest(CPoint(x, y)); });
}

POSITION CStrokeList::HitTestRect(POSITION posStart, RECT rc, BOOL bFromFront) const {
    CRect r(rc);
    r.NormalizeRect();
    return Walk(posStart, bFromFront, [&r](const CStroke* p) { return p && p->IsInside(&r); });
}

RECT* CStrokeList::GetBounds(RECT* pOut) {
    // The bounds are rebuilt from the strokes on each call, so changes to a stroke need no notice
    // to the list. An empty list gives an empty rectangle.
    m_rcBounds.SetRectEmpty();
    for (CNode* node = m_pNodeHead; node; node = node->pNext) {
        RECT rc;
        static_cast<CStroke*>(node->data)->GetRect(&rc);
        m_rcBounds.UnionRect(&m_rcBounds, &rc);
    }
    *pOut = m_rcBounds;
    return pOut;
}

// Counts from the head, so 0 is the back-most stroke; a position that is not in the list gives -1.
int CStrokeList::IndexOf(POSITION pos) const {
    int i = 0;
    for (CNode* node = m_pNodeHead; node; node = node->pNext, ++i)
        if (ToPosition(node) == pos) return i;
    return -1;
}

namespace {
// Classes of the old format's type tags, by position; null where a tag names none.
constexpr std::array<const char*, 19> kLegacyClasses = {
    "CRectStroke",
    "CEllipseStroke",
    "CPolygonStroke",
    "CGroupStroke",
    "CRoundRectStroke",
    "CArcStroke",
    "CChordStroke",
    "CPieStroke",
    "COldFormatStroke",
    "CStringStroke",
    "COleStroke",
    "CPolyPolygonStroke",
    "CImageFileStroke",
    "CPictStroke",
    nullptr,
    nullptr,
    "CSasikomiPictureStroke",
    "CAddrSenderStroke",
    "CNameSenderStroke",
};
} // namespace

CStroke* CreateLegacyStroke(unsigned nTag, CZaveveDoc* pDoc) {
    // The range test must precede the lookup. Tag 9 gives CStringStroke, tags 14 and 15 are empty
    // places, and 19 or more lies past the table.
    if (nTag >= kLegacyClasses.size() || !kLegacyClasses[nTag]) return nullptr;
    const CRuntimeClass* pClass = CRuntimeClass::FromName(kLegacyClasses[nTag]);
    // The lookup goes by name and may find no class; the derivation test is what makes the
    // static_cast below valid.
    if (!pClass || !pClass->IsDerivedFrom(RUNTIME_CLASS(CStroke))) return nullptr;
    auto* pStroke = static_cast<CStroke*>(pClass->CreateObject());
    if (pStroke) pStroke->SetDocument(pDoc);
    return pStroke;
}

CStroke* CloneStroke(const CStroke* pSrc, CZaveveDoc* pDoc) {
    if (!pSrc) return nullptr;
    CObject* ob = pSrc->GetRuntimeClass()->CreateObject();
    auto* copy = dynamic_cast<CStroke*>(ob);
    if (!copy) {
        delete ob;
        return nullptr;
    }
    // The document is set before Assign, so the contents are copied into a stroke that already has
    // its document.
    copy->SetDocument(pDoc);
    copy->Assign(pSrc);
    return copy;
}

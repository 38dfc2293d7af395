/*
 * Keeps strokes in a vector that owns them and passes moves, mapping, drawing, storing and queries
 * on to each. Two rectangles are kept beside the vector: m_rcBounds for the children's rectangles
 * and m_rcDrawn for their drawn extents, so code that changes the children must also bring these
 * up to date. Clip data lives in members here, but the flag that says a clip exists lives in
 * m_masks, and both have to change together. Old records are loaded in two stages: ReadOld makes
 * empty places, SetChildAt fills them and DropEmptyPlaces removes the rest. Loops over the
 * children therefore have to expect null entries.
 */
#include "draw/GroupStroke.h"

#include "draw/FrameMapping.h"
#include "draw/ShapeRecords.h"
#include "platform/core/Cp932.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinDefs.h"

#include <memory>
#include <new>

IMPLEMENT_SERIAL(CGroupStroke, CStroke, 1)

namespace {
constexpr UINT IDS_KIND_GROUP = 25838;
constexpr UINT ID_UNGROUP = 34801;
constexpr BYTE kGroupVersion = 3;

// Groups nest by reading one another; a damaged file must not nest them until
// the stack runs out.
constexpr int kMaxReadDepth = 200;
thread_local int t_readDepth = 0;

// Counts the groups being read on this thread for as long as the object lives. With 200 alive the
// next constructor throws before it increments, and since the destructor of an unfinished object
// does not run, the count stays balanced.
class ReadDepth {
public:
    ReadDepth() {
        if (t_readDepth >= kMaxReadDepth) AfxThrowArchiveException(CArchiveException::generic);
        ++t_readDepth;
    }
    ~ReadDepth() { --t_readDepth; }
    ReadDepth(const ReadDepth&) = delete;
    ReadDepth& operator=(const ReadDepth&) = delete;
};

// Returns exactly n bytes or throws; a length of zero gives an empty array without touching the
// archive.
QByteArray ReadBytes(CArchive& ar, UINT n) {
    QByteArray bytes(qsizetype(n), '\0');
    if (n && ar.Read(bytes.data(), n) != n) AfxThrowArchiveException(CArchiveException::endOfFile);
    return bytes;
}
} // namespace

CGroupStroke::CGroupStroke() {
    m_rcDrawn.SetRectEmpty();
    m_rcClip.SetRectEmpty();
}

CGroupStroke::CGroupStroke(CZaveveDoc* pDoc) : CGroupStroke() {
    m_pDocument = pDoc;
}

CGroupStroke::~CGroupStroke() {
    DeleteChildren();
}

void CGroupStroke::DeleteChildren() {
    for (CStroke* p : m_children)
        delete p;
    m_children.clear();
}

void CGroupStroke::DeleteAll() {
    DeleteChildren();
    ClearClip();
    m_masks.Clear();
    m_rcBounds.SetRectEmpty();
    m_rcDrawn.SetRectEmpty();
}

CStroke* CGroupStroke::GetChild(int nIndex) const {
    return nIndex >= 0 && nIndex < GetChildCount() ? m_children[size_t(nIndex)] : nullptr;
}

// Succeeds only for a place that exists and is still null, so a child already there is not
// overwritten and leaked. Passing null for such a place leaves it empty and still counts as
// success.
BOOL CGroupStroke::SetChildAt(int nIndex, CStroke* pStroke) {
    if (nIndex < 0 || nIndex >= GetChildCount() || m_children[size_t(nIndex)]) return FALSE;
    m_children[size_t(nIndex)] = pStroke;
    if (!pStroke) return TRUE;
    pStroke->SetDocument(m_pDocument);
    // Records before version 3 hold no drawn extent; it grows from the children.
    RECT rc;
    m_rcDrawn.UnionRect(&m_rcDrawn, pStroke->GetBoundRect(&rc));
    return TRUE;
}

BOOL CGroupStroke::AddChild(CStroke* pStroke, BOOL bAtFront) {
    if (!pStroke) return FALSE;
    m_children.insert(bAtFront ? m_children.begin() : m_children.end(), pStroke);
    RECT rc;
    // An empty rectangle adds nothing to a union, so the first child simply sets both extents.
    m_rcBounds.UnionRect(&m_rcBounds, pStroke->GetRect(&rc));
    m_rcDrawn.UnionRect(&m_rcDrawn, pStroke->GetBoundRect(&rc));
    return TRUE;
}

// Starts again from empty because a union can only grow: after a child has been taken out or
// transformed, the old extents could be too large.
void CGroupStroke::RebuildExtents() {
    m_rcBounds.SetRectEmpty();
    m_rcDrawn.SetRectEmpty();
    for (CStroke* p : m_children) {
        if (!p) continue;
        RECT rc;
        m_rcBounds.UnionRect(&m_rcBounds, p->GetRect(&rc));
        m_rcDrawn.UnionRect(&m_rcDrawn, p->GetBoundRect(&rc));
    }
}

// Moves the children out one at a time from the front. Each goes in after the one before it, so a
// group G holding A, B and C leaves the order G, A, B, C in the document. Needs a document site
// and throws without one.
void CGroupStroke::Ungroup(POSITION posGroup) {
    CStrokeDocSite* site = DocSite();
    if (!site) AfxThrowMemoryException();
    POSITION posAfter = posGroup;
    BOOL bJoinWas = FALSE;
    bool joined = false;
    while (!m_children.empty()) {
        CStroke* pChild = m_children.front();
        if (!pChild) {
            m_children.erase(m_children.begin());
            continue;
        }
        // The insertion itself must leave no undo record, because RecordGroupOutUndo below makes
        // the one that also knows the group's position.
        BOOL bWas = site->SetUndoSuspended(TRUE);
        POSITION pos = site->InsertStrokeAfter(pChild, posAfter);
        site->SetUndoSuspended(bWas);
        if (!pos) {
            // The failed child has not been erased yet, so the group still owns it and deletes it
            // later. The join state is restored first, or later unrelated edits would be joined to
            // this step.
            if (joined) site->SetUndoJoin(bJoinWas);
            AfxThrowMemoryException();
        }
        // Owned by the document from here on, so never by both.
        m_children.erase(m_children.begin());
        // The first record is made before joining is switched on, so it opens a new undo step; the
        // records of the following children are then joined to it.
        site->RecordGroupOutUndo(pos, posGroup);
        if (!joined) {
            bJoinWas = site->SetUndoJoin(TRUE);
            joined = true;
        }
        posAfter = pos;
    }
    if (joined) site->SetUndoJoin(bJoinWas);
    m_rcBounds.SetRectEmpty();
    m_rcDrawn.SetRectEmpty();
}

// Writing and reading must keep the same order: version, child count, drawn extent, flags, clip,
// masks, children. A field added on one side only would shift everything after it.
void CGroupStroke::Serialize(CArchive& ar) {
    CStroke::Serialize(ar);
    if (ar.IsStoring()) {
        // Empty places are not written below, so they must not be counted; a count that is too
        // high would make the reader look for children that are not there.
        DWORD n = 0;
        for (CStroke* p : m_children)
            n += p ? 1 : 0;
        ar << kGroupVersion << n;
        ShapeRecords::WriteRect(ar, m_rcDrawn);
        // The flags are cut down to the three effects, and the same value decides which parts
        // follow, so the stored bits and the stored data agree.
        WORD flags = m_masks.StoredFlags() & (FLAG_CLIP | FLAG_FRAME | FLAG_TRANSPARENT);
        ar << flags;
        if (flags & FLAG_CLIP) {
            ShapeRecords::WriteRect(ar, m_rcClip);
            ar << WORD(m_clipName.size()) << WORD(m_clipData.size()) << m_clipBlur;
            ar.Write(m_clipName.constData(), UINT(m_clipName.size()));
            ar.Write(m_clipData.constData(), UINT(m_clipData.size()));
        }
        m_masks.WriteMasks(ar, flags);
        for (CStroke* p : m_children)
            if (p) ar.WriteObject(p);
        return;
    }
    BYTE version = 0;
    DWORD n = 0;
    ar >> version;
    if (version < 1 || version > kGroupVersion)
        AfxThrowArchiveException(CArchiveException::badSchema);
    // The bounds just read stay; children and effects are replaced.
    DeleteChildren();
    ClearClip();
    m_masks.Clear();
    ar >> n;
    // Every child takes at least its two-byte tag.
    ar.EnsureReadable(ULONGLONG(n) * 2);
    ShapeRecords::ReadRect(ar, m_rcDrawn);
    WORD flags = 0;
    ar >> flags;
    // Before version 3 only the clip bit is honoured; another bit left set would make the mask
    // reader expect data for it.
    if (version < 3) flags &= FLAG_CLIP;
    if (flags & FLAG_CLIP) {
        WORD nameLength = 0, dataLength = 0;
        ShapeRecords::ReadRect(ar, m_rcClip);
        ar >> nameLength >> dataLength;
        // Version 1 has no blur byte. Reading one there would take the first byte of the name and
        // shift all that follows.
        if (version >= 2) ar >> m_clipBlur;
        m_clipName = ReadBytes(ar, nameLength);
        m_clipData = ReadBytes(ar, dataLength);
    }
    m_masks.ReadMasks(ar, flags, CRect(m_rcDrawn).Size());
    // Taken just before the children, because reading a child that is itself a group comes back
    // into this method. It is released when the method ends, also through an exception.
    ReadDepth depth;
    for (DWORD i = 0; i < n; ++i) {
        auto* p = static_cast<CStroke*>(ar.ReadOwnedObject(RUNTIME_CLASS(CStroke)));
        if (!p) continue;
        // The child joins the vector as soon as it has been read, so if a later child throws, this
        // one is already owned and is deleted with the group. Null objects are skipped, so the
        // group may hold fewer than n children.
        m_children.push_back(p);
        p->SetDocument(m_pDocument);
    }
}

// Reads the group's own part of an old-format record, versions 1 to 3, and replaces all former
// content. The children are not read here; only their places are made.
void CGroupStroke::ReadOld(CArchive& ar) {
    WORD version = 0;
    ar >> version;
    if (version < 1 || version > 3) AfxThrowFileException(CFileException::generic, -1);
    DeleteAll();
    SIZE size{};
    DWORD n = 0;
    ShapeRecords::ReadOldRect(ar, m_rcBounds);
    ShapeRecords::ReadOldSize(ar, size);
    ar >> n;
    if (version == 3) {
        WORD flags = 0;
        ShapeRecords::ReadRect(ar, m_rcDrawn);
        ar >> flags;
        m_masks.Flags() = flags & FLAG_CLIP;
        if (m_masks.Flags() & FLAG_CLIP) {
            WORD nameLength = 0, dataLength = 0;
            ShapeRecords::ReadOldRect(ar, m_rcClip);
            ar >> nameLength >> dataLength;
            m_clipName = ReadBytes(ar, nameLength);
            m_clipData = ReadBytes(ar, dataLength);
        }
    }
    // Bounds and size go through the same version-dependent scaling, so that they stay in
    // proportion to each other.
    ShapeRecords::ScaleOld(version, m_rcBounds);
    ShapeRecords::ScaleOld(version, size);
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    // The children's records follow; the old-format reader fills these places.
    ar.EnsureReadable(ULONGLONG(n) * 2);
    // Three children in the record give three null places, which SetChildAt fills by index. Until
    // then GetChildCount already reports 3 while GetChild returns null.
    m_children.assign(n, nullptr);
}

void CGroupStroke::Draw(CDC* pDC) {
    if (!pDC) return;
    const int saved = pDC->SaveDC();
    // The effects do not add up: the first that applies is used, in the order clip, transparent
    // colour, frame. A group with both a clip and a frame is drawn with the clip alone. The last
    // two also need their mask object and otherwise fall through to the next choice.
    if (HasClip()) {
        DrawClippedPicture(pDC, m_clipBlur, m_rcBounds, m_rcClip,
                           reinterpret_cast<const BYTE*>(m_clipData.constData()),
                           UINT(m_clipData.size()), this);
    } else if (HasTransparentColor() && m_masks.Transparency()) {
        m_masks.Transparency()->Draw(pDC, m_rcDrawn);
    } else if (HasFrame() && m_masks.Frame()) {
        m_masks.Frame()->Draw(pDC, m_rcBounds, this);
    } else {
        DrawRaw(pDC);
    }
    pDC->RestoreDC(saved);
}

int CGroupStroke::DrawRaw(CDC* pDC) {
    // Children are drawn from first to last, so a later child covers an earlier one. This is why
    // AddChild distinguishes front from back.
    for (CStroke* p : m_children) {
        if (!p) break;
        p->Draw(pDC);
    }
    return 0;
}

void CGroupStroke::OnUpdate(int nHint, DWORD dwData) {
    for (CStroke* p : m_children)
        if (p) p->OnUpdate(nHint, dwData);
}

void CGroupStroke::SetDocument(CZaveveDoc* pDoc) {
    CStroke::SetDocument(pDoc);
    for (CStroke* p : m_children)
        if (p) p->SetDocument(pDoc);
}

BOOL CGroupStroke::ConvertPenWidth() {
    for (CStroke* p : m_children)
        if (p) p->ConvertPenWidth();
    return TRUE;
}

void CGroupStroke::Offset(int dx, int dy) {
    m_rcBounds.OffsetRect(dx, dy);
    m_rcDrawn.OffsetRect(dx, dy);
    // The clip rectangle means something only while a clip is set; it then has to travel with the
    // picture.
    if (HasClip()) m_rcClip.OffsetRect(dx, dy);
    for (CStroke* p : m_children)
        if (p) p->Offset(dx, dy);
}

// Bounds and clip are mapped directly from frame a to frame n. The drawn extent is collected again
// from the mapped children instead, since each child reports its own.
void CGroupStroke::MapRect(RECT a, RECT n, int nHandle) {
    MapRectAxes(m_rcBounds, a, n);
    if (HasClip()) MapRectAxes(m_rcClip, a, n);
    m_rcDrawn.SetRectEmpty();
    for (CStroke* p : m_children) {
        if (!p) continue;
        p->MapRect(a, n, nHandle);
        RECT rc;
        m_rcDrawn.UnionRect(&m_rcDrawn, p->GetBoundRect(&rc));
    }
}

// Applies a transformation that may hand back a different stroke object for a child. The whole
// group is recorded once for undo beforehand, and recording is then suspended so that the children
// do not add steps of their own.
template <class Fn> CStroke* CGroupStroke::TransformChildren(Fn transform) {
    CStrokeDocSite* site = DocSite();
    if (site) site->RecordStrokeUndo(this);
    BOOL bWas = site ? site->SetUndoSuspended(TRUE) : FALSE;
    m_rcBounds.SetRectEmpty();
    m_rcDrawn.SetRectEmpty();
    for (CStroke*& p : m_children) {
        if (!p) continue;
        CStroke* pNew = transform(p);
        // A new object replaces the child in the same place, which keeps the drawing order, and
        // the old one is deleted here. A null result or the same pointer leaves the child in
        // place.
        if (pNew && pNew != p) {
            delete p;
            p = pNew;
        }
    }
    RebuildExtents();
    if (site) site->SetUndoSuspended(bWas);
    return this;
}

CStroke* CGroupStroke::Rotate(double dAngle, const POINT* pCentre) {
    return TransformChildren([&](CStroke* p) { return p->Rotate(dAngle, pCentre); });
}

CStroke* CGroupStroke::Skew(double dFactorX, double dFactorY, const POINT* pCentre) {
    return TransformChildren([&](CStroke* p) { return p->Skew(dFactorX, dFactorY, pCentre); });
}

// A single child that cannot rotate blocks the whole group, as the children must turn together. An
// empty group answers TRUE.
BOOL CGroupStroke::CanRotate() const {
    for (CStroke* p : m_children)
        if (p && !p->CanRotate()) return FALSE;
    return TRUE;
}

BOOL CGroupStroke::CanDrawMetaFile() const {
    // With an effect set the group is not drawn as its plain children, so the children's own
    // answers no longer decide.
    if (m_masks.Flags() & (FLAG_CLIP | FLAG_FRAME | FLAG_TRANSPARENT)) return FALSE;
    for (CStroke* p : m_children)
        if (p && !p->CanDrawMetaFile()) return FALSE;
    return TRUE;
}

int CGroupStroke::GetDeleteMode() const {
    // Only whether some child has a nonzero mode matters; the group answers 1 whatever that
    // child's value was.
    for (CStroke* p : m_children)
        if (p && p->GetDeleteMode() != 0) return 1;
    return 0;
}

BOOL CGroupStroke::HasMergeField() const {
    return HasAddressMerge() || HasTextMerge();
}

BOOL CGroupStroke::HasAddressMerge() const {
    for (CStroke* p : m_children)
        if (p && p->HasAddressMerge()) return TRUE;
    return FALSE;
}

BOOL CGroupStroke::HasTextMerge() const {
    for (CStroke* p : m_children)
        if (p && p->HasTextMerge()) return TRUE;
    return FALSE;
}

CStroke* CGroupStroke::CopyFrom(const CStroke* pSrc) {
    const CGroupStroke* src = DYNAMIC_DOWNCAST(CGroupStroke, pSrc);
    // Another kind of stroke, or the group itself, has no children to copy from, so only the base
    // part is handled.
    if (!src || src == this) return CStroke::CopyFrom(pSrc);
    // The copies are made first, so that a failure leaves this group as it was.
    std::vector<std::unique_ptr<CStroke>> copies;
    copies.reserve(src->m_children.size());
    for (CStroke* child : src->m_children) {
        if (!child) continue;
        // The runtime class gives an empty stroke of the child's real type; Assign then fills it.
        // Nested groups are copied in depth in this way.
        auto* pCopy = static_cast<CStroke*>(child->GetRuntimeClass()->CreateObject());
        if (!pCopy) AfxThrowMemoryException();
        // The copy is owned before SetDocument and Assign run, so it is freed if either of them
        // throws.
        copies.emplace_back(pCopy);
        pCopy->SetDocument(m_pDocument);
        pCopy->Assign(child);
    }
    // From here on the group itself changes. Deleting the old children had to wait until all the
    // copies existed.
    CStroke::CopyFrom(pSrc);
    DeleteChildren();
    for (auto& p : copies)
        m_children.push_back(p.release());
    m_rcDrawn = src->m_rcDrawn;
    m_masks.Flags() = src->m_masks.Flags();
    m_rcClip = src->m_rcClip;
    m_clipName = src->m_clipName;
    m_clipData = src->m_clipData;
    m_clipBlur = src->m_clipBlur;
    m_masks.CopyFrom(src->m_masks);
    return this;
}

BOOL CGroupStroke::AddContextMenuItems(CMenu* pMenu) {
    if (!pMenu) return FALSE;
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
    // Both items are inserted at position 0, so the one inserted last stands on top: first the
    // command, then the separator, then what the menu already held.
    pMenu->InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_UNGROUP, "ｸﾞﾙｰﾌﾟ解除(&R)");
    return TRUE;
}

void CGroupStroke::SetRectEx(const RECT* pRect, int nMode) {
    m_rcBounds = pRect[0];
    // In mode 2 pRect must point to at least three rectangles: the first is the bounds, the third
    // the clip. In other modes only the first is read.
    if (nMode == 2) m_rcClip = pRect[2];
}

RECT* CGroupStroke::GetBoundRect(RECT* pOut) const {
    *pOut = m_rcDrawn;
    return pOut;
}

CString CGroupStroke::GetTypeName() const {
    return LoadResString(IDS_KIND_GROUP);
}
int CGroupStroke::GetStrokeType() const {
    return STROKE_GROUP;
}

void CGroupStroke::SetClip(const BYTE* pMetafileBits, UINT nSize, LPCTSTR pszName, int nBlur,
                           const RECT* pRect) {
    // ClearClip empties the clip rectangle, so it is saved and put back: changing the shape
    // without giving a rectangle keeps the old position.
    const CRect kept = m_rcClip;
    ClearClip();
    m_rcClip = kept;
    m_masks.MarkClip(TRUE);
    try {
        m_clipName = Cp932::EncodeLenient(QString::fromUtf8(pszName ? pszName : ""));
        // The zero is stored as part of the name, so its size is one more than the text;
        // GetClipName cuts it off again.
        m_clipName.append('\0');
        m_clipData = QByteArray(reinterpret_cast<const char*>(pMetafileBits),
                                pMetafileBits ? qsizetype(nSize) : 0);
    } catch (const std::bad_alloc&) {
        // Running out of memory leaves the group without a clip rather than with a flag set and
        // only half the data.
        ClearClip();
        return;
    }
    m_clipBlur = BYTE(nBlur);
    if (pRect) {
        // The rectangle given by the caller comes first, then the one kept from before. With
        // neither, a tenth is taken off each side of the drawn extent: 1000 by 500 loses 100 left
        // and right and 50 above and below, leaving 800 by 400.
        m_rcClip = *pRect;
    } else if (m_rcClip.IsRectEmpty()) {
        RECT rc;
        CRect drawn(*GetBoundRect(&rc));
        drawn.DeflateRect(drawn.Width() / 10, drawn.Height() / 10);
        m_rcClip = drawn;
    }
}

void CGroupStroke::GetClip(BYTE** ppMetafileBits, UINT* pnSize, CString* pName, int* pnBlur,
                           RECT* pRect) const {
    // Each output may be null when the caller does not want it. The bits are not copied: the
    // pointer leads into m_clipData, stays the group's, and must not be used after the clip
    // changes or be freed.
    if (ppMetafileBits)
        *ppMetafileBits = m_clipData.isEmpty()
                              ? nullptr
                              : reinterpret_cast<BYTE*>(const_cast<char*>(m_clipData.constData()));
    if (pnSize) *pnSize = UINT(m_clipData.size());
    if (pName) GetClipName(pName);
    if (pnBlur) *pnBlur = m_clipBlur;
    if (pRect) *pRect = m_rcClip;
}

BOOL CGroupStroke::HasClip() const {
    return m_masks.HasClip();
}

void CGroupStroke::ClearClip() {
    m_masks.MarkClip(FALSE);
    m_clipName.clear();
    m_clipData.clear();
    m_rcClip.SetRectEmpty();
}

void CGroupStroke::SetClipRect(const RECT* pRect) {
    m_rcClip = *pRect;
}

void CGroupStroke::MoveClipRect(const RECT* pRect) {
    m_rcClip = *pRect;
}

RECT* CGroupStroke::GetClipRect(RECT* pOut) const {
    *pOut = m_rcClip;
    return pOut;
}

BOOL CGroupStroke::GetClipRects(RECT* pOut) const {
    if (!HasClip()) {
        // Without a clip only the first rectangle is written, with the bounds. With one, pOut
        // needs room for two: the drawn extent and then the clip.
        pOut[0] = m_rcBounds;
        return FALSE;
    }
    GetBoundRect(&pOut[0]);
    pOut[1] = m_rcClip;
    return TRUE;
}

BOOL CGroupStroke::GetClipName(CString* pName) const {
    // With no name stored, pName is left untouched, so callers should go by the return value.
    if (m_clipName.isEmpty()) return FALSE;
    // Up to the terminating zero.
    const qsizetype end = m_clipName.indexOf('\0');
    *pName = CString(Cp932::DecodeLenient(m_clipName.left(end < 0 ? m_clipName.size() : end)));
    return TRUE;
}

int CGroupStroke::GetClipBlur() const {
    return m_clipBlur;
}

BOOL CGroupStroke::GetFrame(CFrameMaskData* pFrame) const {
    return m_masks.GetFrame(pFrame);
}

void CGroupStroke::SetFrame(const CFrameMaskData* pFrame) {
    m_masks.SetFrame(pFrame);
}

BOOL CGroupStroke::HasFrame() const {
    return m_masks.HasFrame();
}

void CGroupStroke::RemoveFrame() {
    m_masks.RemoveFrame();
}

void CGroupStroke::SetTransparentColor(COLORREF color) {
    m_masks.SetTransparentColor(color);
}

COLORREF CGroupStroke::GetTransparentColor(BOOL* pHas) const {
    return m_masks.GetTransparentColor(pHas);
}

BOOL CGroupStroke::HasTransparentColor() const {
    return m_masks.HasTransparentColor();
}

void CGroupStroke::ReleaseMask() {
    m_masks.ReleaseMask();
}

void CGroupStroke::DropEmptyPlaces() {
    std::erase(m_children, nullptr);
    // When no child is left, the extents read from the record are kept instead of being emptied.
    if (!m_children.empty()) RebuildExtents();
}

// The stroke returned belongs to the caller from now on. An index outside the vector returns null
// and changes nothing, but null also comes back when an empty place was removed.
CStroke* CGroupStroke::TakeChildAt(int nIndex) {
    if (nIndex < 0 || nIndex >= int(m_children.size())) return nullptr;
    CStroke* p = m_children[size_t(nIndex)];
    m_children.erase(m_children.begin() + nIndex);
    RebuildExtents();
    return p;
}

BOOL CGroupStroke::InsertChildAt(int nIndex, CStroke* pStroke) {
    if (!pStroke) return FALSE;
    // Indexes out of range are pulled to the nearest end: in a group of three, -1 inserts at 0 and
    // 9 inserts at 3.
    const size_t at = nIndex < 0 ? 0 : std::min(size_t(nIndex), m_children.size());
    m_children.insert(m_children.begin() + std::ptrdiff_t(at), pStroke);
    RebuildExtents();
    return TRUE;
}

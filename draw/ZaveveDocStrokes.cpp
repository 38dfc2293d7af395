// The operations on the strokes of a design: adding and removing with the
// layout strokes kept at the tail, z-order, geometry, grouping, transforms,
// hit-testing and drawing. Each change records its undo first.
#include "draw/DesignAppServices.h"
#include "draw/DesignFileFuncs.h"
#include "draw/GroupStroke.h"
#include "draw/PictureEffects.h"
#include "draw/WallPaperStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/CollArrays.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/ui/View.h"

#include <QImage>

#include <algorithm>
#include <optional>

BOOL CZaveveDoc::IsBackgroundStroke(const CStroke* s) {
    return s && s->IsKindOf(RUNTIME_CLASS(CWallPaperStroke));
}

namespace {
// The edges are half open: rectangles from 0 to 10 and from 10 to 20 touch but do not meet.
BOOL Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The smallest rectangle of the band's first rows that holds anything but
// white paper; empty when they are all white.
QRect InkedPart(const QImage& band, int rows) {
    constexpr QRgb kPaper = 0xFFFFFFFFu;
    const int width = band.width();
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < rows; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        int x = 0;
        while (x < width && line[x] == kPaper)
            ++x;
        // A blank row is left out before the scan from the right, which relies on there being an
        // inked pixel to stop at.
        if (x == width) continue;
        int last = width - 1;
        while (line[last] == kPaper)
            --last;
        left = std::min(left, x);
        right = std::max(right, last);
        if (top < 0) top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

// ---------------------------------------------------------------- the layout mark

void CZaveveDoc::FixMark() {
    // Scans from the head for the first stroke whose order cannot change and marks its position,
    // or null when there is none. Insertions that may change which stroke comes first call this;
    // AddStroke keeps the mark by itself.
    m_posFirstLayout = nullptr;
    for (POSITION pos = m_strokes.GetHeadPosition(); pos;) {
        POSITION at = pos;
        if (!GetNextStroke(pos)->CanChangeOrder()) {
            m_posFirstLayout = at;
            return;
        }
    }
}

// Has to run before the stroke leaves the list, because the next position is read from the one
// about to go. The mark becomes null when nothing follows the removed stroke.
void CZaveveDoc::MoveMarkOff(POSITION pos) {
    if (pos && pos == m_posFirstLayout) {
        POSITION next = pos;
        m_strokes.GetNext(next);
        m_posFirstLayout = next;
    }
}

// ---------------------------------------------------------------- adding and removing

POSITION CZaveveDoc::AddStroke(CStroke* pStroke) {
    if (!pStroke) return nullptr;
    // Strokes in the list belong to this document.
    if (pStroke->GetDocument() != this) pStroke->SetDocument(this);
    POSITION pos;
    if (!pStroke->CanChangeOrder()) {
        pos = m_strokes.AddTail(pStroke);
        if (!m_posFirstLayout) m_posFirstLayout = pos;
    } else if (m_posFirstLayout && !m_strokes.IsEmpty()) {
        // An ordinary stroke goes just before the first layout stroke. With A, B and the layout
        // stroke L in the list, adding C gives A, B, C, L.
        pos = m_strokes.InsertBefore(m_posFirstLayout, pStroke);
    } else {
        pos = m_strokes.AddTail(pStroke);
    }
    RecordInsertUndo(pos);
    return pos;
}

// A null position means the head of the list, the very back of the drawing. The mark is searched
// again when the new stroke is itself a layout stroke or goes to the head.
POSITION CZaveveDoc::InsertStrokeAfter(CStroke* pStroke, POSITION pos) {
    if (!pStroke) return nullptr;
    // Strokes in the list belong to this document.
    if (pStroke->GetDocument() != this) pStroke->SetDocument(this);
    POSITION at = !m_strokes.IsEmpty() && pos ? m_strokes.InsertAfter(pos, pStroke)
                                              : m_strokes.AddHead(pStroke);
    if (!pStroke->CanChangeOrder() || pos == nullptr) FixMark();
    RecordInsertUndo(at);
    return at;
}

POSITION CZaveveDoc::InsertStrokeBefore(CStroke* pStroke, POSITION pos) {
    if (!pStroke) return nullptr;
    // Strokes in the list belong to this document.
    if (pStroke->GetDocument() != this) pStroke->SetDocument(this);
    // AddStroke writes the undo record itself, so its result is returned at once; going on would
    // record the insertion twice.
    if (m_strokes.IsEmpty() || !pos) return AddStroke(pStroke);
    POSITION at = m_strokes.InsertBefore(pos, pStroke);
    if (!pStroke->CanChangeOrder()) FixMark();
    RecordInsertUndo(at);
    return at;
}

// Puts the stroke at nIndex, counted from the head; zero or less means the head. The place is
// taken as given, even among the layout strokes, because replay has to restore exact indexes, so
// the mark is searched again afterwards.
POSITION CZaveveDoc::InsertStrokeAt(int nIndex, CStroke* pStroke) {
    if (!pStroke) return nullptr;
    if (pStroke->GetDocument() != this) pStroke->SetDocument(this);
    if (nIndex <= 0) return InsertStrokeAfter(pStroke, nullptr);
    POSITION before = GetStrokePosition(nIndex);
    if (!before) {
        // Past the end: after the last stroke, whatever its kind.
        POSITION at = m_strokes.AddTail(pStroke);
        FixMark();
        RecordInsertUndo(at);
        return at;
    }
    POSITION at = m_strokes.InsertBefore(before, pStroke);
    FixMark();
    RecordInsertUndo(at);
    return at;
}

POSITION CZaveveDoc::AddStrokes(const std::vector<CStroke*>& strokes) {
    POSITION last = nullptr;
    // The first stroke follows the caller's join setting and the later ones join it, so three
    // added strokes are undone in one step. The setting is put back at the end.
    const BOOL join = m_bUndoJoin;
    for (size_t i = 0; i < strokes.size(); ++i) {
        last = AddStroke(strokes[i]);
        m_bUndoJoin = TRUE;
    }
    m_bUndoJoin = join;
    return last;
}

// The stroke's delete mode decides: it may refuse, be hidden and stay in the list, or really go.
// The returned code tells the caller which of these happened.
int CZaveveDoc::DeleteStroke(POSITION pos) {
    CStroke* s = GetStrokeAt(pos);
    if (!s) return deleteNotFound;
    switch (s->GetDeleteMode()) {
    case 1:
        return deleteProtected;
    case 2:
        s->SetVisible(FALSE);
        return deleteHidden;
    default:
        break;
    }
    // The snapshot and the bounds are taken from the living stroke, so both come before the
    // removal and the delete.
    RecordDeleteUndo(pos);
    RECT rc;
    InvalidateDocRect(*s->GetBoundRect(&rc), FALSE);
    MoveMarkOff(pos);
    m_strokes.RemoveAt(pos);
    delete s;
    return deleteDone;
}

// Without bDelete the stroke is handed back to the caller, who then owns it, and no undo record is
// written. Returns FALSE when the stroke is not in the list.
BOOL CZaveveDoc::RemoveStroke(CStroke* pStroke, BOOL bDelete, BOOL bRedraw) {
    POSITION pos = FindStroke(pStroke);
    if (!pos) return FALSE;
    if (bDelete) RecordDeleteUndo(pos);
    if (bRedraw) {
        RECT rc;
        InvalidateDocRect(*pStroke->GetBoundRect(&rc), FALSE);
    }
    MoveMarkOff(pos);
    m_strokes.RemoveAt(pos);
    if (bDelete) delete pStroke;
    return TRUE;
}

void CZaveveDoc::RemoveStrokes(const std::vector<CStroke*>& strokes, BOOL bDelete) {
    const BOOL join = m_bUndoJoin;
    for (size_t i = 0; i < strokes.size(); ++i) {
        // The last stroke alone asks for a repaint; InvalidateDocRect invalidates the whole views,
        // so one request covers the others.
        RemoveStroke(strokes[i], bDelete, i + 1 == strokes.size());
        m_bUndoJoin = TRUE;
    }
    m_bUndoJoin = join;
}

void CZaveveDoc::DeleteAllStrokes() {
    const BOOL was = SetUndoSuspended(TRUE);
    m_strokes.DeleteAll();
    m_posFirstLayout = nullptr;
    SetUndoSuspended(was);
    // The old records name strokes by index in a list that is now empty, so the log starts afresh.
    // This also ends a suspension of recording.
    CreateUndoLog();
}

// ---------------------------------------------------------------- reading the list

POSITION CZaveveDoc::FindStroke(const CStroke* pStroke) const {
    if (!pStroke) return nullptr;
    for (POSITION pos = m_strokes.GetHeadPosition(); pos;) {
        POSITION at = pos;
        if (GetNextStroke(pos) == pStroke) return at;
    }
    return nullptr;
}

POSITION CZaveveDoc::GetStrokePosition(int nIndex) const {
    return nIndex < 0 ? nullptr : m_strokes.FindIndex(nIndex);
}

int CZaveveDoc::GetStrokeIndex(POSITION pos) const {
    return m_strokes.IndexOf(pos);
}

RECT* CZaveveDoc::GetStrokesExtent(RECT* pOut) const {
    CRect all;
    all.SetRectEmpty();
    for (POSITION pos = m_strokes.GetHeadPosition(); pos;) {
        RECT rc;
        all.UnionRect(&all, GetNextStroke(pos)->GetRect(&rc));
    }
    *pOut = all;
    return pOut;
}

BOOL CZaveveDoc::HasAddressMerge() const {
    for (POSITION pos = m_strokes.GetHeadPosition(); pos;)
        if (GetNextStroke(pos)->HasAddressMerge()) return TRUE;
    return FALSE;
}

BOOL CZaveveDoc::HasTextMerge() const {
    for (POSITION pos = m_strokes.GetHeadPosition(); pos;)
        if (GetNextStroke(pos)->HasTextMerge()) return TRUE;
    return FALSE;
}

void CZaveveDoc::UpdateAllStrokes(int nHint, DWORD dwData) {
    for (POSITION pos = m_strokes.GetHeadPosition(); pos;)
        GetNextStroke(pos)->OnUpdate(nHint, dwData);
}

// ---------------------------------------------------------------- z-order

void CZaveveDoc::BringToFront(POSITION pos) {
    // Front is towards the tail, since drawing runs from the head. The stroke stops before the
    // first layout stroke, and a stroke already there gives neither a record nor a repaint.
    CStroke* s = GetStrokeAt(pos);
    if (!s || !s->CanChangeOrder()) return;
    const int old = GetStrokeIndex(pos);
    if (m_posFirstLayout)
        m_strokes.MoveBefore(m_posFirstLayout, pos);
    else
        m_strokes.MoveToTail(pos);
    if (GetStrokeIndex(pos) == old) return;
    // Written after the move: the record's own index is the new place and old is where the stroke
    // came from; 0 tells replay to put it before its target.
    RecordOrderUndo(pos, old, 0);
    InvalidateStroke(s, FALSE);
}

void CZaveveDoc::SendToBack(POSITION pos) {
    CStroke* s = GetStrokeAt(pos);
    if (!s || !s->CanChangeOrder() || IsBackgroundStroke(s)) return;
    const int old = GetStrokeIndex(pos);
    POSITION head = m_strokes.GetHeadPosition();
    if (IsBackgroundStroke(GetStrokeAt(head)))
        m_strokes.MoveAfter(head, pos);
    else
        m_strokes.MoveToHead(pos);
    if (GetStrokeIndex(pos) == old) return;
    RecordOrderUndo(pos, old, 1);
    InvalidateStroke(s, FALSE);
}

POSITION CZaveveDoc::WalkToOverlap(POSITION& walk, BOOL bToFront, const RECT& rcDrawn,
                                   POSITION posPrevious, BOOL& bMetPrevious) const {
    // Walks from the stroke towards the front or the back until something overlaps rcDrawn. A null
    // result means that nothing did, and walk then tells why: null past the end of the list, or
    // standing on the stroke that ended the walk.
    bMetPrevious = FALSE;
    auto step = [&] {
        if (bToFront)
            m_strokes.GetNext(walk);
        else
            m_strokes.GetPrev(walk);
    };
    // Towards the front the layout strokes end the walk, towards the back the
    // background does (walk is left on it).
    auto ends = [&] {
        return !walk ||
               (bToFront ? walk == m_posFirstLayout : IsBackgroundStroke(GetStrokeAt(walk)));
    };
    for (step(); !ends(); step()) {
        // The stroke handled before stops the walk even without an overlap, so two selected
        // strokes do not pass each other here.
        if (walk == posPrevious) {
            bMetPrevious = TRUE;
            return walk;
        }
        RECT rc;
        if (Meets(*GetStrokeAt(walk)->GetBoundRect(&rc), rcDrawn)) return walk;
    }
    return nullptr;
}

void CZaveveDoc::BringForward(const CPositionArray& sel) {
    // A stroke passes the nearest one that overlaps it from the front. With A, B, C overlapping
    // and B before A in sel, B passes C to give A, C, B, then A passes C to give C, A, B. Without
    // an overlap the stroke goes as far to the front as it may.
    const BOOL join = m_bUndoJoin;
    POSITION previous = nullptr;
    for (POSITION pos : sel) {
        CStroke* s = GetStrokeAt(pos);
        if (!s || !s->CanChangeOrder()) continue;
        const int old = GetStrokeIndex(pos);
        RECT mine;
        s->GetBoundRect(&mine);
        POSITION walk = pos;
        BOOL behindPrevious = FALSE;
        POSITION target = WalkToOverlap(walk, TRUE, mine, previous, behindPrevious);
        if (behindPrevious)
            m_strokes.MoveBefore(target, pos);
        else if (target)
            m_strokes.MoveAfter(target, pos);
        else if (m_posFirstLayout)
            m_strokes.MoveBefore(m_posFirstLayout, pos);
        else
            m_strokes.MoveToTail(pos);
        // Set even when the stroke stays put, so that the next one is still held behind it.
        previous = pos;
        if (GetStrokeIndex(pos) == old) continue;
        RecordOrderUndo(pos, old, 0);
        // Joining starts with the first stroke that really moved; up to then the caller's setting
        // holds, so strokes that stay put do not tie this operation to an earlier step.
        m_bUndoJoin = TRUE;
        InvalidateStroke(s, FALSE);
    }
    m_bUndoJoin = join;
}

void CZaveveDoc::SendBackward(const CPositionArray& sel) {
    const BOOL join = m_bUndoJoin;
    POSITION previous = nullptr;
    // The mirror of BringForward, so the selection is taken from its end: in C, A, B with B before
    // A in sel, A passes C first, then B does, which gives A, B, C.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        POSITION pos = *it;
        CStroke* s = GetStrokeAt(pos);
        if (!s || !s->CanChangeOrder() || IsBackgroundStroke(s)) continue;
        const int old = GetStrokeIndex(pos);
        RECT mine;
        s->GetBoundRect(&mine);
        POSITION walk = pos;
        BOOL beforePrevious = FALSE;
        POSITION target = WalkToOverlap(walk, FALSE, mine, previous, beforePrevious);
        if (beforePrevious)
            m_strokes.MoveAfter(target, pos);
        else if (target)
            m_strokes.MoveBefore(target, pos);
        else if (walk) // the background
            m_strokes.MoveAfter(walk, pos);
        else
            m_strokes.MoveToHead(pos);
        previous = pos;
        if (GetStrokeIndex(pos) == old) continue;
        RecordOrderUndo(pos, old, 1);
        m_bUndoJoin = TRUE;
        InvalidateStroke(s, FALSE);
    }
    m_bUndoJoin = join;
}

// ---------------------------------------------------------------- geometry

void CZaveveDoc::MoveStroke(POSITION pos, int dx, int dy) {
    CStroke* s = GetStrokeAt(pos);
    if (!s) return;
    RECT old, drawn;
    s->GetRect(&old);
    // The painted area before the change is kept, as the old place has to be repainted too once
    // the stroke has moved.
    s->GetBoundRect(&drawn);
    // A layout stroke's record holds its old bounds, from which replay works out the way back; the
    // others store the distance.
    if (s->IsLayoutStroke())
        RecordLayoutMoveUndo(pos, old);
    else
        RecordMoveUndo(pos, dx, dy);
    s->Offset(dx, dy);
    RECT now;
    RepaintMovedStroke(s, drawn, *s->GetBoundRect(&now));
}

void CZaveveDoc::ResizeStroke(POSITION pos, RECT rcOldFrame, RECT rcNewFrame, int nMode) {
    CStroke* s = GetStrokeAt(pos);
    if (!s) return;
    RECT old, drawn;
    s->GetRect(&old);
    s->GetBoundRect(&drawn);
    if (s->IsLayoutStroke())
        RecordLayoutResizeUndo(pos, old);
    else
        RecordResizeUndo(pos, &rcOldFrame, &rcNewFrame, nMode);
    s->MapRect(rcOldFrame, rcNewFrame, nMode);
    RECT now;
    RepaintMovedStroke(s, drawn, *s->GetBoundRect(&now));
}

void CZaveveDoc::OffsetClipRect(POSITION pos, int dx, int dy) {
    CStroke* s = GetStrokeAt(pos);
    if (!s) return;
    CRect clip;
    s->GetClipRect(&clip);
    RecordClipRectUndo(pos, &clip);
    const BOOL join = m_bUndoJoin;
    // A move of the picture further down joins the clip record, so both are undone together.
    m_bUndoJoin = TRUE;
    RECT bounds;
    s->GetRect(&bounds);
    clip.OffsetRect(dx, dy);
    // A clip rectangle pushed past the picture stays on its edge and takes the
    // picture along by what stuck out.
    int mx = 0, my = 0;
    // mx and my are what sticks out. With bounds from 0 to 100 and a clip from 60 to 90 moved by
    // 20, the clip reaches 110, mx becomes 10, the clip is set to 70 to 100 and the picture moves
    // by 10.
    if (clip.left < bounds.left) mx = clip.left - bounds.left;
    if (clip.right > bounds.right) mx = clip.right - bounds.right;
    if (clip.top < bounds.top) my = clip.top - bounds.top;
    if (clip.bottom > bounds.bottom) my = clip.bottom - bounds.bottom;
    clip.OffsetRect(-mx, -my);
    s->SetClipRect(&clip);
    if (mx || my) MoveStroke(pos, mx, my);
    m_bUndoJoin = join;
    InvalidateStroke(s, FALSE);
}

void CZaveveDoc::MoveStrokeClipRect(POSITION pos, RECT, RECT rcNew) {
    CStroke* s = GetStrokeAt(pos);
    if (!s) return;
    RecordClipRectMoveUndo(pos);
    RECT bounds;
    s->GetRect(&bounds);
    CRect clip(rcNew);
    clip.IntersectRect(&clip, &bounds);
    s->MoveClipRect(&clip);
    InvalidateStroke(s, FALSE);
}

// ---------------------------------------------------------------- grouping and transforms

CGroupStroke* CZaveveDoc::GroupStrokes(CPositionArray& sel) {
    if (sel.empty()) return nullptr;
    auto* group = new CGroupStroke(this);
    // The group enters the list first, at the last selected stroke's place, because the records
    // below need its index. Its insertion follows the caller's join setting and the rest joins it.
    POSITION posGroup = InsertStrokeBefore(group, sel.back());
    if (!posGroup) {
        delete group;
        AfxThrowMemoryException();
    }
    const BOOL join = m_bUndoJoin;
    m_bUndoJoin = TRUE;
    for (POSITION pos : sel) {
        CStroke* s = GetStrokeAt(pos);
        if (!s || s == group) continue;
        // Written while the stroke is still in the list. For A, B, C the list first becomes A, B,
        // group, C, and the records hold stroke, group and child numbers 0, 2, 0, then 0, 1, 1,
        // then 1, 0, 2.
        RecordGroupUndo(6, pos, posGroup, group->GetChildCount());
        MoveMarkOff(pos);
        m_strokes.RemoveAt(pos);
        // From here the group holds the stroke; the list gave up its entry above without deleting
        // it.
        group->AddChild(s, FALSE);
    }
    m_bUndoJoin = join;
    sel.assign(1, posGroup);
    InvalidateStroke(group, FALSE);
    return group;
}

BOOL CZaveveDoc::UngroupStroke(POSITION pos) {
    auto* group = dynamic_cast<CGroupStroke*>(GetStrokeAt(pos));
    if (!group) return FALSE;
    const BOOL join = m_bUndoJoin;
    group->Ungroup(pos);
    // The empty group goes in the same step.
    m_bUndoJoin = TRUE;
    DeleteStroke(pos);
    m_bUndoJoin = join;
    return TRUE;
}

namespace {
// Each selected stroke that can turn is transformed; a shape that becomes a
// polygon is replaced by it. The whole selection is one undo step.
template <class Fn> void Transform(CZaveveDoc& doc, CPositionArray& sel, RECT* pUnion, Fn fn) {
    const BOOL join = doc.GetUndoJoin();
    for (POSITION& pos : sel) {
        CStroke* s = doc.GetStrokeAt(pos);
        if (!s || !s->CanRotate()) continue;
        // The same pointer, or null, is handled as a stroke changed in place; another pointer is a
        // new stroke that has to replace the old one.
        CStroke* result = fn(s);
        if (result && result != s) {
            result->SetDocument(&doc);
            // Inserting after the old stroke and then deleting that one leaves the new stroke at
            // the same depth. Joining in between keeps both in one step.
            POSITION at = doc.InsertStrokeAfter(result, pos);
            doc.SetUndoJoin(TRUE);
            doc.DeleteStroke(pos);
            // pos refers into sel, so the selection follows to the new stroke and does not keep
            // the removed position.
            pos = at;
            s = result;
        }
        doc.SetUndoJoin(TRUE);
        RECT rc;
        if (pUnion) {
            CRect all(*pUnion);
            all.UnionRect(&all, s->GetBoundRect(&rc));
            *pUnion = all;
        }
        doc.InvalidateStroke(s, FALSE);
    }
    doc.SetUndoJoin(join);
}
} // namespace

void CZaveveDoc::RotateStrokes(CPositionArray& sel, double dAngle, const POINT* pCentre,
                               RECT* pUnion) {
    Transform(*this, sel, pUnion, [&](CStroke* s) { return s->Rotate(dAngle, pCentre); });
}

void CZaveveDoc::SkewStrokes(CPositionArray& sel, double dx, double dy, const POINT* pCentre,
                             RECT* pUnion) {
    Transform(*this, sel, pUnion, [&](CStroke* s) { return s->Skew(dx, dy, pCentre); });
}

BOOL CZaveveDoc::ConvertMetafileStroke(CStroke* pPicture, HMETAFILE hmf, CZorareView*,
                                       const RECT* pWindow) {
    POSITION posPicture = FindStroke(pPicture);
    if (!posPicture || !hmf) return FALSE;
    RECT bounds;
    pPicture->GetRect(&bounds);
    CObArray made;
    try {
        MetafileToStrokes(this, hmf, made, &bounds, pWindow);
    } catch (...) {
        for (INT_PTR i = 0; i < made.GetSize(); ++i)
            delete made[i];
        throw;
    }
    if (made.GetSize() == 0) return FALSE;
    const BOOL join = m_bUndoJoin;
    CPositionArray added;
    // Shapes up to next are still owned here and those above it by the list. A failed insertion
    // leaves next on its shape, so the handler below deletes that one as well.
    INT_PTR next = made.GetSize() - 1;
    try {
        // From the last to the first, each before the one inserted before it,
        // so the shapes keep the order of their records in front of what lay
        // behind the picture.
        POSITION before = posPicture;
        for (; next >= 0; --next) {
            auto* s = static_cast<CStroke*>(made[next]);
            before = InsertStrokeBefore(s, before);
            if (!before) AfxThrowMemoryException();
            m_bUndoJoin = TRUE;
            added.insert(added.begin(), before);
        }
        if (added.size() > 1) GroupStrokes(added);
        InvalidateStroke(pPicture, FALSE);
        // The picture goes last, because its position is where the shapes were inserted.
        DeleteStroke(posPicture);
    } catch (...) {
        for (INT_PTR i = next; i >= 0; --i)
            delete made[i];
        m_bUndoJoin = join;
        throw;
    }
    m_bUndoJoin = join;
    return TRUE;
}

BOOL CZaveveDoc::ClearStrokeClip(POSITION pos) {
    CStroke* s = GetStrokeAt(pos);
    if (!s || !s->HasClip()) return FALSE;
    s->ClearClip();
    InvalidateStroke(s, FALSE);
    return TRUE;
}

int CZaveveDoc::SetStrokeVisible(CStroke* pStroke, BOOL bShow) {
    return pStroke ? pStroke->SetVisible(bShow) : 0;
}

// ---------------------------------------------------------------- hit-testing and drawing

POSITION CZaveveDoc::HitTestStroke(POSITION posAfter, int x, int y) const {
    return m_strokes.HitTestPoint(posAfter, x, y, TRUE);
}

BOOL CZaveveDoc::FindStrokeInRect(POSITION& pos, int l, int t, int r, int b) const {
    pos = m_strokes.HitTestRect(pos, RECT{l, t, r, b}, TRUE);
    return pos != nullptr;
}

void CZaveveDoc::DrawStrokes(CDC* pDC, CStroke* pEditing) {
    if (!pDC) return;
    RECT clip;
    pDC->GetClipBox(&clip);
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    for (POSITION pos = m_strokes.GetHeadPosition(); pos;) {
        CStroke* s = GetNextStroke(pos);
        if (s == pEditing && s->IsEditing()) continue;
        RECT rc;
        // A wallpaper is drawn whatever its bounds are; other strokes are left out when they miss
        // the clip box.
        if (IsBackgroundStroke(s) || Meets(*s->GetBoundRect(&rc), clip)) s->Draw(pDC);
    }
}

void CZaveveDoc::DrawDesign(CDC* pDC, CStroke* pEditing, BOOL bDirect) {
    if (!pDC) return;
    // Pictures that cannot be printed are told once, after the page.
    std::optional<CPictureFailureReport> report;
    if (pDC->IsPrinting()) report.emplace();
    const int caps = pDC->GetDeviceCaps(RASTERCAPS);
    const BOOL banding = GetDesignAppServices().bPrintThroughBitmap && pDC->IsPrinting() &&
                         !bDirect && (caps & (RC_STRETCHDIB | RC_BITBLT | RC_STRETCHBLT));
    const int width = pDC->GetDeviceCaps(HORZRES), height = pDC->GetDeviceCaps(VERTRES);
    if (!banding || width <= 0 || height <= 0) {
        DrawStrokes(pDC, pEditing);
        return;
    }
    // The page in the device's logical units, as its mapping stands.
    const int mode = pDC->GetMapMode();
    const CPoint windowOrg = pDC->GetWindowOrg();
    const CSize windowExt = pDC->GetWindowExt(), viewportExt = pDC->GetViewportExt();
    // Bands of 32 bits a pixel, the layout the raster operations and the
    // printer take without a conversion.
    const int rowBytes = width * 4;
    // About 2 MB a band: a page 4800 pixels wide has 19200 bytes a row, which gives 106 rows. The
    // lower bound keeps one row even for a width that would give none.
    int bandHeight = std::clamp(2048000 / rowBytes, 1, height);
    QImage band;
    // Halves the band until the image can be allocated. When not even one row fits, the page is
    // drawn directly.
    for (; bandHeight >= 1; bandHeight /= 2) {
        band = QImage(width, bandHeight, QImage::Format_RGB32);
        if (!band.isNull()) break;
    }
    if (band.isNull()) {
        DrawStrokes(pDC, pEditing);
        return;
    }
    const int saved = pDC->SaveDC();
    for (int top = 0; top < height; top += bandHeight) {
        const int rows = std::min(bandHeight, height - top);
        band.fill(Qt::white);
        {
            CDC memory;
            memory.AttachDevice(&band);
            // MM_TEXT becomes an anisotropic mapping of 1 to 1, which gives the same scale with
            // extents that can be set.
            memory.SetMapMode(mode == MM_TEXT ? MM_ANISOTROPIC : mode);
            if (mode == MM_TEXT || mode == MM_ANISOTROPIC || mode == MM_ISOTROPIC) {
                const CSize wext = mode == MM_TEXT ? CSize(1, 1) : windowExt;
                const CSize vext = mode == MM_TEXT ? CSize(1, 1) : viewportExt;
                memory.SetWindowExt(wext.cx, wext.cy);
                memory.SetViewportExt(vext.cx, vext.cy);
                // The band's top row in logical units.
                const int logicalTop = vext.cy ? int(qint64(top) * wext.cy / vext.cy) : top;
                // Shifts the origin so that the band's first row falls on row 0 of the image. With
                // a window extent of 600 over a viewport extent of 300, a band starting at pixel
                // 106 starts at logical 212.
                memory.SetWindowOrg(windowOrg.x, windowOrg.y + logicalTop);
            }
            memory.SetViewportOrg(0, 0);
            DrawStrokes(&memory, pEditing);
        }
        // The finished band is copied in device pixels, so the page's own mapping is set aside
        // until the restore.
        pDC->SetMapMode(MM_TEXT);
        pDC->SetWindowOrg(0, 0);
        pDC->SetViewportOrg(0, 0);
        // The band's paper goes as a white rectangle and only the part with
        // ink as a picture: the page looks the same, and a printer or a PDF
        // gets far fewer pixels to take in.
        const QRect inked = InkedPart(band, rows);
        if (inked.size() == QSize(width, rows)) {
            pDC->DrawImage(band, inked, 0, top, width, rows, SRCCOPY);
        } else {
            pDC->FillSolidRect(0, top, width, rows, RGB(255, 255, 255));
            if (!inked.isEmpty())
                pDC->DrawImage(band, inked, inked.x(), top + inked.y(), inked.width(),
                               inked.height(), SRCCOPY);
        }
        // Restoring drops the saved state as well, so it is saved again for the next band; the
        // final restore takes the last one back.
        pDC->RestoreDC(saved);
        pDC->SaveDC();
    }
    pDC->RestoreDC(saved);
}

void CZaveveDoc::DrawSelection(CDC* pDC, const CPositionArray& sel) {
    for (POSITION pos : sel)
        if (CStroke* s = GetStrokeAt(pos)) s->Draw(pDC);
}

// ---------------------------------------------------------------- the strokes' site

void CZaveveDoc::RepaintMovedStroke(CStroke*, const RECT& rcOld, const RECT& rcNew) {
    InvalidateDocRect(rcOld, FALSE);
    InvalidateDocRect(rcNew, FALSE);
}

void CZaveveDoc::InvalidateDocRect(const RECT&, BOOL bUpdateNow) {
    // The views repaint what changed; a view that maps design units may
    // narrow this to the rectangle.
    for (CView* v : m_viewList) {
        v->Invalidate(FALSE);
        if (bUpdateNow) v->UpdateWindow();
    }
}

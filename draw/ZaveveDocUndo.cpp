// Undo and redo of a design. Every change writes one record into the undo log
// before it happens: a code byte, the stroke's index from the head, then the
// code's data. Replaying a record writes its inverse, which is what redo (or
// undo of a redo) replays. Records of one operation form one step.
//
// Codes: 0 inserted, 1 deleted (snapshot), 2 moved (dx, dy), 3 resized (old
// frame, new frame, mode), 4 z-order (old index, direction), 5 content changed
// (snapshot), 6 went into a group and 7 came out of one (group index, place in
// the group), 8 pen, 9 brush, 10 and 11 clip rectangle, 12 rotated and 13
// skewed (snapshot), 14 clip shape, 16 transparent colour, 17 a polygon's
// point, 18 and 19 a layout stroke moved or resized (old bounds).
#include "draw/GroupStroke.h"
#include "draw/PolygonStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/kst/FlexUndo.h"
#include "platform/ui/CmdTarget.h"

#include <memory>
#include <new>

namespace {
constexpr DWORD kUndoCapacity = 2048000;
} // namespace

// Throws the old log away and starts with an empty one. If there is no memory for it the pointer
// stays null, and the recorders then do nothing while editing goes on.
void CZaveveDoc::CreateUndoLog() {
    delete m_pUndo;
    m_pUndo = nullptr;
    try {
        m_pUndo = new CFlexUndo(kUndoCapacity, 1);
    } catch (const std::bad_alloc&) {
    }
    m_bUndoSuspended = FALSE;
    m_bUndoJoin = FALSE;
    m_nUndoDepth = 0;
    // -1 stands for a saved state that undo cannot reach, so a document already modified stays so.
    m_nSavedDepth = IsModified() ? -1 : 0;
}

BOOL CZaveveDoc::SetUndoSuspended(BOOL bSuspend) {
    const BOOL was = m_bUndoSuspended;
    m_bUndoSuspended = bSuspend;
    return was;
}

BOOL CZaveveDoc::SetUndoJoin(BOOL bJoin) {
    const BOOL was = m_bUndoJoin;
    m_bUndoJoin = bJoin;
    return was;
}

BOOL CZaveveDoc::CanUndo() const {
    return m_pUndo && m_pUndo->CanUndo();
}
BOOL CZaveveDoc::CanRedo() const {
    return m_pUndo && m_pUndo->CanRedo();
}

void CZaveveDoc::OnUpdateUndo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanUndo());
}
void CZaveveDoc::OnUpdateRedo(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanRedo());
}

// ---------------------------------------------------------------- recording

BOOL CZaveveDoc::BeginUndoRecord() {
    // One record can be open at a time; a change made while another is being written gets no
    // record of its own.
    if (!m_pUndo || m_bUndoSuspended || m_bRecordOpen) return FALSE;
    const BOOL join = m_bUndoJoin;
    // Joining with nothing to join still counts as a new step. Replay does not count here, as
    // UndoRedo moves the depth. After a save at depth 5 and two undos, a new change finds 5 above
    // 3 and gives the saved state up.
    if (!m_bReplaying && (!join || !m_pUndo->CanUndo())) {
        // A new step: a saved state ahead of here can no longer be reached.
        if (m_nSavedDepth > m_nUndoDepth) m_nSavedDepth = -1;
        ++m_nUndoDepth;
    }
    // The records hold indexes that are right only when later changes are undone first. Leaving
    // one change out would make the older ones point at wrong strokes, so the whole log is
    // cleared.
    if (m_pUndo->OpenSet(join ? CFlexUndo::setJoin : CFlexUndo::setNew) != 1) {
        m_pUndo->Clear();
        return FALSE;
    }
    m_bRecordOpen = TRUE;
    if (!m_bReplaying) SetModifiedFlag(TRUE);
    return TRUE;
}

void CZaveveDoc::AddUndoData(const void* p, UINT n) {
    // Without an open record the data is dropped, so callers need no check.
    if (m_bRecordOpen) m_pUndo->AddData(p, n);
}

void CZaveveDoc::EndUndoRecord() {
    if (!m_bRecordOpen) return;
    m_bRecordOpen = FALSE;
    m_pUndo->CloseSet();
}

namespace {
// Opens a record; closes it when it goes.
class Record {
public:
    Record(CZaveveDoc& doc, BOOL (CZaveveDoc::*begin)(), void (CZaveveDoc::*end)())
        : m_doc(doc), m_end(end), m_open((doc.*begin)()) {}
    // Closing in the destructor covers the recorders' early ways out; a record that was not opened
    // is left alone.
    ~Record() {
        if (m_open) (m_doc.*m_end)();
    }
    explicit operator bool() const { return m_open; }

private:
    CZaveveDoc& m_doc;
    void (CZaveveDoc::*m_end)();
    BOOL m_open;
};
} // namespace

// Returns from the recorder that uses it when nothing is to be recorded; code after it can rely on
// an open record. rec lives until the recorder ends, so added data lands in the same record, after
// 1 byte of code and 4 of index.
#define UNDO_RECORD(code, pos)                                                                     \
    if (!(pos) || !m_pUndo || m_bUndoSuspended) return;                                            \
    Record rec(*this, &CZaveveDoc::BeginUndoRecord, &CZaveveDoc::EndUndoRecord);                   \
    if (!rec) return;                                                                              \
    AddUndo(BYTE(code));                                                                           \
    AddUndo(DWORD(GetStrokeIndex(pos)))

void CZaveveDoc::RecordInsertUndo(POSITION pos) {
    UNDO_RECORD(0, pos);
}

void CZaveveDoc::RecordSnapshotUndo(BYTE nCode, POSITION pos) {
    if (!pos || !m_pUndo || m_bUndoSuspended) return;
    // A stroke that cannot be written gives no record.
    const QByteArray snapshot = SnapshotStroke(GetStrokeAt(pos));
    // The snapshot is made before the record is opened, so a failure leaves no half-written record
    // behind.
    if (snapshot.isEmpty()) return;
    UNDO_RECORD(nCode, pos);
    // The length goes first, as replay has to know how many bytes to read.
    AddUndo(DWORD(snapshot.size()));
    AddUndoData(snapshot.constData(), UINT(snapshot.size()));
}

void CZaveveDoc::RecordDeleteUndo(POSITION pos) {
    RecordSnapshotUndo(1, pos);
}

void CZaveveDoc::RecordMoveUndo(POSITION pos, int dx, int dy) {
    UNDO_RECORD(2, pos);
    AddUndo(LONG(dx));
    AddUndo(LONG(dy));
}

void CZaveveDoc::RecordResizeUndo(POSITION pos, const RECT* pOld, const RECT* pNew, int nMode) {
    UNDO_RECORD(3, pos);
    AddUndo(*pOld);
    AddUndo(*pNew);
    AddUndo(DWORD(nMode));
}

void CZaveveDoc::RecordOrderUndo(POSITION pos, int nOldIndex, int nDirection) {
    UNDO_RECORD(4, pos);
    AddUndo(DWORD(nOldIndex));
    AddUndo(BYTE(nDirection));
}

void CZaveveDoc::RecordStrokeUndo(CStroke* pStroke) {
    RecordSnapshotUndo(5, FindStroke(pStroke));
}

void CZaveveDoc::RecordStrokeUndoAt(POSITION pos) {
    RecordSnapshotUndo(5, pos);
}

// Both indexes are read while stroke and group are in the list, so the stroke still counts in the
// group's index.
void CZaveveDoc::RecordGroupUndo(BYTE nCode, POSITION posStroke, POSITION posGroup, int nChild) {
    if (!posGroup) return;
    UNDO_RECORD(nCode, posStroke);
    AddUndo(DWORD(GetStrokeIndex(posGroup)));
    AddUndo(DWORD(nChild));
}

void CZaveveDoc::RecordGroupInUndo(POSITION posStroke, POSITION posGroup) {
    auto* group = dynamic_cast<CGroupStroke*>(GetStrokeAt(posGroup));
    RecordGroupUndo(6, posStroke, posGroup, group ? group->GetChildCount() : 0);
}

void CZaveveDoc::RecordGroupOutUndo(POSITION posStroke, POSITION posGroup) {
    // Ungrouping hands the children out from the front.
    RecordGroupUndo(7, posStroke, posGroup, 0);
}

void CZaveveDoc::RecordPenUndo(POSITION pos) {
    UNDO_RECORD(8, pos);
    LOGPEN pen{};
    const BOOL has = GetStrokeAt(pos)->GetLogPen(&pen);
    // A stroke without a pen writes just this zero, and replay then reads no further. The order
    // and sizes of the fields have to match case 8 of ReplayRecord.
    AddUndo(BYTE(has ? 1 : 0));
    if (has) {
        AddUndo(DWORD(pen.lopnStyle));
        AddUndo(pen.lopnWidth);
        AddUndo(DWORD(pen.lopnColor));
    }
}

void CZaveveDoc::RecordBrushUndo(POSITION pos) {
    UNDO_RECORD(9, pos);
    LOGBRUSH brush{};
    const BOOL has = GetStrokeAt(pos)->GetLogBrush(&brush);
    AddUndo(BYTE(has ? 1 : 0));
    if (has) {
        AddUndo(DWORD(brush.lbStyle));
        AddUndo(DWORD(brush.lbColor));
        // Cut to 32 bits, which is what replay reads back.
        AddUndo(DWORD(brush.lbHatch));
    }
}

void CZaveveDoc::RecordClipRectUndo(POSITION pos, const RECT* pRect) {
    UNDO_RECORD(10, pos);
    AddUndo(*pRect);
}

void CZaveveDoc::RecordClipRectMoveUndo(POSITION pos) {
    UNDO_RECORD(11, pos);
    RECT rc{};
    GetStrokeAt(pos)->GetClipRect(&rc);
    AddUndo(rc);
}

void CZaveveDoc::RecordRotateUndo(POSITION pos) {
    RecordSnapshotUndo(12, pos);
}

void CZaveveDoc::RecordSkewUndo(POSITION pos) {
    RecordSnapshotUndo(13, pos);
}

void CZaveveDoc::RecordClipUndo(POSITION pos) {
    UNDO_RECORD(14, pos);
    CStroke* s = GetStrokeAt(pos);
    BYTE* bits = nullptr;
    UINT size = 0;
    CString name;
    int blur = 0;
    RECT rc{};
    // The bits stay the stroke's own.
    if (s->HasClip()) s->GetClip(&bits, &size, &name, &blur, &rc);
    // A size of zero stands for no clip, and replay then clears the stroke's clip.
    if (size > 0xFFFF || !bits) size = 0;
    AddUndo(WORD(size));
    if (size) {
        m_pUndo->AddData(name);
        AddUndo(BYTE(blur));
        AddUndo(rc);
        AddUndoData(bits, size);
    }
}

void CZaveveDoc::RecordTransparentColorUndo(POSITION pos) {
    UNDO_RECORD(16, pos);
    BOOL has = FALSE;
    const COLORREF c = GetStrokeAt(pos)->GetTransparentColor(&has);
    AddUndo(BYTE(has ? 1 : 0));
    AddUndo(DWORD(c));
}

void CZaveveDoc::RecordPointUndo(CStroke* pStroke, int nPoint, POINT pt) {
    POSITION pos = FindStroke(pStroke);
    // A stroke outside the list has a null position, and the macro then returns without a record.
    UNDO_RECORD(17, pos);
    AddUndo(DWORD(nPoint));
    AddUndo(pt);
}

void CZaveveDoc::RecordLayoutMoveUndo(POSITION pos, RECT rcOld) {
    UNDO_RECORD(18, pos);
    AddUndo(rcOld);
}

void CZaveveDoc::RecordLayoutResizeUndo(POSITION pos, RECT rcOld) {
    UNDO_RECORD(19, pos);
    AddUndo(rcOld);
}

#undef UNDO_RECORD

// ---------------------------------------------------------------- snapshots

QByteArray CZaveveDoc::SnapshotStroke(const CStroke* pStroke) const {
    if (!pStroke) return {};
    try {
        CMemFile file(1024);
        {
            CArchive ar(&file, CArchive::store, 4096);
            ar.WriteObject(pStroke);
            // Closing flushes the archive's buffer; the length and the bytes are read from the
            // file afterwards.
            ar.Close();
        }
        QByteArray bytes(qsizetype(file.GetLength()), Qt::Uninitialized);
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
        return bytes;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return {};
}

CStroke* CZaveveDoc::LoadStrokeSnapshot(const QByteArray& bytes) {
    if (bytes.isEmpty()) return nullptr;
    try {
        CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.constData())),
                      UINT(bytes.size()));
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        // The caller owns the stroke that comes back; null means that the bytes gave no stroke.
        auto* s = static_cast<CStroke*>(ar.ReadObject(RUNTIME_CLASS(CStroke)));
        ar.Close();
        if (s) s->SetDocument(this);
        return s;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return nullptr;
}

// ---------------------------------------------------------------- replay

void CZaveveDoc::UndoRedo(int nMode) {
    if (!m_pUndo || (nMode != undoMode && nMode != redoMode)) return;
    const BOOL joinWas = m_bUndoJoin;
    m_bReplaying = TRUE;
    // The first inverse record opens a new step and the others join it, so a step undone is redone
    // as a whole. The caller's setting returns after the loop.
    m_bUndoJoin = FALSE;
    BOOL any = FALSE;
    while (m_pUndo->OpenGet(nMode) == 1) {
        any = TRUE;
        BYTE code = 0;
        DWORD index = 0;
        // A record too short for its code and index is passed over, and the step goes on.
        if (m_pUndo->GetData(&code, 1) && m_pUndo->GetData(&index, 4)) ReplayRecord(code, index);
        m_bUndoJoin = TRUE;
        // 2 means that the step has more records.
        if (m_pUndo->CloseGet() != 2) break;
    }
    m_bUndoJoin = joinWas;
    m_bReplaying = FALSE;
    if (!any) return;
    m_nUndoDepth += nMode == undoMode ? -1 : 1;
    UpdateModifiedFromUndo();
    RedrawAllViews();
}

void CZaveveDoc::UpdateModifiedFromUndo() {
    // With a save at depth 3, undoing to 2 marks the document modified and redoing to 3 clears the
    // mark.
    SetModifiedFlag(m_nUndoDepth != m_nSavedDepth);
}

void CZaveveDoc::ReplayRecord(BYTE nCode, DWORD nIndex) {
    auto get = [this](auto& v) { return m_pUndo->GetData(&v, UINT(sizeof v)); };
    auto getBytes = [this](DWORD n, QByteArray& out) {
        // Bounds the length before memory is reserved for it: 8192000 bytes at most.
        if (n > kUndoCapacity * 4u) return false;
        out.resize(qsizetype(n));
        return bool(m_pUndo->GetData(out.data(), n));
    };
    POSITION pos = GetStrokePosition(int(nIndex));
    CStroke* s = GetStrokeAt(pos);
    RECT rc;
    switch (nCode) {
    // Removed here by hand, because DeleteStroke may refuse or just hide a stroke, depending on
    // its delete mode.
    case 0:
        if (!s) return;
        // Whatever its kind, an inserted stroke goes again.
        RecordDeleteUndo(pos);
        InvalidateDocRect(*s->GetBoundRect(&rc), FALSE);
        MoveMarkOff(pos);
        m_strokes.RemoveAt(pos);
        delete s;
        return;
    case 1: {
        DWORD n = 0;
        QByteArray bytes;
        if (!get(n) || !getBytes(n, bytes)) return;
        CStroke* rebuilt = LoadStrokeSnapshot(bytes);
        if (!rebuilt) return;
        // Writes the inverse record, code 0, and brings the layout mark up to date.
        InsertStrokeAt(int(nIndex), rebuilt);
        InvalidateStroke(rebuilt, FALSE);
        return;
    }
    case 2: {
        LONG dx = 0, dy = 0;
        // MoveStroke records its own inverse: a move by (10, -5) is undone by (-10, 5), and that
        // is what redo turns round again.
        if (s && get(dx) && get(dy)) MoveStroke(pos, -dx, -dy);
        return;
    }
    case 3: {
        RECT oldFrame, newFrame;
        DWORD mode = 0;
        // The frames change places, so the stroke is mapped from the new one back to the old.
        if (s && get(oldFrame) && get(newFrame) && get(mode))
            ResizeStroke(pos, newFrame, oldFrame, int(mode));
        return;
    }
    case 4: {
        DWORD old = 0;
        BYTE direction = 0;
        if (!s || !get(old) || !get(direction)) return;
        // A moved from the head to the tail of A, B, C leaves index 2, old index 0, direction 0.
        // The target is then B, and A goes before it. The inverse holds index 0, old index 2,
        // direction 1, and redo puts A after C.
        POSITION target = GetStrokePosition(int(old));
        if (!target || target == pos) return;
        if (direction == 1)
            m_strokes.MoveAfter(target, pos);
        else
            m_strokes.MoveBefore(target, pos);
        FixMark();
        RecordOrderUndo(pos, int(nIndex), direction ? 0 : 1);
        InvalidateStroke(s, FALSE);
        return;
    }
    case 5:
    case 12:
    case 13: {
        DWORD n = 0;
        QByteArray bytes;
        if (!s || !get(n) || !getBytes(n, bytes)) return;
        std::unique_ptr<CStroke> rebuilt(LoadStrokeSnapshot(bytes));
        // Assign copies the state into the stroke already in the list, so both have to be of the
        // same class. The object itself stays, and pointers to it remain valid.
        if (!rebuilt || rebuilt->GetRuntimeClass() != s->GetRuntimeClass()) return;
        RECT before;
        s->GetBoundRect(&before);
        RecordSnapshotUndo(nCode, pos);
        s->Assign(rebuilt.get());
        InvalidateDocRect(before, FALSE);
        InvalidateStroke(s, FALSE);
        return;
    }
    case 6: {
        DWORD groupIndex = 0, child = 0;
        if (!get(groupIndex) || !get(child)) return;
        // The record was written with the stroke still in the list.
        const int now = int(groupIndex) - (nIndex < groupIndex ? 1 : 0);
        // With stroke 0 and group 2 recorded, the group stands at 1 now that the stroke is gone
        // from the list; a stroke recorded behind the group changes nothing.
        POSITION posGroup = GetStrokePosition(now);
        auto* group = dynamic_cast<CGroupStroke*>(GetStrokeAt(posGroup));
        if (!group) return;
        CStroke* taken = group->TakeChildAt(int(child));
        if (!taken) return;
        // Insertion would write a record of code 0 of its own; the one inverse wanted is code 7,
        // written below.
        const BOOL was = SetUndoSuspended(TRUE);
        POSITION at = InsertStrokeAt(int(nIndex), taken);
        SetUndoSuspended(was);
        // The group is looked up again, as the insertion may have shifted its index.
        RecordGroupUndo(7, at, FindStroke(group), int(child));
        InvalidateStroke(group, FALSE);
        return;
    }
    case 7: {
        DWORD groupIndex = 0, child = 0;
        if (!s || !get(groupIndex) || !get(child)) return;
        POSITION posGroup = GetStrokePosition(int(groupIndex));
        auto* group = dynamic_cast<CGroupStroke*>(GetStrokeAt(posGroup));
        if (!group || group == s) return;
        // Has to come before the removal, while the stroke still has an index.
        RecordGroupUndo(6, pos, posGroup, int(child));
        MoveMarkOff(pos);
        m_strokes.RemoveAt(pos);
        group->InsertChildAt(int(child), s);
        InvalidateStroke(group, FALSE);
        return;
    }
    case 8: {
        BYTE has = 0;
        if (!s || !get(has)) return;
        LOGPEN pen{};
        DWORD style = 0, colour = 0;
        if (has && !(get(style) && get(pen.lopnWidth) && get(colour))) return;
        // The data is read in full first, so a short record changes nothing and writes no inverse.
        RecordPenUndo(pos);
        pen.lopnStyle = style;
        pen.lopnColor = colour;
        if (has) s->SetLogPen(&pen);
        InvalidateStroke(s, FALSE);
        return;
    }
    case 9: {
        BYTE has = 0;
        if (!s || !get(has)) return;
        DWORD style = 0, colour = 0, hatch = 0;
        if (has && !(get(style) && get(colour) && get(hatch))) return;
        RecordBrushUndo(pos);
        LOGBRUSH brush{style, colour, LONG_PTR(hatch)};
        if (has) s->SetLogBrush(&brush);
        InvalidateStroke(s, FALSE);
        return;
    }
    case 10:
    case 11: {
        RECT clip;
        if (!s || !get(clip)) return;
        InvalidateStroke(s, FALSE);
        if (nCode == 10) {
            RECT now{};
            s->GetClipRect(&now);
            RecordClipRectUndo(pos, &now);
            s->SetClipRect(&clip);
        } else {
            RecordClipRectMoveUndo(pos);
            s->MoveClipRect(&clip);
            InvalidateStroke(s, FALSE);
        }
        return;
    }
    case 14: {
        WORD size = 0;
        if (!s || !get(size)) return;
        CString name;
        BYTE blur = 0;
        RECT clip{};
        QByteArray bits;
        // Read in the order RecordClipUndo writes: name, blur, rectangle, bits.
        if (size && !(m_pUndo->GetData(name) && get(blur) && get(clip) && getBytes(size, bits)))
            return;
        RecordClipUndo(pos);
        // The inverse is already written; suspension keeps the clip calls from recording again.
        const BOOL was = SetUndoSuspended(TRUE);
        if (size)
            s->SetClip(reinterpret_cast<const BYTE*>(bits.constData()), size, name, blur, &clip);
        else
            s->ClearClip();
        SetUndoSuspended(was);
        InvalidateStroke(s, FALSE);
        return;
    }
    case 16: {
        BYTE has = 0;
        DWORD colour = 0;
        if (!s || !get(has) || !get(colour)) return;
        RecordTransparentColorUndo(pos);
        const BOOL was = SetUndoSuspended(TRUE);
        if (has) {
            s->SetTransparentColor(colour);
        } else if (s->HasTransparentColor()) {
            // Only the transparency goes; a clip shape stays as it is.
            BYTE* bits = nullptr;
            UINT size = 0;
            CString clipName;
            int blur = 0;
            RECT clip{};
            const BOOL clipped = s->HasClip();
            if (clipped) s->GetClip(&bits, &size, &clipName, &blur, &clip);
            // A copy of the bits, because they belong to the stroke and may go with its mask.
            const QByteArray kept(reinterpret_cast<const char*>(bits), bits ? qsizetype(size) : 0);
            // Releases until neither transparency nor clip is left, with four passes as the limit;
            // the clip is then set again from the copy.
            for (int i = 0; i < 4 && (s->HasTransparentColor() || s->HasClip()); ++i)
                s->ReleaseMask();
            if (clipped)
                s->SetClip(reinterpret_cast<const BYTE*>(kept.constData()), UINT(kept.size()),
                           clipName, blur, &clip);
        }
        SetUndoSuspended(was);
        InvalidateStroke(s, FALSE);
        return;
    }
    case 17: {
        DWORD point = 0;
        POINT pt{};
        // The cast gives null for a missing stroke as well as for another kind, and the record is
        // then skipped.
        auto* polygon = dynamic_cast<CPolygonStroke*>(s);
        if (!polygon || !get(point) || !get(pt)) return;
        polygon->MovePoint(int(point), pt.x, pt.y, nullptr);
        return;
    }
    case 18:
    case 19: {
        RECT old;
        if (!s || !get(old)) return;
        RECT now;
        s->GetRect(&now);
        if (nCode == 18) {
            RecordLayoutMoveUndo(pos, now);
            // The way back comes from the present place: old left 10 and present left 30 give a
            // shift of -20.
            s->Offset(old.left - now.left, old.top - now.top);
        } else {
            RecordLayoutResizeUndo(pos, now);
            s->MapRect(now, old, -1);
        }
        InvalidateDocRect(old, FALSE);
        return;
    }
    default:
        return; // codes this program does not write are skipped
    }
}

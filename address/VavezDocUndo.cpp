// Undo and redo of card changes through the undo log.
#include "address/VavezDoc.h"

#include "platform/core/Exception.h"
#include "platform/kst/FlexUndo.h"

#include <QFileInfo>
#include <algorithm>
#include <new>

// Sets up a log only if there is none yet and the book is not an auxiliary one. TRUE means that
// this call set one up and lpszPath names an existing file; it does not tell whether the
// allocation worked. Suppression is lifted in either case.
BOOL CVavezDoc::CreateUndoLog(LPCTSTR lpszPath) {
    BOOL known = FALSE;
    if (!m_pUndo && !IsAux()) {
        DWORD capacity = defaultUndoCapacity;
        const QFileInfo info(CString(lpszPath ? lpszPath : "").q());
        if (lpszPath && *lpszPath && info.exists()) {
            known = TRUE;
            // The log gets the size of the file, but at least the default, and the upper bound
            // keeps it within a positive 32-bit int.
            capacity = DWORD(std::clamp<qint64>(info.size(), defaultUndoCapacity, 0x7FFFFFFF));
        }
        try {
            m_pUndo = std::make_unique<CFlexUndo>(capacity, 1);
        } catch (const std::bad_alloc&) {
            m_pUndo.reset(); // the book works on without undo
        }
    }
    m_bUndoSuppressed = FALSE;
    return known;
}

BOOL CVavezDoc::SetUndoSuppressed(BOOL bSuppress) {
    const BOOL old = m_bUndoSuppressed;
    m_bUndoSuppressed = bSuppress;
    return old;
}

// Opens a set that the caller must end with CloseSet, but only after TRUE. A nonzero m_nUndoGroup
// joins the step to the previous set, so that both are undone together.
BOOL CVavezDoc::BeginUndoSet() {
    if (!m_pUndo || m_bUndoSuppressed) return FALSE;
    if (m_pUndo->OpenSet(m_nUndoGroup != 0 ? CFlexUndo::setJoin : CFlexUndo::setNew) != 1) {
        // A change that cannot be logged would leave a gap, and the older steps would then be
        // replayed against a book they no longer fit, so the log is emptied.
        m_pUndo->Clear();
        return FALSE;
    }
    return TRUE;
}

namespace {

// Records one step: the op byte and its values; a step that finds no memory is
// lost, the change itself stands.
template <class F> void Record(CVavezDoc& doc, BYTE op, F&& values) {
    if (!doc.BeginUndoSet()) return;
    CFlexUndo* log = doc.GetUndoLog();
    try {
        log->AddData(&op, 1);
        values(*log);
    } catch (const std::bad_alloc&) {
    } catch (CMemoryException* e) {
        e->Delete();
    }
    log->CloseSet();
}

} // namespace

void CVavezDoc::RecordTextStep(int nRecord, int nItem, const CString& old) {
    Record(*this, undoOpText, [&](CFlexUndo& u) {
        u.AddData(nRecord);
        u.AddData(nItem);
        u.AddData(old);
    });
}

void CVavezDoc::RecordAttrStep(int nRecord, int nWord, WORD wOld) {
    Record(*this, undoOpAttr, [&](CFlexUndo& u) {
        u.AddData(nRecord);
        u.AddData(nWord);
        u.AddData(&wOld, sizeof wOld);
    });
}

void CVavezDoc::RecordMarkStep(int nRecord, int nOld) {
    Record(*this, undoOpMark, [&](CFlexUndo& u) {
        u.AddData(nRecord);
        u.AddData(nOld);
    });
}

// The place is looked up by nRecord, so the card has to be in the lists at the time of the call:
// before a deletion, after an insertion. Without a place nothing is logged. Replay reads the five
// numbers in this same order.
void CVavezDoc::RecordCardStep(int nOp, int nRecord, const CKstDBRecord* pRecord) {
    if (!m_pUndo || m_bUndoSuppressed) return;
    int mainPos = -1, recIdx = -1, tab = 0, tabPos = -1, extractPos = -1;
    if (!GetCardPlace(nRecord, mainPos, recIdx, tab, tabPos, extractPos)) return;
    Record(*this, BYTE(nOp), [&](CFlexUndo& u) {
        u.AddData(mainPos);
        u.AddData(recIdx);
        u.AddData(tab);
        u.AddData(tabPos);
        u.AddData(extractPos);
        // Only a deletion needs the card's content, stored behind its length; undoing an insertion
        // gets by with the record index.
        if (nOp == undoOpDelete && pRecord) {
            QByteArray bytes;
            pRecord->WriteBytes(bytes);
            u.AddData(int(bytes.size()));
            u.AddData(bytes.constData(), UINT(bytes.size()));
        }
    });
}

// The new position comes before the old one because Replay moves from the first value to the
// second. A card moved from 2 to 5 is logged as 5, 2; undo moves 5 to 2 and logs 2, 5, which redo
// turns into 2 to 5 again.
void CVavezDoc::RecordMoveStep(int nNew, int nOld, int nRecIdx, int nMainNew, int nMainOld) {
    Record(*this, undoOpMove, [&](CFlexUndo& u) {
        for (int v : {nNew, nOld, nRecIdx, nMainNew, nMainOld})
            u.AddData(v);
    });
}

void CVavezDoc::RecordListStep(int nOp, int nValue, const CWordArray& list) {
    if (nOp == 13) return;
    Record(*this, BYTE(nOp), [&](CFlexUndo& u) {
        u.AddData(nValue);
        u.AddData(int(list.GetSize()));
        for (int i = 0; i < list.GetSize(); ++i) {
            const WORD w = list[i];
            u.AddData(&w, sizeof w);
        }
        // Stands behind the list, where Replay reads it. It is the value in force at the time of
        // the call, so the step has to be recorded before info 3 changes.
        if (nOp == undoOpExtract) u.AddData(GetDBInfo(3));
    });
}

void CVavezDoc::RecordSimpleStep(int nOp, int nValue, int nValue2) {
    Record(*this, BYTE(nOp), [&](CFlexUndo& u) {
        u.AddData(nValue);
        if (nOp == undoOpLeaveExtract || nOp == undoOpBackInExtract) u.AddData(nValue2);
    });
}

BOOL CVavezDoc::CanUndo() const {
    return m_pUndo && m_pUndo->CanUndo();
}
BOOL CVavezDoc::CanRedo() const {
    return m_pUndo && m_pUndo->CanRedo();
}

void CVavezDoc::OnEditUndo() {
    NotifyViews(HINT_COMMIT);
    Replay(CFlexUndo::getUndo);
}

void CVavezDoc::OnEditRedo() {
    Replay(CFlexUndo::getRedo);
}

// Returns the card's record number in the current list, or -1 when the restore fails. The two tab
// values are not used, since the tabs are worked out afresh.
int CVavezDoc::RestoreDeletedCard(CKstDBRecord* pRecord, int nMainPos, int nRecIdx, int, int,
                                  int nExtractPos) {
    if (!RestoreRecord(pRecord, nRecIdx, nMainPos, nExtractPos)) return -1;
    // The index tabs and their counts follow the restored card.
    MakeInfo50Jmp();
    return RecIdxToRecordNo(nRecIdx);
}

namespace {
WORD ReadWord(CFlexUndo& u) {
    WORD w = 0;
    u.GetData(&w, sizeof w);
    return w;
}
int ReadInt(CFlexUndo& u) {
    int v = 0;
    u.GetData(v);
    return v;
}
} // namespace

// Replays one set in either direction, reading each step in the order its recording method wrote
// it. Several cases record the reverse step themselves, for the opposite command to use. Date
// renewal and code conversion are off meanwhile, so that they do not alter items beyond the logged
// ones.
void CVavezDoc::Replay(int nDirection) {
    if (!m_pUndo) return;
    const BOOL dateRenew = App().bDateRenewAuto;
    const int noAuto = m_bNoAutoConvert;
    App().bDateRenewAuto = FALSE;
    m_bNoAutoConvert = 1;
    m_bReplaying = 1;
    std::vector<int> changedItems; // -1: a whole card
    int target = -1;
    BOOL refresh = FALSE, rebuild = FALSE, textRestored = FALSE;
    int lastItem = 0;
    CFlexUndo& u = *m_pUndo;
    for (;;) {
        if (u.OpenGet(nDirection) != 1) break;
        {
            BYTE op = 0xFF;
            u.GetData(&op, 1);
            // The steps all begin with an int, but its meaning differs: a record number for text,
            // attribute and mark steps, a main list position for insert and delete, the new
            // position for a move, a packed value for a sort.
            const int first = ReadInt(u);
            switch (op) {
            case undoOpText: {
                const int item = ReadInt(u);
                CString text;
                u.GetData(text);
                const int sort = SetInfo(14, 0, FALSE);
                const int mode = m_nMode;
                m_nMode = modeAux;
                // The stored item itself: no redirection of the postal codes.
                CKstAddrDB::SetItemData(text, item, first, TRUE);
                m_nMode = mode;
                SetInfo(14, sort, FALSE);
                // Items 62 and 63 hold the other form of the codes in 25 and 38, and views are
                // told of the latter: undoing item 62 sends HINT_ITEM + 25.
                changedItems.push_back(item == 62 ? 25 : item == 63 ? 38 : item);
                target = first;
                textRestored = TRUE;
                lastItem = changedItems.back();
                break;
            }
            case undoOpAttr: {
                const int word = ReadInt(u);
                const WORD value = ReadWord(u);
                SetRecordAttr(first, word, value, TRUE);
                changedItems.push_back(-1);
                target = first;
                break;
            }
            case undoOpMark: {
                const int old = ReadInt(u);
                SetRecordMark(first, old ? 0 : 1, TRUE);
                refresh = TRUE;
                target = first;
                break;
            }
            case undoOpInsert: {
                const int recIdx = ReadInt(u);
                // Read past to keep to the order of the step. The card is found by its record
                // index alone, because its position may have changed with the order of the list.
                ReadInt(u), ReadInt(u), ReadInt(u);
                const int pos = RecIdxToRecordNo(recIdx);
                if (pos >= 0) DeleteRecord(pos, 0);
                refresh = TRUE;
                break;
            }
            case undoOpDelete: {
                const int recIdx = ReadInt(u);
                const int tab = ReadInt(u);
                const int tabPos = ReadInt(u);
                const int extractPos = ReadInt(u);
                const int size = ReadInt(u);
                try {
                    QByteArray bytes(std::max(0, size), Qt::Uninitialized);
                    u.GetData(bytes.data(), UINT(bytes.size()));
                    std::unique_ptr<CKstDBRecord> r(NewRecordObject());
                    size_t used = 0;
                    if (r && r->ReadBytes(bytes.constData(), size_t(bytes.size()), used)) {
                        const int pos =
                            RestoreDeletedCard(r.release(), first, recIdx, tab, tabPos, extractPos);
                        if (pos >= 0) {
                            // Logged only once the card is back, since RecordCardStep looks up its
                            // place in the lists.
                            RecordCardStep(undoOpInsert, pos, nullptr);
                            target = pos;
                        }
                    }
                } catch (const std::bad_alloc&) {
                }
                refresh = TRUE;
                break;
            }
            case undoOpSort:
            case undoOpExtract: {
                const int count = ReadInt(u);
                CWordArray list;
                for (int i = 0; i < count; ++i)
                    list.Add(ReadWord(u));
                // A sort step packs the sort setting into the upper 16 bits and the list number
                // into the lower ones: setting 2 with list 1 is 131073, which gives 131073 &
                // 0xFFFF = 1 here and 131073 >> 16 = 2 below.
                const int listNo = op == undoOpSort ? (first & 0xFFFF) : listExtract;
                CWordArray current;
                GetOrderList(listNo, current);
                if (op == undoOpSort) {
                    RecordListStep(undoOpSort, (GetInfo(14) << 16) | listNo, current);
                    SetOrderList(listNo, list);
                    SetInfo(14, first >> 16, FALSE);
                } else {
                    const int marked = ReadInt(u);
                    const BOOL wasExtract = GetInfo(8) != 0;
                    // Comes before the writes below, because RecordListStep reads info 3 itself
                    // and has to catch the value that the reverse step must bring back.
                    RecordListStep(undoOpExtract, listExtract, current);
                    SetOrderList(listExtract, list);
                    SetDBInfo(3, marked);
                    SetInfo(8, int(list.GetSize()), FALSE);
                    if (wasExtract != (list.GetSize() != 0)) rebuild = TRUE;
                }
                target = 0;
                refresh = TRUE;
                break;
            }
            case undoOpMove: {
                const int oldPos = ReadInt(u);
                const int recIdx = ReadInt(u);
                const int mainNew = ReadInt(u);
                const int mainOld = ReadInt(u);
                // The target position counts in the finished list, as the entry is taken out
                // first: moving 3 to 1 in A B C D gives A B C, then A D B C. Positions outside the
                // list leave it as it is.
                auto moveIn = [&](int listNo, int from, int to) {
                    CWordArray list;
                    GetOrderList(listNo, list);
                    if (from < 0 || from >= list.GetSize() || to < 0 || to >= list.GetSize())
                        return;
                    const WORD w = list[from];
                    list.RemoveAt(from);
                    list.InsertAt(to, w);
                    SetOrderList(listNo, list);
                };
                // Has to be asked before the lists change, as the current position could then mean
                // another card.
                const BOOL wasCurrent = RecordToRecIdx(GetInfo(0)) == recIdx;
                if (IsExtractMode() && mainNew >= 0 && mainOld >= 0)
                    moveIn(listMain, mainNew, mainOld);
                moveIn(IsExtractMode() ? listExtract : listMain, first, oldPos);
                RecordMoveStep(oldPos, first, recIdx, mainOld, mainNew);
                if (wasCurrent) {
                    SetInfo(0, RecIdxToRecordNo(recIdx), FALSE);
                    NotifyViews(HINT_CURRENT_MOVED);
                }
                break;
            }
            case undoOpLeaveExtract: {
                const int recIdx = ReadInt(u);
                CWordArray list;
                GetOrderList(listExtract, list);
                // The extraction may be shorter than when the card left it; the clamped position
                // is also the one recorded for the reverse step.
                const int at = std::clamp(first, 0, int(list.GetSize()));
                list.InsertAt(at, WORD(recIdx));
                SetOrderList(listExtract, list);
                SetInfo(8, int(list.GetSize()), FALSE);
                RecordSimpleStep(undoOpBackInExtract, at, recIdx);
                MakeInfo50Jmp();
                refresh = TRUE;
                break;
            }
            case undoOpBackInExtract: {
                ReadInt(u);
                // Leaving the extraction again records its own step through the hook.
                if (first < GetRecordCount()) DeleteRecord(first, 1);
                refresh = TRUE;
                break;
            }
            case undoOpSwap: {
                const int sort = SetInfo(14, 0, FALSE);
                const int mode = m_nMode;
                m_nMode = modeAux;
                if (swapHomeOffice) swapHomeOffice(*this, first);
                m_nMode = mode;
                SetInfo(14, sort, FALSE);
                refresh = TRUE;
                break;
            }
            default:
                break;
            }
            // From the second step on, the reverse steps join the set of the first, so that the
            // opposite command takes them back in one go.
            m_nUndoGroup = -1;
        }
        if (u.CloseGet() != 2) break;
    }
    m_nUndoGroup = 0;
    if (rebuild) MakeInfo50Jmp();
    if (refresh) {
        NotifyViews(HINT_ALL);
        UpdateTitle();
    }
    // A sort or extraction step sets target to 0 without looking whether the list has a card
    // there, hence the second test.
    if (target >= 0 && GetRecordObj(target)) {
        MoveToCard(target, TRUE);
        for (int item : changedItems)
            NotifyViews(item < 0 ? HINT_CARD + (target & 0xFFFF) : HINT_ITEM + item);
        if (textRestored) SetHighlight(target, lastItem, 0, 0);
    }
    m_bReplaying = 0;
    // After an undo the log decides whether the book still counts as changed; a redo marks it as
    // changed in any case.
    SetDataModify(nDirection == CFlexUndo::getUndo ? m_pUndo->IsChanged() : TRUE);
    App().bDateRenewAuto = dateRenew;
    m_bNoAutoConvert = noAuto;
}

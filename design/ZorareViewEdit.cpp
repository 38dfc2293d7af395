// The design view's edit commands: undo and redo, the clipboard, delete,
// select all, the order of strokes, groups; and the view as a place to drop
// files, pictures and the strokes of other design windows on.
#include "design/ZorareView.h"

#include "draw/BunClipboard.h"
#include "draw/GroupStroke.h"
#include "draw/Stroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/kst/ImageFilter.h"
#include "platform/ui/FrameWnd.h"
#include "support/PictureHolder.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {
// The wait cursor for the length of a command.
class WaitCursor {
public:
    // The cursor is given back in the destructor, so each return path of a command restores it
    // without a call of its own.
    explicit WaitCursor(CCmdTarget* target) : m_target(target) { m_target->BeginWaitCursor(); }
    ~WaitCursor() { m_target->EndWaitCursor(); }
    // A copy would call EndWaitCursor a second time for one BeginWaitCursor, so copying is ruled
    // out.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    // Not owned; the target has to outlive this object. The commands pass the view itself and keep
    // the object on the stack.
    CCmdTarget* m_target;
};

// The image browser's drag and clipboard data.
UINT BrowserFormat() {
    // Registering the same name gives the same number throughout the session, so the format is
    // registered once and kept.
    static const UINT format = RegisterClipboardFormat("DiVivi::ClipboardFormatA");
    return format;
}

struct BrowserData {
    CString path;
    // The picture's size in design units, 0 when the data gives none.
    SIZE size{0, 0};
};

BrowserData ReadBrowserData(const QByteArray& block) {
    BrowserData data;
    data.path = CZaveveDoc::ImageBrowserPath(block);
    // A block shorter than the three 32-bit fields still yields its path; the size stays 0 and
    // OnDragEnter puts a default in its place.
    if (block.size() < 12) return data;
    // Little-endian fields: the unit flag at byte 0, the width at 4, the height at 8. The sign of
    // a width or height is dropped.
    const auto* p = reinterpret_cast<const uchar*>(block.constData());
    // Both units come out as tenths of a millimetre: 96 pixels give 96 * 254 / 96 = 254, and 2540
    // hundredths give 2540 / 10 = 254, an inch either way. The division by 10 truncates, so 9
    // hundredths become 0.
    const bool pixels = qFromLittleEndian<qint32>(p) != 0;
    const int cx = std::abs(qFromLittleEndian<qint32>(p + 4));
    const int cy = std::abs(qFromLittleEndian<qint32>(p + 8));
    // Screen pixels at 96 dots an inch, or hundredths of a millimetre.
    data.size = pixels
                    ? SIZE{LONG(std::lround(cx * 254.0 / 96)), LONG(std::lround(cy * 254.0 / 96))}
                    : SIZE{cx / 10, cy / 10};
    return data;
}

bool IsDesignPath(const CString& path) {
    // Only the text of the path is looked at, after its last dot and without regard to case; the
    // file need not exist.
    return QFileInfo(path.q()).suffix().compare(QStringLiteral("kxb"), Qt::CaseInsensitive) == 0;
}

// The selection from the front-most stroke to the back: copies are written
// back to front from it, so that pasted strokes keep their stacking whatever
// order they were selected in.
std::vector<POSITION> FrontToBack(CZaveveDoc* doc, std::vector<POSITION> sel) {
    // A higher index is nearer the front. The vector is a copy taken by value, so sorting it
    // leaves the view's own selection order alone.
    std::stable_sort(sel.begin(), sel.end(), [doc](POSITION a, POSITION b) {
        return doc->GetStrokeIndex(a) > doc->GetStrokeIndex(b);
    });
    return sel;
}

CRect UnionOfBounds(CZaveveDoc* doc, const std::vector<POSITION>& sel) {
    CRect all;
    // UnionRect ignores an empty rectangle, so the first stroke's bounds are taken whole. Bounds
    // of (10,10)-(50,50) and (40,0)-(90,30) give (10,0)-(90,50). If no position names a stroke the
    // result stays empty.
    all.SetRectEmpty();
    for (POSITION pos : sel)
        if (CStroke* s = doc->GetStrokeAt(pos)) {
            RECT rc;
            all.UnionRect(&all, s->GetBoundRect(&rc));
        }
    return all;
}
} // namespace

// ---- selection -------------------------------------------------------------------

void CZorareView::SelectPositions(const std::vector<POSITION>& positions) {
    // The positions passed must not be a reference to m_selection, which is emptied before they
    // are copied; OnGroup hands over a copy of its own for that reason. An empty list simply
    // deselects.
    CZaveveDoc* doc = GetDocument();
    if (m_nMode != modeSelect) SetSelectMode();
    // The old selection may name strokes that are gone (grouped, deleted):
    // its area goes by the extent kept.
    if (!m_selection.empty() && !CRect(m_rcSelectionBound).IsRectEmpty())
        InvalidateDocRect(m_rcSelectionBound);
    // Emptied before ClearSelection runs, so that call finds no positions that may have lost their
    // strokes.
    m_selection.clear();
    ClearSelection();
    m_pCurrent = nullptr;
    m_selection = positions;
    UpdateSelectionFrame(FALSE);
    if (!m_selection.empty() && doc) {
        // Kept with the selection, so that the area can be repainted later even when the strokes
        // themselves can no longer be asked for their bounds.
        m_rcSelectionBound = UnionOfBounds(doc, m_selection);
        InvalidateDocRect(m_rcSelectionBound);
    }
}

// Drops the selection in each CZorareView on the document, not just this one, because undo and
// redo can remove strokes that another view still holds by position or pointer. It has to run
// before the document changes.
void CZorareView::ForgetSelections() {
    CZaveveDoc* doc = GetDocument();
    if (!doc) return;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
        auto* view = dynamic_cast<CZorareView*>(doc->GetNextView(pos));
        // GetNextView has already moved pos on, so skipping a view here doesn't stall the loop.
        if (!view || view->m_selection.empty()) continue;
        if (!CRect(view->m_rcSelectionBound).IsRectEmpty())
            view->InvalidateDocRect(view->m_rcSelectionBound);
        view->m_selection.clear();
        view->m_rcSelectionBound = RECT{0, 0, 0, 0};
        view->m_tracker.Reset();
        // In modeCreate the current stroke is left in place; in the other modes the pointer goes
        // with the selection.
        if (view->m_nMode != modeCreate) view->m_pCurrent = nullptr;
        view->m_pSelectedItem = nullptr;
    }
}

// ---- undo and redo ---------------------------------------------------------------

void CZorareView::OnEditUndo() {
    // An operation still under way is ended first, since ending it may change what can be undone;
    // only then is CanUndo asked.
    EndCurrentOperation();
    CZaveveDoc* doc = GetDocument();
    if (!doc || !doc->CanUndo()) return;
    ForgetSelections();
    doc->UndoRedo(CZaveveDoc::undoMode);
}

void CZorareView::OnEditRedo() {
    EndCurrentOperation();
    CZaveveDoc* doc = GetDocument();
    if (!doc || !doc->CanRedo()) return;
    ForgetSelections();
    doc->UndoRedo(CZaveveDoc::redoMode);
}

void CZorareView::OnUpdateEditUndo(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    // Unavailable in modeEdit, though OnEditUndo itself ends a running operation before it acts.
    pCmdUI->Enable(doc && m_nMode != modeEdit && doc->CanUndo());
}

void CZorareView::OnUpdateEditRedo(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    pCmdUI->Enable(doc && m_nMode != modeEdit && doc->CanRedo());
}

// ---- keys --------------------------------------------------------------------------

BOOL CZorareView::PreTranslateMessage(MSG* pMsg) {
    // Keys during a drag of the mouse or the arrow keys stay with the drag.
    if (pMsg->message != WM_KEYDOWN || pMsg->hwnd != GetSafeHwnd() || m_bKeyDrag ||
        GetCapture() == this)
        return CBBoxScrollView::PreTranslateMessage(pMsg);
    // GetKeyState returns a negative value while a key is held down. The modifiers are tested
    // exactly, so Ctrl+Shift+C, for instance, is not taken as Copy.
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    // Zero means that the key is none of the view's commands; it then goes on to the base class.
    UINT command = 0;
    const UINT key = UINT(pMsg->wParam);
    if (!alt && control && !shift) {
        command = key == 'X'         ? UINT(cmdCut)
                  : key == 'C'       ? UINT(cmdCopy)
                  : key == 'V'       ? UINT(cmdPaste)
                  : key == VK_INSERT ? UINT(cmdCopy)
                                     : 0;
    } else if (!alt && shift && !control) {
        command = key == VK_DELETE ? UINT(cmdCut) : key == VK_INSERT ? UINT(cmdPaste) : 0;
    } else if (!alt && !shift && !control) {
        // Enter edits the one selected stroke as a double click on it does;
        // Del is the drawing tools' key.
        if (key == VK_RETURN && m_nMode == modeSelect && m_pCurrent && m_pCurrent->CanEdit()) {
            // The stroke's top left corner stands in for the mouse position of the double click.
            RECT rc{};
            m_pCurrent->GetRect(&rc);
            DoubleClickAt(0, CPoint(rc.left, rc.top));
            return TRUE;
        }
    }
    if (!command) return CBBoxScrollView::PreTranslateMessage(pMsg);
    // Through the frame, which offers it to the layout handler first, as the
    // menu does; only an enabled command runs.
    CFrameWnd* frame = GetParentFrame();
    // Without a parent frame the view handles the command itself.
    CCmdTarget* target = frame ? static_cast<CCmdTarget*>(frame) : this;
    // Catches the answer of the update handler: OnCmdMsg lets it call Enable on this object. If no
    // handler answers, enabled stays FALSE and the command is not sent.
    struct State : CCmdUI {
        BOOL enabled = FALSE;
        void Enable(BOOL b) override { enabled = b; }
    } state;
    state.m_nID = command;
    target->OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &state, nullptr);
    if (state.enabled) (frame ? static_cast<CWnd*>(frame) : this)->SendMessage(WM_COMMAND, command);
    // The key counts as handled even when its command is disabled, so it doesn't reach the base
    // class as an ordinary key.
    return TRUE;
}

// ---- clipboard -------------------------------------------------------------------

BOOL CZorareView::CopySelectionToClipboard() {
    // Returns FALSE when nothing was copied. Cut and Duplicate depend on this: they go on to
    // delete or paste only after a copy that succeeded.
    CZaveveDoc* doc = GetDocument();
    if (!doc || m_selection.empty()) return FALSE;
    WaitCursor wait(this);
    CBunClipboard clipboard(doc);
    RECT picture{};
    return clipboard.Copy(FrontToBack(doc, m_selection), &picture);
}

void CZorareView::OnEditCopy() {
    EndCurrentOperation();
    CopySelectionToClipboard();
}

void CZorareView::OnEditCut() {
    EndCurrentOperation();
    if (CopySelectionToClipboard()) DeleteSelection();
}

void CZorareView::OnEditDuplicate() {
    EndCurrentOperation();
    // The duplicate travels through the clipboard, so it replaces whatever was there before.
    if (CopySelectionToClipboard()) PasteFromClipboard();
}

void CZorareView::PasteFromClipboard() {
    CZaveveDoc* doc = GetDocument();
    if (!doc) return;
    // The old selection goes first, so a paste that fails leaves nothing selected.
    SelectPositions({});
    // The image browser's format takes precedence over the stroke formats. Once it is present the
    // command ends in this branch, whether or not a picture could be inserted.
    if (IsClipboardFormatAvailable(BrowserFormat())) {
        QByteArray block;
        if (OpenClipboard(nullptr)) {
            if (auto h = static_cast<HGLOBAL>(GetClipboardData(BrowserFormat())))
                if (const void* p = GlobalLock(h)) {
                    // QByteArray makes its own copy of the bytes, which is needed because the
                    // memory belongs to the clipboard and can't be used after it is unlocked and
                    // closed.
                    block = QByteArray(static_cast<const char*>(p), qsizetype(GlobalSize(h)));
                    GlobalUnlock(h);
                }
            CloseClipboard();
        }
        const CString path = ReadBrowserData(block).path;
        // No program is ever started for a file: only what the view can read.
        if (!path.IsEmpty() && IsDroppableFile(path)) InsertPictureFile(path, nullptr);
        return;
    }
    WaitCursor wait(this);
    CBunClipboard clipboard(doc);
    CPositionArray added;
    RECT frames{};
    BOOL own = FALSE;
    if (!clipboard.Paste(added, &frames, &own)) return;
    // Taken in reverse, so the stroke added last, the front-most of the pasted ones, leads the
    // selection. SelectAllStrokes uses the same order, front to back.
    SelectPositions(CPositionArray(added.rbegin(), added.rend()));
}

void CZorareView::OnEditPaste() {
    EndCurrentOperation();
    PasteFromClipboard();
}

void CZorareView::OnUpdateEditCopy(CCmdUI* pCmdUI) {
    // One stroke that isn't a layout stroke is enough to enable the command. Positions without a
    // stroke are passed over.
    CZaveveDoc* doc = GetDocument();
    BOOL any = FALSE;
    if (doc && m_nMode != modeEdit)
        for (POSITION pos : m_selection)
            if (CStroke* s = doc->GetStrokeAt(pos); s && !s->IsLayoutStroke()) any = TRUE;
    pCmdUI->Enable(any);
}

void CZorareView::OnUpdateEditDuplicate(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_tracker.IsShown() && !m_selection.empty());
}

// ---- delete and select all -------------------------------------------------------

void CZorareView::DeleteSelection() {
    CZaveveDoc* doc = GetDocument();
    if (!doc || !m_tracker.IsShown() || m_selection.empty()) return;
    WaitCursor wait(this);
    // The first stroke deleted starts an undo step; setting the join flag after it puts the later
    // ones into the same step. A stroke that isn't deleted doesn't set the flag, so the next one
    // is not joined to an earlier command's step.
    const BOOL join = doc->GetUndoJoin();
    for (POSITION pos : m_selection) {
        const int answer = doc->DeleteStroke(pos);
        if (answer == CZaveveDoc::deleteDone || answer == CZaveveDoc::deleteHidden)
            doc->SetUndoJoin(TRUE);
    }
    // The caller's setting comes back, or the next command would be joined to this delete.
    doc->SetUndoJoin(join);
    doc->SetModifiedFlag(TRUE);
    m_selection.clear();
    // Uses the extent kept from when the strokes were selected, so it must come before that is
    // reset.
    InvalidateDocRect(m_rcSelectionBound);
    m_rcSelectionBound = RECT{0, 0, 0, 0};
    m_tracker.Reset();
    m_pSelectedItem = nullptr;
    // These pointers may name strokes just deleted, so they are cleared before SetSelectMode runs.
    m_pCurrent = nullptr;
    // The cursor of what is under the mouse now.
    SetSelectMode();
}

void CZorareView::OnEditDelete() {
    EndCurrentOperation();
    DeleteSelection();
}

void CZorareView::OnUpdateEditDelete(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    BOOL any = FALSE;
    if (doc && m_nMode == modeSelect)
        for (POSITION pos : m_selection)
            if (CStroke* s = doc->GetStrokeAt(pos);
                s && s->GetDeleteMode() == 0 && !s->IsLayoutStroke())
                any = TRUE;
    pCmdUI->Enable(any);
}

void CZorareView::SelectAllStrokes() {
    CZaveveDoc* doc = GetDocument();
    if (!doc) return;
    // From the front-most stroke to the back.
    std::vector<POSITION> all;
    for (POSITION pos = doc->GetFirstStrokePosition(); pos;) {
        // GetNextStroke returns the stroke and moves pos on, so the stroke's own position is saved
        // first.
        POSITION at = pos;
        if (!CZaveveDoc::IsBackgroundStroke(doc->GetNextStroke(pos))) all.push_back(at);
    }
    // The document's list runs from back to front; a selection is kept the other way round.
    std::reverse(all.begin(), all.end());
    SelectPositions(all);
}

void CZorareView::OnEditSelectAll() {
    EndCurrentOperation();
    SelectAllStrokes();
}

void CZorareView::OnUpdateEditSelectAll(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    BOOL any = FALSE;
    if (doc && m_nMode != modeEdit)
        for (POSITION pos = doc->GetFirstStrokePosition(); pos && !any;)
            any = !CZaveveDoc::IsBackgroundStroke(doc->GetNextStroke(pos));
    pCmdUI->Enable(any);
}

// ---- order -----------------------------------------------------------------------

namespace {
// Runs the change on every stroke of the selection in the order given, as
// one undo step.
template <class It, class Fn> void Joined(CZaveveDoc* doc, It first, It last, Fn fn) {
    // The join flag is set only after a stroke's index really changed. A stroke already in its
    // place leaves the flag as it was, so the next change isn't tied to the step of an earlier
    // command.
    const BOOL join = doc->GetUndoJoin();
    for (; first != last; ++first) {
        CStroke* s = doc->GetStrokeAt(*first);
        if (!s || !s->CanChangeOrder()) continue;
        // The position keeps naming the same stroke while it moves; the index is what shows
        // whether it moved.
        const int before = doc->GetStrokeIndex(*first);
        fn(*first);
        if (doc->GetStrokeIndex(*first) != before) doc->SetUndoJoin(TRUE);
    }
    doc->SetUndoJoin(join);
}
} // namespace

void CZorareView::OnBringToFront() {
    EndCurrentOperation();
    CZaveveDoc* doc = GetDocument();
    if (!doc || !m_tracker.IsShown() || m_selection.empty()) return;
    // Runs from the back-most stroke to the front-most. With C, B, A selected, C in front, A goes
    // to the top, then B over it, then C, so the three keep their order among themselves.
    Joined(doc, m_selection.rbegin(), m_selection.rend(),
           [doc](POSITION pos) { doc->BringToFront(pos); });
    // A change of order leaves the strokes' bounds alone, so the extent already kept covers what
    // must be repainted.
    InvalidateDocRect(m_rcSelectionBound);
}

void CZorareView::OnBringForward() {
    EndCurrentOperation();
    CZaveveDoc* doc = GetDocument();
    if (!doc || !m_tracker.IsShown() || m_selection.empty()) return;
    doc->BringForward(m_selection);
    InvalidateDocRect(m_rcSelectionBound);
}

void CZorareView::OnSendBackward() {
    EndCurrentOperation();
    CZaveveDoc* doc = GetDocument();
    if (!doc || !m_tracker.IsShown() || m_selection.empty()) return;
    doc->SendBackward(m_selection);
    InvalidateDocRect(m_rcSelectionBound);
}

void CZorareView::OnSendToBack() {
    EndCurrentOperation();
    CZaveveDoc* doc = GetDocument();
    if (!doc || !m_tracker.IsShown() || m_selection.empty()) return;
    // The mirror of OnBringToFront: with C, B, A selected, C goes to the back first, then B behind
    // it, then A, which ends up the lowest as before.
    Joined(doc, m_selection.begin(), m_selection.end(),
           [doc](POSITION pos) { doc->SendToBack(pos); });
    InvalidateDocRect(m_rcSelectionBound);
}

void CZorareView::OnUpdateBringToFront(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    // Only the first stroke of the selection decides, which is the front-most one when the
    // selection runs front to back.
    CStroke* first = doc && !m_selection.empty() ? doc->GetStrokeAt(m_selection.front()) : nullptr;
    pCmdUI->Enable(m_tracker.IsShown() && first && first->CanChangeOrder() &&
                   m_selection.front() != doc->GetFirstLayoutPosition());
}

void CZorareView::OnUpdateSendBackward(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    CStroke* last = doc && !m_selection.empty() ? doc->GetStrokeAt(m_selection.back()) : nullptr;
    BOOL behind = FALSE;
    if (last && last->CanChangeOrder()) {
        // Looks at the stroke directly behind the last selected one. With the background at index
        // 0, a stroke at index 1 can't go back, while one at index 2 with an ordinary stroke at 1
        // can.
        POSITION pos = doc->GetStrokePosition(doc->GetStrokeIndex(m_selection.back()) - 1);
        behind = pos && !CZaveveDoc::IsBackgroundStroke(doc->GetStrokeAt(pos));
    }
    pCmdUI->Enable(behind);
}

// ---- groups ----------------------------------------------------------------------

void CZorareView::OnGroup() {
    EndCurrentOperation();
    CZaveveDoc* doc = GetDocument();
    if (!doc || !m_tracker.IsShown() || m_selection.size() < 2) return;
    // Works on a copy, so a refused grouping leaves m_selection as it was, and SelectPositions can
    // empty the old list safely while reading this one.
    CPositionArray sel = m_selection;
    if (!doc->GroupStrokes(sel)) return;
    SelectPositions(sel);
}

void CZorareView::OnUngroup() {
    EndCurrentOperation();
    CZaveveDoc* doc = GetDocument();
    if (!doc || !m_tracker.IsShown() || m_selection.size() != 1) return;
    // Read before the selection is cleared below.
    POSITION pos = m_selection.front();
    if (!dynamic_cast<CGroupStroke*>(doc->GetStrokeAt(pos))) return;
    InvalidateDocRect(m_rcSelectionBound);
    doc->UngroupStroke(pos);
    // The position named the group, so the selection is dropped rather than carried over to the
    // strokes it held.
    m_selection.clear();
    m_rcSelectionBound = RECT{0, 0, 0, 0};
    m_tracker.Reset();
    m_pCurrent = nullptr;
    m_pSelectedItem = nullptr;
    // Leaves the join flag off, so the next change starts an undo step of its own.
    doc->SetUndoJoin(FALSE);
}

void CZorareView::OnUpdateGroup(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    BOOL can = doc && m_tracker.IsShown() && m_selection.size() > 1;
    // A single stroke that is gone or has a delete mode other than 0 rules out the whole group.
    if (can)
        for (POSITION pos : m_selection)
            if (CStroke* s = doc->GetStrokeAt(pos); !s || s->GetDeleteMode() != 0) can = FALSE;
    pCmdUI->Enable(can);
}

void CZorareView::OnUpdateUngroup(CCmdUI* pCmdUI) {
    CZaveveDoc* doc = GetDocument();
    pCmdUI->Enable(doc && m_tracker.IsShown() && m_selection.size() == 1 &&
                   dynamic_cast<CGroupStroke*>(doc->GetStrokeAt(m_selection.front())));
}

// ---- files for the view ----------------------------------------------------------

BOOL CZorareView::IsDroppableFile(const CString& path) const {
    if (path.IsEmpty()) return FALSE;
    const int type = GetFileFilterType(path);
    // Designs are recognised by filter type or by suffix, and are accepted only when
    // IsAddressWindow holds; other files need just a known type.
    if (type == KIF_TYPE_DESIGN || IsDesignPath(path)) return IsAddressWindow();
    return type != KIF_TYPE_NONE;
}

// ---- drag and drop ---------------------------------------------------------------

void CZorareView::RegisterDropTarget() {
    m_dropTarget.Register(this);
}

DROPEFFECT CZorareView::DropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD keys,
                                                CPoint point) {
    // The drop target is handed a plain CWnd; a window that isn't a CZorareView refuses the drag.
    auto* view = dynamic_cast<CZorareView*>(pWnd);
    return view ? view->OnDragEnter(pData, keys, point) : DROPEFFECT_NONE;
}

DROPEFFECT CZorareView::DropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD keys,
                                               CPoint point) {
    auto* view = dynamic_cast<CZorareView*>(pWnd);
    return view ? view->OnDragOver(pData, keys, point) : DROPEFFECT_NONE;
}

void CZorareView::DropTarget::OnDragLeave(CWnd* pWnd) {
    if (auto* view = dynamic_cast<CZorareView*>(pWnd)) view->OnDragLeave();
}

BOOL CZorareView::DropTarget::OnDrop(CWnd* pWnd, COleDataObject* pData, DROPEFFECT effect,
                                     CPoint point) {
    auto* view = dynamic_cast<CZorareView*>(pWnd);
    return view && view->OnDrop(pData, effect, point);
}

void CZorareView::DrawDropFeedback() {
    // Drawing in XOR mode means that a second call with the same rectangle erases the first.
    // Callers must therefore call it once more before they change m_rcDropFeedback or end the
    // drag, or a stale frame stays on the screen.
    CTrackingDC dc(this);
    CPen pen(PS_DASH, 0, RGB(255, 255, 255));
    const int saved = dc.SaveDC();
    dc.SelectObject(&pen);
    // Without a null brush Rectangle would also fill the inside.
    dc.SelectStockObject(NULL_BRUSH);
    dc.SetROP2(R2_XORPEN);
    dc.Rectangle(&m_rcDropFeedback);
    // Takes the pen out of the DC before its destructor deletes it; the pen is destroyed before
    // the DC.
    dc.RestoreDC(saved);
}

DROPEFFECT CZorareView::OnDragEnter(COleDataObject* pData, DWORD keys, CPoint point) {
    // The default for strokes and bitmaps; the branches for browser data and files replace it.
    DROPEFFECT effect = (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    m_bDropFeedback = FALSE;
    m_bDropRefused = FALSE;
    if (!pData || !GetDocument()) {
        m_bDropRefused = TRUE;
        return DROPEFFECT_NONE;
    }
    if (pData->IsDataAvailable(BrowserFormat())) {
        effect = DROPEFFECT_NONE;
        const BrowserData data = ReadBrowserData(pData->GetData(BrowserFormat()));
        if (IsDroppableFile(data.path)) {
            SIZE size = data.size;
            // With no usable size the frame is 300 by 300 units, 30 millimetres a side.
            if (size.cx <= 0 || size.cy <= 0) size = SIZE{300, 300};
            // Brings m_rcDesign up to date before the picture is measured against it.
            ResetDesignRect();
            const CRect design(m_rcDesign);
            if (!design.IsRectEmpty() && (size.cx > design.Width() || size.cy > design.Height())) {
                // The smaller ratio keeps the proportions: 3000 by 1000 in a design of 1500 by
                // 1000 gives min(0.5, 1) = 0.5, so 1500 by 500. Adding 0.5 rounds to the nearest
                // unit.
                const double scale =
                    std::min(double(design.Width()) / size.cx, double(design.Height()) / size.cy);
                size = SIZE{LONG(size.cx * scale + 0.5), LONG(size.cy * scale + 0.5)};
            }
            // Kept for the rest of the drag: OnDragOver moves a frame of this size and OnDrop
            // works out the picture's corner from it.
            m_szDrop = size;
            POINT at = point;
            ClientToDoc(at);
            // Centred on the mouse. The right edge is taken from the left one, so an odd width
            // isn't lost in the halving: 301 at x 500 runs from 350 to 651.
            m_rcDropFeedback.left = at.x - size.cx / 2;
            m_rcDropFeedback.right = m_rcDropFeedback.left + size.cx;
            m_rcDropFeedback.top = at.y - size.cy / 2;
            m_rcDropFeedback.bottom = m_rcDropFeedback.top + size.cy;
            m_bDropFeedback = TRUE;
            effect = DROPEFFECT_COPY;
        }
    } else if (pData->IsDataAvailable(CF_HDROP)) {
        // Only the first file counts; any others are ignored here and in OnDrop.
        const QStringList files = pData->GetFiles();
        effect = !files.isEmpty() && IsDroppableFile(CString(files.front())) ? DROPEFFECT_COPY
                                                                             : DROPEFFECT_NONE;
    } else if (!pData->IsDataAvailable(CBunClipboard::PrivateFormat()) &&
               !pData->IsDataAvailable(CF_DIB)) {
        effect = DROPEFFECT_NONE;
    }
    if (m_bDropFeedback) DrawDropFeedback();
    // Remembered so that OnDragOver can go on refusing without reading the data again.
    m_bDropRefused = effect == DROPEFFECT_NONE;
    return effect;
}

DROPEFFECT CZorareView::OnDragOver(COleDataObject* pData, DWORD keys, CPoint point) {
    // Erases the frame at its old place; it is drawn again below once the rectangle has moved.
    if (m_bDropFeedback) DrawDropFeedback();
    if (m_bDropRefused || !pData) return DROPEFFECT_NONE;
    const BOOL browser = pData->IsDataAvailable(BrowserFormat());
    const DROPEFFECT effect = (keys & MK_CONTROL) || browser ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    if (m_bDropFeedback) {
        POINT at = point;
        ClientToDoc(at);
        m_rcDropFeedback.left = at.x - m_szDrop.cx / 2;
        m_rcDropFeedback.right = m_rcDropFeedback.left + m_szDrop.cx;
        m_rcDropFeedback.top = at.y - m_szDrop.cy / 2;
        m_rcDropFeedback.bottom = m_rcDropFeedback.top + m_szDrop.cy;
        DrawDropFeedback();
    }
    return effect;
}

void CZorareView::OnDragLeave() {
    // Erases the frame while the flag still tells that one is on the screen.
    if (m_bDropFeedback) DrawDropFeedback();
    m_bDropFeedback = FALSE;
    m_bDropRefused = FALSE;
}

BOOL CZorareView::OnDrop(COleDataObject* pData, DROPEFFECT, CPoint point) {
    // The frame has to go before the drop changes the view, since XOR only erases over unchanged
    // pixels.
    if (m_bDropFeedback) DrawDropFeedback();
    m_bDropFeedback = FALSE;
    CZaveveDoc* doc = GetDocument();
    if (!doc || !pData) return FALSE;
    POINT at = point;
    ClientToDoc(at);
    if (pData->IsDataAvailable(BrowserFormat())) {
        const CString path = ReadBrowserData(pData->GetData(BrowserFormat())).path;
        if (!IsDroppableFile(path)) return FALSE;
        // The same corner as the feedback frame had, so the picture lands where the frame showed
        // it. This relies on m_szDrop from OnDragEnter.
        const POINT corner{at.x - m_szDrop.cx / 2, at.y - m_szDrop.cy / 2};
        return InsertPictureFile(path, &corner);
    }
    if (pData->IsDataAvailable(CF_HDROP)) {
        const QStringList files = pData->GetFiles();
        if (files.isEmpty() || !IsDroppableFile(CString(files.front()))) return FALSE;
        // A dropped file gets the mouse point itself, as no size was worked out for it.
        return InsertPictureFile(CString(files.front()), &at);
    }
    CBunClipboard clipboard(doc);
    CPositionArray added;
    RECT frames{};
    if (!clipboard.PasteDataObject(added, pData, at.x, at.y, &frames)) return FALSE;
    SelectPositions(added);
    return TRUE;
}

BOOL CZorareView::MakeSelectionData(COleDataSource& source) {
    CZaveveDoc* doc = GetDocument();
    if (!doc || m_selection.empty()) return FALSE;
    CBunClipboard clipboard(doc);
    return clipboard.CopyToDataSource(FrontToBack(doc, m_selection), source);
}

DROPEFFECT CZorareView::DragSelection() {
    COleDataSource source;
    if (!MakeSelectionData(source)) return DROPEFFECT_NONE;
    // A snapshot, because DoDragDrop returns only when the drag is over, and a drop on this same
    // view replaces m_selection in the meantime.
    const std::vector<POSITION> dragged = m_selection;
    const DROPEFFECT effect = source.DoDragDrop(this);
    // Moved strokes leave this design, unless they were dropped here and the
    // selection now holds the copies.
    if (effect == DROPEFFECT_MOVE && m_selection == dragged) DeleteSelection();
    return effect;
}

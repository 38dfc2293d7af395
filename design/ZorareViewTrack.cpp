// The design view's mouse and keyboard: the click that waits for the
// double-click time, drawing with the armed tool's prototype, the selection
// frame's drags applied to the strokes, double clicks that edit a stroke,
// the right button, the arrow keys, the cursors and prompts, and the address
// window's context menu.
#include "design/DesignToolServices.h"
#include "design/ZorareView.h"
#include "draw/Stroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/ui/KsclCursorManager.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "support/BaseMDIChildWnd.h"
#include "support/FrameStatusPanes.h"

#include <QCursor>

#include <algorithm>

namespace {
// Prompts of the selection frame's handles.
constexpr UINT kPromptMove = 25774, kPromptResize = 25775, kPromptCentre = 25803,
               kPromptRotate = 25804, kPromptSkew = 25805;

BOOL IsArrow(UINT nChar) {
    return nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN;
}

// Client y grows downward, so Up subtracts from it. A key that is not an arrow leaves the point as
// it is.
void StepKey(POINT& p, UINT nChar) {
    if (nChar == VK_LEFT) --p.x;
    if (nChar == VK_RIGHT) ++p.x;
    if (nChar == VK_UP) --p.y;
    if (nChar == VK_DOWN) ++p.y;
}
} // namespace

// ---- the deferred click -------------------------------------------------------------------

void CZorareView::OnLButtonDown(UINT nFlags, CPoint point) {
    // While the arrow keys drive a drag, the frame already has a press of its own. The mouse's
    // presses, moves and releases are ignored until an arrow key comes up or Escape ends the drag.
    if (m_bKeyDrag) return;
    PruneSelection();
    m_bDblClkSeen = FALSE;
    if (GetFocus() != this) SetFocus();
    // A pending timer fires first: the click before, or the pen width.
    FirePendingTimer();
    // The press is stored, not handled, so that a double click can still drop it in
    // OnLButtonDblClk. Without a timer nothing would ever replay it, so it is then handled at
    // once.
    if (!SetTimer(timerClick, GetDoubleClickTime(), nullptr)) {
        HandlePress(nFlags, point);
        return;
    }
    m_nTimerId = timerClick;
    m_nDeferredFlags = nFlags;
    m_ptDeferred = point;
    m_bDeferredRelease = FALSE;
    m_bClickPending = TRUE;
    // The capture brings moves and the release to this view during the wait, even from outside the
    // window. OnTimer gives it back before it replays the press.
    SetCapture();
}

void CZorareView::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bKeyDrag) return;
    // Two coordinate systems run side by side here: the frame and ChooseCursor take the client
    // point, while strokes, rulers and status panes take the document copy.
    CPoint at = point;
    ClientToDoc(at);
    if (CWnd* frame = GetParentFrame())
        frame->SendMessage(WM_RULER_MARK, WPARAM(at.x), LPARAM(at.y));
    if (m_nTimerId) {
        // Moving during the wait starts the drag at the press at once.
        FirePendingTimer();
        // This move is not passed on. The press has just been replayed where the button went down,
        // and the next move carries the drag on from there.
        return;
    }
    const BOOL captured = GetCapture() == this;
    CFrameStatusPanes* panes = CFrameStatusPanes::Current();
    if (panes && GetFocus() == this && !m_tracker.IsShown() && !captured)
        panes->UpdateTrackStatus(at.x, at.y, CFrameStatusPanes::phaseMove, 0);
    if (!captured) {
        PruneSelection();
        ChooseCursor(point);
        return;
    }
    if (m_nMode == modeSelect) {
        m_tracker.OnMove(nFlags, point.x, point.y);
    } else if (m_pCurrent) {
        if (panes) panes->UpdateTrackStatus(at.x, at.y, CFrameStatusPanes::phaseTracking, 1);
        CTrackingDC dc(this);
        m_pCurrent->TrackMove(nFlags, at.x, at.y, &dc, this);
    }
}

void CZorareView::OnLButtonUp(UINT nFlags, CPoint point) {
    // After a double click one more release arrives, whose press never went through HandlePress.
    // It is swallowed here, and the next left press clears the flag.
    if (m_bKeyDrag || m_bDblClkSeen) return;
    if (m_bClickPending) {
        // The button came up before the timer ran out. Only the fact is noted: OnTimer replays
        // press and release together at the stored press point, so this release's own point and
        // flags are not used.
        m_bDeferredRelease = TRUE;
        return;
    }
    HandleRelease(nFlags, point);
}

void CZorareView::FirePendingTimer() {
    // Both timers share m_nTimerId, and m_bClickPending tells which one is running. Calling
    // OnTimer directly takes the same path as the timer message, including the KillTimer.
    if (m_nTimerId) OnTimer(m_bClickPending ? timerClick : timerPenWidth);
}

void CZorareView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == timerClick) {
        // A timer message already in the queue survives KillTimer. When FirePendingTimer or a
        // double click has dealt with the click first, this test keeps it from being replayed.
        if (!m_bClickPending) return;
        KillTimer(timerClick);
        m_nTimerId = 0;
        m_bClickPending = FALSE;
        // The capture of the wait ends before the replay. HandleRelease acts only while the view
        // has the capture, so from here on the capture means that the press itself began a drag.
        if (GetCapture() == this) ::ReleaseCapture();
        const CPoint at(m_ptDeferred);
        HandlePress(m_nDeferredFlags, at);
        if (m_bDeferredRelease) {
            m_bDeferredRelease = FALSE;
            HandleRelease(m_nDeferredFlags, at);
        }
        return;
    }
    if (nIDEvent == timerPenWidth) {
        // The same guard as for the click: a late message finds another timer id, or 0, and the
        // width is not applied twice.
        if (m_nTimerId != timerPenWidth) return;
        KillTimer(timerPenWidth);
        m_nTimerId = 0;
        ApplyPendingPenWidth();
        return;
    }
    CBBoxScrollView::OnTimer(nIDEvent);
}

// ---- press and release --------------------------------------------------------------------

void CZorareView::HandlePress(UINT nFlags, CPoint point) {
    // Create mode without a prototype has nothing to draw with. The mode is read again below, so
    // the same press can go on to the selection frame.
    if (m_nMode == modeCreate && !m_pCurrent) SetSelectMode();
    if ((m_nMode == modeCreate || m_nMode == modeEdit) && m_pCurrent) {
        CPoint at = point;
        ClientToDoc(at);
        CTrackingDC dc(this);
        m_pCurrent->BeginTrack(nFlags, at.x, at.y, &dc, this);
        return;
    }
    if (m_nMode == modeSelect) {
        const BOOL wasShown = m_tracker.IsShown();
        m_tracker.OnPress(nFlags, point.x, point.y);
        if (!wasShown && !m_tracker.IsShown()) InvalidateDocRect(SelectionExtent());
    }
}

void CZorareView::HandleRelease(UINT nFlags, CPoint point) {
    if (GetCapture() != this) return;
    if (m_nMode == modeSelect) {
        // The extent is taken before the release changes the selection. Repainting the union of
        // old and new clears the old handles as well as drawing the new ones.
        const CRect before = SelectionExtent();
        const int result = m_tracker.OnRelease(nFlags, point.x, point.y);
        if (result == CBoundingBox::stateClick || result == CBoundingBox::stateBand) {
            // The frame selected: the handles and outline are painted afresh.
            UpdateSelectionFrame(FALSE);
            InvalidateDocRect(before | SelectionExtent());
            return;
        }
        ApplyFrameResult(result);
        return;
    }
    if (!m_pCurrent) return;
    CPoint at = point;
    ClientToDoc(at);
    int result;
    {
        // The inner block ends the tracking DC's life before the switch below adds strokes or
        // repaints.
        CTrackingDC dc(this);
        result = m_pCurrent->EndTrack(nFlags, at.x, at.y, &dc, this);
    }
    if (CFrameStatusPanes* panes = CFrameStatusPanes::Current())
        panes->UpdateTrackStatus(at.x, at.y, CFrameStatusPanes::phaseEnd, 0);
    switch (result) {
    case STROKE_TRACK_EDITED:
        UpdateSelectionFrame(TRUE);
        InvalidateDocRect(SelectionExtent());
        break;
    case STROKE_TRACK_ACCEPTED:
        RearmAfterCreate(AddPrototypeToDocument());
        break;
    case STROKE_TRACK_CANCELLED:
        RearmAfterCreate(nullptr);
        break;
    default:
        break;
    }
}

// ---- the selection frame's drags -------------------------------------------------------------

void CZorareView::ApplyFrameResult(int nResult) {
    CZaveveDoc* doc = GetDocument();
    if (!doc || m_selection.empty()) return;
    // The document gets the difference between the frame at the press and the frame now. A break
    // below leads to the shared end, which restores the undo setting and rebuilds the frame; a
    // return skips that.
    const CRect before = SelectionExtent();
    CRect pressed, now;
    m_tracker.GetPressRect(&pressed);
    m_tracker.GetRect(&now);
    const BOOL join = doc->GetUndoJoin();
    // Each operation on several strokes is one undo step.
    bool first = true;
    // Called after a stroke has changed, not before. With three strokes the first change is made
    // under the caller's setting, and the second and third with joining on, so they attach to the
    // first. Strokes that were skipped do not count as the first.
    auto joined = [&] {
        if (first) doc->SetUndoJoin(TRUE);
        first = false;
    };
    switch (nResult) {
    case CBoundingBox::stateMove: {
        // A move keeps the size, so the top left corner is enough: pressed at (100, 50) and now at
        // (130, 45) gives dx 30 and dy -5.
        const int dx = now.left - pressed.left, dy = now.top - pressed.top;
        if (dx == 0 && dy == 0) break;
        for (POSITION pos : m_selection) {
            CStroke* s = doc->GetStrokeAt(pos);
            if (!s || !s->CanMove()) continue;
            doc->MoveStroke(pos, dx, dy);
            joined();
        }
        doc->SetUndoJoin(join);
        if (m_tracker.HasClipRect()) {
            m_tracker.OffsetClipRect(dx, dy);
        } else {
            CRect frame(0, 0, 0, 0);
            // The frame is measured anew, not shifted, because strokes whose CanMove is false
            // stayed where they were. The empty starting rectangle adds nothing to the union: (10,
            // 10, 30, 30) and (50, 20, 80, 40) give (10, 10, 80, 40), not a frame from the origin.
            for (POSITION pos : m_selection)
                if (CStroke* s = doc->GetStrokeAt(pos)) {
                    CRect rc;
                    frame |= *s->GetRect(&rc);
                }
            m_tracker.SetRect(frame.left, frame.top, frame.right, frame.bottom, FALSE, FALSE);
        }
        // The bound is kept apart from the frame, since it joins GetBoundRect and not GetRect.
        // ChooseCursor uses it to offer a move outside the handles.
        CRect bound(0, 0, 0, 0);
        for (POSITION pos : m_selection)
            if (CStroke* s = doc->GetStrokeAt(pos)) {
                CRect rc;
                bound |= *s->GetBoundRect(&rc);
            }
        m_rcSelectionBound = bound;
        InvalidateDocRect(before | SelectionExtent());
        return;
    }
    case CBoundingBox::stateResize:
        if (CRect(now).EqualRect(&pressed)) break;
        for (POSITION pos : m_selection) {
            CStroke* s = doc->GetStrokeAt(pos);
            if (!s || !s->CanResize()) continue;
            // Each stroke is given the whole frame before and after, not its own rectangle,
            // together with the handle that was dragged.
            doc->ResizeStroke(pos, pressed, now, m_tracker.GetHandle());
            joined();
        }
        break;
    case CBoundingBox::stateRotate:
    case CBoundingBox::stateSkewTop:
    case CBoundingBox::stateSkewBottom:
    case CBoundingBox::stateSkewLeft:
    case CBoundingBox::stateSkewRight: {
        const POINT centre = m_tracker.GetRotationCentre();
        RECT all{};
        if (nResult == CBoundingBox::stateRotate) {
            if (m_tracker.GetAngle() == 0) break;
            // The whole selection goes to the document in one call, with one common centre, so
            // joined() is not used for rotating and skewing.
            doc->RotateStrokes(m_selection, m_tracker.GetAngle(), &centre, &all);
        } else {
            if (m_tracker.GetSkewFactor1() == 0 && m_tracker.GetSkewFactor2() == 0) break;
            doc->SkewStrokes(m_selection, m_tracker.GetSkewFactor1(), m_tracker.GetSkewFactor2(),
                             &centre, &all);
        }
        m_tracker.SetDragging(FALSE);
        break;
    }
    case CBoundingBox::resultClipMoved: {
        if (m_selection.size() != 1) break;
        RECT clip;
        m_tracker.GetRectByIndex(&clip, 1);
        // Index 1 is the clip rectangle, whose top is lowered by one before it is compared. A clip
        // top of 49 against a pressed top of 50 gives dy 0, which counts as no move.
        const int dx = clip.left - pressed.left, dy = clip.top + 1 - pressed.top;
        if (dx || dy) doc->OffsetClipRect(m_selection.front(), dx, dy);
        break;
    }
    case CBoundingBox::resultClipResized: {
        if (m_selection.size() != 1) break;
        CRect clip;
        m_tracker.GetRectByIndex(&clip, 1);
        clip.top += 1;
        // An edge dragged past the opposite one leaves the rectangle reversed. Left 80 and right
        // 40 become 40 and 80, so the comparison and the document both see ordered edges.
        clip.NormalizeRect();
        pressed.NormalizeRect();
        if (!clip.EqualRect(&pressed)) doc->MoveStrokeClipRect(m_selection.front(), pressed, clip);
        break;
    }
    default:
        // A new rotation centre stays with the frame.
        return;
    }
    doc->SetUndoJoin(join);
    // The frame takes the strokes as they now are.
    UpdateSelectionFrame(FALSE);
    InvalidateDocRect(before | SelectionExtent());
}

// ---- double clicks
// ---------------------------------------------------------------------------------

void CZorareView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    PruneSelection();
    m_bDblClkSeen = TRUE;
    if (m_nTimerId && m_bClickPending) {
        // The click that waited is dropped: a double click never drags.
        KillTimer(timerClick);
        m_nTimerId = 0;
        m_bClickPending = FALSE;
        m_bDeferredRelease = FALSE;
        // Outside select mode the capture is left for TrackDoubleClick, which releases it when the
        // stroke returns a result it has no case for.
        if (m_nMode == modeSelect && GetCapture() == this) ::ReleaseCapture();
    } else {
        FirePendingTimer();
    }
    ClientToDoc(point);
    DoubleClickAt(nFlags, point);
}

void CZorareView::DoubleClickAt(UINT nFlags, CPoint at) {
    CZaveveDoc* design = GetDocument();
    if (!design) return;
    PruneSelection();
    if (CVavezHandler* handler = IsAddressWindow() ? GetHandler() : nullptr)
        if (CStroke* stroke = handler->HitTestLayoutStroke(at)) {
            if (GetCapture() == this) ::ReleaseCapture();
            // A layout stroke is edited without a DC or a view, and neither the selection nor
            // m_pCurrent is touched. An address window may not be the only one showing it, so all
            // views are redrawn.
            if (stroke->TrackDblClk(nFlags, at.x, at.y, nullptr, nullptr) != STROKE_TRACK_EDITED)
                return;
            design->SetModifiedFlag(TRUE);
            design->RedrawAllViews();
            return;
        }
    if (!m_pCurrent) {
        ClearSelection();
        // A rectangle of zero size at the point makes this a pick at one spot and not a band.
        RECT frame[2] = {RECT{at.x, at.y, at.x, at.y}, RECT{}};
        BOOL clip = FALSE;
        if (!SelectByTracker(at.x, at.y, frame, &clip)) {
            if (GetCapture() == this) ::ReleaseCapture();
            return;
        }
        UpdateSelectionFrame(FALSE);
        InvalidateDocRect(SelectionExtent());
        // A hit alone is not enough, because TrackDoubleClick works on m_pCurrent.
        if (!m_pCurrent) return;
    }
    TrackDoubleClick(nFlags, at, FALSE);
}

void CZorareView::TrackDoubleClick(UINT nFlags, CPoint at, BOOL bRepeated) {
    CZaveveDoc* doc = GetDocument();
    if (!doc || !m_pCurrent) return;
    // The stroke is kept in a local because m_pCurrent may change while the result is handled, and
    // the test near the end needs the one that got the double click.
    CStroke* stroke = m_pCurrent;
    int result;
    {
        CTrackingDC dc(this);
        result = stroke->TrackDblClk(nFlags, at.x, at.y, &dc, this);
    }
    switch (result) {
    case STROKE_TRACK_BEGIN: {
        // Point editing of the stroke begins.
        InvalidateDocRect(SelectionExtent());
        m_tracker.Reset();
        RECT rc;
        if (stroke->IsEditing()) InvalidateDocRect(*stroke->GetBoundRect(&rc));
        m_nMode = modeEdit;
        // The view owns the copy, so an earlier one is deleted first. The new object is made
        // through the runtime class to be of the stroke's own kind, and it holds the state at the
        // start of point editing. It is null if the class cannot create one.
        delete m_pEditCopy;
        m_pEditCopy = dynamic_cast<CStroke*>(stroke->GetRuntimeClass()->CreateObject());
        if (m_pEditCopy) m_pEditCopy->Assign(stroke);
        return;
    }
    case STROKE_TRACK_EDITED: {
        m_bDrawEnabled = TRUE;
        // Editing is over. The mode is set back before the frame is rebuilt, and if no current
        // stroke remains after that, there is no rectangle to go by and the whole view is
        // repainted.
        m_nMode = modeSelect;
        UpdateSelectionFrame(FALSE);
        if (m_pCurrent) {
            RECT rc;
            InvalidateDocRect(CRect(*m_pCurrent->GetBoundRect(&rc)) | SelectionExtent());
        } else {
            Invalidate();
        }
        doc->SetModifiedFlag(TRUE);
        return;
    }
    case STROKE_TRACK_ACCEPTED:
        RearmAfterCreate(AddPrototypeToDocument());
        return;
    default:
        break;
    }
    if (GetCapture() == this) ::ReleaseCapture();
    // bRepeated limits the call at the end to one further round. Without it, a stroke that
    // declines and is picked again at the same point could recurse without end.
    if (m_nMode != modeSelect || bRepeated) return;
    // A double click beside the selected stroke goes to the stroke under it.
    RECT rc;
    if (CRect(*stroke->GetBoundRect(&rc)).PtInRect(at)) return;
    ClearSelection();
    RECT frame[2] = {RECT{at.x, at.y, at.x, at.y}, RECT{}};
    BOOL clip = FALSE;
    const BOOL hit = SelectByTracker(at.x, at.y, frame, &clip);
    UpdateSelectionFrame(FALSE);
    InvalidateDocRect(SelectionExtent());
    if (hit && m_pCurrent) TrackDoubleClick(nFlags, at, TRUE);
}

// ---- the right button
// ------------------------------------------------------------------------------

void CZorareView::OnRButtonDown(UINT, CPoint) {
    PruneSelection();
    if (m_bKeyDrag) {
        // The flag tells OnContextMenu, which follows the right click, to show no menu. It clears
        // the flag itself, so one menu is suppressed.
        m_bRightHandled = TRUE;
        return;
    }
    m_bRightHandled = FALSE;
    m_bDblClkSeen = FALSE;
    if (m_nTimerId) {
        // The waiting click is replayed first, and this press does nothing more. m_bRightHandled
        // stays FALSE, so a menu can still follow and finds the selection that the click made.
        FirePendingTimer();
        return;
    }
    if (m_nMode == modeSelect) {
        // The frame is asked before OnRightButton, which may end the drag and with it the answer.
        if (GetCapture() == this && m_tracker.IsDragging()) m_bRightHandled = TRUE;
        m_tracker.OnRightButton();
    } else if (m_nMode == modeCreate && GetCapture() == this && m_pCurrent) {
        CTrackingDC dc(this);
        m_pCurrent->CancelTrack(&dc, this);
        m_bRightHandled = TRUE;
    }
}

void CZorareView::OnRButtonDblClk(UINT nFlags, CPoint point) {
    OnRButtonDown(nFlags, point);
}

void CZorareView::OnContextMenu(CWnd*, CPoint point) {
    // A right click that cancelled a drag shows no menu.
    if (m_bRightHandled) {
        m_bRightHandled = FALSE;
        return;
    }
    CZaveveDoc* design = GetDocument();
    CVavezHandler* handler = GetHandler();
    if (!design || !handler) return;
    CStroke* hit = nullptr;
    if (IsAddressWindow()) {
        // The address window: the stroke under the pointer, a layout block first.
        CPoint at = point;
        ScreenToClient(&at);
        ClientToDoc(at);
        hit = handler->HitTestLayoutStroke(at);
        if (!hit) hit = design->GetStrokeAt(design->HitTestStroke(nullptr, at.x, at.y));
    } else if (m_nMode == modeSelect) {
        // The design window: the one selected stroke.
        hit = m_pCurrent;
    }
    CMenu menu;
    if (!handler->BuildContextMenu(&menu, hit) || menu.GetMenuItemCount() == 0) return;
    if (!IsAddressWindow() && m_selection.size() > 1) {
        // Both entries go in at position 0, so the one inserted last ends on top: the group
        // command first, then the separator, then the handler's own items.
        menu.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
        menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 34800, "ｸﾞﾙｰﾌﾟ化(&G)");
    }
    m_pMenuStroke = hit;
    CWnd* owner = AfxGetMainWnd();
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner ? owner : this);
    m_pMenuStroke = nullptr;
}

void CZorareView::OnUpdateEditStroke(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pMenuStroke != nullptr);
}

void CZorareView::OnEditStroke() {
    CStroke* stroke = m_pMenuStroke;
    m_pMenuStroke = nullptr;
    if (!stroke) return;
    RECT rc{};
    stroke->GetRect(&rc);
    // The command is played as a double click on the stroke's top left corner. DoubleClickAt takes
    // document coordinates, so the rectangle needs no conversion.
    DoubleClickAt(0, CPoint(rc.left, rc.top));
}

// ---- the keyboard
// ------------------------------------------------------------------------------------

void CZorareView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    PruneSelection();
    if (nChar == VK_SHIFT) m_bShiftDown = TRUE;
    // Only the first branch that fits runs, so one Escape ends one thing. With a frame drag under
    // way the selection survives, and it takes a second Escape to clear it.
    if (nChar == VK_ESCAPE) {
        // Escape ends what the mouse or the keys are doing, else the tool.
        if (m_bKeyDrag) {
            m_tracker.OnRightButton();
            m_bKeyDrag = FALSE;
        } else if (m_nTimerId && m_bClickPending) {
            // The click is dropped, not replayed. If the button is still down, its release finds
            // no capture in HandleRelease and does nothing.
            KillTimer(timerClick);
            m_nTimerId = 0;
            m_bClickPending = FALSE;
            if (GetCapture() == this) ::ReleaseCapture();
        } else if (GetCapture() == this && m_nMode == modeSelect) {
            m_tracker.OnRightButton();
        } else if (GetCapture() == this && m_pCurrent && m_nMode == modeCreate) {
            CTrackingDC dc(this);
            m_pCurrent->CancelTrack(&dc, this);
        } else if (m_nMode == modeCreate) {
            SetSelectMode();
        } else if (m_nMode == modeSelect && !m_selection.empty()) {
            ClearSelection();
            m_pCurrent = nullptr;
        }
        return;
    }
    // GetKeyState is negative while a key is held, so both tests ask that Shift and Ctrl are up.
    // Delete with either of them goes on to the base class.
    if (nChar == VK_DELETE && m_nMode == modeSelect && !m_selection.empty() && !m_bKeyDrag &&
        GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
        // Delete takes the selection away as the edit menu's 削除 does.
        SendMessage(WM_COMMAND, cmdDelete, 0);
        return;
    }
    // Arrows reach the base class unless a frame is shown in select mode. They also do so during a
    // mouse drag, which the keys must not disturb.
    if (!IsArrow(nChar) || m_nMode != modeSelect || !m_tracker.IsShown() ||
        (m_tracker.IsDragging() && !m_bKeyDrag)) {
        CBBoxScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // On the first key this step is lost, because the starting point below replaces it. That key
    // down only takes hold of the frame, and its repeats move it.
    StepKey(m_ptKey, nChar);
    if (!m_bKeyDrag) {
        // The drag starts at the frame's bottom-right handle with Shift (a
        // resize), else just inside its top-left corner (a move).
        RECT frame;
        m_tracker.GetRect(&frame);
        DocToClient(frame);
        m_ptKey =
            m_bShiftDown ? POINT{frame.right, frame.bottom} : POINT{frame.left + 5, frame.top + 5};
        m_tracker.OnPress(MK_LBUTTON, m_ptKey.x, m_ptKey.y);
        m_bKeyDrag = TRUE;
        if (CFrameStatusPanes* panes = CFrameStatusPanes::Current()) panes->ShowSizePane(TRUE);
        return;
    }
    m_tracker.OnMove(MK_LBUTTON, m_ptKey.x, m_ptKey.y);
}

void CZorareView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_SHIFT) m_bShiftDown = FALSE;
    if (!IsArrow(nChar) || !m_bKeyDrag) {
        CBBoxScrollView::OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    // The release makes a step too, so a single tap moves by one client pixel. With the frame's
    // corner at (100, 50), Right down presses at (105, 55), and Right up moves to (106, 55) and
    // releases there. Any arrow coming up ends the drag, even if another is still held.
    StepKey(m_ptKey, nChar);
    m_tracker.OnMove(MK_LBUTTON, m_ptKey.x, m_ptKey.y);
    const int result = m_tracker.OnRelease(MK_LBUTTON, m_ptKey.x, m_ptKey.y);
    m_bKeyDrag = FALSE;
    ApplyFrameResult(result);
}

// ---- cursors and prompts
// ---------------------------------------------------------------------------

void CZorareView::ChooseCursor(CPoint point) {
    // The choice is only stored here, as cursor id, prompt id and whether to name the stroke's
    // kind. OnSetCursor puts it on the screen.
    m_bShowKindName = FALSE;
    if (m_nMode == modeEdit && m_pCurrent) {
        CPoint at = point;
        ClientToDoc(at);
        int cursor = 0, prompt = 0;
        // In point editing the stroke is asked first. If it declines, the mode is still not
        // select, so the cursor of its tool is used below.
        if (m_pCurrent->GetCursor(at.x, at.y, &cursor, &prompt)) {
            m_nCursorId = cursor;
            m_nPromptId = UINT(prompt);
            return;
        }
    }
    if (m_nMode != modeSelect) {
        // The cursor of the tool of the prototype's kind, its command's prompt.
        UINT tool = ID_TOOL_SELECT;
        int cursor = 1;
        if (m_pCurrent) ToolOfStrokeType(m_pCurrent->GetStrokeType(), &tool, &cursor);
        m_nCursorId = cursor;
        m_nPromptId = tool;
        return;
    }
    // During a drag the frame's last cursor and prompt stay, whatever the pointer passes over.
    if (GetCapture() == this) return;
    m_bShowKindName = m_pCurrent != nullptr;
    const int hit = m_tracker.HitTest(point.x, point.y);
    // The frame's hit codes serve directly as cursor ids, so the switch only has to find the
    // prompt.
    m_nCursorId = hit;
    switch (hit) {
    case CBoundingBox::hitSizeNESW:
    case CBoundingBox::hitSizeNS:
    case CBoundingBox::hitSizeNWSE:
    case CBoundingBox::hitSizeWE:
        m_nPromptId = kPromptResize;
        return;
    case CBoundingBox::hitInside:
        m_nPromptId = kPromptMove;
        return;
    case CBoundingBox::hitCentre:
        m_nPromptId = kPromptCentre;
        return;
    case CBoundingBox::hitRotate:
        m_nPromptId = kPromptRotate;
        return;
    case CBoundingBox::hitSkewHorz:
    case CBoundingBox::hitSkewVert:
        m_nPromptId = kPromptSkew;
        return;
    default:
        break;
    }
    CPoint at = point;
    ClientToDoc(at);
    // The frame reported no handle and no inside hit, but the strokes' painted bounds can reach
    // beyond it. A point there still counts as a move. The bound is in document coordinates, hence
    // the conversion.
    if (m_tracker.IsShown() && CRect(m_rcSelectionBound).PtInRect(at)) {
        m_nCursorId = CBoundingBox::hitInside;
        m_nPromptId = kPromptMove;
        return;
    }
    m_nCursorId = 1;
    m_nPromptId = ID_TOOL_SELECT;
}

BOOL CZorareView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    PruneSelection();
    const QPoint global = QCursor::pos();
    CPoint at(global.x(), global.y());
    ScreenToClient(&at);
    ChooseCursor(at);
    CFrameStatusPanes* panes = CFrameStatusPanes::Current();
    const CString kind = m_bShowKindName && m_pCurrent ? m_pCurrent->GetTypeName() : CString();
    // The prompt is updated before the client area is tested, so it is set over borders and scroll
    // bars as well. The local string keeps the name alive during the call.
    if (panes) panes->SetStatusPrompt(m_nPromptId, kind.IsEmpty() ? nullptr : LPCTSTR(kind));
    if (pWnd != this || nHitTest != HTCLIENT)
        return CBBoxScrollView::OnSetCursor(pWnd, nHitTest, message);
    auto* cursors = dynamic_cast<CKsclCursorManager*>(AfxGetApp());
    // The plain arrow stands in when there is no cursor id, when the application is no cursor
    // manager, or when the manager cannot set the cursor.
    if (m_nCursorId == 0 || !cursors || !cursors->SetCursor(m_nCursorId))
        ::SetCursor(LoadCursorFromSystem(IDC_ARROW));
    return TRUE;
}

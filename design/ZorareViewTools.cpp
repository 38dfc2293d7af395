// The design view's drawing tools: the tool commands and their prototype
// strokes, the strokes they make added to the document, the selection that
// follows, and the pen, brush and colour of the pen box and the colour
// palette applied to the selected strokes.
#include "design/DesignToolServices.h"
#include "design/OneLineStringDlg.h"
#include "design/ZorareView.h"
#include "draw/ArcStroke.h"
#include "draw/OleStroke.h"
#include "draw/OneLineStringStroke.h"
#include "draw/ParallelLinesStroke.h"
#include "draw/PolygonStroke.h"
#include "draw/PolylineStroke.h"
#include "draw/RectStroke.h"
#include "draw/RoundRectStroke.h"
#include "draw/SasikomiPictureStroke.h"
#include "draw/StringStroke.h"
#include "draw/StrokeSite.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "support/FrameStatusPanes.h"

#include <QCursor>

#include <algorithm>
#include <iterator>

namespace {
using MakeStroke = CStroke* (*)(CZaveveDoc*);

// Gives every stroke class a maker of one signature, so that the table can hold plain function
// pointers. The new stroke belongs to the caller.
template <class T> CStroke* Make(CZaveveDoc* pDoc) {
    return new T(pDoc);
}

// One drawing tool: its command, the program's index of it (-1 none), its
// prototype's kind and type, the cursor shown while it is armed, the text
// tool it stands for (-1 none), and whether it is armed only when the
// prototype's creation begins.
struct ToolEntry {
    UINT id;
    int index;
    MakeStroke make;
    int type;
    int cursor;
    int textTool;
    bool needsBegin;
};

// Each type stands in one row only, so a stroke's type leads back to its command and cursor: type
// 8 gives ID_TOOL_TEXT and cursor 20. A new row needs a type of its own, and an index other than
// -1 must have the same command at that place in kByIndex.
constexpr ToolEntry kTools[] = {
    {ID_TOOL_SELECT, 0, nullptr, 0, 0, -1, false},
    {ID_TOOL_TEXT, 6, Make<CStringStroke>, 8, 20, 0, false},
    {ID_TOOL_ONE_LINE, -1, Make<COneLineStringStroke>, 25, 23, 1, true},
    {ID_TOOL_DECORATED_TEXT, -1, Make<CKetOleStroke>, 13, 21, 2, false},
    {ID_TOOL_3D_TEXT, -1, Make<C3DStrOleStroke>, 14, 22, 3, false},
    {ID_TOOL_LINE, 1, Make<CLineStroke>, 3, 24, -1, false},
    {ID_TOOL_FREEHAND, 2, Make<CFreeHandStroke>, 5, 17, -1, false},
    {ID_TOOL_RECT, 3, Make<CRectStroke>, 1, 14, -1, false},
    {ID_TOOL_ROUNDRECT, 9, Make<CRoundRectStroke>, 7, 16, -1, false},
    {ID_TOOL_ELLIPSE, 4, Make<CEllipseStroke>, 2, 15, -1, false},
    {ID_TOOL_POLYLINE, 5, Make<CPolylineStroke>, 4, 18, -1, false},
    {ID_TOOL_POLYGON, 8, Make<CPolygonStroke>, 6, 19, -1, false},
    {ID_TOOL_ARC, 10, Make<CArcStroke>, 9, 25, -1, false},
    {ID_TOOL_PIE, 11, Make<CPieStroke>, 11, 27, -1, false},
    {ID_TOOL_CHORD, 12, Make<CChordStroke>, 10, 26, -1, false},
    {ID_TOOL_PARALLEL, -1, Make<CParallelLinesStroke>, 29, 30, -1, true},
    {ID_TOOL_BITMAP, 7, Make<CBmpOleStroke>, 15, 28, -1, false},
    {ID_TOOL_CALENDAR, -1, Make<CCalendarOleStroke>, 28, 29, -1, false},
    {ID_TOOL_MERGE_PICTURE, -1, Make<CSasikomiPictureStroke>, 21, 31, -1, false},
};

const ToolEntry* ToolById(UINT nID) {
    for (const ToolEntry& t : kTools)
        if (t.id == nID) return &t;
    return nullptr;
}

// The selection row has no maker and is passed over, so type 0 finds no tool.
const ToolEntry* ToolByType(int nType) {
    for (const ToolEntry& t : kTools)
        if (t.make && t.type == nType) return &t;
    return nullptr;
}

// The tool armed by a program index.
UINT ToolOfIndex(int nIndex) {
    // The place in the array is the index: 9 gives ID_TOOL_ROUNDRECT. Places 13 and 14 fall back
    // to selection, as does an index out of range. Places 15 to 17 reach text tools whose own rows
    // carry -1.
    static constexpr UINT kByIndex[] = {ID_TOOL_SELECT,         ID_TOOL_LINE,    ID_TOOL_FREEHAND,
                                        ID_TOOL_RECT,           ID_TOOL_ELLIPSE, ID_TOOL_POLYLINE,
                                        ID_TOOL_TEXT,           ID_TOOL_BITMAP,  ID_TOOL_POLYGON,
                                        ID_TOOL_ROUNDRECT,      ID_TOOL_ARC,     ID_TOOL_PIE,
                                        ID_TOOL_CHORD,          ID_TOOL_SELECT,  ID_TOOL_SELECT,
                                        ID_TOOL_DECORATED_TEXT, ID_TOOL_3D_TEXT, ID_TOOL_ONE_LINE};
    return nIndex >= 0 && nIndex < int(std::size(kByIndex)) ? kByIndex[nIndex] : ID_TOOL_SELECT;
}

// The text tools of the text-tool button's menu, by position.
constexpr UINT kTextTools[] = {ID_TOOL_TEXT, ID_TOOL_ONE_LINE, ID_TOOL_DECORATED_TEXT,
                               ID_TOOL_3D_TEXT};
// Same order as kTextTools and as the textTool numbers in kTools; a menu position serves as an
// index into all of them.
const char* const kTextToolNames[] = {"文章", "1行文字列", "変形文字列", "3D文字列"};

// What the strokes ask of the design view, answered by the view that tracks them.
class ViewSite : public CStrokeViewSite {
public:
    CZorareView* view = nullptr;
    void SnapToGrid(POINT* pt) override { view->SnapToGrid(pt); }
    void SetCapture() override { view->SetCapture(); }
    void ReleaseCapture() override {
        // Only this view's own capture is released; one held by another window stays.
        if (CWnd::GetCapture() == view) ::ReleaseCapture();
    }
    BOOL HasCapture() const override { return CWnd::GetCapture() == view; }
    BOOL IsSelectionState() const override { return view->GetMode() == CZorareView::modeSelect; }
    void InvalidateDocRect(const RECT& rc) override { view->InvalidateDocRect(rc); }
};

// The window, or a window inside it, is the one-line text dialog.
bool InOneLineDialog(CWnd* pWnd) {
    // The focus is usually in a control inside the dialog, so the parents are searched too.
    for (CWnd* w = pWnd; w; w = w->GetParent())
        if (dynamic_cast<COneLineStringDlg*>(w)) return true;
    return false;
}

// All views share one site object, which answers for the view asked about last. The returned
// pointer is therefore good only until the next call for another view.
CStrokeViewSite* ResolveView(CZorareView* pView) {
    static ViewSite site;
    site.view = pView;
    return pView ? &site : nullptr;
}

// The views answer the strokes from the start of the program.
const bool kViewSiteInstalled = [] {
    SetStrokeSiteResolvers(nullptr, ResolveView);
    return true;
}();

} // namespace

// ---- the tools -----------------------------------------------------------------------

BOOL CZorareView::ToolOfStrokeType(int nType, UINT* pID, int* pCursor) {
    // Either output may be null, and both stay as they were when no tool makes this type.
    const ToolEntry* t = ToolByType(nType);
    if (!t) return FALSE;
    if (pID) *pID = t->id;
    if (pCursor) *pCursor = t->cursor;
    return TRUE;
}

// Goes by the prototype's type and not by m_nToolIndex, because tools with index -1, such as the
// one-line text, never set that index.
UINT CZorareView::GetToolCommand() const {
    if (m_nMode != modeCreate || !m_pCurrent) return ID_TOOL_SELECT;
    const ToolEntry* t = ToolByType(m_pCurrent->GetStrokeType());
    return t ? t->id : ID_TOOL_SELECT;
}

void CZorareView::ClearSelection() {
    // The extent is worked out from the selection and the tracker, so it must be invalidated
    // before they are emptied. m_pCurrent is left to the caller.
    if (m_tracker.IsShown() || !m_selection.empty()) InvalidateDocRect(SelectionExtent());
    m_tracker.Reset();
    m_selection.clear();
    m_pSelectedItem = nullptr;
}

void CZorareView::PruneSelection() {
    CZaveveDoc* doc = GetDocument();
    // Create mode without a stroke of the view's own, because there is none or the document
    // already holds it, falls back to selection.
    if (m_nMode == modeCreate && !HasPrototype()) m_nMode = modeSelect;
    const size_t before = m_selection.size();
    std::erase_if(m_selection,
                  [doc](POSITION pos) { return !doc || doc->GetStrokeIndex(pos) < 0; });
    // Without a document the selection has just been emptied, so the size tests keep doc from
    // being used while null. Otherwise the current stroke is brought back in line with a selection
    // of exactly one, and is null for none or several.
    if (m_nMode == modeSelect && m_pCurrent &&
        (m_selection.size() != 1 || doc->GetStrokeAt(m_selection.front()) != m_pCurrent))
        m_pCurrent = m_selection.size() == 1 ? doc->GetStrokeAt(m_selection.front()) : nullptr;
    if (m_selection.size() == before) return;
    UpdateSelectionFrame(FALSE);
    Invalidate();
}

// Joins the drawn extents of the selected strokes and, while it is shown, the tracker's frame. The
// empty starting rectangle adds nothing to the union.
CRect CZorareView::SelectionExtent() const {
    CZaveveDoc* doc = GetDocument();
    CRect all(0, 0, 0, 0);
    if (!doc) return all;
    for (POSITION pos : m_selection)
        if (CStroke* s = doc->GetStrokeAt(pos)) {
            CRect rc;
            s->GetBoundRect(&rc);
            all |= rc;
        }
    CRect frame;
    m_tracker.GetRect(&frame);
    // A frame dragged past its opposite corner has its sides swapped, which would spoil the union.
    frame.NormalizeRect();
    if (m_tracker.IsShown()) all |= frame;
    return all;
}

// This is the test of ownership: in create mode a current stroke the document does not hold
// belongs to the view, which must delete it. Any other current stroke is the document's.
BOOL CZorareView::HasPrototype() const {
    CZaveveDoc* doc = GetDocument();
    return m_nMode == modeCreate && m_pCurrent && !(doc && doc->FindStroke(m_pCurrent));
}

void CZorareView::DropPrototype() {
    if (m_pCurrent && (m_nMode == modeCreate || m_nMode == modeEdit)) {
        // Ownership is settled before EndCreate runs. In edit mode it is FALSE, so a stroke of the
        // document is ended but never deleted here.
        const BOOL own = HasPrototype();
        m_pCurrent->EndCreate(this);
        if (own) {
            RECT rc;
            // The extent has to be read while the stroke still exists.
            InvalidateDocRect(*m_pCurrent->GetBoundRect(&rc));
            delete m_pCurrent;
        }
    }
    m_pCurrent = nullptr;
}

// Leaves no current stroke behind, so a caller that wants one, such as SelectStroke, sets it after
// this call.
void CZorareView::SetSelectMode() {
    DropPrototype();
    m_pCurrent = nullptr;
    m_nMode = modeSelect;
    m_nToolIndex = 0;
    DesignTools::SetToolCommand(ID_TOOL_SELECT);
    if (GetSafeHwnd()) {
        // The cursor is chosen for where the pointer is now, so it changes with the mode and not
        // at the next mouse move.
        const QPoint global = QCursor::pos();
        CPoint at(global.x(), global.y());
        ScreenToClient(&at);
        ChooseCursor(at);
    }
}

void CZorareView::ArmTool(UINT nID) {
    const ToolEntry* t = ToolById(nID);
    // Comes before DropPrototype: a stroke accepted here goes into the document, while one still
    // unfinished stays current and is deleted below.
    EndCurrentOperation();
    if (!t || !t->make || !GetDocument()) {
        ClearSelection();
        SetSelectMode();
        return;
    }
    // The parallel lines' dialog opens on a program that has caught up.
    if (nID == ID_TOOL_PARALLEL)
        if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
    DropPrototype();
    ClearSelection();
    CStroke* prototype = t->make(GetDocument());
    // Mode and current stroke are set before BeginCreate, which is handed the view and may run a
    // dialog while it is in this state.
    m_nMode = modeCreate;
    m_pCurrent = prototype;
    if (t->needsBegin && prototype->BeginCreate(this) != STROKE_TRACK_BEGIN) {
        // The prototype refused (its dialog was cancelled): the selection tool.
        if (m_pCurrent == prototype) {
            // If the view let go of the prototype during BeginCreate, it is no longer ours to
            // delete. Clearing the pointer first keeps DropPrototype, called by SetSelectMode,
            // from ending and deleting it a second time.
            m_pCurrent = nullptr;
            delete prototype;
        }
        SetSelectMode();
        return;
    }
    if (t->textTool >= 0) m_nTextTool = t->textTool;
    // A tool with index -1 is armed in this view only; the command shared with the other views
    // stays. The one-line text, for example, sets m_nTextTool to 1 and nothing else here.
    if (t->index >= 0) {
        m_nToolIndex = t->index;
        DesignTools::SetToolCommand(nID);
    }
}

void CZorareView::RecreateToolPrototype(int nIndex) {
    ArmTool(ToolOfIndex(nIndex));
}

void CZorareView::OnToolCommand(UINT nID) {
    // Arming a tool measures the selection to repaint it, so positions whose strokes have left the
    // document must go first.
    PruneSelection();
    ArmTool(nID);
}

void CZorareView::OnUpdateToolCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(GetDocument() != nullptr);
    if (pCmdUI->m_nID == ID_TOOL_SELECT) {
        pCmdUI->SetCheck(m_nMode == modeSelect);
        return;
    }
    const ToolEntry* t = ToolById(pCmdUI->m_nID);
    // Compares stroke types, since several tools share the index -1 and could not be told apart by
    // it.
    pCmdUI->SetCheck(t && m_nMode == modeCreate && m_pCurrent &&
                     m_pCurrent->GetStrokeType() == t->type);
}

void CZorareView::OnTextPalette() {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (int i = 0; i < int(std::size(kTextTools)); ++i) {
        menu.AppendMenu(MF_STRING, ID_TEXT_TOOL_FIRST + i, kTextToolNames[i]);
        if (i == m_nTextTool) menu.CheckMenuItem(ID_TEXT_TOOL_FIRST + i, MF_CHECKED);
    }
    const QPoint at = QCursor::pos();
    // TPM_RETURNCMD makes the menu return the chosen identifier instead of sending it. A dismissed
    // menu returns 0, which the range check below turns away.
    const int chosen =
        int(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, at.x(), at.y(), this));
    if (chosen < int(ID_TEXT_TOOL_FIRST) || chosen > int(ID_TEXT_TOOL_LAST)) return;
    m_nTextTool = chosen - int(ID_TEXT_TOOL_FIRST);
    // The choice takes the same way as the tool's own command. The third item, for example, gives
    // position 2 and so sends ID_TOOL_DECORATED_TEXT.
    SendMessage(WM_COMMAND, kTextTools[m_nTextTool], 0);
}

void CZorareView::OnUpdateTextPalette(CCmdUI* pCmdUI) {
    // 0 stands for no prototype; no tool makes a stroke of that type. Types 8, 13 and 14 below are
    // the text, decorated and 3D text rows of kTools.
    const int type = m_nMode == modeCreate && m_pCurrent ? m_pCurrent->GetStrokeType() : 0;
    const BOOL text = type == 8 || type == 13 || type == 14 || type == STROKE_ONE_LINE_STRING;
    pCmdUI->Enable(GetDocument() != nullptr);
    pCmdUI->SetCheck(text);
    if (auto& state = GetDesignToolServices().setTextButtonState)
        state(text, GetHandler() && !IsAddressWindow());
}

// ---- strokes made and selected --------------------------------------------------------

POSITION CZorareView::AddPrototypeToDocument() {
    CZaveveDoc* doc = GetDocument();
    if (!m_pCurrent || !doc) return nullptr;
    // The new stroke takes the program's pen and brush, not those the view last copied from a
    // selected stroke.
    DesignTools::GetAttributes(&m_logPen, &m_logBrush);
    m_pCurrent->SetLogPen(&m_logPen);
    m_pCurrent->SetLogBrush(&m_logBrush);
    CStroke* stroke = m_pCurrent;
    // The view gives the stroke up before it is added: from here the document owns it or the
    // failure branch deletes it, and a later DropPrototype must not reach it.
    m_pCurrent = nullptr;
    POSITION pos = doc->AddStroke(stroke);
    m_bDrawEnabled = TRUE;
    if (!pos) {
        delete stroke;
        return nullptr;
    }
    RECT rc;
    InvalidateDocRect(*stroke->GetBoundRect(&rc));
    return pos;
}

void CZorareView::RearmAfterCreate(POSITION pos) {
    CZaveveDoc* doc = GetDocument();
    ClearSelection();
    // The program's setting decides what follows a finished stroke: either it is selected and the
    // selection tool returns, or a fresh prototype of the same class is armed. When nothing was
    // added, SetSelectMode deletes the leftover prototype.
    if (DesignTools::DrawThenSelect()) {
        SetSelectMode();
        if (pos && doc && doc->GetStrokeAt(pos)) SelectStroke(doc->GetStrokeAt(pos), pos);
        return;
    }
    const CRuntimeClass* kind = nullptr;
    if (CStroke* made = doc ? doc->GetStrokeAt(pos) : nullptr) {
        kind = made->GetRuntimeClass();
    } else if (HasPrototype()) {
        // Nothing was added, so the class is taken from the unfinished prototype before that is
        // repainted away and deleted.
        kind = m_pCurrent->GetRuntimeClass();
        RECT rc;
        InvalidateDocRect(*m_pCurrent->GetBoundRect(&rc));
        delete m_pCurrent;
        m_pCurrent = nullptr;
    }
    auto* fresh = kind ? dynamic_cast<CStroke*>(kind->CreateObject()) : nullptr;
    if (!fresh) {
        SetSelectMode();
        return;
    }
    // CreateObject builds the stroke without arguments, unlike the makers in kTools, so it has to
    // be given its document here.
    fresh->SetDocument(doc);
    m_pCurrent = fresh;
    m_nMode = modeCreate;
    // On refusal SetSelectMode also deletes the fresh stroke, which is still the view's own
    // prototype.
    if (fresh->BeginCreate(this) != STROKE_TRACK_BEGIN) SetSelectMode();
}

// Returns 0 when there was nothing to end or an edit would not end; otherwise the result of
// EndCreate, or STROKE_TRACK_EDITED.
int CZorareView::EndCurrentOperation() {
    if (!m_pCurrent) return 0;
    int result = 0;
    if (m_nMode == modeCreate && !HasPrototype()) {
        m_nMode = modeSelect;
        return 0;
    }
    if (m_nMode == modeCreate) {
        result = m_pCurrent->EndCreate(this);
        // A creation that is not accepted leaves the prototype current and the mode unchanged, so
        // the caller decides whether to drop it.
        if (result != STROKE_TRACK_ACCEPTED) return result;
        AddPrototypeToDocument();
    } else if (m_nMode == modeEdit) {
        if (!m_pCurrent->EndEdit(this)) return 0;
        result = STROKE_TRACK_EDITED;
    } else {
        return 0;
    }
    UpdateSelectionFrame(FALSE);
    InvalidateDocRect(SelectionExtent());
    m_nMode = modeSelect;
    // An edited stroke stays current only as the sole selection. After a creation m_pCurrent is
    // already null, since the document took the stroke.
    if (!m_pCurrent || m_selection.size() != 1) m_pCurrent = nullptr;
    m_nToolIndex = 0;
    DesignTools::SetToolCommand(ID_TOOL_SELECT);
    return result;
}

void CZorareView::SelectStroke(CStroke* pStroke, POSITION pos) {
    CZaveveDoc* doc = GetDocument();
    // The position must really hold this stroke; a mismatched pair changes nothing.
    if (!doc || !pStroke || doc->GetStrokeAt(pos) != pStroke) return;
    if (m_nMode != modeSelect) SetSelectMode();
    ClearSelection();
    m_selection.push_back(pos);
    UpdateSelectionFrame(FALSE);
    m_pCurrent = pStroke;
    // The single | is deliberate: both calls must run so that pen and brush are both filled, where
    // || would skip the brush once the pen succeeded.
    if (pStroke->GetLogPen(&m_logPen) | pStroke->GetLogBrush(&m_logBrush)) PushAttributesToFrame();
    InvalidateDocRect(SelectionExtent());
}

BOOL CZorareView::ResetSelection() {
    EndCurrentOperation();
    ClearSelection();
    m_pCurrent = nullptr;
    SetSelectMode();
    return TRUE;
}

// pFrame comes in as the click or band and goes out as the frame to track. It must have room for
// two rectangles, as a stroke with clip rectangles fills the second one too. On FALSE it is left
// as it was.
BOOL CZorareView::SelectByTracker(int x, int y, RECT* pFrame, BOOL* pbClipRect) {
    CZaveveDoc* doc = GetDocument();
    m_pSelectedItem = nullptr;
    if (pbClipRect) *pbClipRect = FALSE;
    if (!doc || !pFrame) return FALSE;
    CRect band(*pFrame);
    band.NormalizeRect();
    POSITION hit = nullptr;
    // A band without width or without height also counts as a click.
    if (band.IsRectEmpty()) {
        // A click: the next stroke under the point after the one selected, so
        // that clicks on overlapping strokes go through them in turn.
        POSITION previous = m_selection.size() == 1 ? m_selection.front() : nullptr;
        ClearSelection();
        hit = doc->HitTestStroke(previous, x, y);
        if (!hit) {
            m_pCurrent = nullptr;
            return FALSE;
        }
        m_selection.push_back(hit);
    } else {
        // A band: every stroke wholly inside it.
        ClearSelection();
        POSITION pos = nullptr;
        while (doc->FindStrokeInRect(pos, band.left, band.top, band.right, band.bottom)) {
            // pos is both the place to search on from and the stroke found. Coming back to the
            // first one means the search has gone round, and without this stop it would add the
            // same strokes again.
            if (!m_selection.empty() && pos == m_selection.front()) break;
            m_selection.push_back(pos);
        }
        if (m_selection.empty()) {
            m_pCurrent = nullptr;
            return FALSE;
        }
        // A band around a single stroke is treated from here on like a click on it.
        if (m_selection.size() == 1) hit = m_selection.front();
    }
    if (hit) {
        CStroke* s = doc->GetStrokeAt(hit);
        m_tracker.SetRotatable(s->CanRotate());
        RECT rects[2]{};
        const BOOL clip = s->GetClipRects(rects);
        pFrame[0] = rects[0];
        if (clip) pFrame[1] = rects[1];
        if (pbClipRect) *pbClipRect = clip;
        s->GetBoundRect(&m_rcSelectionBound);
        m_pCurrent = s;
        if (s->GetLogPen(&m_logPen) | s->GetLogBrush(&m_logBrush)) PushAttributesToFrame();
        return TRUE;
    }
    CRect frame(0, 0, 0, 0), bound(0, 0, 0, 0);
    BOOL rotatable = TRUE;
    for (POSITION pos : m_selection) {
        CStroke* s = doc->GetStrokeAt(pos);
        CRect rc;
        // The frame joins the strokes' own rectangles and the bound their drawn extents; rc is
        // only a buffer for both calls. One stroke that cannot rotate stops the rotation of the
        // whole group.
        frame |= *s->GetRect(&rc);
        bound |= *s->GetBoundRect(&rc);
        if (!s->CanRotate()) rotatable = FALSE;
    }
    m_tracker.SetRotatable(rotatable);
    *pFrame = frame;
    m_rcSelectionBound = bound;
    m_pCurrent = nullptr;
    return TRUE;
}

// ---- focus and destruction ---------------------------------------------------------------

void CZorareView::OnToolsFocus(BOOL bGained, CWnd* pOther) {
    // The one-line text dialog taking the focus or handing it back, and the
    // tool windows told of the attributes, change nothing.
    if (InOneLineDialog(pOther) || m_bPushingAttributes) return;
    if (!bGained) {
        // Leaving the view finishes what is under way, so an accepted stroke enters the document
        // now.
        EndCurrentOperation();
        return;
    }
    // A view with no tool armed has the selection tool.
    if (m_nMode == modeCreate && !m_pCurrent) SetSelectMode();
    // Another view chose a tool meanwhile: this one takes it too.
    const ToolEntry* t = ToolById(DesignTools::GetToolCommand());
    // An unknown command counts as the selection tool, while tools with index -1 are not taken
    // over. If another view armed the rectangle, index 3, and this one stands at 0, the rectangle
    // is armed here as well.
    const int index = t ? t->index : 0;
    if (index >= 0 && index != m_nToolIndex) RecreateToolPrototype(index);
    if (!s_bSyncAttributes) return;
    // With nothing selected the view draws with the program's pen and brush;
    // one selected stroke's become the program's.
    PruneSelection();
    CZaveveDoc* doc = GetDocument();
    // With several strokes selected this stays null, and neither side's pen and brush are changed.
    CStroke* one = doc && m_selection.size() == 1 ? doc->GetStrokeAt(m_selection.front()) : nullptr;
    if (m_selection.empty())
        DesignTools::GetAttributes(&m_logPen, &m_logBrush);
    else if (one && (one->GetLogPen(&m_logPen) | one->GetLogBrush(&m_logBrush)))
        PushAttributesToFrame();
}

void CZorareView::OnToolsDestroy() {
    PruneSelection();
    // The timer goes first, so that no waiting click or pen width arrives during the clean-up.
    if (m_nTimerId) KillTimer(m_nTimerId);
    m_nTimerId = 0;
    m_bClickPending = FALSE;
    // An accepted stroke still reaches the document here; DropPrototype then deletes only what the
    // view still owns.
    EndCurrentOperation();
    DropPrototype();
    delete m_pEditCopy;
    m_pEditCopy = nullptr;
    m_selection.clear();
}

// ---- pen, brush and colour ------------------------------------------------------------------

namespace {
// Kind 0 is the only one with a width of its own; GDI draws the dashed and dotted styles only at
// width 1. A kind outside 0 to 4 means no line.
UINT PenStyleOfKind(int nKind) {
    switch (nKind) {
    case 0:
        return PS_INSIDEFRAME;
    case 1:
        return PS_DASH;
    case 2:
        return PS_DOT;
    case 3:
        return PS_DASHDOT;
    case 4:
        return PS_DASHDOTDOT;
    default:
        return PS_NULL;
    }
}

// Changes every selected stroke whose pen or brush the change applies to, as
// one undo step; the old and new drawn extents are repainted.
template <class Change>
void ChangeSelection(CZorareView& view, CZaveveDoc* doc, BOOL bPen, Change change) {
    if (!doc) return;
    // The joining state is put back at the end, so a caller that is already grouping undo steps
    // keeps its group.
    const BOOL join = doc->GetUndoJoin();
    bool recorded = false;
    CRect dirty(0, 0, 0, 0);
    for (POSITION pos : view.GetSelection()) {
        CStroke* s = doc->GetStrokeAt(pos);
        if (!s) continue;
        LOGPEN pen{};
        LOGBRUSH brush{};
        if (bPen ? !s->GetLogPen(&pen) : !s->GetLogBrush(&brush)) continue;
        // The change works on copies and says whether it altered them. A stroke that already
        // matches gets no undo record and does not mark the document as modified.
        if (!change(pen, brush)) continue;
        CRect rc;
        // The extent is taken before and after the change, because a new pen width can make it
        // grow or shrink.
        dirty |= *s->GetBoundRect(&rc);
        if (bPen)
            doc->RecordPenUndo(pos);
        else
            doc->RecordBrushUndo(pos);
        // Joining starts only after the first record: that one opens the step and the later ones
        // go into it. With three strokes changed, records two and three join record one, and a
        // single undo restores all three.
        if (!recorded) doc->SetUndoJoin(TRUE);
        recorded = true;
        if (bPen)
            s->SetLogPen(&pen);
        else
            s->SetLogBrush(&brush);
        dirty |= *s->GetBoundRect(&rc);
    }
    doc->SetUndoJoin(join);
    if (recorded) {
        doc->SetModifiedFlag(TRUE);
        view.InvalidateDocRect(dirty);
    }
}
} // namespace

void CZorareView::SetPenKind(int nKind, int nWidth) {
    if (m_selection.empty()) DesignTools::GetAttributes(&m_logPen, &m_logBrush);
    const UINT style = PenStyleOfKind(nKind);
    m_logPen.lopnStyle = style;
    if (nKind != 0) {
        m_logPen.lopnWidth = POINT{1, 1};
    } else {
        // The width waits until the pen box's spinning has settled.
        m_nPendingPenWidth = nWidth;
        // The pen width and the waiting click share m_nTimerId, so a pending click is carried out
        // before the timer is reused.
        if (m_bClickPending) FirePendingTimer();
        if (m_nTimerId) KillTimer(m_nTimerId);
        m_nTimerId = 0;
        m_bClickPending = FALSE;
        // Each call restarts the 300 ms, so widths 3, 4 and 5 in quick succession apply only 5, as
        // one undo step. Without a window or a timer the width is applied at once.
        if (GetSafeHwnd() && SetTimer(timerPenWidth, 300, nullptr))
            m_nTimerId = timerPenWidth;
        else
            ApplyPendingPenWidth();
    }
    ChangeSelection(*this, GetDocument(), TRUE, [nKind, style](LOGPEN& pen, LOGBRUSH&) {
        bool changed = false;
        if (pen.lopnStyle != style) {
            pen.lopnStyle = style;
            changed = true;
        }
        // Kind 0 changes only the style here and leaves the width to ApplyPendingPenWidth. Kind 2
        // on a solid pen 5 wide gives PS_DOT with width 1 straight away.
        if (nKind != 0 && pen.lopnWidth.x != 1) {
            pen.lopnWidth = POINT{1, 1};
            changed = true;
        }
        return changed;
    });
    DesignTools::SetAttributes(m_logPen, m_logBrush);
}

void CZorareView::ApplyPendingPenWidth() {
    const int width = m_nPendingPenWidth;
    m_logPen.lopnStyle = PS_INSIDEFRAME;
    m_logPen.lopnWidth = POINT{width, width};
    ChangeSelection(*this, GetDocument(), TRUE, [width](LOGPEN& pen, LOGBRUSH&) {
        if (pen.lopnStyle == PS_INSIDEFRAME && pen.lopnWidth.x == width) return false;
        pen.lopnStyle = PS_INSIDEFRAME;
        pen.lopnWidth = POINT{width, width};
        return true;
    });
    DesignTools::SetAttributes(m_logPen, m_logBrush);
}

void CZorareView::SetBrushKind(int nKind) {
    if (m_selection.empty()) DesignTools::GetAttributes(&m_logPen, &m_logBrush);
    // 0 is solid, 7 is empty, and the kinds between are hatches counted from 0: kind 3 gives hatch
    // 2, HS_FDIAGONAL. For solid and empty the old hatch value is kept.
    const UINT style = nKind == 0 ? BS_SOLID : nKind == 7 ? BS_NULL : BS_HATCHED;
    const LONG_PTR hatch = style == BS_HATCHED ? LONG_PTR(nKind - 1) : m_logBrush.lbHatch;
    m_logBrush.lbStyle = style;
    m_logBrush.lbHatch = hatch;
    ChangeSelection(*this, GetDocument(), FALSE, [style, hatch](LOGPEN&, LOGBRUSH& brush) {
        // The hatch matters only for a hatched brush, so two solid brushes with different leftover
        // hatches count as equal.
        if (brush.lbStyle == style && (style != BS_HATCHED || brush.lbHatch == hatch)) return false;
        brush.lbStyle = style;
        brush.lbHatch = hatch;
        return true;
    });
    DesignTools::SetAttributes(m_logPen, m_logBrush);
}

void CZorareView::ApplyCurrentColor() {
    const BOOL toBrush = m_bColorToBrush;
    // The caller has already put the new colour into the view's pen or brush, and m_bColorToBrush
    // says which.
    const COLORREF color = toBrush ? m_logBrush.lbColor : m_logPen.lopnColor;
    ChangeSelection(*this, GetDocument(), !toBrush, [toBrush, color](LOGPEN& pen, LOGBRUSH& brush) {
        COLORREF& target = toBrush ? brush.lbColor : pen.lopnColor;
        if (target == color) return false;
        target = color;
        return true;
    });
    DesignTools::SetAttributes(m_logPen, m_logBrush);
}

void CZorareView::PushAttributesToFrame() {
    // The focus changes the tool windows cause take nothing back.
    const BOOL sync = s_bSyncAttributes;
    // The earlier value is saved and put back, not simply set to TRUE, so synchronizing that was
    // already off stays off.
    s_bSyncAttributes = FALSE;
    m_bPushingAttributes = TRUE;
    DesignTools::ShowAttributes(m_logPen, m_logBrush);
    DesignTools::SetAttributes(m_logPen, m_logBrush);
    m_bPushingAttributes = FALSE;
    s_bSyncAttributes = sync;
}

LRESULT CZorareView::OnPenKindMessage(WPARAM wParam, LPARAM lParam) {
    PruneSelection();
    SetPenKind(int(wParam), int(lParam));
    return 0;
}

// The kind comes in lParam here, whereas the pen message carries it in wParam and the width in
// lParam.
LRESULT CZorareView::OnBrushKindMessage(WPARAM, LPARAM lParam) {
    PruneSelection();
    SetBrushKind(int(lParam));
    return 0;
}

LRESULT CZorareView::OnToolColorMessage(WPARAM wParam, LPARAM lParam) {
    PruneSelection();
    if (m_selection.empty()) DesignTools::GetAttributes(&m_logPen, &m_logBrush);
    // The flag must be set before the colour is stored, as it chooses the target here and again in
    // ApplyCurrentColor.
    m_bColorToBrush = wParam != 0;
    (m_bColorToBrush ? m_logBrush.lbColor : m_logPen.lopnColor) = COLORREF(lParam);
    ApplyCurrentColor();
    return 0;
}

// ---- the inline edit of a one-line text ------------------------------------------------------

LRESULT CZorareView::OnOneLineEditEnd(WPARAM wParam, LPARAM) {
    // The pointer is only compared with m_pCurrent before use, so a message about a stroke that is
    // no longer current does not touch it.
    auto* stroke = reinterpret_cast<CStroke*>(wParam);
    POSITION pos = nullptr;
    if (stroke && stroke == m_pCurrent)
        if (auto* one = dynamic_cast<COneLineStringStroke*>(stroke))
            if (one->FinishInlineEdit(this) == STROKE_TRACK_ACCEPTED)
                pos = AddPrototypeToDocument();
    if (m_nMode != modeCreate) {
        m_nMode = modeSelect;
        UpdateSelectionFrame(FALSE);
        InvalidateDocRect(SelectionExtent());
    } else {
        // Without an accepted text pos is null, and the unfinished prototype is replaced or
        // dropped there.
        RearmAfterCreate(pos);
    }
    delete m_pEditCopy;
    m_pEditCopy = nullptr;
    return 0;
}

LRESULT CZorareView::OnOneLineEditCancel(WPARAM wParam, LPARAM) {
    auto* stroke = reinterpret_cast<CStroke*>(wParam);
    auto* one =
        stroke && stroke == m_pCurrent ? dynamic_cast<COneLineStringStroke*>(stroke) : nullptr;
    if (!one) {
        // The message is not about the current stroke, so only the dialog is hidden.
        if (auto hide = GetOneLineStringViewServices().hideDialog) hide(this);
        return 0;
    }
    one->CancelInlineEdit(this);
    if (m_nMode != modeEdit && !DesignTools::DrawThenSelect()) {
        // A new text was cancelled while tools stay armed: arming again discards this prototype
        // and begins a fresh one.
        ArmTool(ID_TOOL_ONE_LINE);
        return 0;
    }
    // An edit cancelled: the text as it was before it.
    RECT rc;
    // Repainted before and after the copy is put back, since the two texts may cover different
    // areas.
    InvalidateDocRect(*one->GetBoundRect(&rc));
    if (m_pEditCopy && m_nMode == modeEdit) one->Assign(m_pEditCopy);
    InvalidateDocRect(*one->GetBoundRect(&rc));
    delete m_pEditCopy;
    m_pEditCopy = nullptr;
    if (m_nMode == modeEdit) {
        // The stroke is the document's: only the mode goes.
        m_nMode = modeSelect;
        // Cleared before SetSelectMode so that DropPrototype does not end the document's stroke
        // again. A cancelled new text is still current in create mode, and SetSelectMode deletes
        // it.
        m_pCurrent = nullptr;
        UpdateSelectionFrame(FALSE);
    }
    SetSelectMode();
    return 0;
}

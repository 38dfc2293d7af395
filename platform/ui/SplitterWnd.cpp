/*
 * Builds the grid from nested splitters: a vertical QSplitter holds one horizontal QSplitter per
 * row, and those hold the panes. Panes are found by control id, not by widget position, so ids
 * must be renumbered whenever a row or column goes. In a dynamic splitter, a handle movement leads
 * to a queued call that splits the window or deletes a shut row or column, after which the split
 * boxes are brought up to date. The row and column counts cover panes only, while the Qt splitters
 * may also count a split box at their end.
 */
#include "platform/ui/SplitterWnd.h"

#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"

#include <QMainWindow>
#include <QSplitter>
#include <QTimer>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

namespace {
// The split box of a dynamic splitter: an empty, shut place after the last row
// (or column) whose handle the user drags open to split the window there.
const char* const kSplitBox = "splitBox";
// The object name is the only mark that tells a box from a pane or a row.
bool IsSplitBox(QWidget* w) {
    return w && w->objectName() == QLatin1String(kSplitBox);
}
// Only the last widget is looked at, so new rows and panes have to be inserted before the box, not
// appended after it.
QWidget* SplitBox(QSplitter* s) {
    return s && s->count() > 0 && IsSplitBox(s->widget(s->count() - 1)) ? s->widget(s->count() - 1)
                                                                        : nullptr;
}
// Gives the split box of a splitter, when it has one, no room.
void ShutBox(QSplitter* s) {
    if (!SplitBox(s)) return;
    QList<int> sizes = s->sizes();
    int total = 0;
    for (int v : sizes)
        total += v;
    sizes.last() = 0;
    // The room taken from the box goes to its neighbour, so the total stays the same: sizes 300
    // and 20 become 320 and 0. With no neighbour or no room at all there is nothing to hand over.
    if (sizes.size() > 1 && total > 0) {
        int others = 0;
        for (qsizetype i = 0; i + 1 < sizes.size(); ++i)
            others += sizes[i];
        sizes[sizes.size() - 2] += total - others;
    }
    s->setSizes(sizes);
}
} // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

QWidget* CSplitterWnd::CreateWidget(QWidget* parent, const CREATESTRUCT&) {
    auto* rows = new QSplitter(Qt::Vertical, parent);
    rows->setChildrenCollapsible(true);
    return rows;
}

// Null until the window has its widget, so callers that may run early test the result.
QSplitter* CSplitterWnd::Rows() const {
    return qobject_cast<QSplitter*>(GetWidget());
}

QSplitter* CSplitterWnd::Row(int row) const {
    // The rows' split box is a plain QWidget, so the cast gives null for it as it does for an
    // index out of range.
    QSplitter* rows = Rows();
    return rows && row >= 0 && row < rows->count() ? qobject_cast<QSplitter*>(rows->widget(row))
                                                   : nullptr;
}

BOOL CSplitterWnd::CreateCommon(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    // Ids are built as 16 * row + column, so a 17th column in row 0 would share its id with column
    // 0 of row 1.
    if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16) return FALSE;
    if (!CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // Sized for the largest grid, so that a later split finds its slot already there. The callers
    // must therefore set the maximum counts, and m_bDynamic for NewRow, before they come here.
    m_rowInfo.assign(size_t(std::max(nRows, m_nMaxRows)), Info{});
    m_colInfo.assign(size_t(std::max(nCols, m_nMaxCols)), Info{});
    QSplitter* rows = Rows();
    for (int r = 0; r < nRows; ++r) {
        rows->addWidget(NewRow());
    }
    QObject::connect(rows, &QSplitter::splitterMoved, rows, [this]() { RowsMoved(); });
    // CreateView checks against these counts, so panes can be made only from here on.
    m_nRows = nRows;
    m_nCols = nCols;
    // In a frame's middle the splitter takes the place of the view.
    if (nID == AFX_IDW_PANE_FIRST && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        if (QMainWindow* mw = static_cast<CFrameWnd*>(pParentWnd)->MainWindow())
            mw->setCentralWidget(GetOuterWidget());
    return TRUE;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    // A static splitter starts at its full size; the maximum equals the count, and the split calls
    // refuse it.
    m_bDynamic = FALSE;
    m_nMaxRows = nRows;
    m_nMaxCols = nCols;
    return CreateCommon(pParentWnd, nRows, nCols, dwStyle, nID);
}

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin,
                          CCreateContext* pContext, DWORD dwStyle, UINT nID) {
    // A dynamic splitter needs a view class to make panes from, and has at most two rows and two
    // columns.
    if (!pContext || !pContext->m_pNewViewClass || nMaxRows < 1 || nMaxCols < 1 || nMaxRows > 2 ||
        nMaxCols > 2)
        return FALSE;
    m_bDynamic = TRUE;
    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    m_sizeMin = sizeMin;
    // Kept for later splits, when the caller's context is no longer at hand.
    m_pDynamicViewClass = pContext->m_pNewViewClass;
    // The grid starts as a single cell, whatever the maximum. The scroll bar styles are taken off
    // before the window is made.
    if (!CreateCommon(pParentWnd, 1, 1, dwStyle & ~(WS_HSCROLL | WS_VSCROLL), nID)) return FALSE;
    if (!CreateView(0, 0, m_pDynamicViewClass, CSize(0, 0), pContext)) return FALSE;
    UpdateSplitBoxes();
    return TRUE;
}

QSplitter* CSplitterWnd::NewRow() {
    auto* line = new QSplitter(Qt::Horizontal);
    line->setChildrenCollapsible(true);
    // A dynamic splitter moves its bars when they are let go: a bar dragged
    // out of its box splits the window once, where it is dropped.
    line->setOpaqueResize(!m_bDynamic);
    // The line is captured because ColumnsMoved has to know which row's handle moved, to copy its
    // sizes to the others.
    QObject::connect(line, &QSplitter::splitterMoved, line, [this, line]() { ColumnsMoved(line); });
    return line;
}

void CSplitterWnd::UpdateSplitBoxes() {
    QSplitter* rows = Rows();
    if (!rows) return;
    rows->setOpaqueResize(!m_bDynamic);
    // Brings one splitter into line: adds a box that is wanted but absent, removes one no longer
    // wanted, and shuts the one that is left. Calling it again with the same answer adds no second
    // box.
    auto keep = [this](QSplitter* s, bool wanted) {
        QWidget* box = SplitBox(s);
        if (wanted && !box) {
            box = new QWidget;
            box->setObjectName(kSplitBox);
            box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            s->addWidget(box);
            s->setCollapsible(s->count() - 1, true);
            // The panes take all the room the splitter gets; the box none.
            for (int i = 0; i + 1 < s->count(); ++i)
                s->setStretchFactor(i, 1);
            s->setStretchFactor(s->count() - 1, 0);
        } else if (!wanted && box) {
            box->hide();
            // Taking the box from its parent removes it from the splitter at once, so counts and
            // sizes are right straight away; the object itself is deleted later from the event
            // loop.
            box->setParent(nullptr);
            box->deleteLater();
        }
        ShutBox(s);
    };
    // With one row of at most two there is a box; once split, the count reaches the maximum and
    // the box goes.
    keep(rows, m_bDynamic && m_nRows < m_nMaxRows);
    for (int r = 0; r < m_nRows; ++r)
        if (QSplitter* line = Row(r)) keep(line, m_bDynamic && m_nCols < m_nMaxCols);
}

void CSplitterWnd::RowsMoved() {
    QSplitter* rows = Rows();
    if (QWidget* box = SplitBox(rows); box && m_nRows < m_nMaxRows) {
        const QList<int> sizes = rows->sizes();
        if (sizes.value(int(sizes.size()) - 1) > 0) {
            // The box was dragged open: a new row of panes below the bar.
            const int before = sizes.value(m_nRows - 1);
            const HWND h = m_hWnd;
            // The split waits until Qt has finished with the handle, since it changes the
            // splitter's children. The window may be destroyed in the meantime, so its handle is
            // looked up before any member is touched. If SplitRow refuses, for example because the
            // upper row would be under the minimum, the box is shut again.
            QTimer::singleShot(0, rows, [this, h, before]() {
                if (!CWnd::FromHandlePermanent(h)) return;
                if (!SplitRow(before)) UpdateSplitBoxes();
            });
            return;
        }
    }
    CheckCollapsed();
}

void CSplitterWnd::ColumnsMoved(QSplitter* line) {
    // While sizes are being set by the code itself, an open box is not taken as the user's wish to
    // split.
    if (QWidget* box = SplitBox(line); box && m_nCols < m_nMaxCols && !m_bSyncing) {
        const QList<int> sizes = line->sizes();
        if (sizes.value(int(sizes.size()) - 1) > 0) {
            const int before = sizes.value(m_nCols - 1);
            const HWND h = m_hWnd;
            // Deferred and guarded in the same way as the row split in RowsMoved.
            QTimer::singleShot(0, line, [this, h, before]() {
                if (!CWnd::FromHandlePermanent(h)) return;
                if (!SplitColumn(before)) UpdateSplitBoxes();
            });
            return;
        }
    }
    // An ordinary move of a column bar: the other rows follow, and the check for shut panes comes
    // after that.
    SyncColumns(line);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
    QSplitter* line = Row(row);
    // A place outside the grid or one that already has a pane is refused, so each place is filled
    // once.
    if (!line || col < 0 || col >= m_nCols || GetPane(row, col) || !pViewClass) return FALSE;
    CObject* obj = pViewClass->CreateObject();
    auto* pane = obj && obj->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(obj) : nullptr;
    if (!pane) {
        // The class may make an object that is no window; it is deleted here, as nothing else owns
        // it. Deleting null is harmless.
        delete obj;
        return FALSE;
    }
    // The id carries the pane's place in the grid, and GetPane finds it again by that id.
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER,
                      CRect(0, 0, sizeInit.cx, sizeInit.cy), this, UINT(IdFromRowCol(row, col)),
                      pContext))
        return FALSE; // the view deleted itself
    QWidget* w = pane->GetOuterWidget();
    // Inserting at the column index puts a new pane before the split box: with one pane and a box,
    // column 1 goes in at index 1 and the box moves to 2. The limit keeps the index within the
    // widgets present.
    line->insertWidget(std::min(col, int(line->count())), w);
    w->show();
    // A size of zero leaves the stored ideal size alone, so sizes set earlier with SetColumnInfo
    // or SetRowInfo survive.
    if (sizeInit.cx > 0) m_colInfo[size_t(col)].nIdealSize = sizeInit.cx;
    if (sizeInit.cy > 0) m_rowInfo[size_t(row)].nIdealSize = sizeInit.cy;
    return TRUE;
}

// Searches the child windows for the id of this place. Null means the place is outside the grid or
// still empty.
CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return nullptr;
    QList<CWnd*> children;
    GetChildWindows(children);
    for (CWnd* c : children)
        if (c->GetDlgCtrlID() == IdFromRowCol(row, col)) return c;
    return nullptr;
}

// The row and column pointers may be null, and are left untouched when the window is not a pane.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (pWnd && GetPane(r, c) == pWnd) {
                if (pRow) *pRow = r;
                if (pCol) *pCol = c;
                return TRUE;
            }
    return FALSE;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    // The test is against the prepared slots, not the current count, so a row that a split may add
    // later can be set up in advance. Nothing moves until RecalcLayout.
    if (row < 0 || size_t(row) >= m_rowInfo.size()) return;
    m_rowInfo[size_t(row)] = Info{std::max(cyIdeal, 0), std::max(cyMin, 0)};
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (col < 0 || size_t(col) >= m_colInfo.size()) return;
    m_colInfo[size_t(col)] = Info{std::max(cxIdeal, 0), std::max(cxMin, 0)};
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    // Both results are set first, so a bad row gives zeros. The current height comes from the
    // splitter, the minimum from the stored value.
    cyCur = cyMin = 0;
    QSplitter* rows = Rows();
    if (!rows || row < 0 || row >= m_nRows) return;
    cyCur = rows->sizes().value(row);
    cyMin = m_rowInfo[size_t(row)].nMinSize;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    cxCur = cxMin = 0;
    // Row 0 speaks for all rows, as SyncColumns keeps their columns alike.
    QSplitter* line = Row(0);
    if (!line || col < 0 || col >= m_nCols) return;
    cxCur = line->sizes().value(col);
    cxMin = m_colInfo[size_t(col)].nMinSize;
}

void CSplitterWnd::RecalcLayout() {
    QSplitter* rows = Rows();
    if (!rows) return;
    // Every row and column but the last takes its ideal size; the last one the rest.
    auto apply = [](QSplitter* s, const std::vector<Info>& info, int count, int total) {
        QList<int> sizes;
        int used = 0;
        for (int i = 0; i < count; ++i) {
            // With a total of 300 and two rows, an ideal size of 100 gives 100 and 200. If the
            // ideal size is 0, the first takes an equal share, 300 / 2 = 150, and the last gets
            // the other 150. When the ideal sizes use up more than the total, the last gets 0, not
            // a negative size.
            int v = i + 1 < count ? info[size_t(i)].nIdealSize : std::max(total - used, 0);
            if (i + 1 < count && v == 0) v = total / count;
            sizes << v;
            used += v;
        }
        while (sizes.size() < s->count())
            sizes << 0; // the split box stays shut
        s->setSizes(sizes);
    };
    apply(rows, m_rowInfo, m_nRows, rows->height());
    // Raised so that a column change made here is not passed on to the other rows or taken for a
    // split.
    m_bSyncing = true;
    for (int r = 0; r < m_nRows; ++r)
        if (QSplitter* line = Row(r)) apply(line, m_colInfo, m_nCols, line->width());
    m_bSyncing = false;
}

void CSplitterWnd::SyncColumns(QSplitter* source) {
    // Stops the copying from starting again from a row that is itself being set.
    if (m_bSyncing) return;
    // The columns of all rows move together, as in one grid.
    m_bSyncing = true;
    const QList<int> sizes = source->sizes();
    for (int r = 0; r < m_nRows; ++r)
        if (QSplitter* line = Row(r); line && line != source) line->setSizes(sizes);
    m_bSyncing = false;
    CheckCollapsed();
}

void CSplitterWnd::CheckCollapsed() {
    // In a static splitter a pane dragged shut stays in the grid and can be dragged open again.
    if (!m_bDynamic) return;
    // A pane dragged shut goes, after Qt has finished moving the handle.
    const HWND h = m_hWnd;
    // The sizes are read when the timer fires, so what counts is where the handle ended up. At
    // most one row and one column go per call, since a deletion shifts the indexes that follow it.
    QTimer::singleShot(0, Rows(), [this, h]() {
        if (!CWnd::FromHandlePermanent(h)) return;
        QSplitter* rows = Rows();
        if (m_nRows > 1)
            for (int r = m_nRows - 1; r >= 0; --r)
                if (rows->sizes().value(r) == 0) {
                    DeleteRow(r);
                    break;
                }
        if (m_nCols > 1)
            if (QSplitter* line = Row(0))
                for (int c = m_nCols - 1; c >= 0; --c)
                    if (line->sizes().value(c) == 0) {
                        DeleteColumn(c);
                        break;
                    }
    });
}

BOOL CSplitterWnd::SplitRow(int cyBefore) {
    // The minimum is checked only for the part before the bar.
    if (!m_bDynamic || m_nRows >= m_nMaxRows || cyBefore < m_sizeMin.cy) return FALSE;
    CWnd* first = GetPane(0, 0);
    CCreateContext context;
    context.m_pNewViewClass = m_pDynamicViewClass;
    // The new panes are to show the same document as the first one, so it is handed on in the
    // context along with that view.
    if (first && first->IsKindOf(RUNTIME_CLASS(CView))) {
        context.m_pCurrentDoc = static_cast<CView*>(first)->GetDocument();
        context.m_pLastView = static_cast<CView*>(first);
    }
    QSplitter* rows = Rows();
    QSplitter* line = NewRow();
    // The index is the old row count, which puts the row after the existing ones and before the
    // split box.
    rows->insertWidget(m_nRows, line);
    line->show();
    // Raised before the panes are made, because GetPane and DeleteRow accept only rows within the
    // count. DeleteRow can then undo a half-made row if a view fails.
    ++m_nRows;
    for (int c = 0; c < m_nCols; ++c)
        if (!CreateView(m_nRows - 1, c, m_pDynamicViewClass, CSize(0, 0), &context)) {
            DeleteRow(m_nRows - 1);
            return FALSE;
        }
    // A split starts from a single row, so row 0 is the one above the bar; its height becomes the
    // ideal size that RecalcLayout uses next.
    SetRowInfo(0, cyBefore, m_sizeMin.cy);
    UpdateSplitBoxes();
    RecalcLayout();
    for (int c = 0; c < m_nCols; ++c)
        if (CWnd* pane = GetPane(m_nRows - 1, c)) pane->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

BOOL CSplitterWnd::SplitColumn(int cxBefore) {
    if (!m_bDynamic || m_nCols >= m_nMaxCols || cxBefore < m_sizeMin.cx) return FALSE;
    CWnd* first = GetPane(0, 0);
    CCreateContext context;
    context.m_pNewViewClass = m_pDynamicViewClass;
    if (first && first->IsKindOf(RUNTIME_CLASS(CView))) {
        context.m_pCurrentDoc = static_cast<CView*>(first)->GetDocument();
        context.m_pLastView = static_cast<CView*>(first);
    }
    // CreateView refuses columns at or beyond the count, so it has to be raised first. If a view
    // fails, DeleteColumn removes the panes made so far and lowers the count again.
    ++m_nCols;
    for (int r = 0; r < m_nRows; ++r)
        if (!CreateView(r, m_nCols - 1, m_pDynamicViewClass, CSize(0, 0), &context)) {
            DeleteColumn(m_nCols - 1);
            return FALSE;
        }
    // As with rows, the column before the bar is column 0, and the new one takes the rest of the
    // width.
    SetColumnInfo(0, cxBefore, m_sizeMin.cx);
    UpdateSplitBoxes();
    RecalcLayout();
    for (int r = 0; r < m_nRows; ++r)
        if (CWnd* pane = GetPane(r, m_nCols - 1)) pane->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

// For example, when row 0 of two is deleted, the panes with offsets 16 and 17 from the first id
// become 0 and 1.
void CSplitterWnd::RenumberPanes() {
    // Panes take the ids of the places they now have in the grid.
    QSplitter* rows = Rows();
    for (int r = 0; r < rows->count(); ++r)
        if (QSplitter* line = Row(r))
            for (int i = 0, c = 0; i < line->count(); ++i)
                if (CWnd* pane = CWnd::FromWidget(line->widget(i)); pane && pane != this)
                    pane->SetDlgCtrlID(IdFromRowCol(r, c++));
}

void CSplitterWnd::DeleteRow(int rowDelete) {
    // The last row stays, so the grid has at least one row after any deletion.
    if (m_nRows <= 1 || rowDelete < 0 || rowDelete >= m_nRows) return;
    CFrameWnd* frame = GetParentFrame();
    for (int c = 0; c < m_nCols; ++c)
        if (CWnd* pane = GetPane(rowDelete, c)) {
            // The frame lets go of the view before it is destroyed, so it isn't left pointing at a
            // dead window.
            if (frame && frame->GetActiveView() == pane) frame->SetActiveView(nullptr);
            pane->DestroyWindow();
        }
    if (QSplitter* line = Row(rowDelete)) {
        line->hide();
        // The line leaves the splitter at once, so the rows below move up before RenumberPanes
        // walks them.
        line->setParent(nullptr);
        line->deleteLater();
    }
    // The order matters: the count drops first, then the ids follow the new places, then
    // UpdateSplitBoxes can offer a box again, as another row may now come.
    --m_nRows;
    RenumberPanes();
    UpdateSplitBoxes();
    // If the active view went with the row, the pane at the top left takes over.
    if (frame && !frame->GetActiveView())
        if (CWnd* first = GetPane(0, 0); first && first->IsKindOf(RUNTIME_CLASS(CView)))
            frame->SetActiveView(static_cast<CView*>(first));
}

void CSplitterWnd::DeleteColumn(int colDelete) {
    if (m_nCols <= 1 || colDelete < 0 || colDelete >= m_nCols) return;
    CFrameWnd* frame = GetParentFrame();
    // A column has no splitter of its own, so only its pane in each row is destroyed. Rows where
    // GetPane finds none are skipped, which also serves to undo a half-made column.
    for (int r = 0; r < m_nRows; ++r)
        if (CWnd* pane = GetPane(r, colDelete)) {
            if (frame && frame->GetActiveView() == pane) frame->SetActiveView(nullptr);
            pane->DestroyWindow();
        }
    --m_nCols;
    RenumberPanes();
    UpdateSplitBoxes();
    if (frame && !frame->GetActiveView())
        if (CWnd* first = GetPane(0, 0); first && first->IsKindOf(RUNTIME_CLASS(CView)))
            frame->SetActiveView(static_cast<CView*>(first));
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
    // A given window takes precedence, and the row and column are then not looked at.
    CWnd* pane = pWnd ? pWnd : GetPane(row, col);
    if (!pane) return;
    CFrameWnd* frame = GetParentFrame();
    // Views are activated through the frame, so that it knows the active one. Other panes, or a
    // splitter without a frame, just get the focus.
    if (frame && pane->IsKindOf(RUNTIME_CLASS(CView)))
        frame->SetActiveView(static_cast<CView*>(pane));
    else
        pane->SetFocus();
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
    CFrameWnd* frame = GetParentFrame();
    CWnd* view = frame ? frame->GetActiveView() : nullptr;
    // The frame's active view may lie outside this splitter; the result is then null and the row
    // and column are not set.
    if (!view || !IsChildPane(view, pRow, pCol)) view = nullptr;
    return view;
}

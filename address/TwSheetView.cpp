/*
 * Shows a book's cards as a grid, moves a cell cursor over it and edits cells in place or through
 * the frame's edit bar. ResetLayout measures the fonts and builds m_cols from the document's
 * columns; scrolling, hit tests and drawing all work from that vector. Cursor moves go through
 * SetCursor, which brings the other splitter panes, the document's current card and the edit bar
 * along. BeginCellEdit, LoadEditor, CommitEditor and EndCellEdit carry a value from the document
 * into an editor and back, and the document's notifications arrive in OnUpdate.
 */
#include "address/TwSheetView.h"

#include "address/AddressAppServices.h"
#include "address/ListToolBar.h"
#include "address/SheetFrame.h"
#include "address/VavezDoc.h"
#include "platform/gdi/DC.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/store/SrtInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/SplitterWnd.h"
#include "support/KstBmpButton.h"
#include "support/KstComboBox.h"
#include "support/KstEdit.h"

#include <QLineEdit>

#include <algorithm>

IMPLEMENT_DYNCREATE(CTwSheetView, CView)

BEGIN_MESSAGE_MAP(CTwSheetView, CView)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CONTEXTMENU()
ON_MESSAGE(CTwSheetView::msgBeginEdit, OnBeginEditMessage)
ON_COMMAND(CTwSheetView::idEnter, OnEnter)
ON_COMMAND(CTwSheetView::idEscape, OnEscape)
ON_COMMAND(CTwSheetView::idTab, OnTab)
ON_COMMAND(CTwSheetView::idShiftTab, OnTab)
ON_COMMAND(CTwSheetView::idHideColumn, OnHideColumn)
ON_UPDATE_COMMAND_UI(CTwSheetView::idHideColumn, OnUpdateHideColumn)
ON_COMMAND(CTwSheetView::idFixColumn, OnFixColumn)
ON_UPDATE_COMMAND_UI(CTwSheetView::idFixColumn, OnUpdateFixColumn)
ON_COMMAND_RANGE(CTwSheetView::idSortFirst, CTwSheetView::idSortLast, OnSortCommand)
ON_COMMAND(CTwSheetView::idMarkAndDown, OnMarkAndDown)
ON_COMMAND(CTwSheetView::idFirstCard, OnFirstCard)
ON_COMMAND(CTwSheetView::idLastCard, OnLastCard)
ON_COMMAND(ID_FILE_PRINT, OnListPrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnListPrintPreview)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdateListPrint)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, OnUpdateListPrint)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnPrinterSetup)
ON_COMMAND(16293, OnEditBarButton)
ON_COMMAND(16294, OnEditBarButton)
ON_COMMAND(CTwSheetView::idConvert, OnConvert)
ON_UPDATE_COMMAND_UI(CTwSheetView::idConvert, OnUpdateConvert)
END_MESSAGE_MAP()

namespace {
// Items whose cells are centred (check marks).
bool IsCentredItem(int nItem) {
    return (nItem >= 19 && nItem <= 24) || nItem == 46 || nItem == 47;
}

// An empty rectangle means that there is no cell to show. It stays empty, because inflating it
// would produce a small square at the window's origin.
CRect Inflated(CRect rc, int n) {
    if (!rc.IsRectEmpty()) rc.InflateRect(n, n);
    return rc;
}

// Light edges at the top left and dark ones at the bottom right look raised; swapping them looks
// pressed. The row heads use the pressed form for a marked card.
void DrawButtonCell(CDC* pDC, const CRect& rc, BOOL bPressed) {
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
    pDC->Draw3dRect(&rc, bPressed ? dark : light, bPressed ? light : dark);
}

LOGFONT DefaultListFont() {
    LOGFONT lf;
    lf.lfHeight = -13;
    lf.lfWeight = 400;
    lf.lfCharSet = 128;
    lf.SetFaceName("ＭＳ ゴシック");
    return lf;
}
} // namespace

// Null when the view has no document or one of another class, so callers that can run early test
// the result.
CVavezDoc* CTwSheetView::GetDocument() const {
    return dynamic_cast<CVavezDoc*>(m_pDocument);
}

// ---------------------------------------------------------------- layout

void CTwSheetView::MakeFonts() {
    CVavezDoc* doc = GetDocument();
    // The title font does not depend on any setting and is made once. The list font below is made
    // anew at each call, since the application's choice may have changed.
    if (!m_titleFont.GetSafeHandle()) {
        LOGFONT lf;
        lf.lfHeight = -12;
        lf.lfWeight = 700;
        lf.lfCharSet = 128;
        lf.SetFaceName("ＭＳ Ｐゴシック");
        m_titleFont.CreateFontIndirect(&lf);
    }
    LOGFONT lf = GetAddressAppServices().listFont;
    // A height of 0 means that the application has set no list font. The document is given the
    // same font that the view ends up using.
    if (lf.lfHeight == 0) lf = DefaultListFont();
    if (doc) doc->SetListFont(lf);
    m_listFont.DeleteObject();
    m_listFont.CreateFontIndirect(&lf);

    CClientDC dc(this);
    TEXTMETRIC tm{};
    CFont* old = dc.SelectObject(&m_titleFont);
    dc.GetTextMetrics(&tm);
    m_nTitleLine = int(tm.tmHeight + tm.tmExternalLeading);
    dc.SelectObject(&m_listFont);
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    // Rows are never lower than 16 pixels: a text height of 13 gives 15 and is raised to 16, a
    // height of 16 gives 18.
    m_nLineHeight = std::max(int(tm.tmHeight) + 2, 16);
    // The unit in which column widths are counted is half the widest character, rounded up: 13
    // pixels give 7. At least 1, because OnLButtonUp divides by it.
    m_nUnit = std::max(1, int(tm.tmMaxCharWidth + 1) / 2);
    // Room for two lines of title. History columns use the upper half for the item's title and the
    // lower half for the slot captions.
    m_nTitleHeight = 2 * m_nTitleLine + 4;
}

// Rebuilds everything that depends on fonts, spacing or the set of columns. The order matters: the
// fonts give the unit, the unit gives the widths in BuildColumns, and UpdateScrollBars returns
// without effect until m_bInitialised is set. Column indexes held from before may mean other
// columns afterwards, so callers carry the cursor over by item or set it again.
void CTwSheetView::ResetLayout(BOOL bFonts) {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    if (bFonts || !m_listFont.GetSafeHandle()) MakeFonts();
    doc->SetInfo(21, m_nUnit, FALSE);
    m_nSpacing = doc->GetItemSpacing();
    // Spacing above and below the text plus one pixel for the grid line: height 16 and spacing 2
    // give 21. CellRect leaves that last pixel out.
    m_nRowPitch = m_nLineHeight + 2 * m_nSpacing + 1;
    BuildColumns();
    m_bInitialised = TRUE;
    UpdateScrollBars();
    Invalidate();
}

void CTwSheetView::BuildColumns() {
    CVavezDoc* doc = GetDocument();
    m_cols.clear();
    // x runs through the unscrolled layout from left to right. The rectangles in m_cols stay in
    // these coordinates, and ColumnRect applies the scroll position later.
    int x = GetMarkWidth();
    const int half = m_nTitleHeight / 2;
    BOOL firstMovableShifted = FALSE;
    // Fixed columns first, then the scrolling ones, each in column order; a
    // right pane shows only the scrolling ones.
    for (int pass = IsRightPane() ? 1 : 0; pass < 2; ++pass) {
        for (int pos = 0; pos < doc->GetColumnCount(); ++pos) {
            const int item = doc->GetColumnItem(pos);
            if (item < 0 || item > 60) continue;
            const BOOL movable = doc->IsMovable(item);
            if ((pass == 1) != bool(movable)) continue;
            const int w = doc->GetItemWidth(item, m_nUnit);
            // One extra pixel where the scrolling part begins, used by the line that DrawRows puts
            // between fixed and scrolling columns. Without any column in front there is nothing to
            // divide.
            if (movable && !firstMovableShifted && !m_cols.empty()) {
                ++x;
                firstMovableShifted = TRUE;
            }
            if (CKstAddrDB::IsHistoryItem(item)) {
                Column head;
                head.item = item;
                head.position = pos;
                head.kind = colHead;
                head.slot = -1;
                head.movable = movable;
                head.rc = CRect(x, 0, x, half);
                // The head is kept as an index, not a reference, because adding its slots can make
                // the vector move its elements.
                const int headIndex = int(m_cols.size());
                m_cols.push_back(head);
                // Seven width units make one slot, so a width of 21 gives three. A hidden item of
                // width 0 still gets one slot, with no width, which keeps the rule that every head
                // has a slot right behind it.
                const int nSlots = std::max(1, doc->GetItemWidth(item) / 7);
                for (int s = 0; s < nSlots; ++s) {
                    Column slot;
                    slot.item = item;
                    slot.position = pos;
                    slot.kind = colSlot;
                    slot.slot = s;
                    slot.head = headIndex;
                    slot.movable = movable;
                    const int left = w > 0 ? x + 1 : x;
                    const int right = w > 0 ? left + 7 * m_nUnit + 2 * m_nSpacing : left;
                    slot.rc = CRect(left, half + 1, right, m_nTitleHeight);
                    if (s == 0) m_cols[size_t(headIndex)].rc.left = left;
                    // The head starts without width and grows with each slot, so in the end it
                    // spans all of them.
                    m_cols[size_t(headIndex)].rc.right = right;
                    m_cols.push_back(slot);
                    x = right;
                }
                continue;
            }
            Column col;
            col.item = item;
            col.position = pos;
            col.movable = movable;
            // The pixel skipped on the left is the grid line of the column before. A hidden column
            // takes no room: left and right both stay at x.
            const int left = x != 0 && w > 0 ? x + 1 : x;
            col.rc = CRect(left, 0, w > 0 ? left + w + 2 * m_nSpacing : left, m_nTitleHeight);
            x = col.rc.right;
            m_cols.push_back(col);
        }
    }
    const int start = ScrollingStart();
    // Everything left of this x belongs to the fixed columns. With no scrolling column it lies
    // just behind the last fixed one, and the total width is set to 0.
    m_nFixedWidth = start < int(m_cols.size()) ? m_cols[size_t(start)].rc.left : x + 1;
    m_nTotalWidth = start < int(m_cols.size()) ? x : 0;
    const int tops = int(ScrollingTops().size());
    // Hiding or moving columns can leave both positions past the end. An empty layout makes the
    // cursor's column -1, which the readers of m_cursor test for.
    m_nFirstCol = std::clamp(m_nFirstCol, 0, std::max(0, tops - 1));
    if (m_cursor.column >= int(m_cols.size())) m_cursor.column = int(m_cols.size()) - 1;
}

// Counts on BuildColumns having placed the fixed columns first. The result equals the size of
// m_cols when nothing scrolls.
int CTwSheetView::ScrollingStart() const {
    for (size_t i = 0; i < m_cols.size(); ++i)
        if (m_cols[i].movable) return int(i);
    return int(m_cols.size());
}

// The indexes in m_cols of what scrolls as one piece; slots travel with their head and are left
// out. m_nFirstCol counts in this list, not in m_cols: with ordinary column 4, head 5, slots 6 and
// 7 and ordinary column 8 the list is 4, 5, 8, and position 2 means column 8.
std::vector<int> CTwSheetView::ScrollingTops() const {
    std::vector<int> tops;
    for (size_t i = size_t(ScrollingStart()); i < m_cols.size(); ++i)
        if (m_cols[i].kind != colSlot) tops.push_back(int(i));
    return tops;
}

// Counts the blank row for a new card too, so a row below this number need not have a record. Code
// that reads or marks a card compares with GetRecordCount instead.
int CTwSheetView::GetRowCount() const {
    const CVavezDoc* doc = GetDocument();
    if (!doc) return 0;
    return doc->GetRecordCount() + (GetNewCardRow() >= 0 ? 1 : 0);
}

// The blank row comes right behind the last record. There is none, and the answer is -1, when info
// 8 is set or the store has reached its maximum.
int CTwSheetView::GetNewCardRow() const {
    const CVavezDoc* doc = GetDocument();
    if (!doc || doc->GetInfo(8) != 0) return -1;
    const int count = doc->GetDBInfo(0);
    return DWORD(count) != doc->GetRecordMax() ? doc->GetRecordCount() : -1;
}

int CTwSheetView::VisibleRows() const {
    CRect rc;
    GetClientRect(&rc);
    // Only rows that fit completely count: 200 pixels of height with 28 of title and a pitch of 21
    // give 8. The minimum of 1 keeps paging and the scroll range usable in a very low pane.
    return std::max(1, (rc.Height() - GetDataTop()) / std::max(1, m_nRowPitch));
}

int CTwSheetView::ClampRow(int nRow) const {
    // An empty list still gives row 0, so the result alone does not prove that there is a card.
    return std::clamp(nRow, 0, std::max(0, GetRowCount() - 1));
}

void CTwSheetView::UpdateScrollBars() {
    if (!m_bInitialised) return;
    CRect rc;
    GetClientRect(&rc);
    SCROLLINFO v;
    v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    v.nMin = 0;
    // The scroll bar lets its position reach nMax - nPage + 1. With 100 rows and 10 visible that
    // is 99 - 10 + 1 = 90, the same limit as maxFirst below.
    v.nMax = std::max(0, GetRowCount() - 1);
    v.nPage = UINT(VisibleRows());
    v.nPos = m_nFirstRow;
    SetScrollInfo(SB_VERT, &v);
    const int maxFirst = std::max(0, GetRowCount() - VisibleRows());
    if (m_nFirstRow > maxFirst) m_nFirstRow = maxFirst;

    const std::vector<int> tops = ScrollingTops();
    // The columns that fit the visible width from the end give the page.
    const int visible = rc.Width() - m_nFixedWidth;
    // Counted from the last column backwards, so that the furthest scroll position still fills the
    // pane. With 300 pixels free and widths of 99, 149 and 119 from the end, the sums are 100, 250
    // and 370: two fit, and of five columns position 3 is the last.
    int fit = 0, used = 0;
    for (int i = int(tops.size()) - 1; i >= 0; --i) {
        const Column& c = m_cols[size_t(tops[size_t(i)])];
        used += c.rc.Width() + 1;
        if (used > visible) break;
        ++fit;
    }
    SCROLLINFO h;
    h.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    h.nMin = 0;
    h.nMax = std::max(0, int(tops.size()) - 1);
    h.nPage = UINT(std::max(1, fit));
    h.nPos = m_nFirstCol;
    SetScrollInfo(SB_HORZ, &h);
    const int maxCol = std::max(0, int(tops.size()) - std::max(1, fit));
    if (m_nFirstCol > maxCol) m_nFirstCol = maxCol;
    // Turns the column position into pixels: the distance from the first scrolling column to the
    // one now in front. It must follow the clamping above, or the drawing would be shifted for a
    // position no longer held.
    m_nScrollX = tops.empty() ? 0
                              : m_cols[size_t(tops[size_t(m_nFirstCol)])].rc.left -
                                    m_cols[size_t(tops[0])].rc.left;
}

// The column's place in the window, with the scroll applied to movable columns only. Top and
// bottom are those of the title cell. A wrong index gives an empty rectangle.
CRect CTwSheetView::ColumnRect(int nColumn) const {
    if (nColumn < 0 || nColumn >= int(m_cols.size())) return CRect();
    CRect rc = m_cols[size_t(nColumn)].rc;
    if (m_cols[size_t(nColumn)].movable) rc.OffsetRect(-m_nScrollX, 0);
    return rc;
}

// Empty for a row above the first one shown and for a hidden column. A row below the window still
// gets a rectangle, outside the client area, so a result that is not empty does not mean that the
// cell can be seen.
CRect CTwSheetView::CellRect(const Cell& cell) const {
    if (cell.column < 0 || cell.column >= int(m_cols.size()) || cell.row < m_nFirstRow)
        return CRect();
    CRect col = ColumnRect(cell.column);
    if (col.right <= col.left) return CRect();
    const int top = RowTop(cell.row);
    CRect rc(col.left, top, col.right, top + m_nRowPitch - 1);
    if (cell.half >= 0) {
        // A history slot holds two values side by side with a one pixel line between them: from
        // 100 to 153 the middle is 126, and the halves run from 100 to 126 and from 127 to 153.
        const int mid = (col.left + col.right) / 2;
        if (cell.half == 0)
            rc.right = mid;
        else
            rc.left = mid + 1;
    }
    return rc;
}

// A history item has several entries in m_cols: bSlots chooses its first slot, otherwise its head
// is returned. For other items the flag makes no difference. The answer is -1 when this pane does
// not show the item, as with fixed items in a right pane.
int CTwSheetView::FindItemColumn(int nItem, BOOL bSlots) const {
    for (size_t i = 0; i < m_cols.size(); ++i) {
        const Column& c = m_cols[i];
        if (c.item != nItem) continue;
        if (c.kind == colHead && bSlots) continue;
        if (c.kind == colSlot && !bSlots) continue;
        return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------- hit tests

int CTwSheetView::HitTitle(CPoint pt, int& nColumn) const {
    // Tells what part of the title row lies under the point. nColumn is an index in m_cols and
    // stays -1 when the answer is zoneNone. The lower panes have no title row.
    nColumn = -1;
    if (IsLowerPane() || pt.y < 0 || pt.y > m_nTitleHeight || pt.x < GetMarkWidth())
        return zoneNone;
    CVavezDoc* doc = GetDocument();
    // Borders first: 3 pixels either side of a shown column's right edge, the
    // 4 pixels right of a hidden column's edge.
    for (size_t i = 0; i < m_cols.size(); ++i) {
        const Column& c = m_cols[i];
        if (c.kind == colSlot) continue;
        const CRect rc = ColumnRect(int(i));
        // A column that has scrolled away under the fixed ones must not offer its border there.
        if (c.movable && rc.left < m_nFixedWidth && rc.right < m_nFixedWidth) continue;
        if (!CKstAddrDB::CheckMovability(c.item) || !doc) continue;
        // A hidden column sits on the edge of its left neighbour, whose border is tried first.
        // With that edge at 100, x = 102 resizes the neighbour, and x = 104 reaches the hidden
        // column and can draw it open again.
        if (rc.Width() == 0) {
            if (pt.x >= rc.right && pt.x <= rc.right + 4) {
                nColumn = int(i);
                return zoneHidden;
            }
        } else if (std::abs(pt.x - rc.right) <= 3 &&
                   (c.kind != colHead || pt.y <= rc.bottom || true)) {
            nColumn = int(i);
            return zoneBorder;
        }
    }
    for (size_t i = 0; i < m_cols.size(); ++i) {
        const Column& c = m_cols[i];
        CRect rc = ColumnRect(int(i));
        if (c.movable && pt.x < m_nFixedWidth) continue;
        // A head and its slots share the title height: the tests below give the upper half to the
        // head and the lower half to the slots.
        if (c.kind == colHead) rc.bottom = m_nTitleHeight;
        if (pt.x < rc.left || pt.x > rc.right || rc.Width() == 0) continue;
        if (c.kind == colSlot) {
            if (pt.y <= m_nTitleHeight / 2) continue;
            nColumn = int(i);
            return zoneSlot;
        }
        if (c.kind == colHead && pt.y > m_nTitleHeight / 2) continue;
        nColumn = int(i);
        return c.movable ? zoneMovable : zoneFixed;
    }
    return zoneNone;
}

BOOL CTwSheetView::HitCell(CPoint pt, Cell& cell, BOOL& bMarkColumn) const {
    bMarkColumn = FALSE;
    // Starts as "no cell". Over the row heads only the row is filled in and the column stays -1,
    // so callers check the column before using it.
    cell = Cell{-1, -1, -1};
    if (pt.y < GetDataTop()) return FALSE;
    const int row = m_nFirstRow + (pt.y - GetDataTop()) / std::max(1, m_nRowPitch);
    if (row >= GetRowCount()) return FALSE;
    cell.row = row;
    if (pt.x < GetMarkWidth()) {
        bMarkColumn = TRUE;
        return TRUE;
    }
    for (size_t i = 0; i < m_cols.size(); ++i) {
        const Column& c = m_cols[i];
        if (c.kind == colHead) continue;
        // Left of the fixed width only fixed columns can be meant, even if a scrolled column's
        // rectangle reaches under them.
        if (c.movable && pt.x < m_nFixedWidth) continue;
        const CRect rc = ColumnRect(int(i));
        if (pt.x < rc.left || pt.x > rc.right || rc.Width() == 0) continue;
        cell.column = int(i);
        cell.half = c.kind == colSlot ? (pt.x > (rc.left + rc.right) / 2 ? 1 : 0) : -1;
        // A fixed column that cannot be edited marks like the mark column.
        if (!c.movable && CKstAddrDB::GetItemAttr(c.item) == 0) bMarkColumn = TRUE;
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- cursor

BOOL CTwSheetView::IsUsableCell(const Cell& cell) const {
    if (cell.column < 0 || cell.column >= int(m_cols.size())) return FALSE;
    const Column& c = m_cols[size_t(cell.column)];
    // The cursor can stand on a slot or an ordinary column, but not on a head, a hidden column or
    // an item with attribute 0. The row is not tested here.
    return c.kind != colHead && c.rc.Width() > 0 && CKstAddrDB::GetItemAttr(c.item) != 0;
}

// All places in a row where the cursor can stop, from left to right; each history slot counts
// twice, once per half. The row number is only copied into the cells, so the list is the same for
// every row.
std::vector<CTwSheetView::Cell> CTwSheetView::RowCells(int nRow) const {
    std::vector<Cell> cells;
    for (size_t i = 0; i < m_cols.size(); ++i) {
        Cell c{int(i), -1, nRow};
        if (m_cols[i].kind == colSlot) {
            for (int h = 0; h < 2; ++h) {
                c.half = h;
                if (IsUsableCell(c)) cells.push_back(c);
            }
        } else if (IsUsableCell(c)) {
            cells.push_back(c);
        }
    }
    return cells;
}

int CTwSheetView::GetCursorItem() const {
    return m_cursor.column >= 0 && m_cursor.column < int(m_cols.size())
               ? m_cols[size_t(m_cursor.column)].item
               : -1;
}

// Moves the cursor and brings everything that depends on it along. The row is clamped and an
// unusable column replaced; if the pane has no usable cell at all, nothing changes. bScroll
// decides whether the pane also scrolls to the cell.
void CTwSheetView::SetCursor(const Cell& cell, BOOL bScroll) {
    Cell target = cell;
    target.row = ClampRow(target.row);
    if (!IsUsableCell(target)) {
        // The nearest usable cell to the right, else to the left.
        const std::vector<Cell> cells = RowCells(target.row);
        if (cells.empty()) return;
        auto it = std::find_if(cells.begin(), cells.end(),
                               [&](const Cell& c) { return c.column >= target.column; });
        target = it != cells.end() ? *it : cells.back();
    }
    if (m_cols[size_t(target.column)].kind != colSlot) target.half = -1;
    // The cursor frame is drawn with a thick pen around the cell, so 3 pixels more are repainted
    // on each side. This is done for the old place before m_cursor changes and again for the new
    // one.
    InvalidateRect(Inflated(CellRect(m_cursor), 3));
    InvalidateRow(m_cursor.row);
    const BOOL rowChanged = target.row != m_cursor.row;
    m_cursor = target;
    InvalidateRect(Inflated(CellRect(m_cursor), 3));
    InvalidateRow(m_cursor.row);
    if (bScroll) EnsureCursorVisible();
    // The other panes keep their cursors in step.
    if (!m_bFollowing) {
        const Column& c = m_cols[size_t(m_cursor.column)];
        for (CTwSheetView* other : OtherPanes()) {
            other->m_bFollowing = TRUE;
            other->TakeCursor(c.item, c.slot, m_cursor.half, m_cursor.row);
            other->m_bFollowing = FALSE;
        }
    }
    CVavezDoc* doc = GetDocument();
    // The new-card row has no record to move to, so the document keeps its current card. m_cursor
    // already holds the new row here, so a HINT_CURRENT coming back for that card finds the row in
    // place.
    if (doc && rowChanged && m_cursor.row < doc->GetRecordCount() &&
        m_cursor.row != doc->GetInfo(0))
        doc->MoveToCard(m_cursor.row, TRUE);
    SyncEditBar();
}

// Steps along the stops from RowCells, so hidden columns are passed over and a slot takes two
// steps. The ends stop the move without wrapping: from stop 4 of 0 to 5, a step of 2 ends at 5.
void CTwSheetView::MoveCellCursor(int dx, int dy) {
    Cell target = m_cursor;
    target.row = ClampRow(m_cursor.row + dy);
    if (dx != 0) {
        const std::vector<Cell> cells = RowCells(target.row);
        if (!cells.empty()) {
            auto it = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) {
                return c.column == m_cursor.column && (c.half == m_cursor.half || c.half < 0);
            });
            int index = it == cells.end() ? 0 : int(it - cells.begin());
            index = std::clamp(index + dx, 0, int(cells.size()) - 1);
            target = cells[size_t(index)];
        }
    }
    SetCursor(target, TRUE);
}

void CTwSheetView::EnsureCursorVisible() {
    if (!m_bInitialised) return;
    // Scrolls by as little as possible. With first row 10 and 10 rows visible, a cursor on row 25
    // makes 16 the first row and stands on the lowest line.
    if (m_cursor.row < m_nFirstRow)
        ScrollRows(m_cursor.row);
    else if (m_cursor.row >= m_nFirstRow + VisibleRows())
        ScrollRows(m_cursor.row - VisibleRows() + 1);
    if (m_cursor.column < 0 || !m_cols[size_t(m_cursor.column)].movable) return;
    const std::vector<int> tops = ScrollingTops();
    const Column& c = m_cols[size_t(m_cursor.column)];
    // Scrolling positions exist only for heads and ordinary columns, so a slot looks up its head.
    const int top = c.kind == colSlot ? c.head : m_cursor.column;
    const int index = int(std::find(tops.begin(), tops.end(), top) - tops.begin());
    if (index >= int(tops.size())) return;
    if (index < m_nFirstCol) {
        ScrollColumns(index);
        return;
    }
    CRect client;
    GetClientRect(&client);
    int first = m_nFirstCol;
    const int base = m_cols[size_t(tops[0])].rc.left;
    // Drops columns on the left one by one until the cell's right edge is inside the window. It
    // stops at the cell's own column at the latest, so a cell wider than the pane is shown from
    // its left edge.
    while (first < index && m_cols[size_t(m_cursor.column)].rc.right -
                                    (m_cols[size_t(tops[size_t(first)])].rc.left - base) >
                                client.right)
        ++first;
    if (first != m_nFirstCol) ScrollColumns(first);
}

void CTwSheetView::ScrollRows(int nFirst) {
    const int maxFirst = std::max(0, GetRowCount() - VisibleRows());
    nFirst = std::clamp(nFirst, 0, maxFirst);
    // Besides saving a repaint, this return ends the exchange between panes: a neighbour that
    // already has this row does not call back again.
    if (nFirst == m_nFirstRow) return;
    m_nFirstRow = nFirst;
    SetScrollPos(SB_VERT, m_nFirstRow);
    Invalidate();
    // The panes of one splitter row show the same rows.
    for (CTwSheetView* other : OtherPanes())
        if (other->m_nPaneRow == m_nPaneRow && other->m_bInitialised) other->ScrollRows(nFirst);
}

void CTwSheetView::ScrollColumns(int nFirst) {
    const std::vector<int> tops = ScrollingTops();
    nFirst = std::clamp(nFirst, 0, std::max(0, int(tops.size()) - 1));
    if (nFirst == m_nFirstCol) return;
    m_nFirstCol = nFirst;
    // Calculates m_nScrollX anew, and may pull m_nFirstCol back so that the last page stays full.
    UpdateScrollBars();
    Invalidate();
    // The panes of one splitter column show the same columns.
    for (CTwSheetView* other : OtherPanes())
        if (other->m_nPaneCol == m_nPaneCol && other->m_bInitialised) other->ScrollColumns(nFirst);
}

void CTwSheetView::InvalidateRow(int nRow) {
    if (nRow < m_nFirstRow || !GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const int top = RowTop(nRow);
    if (top > client.bottom) return;
    // Three pixels above and below take in the part of the cursor frame that lies outside the row.
    InvalidateRect(CRect(0, top - 3, client.right, top + m_nRowPitch + 3), FALSE);
}

// ---------------------------------------------------------------- drawing

void CTwSheetView::OnDraw(CDC* pDC) {
    CVavezDoc* doc = GetDocument();
    if (!doc || !m_bInitialised) return;
    // Info 21 belongs to the document and is shared by all who use it, so this view's unit is put
    // in for the drawing and the earlier one restored at the end.
    const int savedUnit = doc->GetInfo(21);
    doc->SetInfo(21, m_nUnit, FALSE);
    CRect clip;
    pDC->GetClipBox(&clip);
    CRect client;
    GetClientRect(&client);
    // An empty clip box is taken as a request to paint everything.
    if (clip.IsRectEmpty()) clip = client;
    pDC->FillSolidRect(&clip, GetSysColor(COLOR_WINDOW));
    if (!IsLowerPane() && clip.top <= m_nTitleHeight) DrawTitleRow(pDC, clip);
    DrawRows(pDC, clip);
    // The cursor and the drag line come last because both lie on top of the cells.
    DrawCursor(pDC);
    DrawDragLine(pDC);
    doc->SetInfo(21, savedUnit, FALSE);
}

void CTwSheetView::DrawTitleRow(CDC* pDC, const CRect& clip) {
    if (!IsRightPane()) DrawButtonCell(pDC, CRect(0, 0, markWidth, m_nTitleHeight), FALSE);
    CFont* old = pDC->SelectObject(&m_titleFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    for (int pass = 0; pass < 2; ++pass) {
        // Scrolling cells first, so the fixed ones cover what slides under them.
        for (size_t i = 0; i < m_cols.size(); ++i) {
            if (bool(m_cols[i].movable) != (pass == 0)) continue;
            const CRect rc = ColumnRect(int(i));
            if (rc.right < clip.left || rc.left > clip.right) continue;
            DrawTitleCell(pDC, int(i), m_nDrag == dragMove && int(i) == m_nDragColumn);
        }
    }
    pDC->SelectObject(old);
}

void CTwSheetView::DrawTitleCell(CDC* pDC, int nColumn, BOOL bPressed) {
    const Column& c = m_cols[size_t(nColumn)];
    CRect rc = ColumnRect(nColumn);
    if (rc.Width() < 1) return;
    // One pixel wider than the column, so that the raised edge also covers the gap BuildColumns
    // leaves before the next one.
    rc.right += 1;
    const int saved = pDC->SaveDC();
    // Keeps a partly scrolled title off the fixed columns. The large right value leaves that side
    // open.
    if (c.movable) pDC->IntersectClipRect(m_nFixedWidth, 0, 32767, m_nTitleHeight + 1);
    DrawButtonCell(pDC, rc, bPressed);
    CString caption;
    if (c.kind == colSlot)
        GetDocument()->GetHistorySlotCaption(c.item, c.slot, caption);
    else
        caption = GetDocument()->GetItemTitle(c.item);
    CRect text(rc.left + 1, rc.top + 1, rc.right, rc.bottom);
    // A title wider than its column goes on in the title row's second line,
    // so that no character of it is cut; the rest stay on one line.
    if (c.kind == colOrdinary && pDC->GetTextExtent(caption).cx > text.Width()) {
        CRect need = text;
        // DT_CALCRECT only measures and draws nothing. If the wrapped text would not fit in height
        // or width, the single centred line further down is used, cut at the cell's edge.
        pDC->DrawText(caption, &need, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
        if (need.Height() <= text.Height() && need.Width() <= text.Width()) {
            CRect lines = text;
            lines.top += (text.Height() - need.Height()) / 2;
            lines.bottom = lines.top + need.Height();
            pDC->DrawText(caption, &lines, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
            pDC->RestoreDC(saved);
            return;
        }
    }
    pDC->DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->RestoreDC(saved);
}

void CTwSheetView::DrawRows(CDC* pDC, const CRect& clip) {
    CVavezDoc* doc = GetDocument();
    CRect client;
    GetClientRect(&client);
    CPen grid(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = pDC->SelectObject(&grid);
    CFont* oldFont = pDC->SelectObject(&m_listFont);
    // The row lines end with the last column, not at the window's edge, but reach at least across
    // the fixed part: fixed width 120, total 500 and scroll 100 give 401.
    const int right =
        std::min<int>(clip.right, std::max(m_nFixedWidth, m_nTotalWidth - m_nScrollX) + 1);
    if (!IsRightPane()) {
        pDC->MoveTo(m_nFixedWidth - 1, 0);
        pDC->LineTo(m_nFixedWidth - 1, clip.bottom);
    }
    const int rows = GetRowCount();
    const int current = doc->GetInfo(0);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int lastBottom = GetDataTop();
    for (int row = m_nFirstRow; row < rows; ++row) {
        const int top = RowTop(row);
        if (top > clip.bottom) break;
        const int bottom = top + m_nRowPitch - 1;
        lastBottom = bottom;
        if (bottom < clip.top) continue;
        // The row number is tested first because the new-card row has no record whose mark could
        // be read.
        const BOOL marked = row < doc->GetRecordCount() && doc->IsMarkedRecord(row);
        pDC->MoveTo(GetMarkWidth(), bottom);
        pDC->LineTo(right, bottom);
        if (!IsRightPane()) DrawButtonCell(pDC, CRect(0, top, markWidth, bottom), marked);
        if (!IsRightPane() && row == current && row < doc->GetRecordCount()) {
            // The row indicator: a small triangle pointing at the row.
            const int cy = (top + bottom) / 2;
            POINT tri[3] = {{5, cy - 4}, {5, cy + 4}, {10, cy}};
            CBrush black(GetSysColor(COLOR_BTNTEXT));
            CBrush* oldBrush = pDC->SelectObject(&black);
            pDC->Polygon(tri, 3);
            pDC->SelectObject(oldBrush);
        }
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(GetSysColor(marked ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        // Scrolling cells in the first pass and fixed ones in the second, as in the title row.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < m_cols.size(); ++i) {
                const Column& c = m_cols[i];
                if (c.kind == colHead || bool(c.movable) != (pass == 0)) continue;
                CRect rc = ColumnRect(int(i));
                if (rc.Width() <= 0 || rc.right < clip.left || rc.left > clip.right) continue;
                rc.top = top;
                rc.bottom = bottom;
                if (c.movable && rc.right <= m_nFixedWidth) continue;
                // Only a scrolling cell that slides under the fixed ones needs a clip.
                const BOOL straddles = c.movable && rc.left < m_nFixedWidth;
                const int saved = straddles ? pDC->SaveDC() : 0;
                if (straddles) pDC->IntersectClipRect(m_nFixedWidth, top, 32767, bottom + 1);
                // The highlight is filled cell by cell, so it ends with the last column, and it
                // has to come before the text and lines of that cell.
                if (marked) pDC->FillSolidRect(&rc, highlight);
                pDC->MoveTo(rc.right, top);
                pDC->LineTo(rc.right, bottom);
                if (c.kind == colSlot) {
                    const int mid = (rc.left + rc.right) / 2;
                    pDC->MoveTo(mid, top);
                    pDC->LineTo(mid, bottom);
                    for (int h = 0; h < 2; ++h) {
                        CString v;
                        doc->GetItemData(v, c.item, row, c.slot, h);
                        CRect hr(h == 0 ? rc.left : mid + 1, top, h == 0 ? mid : rc.right, bottom);
                        pDC->DrawText(v, &hr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                    }
                } else {
                    DrawCellText(pDC, c, row, rc);
                }
                if (straddles) pDC->RestoreDC(saved);
            }
        }
    }
    (void)lastBottom;
    pDC->SelectObject(oldFont);
    pDC->SelectObject(oldPen);
}

void CTwSheetView::DrawCellText(CDC* pDC, const Column& col, int nRow, CRect rc) {
    CVavezDoc* doc = GetDocument();
    CString text;
    // Item 0 is the running number. It comes from the row and not from the store, counts from 1
    // and stays blank for the new card.
    if (col.item == 0) {
        if (nRow < doc->GetRecordCount()) text.Format("%d", nRow + 1);
    } else {
        doc->GetItemData(text, col.item, nRow, -1, -1);
    }
    if (text.IsEmpty()) return;
    // One line on the screen: line breaks show as spaces.
    text.Replace("\r\n", " ");
    text.Replace("\n", " ");
    rc.DeflateRect(m_nSpacing, 1, m_nSpacing, 0);
    if (rc.left >= rc.right) return;
    UINT format = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    format |= col.item == 0 ? DT_RIGHT : IsCentredItem(col.item) ? DT_CENTER : DT_LEFT;
    int hitStart = 0, hitEnd = 0;
    // The hit is given as character positions in the text. If they reach past the text as shown,
    // the cell is drawn plainly. A cell with a hit is drawn from the left whatever the item's
    // usual alignment.
    if (doc->GetHighlightAt(nRow, col.item, hitStart, hitEnd) && hitEnd > hitStart &&
        hitEnd <= text.GetLength()) {
        // The find hit on its own background between the text around it; the
        // text before it gives way until the hit shows.
        CString before = text.Left(hitStart);
        const CString hit = text.Mid(hitStart, hitEnd - hitStart);
        const CString after = text.Mid(hitEnd);
        const int hitWidth = pDC->GetTextExtent(hit).cx;
        // Takes characters off the front until the rest and the hit fit: in 100 pixels with a hit
        // of 40, at most 60 are left for the text before it.
        while (!before.IsEmpty() && pDC->GetTextExtent(before).cx + hitWidth > rc.Width())
            before = before.Mid(1);
        int x = rc.left;
        CRect part = rc;
        if (!before.IsEmpty() && hitWidth < rc.Width()) {
            pDC->DrawText(before, &part, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            x += pDC->GetTextExtent(before).cx;
        }
        const BOOL marked = doc->IsMarkedRecord(nRow);
        // The colours are turned round on a marked row, whose background is already the highlight
        // colour; otherwise the hit would not stand out there.
        const COLORREF oldText =
            pDC->SetTextColor(GetSysColor(marked ? COLOR_WINDOWTEXT : COLOR_HIGHLIGHTTEXT));
        CRect hr(x, rc.top, std::min<int>(rc.right, x + hitWidth), rc.bottom);
        pDC->FillSolidRect(&hr, GetSysColor(marked ? COLOR_WINDOW : COLOR_HIGHLIGHT));
        pDC->DrawText(hit, &hr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        pDC->SetTextColor(oldText);
        CRect ar(hr.right, rc.top, rc.right, rc.bottom);
        if (ar.right > ar.left)
            pDC->DrawText(after, &ar, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    pDC->DrawText(text, &rc, format);
}

void CTwSheetView::DrawCursor(CDC* pDC) {
    if (m_pEditor) return;
    CRect rc = CellRect(m_cursor);
    if (rc.IsRectEmpty()) return;
    // A cell that is partly under the fixed columns gets no frame, since the frame would be drawn
    // over them.
    if (m_cols[size_t(m_cursor.column)].movable && rc.left < m_nFixedWidth) return;
    rc.InflateRect(1, 1);
    if (m_bFocus) {
        // White with XOR inverts whatever lies below, so the frame shows on plain and on
        // highlighted rows. Without the focus a thin dotted frame marks the place.
        CPen pen(PS_SOLID, 3, RGB(255, 255, 255));
        CPen* oldPen = pDC->SelectObject(&pen);
        CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
        const int rop = pDC->SetROP2(R2_XORPEN);
        pDC->Rectangle(&rc);
        pDC->SetROP2(rop);
        pDC->SelectObject(oldPen);
        pDC->SelectObject(static_cast<CBrush*>(oldBrush));
    } else {
        pDC->DrawFocusRect(&rc);
    }
}

void CTwSheetView::DrawDragLine(CDC* pDC) {
    // -1 means that no line is shown. OnLButtonUp sets it again when a resize or a move ends.
    if (m_nDragX < 0) return;
    CRect client;
    GetClientRect(&client);
    if (m_nDrag == dragResize) {
        CPen pen(PS_DOT, 1, RGB(0, 0, 0));
        CPen* old = pDC->SelectObject(&pen);
        pDC->MoveTo(m_nDragX, 0);
        pDC->LineTo(m_nDragX, client.bottom);
        pDC->SelectObject(old);
    } else if (m_nDrag == dragMove) {
        pDC->FillSolidRect(m_nDragX - 1, 0, 3, client.bottom, RGB(0, 0, 128));
    }
}

// ---------------------------------------------------------------- view life

void CTwSheetView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    CVavezDoc* doc = GetDocument();
    // The place in the splitter must be known before ResetLayout, because a right pane is laid out
    // without the fixed columns.
    FindPanePlace();
    // The first pane of the frame is the one its edit bar serves.
    if (auto* frame = dynamic_cast<CSheetFrame*>(GetParentFrame()))
        if (CListToolBar* bar = frame->GetListToolBar();
            bar && (!bar->GetListPane() || (m_nPaneRow <= 0 && m_nPaneCol <= 0)))
            bar->SetListPane(this);
    ResetLayout();
    // Set directly at first, so that SetCursor below sees no change of row and does not move the
    // document. Column 0 may be unusable; SetCursor then finds the nearest cell.
    m_cursor = Cell{0, -1, doc ? std::max(0, doc->GetInfo(0)) : 0};
    // A new pane starts where its neighbours are: the same rows and columns in
    // view, the same cursor.
    CTwSheetView* model = nullptr;
    for (CTwSheetView* other : OtherPanes()) {
        if (!other->m_bInitialised) continue;
        if (other->m_nPaneRow == m_nPaneRow) m_nFirstRow = other->m_nFirstRow;
        if (other->m_nPaneCol == m_nPaneCol) m_nFirstCol = other->m_nFirstCol;
        if (!model) model = other;
    }
    if (model && model->m_cursor.column >= 0 &&
        model->m_cursor.column < int(model->m_cols.size())) {
        // The column position taken from the neighbour has no pixel offset yet; this call works it
        // out before the cursor is placed.
        UpdateScrollBars();
        const Column& c = model->m_cols[size_t(model->m_cursor.column)];
        // The new pane only adopts the cursor. Without the flag it would send the same position
        // back to the panes it came from.
        m_bFollowing = TRUE;
        TakeCursor(c.item, c.slot, model->m_cursor.half, model->m_cursor.row);
        m_bFollowing = FALSE;
        return;
    }
    SetCursor(m_cursor, TRUE);
}

// Row and column are both -1 when the view is not in a splitter or not one of its panes, which is
// why the first pane is recognised by values <= 0. The answer tells OnSize whether the layout has
// to be built again.
BOOL CTwSheetView::FindPanePlace() {
    int row = -1, col = -1;
    if (auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent()))
        if (!splitter->IsChildPane(this, &row, &col)) row = col = -1;
    const BOOL changed = row != m_nPaneRow || col != m_nPaneCol;
    m_nPaneRow = row;
    m_nPaneCol = col;
    return changed;
}

// The other list views of the same splitter. The list is empty outside a splitter and while there
// is only one pane, so loops over it need no special case.
std::vector<CTwSheetView*> CTwSheetView::OtherPanes() const {
    std::vector<CTwSheetView*> panes;
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    if (!splitter) return panes;
    for (int r = 0; r < splitter->GetRowCount(); ++r)
        for (int c = 0; c < splitter->GetColumnCount(); ++c)
            if (auto* pane = dynamic_cast<CTwSheetView*>(splitter->GetPane(r, c));
                pane && pane != this)
                panes.push_back(pane);
    return panes;
}

// Takes a position as item and slot instead of a column index, since m_cols differs between left
// and right panes. A pane without the focus moves its cursor but does not scroll.
void CTwSheetView::TakeCursor(int nItem, int nSlot, int nHalf, int nRow) {
    if (!m_bInitialised) return;
    int column = -1;
    for (size_t i = 0; i < m_cols.size(); ++i)
        if (m_cols[i].item == nItem && m_cols[i].kind != colHead &&
            (m_cols[i].kind != colSlot || m_cols[i].slot == nSlot)) {
            column = int(i);
            break;
        }
    // A right pane has no fixed columns: their cells arrive as its first column.
    if (column < 0) column = ScrollingStart();
    if (column >= int(m_cols.size())) return;
    SetCursor(Cell{column, m_cols[size_t(column)].kind == colSlot ? nHalf : -1, nRow}, m_bFocus);
}

void CTwSheetView::OnDestroy() {
    // The edit bar goes over to the first pane left.
    if (auto* frame = dynamic_cast<CSheetFrame*>(GetParentFrame()))
        if (CListToolBar* bar = frame->GetListToolBar(); bar && bar->GetListPane() == this) {
            // The pane with the smallest sum of row and column wins: (0,1) comes before (1,1).
            // With none left the bar is set to null.
            CTwSheetView* next = nullptr;
            for (CTwSheetView* other : OtherPanes())
                if (!next ||
                    other->m_nPaneRow + other->m_nPaneCol < next->m_nPaneRow + next->m_nPaneCol)
                    next = other;
            bar->SetListPane(next);
        }
    CView::OnDestroy();
}

void CTwSheetView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    (void)pSender;
    (void)pHint;
    if (!m_bInitialised) return;
    CVavezDoc* doc = GetDocument();
    if (lHint == HINT_COMMIT) {
        if (m_pEditor) EndCellEdit(TRUE);
        return;
    }
    // The upper 16 bits name the kind of change and the lower 16 can carry an item. HINT_COMMIT
    // above is compared as a whole and only closes an open edit.
    const LPARAM kind = lHint & 0xFFFF0000;
    if (kind == HINT_COLUMN_WIDTH || kind == HINT_COLUMN_ORDER || lHint == HINT_ALL ||
        kind == HINT_LIST_FONT) {
        // The edit is written before the layout is rebuilt: m_editCell is an index into the
        // present m_cols and could mean another item afterwards.
        if (m_pEditor) EndCellEdit(TRUE);
        ResetLayout(kind == HINT_LIST_FONT);
        SetCursor(m_cursor, FALSE);
        return;
    }
    if (kind == HINT_CURRENT && doc) {
        const int current = doc->GetInfo(0);
        // An item with the hint: the cursor shows that item's column too.
        const int item = int(lHint & 0xFFFF);
        const int column = item >= 1 && item <= 0x7FFF ? FindItemColumn(item) : -1;
        if ((current != m_cursor.row || (column >= 0 && column != m_cursor.column)) &&
            current < GetRowCount()) {
            Cell c = m_cursor;
            c.row = current;
            if (column >= 0) {
                c.column = column;
                c.half = -1;
            }
            // Of several panes only the one the user works in scrolls.
            // Every pane hears of the new card: none tells the others.
            CFrameWnd* frame = GetParentFrame();
            // The old value is kept and put back, because this can run inside a cursor move that
            // has already set the flag.
            const BOOL following = m_bFollowing;
            m_bFollowing = TRUE;
            SetCursor(c, OtherPanes().empty() || m_bFocus ||
                             (frame && frame->GetActiveView() == this));
            m_bFollowing = following;
        }
    }
    UpdateScrollBars();
    Invalidate(FALSE);
    SyncEditBar();
}

void CTwSheetView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    // Another view or window taking over must not leave an editor with unwritten text behind.
    if (!bActivate && m_pEditor) EndCellEdit(TRUE);
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CTwSheetView::OnSize(UINT, int, int) {
    if (!m_bInitialised) return;
    // A pane that took another place in the splitter serves the edit bar and
    // lays itself out for that place.
    if (FindPanePlace()) {
        if (auto* frame = dynamic_cast<CSheetFrame*>(GetParentFrame()))
            if (CListToolBar* bar = frame->GetListToolBar();
                bar && m_nPaneRow <= 0 && m_nPaneCol <= 0)
                bar->SetListPane(this);
        // Item and slot are noted before the columns are rebuilt, since the index alone would not
        // find the same cell in a pane that has gained or lost its fixed columns.
        const int item = GetCursorItem();
        const int slot = m_cursor.column >= 0 && m_cursor.column < int(m_cols.size())
                             ? m_cols[size_t(m_cursor.column)].slot
                             : 0;
        ResetLayout(FALSE);
        TakeCursor(item, slot, m_cursor.half, m_cursor.row);
        return;
    }
    UpdateScrollBars();
}

void CTwSheetView::OnSetFocus(CWnd* pOldWnd) {
    CView::OnSetFocus(pOldWnd);
    m_bFocus = TRUE;
    // The frame looks different with and without the focus, so only the cursor's cell has to be
    // painted again.
    InvalidateRect(Inflated(CellRect(m_cursor), 3), FALSE);
}

void CTwSheetView::OnKillFocus(CWnd*) {
    m_bFocus = FALSE;
    InvalidateRect(Inflated(CellRect(m_cursor), 3), FALSE);
}

// ---------------------------------------------------------------- keyboard

BOOL CTwSheetView::IsInside(CWnd* pWnd, HWND hWnd) {
    // A combo box's edit field is a window of its own below the control.
    CWnd* target = CWnd::FromHandle(hWnd);
    QWidget* outer = pWnd ? pWnd->GetWidget() : nullptr;
    QWidget* inner = target ? target->GetWidget() : nullptr;
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

BOOL CTwSheetView::PreTranslateMessage(MSG* pMsg) {
    // The editing keys of the list, also while the in-cell editor has the focus.
    if (pMsg->message == WM_KEYDOWN && m_pEditor && IsInside(m_pEditor, pMsg->hwnd)) {
        // With the focus in the editor these keys do not reach OnKeyDown. TRUE also keeps them
        // from the editor itself.
        switch (pMsg->wParam) {
        case VK_RETURN:
            OnEnter();
            return TRUE;
        case VK_ESCAPE:
            OnEscape();
            return TRUE;
        case VK_TAB:
            OnTab();
            return TRUE;
        default:
            break;
        }
    }
    return CView::PreTranslateMessage(pMsg);
}

void CTwSheetView::OnKeyDown(UINT nChar, UINT, UINT) {
    const BOOL ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // Ctrl doubles the arrow steps. For Home and End it means the first and last card instead of
    // the ends of the row.
    const int step = ctrl ? 2 : 1;
    switch (nChar) {
    case VK_SPACE:
        OnMarkAndDown();
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const int rows = VisibleRows() * (nChar == VK_PRIOR ? -1 : 1);
        const int first = m_nFirstRow;
        ScrollRows(m_nFirstRow + rows);
        Cell c = m_cursor;
        // The cursor goes as far as the list really scrolled, keeping its line on the screen. With
        // 100 rows, 10 visible and first row 85, Page Down scrolls 5 and moves the cursor 5; the
        // next one cannot scroll, so the cursor goes down by up to 10.
        c.row = ClampRow(m_cursor.row + (m_nFirstRow != first ? m_nFirstRow - first : rows));
        SetCursor(c, TRUE);
        break;
    }
    case VK_HOME:
        if (ctrl) {
            OnFirstCard();
        } else {
            const std::vector<Cell> cells = RowCells(m_cursor.row);
            // The first cell may be in a fixed column, for which EnsureCursorVisible does not
            // scroll, so the columns are brought back to the start here.
            ScrollColumns(0);
            if (!cells.empty()) SetCursor(cells.front(), TRUE);
        }
        break;
    case VK_END:
        if (ctrl) {
            OnLastCard();
        } else {
            const std::vector<Cell> cells = RowCells(m_cursor.row);
            if (!cells.empty()) SetCursor(cells.back(), TRUE);
        }
        break;
    case VK_LEFT:
        MoveCellCursor(-step, 0);
        break;
    case VK_RIGHT:
        MoveCellCursor(step, 0);
        break;
    case VK_UP:
        MoveCellCursor(0, -step);
        break;
    case VK_DOWN:
        MoveCellCursor(0, step);
        break;
    case VK_RETURN:
        OnEnter();
        break;
    case VK_ESCAPE:
        OnEscape();
        break;
    case VK_TAB:
        OnTab();
        break;
    default:
        break;
    }
}

void CTwSheetView::OnChar(UINT nChar, UINT, UINT) {
    // Typing starts the in-cell edit with the character typed.
    if (m_pEditor || nChar < 0x20 || nChar == 0x7F || nChar == ' ') return;
    // The typed character replaces the cell's old text; LoadEditor puts the caret behind it. The
    // space is left out above because OnKeyDown uses it for marking.
    const CString first{QString(QChar(char16_t(nChar)))};
    BeginCellEdit(&first);
}

void CTwSheetView::OnFirstCard() {
    ScrollRows(0);
    Cell c = m_cursor;
    c.row = 0;
    SetCursor(c, TRUE);
}

void CTwSheetView::OnLastCard() {
    CVavezDoc* doc = GetDocument();
    Cell c = m_cursor;
    // The last real card, not the blank row for a new one. An empty book gives row 0.
    c.row = doc ? std::max(0, doc->GetRecordCount() - 1) : 0;
    SetCursor(c, TRUE);
}

// ---------------------------------------------------------------- marks

void CTwSheetView::ToggleMark(int nRow) {
    CVavezDoc* doc = GetDocument();
    if (!doc || nRow < 0 || nRow >= doc->GetRecordCount()) return;
    // The operation 2 toggles, as against 0 for marking and 1 for unmarking, the same numbers that
    // MarkRange takes.
    doc->SetRecordMark(nRow, 2, TRUE);
    InvalidateRow(nRow);
}

void CTwSheetView::MarkRange(int nFrom, int nTo, int nOp) {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    // The ends may come in either order, as when dragging upwards. Rows without a record are left
    // out.
    if (nFrom > nTo) std::swap(nFrom, nTo);
    for (int row = std::max(0, nFrom); row <= nTo && row < doc->GetRecordCount(); ++row) {
        doc->SetRecordMark(row, nOp, TRUE);
        InvalidateRow(row);
    }
}

void CTwSheetView::OnMarkAndDown() {
    ToggleMark(m_cursor.row);
    MoveCellCursor(0, 1);
}

// ---------------------------------------------------------------- mouse

void CTwSheetView::OnLButtonDown(UINT nFlags, CPoint point) {
    (void)nFlags;
    if (m_pEditor) {
        EndCellEdit(TRUE);
        // EndCellEdit leaves the editor in place while a commit or a load is still running. The
        // click is then dropped, because the cells under it may change.
        if (m_pEditor) return;
    }
    SetFocus();
    int column = -1;
    const int zone = HitTitle(point, column);
    if (zone != zoneNone) {
        if (zone == zoneBorder || zone == zoneHidden) {
            m_nDrag = dragResize;
            m_nDragColumn = column;
            m_nDragX = ColumnRect(column).right;
        } else if (zone == zoneMovable) {
            m_nDrag = dragMove;
            m_nDragColumn = column;
            m_nDragX = ColumnRect(column).left;
        } else if (zone == zoneSlot) {
            m_nDrag = dragSlots;
            m_nDragColumn = column;
            m_nDragStartX = point.x;
        }
        // The title of a fixed column starts no drag. For the others the capture makes moves and
        // the release arrive here even outside the window.
        if (m_nDrag != dragNone) {
            SetCapture();
            Invalidate(FALSE);
        }
        return;
    }
    Cell cell;
    BOOL markColumn = FALSE;
    if (!HitCell(point, cell, markColumn)) return;
    m_nDrag = dragMark;
    // The press itself marks nothing; marking starts when the mouse reaches another row.
    // m_bPressOnCell is kept for the release, where it decides whether the list scrolls to the
    // cursor.
    m_nAnchorRow = cell.row;
    m_nLastRow = cell.row;
    m_bPressOnCell = !markColumn;
    SetCapture();
}

void CTwSheetView::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_nDrag == dragResize || m_nDrag == dragMove) {
        CRect client;
        GetClientRect(&client);
        m_nDragX = std::clamp<int>(point.x, 0, client.right);
        Invalidate(FALSE);
        return;
    }
    if (m_nDrag != dragMark) return;
    const int row = ClampRow(m_nFirstRow + (point.y - GetDataTop()) / std::max(1, m_nRowPitch));
    if (row == m_nLastRow) return;
    // A marking drag: Shift unmarks, Ctrl marks, neither toggles the rows passed.
    const int op = (nFlags & MK_SHIFT) ? 1 : (nFlags & MK_CONTROL) ? 0 : 2;
    if (op == 2) {
        // The row of the press is toggled together with the first row reached, later only rows
        // newly entered. Pressing on row 5 and moving to 6 toggles 5 and 6; going on to 8 toggles
        // 7 and 8.
        const int from =
            m_nLastRow == m_nAnchorRow ? m_nLastRow : m_nLastRow + (row > m_nLastRow ? 1 : -1);
        if (row > m_nLastRow)
            MarkRange(from, row, 2);
        else
            MarkRange(row, m_nLastRow == m_nAnchorRow ? m_nLastRow : m_nLastRow - 1, 2);
    } else {
        MarkRange(m_nLastRow, row, op);
    }
    m_nLastRow = row;
    // Below the last full row the list follows by one row for each change of row. Above the top it
    // goes straight to the row reached.
    if (row >= m_nFirstRow + VisibleRows()) ScrollRows(m_nFirstRow + 1);
    if (row < m_nFirstRow) ScrollRows(row);
}

void CTwSheetView::OnLButtonUp(UINT nFlags, CPoint point) {
    // The state is cleared before anything else, so the drag counts as over for whatever the calls
    // below set off.
    const int drag = m_nDrag;
    m_nDrag = dragNone;
    ::ReleaseCapture();
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    if (drag == dragResize) {
        const Column& c = m_cols[size_t(m_nDragColumn)];
        const CRect rc = ColumnRect(m_nDragColumn);
        const int per = 2 * m_nSpacing + 1;
        int width = 0;
        if (c.kind == colHead) {
            // A history item can only grow by whole slots, rounded to the nearest. With unit 7 and
            // spacing 2 a slot takes 54 pixels; released 120 pixels from the left edge, (120 + 27)
            // / 54 gives 2 slots, a width of 14.
            const int slot = 7 * m_nUnit + per;
            width = std::max(0, (point.x - rc.left + slot / 2) / slot) * 7;
        } else {
            // Pixels back to units, without spacing and grid line and rounded: 75 pixels with
            // spacing 2 and unit 7 give (70 + 3) / 7 = 10. Dragging to the left edge gives 0,
            // which hides the column.
            width = (std::max(0, point.x - rc.left - per) + m_nUnit / 2) / m_nUnit;
            width = std::min(width, CKstAddrDB::GetWidthMax(c.item));
        }
        m_nDragX = -1;
        // A plain click on the border releases at the edge itself and leaves the width alone.
        if (point.x != rc.right) doc->SetItemWidth(c.item, width, 1);
        Invalidate(FALSE);
        return;
    }
    if (drag == dragMove) {
        m_nDragX = -1;
        int target = -1;
        // The height is set to 2, in the upper half of the title, so the column is found wherever
        // the mouse is let go vertically, and a history item answers with its head.
        const int zone = HitTitle(CPoint(point.x, 2), target);
        if (zone == zoneSlot && target >= 0) target = m_cols[size_t(target)].head;
        if (zone == zoneNone || target < 0 || !m_cols[size_t(target)].movable) {
            const std::vector<int> tops = ScrollingTops();
            // Beyond the titles the right side means the last column, and the fixed side the
            // column just before the first one shown. The dragged column scrolls itself, so the
            // list has at least one entry.
            target = point.x > m_nFixedWidth + 1 ? tops.back()
                                                 : tops[size_t(std::max(0, m_nFirstCol - 1))];
        }
        const Column& from = m_cols[size_t(m_nDragColumn)];
        // The item is copied first: once the column has moved, the old index may belong to another
        // one, so the cursor is placed by looking up the item.
        const int item = from.item;
        if (target != m_nDragColumn) {
            doc->MoveColumn(from.position, m_cols[size_t(target)].position, TRUE);
            const int col = FindItemColumn(item, CKstAddrDB::IsHistoryItem(item));
            if (col >= 0) SetCursor(Cell{col, m_cursor.half, m_cursor.row}, TRUE);
        } else {
            // Let go on its own title, the drag counts as a click and puts the cursor into the
            // column. A head cannot hold it, so the first slot right behind the head takes it.
            const int col = CKstAddrDB::IsHistoryItem(item) ? m_nDragColumn + 1 : m_nDragColumn;
            SetCursor(Cell{col, CKstAddrDB::IsHistoryItem(item) ? 0 : -1, m_cursor.row}, TRUE);
        }
        Invalidate(FALSE);
        return;
    }
    if (drag == dragSlots) {
        const Column& c = m_cols[size_t(m_nDragColumn)];
        const int slot = std::max(1, c.rc.Width() + 1);
        // The distance in whole slots, with the sign turned round: 60 pixels to the right over
        // slots of 54 give -1. ScrollHistory tells whether anything moved, and only then does the
        // book count as changed.
        const int delta = -int(std::floor(double(point.x - m_nDragStartX) / slot));
        if (delta != 0 && doc->ScrollHistory(c.item, delta)) {
            doc->SetDataModify(TRUE);
            Invalidate(FALSE);
        }
        return;
    }
    if (drag != dragMark) return;
    Cell cell;
    BOOL markColumn = FALSE;
    const BOOL hit = HitCell(point, cell, markColumn);
    const int row = hit ? cell.row : ClampRow(m_nFirstRow + (point.y - GetDataTop()) / m_nRowPitch);
    // Takes in rows passed between the last mouse move and the release.
    if (row != m_nLastRow) MarkRange(m_nLastRow, row, (nFlags & MK_SHIFT) ? 1 : 0);
    Cell target = m_cursor;
    target.row = row;
    // Over the mark column or beside the cells only the row follows, and the cursor keeps its
    // column.
    if (hit && !markColumn && cell.column >= 0) {
        target.column = cell.column;
        target.half = cell.half;
    }
    SetCursor(target, m_bPressOnCell);
}

void CTwSheetView::OnLButtonDblClk(UINT, CPoint point) {
    Cell cell;
    BOOL markColumn = FALSE;
    if (!HitCell(point, cell, markColumn)) return;
    if (markColumn) {
        ToggleMark(cell.row);
        return;
    }
    if (cell.column < 0) return;
    const BOOL same =
        cell.column == m_cursor.column && cell.row == m_cursor.row && cell.half == m_cursor.half;
    // The edit works on m_cursor, so the cursor has to be on the cell before the message that
    // starts it arrives.
    SetCursor(cell, TRUE);
    if (same || true) PostMessage(msgBeginEdit);
}

BOOL CTwSheetView::OnMouseWheel(UINT, short zDelta, CPoint) {
    if (m_pEditor) EndCellEdit(TRUE);
    // One notch of the wheel is 120 and scrolls 3 rows. Turning it away from the user is positive
    // and goes up.
    ScrollRows(m_nFirstRow - zDelta / 40);
    return TRUE;
}

void CTwSheetView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    if (m_pEditor) {
        EndCellEdit(TRUE);
        if (m_pEditor) return;
    }
    const int page = std::max(1, GetScrollLimit(SB_HORZ) >= 0 ? 3 : 1);
    switch (nSBCode) {
    case SB_LINELEFT:
        ScrollColumns(m_nFirstCol - 1);
        break;
    case SB_LINERIGHT:
        ScrollColumns(m_nFirstCol + 1);
        break;
    case SB_PAGELEFT:
        ScrollColumns(m_nFirstCol - page);
        break;
    case SB_PAGERIGHT:
        ScrollColumns(m_nFirstCol + page);
        break;
    case SB_THUMBTRACK:
        // The horizontal position counts scrolling columns, as set up in UpdateScrollBars, and not
        // pixels.
        ScrollColumns(int(nPos));
        break;
    default:
        break;
    }
}

void CTwSheetView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    if (m_pEditor) {
        EndCellEdit(TRUE);
        if (m_pEditor) return;
    }
    switch (nSBCode) {
    case SB_LINEUP:
        ScrollRows(m_nFirstRow - 1);
        break;
    case SB_LINEDOWN:
        ScrollRows(m_nFirstRow + 1);
        break;
    case SB_PAGEUP:
        // A page is the number of full rows; ScrollRows keeps the result inside the list.
        ScrollRows(m_nFirstRow - VisibleRows());
        break;
    case SB_PAGEDOWN:
        ScrollRows(m_nFirstRow + VisibleRows());
        break;
    case SB_THUMBTRACK:
        ScrollRows(int(nPos));
        break;
    default:
        break;
    }
}

void CTwSheetView::OnContextMenu(CWnd*, CPoint point) {
    if (m_pEditor) {
        EndCellEdit(TRUE);
        if (m_pEditor) return;
    }
    // The point comes in screen coordinates, which the popup needs unchanged. Only the copy for
    // the hit test is converted.
    CPoint local = point;
    ScreenToClient(&local);
    int column = -1;
    const BOOL title = HitTitle(local, column) != zoneNone;
    // The column commands act on the whole item, so a slot stands for its head. The index is kept
    // in m_nMenuColumn, where the handlers of the chosen command read it.
    if (column >= 0 && m_cols[size_t(column)].kind == colSlot) column = m_cols[size_t(column)].head;
    m_nMenuColumn = column;
    CMenu menu;
    if (!menu.LoadMenu(5054)) return;
    CMenu* popup = menu.GetSubMenu(title ? 0 : GetAddressAppServices().bManualMode ? 2 : 1);
    if (!popup) return;
    CVavezDoc* doc = GetDocument();
    if (title) {
        const int item = column >= 0 ? m_cols[size_t(column)].item : -1;
        // Sorting by hand needs at least two cards, a book not kept sorted automatically (info 14,
        // the switch CSortDlg stores) and an item that CSortDlg offers too.
        const BOOL canSort = column >= 0 && doc && doc->GetRecordCount() >= 2 &&
                             doc->GetInfo(14) == 0 && (CKstAddrDB::IsEditable(item) || item == 5);
        popup->EnableMenuItem(4, MF_BYPOSITION | (canSort ? MF_ENABLED : MF_GRAYED));
    }
    CWnd* owner =
        GetParentFrame() ? static_cast<CWnd*>(GetParentFrame()->GetTopLevelFrame()) : this;
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner ? owner : this);
}

// ---------------------------------------------------------------- column commands

void CTwSheetView::OnHideColumn() {
    if (m_nMenuColumn < 0 || m_nMenuColumn >= int(m_cols.size())) return;
    // Width 0 is how a column is hidden; BuildColumns keeps it without width, and its border can
    // still be dragged open.
    GetDocument()->SetItemWidth(m_cols[size_t(m_nMenuColumn)].item, 0, 1);
}

void CTwSheetView::OnUpdateHideColumn(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nMenuColumn >= 0 && m_nMenuColumn < int(m_cols.size()) &&
                   CKstAddrDB::CheckMovability(m_cols[size_t(m_nMenuColumn)].item));
}

void CTwSheetView::OnFixColumn() {
    if (m_nMenuColumn < 0 || m_nMenuColumn >= int(m_cols.size())) return;
    CVavezDoc* doc = GetDocument();
    const int item = m_cols[size_t(m_nMenuColumn)].item;
    // Switches between fixed and scrolling. The hint makes the initialised panes rebuild their
    // columns, as the item changes from one group to the other.
    doc->SetEnableMove(item, !doc->IsMovable(item));
    doc->SetDataModify(TRUE);
    doc->NotifyViews(HINT_COLUMN_ORDER);
}

void CTwSheetView::OnUpdateFixColumn(CCmdUI* pCmdUI) {
    const BOOL ok = m_nMenuColumn >= 0 && m_nMenuColumn < int(m_cols.size()) &&
                    CKstAddrDB::CheckFixability(m_cols[size_t(m_nMenuColumn)].item);
    pCmdUI->Enable(ok);
    // The check mark stands for a fixed column, the opposite of movable.
    pCmdUI->SetCheck(ok && !GetDocument()->IsMovable(m_cols[size_t(m_nMenuColumn)].item));
}

void CTwSheetView::OnSortCommand(UINT nID) {
    SortByColumn(m_nMenuColumn, nID);
}

void CTwSheetView::SortByColumn(int nColumn, UINT nCommand) {
    if (nColumn < 0 || nColumn >= int(m_cols.size())) return;
    if (nCommand < idSortFirst || nCommand > idSortLast) return;
    // An open edit is written first, since it remembers its card by row number and the sort
    // changes the rows.
    if (m_pEditor) EndCellEdit(TRUE);
    static const int kKinds[4] = {CSrtInfo::kindKana, CSrtInfo::kindJis, CSrtInfo::kindDate,
                                  CSrtInfo::kindNumber};
    const int n = int(nCommand - idSortFirst);
    // The commands come in pairs, ascending then descending, one pair for each kind: offset 5
    // gives kKinds[2], the date order, and -1 for descending. The order of the table must match
    // the order of the command numbers.
    GetDocument()->SortByItem(m_cols[size_t(nColumn)].item, kKinds[n / 2], n % 2 ? -1 : 1);
}

// ---------------------------------------------------------------- in-cell editing

namespace {
BOOL IsHonorificItem(int nItem) {
    return nItem == 3 || nItem == 7 || nItem == 9 || nItem == 11 || nItem == 13 || nItem == 15;
}
// Items whose values keep their line breaks in the edited form in a combo box.
BOOL IsMultiLineChoice(int nItem) {
    return nItem == 17 || nItem == 37 || (nItem >= 48 && nItem <= 52);
}
// The slot of m_pEnded an editor of an attribute is kept in.
int EndedSlot(UINT nAttr) {
    // Single-line edits, multi-line edits and combo boxes each have a slot; attributes 3 and 4
    // share the last one.
    return nAttr == 1 ? 0 : nAttr == 2 ? 1 : 2;
}
// The conversion's caption for the items that have one (nullptr for none).
LPCSTR ConvertCaption(int nItem) {
    if (nItem == 25 || nItem == 26 || nItem == 38 || nItem == 39) return "〒⇔住所変換";
    if (nItem == 28 || nItem == 41) return "℡⇒住所変換";
    return nullptr;
}
} // namespace

BEGIN_EVENTSINK_MAP(CTwSheetView, CView)
ON_EVENT(CTwSheetView, CTwSheetView::editorId, 4, OnEditorLeft, VTS_NONE)
ON_EVENT(CTwSheetView, CTwSheetView::comboEditorId, 12, OnEditorLeft, VTS_NONE)
END_EVENTSINK_MAP()

int CTwSheetView::ReadingItemOf(int nItem) {
    // Gives the item that receives the reading typed along with a name, if the matching switch is
    // on. 0 means none, and the callers test it as a truth value.
    const AddressAppServices& app = GetAddressAppServices();
    if (nItem == 2 && app.bNameFuri) return 1;
    if (nItem == 34 && app.bCorpFuri) return 33;
    return 0;
}

CListToolBar* CTwSheetView::GetEditBar() const {
    auto* frame = dynamic_cast<CSheetFrame*>(GetParentFrame());
    CListToolBar* bar = frame ? frame->GetListToolBar() : nullptr;
    // The frame's single bar serves one pane. The others get null here and so neither fill the bar
    // nor write from it.
    return bar && bar->GetListPane() == this ? bar : nullptr;
}

LRESULT CTwSheetView::OnBeginEditMessage(WPARAM, LPARAM) {
    return BeginCellEdit(nullptr);
}

// Opens the editor over the cursor's cell and returns TRUE only if one is open afterwards. With
// pFirstText the edit begins with that text instead of the stored value. Values of attribute 5 are
// changed on the spot and return FALSE.
BOOL CTwSheetView::BeginCellEdit(const CString* pFirstText) {
    CVavezDoc* doc = GetDocument();
    if (!doc || m_pEditor || !IsUsableCell(m_cursor)) return FALSE;
    const Column& col = m_cols[size_t(m_cursor.column)];
    const UINT attr = CKstAddrDB::GetItemAttr(col.item);
    if (attr == 0) return FALSE;
    if (attr == 5) {
        // Toggled values change at once: check marks flip, history marks step.
        if (m_cursor.row >= doc->GetRecordCount()) return FALSE;
        if (doc->GetInfo(0) != m_cursor.row) doc->MoveToCard(m_cursor.row, TRUE);
        doc->ToggleItem(col.item, col.kind == colSlot ? col.slot : -1,
                        col.kind == colSlot ? m_cursor.half : -1);
        InvalidateRow(m_cursor.row);
        SyncEditBar();
        return FALSE;
    }
    EnsureCursorVisible();
    CRect client;
    GetClientRect(&client);
    // Works out the editor's place from the cell. It is a lambda because the scrolling below moves
    // the cell, and the rectangle then has to be taken again.
    auto editorRect = [&]() {
        CRect rc = CellRect(m_cursor);
        CClientDC dc(this);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        rc.left -= 1;
        rc.top -= 1;
        rc.right += 1;
        rc.bottom =
            rc.top + std::max<int>(rc.Height(), int(tm.tmHeight + tm.tmExternalLeading) + 6);
        // A multi-line editor is at least four lines high: 64 pixels for a line height of 16.
        if (attr == 2) rc.bottom = rc.top + std::max<int>(rc.Height(), 4 * m_nLineHeight);
        if (attr >= 3) {
            TEXTMETRIC lt{};
            CFont* old = dc.SelectObject(&m_listFont);
            dc.GetTextMetrics(&lt);
            dc.SelectObject(old);
            // Combo boxes are at least seven and a half of the widest characters wide, 120 pixels
            // for 16, even if the column is narrower.
            rc.right = std::max<int>(rc.right, rc.left + 15 * int(lt.tmMaxCharWidth) / 2);
        }
        return rc;
    };
    CRect rc = editorRect();
    if (rc.IsRectEmpty()) return FALSE;
    // A cell that passes the right edge scrolls the list one column first.
    if (rc.right > client.right && col.movable) {
        const int first = m_nFirstCol;
        ScrollColumns(m_nFirstCol + 1);
        if (m_nFirstCol != first) rc = editorRect();
    }
    rc.right = std::min(rc.right, client.right);
    if (rc.bottom > client.bottom && m_cursor.row > m_nFirstRow) {
        // An editor that reaches below the pane gets one more row of room. If the list cannot
        // scroll, the editor is cut at the edge instead.
        const int first = m_nFirstRow;
        ScrollRows(m_nFirstRow + 1);
        if (m_nFirstRow != first) rc = editorRect();
    }
    rc.bottom = std::min(rc.bottom, client.bottom);
    if (rc.IsRectEmpty()) return FALSE;
    // The edit keeps its own copy of the cell, so the text goes back to where it came from even if
    // the cursor has moved on.
    m_editCell = m_cursor;
    if (doc->GetInfo(0) != m_cursor.row && m_cursor.row < doc->GetRecordCount())
        doc->MoveToCard(m_cursor.row, TRUE);

    // One editor of each kind is kept after its edit; it goes when the next is made.
    CWnd*& ended = m_pEnded[EndedSlot(attr)];
    if (ended) {
        ended->DestroyWindow();
        delete ended;
        ended = nullptr;
    }
    CWnd* editor = nullptr;
    BOOL created = FALSE;
    if (attr <= 2) {
        auto* edit = new CKstEdit;
        editor = edit;
        const DWORD style = attr == 2 ? (WS_CHILD | WS_BORDER | WS_VSCROLL | ES_MULTILINE |
                                         ES_AUTOVSCROLL | ES_AUTOHSCROLL)
                                      : (WS_CHILD | ES_AUTOHSCROLL);
        created = edit->Create(nullptr, "", style, rc, this, editorId);
        if (created && attr == 2) {
            edit->SetCellStyle(TRUE);
            edit->SetCellStyle5(TRUE);
            edit->SetCellFrame(TRUE);
        }
    } else {
        auto* combo = new CKstComboBox;
        editor = combo;
        CRect drop = rc;
        drop.bottom = rc.top + m_nRowPitch;
        const DWORD style =
            WS_CHILD | WS_VSCROLL |
            (attr == 3 ? (CBS_DROPDOWN | CListToolBar::comboAutoScroll) : CBS_DROPDOWNLIST);
        created = combo->Create(nullptr, "", style, drop, this, comboEditorId);
        if (created) {
            combo->SetEditMode(attr == 3 ? 1 : 2);
            if (attr == 3) {
                combo->SetCellStyle(TRUE);
                combo->SetCellFrame(TRUE);
                if (!IsHonorificItem(col.item)) combo->SetCellCombo(TRUE);
                combo->SetDropSize(0, 30);
            }
            combo->GetWidget()->setFixedHeight(std::max(rc.Height(), m_nRowPitch));
        }
    }
    if (!created) {
        delete editor;
        Invalidate(FALSE);
        return FALSE;
    }
    // LoadEditor recognises the in-cell editor by comparing with m_pEditor, so this must be set
    // before it is called.
    m_pEditor = editor;
    m_nEditorAttr = attr;
    editor->SendMessage(WM_SETFONT, WPARAM(HFONT(m_listFont)), 0);
    // Filling and showing the editor can move the focus. While this is set OnEditorLeft,
    // EndCellEdit and SyncEditBar do not act on it.
    m_bLoading = TRUE;
    LoadEditor(editor, attr, pFirstText);
    m_bLoading = FALSE;
    Invalidate(FALSE);
    return TRUE;
}

// Fills an editor from the card in m_editCell, for the cell and for the edit bar alike; only the
// in-cell editor is also shown and focused. nAttr must fit the control, because the casts depend
// on it: 1 and 2 mean a CKstEdit, 3 and 4 a CKstComboBox.
void CTwSheetView::LoadEditor(CWnd* pEditor, UINT nAttr, const CString* pFirstText) {
    CVavezDoc* doc = GetDocument();
    if (!doc || !pEditor || m_editCell.column < 0 || m_editCell.column >= int(m_cols.size()))
        return;
    const int item = m_cols[size_t(m_editCell.column)].item;
    const int row = m_editCell.row;
    const int limit = CKstAddrDB::GetMaxEditableLen(item);
    const int ime = CKstAddrDB::IsKanjiInpItem(item) ? 1 : 2;
    const int width = CKstAddrDB::IsHankakuItem(item) ? 2 : 0;
    const int readingItem = ReadingItemOf(item);
    CString reading;
    if (readingItem && row < doc->GetRecordCount()) doc->GetItemData(reading, readingItem, row);
    const BOOL inCell = pEditor == m_pEditor;
    if (nAttr == 3 || nAttr == 4) {
        auto* combo = dynamic_cast<KstComboBoxCtrl*>(pEditor->GetWidget());
        if (!combo) return;
        // Prepares the list of choices and returns the text for the editor. An attribute 4 box has
        // no text field to fill, so the steps after this concern attribute 3.
        CString text = doc->PrepareChoiceCombo(combo, item);
        if (IsHonorificItem(item)) {
            CVavezDoc::HonorificEditText(text, item);
        } else if (IsMultiLineChoice(item)) {
            text = CKstDBase::ConvertCR(text, 0);
        }
        if (nAttr == 3) {
            auto* kst = static_cast<CKstComboBox*>(pEditor);
            combo->SetProperty(2, width);
            kst->SetImeMode(ime);
            kst->SetMaxLength(limit);
            combo->SetText((pFirstText ? *pFirstText : text).q());
            if (QLineEdit* line = combo->lineEdit()) line->end(false);
        }
    } else {
        auto* edit = static_cast<CKstEdit*>(pEditor);
        CString text;
        if (pFirstText) {
            text = *pFirstText;
        } else if (row < doc->GetRecordCount()) {
            doc->GetItemData(text, item, row);
            if (nAttr == 2) text = CKstDBase::ConvertCR(text, 1);
        }
        if (readingItem) {
            if (auto* single = dynamic_cast<KstEditCtrl*>(pEditor->GetWidget()))
                single->SetReading(pFirstText ? QString() : reading.q());
        }
        edit->SetupCell(width, ime, limit, 0, "");
        if (!(inCell && nAttr == 2)) pEditor->SetWindowText("");
        pEditor->SetWindowText(text);
        if (auto* single = dynamic_cast<KstEditCtrl*>(pEditor->GetWidget()); single && inCell) {
            // After a typed character the caret goes behind it; otherwise all is selected, so that
            // the next key replaces the old value.
            if (pFirstText)
                single->end(false);
            else
                single->selectAll();
        }
    }
    if (inCell) {
        pEditor->EnableWindow(TRUE);
        pEditor->ShowWindow(SW_SHOW);
        pEditor->SetFocus();
        pEditor->UpdateWindow();
    }
}

// Writes an editor's text to the card in m_editCell, from the cell or from the edit bar. Without
// bModified nothing happens, which is how an edit is cancelled.
void CTwSheetView::CommitEditor(CWnd* pEditor, UINT nAttr, BOOL bModified) {
    CVavezDoc* doc = GetDocument();
    if (!pEditor || m_bCommitting || !doc || !bModified) return;
    if (m_editCell.column < 0 || m_editCell.column >= int(m_cols.size())) return;
    // Writing can notify the views, whose OnUpdate may call EndCellEdit and SyncEditBar. The flag
    // makes those calls return without writing again.
    m_bCommitting = TRUE;
    const int item = m_cols[size_t(m_editCell.column)].item;
    const int row = m_editCell.row;
    const int readingItem = ReadingItemOf(item);
    if (nAttr == 3 || nAttr == 4) {
        auto* kst = static_cast<CKstComboBox*>(pEditor);
        auto* combo = dynamic_cast<KstComboBoxCtrl*>(pEditor->GetWidget());
        kst->PrepareRead();
        CString text =
            nAttr == 4 ? CString(combo ? combo->currentText() : QString()) : kst->GetText();
        CString reading = readingItem ? doc->StripLegalForm(kst->GetReading()) : CString();
        doc->CommitChoice(combo, text, item, row);
        // From a combo box an empty reading leaves the stored one as it is, while the edit branch
        // below writes the reading in any case. The undo group joins the reading to the choice
        // written just before.
        if (!reading.IsEmpty()) {
            doc->SetUndoGroup(-1);
            doc->SetItemText(reading, readingItem, row, TRUE);
            doc->SetUndoGroup(0);
        }
    } else {
        CString text;
        pEditor->GetWindowText(text);
        doc->SetItemText(text, item, row, TRUE);
        if (readingItem) {
            CString reading = static_cast<CKstEdit*>(pEditor)->GetReading();
            reading.TrimRight();
            // Name and reading are one undo step.
            doc->SetUndoGroup(-1);
            doc->SetItemText(reading, readingItem, row, TRUE);
            doc->SetUndoGroup(0);
        }
    }
    m_bCommitting = FALSE;
}

// Closes the in-cell editor, writing its text if bCommit is set. If it is called while a commit or
// a load is running, the editor stays, so callers that need it gone test m_pEditor afterwards.
void CTwSheetView::EndCellEdit(BOOL bCommit) {
    if (!m_pEditor) return;
    CommitEditor(m_pEditor, m_nEditorAttr, bCommit);
    if (m_bCommitting || m_bLoading) return;
    CWnd* editor = m_pEditor;
    const UINT attr = m_nEditorAttr;
    // Cleared before the editor is hidden and the focus moves, because both can raise
    // OnEditorLeft, which then finds nothing left to end.
    m_pEditor = nullptr;
    m_nEditorAttr = 0;
    // The editor may be in its own handler now: it is hidden and goes later.
    CWnd*& ended = m_pEnded[EndedSlot(attr)];
    if (ended) {
        ended->DestroyWindow();
        delete ended;
    }
    ended = editor;
    editor->ShowWindow(SW_HIDE);
    SetFocus();
    UpdateScrollBars();
    Invalidate(FALSE);
    SyncEditBar();
}

void CTwSheetView::OnEditorLeft() {
    // Leaving the in-cell editor writes it; the view taking the focus back
    // from an ending edit is no second write.
    if (m_pEditor && !m_bCommitting && !m_bLoading) EndCellEdit(TRUE);
}

// Brings the edit bar to the cursor's cell. Text still pending in the bar is written first, then
// the editor for the new cell's kind is shown and loaded.
void CTwSheetView::SyncEditBar() {
    CListToolBar* bar = GetEditBar();
    CVavezDoc* doc = GetDocument();
    if (!bar || !doc || m_bCommitting || m_bLoading) return;
    // While the user types in the bar its contents are left alone. Callers that want it refreshed
    // move the focus back to the list first.
    if (bar->EditorHasFocus()) return;
    int kind = 0;
    // m_editCell still names the cell the bar was loaded for, although m_cursor may have moved
    // already, so the text goes to the right card.
    if (CWnd* editor = bar->GetEditor(kind); editor && bar->IsModified() && kind >= 1 && kind <= 4)
        CommitEditor(editor, UINT(kind), TRUE);
    if (!IsUsableCell(m_cursor)) {
        bar->ShowEditor(CListToolBar::kindNone, FALSE, nullptr);
        return;
    }
    const Column& col = m_cols[size_t(m_cursor.column)];
    const UINT attr = CKstAddrDB::GetItemAttr(col.item);
    kind = int(attr);
    // Toggled items share one attribute but need different controls: a history button for slots, a
    // picture button for item 53 and a check box for the rest.
    if (attr == 5)
        kind = col.kind == colSlot ? int(CListToolBar::kindHistory)
               : col.item == 53    ? int(CListToolBar::kindPicture)
                                   : int(CListToolBar::kindCheck);
    const LPCSTR caption = ConvertCaption(col.item);
    bar->ShowEditor(kind, caption != nullptr, caption);
    if (!m_pEditor) m_editCell = m_cursor;
    CWnd* editor = bar->GetEditorOfKind(kind);
    const int row = m_cursor.row;
    const BOOL card = row < doc->GetRecordCount();
    m_bLoading = TRUE;
    // LoadEditor reads its cell from m_editCell, so the cursor's cell is put there for the moment.
    // With an open in-cell edit the edit's own cell is restored afterwards.
    const Cell keep = m_editCell;
    m_editCell = m_cursor;
    if (kind >= 1 && kind <= 4) {
        LoadEditor(editor, UINT(kind), nullptr);
        // The row for a new card has no values, so whatever the loading left in the control is
        // emptied.
        if (!card) {
            if (auto* combo = dynamic_cast<KstComboBoxCtrl*>(editor->GetWidget()))
                combo->SetText(QString());
            else
                editor->SetWindowText("");
        }
    } else if (kind == CListToolBar::kindHistory) {
        auto* button = static_cast<CKstBmpButton*>(editor);
        int historyKind = 0;
        const LPCSTR picture = doc->GetHistoryKind(col.item, historyKind, m_cursor.half);
        button->SetButtonKind(col.item == 54 ? 3 : 2);
        button->SetCaption(picture ? picture : "");
        CString value;
        if (card) doc->GetItemData(value, col.item, row, col.slot, m_cursor.half);
        button->SetItemState(0, value.IsEmpty() ? 0 : 1);
    } else if (kind == CListToolBar::kindCheck) {
        int value = 0;
        // The qualified call picks the base class's form, which fills an int instead of a string.
        if (card) doc->CKstAddrDB::GetItemData(value, col.item, row);
        static_cast<CButton*>(editor)->SetCheck(value ? 1 : 0);
    }
    if (m_pEditor) m_editCell = keep;
    m_bLoading = FALSE;
    // Loading may itself have set the flag. Left on, the next cursor move would write the text
    // back as if the user had changed it.
    bar->SetModified(FALSE);
}

// Enter does one of three things: it ends an open cell edit, writes the edit bar and returns to
// the list, or starts editing the cursor's cell.
void CTwSheetView::OnEnter() {
    if (m_pEditor) {
        EndCellEdit(TRUE);
        return;
    }
    CListToolBar* bar = GetEditBar();
    int kind = 0;
    CWnd* barEditor = bar ? bar->GetEditor(kind) : nullptr;
    if (barEditor && bar->EditorHasFocus()) {
        // Enter in the edit bar writes its editor and goes back to the grid.
        if (kind >= 1 && kind <= 4) CommitEditor(barEditor, UINT(kind), TRUE);
        bar->SetModified(FALSE);
        SetFocus();
        SyncEditBar();
        return;
    }
    // With the cell scrolled out of reach the first Enter only brings it into view, and the next
    // one opens the editor.
    if (!CellRect(m_cursor).IsRectEmpty())
        PostMessage(msgBeginEdit);
    else
        EnsureCursorVisible();
}

void CTwSheetView::OnEscape() {
    if (m_pEditor) {
        EndCellEdit(FALSE);
        return;
    }
    if (CListToolBar* bar = GetEditBar()) {
        // The flag goes first, so that SyncEditBar does not write the abandoned text. The focus
        // goes back before that call, which does nothing while the bar's editor has it.
        bar->SetModified(FALSE);
        if (bar->EditorHasFocus()) {
            SetFocus();
            SyncEditBar();
            return;
        }
    }
    SetFocus();
}

void CTwSheetView::OnTab() {
    if (m_pEditor) {
        EndCellEdit(TRUE);
        if (m_pEditor) return;
    }
    // The focus goes between the list and the edit bar's editor.
    CListToolBar* bar = GetEditBar();
    int kind = 0;
    CWnd* barEditor = bar ? bar->GetEditor(kind) : nullptr;
    // From the bar, or when the bar has no editor to offer, the focus comes to the list. Changed
    // text is written on the way.
    if (!barEditor || bar->EditorHasFocus()) {
        if (bar && bar->EditorHasFocus() && bar->IsModified() && kind >= 1 && kind <= 4) {
            CommitEditor(barEditor, UINT(kind), TRUE);
            bar->SetModified(FALSE);
        }
        SetFocus();
        SyncEditBar();
        return;
    }
    barEditor->SetFocus();
}

void CTwSheetView::OnEditBarButton() {
    // The bar's buttons act on the cursor's cell the same way as Enter does: toggled values change
    // at once, others open their editor.
    PostMessage(msgBeginEdit);
}

void CTwSheetView::OnConvert() {
    CVavezDoc* doc = GetDocument();
    if (!doc) return;
    // The conversion reads the card's stored values, so text still in the cell's editor or in the
    // bar has to be written before it.
    if (m_pEditor) EndCellEdit(TRUE);
    if (CListToolBar* bar = GetEditBar()) {
        int kind = 0;
        if (CWnd* editor = bar->GetEditor(kind); editor && bar->IsModified() && kind <= 4)
            CommitEditor(editor, UINT(kind), TRUE);
        bar->SetModified(FALSE);
    }
    const int item = GetCursorItem();
    // Postal code and address belong together, and either one leads to the same target: 25 and 26
    // give 26, 38 and 39 give 39. Telephone items 28 and 41 stay as they are.
    const int target = item == 25 || item == 26 ? 26 : item == 38 || item == 39 ? 39 : item;
    if (m_cursor.row >= doc->GetRecordCount()) return;
    // The call below works on the current card, so the document must be on the cursor's row first.
    if (doc->GetInfo(0) != m_cursor.row) doc->MoveToCard(m_cursor.row, TRUE);
    doc->ConvertZipAddress(target, CKstDBase::recCurrent, TRUE, FALSE);
    SyncEditBar();
}

void CTwSheetView::OnUpdateConvert(CCmdUI* pCmdUI) {
    // Postal codes, addresses and telephone numbers convert; the company does not.
    const int item = GetCursorItem();
    // These are the items for which ConvertCaption returns a caption; the two lists have to be
    // changed together.
    pCmdUI->Enable(item == 25 || item == 26 || item == 28 || item == 38 || item == 39 ||
                   item == 41);
}

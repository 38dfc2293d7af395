#pragma once
// CTwSheetView: the list window's view. Every card of the book is a row and
// every shown item a column, in the book's column order; fixed columns stay at
// the left, the others scroll. A mark column shows the cards' marks and the
// current card. The cell cursor moves with keys and mouse; a cell is edited in
// place; column borders and captions on the title row size and move columns.
#include "platform/gdi/GdiObject.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/View.h"
#include "support/KstPrinter.h"

#include <memory>
#include <vector>

class CVavezDoc;
class CListToolBar;

class CTwSheetView : public CView {
    DECLARE_DYNCREATE(CTwSheetView)
public:
    enum {
        markWidth = 17,
        editorId = 4000,
        comboEditorId = 4001,
        msgBeginEdit = 5024,
        timerAutoScroll = 512
    };
    // Commands of the list window.
    enum : UINT {
        idEnter = 35768,
        idEscape = 35769,
        idShiftTab = 35770,
        idTab = 35771,
        idHideColumn = 35772,
        idFixColumn = 35773,
        idSortFirst = 35780,
        idSortLast = 35787,
        idMarkAndDown = 35791,
        idConvert = 35788,
        idFirstCard = 33821,
        idLastCard = 33822,
    };
    // Kinds of a column object: ordinary, head of a history group, slot.
    enum { colOrdinary = 0, colHead = 1, colSlot = 2 };
    struct Column {
        int item = 0;
        int position = 0;
        int kind = colOrdinary;
        int slot = 0;
        int head = -1; // index of the group's head for a slot
        BOOL movable = FALSE;
        CRect rc; // unscrolled: title-row rectangle, x span of the cells
    };
    // A place of the cursor: a column object (never a head) and a half of a
    // history slot (-1 elsewhere), with the row.
    struct Cell {
        int column = 0;
        int half = -1;
        int row = 0;
        bool operator==(const Cell& o) const {
            return column == o.column && half == o.half && row == o.row;
        }
    };
    // Zones of the title row.
    enum {
        zoneNone = 0,
        zoneFixed = 1,
        zoneMovable = 2,
        zoneSlot = 3,
        zoneBorder = 4,
        zoneHidden = 5
    };

    CTwSheetView();
    ~CTwSheetView() override;

    CVavezDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- layout ----
    // Lays the grid out anew (with the fonts made again when asked).
    void ResetLayout(BOOL bFonts = TRUE);
    const std::vector<Column>& GetColumns() const { return m_cols; }
    int GetRowCount() const;
    // The new-card row (the card count), or -1 when the book shows none.
    int GetNewCardRow() const;
    int GetTitleHeight() const { return m_nTitleHeight; }
    int GetRowPitch() const { return m_nRowPitch; }
    // A pane in the lower row of the splitter shows no title row.
    int GetDataTop() const { return IsLowerPane() ? 0 : m_nTitleHeight + 1; }
    // A pane in the right column of the splitter shows no mark column and no
    // fixed columns.
    int GetMarkWidth() const { return IsRightPane() ? 0 : int(markWidth); }
    BOOL IsLowerPane() const { return m_nPaneRow > 0; }
    BOOL IsRightPane() const { return m_nPaneCol > 0; }
    // The pane's row and column in its frame's splitter (-1, -1 outside one).
    int GetPaneRow() const { return m_nPaneRow; }
    int GetPaneColumn() const { return m_nPaneCol; }
    int GetFixedWidth() const { return m_nFixedWidth; }
    int GetListUnit() const { return m_nUnit; }
    int GetSpacing() const { return m_nSpacing; }
    // Column rectangle in client coordinates (horizontal scroll applied).
    CRect ColumnRect(int nColumn) const;
    // A cell's rectangle in the client area (empty when not visible).
    CRect CellRect(const Cell& cell) const;
    int RowTop(int nRow) const { return GetDataTop() + (nRow - m_nFirstRow) * m_nRowPitch; }
    int FindItemColumn(int nItem, BOOL bSlots = FALSE) const;

    // ---- hit tests ----
    // Title zone of a point of the title row, with the column hit (-1 none).
    int HitTitle(CPoint pt, int& nColumn) const;
    // The cell under a point of the data area; FALSE outside the rows.
    BOOL HitCell(CPoint pt, Cell& cell, BOOL& bMarkColumn) const;

    // ---- cursor and scrolling ----
    const Cell& GetCursor() const { return m_cursor; }
    int GetCursorItem() const;
    void SetCursor(const Cell& cell, BOOL bScroll = TRUE);
    void MoveCellCursor(int dx, int dy);
    void EnsureCursorVisible();
    int GetFirstRow() const { return m_nFirstRow; }
    int GetFirstScrollColumn() const { return m_nFirstCol; }
    void ScrollRows(int nFirst);
    void ScrollColumns(int nFirst);
    int VisibleRows() const;

    // ---- editing ----
    // Opens the in-cell editor of the cursor cell (an edit, a multi-line edit or a
    // combo box by the item's attribute); a toggled item changes at once.
    BOOL BeginCellEdit(const CString* pFirstText = nullptr);
    void EndCellEdit(BOOL bCommit);
    CWnd* GetCellEditor() const { return m_pEditor; }
    BOOL IsEditing() const { return m_pEditor != nullptr; }
    // The edit bar of the frame shows the cursor cell's editor with its value.
    void SyncEditBar();
    // Writes an editor of the given attribute into the edit cell (nothing when
    // not modified).
    void CommitEditor(CWnd* pEditor, UINT nAttr, BOOL bModified);
    // Fills an editor of the given attribute with the edit cell's value.
    void LoadEditor(CWnd* pEditor, UINT nAttr, const CString* pFirstText = nullptr);
    // The toolbar of the frame this view serves, when it has one.
    CListToolBar* GetEditBar() const;
    const Cell& GetEditCell() const { return m_editCell; }

    // ---- printing the list as a table ----
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // Pages laid out so far by the running job (0 outside a job).
    int GetPrintedPageCount() const;
    // Pages the last job printed, and the sheets it sent to the printer (with
    // the copies the program makes itself).
    int GetLastJobPages() const { return m_nLastJobPages; }
    int GetLastJobSheets() const { return m_nLastJobSheets; }
    // The device copies of each pass of one page: collated one pass (the whole
    // list is repeated), otherwise as many passes as the device's most copies
    // need, the last one with what remains.
    static std::vector<int> PagePasses(int nCopies, BOOL bCollate, int nDeviceCopies);
    CKstPrinter& GetListPrinter() { return m_printer; }

    // ---- commands that tests and menus reach ----
    void SortByColumn(int nColumn, UINT nCommand);
    void SetMenuColumn(int nColumn) { m_nMenuColumn = nColumn; }
    void ToggleMark(int nRow);

protected:
    // Finds the pane's place in the splitter; TRUE when it changed.
    BOOL FindPanePlace();
    // The other panes of the frame's splitter.
    std::vector<CTwSheetView*> OtherPanes() const;
    // Another pane moved its cursor to this cell of an item.
    void TakeCursor(int nItem, int nSlot, int nHalf, int nRow);
    void OnDestroy();
    void BuildColumns();
    void UpdateScrollBars();
    void MakeFonts();
    int ScrollingStart() const;             // index of the first scrolling column object
    std::vector<int> ScrollingTops() const; // ordinary columns and heads of region 1
    BOOL IsUsableCell(const Cell& cell) const;
    std::vector<Cell> RowCells(int nRow) const;
    void DrawTitleRow(CDC* pDC, const CRect& clip);
    void DrawTitleCell(CDC* pDC, int nColumn, BOOL bPressed);
    void DrawRows(CDC* pDC, const CRect& clip);
    void DrawCellText(CDC* pDC, const Column& col, int nRow, CRect rc);
    void DrawCursor(CDC* pDC);
    void DrawDragLine(CDC* pDC);
    void InvalidateRow(int nRow);
    void OnEditorLeft();
    void OnEditBarButton();
    // Whether a window is a control or one of its parts.
    static BOOL IsInside(CWnd* pWnd, HWND hWnd);
    void OnConvert();
    void OnUpdateConvert(CCmdUI* pCmdUI);
    // The item whose reading a typed value brings, 0 none.
    static int ReadingItemOf(int nItem);
    void MarkRange(int nFrom, int nTo, int nOp);
    int ClampRow(int nRow) const;

    void OnSize(UINT nType, int cx, int cy);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnContextMenu(CWnd* pWnd, CPoint point);
    LRESULT OnBeginEditMessage(WPARAM, LPARAM);
    void OnEnter();
    void OnEscape();
    void OnTab();
    void OnHideColumn();
    void OnUpdateHideColumn(CCmdUI* pCmdUI);
    void OnFixColumn();
    void OnUpdateFixColumn(CCmdUI* pCmdUI);
    void OnSortCommand(UINT nID);
    void OnMarkAndDown();
    void OnFirstCard();
    void OnLastCard();
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    struct PrintJob;
    BOOL LayOutPrintPage(CDC* pDC, UINT nPage);
    void OnListPrint();
    void OnListPrintPreview();
    void OnUpdateListPrint(CCmdUI* pCmdUI);
    void OnPrinterSetup();
    // The print sheet; its answer (print, preview or cancel).
    int RunPrintSheet();
    // The cards printed: all, the card numbers from first to last, the marked ones.
    int m_nPrintRange = 0;
    int m_nPrintFirst = 1;
    int m_nPrintLast = 1;
    std::unique_ptr<PrintJob> m_pPrint;
    int m_nLastJobPages = 0;
    int m_nLastJobSheets = 0;
    int m_nPrintCopies = 1;
    BOOL m_bPrintCollate = FALSE;
    CKstPrinter m_printer;

    std::vector<Column> m_cols;
    BOOL m_bInitialised = FALSE;
    int m_nPaneRow = -1;
    int m_nPaneCol = -1;
    // Set while this pane follows another one.
    BOOL m_bFollowing = FALSE;
    CFont m_titleFont;
    CFont m_listFont;
    int m_nTitleLine = 14;
    int m_nTitleHeight = 32;
    int m_nLineHeight = 16;
    int m_nRowPitch = 19;
    int m_nUnit = 6;
    int m_nSpacing = 1;
    int m_nFixedWidth = markWidth;
    int m_nTotalWidth = 0;
    int m_nFirstRow = 0;
    int m_nFirstCol = 0; // index into ScrollingTops()
    int m_nScrollX = 0;
    Cell m_cursor;
    BOOL m_bFocus = FALSE;
    // Mouse.
    enum { dragNone, dragMark, dragResize, dragMove, dragSlots };
    int m_nDrag = dragNone;
    int m_nDragColumn = -1;
    int m_nDragX = -1; // feedback line shown at this x (-1 none)
    int m_nDragStartX = 0;
    int m_nAnchorRow = -1;
    int m_nLastRow = -1;
    BOOL m_bPressOnCell = FALSE;
    int m_nMenuColumn = -1;
    // In-cell editing: the open editor and its attribute; an ended editor is
    // kept hidden until the next one of its kind is made (it may still be in
    // its own handler when it ends).
    CWnd* m_pEditor = nullptr;
    UINT m_nEditorAttr = 0;
    CWnd* m_pEnded[3] = {nullptr, nullptr, nullptr};
    Cell m_editCell;
    BOOL m_bCommitting = FALSE;
    BOOL m_bLoading = FALSE;
};

#pragma once
// Splitter windows over QSplitter: a grid of panes, each a window (usually a view) with
// the id AFX_IDW_PANE_FIRST + 16 * row + column. A static splitter has its panes from
// the start; a dynamic one starts with one pane and makes the others of the same view
// class when it is split, and deletes them when they are dragged shut. It is split by
// dragging the bar at its bottom or right edge (its split box) into the window.
#include "platform/ui/Wnd.h"

#include <vector>

class QSplitter;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                            CCreateContext* pContext);
    BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin,
                CCreateContext* pContext,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                UINT nID = AFX_IDW_PANE_FIRST);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetMaxRowCount() const { return m_nMaxRows; }
    int GetMaxColumnCount() const { return m_nMaxCols; }
    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
    static int IdFromRowCol(int row, int col) { return int(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    virtual void RecalcLayout();
    // Dynamic splitters: a new row or column of panes of the first pane's class.
    virtual BOOL SplitRow(int cyBefore);
    virtual BOOL SplitColumn(int cxBefore);
    virtual void DeleteRow(int rowDelete);
    virtual void DeleteColumn(int colDelete);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);

protected:
    QWidget* CreateWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    BOOL CreateCommon(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID);
    QSplitter* Rows() const;
    QSplitter* Row(int row) const;
    void SyncColumns(QSplitter* source);
    void CheckCollapsed();
    // A new row of the grid (a horizontal splitter of its panes).
    QSplitter* NewRow();
    // The split boxes of a dynamic splitter: after the rows while another row
    // may come, after each row's panes while another column may come.
    void UpdateSplitBoxes();
    void RowsMoved();
    void ColumnsMoved(QSplitter* line);
    // The other panes take the place of a pane whose row or column moved.
    void RenumberPanes();

    int m_nRows = 0, m_nCols = 0, m_nMaxRows = 1, m_nMaxCols = 1;
    BOOL m_bDynamic = FALSE;
    CSize m_sizeMin;
    CRuntimeClass* m_pDynamicViewClass = nullptr;
    struct Info {
        int nIdealSize = 0;
        int nMinSize = 0;
    };
    std::vector<Info> m_rowInfo, m_colInfo;
    bool m_bSyncing = false;
};

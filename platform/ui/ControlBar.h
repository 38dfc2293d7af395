#pragma once
// Control bars of a frame: toolbars over QToolBar (buttons from res/toolbars with
// their bitmap strips) and the status bar over QStatusBar with panes by id. Each bar
// takes the states of its items from the update handlers on idle.
#include "platform/ui/Wnd.h"

#include <QList>
#include <vector>

class CFrameWnd;
class QAction;
class QLabel;
class QStatusBar;
class QToolBar;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    BOOL IsFloating() const { return m_bFloating; }
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    // Placement in the frame: a dock bar id (AFX_IDW_DOCKBAR_TOP ...) or floating.
    virtual void DockTo(CFrameWnd* pFrame, UINT nDockBarID);
    virtual void FloatAt(CPoint point);
    BOOL m_bAutoDelete = FALSE;
    BOOL m_bVisibleBeforePreview = TRUE;

protected:
    BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, QWidget* widget);
    void PostNcDestroy() override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

    DWORD m_dwBarStyle = 0;
    DWORD m_dwDockStyle = 0;
    BOOL m_bFloating = FALSE;
    CFrameWnd* m_pDockSite = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);
    // Buttons and bitmap of res/toolbars/<id>.tb.
    BOOL LoadToolBar(UINT nIDResource);
    // The button images, one strip of sizeImage-wide images (res/toolbars/<id>.png).
    BOOL LoadBitmap(UINT nIDResource);
    BOOL SetBitmapImage(const QImage& strip);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    int GetCount() const { return int(m_buttons.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void SetButtonText(int nIndex, LPCTSTR lpszText);
    QAction* ButtonAction(int nIndex) const;
    QToolBar* ToolBar() const;

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DockTo(CFrameWnd* pFrame, UINT nDockBarID) override;
    void FloatAt(CPoint point) override;

    // Parses a toolbar resource: "SIZE w h", "BUTTON id", "SEPARATOR".
    static bool Parse(const QString& text, CSize& imageSize, std::vector<UINT>& ids,
                      int* errorLine = nullptr);

protected:
    void Rebuild();

    struct Button {
        UINT id = 0;
        UINT style = 0;
        QAction* action = nullptr;
    };
    std::vector<Button> m_buttons;
    CSize m_sizeButton = CSize(23, 22);
    CSize m_sizeImage = CSize(16, 15);
    QImage* m_pStrip = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                  UINT nID = AFX_IDW_STATUS_BAR);
    // Panes by id: ID_SEPARATOR for a free pane, else an id whose string-table text is
    // the pane's text and sets its width.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return int(m_panes.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nIDFind) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    QStatusBar* StatusBar() const;
    QLabel* PaneLabel(int nIndex) const;

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        CString text;
        QLabel* label = nullptr;
    };
    void ApplyPane(int nIndex);
    std::vector<Pane> m_panes;

    DECLARE_MESSAGE_MAP()
};

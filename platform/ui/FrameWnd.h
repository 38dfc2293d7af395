/*
 * Declares frame windows that each keep one active view, one shown menu, a title and a list of
 * control bars. CFrameWnd carries this state and the message handlers; the MDI frame and its
 * children inherit both, so a child frame has a view and a title of its own. Code holding a
 * CFrameWnd pointer gets the right view and frame through the virtual GetActiveView and
 * GetActiveFrame, which the MDI frame overrides. The static routing counter is shared by all
 * frames and ties a child's command routing to that of its MDI frame.
 */
#pragma once
// Frame windows: CFrameWnd over a QMainWindow (menu bar, control bars, the view in
// the middle), the MDI frame over a QMdiArea and its child frames in QMdiSubWindows.
// A frame routes commands: active view (then its document and template), the frame,
// the application; the MDI frame offers them to its active child first.
#include "platform/ui/Wnd.h"

// Only pointers to these types appear below, so the names are enough here; a source that calls
// through one must include its full definition.
class CControlBar;
class CDocument;
class CMDIChildWnd;
class CStatusBar;
class CView;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
struct CPrintPreviewState;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;
    // A caller that passes its own style replaces the whole default, so FWS_ADDTOTITLE has to be
    // passed again to keep it.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                        DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Views and documents.
    virtual CView* GetActiveView() const { return m_pViewActive; }
    // Not virtual, while GetActiveView is: on an MDI frame this sets the frame's own view, but the
    // getter there runs its own override.
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // A plain frame and an MDI child both answer with themselves, so for them the result is never
    // null.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // The default -1 is none of the SW_ values, which start at 0, so it can stand for a call that
    // names no show command.
    virtual void ActivateFrame(int nCmdShow = -1);

    // Titles and bars.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    // Stores the string and nothing more: the window's caption does not change here. Null is
    // stored as an empty title.
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
    CString GetTitle() const { return m_strTitle; }
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);
    BOOL IsInPreviewMode() const { return m_bPreviewMode; }
    void SetMessageText(LPCTSTR lpszText);
    // A literal 0 converts equally well to both overloads and does not compile; use nullptr for
    // the text or cast the number to UINT.
    void SetMessageText(UINT nID);
    CWnd* GetMessageBar();
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // This is the live list, not a copy. A loop whose body may add or remove a bar must run over a
    // copy, since a change to the QList invalidates its iterators.
    const QList<CControlBar*>& ControlBars() const { return m_listControlBars; }
    // The update handlers of every control bar of the frame (the idle update).
    void OnUpdateControlBars(BOOL bDisableIfNoHndler);
    // The default menu and the shown menu are separate fields, so this and GetFrameMenu can give
    // different handles.
    virtual HMENU GetDefaultMenu() { return m_hMenuDefault; }
    // Shows the menu as the frame's menu bar.
    void SetFrameMenu(HMENU hMenu);
    HMENU GetFrameMenu() const { return m_hMenuShown; }
    QMainWindow* MainWindow() const;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    CString m_strTitle;
    int m_nWindow = 0;
    UINT m_nIDHelp = 0;
    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIdleFlags = 0;
    // Each value is a separate bit, so several can be held in one UINT: a title and a layout
    // update together are 2 | 8 = 10. The next free bit is 16.
    enum { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };

protected:
    // Chooses the Qt widget behind the window. CMDIChildWnd overrides it because its widget is a
    // QMdiSubWindow, while the MDI frame inherits this one.
    QWidget* CreateWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    // The handlers from here on are not virtual; the message map finds them. A derived class that
    // wants other behaviour needs its own handler and its own map entry, as a function of the same
    // name alone only hides this one.
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnSetFocus(CWnd* pOldWnd);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnDropFiles(HDROP hDropInfo);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    BOOL OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

    // A raw pointer that does not clear itself when the view is deleted, so it must be reset
    // before the view goes away.
    CView* m_pViewActive = nullptr;
    HMENU m_hMenuShown = nullptr;
    BOOL m_bPreviewMode = FALSE;
    // Holds raw pointers, so a bar has to leave the list before it is deleted.
    QList<CControlBar*> m_listControlBars;
    // A child frame routed from its MDI frame leaves the application to the MDI frame.
    static int s_nRoutingFromMDI;
    // C++ lets a derived class reach protected non-static members only through its own type. The
    // friendship opens those of other frames to the MDI frame, such as a child's m_pViewActive.
    friend class CMDIFrameWnd;
    friend class CView;

    DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
    // Gives runtime type information without creation by class, so a derived main frame that is to
    // be made from its runtime class needs its own DECLARE_DYNCREATE.
    DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDICascade();
    void MDITile(int nType = 0);
    void MDIIconArrange();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
    CFrameWnd* GetActiveFrame() override;
    CView* GetActiveView() const override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    QMdiArea* MdiArea() const;

    HWND m_hWndMDIClient = nullptr;

protected:
    BOOL OnMDIWindowCmd(UINT nID);
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    CWnd* m_pMDIClient = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // Default arguments follow the static type of the pointer. Called through a CFrameWnd pointer
    // without a style, this override receives the base default, which lacks WS_CHILD and
    // WS_VISIBLE.
    BOOL LoadFrame(UINT nIDResource,
                   DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW |
                                          FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    // The parameters differ from CFrameWnd::Create, so this hides the virtual function and does
    // not override it; a call through a CFrameWnd pointer reaches the base version.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CMDIFrameWnd* pParentWnd = nullptr,
                CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The menus of the main frame while this child is active.
    virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);
    BOOL DestroyWindow() override;
    QMdiSubWindow* SubWindow() const;

    // These stand beside the inherited m_hMenuDefault and m_hAccelTable, so a child has room for
    // two menus and two accelerator tables.
    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelShared = nullptr;

protected:
    QWidget* CreateWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSysCommand(UINT nID, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

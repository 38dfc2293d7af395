/*
 * Implements frame windows over Qt: a single frame with a view, menu and control bars, and the MDI
 * main frame with its client area and child frames. Loading a frame reads its resources and
 * creates the window, and the create message builds the view or client area. InitialUpdateFrame
 * then picks the active view, sends the first update and shows the frame. Commands try the active
 * view, the frame and then the application; an MDI frame tries its active child first. The client
 * window remembers the last active child, and from that follow the activation messages, the menu
 * and the title.
 */
#include "platform/ui/FrameWnd.h"

#include "platform/ui/ControlBar.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

QMenu* OpeningMenu();

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);
// Above zero while an MDI frame passes a command to its child. CFrameWnd::OnCmdMsg then leaves the
// application out, because the MDI frame asks it afterwards. A counter, not a flag, so that nested
// routing unwinds correctly.
int CFrameWnd::s_nRoutingFromMDI = 0;

namespace {
// The first line of a string-table text (titles and prompts end at "\n").
CString FirstLine(const CString& s) {
    // For "Editor\nText" Find gives 6 and Left(6) keeps "Editor"; a text without a line break
    // comes back whole.
    const int nl = s.Find('\n');
    return nl < 0 ? s : s.Left(nl);
}
} // namespace

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_ACTIVATE()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_WM_DROPFILES()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

QWidget* CFrameWnd::CreateWidget(QWidget* parent, const CREATESTRUCT&) {
    auto* w = new QMainWindow(parent);
    // A QMainWindow makes itself a top-level window even when it has a parent; plain widget flags
    // let it sit inside that parent.
    if (parent) w->setWindowFlags(Qt::Widget);
    return w;
}

QMainWindow* CFrameWnd::MainWindow() const {
    return qobject_cast<QMainWindow*>(GetWidget());
}

void CFrameWnd::PostNcDestroy() {
    // The frame owns itself, so it must be made with new, and pointers to it are dead once its
    // window has been destroyed.
    delete this;
}

// A frame created before the application has a main window keeps its style. Later frames with
// FWS_ADDTOTITLE also get FWS_PREFIXTITLE, which UpdateFrameTitleForDocument reads as a request
// for the document name alone.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // The document's name goes into the title when the frame asks for it.
    if ((cs.style & FWS_ADDTOTITLE) && AfxGetApp() && AfxGetApp()->m_pMainWnd &&
        AfxGetApp()->m_pMainWnd != this)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext) {
    (void)lpszMenuName;
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    return CreateExRect(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect,
                        CWnd::SafeHwnd(pParentWnd), 0, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    // Title, menu and accelerators share this one resource id. They are loaded before the window
    // exists, while the menu bar and icon need its widgets and so wait until Create has succeeded.
    m_nIDHelp = nIDResource;
    CString title;
    title.LoadString(nIDResource);
    m_strTitle = FirstLine(title);
    CMenu menu;
    // Detach takes the handle out of the local CMenu, whose destructor would otherwise destroy a
    // menu the frame still uses. A resource without a menu is no error.
    if (menu.LoadMenu(nIDResource)) m_hMenuDefault = menu.Detach();
    // A table set on the frame beforehand wins over the one in the resource.
    if (!m_hAccelTable) m_hAccelTable = LoadAccelerators(nullptr, nIDResource);
    if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext))
        return FALSE;
    // A frame with the child style gets no menu bar of its own.
    if (m_hMenuDefault && !(GetStyle() & WS_CHILD)) SetFrameMenu(m_hMenuDefault);
    // The icon of the same resource id, when there is one.
    for (const char* pattern : {":/icons/%1.ico", ":/icons/%1.png"}) {
        const QIcon icon(QString::fromLatin1(pattern).arg(nIDResource));
        // A QIcon made from a file name is not null even if the file is missing, so the list of
        // sizes tells whether an image was found. The first usable pattern wins.
        if (icon.isNull() || icon.availableSizes().isEmpty()) continue;
        if (GetOuterWidget()) GetOuterWidget()->setWindowIcon(icon);
        break;
    }
    // Without a context no document is being opened around the frame, so the views get their first
    // update here. Otherwise it is left to InitialUpdateFrame, which runs once the document has
    // its data.
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

// A result of -1 makes window creation fail. The context is what the caller passed to Create, and
// is null for a frame made without a document.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, context)) return -1;
    // Posted, not sent, so the idle prompt is written after creation is over. By then a status bar
    // made in a derived class's OnCreate can be found.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

// A frame with no view class named is valid: it succeeds with an empty client area.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    // The class is only known at run time, so the object must prove to be a window before the
    // cast. Anything else is deleted and the result is null, which makes OnCreate fail.
    auto* view = obj && obj->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(obj) : nullptr;
    if (!view) {
        delete obj;
        return nullptr;
    }
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                      nID, pContext))
        return nullptr; // the view deleted itself with its window
    // Only the first pane fills the main window. A view made under another id is left for the
    // caller to place.
    if (nID == AFX_IDW_PANE_FIRST && MainWindow())
        MainWindow()->setCentralWidget(view->GetOuterWidget());
    return view;
}

void CFrameWnd::OnDestroy() {
    // Cleared before the base handling, so that no focus change or command is routed to a view
    // that is going away.
    if (m_pViewActive) m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

// Closing can be refused twice: by the document of the active view, and, for the main window, when
// the application asks about the other changed documents. Either refusal leaves the frame open.
void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        // Closing the documents may already have taken the main window down. The frame object may
        // then be deleted, so none of its members may be used from here on.
        if (!app->m_pMainWnd) return;
    } else if (doc) {
        // Only a secondary frame tells its document that it is closing; for the main window the
        // documents have just been closed.
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CView* view = GetActiveView();
    // Coming to the front is passed on to the active view, which is given as both the new and the
    // old view because the view itself has not changed. Losing activation is not passed on here.
    if (view && nState != WA_INACTIVE) view->OnActivateView(TRUE, view, view);
}

// The keyboard goes on to the active view, so keys typed after switching back to the window reach
// it and not the frame.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// Runs the update handlers for the commands of a menu just before it is shown, so that check marks
// and enabled states are current at that moment. System menus are left alone.
void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    (void)nIndex;
    if (bSysMenu) return;
    QMenu* menu = OpeningMenu();
    if (!menu) return;
    // Taken once before the loop, so entries that an update handler adds do not shift the indices
    // and are not visited.
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        QAction* a = actions.at(i);
        const UINT id = CMenu::CommandOf(a);
        // Entries without a command id, titles of submenus and entries marked with the property
        // have no update handler to ask here.
        if (!id || a->menu() || a->property("postcardMruExtra").toBool()) continue;
        CCmdUI state;
        state.m_pMenu = pPopupMenu;
        state.m_nID = id;
        state.m_nIndex = UINT(i);
        state.m_nIndexMax = UINT(actions.size());
        state.m_pAction = a;
        // An entry without a handler is greyed only if the frame allows it and its id is below
        // 0xF000, where the system commands begin. Id 0x8001 can be greyed; SC_CLOSE, 0xF060, is
        // not.
        state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
    }
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
    SetActiveWindow();
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    const UINT n = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    CWinApp* app = AfxGetApp();
    for (UINT i = 0; i < n && app; ++i) {
        char path[4096];
        DragQueryFile(hDropInfo, i, path, sizeof path);
        app->OpenDocumentFile(path);
    }
    // Releases the drop data, so it has to come after the last query.
    DragFinish(hDropInfo);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // Work put off through m_nIdleFlags is done once here, however often it was asked for since
    // the last idle pass.
    if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout) RecalcLayout();
    m_nIdleFlags = 0;
    return 0;
}

// A text in lParam wins over a string id in wParam, and both zero clear the pane. The text pointer
// is read during the call, so a message carrying one must be sent and not posted.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    CString text;
    if (lParam)
        text = reinterpret_cast<LPCTSTR>(lParam);
    else if (wParam) {
        CString s;
        s.LoadString(UINT(wParam));
        text = FirstLine(s);
    }
    // The cast relies on the bar with the id AFX_IDW_STATUS_BAR being a CStatusBar; no other kind
    // of bar may use that id.
    if (CWnd* bar = GetMessageBar()) static_cast<CStatusBar*>(bar)->SetPaneText(0, text);
    return 0;
}

// A frame without a status bar borrows that of its parent frame, and so on upwards, so prompts of
// a child frame can appear in the main window. Null when no frame on the way has one.
CWnd* CFrameWnd::GetMessageBar() {
    CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR);
    if (!bar && GetParentFrame()) return GetParentFrame()->GetMessageBar();
    return bar;
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}
void CFrameWnd::SetMessageText(UINT nID) {
    SendMessage(WM_SETMESSAGESTRING, nID, 0);
}

// The command id is also the control id of the bar, which lets one handler serve several bars.
// FALSE, when this frame has no such bar, lets the command go on to the next handler.
BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* bar = GetControlBar(nID);
    if (!bar) return FALSE;
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        // Leaves the state to a later handler in the route, matching the FALSE of OnBarCheck.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(bar->IsWindowVisible());
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    // A lock pane shows its text while its key is on.
    struct Indicator {
        UINT id;
        int key;
    };
    static constexpr Indicator kIndicators[] = {{ID_INDICATOR_CAPS, int(VK_CAPITAL)},
                                                {ID_INDICATOR_NUM, int(VK_NUMLOCK)},
                                                {ID_INDICATOR_SCRL, int(VK_SCROLL)},
                                                {ID_INDICATOR_KANA, int(VK_KANA)}};
    // The low bit of GetKeyState is the lock state. The high bit only says that the key is held
    // down, so it is masked away.
    for (const Indicator& i : kIndicators)
        if (i.id == pCmdUI->m_nID) pCmdUI->Enable(GetKeyState(i.key) & 1);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

// Passing null leaves the frame without an active view. Setting the view that is already active
// does nothing, so it gets no second notice.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (old == pViewNew) return;
    // Stored before either view is told, so a handler that looks at the frame already finds the
    // new view. The old view hears first, then the new one.
    m_pViewActive = pViewNew;
    if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
    if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

// The local view stays null when the frame already has an active view; the notices below are then
// skipped, as they are meant for a view chosen here.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* view = nullptr;
    if (!GetActiveView()) {
        CWnd* w = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (w && w->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView*>(w);
            // Set without a notice, because the view has no data yet. It is told further down,
            // after the first update and once the frame is shown.
            SetActiveView(view, FALSE);
        }
    }
    if (bMakeVisible) {
        // Comes before ActivateFrame, so the views are filled before they appear.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (view) view->OnActivateFrame(WA_INACTIVE, this);
        ActivateFrame(-1);
        if (view) view->OnActivateView(TRUE, view, view);
    }
    // Has to come before the title, which appends the window number m_nWindow when that is above
    // 0.
    if (pDoc) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // -1 means to choose by the present state: a hidden frame is shown normally, a minimised one
    // restored, and another keeps its size and is just shown.
    if (nCmdShow == -1)
        nCmdShow = !IsWindowVisible() ? SW_SHOWNORMAL : IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc)
        UpdateFrameTitleForDocument(doc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// With the frame title "Editor", the document "a.txt" and window number 2, the result is "Editor -
// a.txt:2". With FWS_PREFIXTITLE or an empty frame title it is "a.txt:2", and without a document
// name just "Editor".
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
    CString text;
    if (lpszDocName && *lpszDocName) {
        CString doc(lpszDocName);
        if (m_nWindow > 0) doc.AppendFormat(":%d", m_nWindow);
        text =
            (GetStyle() & FWS_PREFIXTITLE) || m_strTitle.IsEmpty() ? doc : m_strTitle + " - " + doc;
    } else {
        text = m_strTitle;
    }
    CString current;
    GetWindowText(current);
    // The comparison saves title changes, as this also runs from idle handling when the title is
    // usually the same.
    if (current != text) SetWindowText(text);
}

// QMainWindow arranges its bars and central widget itself, so nothing is computed here.
void CFrameWnd::RecalcLayout(BOOL) {}

// isHidden reports only a bar's own hiding, so a bar counts as shown even while its frame is not
// on the screen. The state is taken on entering only; a repeated call would record the bars as
// hidden by the preview.
void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState*) {
    // The bars come back as they were shown when the preview began, however
    // they were shown.
    if (bPreview && !m_bPreviewMode)
        for (CControlBar* bar : m_listControlBars)
            if (QWidget* w = bar->GetOuterWidget()) bar->m_bVisibleBeforePreview = !w->isHidden();
    // Worked out before m_bPreviewMode changes. A repeated call with the same value leaves both
    // FALSE, so the menu bar is touched only on a real change.
    const BOOL entering = bPreview && !m_bPreviewMode, leaving = !bPreview && m_bPreviewMode;
    m_bPreviewMode = bPreview;
    for (CControlBar* bar : m_listControlBars)
        if (QWidget* w = bar->GetOuterWidget())
            w->setVisible(!bPreview && bar->m_bVisibleBeforePreview);
    // A window's menu bar is away while it previews: only the preview's bar
    // commands then, as no other window can be reached behind the preview.
    if (QMainWindow* mw = GetParentFrame() ? nullptr : MainWindow())
        if (QWidget* menu = mw->menuWidget(); menu && (entering || leaving))
            menu->setVisible(leaving);
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    // A nonzero style only permits nested docks; the sides named in it are not told apart.
    if (QMainWindow* mw = MainWindow()) mw->setDockNestingEnabled(dwDockStyle != 0);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
    pBar->DockTo(this, nDockBarID);
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD) {
    pBar->FloatAt(point);
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar) return;
    // SW_SHOWNA shows the bar without taking the activation away from the window being worked in.
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    // Kept in step with the request, so that leaving the preview brings the bar back as last asked
    // for, even when it was asked for during the preview.
    pBar->m_bVisibleBeforePreview = bShow;
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    for (CControlBar* bar : m_listControlBars)
        if (UINT(bar->GetDlgCtrlID()) == nID) return bar;
    return nullptr;
}

// A bar listed twice would be updated twice in each pass. The list holds plain pointers, so a bar
// must be removed before it is deleted.
void CFrameWnd::AddControlBar(CControlBar* pBar) {
    if (!m_listControlBars.contains(pBar)) m_listControlBars.append(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    m_listControlBars.removeOne(pBar);
}

void CFrameWnd::OnUpdateControlBars(BOOL bDisableIfNoHndler) {
    for (CControlBar* bar : m_listControlBars)
        bar->OnUpdateCmdUI(this, bDisableIfNoHndler);
}

void CFrameWnd::SetFrameMenu(HMENU hMenu) {
    m_hMenuShown = hMenu;
    if (QMainWindow* mw = MainWindow()) {
        if (!hMenu) {
            // Without a menu the bar is emptied but kept, so a later call can fill the same widget
            // again.
            mw->menuBar()->clear();
            return;
        }
        CMenu::BuildMenuBar(mw->menuBar(), hMenu, this);
    }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The most specific target comes first, so a view can take over a command that the frame or
    // the application also handles.
    CView* view = GetActiveView();
    if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // The MDI frame comes before the application when it routes to its child.
    if (s_nRoutingFromMDI > 0 && !IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return FALSE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // Only messages in the keyboard range are looked up in the table. FALSE lets a message go on
    // to its normal handling.
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x0109 && m_hAccelTable)
        return TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    return CWnd::OnCommand(wParam, lParam);
}

// ---- MDI ------------------------------------------------------------------------

namespace {
// The MDI client: the area of the child frames.
class CMDIClientWnd : public CWnd {
public:
    CMDIFrameWnd* m_pFrame = nullptr;
    // The child last reported as active. Kept as a handle because the child may be gone when it is
    // next needed; the lookup then gives null, where a pointer would dangle.
    HWND m_hLastActive = nullptr;
    QMdiArea* Area() const { return qobject_cast<QMdiArea*>(GetWidget()); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnActivated(QMdiSubWindow* sub);
};

// Null when there is no subwindow or when its widget is not a CMDIChildWnd, so callers have to
// check the result.
CMDIChildWnd* ChildOf(QMdiSubWindow* sub) {
    if (!sub) return nullptr;
    CWnd* w = CWnd::FromWidget(sub->widget());
    return w && w->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(w) : nullptr;
}

// Carries out the MDI client messages of Windows on a QMdiArea. wParam is looked up as a child
// window before the switch, although WM_MDISETMENU carries a menu there; only the cases whose
// wParam is a window use child and sub.
LRESULT CMDIClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    QMdiArea* area = Area();
    if (!area) return CWnd::WindowProc(message, wParam, lParam);
    CWnd* child = CWnd::FromHandlePermanent(reinterpret_cast<HWND>(wParam));
    auto* sub = child && child->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))
                    ? static_cast<CMDIChildWnd*>(child)->SubWindow()
                    : nullptr;
    switch (message) {
    case WM_MDIACTIVATE:
        if (sub) {
            area->setActiveSubWindow(sub);
            // Activation normally reaches OnActivated through the area's signal. The direct call
            // covers an area that did not take the child, for example because its subwindow is
            // still hidden.
            if (area->activeSubWindow() != sub) OnActivated(sub);
        }
        return 0;
    case WM_MDIGETACTIVE: {
        QMdiSubWindow* active = area->activeSubWindow();
        if (!active && !area->subWindowList().isEmpty()) active = nullptr;
        CMDIChildWnd* c = ChildOf(active);
        // When the area names no active child, the one last recorded by OnActivated stands in,
        // provided its window still exists.
        if (!c) c = static_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(m_hLastActive));
        // lParam may hold the address of a BOOL for the maximised state, which becomes FALSE when
        // there is no child.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = c && c->IsZoomed();
        return reinterpret_cast<LRESULT>(c ? c->m_hWnd : nullptr);
    }
    case WM_MDISETMENU:
        if (m_pFrame) m_pFrame->SetFrameMenu(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_MDIREFRESHMENU:
        // Builds the menu bar again from the frame's present menu, so changes made to that menu
        // show up.
        if (m_pFrame) m_pFrame->SetFrameMenu(m_pFrame->GetFrameMenu());
        return 0;
    case WM_MDICASCADE:
        area->cascadeSubWindows();
        return 0;
    case WM_MDITILE:
        area->tileSubWindows();
        return 0;
    case WM_MDIICONARRANGE:
        return 0;
    case WM_MDINEXT:
        // A nonzero lParam steps backwards; MDIPrev passes 1 and MDINext 0.
        if (lParam)
            area->activatePreviousSubWindow();
        else
            area->activateNextSubWindow();
        return 0;
    case WM_MDIMAXIMIZE:
        if (sub) sub->showMaximized();
        return 0;
    case WM_MDIRESTORE:
        if (sub) sub->showNormal();
        return 0;
    case WM_MDIDESTROY:
        if (child) child->DestroyWindow();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// Turns a change of the active subwindow into WM_MDIACTIVATE messages, first to the child losing
// the activation and then to the one gaining it. Both get the old handle in wParam and the new one
// in lParam, which is how a child tells which of the two it is.
void CMDIClientWnd::OnActivated(QMdiSubWindow* sub) {
    CMDIChildWnd* activated = ChildOf(sub);
    const HWND hActivated = activated ? activated->m_hWnd : nullptr;
    // The signal and the direct call in WindowProc can report the same activation, and the child
    // must hear of it only once.
    if (hActivated && hActivated == m_hLastActive) return;
    // The subwindow exists before its frame object is bound to it, so an activation that arrives
    // during creation is ignored here.
    if (!activated && sub) return;
    const HWND hOld = m_hLastActive;
    // Recorded before the messages go out, so a handler that leads back here with the same child
    // is stopped by the check above.
    m_hLastActive = hActivated;
    CWnd* old = CWnd::FromHandlePermanent(hOld);
    if (old) old->SendMessage(WM_MDIACTIVATE, WPARAM(hOld), LPARAM(hActivated));
    if (activated) activated->SendMessage(WM_MDIACTIVATE, WPARAM(hOld), LPARAM(hActivated));
    // A child that leaves with no successor restores the menu itself in OnMDIActivate. With no
    // child on either side, nobody else would do it.
    if (!activated && !old && m_pFrame) m_pFrame->SetFrameMenu(m_pFrame->m_hMenuDefault);
    if (m_pFrame) m_pFrame->OnUpdateFrameTitle(TRUE);
}
} // namespace

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() {
    // The frame owns only the client object. The QMdiArea is the central widget of the main window
    // and is deleted with it.
    delete m_pMDIClient;
}

// The context is not used: views belong to the child frames, and the main frame only needs the
// area that holds them.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
    return CreateClient(lpcs, nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
    QMainWindow* mw = MainWindow();
    // A second client is refused, since the first one would be lost and its area replaced.
    if (!mw || m_pMDIClient) return FALSE;
    auto* area = new QMdiArea(mw);
    area->setViewMode(QMdiArea::SubWindowView);
    area->setBackground(QBrush(QColor(128, 128, 128)));
    mw->setCentralWidget(area);
    auto* client = new CMDIClientWnd;
    client->m_pFrame = this;
    client->Attach(area);
    client->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    client->ModifyStyle(0, WS_CHILD | WS_VISIBLE);
    m_pMDIClient = client;
    m_hWndMDIClient = client->m_hWnd;
    // The area may outlive the client window by a moment (its widget goes later).
    const HWND hClient = client->m_hWnd;
    // The handle is looked up anew and its type checked at each signal, so a signal for a client
    // that has gone is dropped.
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [hClient](QMdiSubWindow* sub) {
        if (auto* c = dynamic_cast<CMDIClientWnd*>(CWnd::FromHandlePermanent(hClient)))
            c->OnActivated(sub);
    });
    return TRUE;
}

QMdiArea* CMDIFrameWnd::MdiArea() const {
    return m_pMDIClient ? qobject_cast<QMdiArea*>(m_pMDIClient->GetWidget()) : nullptr;
}

// Without a client the result is null and the BOOL is left as it was, so a caller that reads it
// should set it beforehand.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    if (!m_pMDIClient || !m_pMDIClient->GetSafeHwnd()) return nullptr;
    const HWND h = reinterpret_cast<HWND>(
        m_pMDIClient->SendMessage(WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pbMaximized)));
    return static_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    if (m_pMDIClient)
        m_pMDIClient->SendMessage(WM_MDIACTIVATE, WPARAM(CWnd::SafeHwnd(pWndActivate)), 0);
}
void CMDIFrameWnd::MDINext() {
    if (m_pMDIClient) m_pMDIClient->SendMessage(WM_MDINEXT, 0, 0);
}
void CMDIFrameWnd::MDIPrev() {
    if (m_pMDIClient) m_pMDIClient->SendMessage(WM_MDINEXT, 0, 1);
}
void CMDIFrameWnd::MDICascade() {
    if (m_pMDIClient) m_pMDIClient->SendMessage(WM_MDICASCADE, 0, 0);
}
// QMdiArea has one way of tiling, so the direction is ignored and both tile commands give the same
// arrangement.
void CMDIFrameWnd::MDITile(int) {
    if (m_pMDIClient) m_pMDIClient->SendMessage(WM_MDITILE, 0, 0);
}
void CMDIFrameWnd::MDIIconArrange() {
    if (m_pMDIClient) m_pMDIClient->SendMessage(WM_MDIICONARRANGE, 0, 0);
}
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    if (m_pMDIClient) m_pMDIClient->SendMessage(WM_MDIMAXIMIZE, WPARAM(CWnd::SafeHwnd(pWnd)), 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    if (m_pMDIClient) m_pMDIClient->SendMessage(WM_MDIRESTORE, WPARAM(CWnd::SafeHwnd(pWnd)), 0);
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu*) {
    // Read before the message replaces it, so that the caller gets the previous menu and can put
    // it back.
    CMenu* old = CMenu::FromHandle(GetFrameMenu());
    if (m_pMDIClient)
        m_pMDIClient->SendMessage(WM_MDISETMENU, WPARAM(CMenu::SafeHmenu(pFrameMenu)), 0);
    return old;
}

// With no child open the frame answers for itself, so the result is not null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

// An active child decides the answer even if it has no view; the frame's own view counts only when
// there is no child.
CView* CMDIFrameWnd::GetActiveView() const {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : m_pViewActive;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CMDIChildWnd* child = MDIGetActive()) {
        // Keeps the child from asking the application. Otherwise an application handler would be
        // reached before one in this frame for the same command.
        ++s_nRoutingFromMDI;
        const BOOL handled = child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        --s_nRoutingFromMDI;
        if (handled) return TRUE;
    }
    // The frame itself, then the application (not the active view again).
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CMDIChildWnd* child = MDIGetActive()) {
        // The child's table goes before the frame's: the one shared by its template, or the
        // document's own if there is none. The command is sent to this frame, whose OnCmdMsg
        // routes it back to the active child.
        HACCEL accel = child->m_hAccelShared;
        if (!accel)
            if (CDocument* doc = child->GetActiveDocument()) accel = doc->GetDefaultAccelerator();
        if (accel && pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x0109 &&
            TranslateAccelerator(m_hWnd, accel, pMsg))
            return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

// The name comes from the active child, whichever child asked for the update. With the title
// "Editor" and an active child numbered 2 on "a.txt" this gives "Editor - a.txt:2"; without a
// document only "Editor" remains.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIChildWnd* child = MDIGetActive();
    CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc) {
        CString name = doc->GetTitle();
        if (child->m_nWindow > 0) name.AppendFormat(":%d", child->m_nWindow);
        CString text = m_strTitle.IsEmpty() ? name : m_strTitle + " - " + name;
        SetWindowText(text);
    } else {
        SetWindowText(m_strTitle);
    }
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
    switch (nID) {
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT:
        MDITile();
        return TRUE;
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        return TRUE;
    default:
        return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) {
    // Arranging makes no sense without a child window, so the commands are greyed until one is
    // active.
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

// ---- MDI child ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_CREATE()
ON_WM_MDIACTIVATE()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

// Makes two widgets for one frame: the main window that holds the view, which is returned, and the
// QMdiSubWindow around it with the title bar. A parent that is not a QMdiArea gets the main window
// alone, and SubWindow is then null.
QWidget* CMDIChildWnd::CreateWidget(QWidget* parent, const CREATESTRUCT& cs) {
    auto* area = qobject_cast<QMdiArea*>(parent);
    auto* mw = new QMainWindow;
    mw->setWindowFlags(Qt::Widget);
    if (!area) {
        mw->setParent(parent);
        return mw;
    }
    QMdiSubWindow* sub = area->addSubWindow(mw);
    // addSubWindow switches this on for the subwindow it makes. Closing would then delete the
    // widgets while the frame object still uses them.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // No toolkit logo in the corner: the program has no icon of its own there.
    QPixmap blank(16, 16);
    // The pixels of a new QPixmap are undefined until it is filled.
    blank.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(blank));
    // The window menu's commands are system commands of the frame, as its title bar's.
    struct MenuCommand {
        // Compared with the text of Qt's action, mnemonic included; an action with another text
        // keeps its label and behaviour.
        const char* qtText;
        const char* text;
        // Zero changes only the label and leaves Qt's own action at work.
        UINT command;
    };
    static constexpr MenuCommand kCommands[] = {
        {"&Restore", "元のｻｲｽﾞに戻す(&R)", SC_RESTORE},
        {"&Move", "移動(&M)", 0},
        {"&Size", "ｻｲｽﾞ変更(&S)", 0},
        {"Mi&nimize", "最小化(&N)", SC_MINIMIZE},
        {"Ma&ximize", "最大化(&X)", SC_MAXIMIZE},
        {"Stay on &Top", "常に手前に表示(&T)", 0},
        {"&Close", "閉じる(&C)", SC_CLOSE},
    };
    if (QMenu* menu = sub->systemMenu())
        for (QAction* a : menu->actions())
            for (const MenuCommand& c : kCommands) {
                if (a->text() != QLatin1String(c.qtText)) continue;
                a->setText(QString::fromUtf8(c.text));
                if (!c.command) break;
                // Removes Qt's own reaction, so that a choice does not take effect twice: once in
                // Qt and once through the frame's WM_SYSCOMMAND.
                QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
                // The frame is looked up only when the entry is chosen, so a choice made after the
                // frame has gone does nothing.
                const UINT command = c.command;
                QObject::connect(a, &QAction::triggered, sub, [sub, command]() {
                    if (CWnd* frame = CWnd::FromWidget(sub))
                        frame->SendFromQt(WM_SYSCOMMAND, command, 0);
                });
                break;
            }
    if (cs.cx == CW_USEDEFAULT || cs.cx <= 0) {
        // As the system places new MDI windows: three quarters of the area, each a step
        // further down and right.
        const QSize room =
            area->viewport()->size().isEmpty() ? area->size() : area->viewport()->size();
        // The list already holds the new child, hence the minus one. In an area of 800 by 600 the
        // second child starts at 24, the seventh at 144 and the eighth at 168 % 150 = 18, each 600
        // by 450 in size. The lower bound of 1 prevents a division by zero in a very low area.
        const int step =
            24 * int(area->subWindowList().size() - 1) % std::max(room.height() / 4, 1);
        sub->setGeometry(step, step, std::max(room.width() * 3 / 4, 200),
                         std::max(room.height() * 3 / 4, 150));
    } else {
        sub->setGeometry(cs.x == CW_USEDEFAULT ? 0 : cs.x, cs.y == CW_USEDEFAULT ? 0 : cs.y, cs.cx,
                         cs.cy);
    }
    // SubWindow finds the subwindow through this, and with it the showing, activating and titling
    // of the child.
    SetOuterWidget(sub);
    return mw;
}

QMdiSubWindow* CMDIChildWnd::SubWindow() const {
    return qobject_cast<QMdiSubWindow*>(GetOuterWidget());
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

// Does not run the base version, because a child shows its menu in the main frame. It takes menu
// and accelerators from the document template, for use by OnUpdateFrameMenu and the main frame's
// PreTranslateMessage.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString title;
    title.LoadString(nIDResource);
    m_strTitle = FirstLine(title);
    // Without an MDI frame as parent the main window is used. The cast is unchecked, so the main
    // window must then be a CMDIFrameWnd.
    auto* parent = pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))
                       ? static_cast<CMDIFrameWnd*>(pParentWnd)
                       : static_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (pContext && pContext->m_pNewDocTemplate) {
        auto* tmpl = pContext->m_pNewDocTemplate;
        m_hMenuShared = tmpl->m_hMenuShared;
        m_hAccelShared = tmpl->m_hAccelTable;
    }
    return Create(nullptr, m_strTitle, dwDefaultStyle | WS_CHILD, rectDefault, parent, pContext);
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    // The child is placed in the client area, so the MDI frame must have created that first.
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    // The child is created hidden and shown only at the end, so it does not appear before OnCreate
    // has built its view.
    const BOOL visible = dwStyle & WS_VISIBLE;
    if (!CreateExRect(0, lpszClassName, lpszWindowName, (dwStyle & ~WS_VISIBLE) | WS_CHILD, rect,
                      pParentWnd->m_hWndMDIClient, 0, pContext))
        return FALSE;
    if (visible) ShowWindow(SW_SHOW);
    return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
    return CFrameWnd::OnCreate(lpcs);
}

// A child's parent is the client and the client's parent is the frame, hence two steps up. Null
// when the child is not placed that way.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    CWnd* client = GetParent();
    CWnd* frame = client ? client->GetParent() : nullptr;
    return frame && frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(frame)
                                                                 : nullptr;
}

void CMDIChildWnd::MDIDestroy() {
    DestroyWindow();
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
    if (QMdiSubWindow* s = SubWindow()) s->showMaximized();
}

void CMDIChildWnd::MDIRestore() {
    if (QMdiSubWindow* s = SubWindow()) s->showNormal();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    QMdiSubWindow* sub = SubWindow();
    if (!sub) return;
    // -1 restores a minimised child and merely shows any other, so a maximised child stays
    // maximised.
    if (nCmdShow == -1) nCmdShow = sub->isMinimized() ? SW_RESTORE : SW_SHOW;
    if (nCmdShow == SW_SHOWMAXIMIZED)
        sub->showMaximized();
    else if (nCmdShow == SW_RESTORE)
        sub->showNormal();
    else if (nCmdShow != SW_HIDE)
        sub->show();
    // The main window inside is a widget of its own and was created hidden, so showing the
    // subwindow is not enough.
    if (GetWidget()) GetWidget()->show();
    // Comes last, because a subwindow that is still hidden is not activated by the area.
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CFrameWnd::OnUpdateFrameTitle(bAddToTitle);
    // The base sets the text of the frame window; the title bar the user sees belongs to the
    // subwindow, so the text is copied there.
    if (QMdiSubWindow* s = SubWindow()) {
        CString text;
        GetWindowText(text);
        s->setWindowTitle(text.q());
    }
    if (CMDIFrameWnd* f = GetMDIFrame()) f->OnUpdateFrameTitle(TRUE);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (!frame || !frame->m_hWndMDIClient) return;
    CWnd* client = CWnd::FromHandlePermanent(frame->m_hWndMDIClient);
    // The menu is chosen in this order: the one passed in, the document's own when activating,
    // then the one shared by the template.
    if (!hMenuAlt && bActive)
        if (CDocument* doc = GetActiveDocument()) hMenuAlt = doc->GetDefaultMenu();
    if (!hMenuAlt) hMenuAlt = m_hMenuShared;
    // An activated child puts its menu in the main frame, and one that leaves with no successor
    // brings back the frame's default. In the remaining cases the present menu is only refreshed.
    if (hMenuAlt && bActive)
        client->SendMessage(WM_MDISETMENU, WPARAM(hMenuAlt), 0);
    else if (hMenuAlt && !bActive && !pActivateWnd)
        client->SendMessage(WM_MDISETMENU, WPARAM(frame->m_hMenuDefault), 0);
    else
        client->SendMessage(WM_MDIREFRESHMENU, 0, 0);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
    (void)pDeactivateWnd;
    CView* view = GetActiveView();
    // The view hears of the loss before the menu changes, and below of the gain after it, so the
    // new menu is in place when the view becomes active.
    if (!bActivate && view) view->OnActivateView(FALSE, view, view);
    // When one child replaces another, the outgoing one leaves the menu alone and the incoming one
    // sets it, which spares a switch to the default menu in between.
    if (bActivate || !pActivateWnd || !pActivateWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
    if (bActivate && view) view->OnActivateView(TRUE, view, view);
}

void CMDIChildWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    CWnd::OnSysCommand(nID, lParam);
}

BOOL CMDIChildWnd::DestroyWindow() {
    // Frame and handle are read beforehand because destroying the window also deletes this object
    // in PostNcDestroy. After the base call only local variables may be used.
    CMDIFrameWnd* frame = GetMDIFrame();
    const HWND mine = m_hWnd;
    const BOOL result = CFrameWnd::DestroyWindow();
    // The next child comes to the front; with none left the frame takes its own menu.
    if (frame && CWnd::FromHandlePermanent(frame->m_hWndMDIClient)) {
        auto* client =
            static_cast<CMDIClientWnd*>(CWnd::FromHandlePermanent(frame->m_hWndMDIClient));
        // If another child has already become the active one, there is nothing to hand on.
        if (client->m_hLastActive == mine) {
            // Cleared so that OnActivated does not treat the destroyed child as the old one.
            client->m_hLastActive = nullptr;
            QMdiArea* area = client->Area();
            QList<QMdiSubWindow*> subs = area
                                             ? area->subWindowList(QMdiArea::ActivationHistoryOrder)
                                             : QList<QMdiSubWindow*>();
            CMDIChildWnd* next = nullptr;
            // The list runs from the earliest to the latest activation, so searching from its end
            // finds the child used most recently. Subwindows whose frame has no window any more
            // are passed over.
            for (qsizetype i = subs.size() - 1; i >= 0 && !next; --i)
                if (CMDIChildWnd* c = ChildOf(subs.at(i)); c && c->GetSafeHwnd()) next = c;
            if (next)
                client->SendMessage(WM_MDIACTIVATE, WPARAM(next->m_hWnd), 0);
            else
                client->OnActivated(nullptr);
        }
    }
    return result;
}

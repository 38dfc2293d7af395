/*
 * Declares the window base class and the message-map entries that connect Windows messages to its
 * handlers. A Qt event of the client widget enters through HandleEvent, becomes a message with its
 * values packed into wParam and lParam, and goes through WindowProc to a map entry. The thunk in
 * that entry unpacks the two words and calls the typed handler. The packing done by a sender and
 * the unpacking in the ON_WM macros therefore have to agree. A CWnd can exist without a widget:
 * the constructor comes first, then Create, CreateEx or Attach, and the widget pointers are null
 * again once Qt has deleted the widgets.
 */
#pragma once
// CWnd: a window of the program. It owns one QWidget (its client area) through a
// bridge that turns Qt events into the Windows messages the system handles; the
// messages reach the handlers through WindowProc and the message maps. Frames of
// child documents also own the outer widget they are placed in (an MDI sub-window).
#include "platform/core/Geometry.h"
#include "platform/ui/CmdTarget.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

using LPINT = int*;

// These classes appear below only as pointers or inside QPointer, so their names are enough here.
// A source file that calls their members must include their own headers.
class CDC;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CMenu;
class CScrollBar;
class CView;
class QEvent;
class QScrollBar;
class QTimer;

// What a frame needs to create its view and attach it to a document.
struct CCreateContext {
    // The view is created from its run-time class, so the frame code needs no compile-time
    // knowledge of the view type. Like the other fields it starts null, so a reader has to allow
    // for parts the creator did not fill in.
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Under the Windows rules nMax is inclusive and the page takes up part of the range, so the
// furthest position is nMax - nPage + 1. With nMin 0, nMax 99 and nPage 10 the thumb stops at 90,
// not at 99.
struct SCROLLINFO {
    // Filled in by the initializer, so a local SCROLLINFO needs no size set by hand.
    UINT cbSize = sizeof(SCROLLINFO);
    // Zero selects no field. By the Windows convention a caller sets the SIF bits of the fields it
    // wants read or written before passing the structure on.
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
// These are bits to be combined. SIF_ALL is 0x1 + 0x2 + 0x4 + 0x10 = 0x17, so it covers range,
// page, position and track position but leaves out SIF_DISABLENOSCROLL (0x8), which asks for a
// behaviour and names no field.
constexpr UINT SIF_RANGE = 0x1, SIF_PAGE = 0x2, SIF_POS = 0x4, SIF_DISABLENOSCROLL = 0x8,
               SIF_TRACKPOS = 0x10, SIF_ALL = 0x17;
// Unlike the SIF and RDW values these are plain codes from 0 to 5, one per call to GetWindow. They
// must not be combined: GW_HWNDLAST | GW_HWNDNEXT would be 3, which is GW_HWNDPREV.
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4,
               GW_CHILD = 5;
// Bits for the flags argument of RedrawWindow. Its default combines 0x1, 0x4 and 0x100 to 0x105,
// so RDW_ALLCHILDREN has to be asked for explicitly.
constexpr UINT RDW_INVALIDATE = 0x1, RDW_ERASE = 0x4, RDW_UPDATENOW = 0x100, RDW_ALLCHILDREN = 0x80;

// The C++ object and its widget have separate lifetimes. Code holding a CWnd pointer must still
// allow for a null handle and null widget, both before creation and after the widget is gone.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    // Takes no arguments because DECLARE_DYNCREATE lets the class be instantiated from its
    // run-time class. It only makes the object; the window comes from a later Create, CreateEx,
    // CreateControl or Attach.
    CWnd();
    // When this body runs the derived parts are already destroyed, so a virtual call made from
    // here reaches the CWnd version and not an override. A class whose own overrides must take
    // part in the teardown has to destroy its window before its destructor has finished.
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    // Handles: one per live window, never reused while the process runs.
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    // The window object of a widget: its own bridge, or the nearest ancestor's.
    static CWnd* FromWidget(const QWidget* widget);
    // The handle, or null for a window not created (call it on a valid object; for a
    // pointer that may be null use SafeHwnd).
    HWND GetSafeHwnd() const { return m_hWnd; }
    // Static so that the null test is valid: calling a member function through a null pointer is
    // undefined behaviour, and a test of this inside GetSafeHwnd could be optimized away.
    static HWND SafeHwnd(const CWnd* pWnd) { return pWnd ? pWnd->m_hWnd : nullptr; }
    // Lets a CWnd object, not a pointer to one, be passed where an HWND is expected, for example
    // IsWindow(wnd). The result is null as long as the window has not been created.
    operator HWND() const { return m_hWnd; }
    friend BOOL IsWindow(HWND hWnd);
    // Hides the free function of the same name inside member code, so a method that wants the
    // global one has to write ::ReleaseCapture().
    BOOL ReleaseCapture();

    // Creation. The class name is accepted and kept; the window kind is the class's.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    // Takes a position and a size, while CreateExRect takes edges: the rectangle with left 10, top
    // 20, right 110 and bottom 70 is x 10, y 20, width 100 and height 50 here.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int nWidth, int nHeight, HWND hWndParent, UINT nIDorHMenu,
                  LPVOID lpParam = nullptr);
    // The same with a rectangle; a left edge of CW_USEDEFAULT leaves the placement to the layer.
    BOOL CreateExRect(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                      const RECT& rect, HWND hWndParent, UINT nIDorHMenu, LPVOID lpParam = nullptr);
    // The structure is passed by non-const reference so that an override can change the style,
    // class name or placement. CreateWidget receives it as const, so changes belong here.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // In MFC-style code an override of PostNcDestroy often deletes the object. After this call a
    // pointer to such a window must not be used again.
    virtual BOOL DestroyWindow();
    // Adopts a widget made elsewhere (a control of a dialog); its events become messages.
    BOOL Attach(QWidget* widget);
    // Gives the widget back to the caller, the counterpart of Attach.
    QWidget* Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The BOOL tells only whether the message was queued; the handler's result is not available,
    // unlike with SendMessage. Because the handler runs later, wParam and lParam must not point to
    // locals of the caller. Messages such as WM_CREATE, whose lParam is cast to a structure
    // pointer, are for sending.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Depth first, each child before its own children.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);
    // The entry point for a window's messages. In the MFC scheme it offers the message to OnWndMsg
    // first and calls DefWindowProc when no map entry took it, so an override that does not call
    // the base version cuts off all the mapped handlers.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Two results are needed: the BOOL says whether the message was handled, and *pResult carries
    // the answer. Many thunks below answer 0 after handling, so a zero result alone could not be
    // told from an unhandled message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // By the Windows layout of WM_COMMAND the low word of wParam is the command or control id, the
    // high word the notification code, and lParam the control's handle, which is null for a menu
    // command.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // As with OnWndMsg, the return value says whether the notification was handled, and the answer
    // for the sender goes through pResult.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // By the MFC convention a TRUE result means the message has been used up and is not dispatched
    // to its window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Calls PreTranslateMessage from the message's window up to hWndStop.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // Hands a Qt event to the window of the widget as the bridge does; for events Qt
    // makes only in situations a test cannot make (drops happen only in a drag).
    static bool DeliverEvent(QWidget* widget, QEvent* e);
    // Sends a message from inside a Qt handler that is not a window's event (a menu
    // action's signal): a window destroyed meanwhile keeps its widgets until Qt has
    // left the handler, which may still use them (the menu that was clicked).
    LRESULT SendFromQt(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The default handling of the message being handled now.
    LRESULT Default();
    static const MSG* GetCurrentMessage();
    // The area being painted while this window handles WM_PAINT (invalid otherwise).
    QRect CurrentPaintRect() const;
    // Runs the update handlers of the window's control bars and child frames.
    virtual void OnUpdateCmdUIIdle() {}

    // Visibility and placement.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    void UpdateWindow();
    void Invalidate(BOOL bErase = TRUE);
    // By the Windows convention a null rectangle stands for the whole client area. Invalid areas
    // are collected and painted later; UpdateWindow is the call for painting at once.
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    // With the default flags the area is invalidated, erased and painted before the call returns,
    // so WM_PAINT handling can run inside it. Pass RDW_INVALIDATE alone to leave the painting for
    // later.
    BOOL RedrawWindow(LPCRECT lpRect = nullptr, void* prgn = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    // The rectangle holds edges, the other overload a size: edges 10, 20, 110, 70 mean the same as
    // MoveWindow(10, 20, 100, 50).
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    // The conversions overwrite the structure they are given, so a caller that still needs the old
    // coordinates has to copy them first.
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    static CWnd* GetForegroundWindow();

    // State.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    // Reads the stored copy and does not ask the widget, so the bits are only as current as the
    // last update of m_dwStyle. SyncStyleFromWidget exists for changes made on the Qt side.
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void DragAcceptFiles(BOOL bAccept = TRUE);

    // Text.
    void SetWindowText(LPCTSTR lpszString);
    // By the Windows convention nMaxCount includes the terminating null, so a text of 5 characters
    // needs a buffer of 6. The CString overload avoids the calculation.
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;

    // Family.
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    // Stores the pointer and does nothing else: the parent, the widget tree and the lifetime of
    // either window stay as they are.
    void SetOwner(CWnd* pOwnerWnd) { m_pOwner = pOwnerWnd; }
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetParentOwner() const;
    BOOL IsChild(const CWnd* pWnd) const;
    CWnd* GetWindow(UINT nCmd) const;
    // Forwards to GetWindow. A walk over children starts with GetWindow(GW_CHILD) on the parent
    // and continues with this call on each child until it returns null.
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
    // The direct child windows in creation order.
    void GetChildWindows(QList<CWnd*>& out) const;
    // Controls by id: a direct child, or (Descendant) any descendant.
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    // The id is stored unsigned and returned signed, so an id of 0xFFFFFFFF reads as -1. A window
    // that was never given an id answers 0.
    int GetDlgCtrlID() const { return int(m_nID); }
    int SetDlgCtrlID(int nID);
    static CWnd* GetSafeOwner(CWnd* pParent = nullptr, HWND* pWndTop = nullptr);
    static CWnd* GetDesktopWindow();

    // Timers post WM_TIMER with their id; a timer's message is never queued twice.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    // The interval of a running timer in milliseconds, -1 when it is not running.
    int GetTimerInterval(UINT_PTR nIDEvent) const;

    // Scrolling.
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr,
                      LPCRECT lpClipRect = nullptr);
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    // Under the Windows rules only the fields named in fMask are taken over. With SIF_RANGE |
    // SIF_PAGE (0x3) the range and page change while the nPos in the structure is ignored.
    BOOL SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, BOOL bRedraw = TRUE);
    // The default mask asks for all the fields in SIF_ALL, including nTrackPos, which is the
    // full-width position during a drag.
    BOOL GetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, UINT nMask = SIF_ALL) const;
    int GetScrollLimit(int nBar) const;
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);

    // Menus of top-level windows.
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();

    // Modal loops of the window (dialogs, print preview): runs until EndModalLoop.
    int RunModalLoop(DWORD dwFlags = 0);
    // In the MFC scheme the modal loop asks this between messages whether to go on. It is virtual
    // so that a window kind can add its own condition for leaving the loop.
    virtual BOOL ContinueModal();
    // Hands over the value that RunModalLoop is to return. The call itself returns to the handler
    // that made it, so the code after it still runs.
    virtual void EndModalLoop(int nResult);

    // The maker's controls: created by kind name ("kst.edit", ...), driven by
    // dispatch number with the VARIANT types of EventSink.h (OleControl.cpp).
    BOOL CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, void* pPersist = nullptr, BOOL bStorage = FALSE,
                       void* bstrLicKey = nullptr);
    // The result is written through an untyped pointer, so the compiler cannot check it. The
    // variable behind pvProp must have exactly the type that vtProp names, or the write will have
    // the wrong size.
    void GetProperty(LONG dwDispID, WORD vtProp, void* pvProp) const;
    // The value is passed as a variadic argument, so vtProp is the only description of its type.
    // The language promotes such arguments: a float arrives as double, and a short, bool or char
    // as int.
    void SetProperty(LONG dwDispID, WORD vtProp, ...);
    // By the MFC convention pbParamInfo holds one type byte per argument, in order. The arguments
    // after it must match that string in number and type, since the compiler checks neither, and
    // pvRet must fit vtRet.
    void InvokeHelper(LONG dwDispID, WORD wFlags, WORD vtRet, void* pvRet, const BYTE* pbParamInfo,
                      ...);

    // The widget of the client area, and the widget that is placed and moved.
    QWidget* GetWidget() const { return m_widget.data(); }
    // Falls back to the client widget when there is no separate outer one. QPointer also turns
    // null when Qt deletes the outer widget, so the same call can answer differently later, and it
    // returns null when both are gone.
    QWidget* GetOuterWidget() const { return m_outer ? m_outer.data() : m_widget.data(); }

protected:
    // The widget of this window kind; the default is a plain widget.
    virtual QWidget* CreateWidget(QWidget* parent, const CREATESTRUCT& cs);
    // Called when the widget is gone (destroyed by us or by Qt).
    virtual void PostNcDestroy();
    // The bridge's events.
    friend class WndEventBridge;
    // A window can have two widgets, so the argument tells which one has gone.
    void WidgetGone(QWidget* widget);
    // The default Qt handling arrives as a callable, so this method can run it before its own
    // work, after it, or not at all. The bool is the event result in the Qt sense: true means
    // handled.
    bool HandleEvent(QWidget* widget, QEvent* e, const std::function<bool(QEvent*)>& base);
    // Has no base callable, so unlike HandleEvent it cannot run Qt's default handling of the outer
    // widget itself.
    bool HandleOuterEvent(QWidget* widget, QEvent* e);
    void SetOuterWidget(QWidget* outer);
    void RegisterHandle();
    void UnregisterHandle();

    // Handlers of the window messages; each calls the default handling.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // These handlers are not declared virtual. A derived class that defines its own OnDestroy
    // hides this one, and the message reaches the new function only if that class's message map
    // has the matching ON_WM entry.
    void OnDestroy();
    // In Windows this message comes after the children have been destroyed, whereas WM_DESTROY
    // arrives while they still exist. Work that needs child windows belongs in OnDestroy.
    void OnNcDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnSize(UINT nType, int cx, int cy);
    void OnMove(int x, int y);
    void OnClose();
    void OnTimer(UINT_PTR nIDEvent);
    void OnShowWindow(BOOL bShow, UINT nStatus);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnRButtonDblClk(UINT nFlags, CPoint point);
    void OnMButtonDown(UINT nFlags, CPoint point);
    void OnMButtonUp(UINT nFlags, CPoint point);
    // In Windows the wheel position is given in screen coordinates, unlike the button and move
    // messages, so a handler converts it with ScreenToClient before comparing it with client
    // positions.
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnContextMenu(CWnd* pWnd, CPoint pos);
    void OnDropFiles(HDROP hDropInfo);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnSysCommand(UINT nID, LPARAM lParam);
    LRESULT OnNcHitTest(CPoint point);
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    void OnCaptureChanged(CWnd* pWnd);
    void OnEndSession(BOOL bEnding);
    BOOL OnQueryEndSession();
    void OnEnable(BOOL bEnable);
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    void OnPaletteChanged(CWnd* pFocusWnd);
    BOOL OnQueryNewPalette();
    void OnDestroyClipboard();

    UINT m_nID = 0;
    // A copy of the WS_ style bits. GetStyle answers from it, so code that changes the widget
    // directly has to bring this value up to date too.
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    CString m_strClassName;
    // A plain pointer that SetOwner can set. It does not keep the owner alive and, unlike the
    // QPointer members, does not become null by itself.
    CWnd* m_pOwner = nullptr;
    CMenu* m_pMenu = nullptr;
    BOOL m_bInDestroy = FALSE;
    int m_nModalResult = -1;
    BOOL m_bInModalLoop = FALSE;

    DECLARE_MESSAGE_MAP()

private:
    void DestroyChildren();
    void TimerFired(UINT_PTR nIDEvent);
    // Works in the direction from widget to stored style, for state that Qt has changed without
    // going through ModifyStyle.
    void SyncStyleFromWidget();

    // QPointer becomes null when Qt deletes the widget, which also happens when a parent widget is
    // deleted. That is why the widget is tested for null and not assumed to live as long as this
    // object.
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_outer;
    // Keyed by the timer id given to SetTimer. The values are raw pointers, so an entry must be
    // removed together with its QTimer, or it would point to a deleted object.
    std::map<UINT_PTR, QTimer*> m_timers;
    // One flag per timer id, needed for the rule that a timer's message is queued once at most. If
    // a 100 ms timer runs while a handler is busy for a second, one WM_TIMER waits afterwards and
    // not ten.
    std::map<UINT_PTR, bool> m_timerPending;
    // Scroll bars of WS_HSCROLL / WS_VSCROLL windows: range, page and position.
    SCROLLINFO m_scroll[2];
    // The window's own scroll bars (WS_HSCROLL, WS_VSCROLL), over its right and bottom edges.
    QPointer<QScrollBar> m_bars[2];
    // The bars lie over the edges of the client area, so their geometry depends on the window size
    // and on which of the two bars is shown. It has to be worked out again when either changes.
    void LayoutScrollBars();
    void ScrollBarAction(int nBar, int action);
};

// The friend declaration inside CWnd does not make the name visible to ordinary lookup, so callers
// need this one.
BOOL IsWindow(HWND hWnd);
// The free form, for code outside a window class. Inside CWnd and its derived classes the member
// of the same name is found first.
BOOL ReleaseCapture();
// Ends the program's message loop with an exit code (WM_QUIT).
void AfxPostQuitMessage(int nExitCode);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR LoadCursorFromSystem(UINT idc);
// Files of a WM_DROPFILES message: 0xFFFFFFFF as index answers the count.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPTSTR lpszFile, UINT cch);
// By the Windows convention this releases the drop data, so it comes last: DragQueryFile and
// DragQueryPoint must not be called with the handle afterwards.
void DragFinish(HDROP hDrop);
BOOL DragQueryPoint(HDROP hDrop, POINT* ppt);

// Handlers of window messages, by kind.
#define ON_WM_CREATE()                                                                             \
    {                                                                                              \
        WM_CREATE, 0, 0, 0, nullptr,                                                               \
            AFX_THUNK(return p_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(m_.lParam));)           \
    }                                                                                              \
    ,
// Each macro expands to a complete map entry with its trailing comma, so entries are written one
// after another without separators. In the thunk p_ is the window and m_ the message. OnDestroy
// returns nothing, so the thunk supplies the 0 that means handled.
#define ON_WM_DESTROY()                                                                            \
    { WM_DESTROY, 0, 0, 0, nullptr, AFX_THUNK(p_->OnDestroy(); return 0;) }                        \
    ,
#define ON_WM_NCDESTROY()                                                                          \
    { WM_NCDESTROY, 0, 0, 0, nullptr, AFX_THUNK(p_->OnNcDestroy(); return 0;) }                    \
    ,
// The message words are not passed on. A handler that wants the area being painted asks
// CurrentPaintRect while it runs.
#define ON_WM_PAINT()                                                                              \
    { WM_PAINT, 0, 0, 0, nullptr, AFX_THUNK(p_->OnPaint(); return 0;) }                            \
    ,
// Here wParam holds a CDC pointer, while Windows itself passes a raw device context handle. Code
// that sends this message must pass the address of a live CDC. The handler's BOOL goes back to the
// sender as the result.
#define ON_WM_ERASEBKGND()                                                                         \
    {                                                                                              \
        WM_ERASEBKGND, 0, 0, 0, nullptr,                                                           \
            AFX_THUNK(return p_->OnEraseBkgnd(reinterpret_cast<CDC*>(m_.wParam));)                 \
    }                                                                                              \
    ,
// Width is in the low word and height in the high word: lParam 0x01E00280 gives 0x0280 = 640 and
// 0x01E0 = 480. Both go through SHORT, so the usable range ends at 32767.
#define ON_WM_SIZE()                                                                               \
    {                                                                                              \
        WM_SIZE, 0, 0, 0, nullptr,                                                                 \
            AFX_THUNK(                                                                             \
                p_->OnSize(UINT(m_.wParam), SHORT(LOWORD(m_.lParam)), SHORT(HIWORD(m_.lParam)));   \
                return 0;)                                                                         \
    }                                                                                              \
    ,
// The SHORT casts keep the sign of positions left of or above the origin: a low word of 0xFFF6
// becomes -10, where LOWORD alone would give 65526.
#define ON_WM_MOVE()                                                                               \
    {                                                                                              \
        WM_MOVE, 0, 0, 0, nullptr,                                                                 \
            AFX_THUNK(p_->OnMove(SHORT(LOWORD(m_.lParam)), SHORT(HIWORD(m_.lParam))); return 0;)   \
    }                                                                                              \
    ,
#define ON_WM_CLOSE()                                                                              \
    { WM_CLOSE, 0, 0, 0, nullptr, AFX_THUNK(p_->OnClose(); return 0;) }                            \
    ,
// Only the timer id is passed on, so a handler serving several timers has to tell them apart by
// nIDEvent.
#define ON_WM_TIMER()                                                                              \
    { WM_TIMER, 0, 0, 0, nullptr, AFX_THUNK(p_->OnTimer(UINT_PTR(m_.wParam)); return 0;) }         \
    ,
#define ON_WM_SHOWWINDOW()                                                                         \
    {                                                                                              \
        WM_SHOWWINDOW, 0, 0, 0, nullptr,                                                           \
            AFX_THUNK(p_->OnShowWindow(BOOL(m_.wParam), UINT(m_.lParam)); return 0;)               \
    }                                                                                              \
    ,
// wParam carries two values: 0x00010001 gives state 1 in the low word and a nonzero high word, so
// bMinimized is true. lParam is the handle of the other window involved.
#define ON_WM_ACTIVATE()                                                                           \
    {                                                                                              \
        WM_ACTIVATE, 0, 0, 0, nullptr,                                                             \
            AFX_THUNK(p_->OnActivate(LOWORD(m_.wParam),                                            \
                                     CWnd::FromHandle(reinterpret_cast<HWND>(m_.lParam)),          \
                                     BOOL(HIWORD(m_.wParam)));                                     \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
// wParam names the window that loses the focus. In WM_KILLFOCUS the same word names the window
// that receives it.
#define ON_WM_SETFOCUS()                                                                           \
    {                                                                                              \
        WM_SETFOCUS, 0, 0, 0, nullptr,                                                             \
            AFX_THUNK(p_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(m_.wParam)));         \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
#define ON_WM_KILLFOCUS()                                                                          \
    {                                                                                              \
        WM_KILLFOCUS, 0, 0, 0, nullptr,                                                            \
            AFX_THUNK(p_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(m_.wParam)));        \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
// Shared by the button and move messages. The coordinates must be read as signed, because a window
// that has captured the mouse also gets positions outside its client area: lParam 0x0005FFFD gives
// x = -3 and y = 5. The whole of wParam is passed as the key and button flags.
#define POSTCARD_ON_MOUSE(msg, fn)                                                                 \
    {                                                                                              \
        msg, 0, 0, 0, nullptr,                                                                     \
            AFX_THUNK(p_->fn(UINT(m_.wParam),                                                      \
                             CPoint(SHORT(LOWORD(m_.lParam)), SHORT(HIWORD(m_.lParam))));          \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
// The mouse handlers in this group share the signature (UINT, CPoint), so the compiler would
// accept a message paired with the wrong handler. The pairing has to be kept right by hand.
#define ON_WM_MOUSEMOVE() POSTCARD_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() POSTCARD_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() POSTCARD_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() POSTCARD_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() POSTCARD_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() POSTCARD_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() POSTCARD_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() POSTCARD_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() POSTCARD_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
// Needs its own form because wParam holds both flags and rotation. 0xFF880008 gives flags 0x0008
// and, through the signed short, a zDelta of -120; without the cast it would read as 65416. The
// handler's BOOL is returned as the message result.
#define ON_WM_MOUSEWHEEL()                                                                         \
    {                                                                                              \
        WM_MOUSEWHEEL, 0, 0, 0, nullptr,                                                           \
            AFX_THUNK(return p_->OnMouseWheel(                                                     \
                LOWORD(m_.wParam), short(HIWORD(m_.wParam)),                                       \
                CPoint(SHORT(LOWORD(m_.lParam)), SHORT(HIWORD(m_.lParam))));)                      \
    }                                                                                              \
    ,
// The low word of lParam is the repeat count and the high word the flags, so a bit of lParam
// appears 16 places lower in nFlags. With lParam 0x40000001 the count is 1 and nFlags is 0x4000,
// the Windows mark for a key that was already down.
#define POSTCARD_ON_KEY(msg, fn)                                                                   \
    {                                                                                              \
        msg, 0, 0, 0, nullptr,                                                                     \
            AFX_THUNK(p_->fn(UINT(m_.wParam), LOWORD(m_.lParam), HIWORD(m_.lParam)); return 0;)    \
    }                                                                                              \
    ,
#define ON_WM_KEYDOWN() POSTCARD_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() POSTCARD_ON_KEY(WM_KEYUP, OnKeyUp)
// Uses the same unpacking as the key messages, but in Windows nChar is a character code here and a
// virtual key code in WM_KEYDOWN and WM_KEYUP.
#define ON_WM_CHAR() POSTCARD_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() POSTCARD_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
// Windows sends lParam with all bits set when the menu is requested from the keyboard. The signed
// casts turn 0xFFFF, 0xFFFF into the point (-1, -1), which a handler can test for before choosing
// its own position.
#define ON_WM_CONTEXTMENU()                                                                        \
    {                                                                                              \
        WM_CONTEXTMENU, 0, 0, 0, nullptr,                                                          \
            AFX_THUNK(                                                                             \
                p_->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(m_.wParam)),             \
                                  CPoint(SHORT(LOWORD(m_.lParam)), SHORT(HIWORD(m_.lParam))));     \
                return 0;)                                                                         \
    }                                                                                              \
    ,
// The handle in wParam is the one to pass to DragQueryFile, first with index 0xFFFFFFFF for the
// count and then with 0 up to count - 1.
#define ON_WM_DROPFILES()                                                                          \
    {                                                                                              \
        WM_DROPFILES, 0, 0, 0, nullptr,                                                            \
            AFX_THUNK(p_->OnDropFiles(reinterpret_cast<HDROP>(m_.wParam)); return 0;)              \
    }                                                                                              \
    ,
// The low word of lParam is the hit-test code and the high word the mouse message that caused the
// request: 0x02000001 gives 1 and 0x0200. The handler's result is returned, since in Windows TRUE
// stops further cursor processing.
#define ON_WM_SETCURSOR()                                                                          \
    {                                                                                              \
        WM_SETCURSOR, 0, 0, 0, nullptr,                                                            \
            AFX_THUNK(return p_->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(m_.wParam)),  \
                                             LOWORD(m_.lParam), HIWORD(m_.lParam));)               \
    }                                                                                              \
    ,
// wParam 0x00640005 gives code 5 and position 100. The position passes through SHORT before it
// becomes UINT, so 0xFFFB arrives as a value that int(nPos) turns back into -5. For ranges beyond
// 16 bits use nTrackPos from GetScrollInfo. The reinterpret_cast works with CScrollBar only
// declared, but checks nothing: lParam must name a scroll bar, or be null as Windows has it for
// the window's own bars.
#define ON_WM_HSCROLL()                                                                            \
    {                                                                                              \
        WM_HSCROLL, 0, 0, 0, nullptr,                                                              \
            AFX_THUNK(p_->OnHScroll(LOWORD(m_.wParam), SHORT(HIWORD(m_.wParam)),                   \
                                    reinterpret_cast<CScrollBar*>(                                 \
                                        CWnd::FromHandle(reinterpret_cast<HWND>(m_.lParam))));     \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
// Packed exactly like WM_HSCROLL, so only the message tells a handler the direction.
#define ON_WM_VSCROLL()                                                                            \
    {                                                                                              \
        WM_VSCROLL, 0, 0, 0, nullptr,                                                              \
            AFX_THUNK(p_->OnVScroll(LOWORD(m_.wParam), SHORT(HIWORD(m_.wParam)),                   \
                                    reinterpret_cast<CScrollBar*>(                                 \
                                        CWnd::FromHandle(reinterpret_cast<HWND>(m_.lParam))));     \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
// wParam is passed unmasked. Windows uses its low four bits internally, so a handler compares nID
// & 0xFFF0 with the SC_ codes. lParam is handed on as it came, because its meaning depends on the
// command.
#define ON_WM_SYSCOMMAND()                                                                         \
    {                                                                                              \
        WM_SYSCOMMAND, 0, 0, 0, nullptr,                                                           \
            AFX_THUNK(p_->OnSysCommand(UINT(m_.wParam), m_.lParam); return 0;)                     \
    }                                                                                              \
    ,
// The returned value is the answer itself, a hit-test code, so the thunk must pass it back. In
// Windows the point is in screen coordinates, which are negative on a monitor left of or above the
// primary one.
#define ON_WM_NCHITTEST()                                                                          \
    {                                                                                              \
        WM_NCHITTEST, 0, 0, 0, nullptr,                                                            \
            AFX_THUNK(return p_->OnNcHitTest(                                                      \
                CPoint(SHORT(LOWORD(m_.lParam)), SHORT(HIWORD(m_.lParam))));)                      \
    }                                                                                              \
    ,
// wParam is a CMenu pointer here, not the menu handle that Windows sends. lParam 0x00010002 means
// the popup at index 2 and, from the nonzero high word, the system menu.
#define ON_WM_INITMENUPOPUP()                                                                      \
    {                                                                                              \
        WM_INITMENUPOPUP, 0, 0, 0, nullptr,                                                        \
            AFX_THUNK(p_->OnInitMenuPopup(reinterpret_cast<CMenu*>(m_.wParam), LOWORD(m_.lParam),  \
                                          BOOL(HIWORD(m_.lParam)));                                \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
// The window that gains the capture is in lParam, not in wParam as with the focus messages.
#define ON_WM_CAPTURECHANGED()                                                                     \
    {                                                                                              \
        WM_CAPTURECHANGED, 0, 0, 0, nullptr,                                                       \
            AFX_THUNK(p_->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(m_.lParam)));   \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
// In Windows this message follows the query in both cases. A FALSE bEnding means the session goes
// on, so final cleanup depends on the flag.
#define ON_WM_ENDSESSION()                                                                         \
    { WM_ENDSESSION, 0, 0, 0, nullptr, AFX_THUNK(p_->OnEndSession(BOOL(m_.wParam)); return 0;) }   \
    ,
// The handler's answer must be returned: in Windows 0 refuses the end of the session, so a fixed
// return 0 as in the neighbouring entries would block it.
#define ON_WM_QUERYENDSESSION()                                                                    \
    { WM_QUERYENDSESSION, 0, 0, 0, nullptr, AFX_THUNK(return p_->OnQueryEndSession();) }           \
    ,
#define ON_WM_ENABLE()                                                                             \
    { WM_ENABLE, 0, 0, 0, nullptr, AFX_THUNK(p_->OnEnable(BOOL(m_.wParam)); return 0;) }           \
    ,
// In Windows the window losing activation and the one gaining it both get this message with the
// same words. The activated window is in lParam, so comparing it with p_ gives bActivate: for a
// switch from A to B the result is false in A and true in B.
#define ON_WM_MDIACTIVATE()                                                                        \
    {                                                                                              \
        WM_MDIACTIVATE, 0, 0, 0, nullptr,                                                          \
            AFX_THUNK(CWnd* a_ = CWnd::FromHandle(reinterpret_cast<HWND>(m_.lParam));              \
                      p_->OnMDIActivate(a_ == p_, a_,                                              \
                                        CWnd::FromHandle(reinterpret_cast<HWND>(m_.wParam)));      \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
// wParam names the window that caused the change. A handler compares it with its own window so
// that it does not answer its own palette change with another one.
#define ON_WM_PALETTECHANGED()                                                                     \
    {                                                                                              \
        WM_PALETTECHANGED, 0, 0, 0, nullptr,                                                       \
            AFX_THUNK(p_->OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(m_.wParam)));   \
                      return 0;)                                                                   \
    }                                                                                              \
    ,
// Passes the handler's result back, which in Windows tells whether the window realized its
// palette.
#define ON_WM_QUERYNEWPALETTE()                                                                    \
    { WM_QUERYNEWPALETTE, 0, 0, 0, nullptr, AFX_THUNK(return p_->OnQueryNewPalette();) }           \
    ,
#define ON_WM_DESTROYCLIPBOARD()                                                                   \
    { WM_DESTROYCLIPBOARD, 0, 0, 0, nullptr, AFX_THUNK(p_->OnDestroyClipboard(); return 0;) }      \
    ,

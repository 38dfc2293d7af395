/*
 * Gives CWnd objects the life and message flow of native Win32 windows on top of Qt widgets. Two
 * process-wide maps tie everything together: one from handle to window, one from widget to window,
 * and both must be kept in step with creation, subclassing and destruction. Qt events reach one
 * event filter, which finds the window by widget and has HandleEvent turn the event into a
 * message; WindowProc tries the message map first and DefWindowProc last. DefWindowProc can run
 * the widget's own Qt handling of the event being translated, so a handler that does not ask for
 * the default suppresses it. Because a handler may destroy its window, code here keeps the handle
 * and looks it up again after sending a message.
 */
#include "platform/ui/Wnd.h"

#include "platform/ui/ControlText.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {
// A function-local static is built on first use, so a window created during static initialisation
// of another unit still finds a working map. RegisterHandle adds entries and UnregisterHandle
// removes them.
std::unordered_map<HWND, CWnd*>& Handles() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}
// Keys are raw pointers used for lookup alone. One window can own two entries, for its widget and
// for its outer widget, and each must be erased before the address can be used again by a new
// widget.
std::unordered_map<const QWidget*, CWnd*>& Widgets() {
    static std::unordered_map<const QWidget*, CWnd*> map;
    return map;
}
// Handles are counted up and not taken from addresses, so the handle of a destroyed window is not
// given to a later one. That is what makes "store the HWND, then ask IsWindow" a valid test
// throughout this code.
UINT_PTR g_nextHandle = 0x10000;
// The hit of a child frame's title bar that WM_NCHITTEST answers by default, while it asks.
int g_outerHit = -1;
// Events being dispatched to windows now; a window destroyed meanwhile has its
// widget deleted later, when Qt has left the event.
int g_eventDepth = 0;
// Keys pressed as the layer saw them (for GetKeyState of keys that are not modifiers).
QHash<int, bool>& KeysToggled() {
    static QHash<int, bool> keys;
    return keys;
}
QHash<int, bool>& KeysDown() {
    static QHash<int, bool> keys;
    return keys;
}

// One pair of the table that VirtualKeyFromQt searches; letters, digits and function keys are
// computed there and need no entry.
struct VkEntry {
    int qtKey;
    UINT vk;
};
// Several Qt keys may share one virtual key: Return and Enter both give VK_RETURN, and Backtab
// gives VK_TAB, so Shift+Tab arrives as Tab with Shift held. The search takes the first match.
constexpr VkEntry kVirtualKeys[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD},
    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Kana_Lock, VK_KANA},
    {Qt::Key_Kanji, VK_KANJI},
    {Qt::Key_Henkan, VK_CONVERT},
    {Qt::Key_Muhenkan, VK_NONCONVERT},
    {Qt::Key_Period, 0xBE},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Semicolon, 0xBB},
    {Qt::Key_Colon, 0xBA},
};

// The buttons are those held after the event, as Qt reports them, so the message for a left
// release carries no MK_LBUTTON. A left press with Shift gives MK_LBUTTON | MK_SHIFT, that is 1 |
// 4 = 5.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// Packs x into the low and y into the high 16 bits as signed values. The point (-1, -1) becomes
// 0xFFFFFFFF, so a reader must sign-extend both halves; coordinates beyond -32768..32767 wrap.
LPARAM PointParam(QPoint p) {
    return MAKELPARAM(WORD(SHORT(p.x())), WORD(SHORT(p.y())));
}

// The files of one WM_DROPFILES.
struct DropFiles {
    // The object lives on the stack of HandleEvent and its address serves as the HDROP, so the
    // handle is valid only while WM_DROPFILES is being handled.
    QStringList paths;
    // Position in the coordinates of the widget that took the drop.
    QPoint point;
    QList<QByteArray> utf8;
};

// Receives the events of every window's widgets and hands them to the window.
class WndEventFilter : public QObject {
public:
    // The filter is created once and not deleted, so windows destroyed late in the program's life
    // can still remove it from their widgets and disconnect from it.
    static WndEventFilter* Instance() {
        static WndEventFilter* filter = new WndEventFilter;
        return filter;
    }
    bool eventFilter(QObject* obj, QEvent* e) override;
};
} // namespace

// Translation of Qt key codes to the virtual keys of key messages.
UINT VirtualKeyFromQt(int key) {
    // Qt numbers these keys in unbroken runs, as the virtual keys are, so an offset is enough:
    // Key_C is two past Key_A and gives 'C', 0x43. Letters are upper case whatever the Shift
    // state.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return UINT('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return UINT('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + UINT(key - Qt::Key_F1);
    for (const VkEntry& e : kVirtualKeys)
        if (e.qtKey == key) return e.vk;
    // Zero means there is no virtual key. The key handling then skips the key message and sends
    // just the characters, if the key has text.
    return 0;
}

// Joins the event filter and DeliverEvent to the window, and raises g_eventDepth around the
// handling so that a window destroyed inside it defers the deletion of its widget.
class WndEventBridge {
public:
    static bool Handle(CWnd* wnd, QWidget* w, QEvent* e) {
        ++g_eventDepth;
        // The callback is the widget's own handling, to be run if the message reaches its default.
        // QWidget::event is protected, while QObject::event is public and virtual, hence the cast.
        // Calling event() directly goes past the event filters, so this handling does not start
        // again from the top.
        const bool consumed =
            wnd->HandleEvent(w, e, [w](QEvent* ev) { return static_cast<QObject*>(w)->event(ev); });
        --g_eventDepth;
        return consumed;
    }
    static void Gone(CWnd* wnd, QWidget* w) { wnd->WidgetGone(w); }
};

// True stops Qt from handling the event further and false lets the widget have it as usual.
// Widgets without an entry in the map are left wholly to Qt.
bool WndEventFilter::eventFilter(QObject* obj, QEvent* e) {
    if (!obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    auto it = Widgets().find(w);
    if (it == Widgets().end()) return false;
    return WndEventBridge::Handle(it->second, w, e);
}

// For messages raised from a Qt signal. The depth count makes a handler that destroys the window
// hide its widget and delete it later, instead of deleting it while it is still emitting the
// signal.
LRESULT CWnd::SendFromQt(UINT message, WPARAM wParam, LPARAM lParam) {
    ++g_eventDepth;
    const LRESULT result = SendMessage(message, wParam, lParam);
    --g_eventDepth;
    return result;
}

// Takes the same path as the event filter for an event that did not come through it. False means
// that no window owns the widget or that the window left the event alone.
bool CWnd::DeliverEvent(QWidget* widget, QEvent* e) {
    auto it = Widgets().find(widget);
    return it != Widgets().end() && WndEventBridge::Handle(it->second, widget, e);
}

BOOL IsWindow(HWND hWnd) {
    return hWnd && Handles().count(hWnd) != 0;
}

CWnd::CWnd() = default;

// Ends the window without sending WM_DESTROY or WM_NCDESTROY; code that needs those messages has
// to call DestroyWindow first.
CWnd::~CWnd() {
    for (auto& [id, timer] : m_timers)
        delete timer;
    m_timers.clear();
    // Taken before the two members are cleared, as it would be lost afterwards.
    QWidget* outer = GetOuterWidget();
    if (m_widget) Widgets().erase(m_widget.data());
    if (m_outer) Widgets().erase(m_outer.data());
    if (m_widget) m_widget->removeEventFilter(WndEventFilter::Instance());
    if (m_outer) m_outer->removeEventFilter(WndEventFilter::Instance());
    UnregisterHandle();
    m_widget = nullptr;
    m_outer = nullptr;
    if (outer) {
        if (g_eventDepth > 0) {
            outer->hide();
            outer->deleteLater();
        } else {
            // Deleting the outer widget also deletes the Qt children inside it; windows that own
            // those children learn of it through WidgetGone.
            delete outer;
        }
    }
}

// There are no temporary window objects here, so both lookups are the same and an unknown or null
// handle gives nullptr.
CWnd* CWnd::FromHandle(HWND hWnd) {
    return FromHandlePermanent(hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto it = Handles().find(hWnd);
    return it == Handles().end() ? nullptr : it->second;
}

// Climbs the Qt parents until a registered widget turns up, so an inner part such as the viewport
// of a scroll area resolves to the window around it. A null widget gives nullptr.
CWnd* CWnd::FromWidget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = Widgets().find(w);
        if (it != Widgets().end()) return it->second;
    }
    return nullptr;
}

// Does nothing when the window already has a handle, so the handle stays the same for as long as
// the window lives.
void CWnd::RegisterHandle() {
    if (!m_hWnd) {
        m_hWnd = reinterpret_cast<HWND>(g_nextHandle++);
        Handles()[m_hWnd] = this;
    }
}

void CWnd::UnregisterHandle() {
    if (m_hWnd) Handles().erase(m_hWnd);
    m_hWnd = nullptr;
}

// Sets the widget that stands around the window's own one, such as the MDI subwindow of a child
// frame, and makes its events arrive here too. The previous outer widget is unhooked but not
// deleted.
void CWnd::SetOuterWidget(QWidget* outer) {
    if (m_outer) {
        Widgets().erase(m_outer.data());
        m_outer->removeEventFilter(WndEventFilter::Instance());
    }
    m_outer = outer;
    // If the outer widget is the window's own widget, its map entry and filter are already there;
    // a second registration is needed just for a separate one.
    if (outer && outer != m_widget) {
        Widgets()[outer] = this;
        outer->installEventFilter(WndEventFilter::Instance());
    }
}

// Adopts a widget that exists already. Unlike CreateEx it sends neither WM_CREATE nor WM_SIZE; the
// style bits are read back from the widget instead. Fails for a null widget or when this window
// has one.
BOOL CWnd::Attach(QWidget* widget) {
    if (!widget || m_widget) return FALSE;
    MessageQueue::Install();
    m_widget = widget;
    Widgets()[widget] = this;
    widget->installEventFilter(WndEventFilter::Instance());
    // Qt can delete the widget together with its parent, without DestroyWindow being called; this
    // signal tells the window. The raw pointer is captured as the key of the map entry and is not
    // dereferenced.
    QObject::connect(widget, &QObject::destroyed, WndEventFilter::Instance(),
                     [this, widget]() { WndEventBridge::Gone(this, widget); });
    RegisterHandle();
    SyncStyleFromWidget();
    return TRUE;
}

// Gives the widget back alive, with the filter and the destroyed connection taken off so that
// another window can attach it. The handle ends here, and copies of it held elsewhere no longer
// find a window.
QWidget* CWnd::Detach() {
    QWidget* w = m_widget.data();
    if (w) {
        Widgets().erase(w);
        w->removeEventFilter(WndEventFilter::Instance());
        QObject::disconnect(w, &QObject::destroyed, WndEventFilter::Instance(), nullptr);
    }
    m_widget = nullptr;
    UnregisterHandle();
    return w;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    // Our handles always belong to a window object already; subclassing hands the
    // widget over to this object.
    CWnd* other = FromHandlePermanent(hWnd);
    if (!other || other == this) return FALSE;
    // Attach issues a new handle and derives a few style bits from the widget, so the id and
    // styles must be saved before the other window lets go. Afterwards the hWnd passed in is dead;
    // use this object's own handle.
    const UINT id = other->m_nID;
    const DWORD style = other->m_dwStyle, exStyle = other->m_dwExStyle;
    QWidget* w = other->Detach();
    if (!Attach(w)) return FALSE;
    m_nID = id;
    // The control keeps its styles (tab stop, group, the kind's own bits).
    m_dwStyle = (style & ~(WS_VISIBLE | WS_DISABLED)) | (m_dwStyle & (WS_VISIBLE | WS_DISABLED));
    m_dwExStyle = exStyle;
    return TRUE;
}

// Searches the parent's nearest child windows by id. A null parent or an unknown id gives FALSE.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    CWnd* item = pParent ? pParent->GetDlgItem(int(nID)) : nullptr;
    return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

// Refreshes the visible and disabled bits and adds WS_CHILD for a widget with a parent; the other
// bits stay as they are, and WS_CHILD is not taken away here.
void CWnd::SyncStyleFromWidget() {
    if (!m_widget) return;
    // Visibility is asked relative to the parent, so a control in a dialog that has not been shown
    // yet still counts as WS_VISIBLE.
    m_dwStyle =
        (m_dwStyle & ~(WS_VISIBLE | WS_DISABLED)) |
        (m_widget->isVisibleTo(m_widget->parentWidget()) && !m_widget->isHidden() ? WS_VISIBLE
                                                                                  : 0) |
        (m_widget->isEnabled() ? 0 : WS_DISABLED);
    if (m_widget->parentWidget()) m_dwStyle |= WS_CHILD;
}

// The place to change the creation data: CreateEx reads the structure after this call. FALSE gives
// up the creation before there is a widget.
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

// Decides which kind of widget the window gets. A null result makes CreateEx fail before anything
// is registered.
QWidget* CWnd::CreateWidget(QWidget* parent, const CREATESTRUCT&) {
    return new QWidget(parent);
}

// WS_CHILD is added so that CreateEx takes nID as the control's id.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    return CreateExRect(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect,
                        CWnd::SafeHwnd(pParentWnd), nID, pContext);
}

BOOL CWnd::CreateExRect(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle, const RECT& rect, HWND hWndParent, UINT nIDorHMenu,
                        LPVOID lpParam) {
    // CW_USEDEFAULT is the smallest int, so subtracting it to get a width would overflow; the four
    // default values are passed on instead. Otherwise a rectangle (10, 20, 110, 70) becomes x 10,
    // y 20, width 100, height 50.
    if (rect.left == CW_USEDEFAULT)
        return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hWndParent, nIDorHMenu,
                        lpParam);
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, hWndParent, nIDorHMenu,
                    lpParam);
}

// Creation runs in a fixed order: creation data, widget, registration, geometry, scroll bars,
// WM_CREATE, WM_SIZE, and showing last, so that handlers meet a window with a handle and a size
// before it becomes visible. Fails if the object already has a widget.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, UINT nIDorHMenu,
                    LPVOID lpParam) {
    if (m_widget) return FALSE;
    MessageQueue::Install();
    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = LONG(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = reinterpret_cast<HMENU>(UINT_PTR(nIDorHMenu));
    cs.lpCreateParams = lpParam;
    // From here on the values are taken from cs and not from the parameters, since this call may
    // have changed them.
    if (!PreCreateWindow(cs)) return FALSE;

    m_dwStyle = DWORD(cs.style);
    m_dwExStyle = cs.dwExStyle;
    m_strClassName = cs.lpszClass ? cs.lpszClass : "";
    // The menu field doubles as the id of a child window; for other windows it is not read as an
    // id.
    if (m_dwStyle & WS_CHILD) m_nID = UINT(UINT_PTR(cs.hMenu));
    CWnd* parent = FromHandlePermanent(cs.hwndParent);
    QWidget* parentWidget = parent ? parent->GetWidget() : nullptr;
    QWidget* w = CreateWidget(parentWidget, cs);
    if (!w) return FALSE;
    m_widget = w;
    // The map entry, filter and handle come before any geometry change or message, because those
    // can already raise events and look this window up.
    Widgets()[w] = this;
    w->installEventFilter(WndEventFilter::Instance());
    QObject::connect(w, &QObject::destroyed, WndEventFilter::Instance(),
                     [this, w]() { WndEventBridge::Gone(this, w); });
    RegisterHandle();
    if (cs.lpszName) w->setWindowTitle(QString::fromUtf8(cs.lpszName));
    if (m_dwExStyle & WS_EX_ACCEPTFILES) w->setAcceptDrops(true);
    QWidget* outer = GetOuterWidget();
    // Windows without a Qt parent: a given position is treated as that of the frame by MoveWindow.
    // With x at CW_USEDEFAULT and a size of 640 by 480 just the size is applied and the place is
    // left to Qt. A default width is negative and so fails the cx > 0 test.
    if (!(m_dwStyle & WS_CHILD) || !outer->parentWidget()) {
        if (cs.x != CW_USEDEFAULT && cs.cx > 0)
            MoveWindow(cs.x, cs.y, cs.cx, cs.cy, FALSE);
        else if (cs.cx > 0 && cs.cx != CW_USEDEFAULT)
            outer->resize(cs.cx, cs.cy);
    } else if (cs.cx > 0 || cs.cy > 0) {
        // A child is placed in its parent's coordinates, and a negative size is raised to 0.
        outer->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    }
    if (m_dwStyle & WS_DISABLED) w->setEnabled(false);
    // Needs the final style and the handle, because each scroll bar it creates captures the handle
    // in its signal handlers.
    LayoutScrollBars();

    // A result of -1 is the one that refuses creation; other results count as success.
    if (WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // A WM_CREATE handler may have destroyed the window. The outer pointer taken above is then no
    // longer usable, so nothing below may run.
    if (!m_hWnd) return FALSE;
    CRect client;
    GetClientRect(&client);
    // The size is that of the client area without scroll bars, so handlers can lay out children
    // made in WM_CREATE before the window is shown.
    WindowProc(WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.Width()), WORD(client.Height())));
    if (m_dwStyle & WS_VISIBLE) {
        if (outer->parentWidget())
            outer->show();
        else
            ShowWindow(SW_SHOW);
    }
    return TRUE;
}

// Handles are collected before the first child is destroyed and looked up again one by one:
// destroying one child can end another, whose pointer would then dangle.
void CWnd::DestroyChildren() {
    QList<CWnd*> children;
    GetChildWindows(children);
    QList<HWND> handles;
    for (CWnd* c : children)
        handles.append(c->m_hWnd);
    for (HWND h : handles)
        if (CWnd* c = FromHandlePermanent(h)) c->DestroyWindow();
}

// WM_DESTROY goes out while the widget and the children still exist, then the children go, then
// the widget, and WM_NCDESTROY comes last with a valid handle but no widget. FALSE means there is
// no window, or that its destruction is already running.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || m_bInDestroy) return FALSE;
    // A handler of WM_DESTROY that calls DestroyWindow again is turned away by this flag.
    m_bInDestroy = TRUE;
    // Capture is given up while the widget is still registered, so that WM_CAPTURECHANGED can
    // reach this window.
    if (GetCapture() == this) ::ReleaseCapture();
    for (auto& [id, timer] : m_timers)
        delete timer;
    m_timers.clear();
    m_timerPending.clear();
    WindowProc(WM_DESTROY, 0, 0);
    DestroyChildren();
    QWidget* outer = GetOuterWidget();
    // Unhooked before the deletion; otherwise the destroyed signal would lead to WidgetGone for a
    // window that is already on its way out.
    if (m_widget) {
        Widgets().erase(m_widget.data());
        m_widget->removeEventFilter(WndEventFilter::Instance());
        QObject::disconnect(m_widget.data(), &QObject::destroyed, WndEventFilter::Instance(),
                            nullptr);
    }
    if (m_outer) {
        Widgets().erase(m_outer.data());
        m_outer->removeEventFilter(WndEventFilter::Instance());
    }
    m_widget = nullptr;
    m_outer = nullptr;
    if (outer) {
        // Inside an event the widget may still have calls of its own on the stack. It disappears
        // from view at once and is deleted when control is back in the event loop.
        if (g_eventDepth > 0) {
            outer->hide();
            outer->deleteLater();
        } else {
            delete outer;
        }
    }
    // Kept in a local, because OnNcDestroy clears the member and PostNcDestroy may delete the
    // object. The check below compares an address found by handle and does not read a member
    // first.
    const HWND h = m_hWnd;
    MessageQueue::Remove(h, 0);
    WindowProc(WM_NCDESTROY, 0, 0);
    // A handler of WM_NCDESTROY that kept the base's part from running: it runs now.
    // (A window whose PostNcDestroy deleted it has no handle any more.)
    if (FromHandlePermanent(h) == this) OnNcDestroy();
    return TRUE;
}

// Sends the same closing messages as DestroyWindow, but deletes no widget and does not walk the
// children, since Qt is tearing down the widget tree itself.
void CWnd::WidgetGone(QWidget* widget) {
    // Qt deleted the widget (its parent went): the window ends here.
    Widgets().erase(widget);
    if (m_outer == widget) {
        m_outer = nullptr;
        return;
    }
    // Without a handle, or with DestroyWindow already at work, the messages have been or will be
    // sent elsewhere.
    if (m_bInDestroy || !m_hWnd) return;
    m_bInDestroy = TRUE;
    for (auto& [id, timer] : m_timers)
        delete timer;
    m_timers.clear();
    // Cleared before WM_DESTROY, so its handlers find no widget here, in contrast to
    // DestroyWindow, where the widget still exists at that point.
    m_widget = nullptr;
    if (m_outer) {
        Widgets().erase(m_outer.data());
        m_outer = nullptr;
    }
    WindowProc(WM_DESTROY, 0, 0);
    const HWND h = m_hWnd;
    MessageQueue::Remove(h, 0);
    WindowProc(WM_NCDESTROY, 0, 0);
    if (FromHandlePermanent(h) == this) OnNcDestroy();
}

// Last call made on a window that ends; an override may delete the object here.
void CWnd::PostNcDestroy() {}

// Releases the handle and resets the destroy flag, after which the same object can be created
// again.
void CWnd::OnNcDestroy() {
    UnregisterHandle();
    m_bInDestroy = FALSE;
    // The main window's end is the program's end.
    if (AfxGetApp() && AfxGetApp()->m_pMainWnd == this) {
        AfxGetApp()->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    // Must stay last: the object may no longer exist when this returns.
    PostNcDestroy();
}

// ---- messages -------------------------------------------------------------------

namespace {
// Makes one message the current one for as long as the scope lives. The saved pointer forms a
// stack, so after a nested message Default sees the outer message again. The queue is given the
// address of a member, so the scope must not be outlived by its use.
struct CurrentMessageScope {
    MSG msg;
    const MSG* previous;
    CurrentMessageScope(HWND h, UINT m, WPARAM w, LPARAM l) : previous(MessageQueue::Current()) {
        msg.hwnd = h;
        msg.message = m;
        msg.wParam = w;
        msg.lParam = l;
        msg.time = GetTickCount();
        MessageQueue::SetCurrent(&msg);
    }
    ~CurrentMessageScope() { MessageQueue::SetCurrent(previous); }
};

// The Qt event being translated now, for the default handling of its message.
struct EventContext {
    // Window that the event is being translated for; together with the message it tells whether a
    // default call belongs to this event.
    CWnd* wnd = nullptr;
    // Message the event is being sent as now. One key event changes it from the key message to its
    // character messages.
    UINT message = 0;
    QEvent* event = nullptr;
    // The widget's own handling, borrowed from the caller of HandleEvent and valid just during
    // that call.
    const std::function<bool(QEvent*)>* base = nullptr;
    // Ensures the widget handles the event at most once, even if several messages of it reach
    // their default.
    bool baseDone = false;
    bool baseResult = false;
};
EventContext* g_event = nullptr;
} // namespace

// Calls the window procedure directly and returns its result; without a handle the answer is 0.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    CurrentMessageScope scope(m_hWnd, message, wParam, lParam);
    EventContext* saved = g_event;
    // A different message or window must not trigger the Qt handling of the event in progress, so
    // the context is hidden while it runs. Sending the same message to the same window keeps the
    // context.
    if (g_event && (g_event->wnd != this || g_event->message != message)) g_event = nullptr;
    const LRESULT result = WindowProc(message, wParam, lParam);
    // A handler may have deleted this object by now, so only locals and globals are touched from
    // here on.
    g_event = saved;
    return result;
}

// Queues the message and returns without waiting for it; the window may be gone by the time it is
// due.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return FALSE;
    MessageQueue::Post(m_hWnd, message, wParam, lParam);
    return TRUE;
}

// Works from handles, as a handler may destroy siblings. With bDeep the child is looked up once
// more after its own message, because handling it may have ended the child whose descendants come
// next.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) {
    (void)bOnlyPerm;
    QList<CWnd*> children;
    GetChildWindows(children);
    QList<HWND> handles;
    for (CWnd* c : children)
        handles.append(c->m_hWnd);
    for (HWND h : handles) {
        CWnd* c = FromHandlePermanent(h);
        if (!c) continue;
        c->SendMessage(message, wParam, lParam);
        if (bDeep && (c = FromHandlePermanent(h)))
            c->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

// A message with no handler, or a command or notification nobody took, falls through to the
// default. A handler that wants the default as well has to call Default itself.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The mark is cleared before the handler runs, so that a tick during the handler can queue the
    // next WM_TIMER.
    if (message == WM_TIMER) m_timerPending.erase(UINT_PTR(wParam));
    // Commands and notifications are routed by id and code through OnCommand and OnNotify and do
    // not use the lookup by message number below.
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *pResult = r;
            return TRUE;
        }
        return FALSE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message);
    if (!e) return FALSE;
    AFX_MSGCALL call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    *pResult = e->pfn(this, call);
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A message the program sent itself rather than one made from a key press.
    const bool sent = !(g_event && g_event->wnd == this && g_event->message == message);
    // First default of a translated event: the widget's own handling runs here. The flag is set
    // before the call, so a default reached from inside it does not start it a second time.
    if (!sent && !g_event->baseDone) {
        g_event->baseDone = true;
        g_event->baseResult = (*g_event->base)(g_event->event);
    }
    switch (message) {
    case WM_SYSCHAR:
        // Alt and a mnemonic sent to a frame open that menu of its bar.
        if (sent && m_widget)
            if (auto* mw = qobject_cast<QMainWindow*>(m_widget->window()))
                CMenu::OpenBarPopup(mw->menuBar(), QChar(char16_t(wParam)));
        return 0;
    case WM_KEYDOWN:
        // The arrow keys sent while a menu is open move its highlight.
        if (sent && (wParam == VK_DOWN || wParam == VK_UP))
            CMenu::StepOpenPopup(wParam == VK_DOWN ? 1 : -1);
        return 0;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    // The parent is asked first, and through this same default its parent in turn, so the
    // outermost window has first say. TRUE ends the matter; otherwise the widget drops its own
    // cursor and shows the inherited one.
    case WM_SETCURSOR:
        if (CWnd* parent = (m_dwStyle & WS_CHILD) ? GetParent() : nullptr)
            if (parent->SendMessage(WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (m_widget) m_widget->unsetCursor();
        return FALSE;
    // A child hands the wheel up to its parent, and so on until a handler takes it or a window
    // without WS_CHILD is reached. WM_CONTEXTMENU below climbs the same way.
    case WM_MOUSEWHEEL:
        if (CWnd* parent = (m_dwStyle & WS_CHILD) ? GetParent() : nullptr)
            return parent->SendMessage(message, wParam, lParam);
        return 0;
    case WM_CONTEXTMENU:
        if (CWnd* parent = (m_dwStyle & WS_CHILD) ? GetParent() : nullptr)
            return parent->SendMessage(message, wParam, lParam);
        return 0;
    case WM_NCHITTEST:
        // HandleOuterEvent sets the value while it asks about a title bar; at other times the
        // whole window counts as client area.
        return g_outerHit >= 0 ? g_outerHit : HTCLIENT;
    case WM_NCDESTROY:
        OnNcDestroy();
        return 0;
    case WM_QUERYENDSESSION:
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system and are masked off:
        // 0xF061 still means SC_CLOSE, 0xF060.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // Goes through WM_CLOSE and not straight to DestroyWindow, so a close handler can
            // still refuse.
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SETTEXT:
        // When ControlText::Set returns false, the text becomes the window title instead.
        if (m_widget &&
            !ControlText::Set(m_widget, QString::fromUtf8(reinterpret_cast<LPCTSTR>(lParam))))
            m_widget->setWindowTitle(QString::fromUtf8(reinterpret_cast<LPCTSTR>(lParam)));
        return TRUE;
    default:
        return 0;
    }
}

// Repeats the current message with its original parameters, so changes a handler made to its
// arguments have no effect. If the current message belongs to another window, as when a handler is
// called directly, nothing happens and the result is 0.
LRESULT CWnd::Default() {
    const MSG* msg = MessageQueue::Current();
    if (!msg || msg->hwnd != m_hWnd) return 0;
    return DefWindowProc(msg->message, msg->wParam, msg->lParam);
}

const MSG* CWnd::GetCurrentMessage() {
    return MessageQueue::Current();
}

// Has a value only while this window's paint event is being translated; at other times the
// rectangle is null.
QRect CWnd::CurrentPaintRect() const {
    if (g_event && g_event->wnd == this && g_event->event &&
        g_event->event->type() == QEvent::Paint)
        return static_cast<QPaintEvent*>(g_event->event)->rect();
    return QRect();
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word is the id and the high word the code: 0x000003E9 gives id 1001 and code 0.
    const UINT nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    CWnd* control = lParam ? FromHandle(reinterpret_cast<HWND>(lParam)) : nullptr;
    (void)control;
    // A command from a menu or accelerator (no control) is routed; disabled items do nothing.
    if (!lParam && nCode <= 1) {
        if (nID == 0) return FALSE; // a command needs an id
        // Asks the same update handler that greys the menu item whether the command is enabled
        // now. With no such handler it counts as enabled.
        struct Probe : CCmdUI {
            BOOL enabled = TRUE;
            void Enable(BOOL bOn) override {
                enabled = bOn;
                m_bEnableChanged = TRUE;
            }
            void SetCheck(int) override {}
            void SetText(LPCTSTR) override {}
        } probe;
        probe.m_nID = nID;
        // A disabled command is reported as handled, which keeps it from being passed on to a
        // default.
        if (OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr) && !probe.enabled) return TRUE;
        return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
    }
    // Notifications from a control go by their own code and are not subject to the enabled check.
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nmhdr = reinterpret_cast<NMHDR*>(lParam);
    if (!nmhdr) return FALSE;
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = nmhdr;
    // The message number in the high word sets notifications apart from plain command codes. A
    // code of -2 gives 0x004EFFFE, as WM_NOTIFY is 0x004E.
    return OnCmdMsg(UINT(wParam), int(MAKELONG(WORD(nmhdr->code), WM_NOTIFY)), &notify, nullptr);
}

// FALSE lets the message go on to normal dispatch; TRUE would mean it has been dealt with.
BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Offers the message to its target and then to one parent after another until one returns TRUE.
// The window hWndStop still gets its turn, as the comparison follows its call.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (CWnd* w = FromHandlePermanent(pMsg->hwnd); w; w = w->GetParent()) {
        if (w->PreTranslateMessage(pMsg)) return TRUE;
        if (w->m_hWnd == hWndStop) break;
        // The walk stays within one top-level window: a dialog's keys are not its
        // owner frame's accelerators.
        if (w->GetOuterWidget() && w->GetOuterWidget()->isWindow()) break;
    }
    return FALSE;
}

// ---- Qt events to messages ------------------------------------------------------

namespace {
// The part of a child frame's title bar under a point, by the style that draws it.
struct TitleHit {
    QStyle::SubControl control;
    // Hit code that WM_NCHITTEST answers by default for this part.
    int hit;
    // System command sent when the button is clicked; 0 marks parts that are not command buttons.
    UINT command;
};
constexpr TitleHit kTitleHits[] = {
    {QStyle::SC_TitleBarCloseButton, HTCLOSE, SC_CLOSE},
    {QStyle::SC_TitleBarMaxButton, HTMAXBUTTON, SC_MAXIMIZE},
    {QStyle::SC_TitleBarNormalButton, HTMAXBUTTON, SC_RESTORE},
    {QStyle::SC_TitleBarMinButton, HTMINBUTTON, SC_MINIMIZE},
    {QStyle::SC_TitleBarSysMenu, HTSYSMENU, 0},
    {QStyle::SC_TitleBarLabel, HTCAPTION, 0},
};
// Builds the option the style would draw the title bar with and asks the style what lies under the
// point. Null means the point is outside the bar or on a part the table does not list.
const TitleHit* HitTitleBar(QMdiSubWindow* sub, QPoint pos) {
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = int(sub->windowState());
    opt.text = sub->windowTitle();
    // A maximised subwindow draws no frame, so its bar starts at 0. With a frame of 4, a width of
    // 300 and a height of 24 the bar is at (4, 4) and measures 292 by 24.
    const int border =
        sub->isMaximized()
            ? 0
            : sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(border, border, sub->width() - 2 * border, height);
    if (!opt.rect.contains(pos)) return nullptr;
    const QStyle::SubControl control =
        sub->style()->hitTestComplexControl(QStyle::CC_TitleBar, &opt, pos, sub);
    for (const TitleHit& t : kTitleHits)
        if (t.control == control) return &t;
    return nullptr;
}
// Button on which the last press landed. A release compares against it by address, which works
// because both pointers come from the same table.
const TitleHit* g_titlePress = nullptr;
} // namespace

bool CWnd::HandleOuterEvent(QWidget* widget, QEvent* e) {
    // The outer window of a child frame: its title bar and closing belong to the frame,
    // as the system commands and non-client hit tests of the framework's child frames.
    auto* sub = qobject_cast<QMdiSubWindow*>(widget);
    switch (e->type()) {
    case QEvent::Close:
        // Qt must not close the subwindow by itself; whether it goes is up to the handler of
        // WM_CLOSE.
        e->ignore();
        SendMessage(WM_CLOSE);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (!sub || me->button() != Qt::LeftButton) return false;
        const TitleHit* t = HitTitleBar(sub, me->position().toPoint());
        if (!t) return false;
        const QPoint global = me->globalPosition().toPoint();
        // Set just around the query, so that DefWindowProc returns this part; a handler of
        // WM_NCHITTEST can still give another answer.
        g_outerHit = t->hit;
        const LRESULT hit = SendMessage(WM_NCHITTEST, 0, PointParam(global));
        g_outerHit = -1;
        if (hit == HTCLIENT || hit == HTNOWHERE)
            return true; // the frame keeps its title bar closed
        // A double click on the caption switches between maximised and normal size.
        if (e->type() == QEvent::MouseButtonDblClick && t->hit == HTCAPTION) {
            SendMessage(WM_SYSCOMMAND, sub->isMaximized() ? SC_RESTORE : SC_MAXIMIZE,
                        PointParam(global));
            return true;
        }
        if (!t->command) return false; // moving and the system menu stay Qt's
        // The press is consumed so that Qt does not work the button itself; the command waits for
        // the release.
        if (e->type() == QEvent::MouseButtonPress) {
            g_titlePress = t;
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            // The command is sent when the release hits the button that was pressed, so sliding to
            // another button before letting go does nothing.
            const bool same = g_titlePress == t;
            g_titlePress = nullptr;
            if (same) SendMessage(WM_SYSCOMMAND, t->command, PointParam(global));
            return true;
        }
        return true;
    }
    default:
        return false;
    }
}

// Input events send their message first and run the widget's own handling only when the message
// reaches its default. State changes such as resize, focus or show run it first, so that handlers
// see the new state. False leaves the event to Qt.
bool CWnd::HandleEvent(QWidget* widget, QEvent* e, const std::function<bool(QEvent*)>& base) {
    const bool isOuter = widget != m_widget;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    HDROP hDrop = nullptr;
    DropFiles drop;
    // Sends a message as the translation of this event, which lets DefWindowProc run the widget's
    // handling. The previous context is put back afterwards because events nest. Once WindowProc
    // returns the window may be gone, so just locals and globals are used.
    auto send = [&](UINT msg, WPARAM wp, LPARAM lp) -> bool {
        EventContext ctx;
        ctx.wnd = this;
        ctx.message = msg;
        ctx.event = e;
        ctx.base = &base;
        EventContext* saved = g_event;
        g_event = &ctx;
        const HWND h = m_hWnd;
        {
            CurrentMessageScope scope(h, msg, wp, lp);
            WindowProc(msg, wp, lp);
        }
        g_event = saved;
        return ctx.baseDone ? ctx.baseResult || true : true;
    };

    if (isOuter) return HandleOuterEvent(widget, e);

    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        const bool press = e->type() == QEvent::MouseButtonPress;
        const bool dbl = e->type() == QEvent::MouseButtonDblClick;
        const bool release = e->type() == QEvent::MouseButtonRelease;
        const int button = me->button() == Qt::RightButton    ? 1
                           : me->button() == Qt::MiddleButton ? 2
                                                              : 0;
        static constexpr UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static constexpr UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        static constexpr UINT kDbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
        message = press ? kDown[button] : dbl ? kDbl[button] : release ? kUp[button] : WM_MOUSEMOVE;
        MessageQueue::NoteInput(message);
        wParam = MouseFlags(me->buttons(), me->modifiers());
        lParam = PointParam(me->position().toPoint());
        // The cursor is settled before the mouse message, as Windows does it, but not on a release
        // or while a window holds the capture.
        if (!release && !GetCapture())
            SendMessage(WM_SETCURSOR, WPARAM(m_hWnd), MAKELPARAM(HTCLIENT, WORD(message)));
        // The cursor handler may have destroyed the window; the event is then finished.
        if (!m_hWnd) return true;
        send(message, wParam, lParam);
        // Without this Qt would offer an ignored mouse event to the parent widget, and a second
        // window would receive it.
        e->accept();
        return true;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        MessageQueue::NoteInput(WM_MOUSEWHEEL);
        // Low word: buttons and modifiers; high word: signed turn, 120 for one notch of a usual
        // wheel. One notch towards the user is -120, or 0xFF88.
        wParam = MAKEWPARAM(WORD(MouseFlags(we->buttons(), we->modifiers())),
                            WORD(SHORT(we->angleDelta().y())));
        // The wheel position is in screen coordinates, unlike that of the other mouse messages.
        lParam = PointParam(we->globalPosition().toPoint());
        send(WM_MOUSEWHEEL, wParam, lParam);
        return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Qt offers an ignored key event to the parent widgets. Such an event has already been
        // turned into messages once and must not be again.
        if (MessageQueue::IsPropagated(e)) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        const bool down = e->type() == QEvent::KeyPress;
        const UINT vk = VirtualKeyFromQt(ke->key());
        const bool alt = ke->modifiers() & Qt::AltModifier;
        const QString text = down ? ke->text() : QString();
        // With neither a virtual key nor text there is no message to send, so Qt keeps the event.
        if (!vk && text.isEmpty()) return false;
        // Lock keys change their toggle state with each press, as the system counts them.
        if (down && !ke->isAutoRepeat() && !KeysDown().value(int(vk)))
            KeysToggled()[int(vk)] = !KeysToggled().value(int(vk));
        // Stored after the toggle test above, which needs the previous state to recognise a fresh
        // press.
        KeysDown()[int(vk)] = down;
        message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        MessageQueue::NoteInput(message);
        // Bit 0 is a repeat count of 1, bit 30 says the key was down before, bit 31 marks a
        // release. First press 1, auto-repeat 0x40000001, release 0xC0000001.
        lParam = LPARAM(1 | (ke->isAutoRepeat() ? (1 << 30) : 0) | (down ? 0 : (3u << 30)));
        // One key event gives its key message and its characters; the widget's own
        // handling runs at most once, when one of them asks for the default.
        EventContext ctx;
        ctx.wnd = this;
        ctx.event = e;
        ctx.base = &base;
        EventContext* saved = g_event;
        const HWND h = m_hWnd;
        if (vk) {
            ctx.message = message;
            g_event = &ctx;
            CurrentMessageScope scope(h, message, vk, lParam);
            WindowProc(message, vk, lParam);
        }
        // Pressing the A key without Shift sends WM_KEYDOWN with 0x41 and then WM_CHAR with 0x61.
        // A release has no text and so sends no characters.
        const UINT charMsg = alt ? WM_SYSCHAR : WM_CHAR;
        for (QChar ch : text) {
            // The key message, or an earlier character, may have destroyed the window, and with it
            // this object; the copied handle is what can still be asked.
            if (!IsWindow(h)) break;
            ctx.message = charMsg;
            g_event = &ctx;
            CurrentMessageScope scope(h, charMsg, ch.unicode(), lParam);
            WindowProc(charMsg, ch.unicode(), lParam);
        }
        g_event = saved;
        // When the widget's own handling ran and ignored the key, the event stays ignored so that
        // Qt passes it to the parent, marked against a second translation. In other cases it ends
        // here.
        if (ctx.baseDone && !e->isAccepted())
            MessageQueue::MarkPropagated(e);
        else
            e->accept();
        return true;
    }
    case QEvent::InputMethod: {
        auto* ie = static_cast<QInputMethodEvent*>(e);
        // A window that does not handle characters keeps Qt's own input method handling.
        if (!FindMessageEntry(WM_CHAR)) return false;
        // Only committed text becomes messages, one per UTF-16 unit; text still being composed is
        // not sent.
        for (QChar ch : ie->commitString()) {
            if (!m_hWnd) break;
            send(WM_CHAR, ch.unicode(), 1);
        }
        e->accept();
        return true;
    }
    case QEvent::Resize: {
        auto* re = static_cast<QResizeEvent*>(e);
        QWidget* outer = GetOuterWidget();
        const UINT type = outer->isMinimized()   ? SIZE_MINIMIZED
                          : outer->isMaximized() ? SIZE_MAXIMIZED
                                                 : SIZE_RESTORED;
        // The widget takes its new size first, so handlers of WM_SIZE work with finished geometry.
        base(e);
        (void)re;
        // The bars move before the client area is measured, because their place is subtracted from
        // it.
        LayoutScrollBars();
        CRect client;
        GetClientRect(&client);
        SendMessage(WM_SIZE, type, MAKELPARAM(WORD(client.Width()), WORD(client.Height())));
        return true;
    }
    case QEvent::Move: {
        base(e);
        SendMessage(WM_MOVE, 0, PointParam(m_widget->pos()));
        return true;
    }
    case QEvent::FocusIn:
        base(e);
        SendMessage(WM_SETFOCUS, 0, 0);
        return true;
    case QEvent::FocusOut: {
        base(e);
        // Qt has moved the focus already: the window taking it, as Windows
        // tells it, is the one round the new focus widget.
        CWnd* next = nullptr;
        // The result stays null when focus leaves the program or goes to a widget that no window
        // owns.
        for (QWidget* f = QApplication::focusWidget(); f && !next; f = f->parentWidget())
            next = CWnd::FromWidget(f);
        SendMessage(WM_KILLFOCUS, WPARAM(next ? next->GetSafeHwnd() : nullptr), 0);
        return true;
    }
    case QEvent::Close:
        // Refused towards Qt, which would otherwise hide the widget; the handler of WM_CLOSE
        // decides whether it goes.
        e->ignore();
        SendMessage(WM_CLOSE);
        return true;
    case QEvent::Show:
    case QEvent::Hide:
        base(e);
        SendMessage(WM_SHOWWINDOW, e->type() == QEvent::Show, 0);
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Qt sends activation events to the widgets inside a window too; WM_ACTIVATE is meant for
        // the top-level one.
        if (!m_widget->isWindow()) return false;
        base(e);
        SendMessage(WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
        return true;
    case QEvent::EnabledChange:
        base(e);
        SendMessage(WM_ENABLE, m_widget->isEnabled(), 0);
        return true;
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(e);
        // The point (-1, -1) is the Windows convention for a context menu opened by keyboard; with
        // the mouse it is the screen position.
        const QPoint p =
            ce->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : ce->globalPos();
        send(WM_CONTEXTMENU, WPARAM(m_hWnd), PointParam(p));
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDropEvent is the common base of the enter and move events. Unless the proposed action
        // is accepted here, Qt delivers no Drop event.
        auto* de = static_cast<QDropEvent*>(e);
        if ((m_dwExStyle & WS_EX_ACCEPTFILES) && de->mimeData()->hasUrls()) {
            de->acceptProposedAction();
            return true;
        }
        return base(e);
    }
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(e);
        if (!(m_dwExStyle & WS_EX_ACCEPTFILES) || !de->mimeData()->hasUrls()) return base(e);
        // URLs that are not local files are left out, so the list may be shorter than what was
        // dragged.
        for (const QUrl& url : de->mimeData()->urls())
            if (url.isLocalFile()) drop.paths.append(url.toLocalFile());
        drop.point = de->position().toPoint();
        // The handle points at a local of this call; a handler must take the paths out before it
        // returns.
        hDrop = reinterpret_cast<HDROP>(&drop);
        de->acceptProposedAction();
        MessageQueue::NoteInput(WM_DROPFILES);
        send(WM_DROPFILES, WPARAM(hDrop), 0);
        return true;
    }
    case QEvent::Paint:
        // Without a WM_PAINT handler the widget paints itself as usual. With one, the widget's own
        // painting happens only if the handler calls the default.
        if (!FindMessageEntry(WM_PAINT)) return false;
        send(WM_PAINT, 0, 0);
        return true;
    default:
        return false;
    }
}

// Three uses in one: index 0xFFFFFFFF gives the number of files, a null buffer the length of a
// path without its terminator, otherwise the path is copied.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPTSTR lpszFile, UINT cch) {
    auto* drop = reinterpret_cast<DropFiles*>(hDrop);
    if (!drop) return 0;
    if (iFile == 0xFFFFFFFF) return UINT(drop->paths.size());
    if (iFile >= UINT(drop->paths.size())) return 0;
    const QByteArray utf8 = drop->paths.at(int(iFile)).toUtf8();
    if (!lpszFile || cch == 0) return UINT(utf8.size());
    // Lengths are UTF-8 bytes and one is kept for the terminator: a 10-byte path with cch 5 copies
    // 4 bytes, adds the zero and returns 4.
    const UINT n = std::min<UINT>(UINT(utf8.size()), cch - 1);
    memcpy(lpszFile, utf8.constData(), n);
    lpszFile[n] = 0;
    return n;
}

// Nothing to release, as the drop data belongs to the event handling that sent the message.
void DragFinish(HDROP) {}

BOOL DragQueryPoint(HDROP hDrop, POINT* ppt) {
    auto* drop = reinterpret_cast<DropFiles*>(hDrop);
    if (!drop || !ppt) return FALSE;
    ppt->x = drop->point.x();
    ppt->y = drop->point.y();
    return TRUE;
}

// ---- default handlers -----------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) {
    // The handlers in this block are the end of the chain for overrides that call their base. They
    // ignore their arguments and let Default repeat the current message with its original
    // parameters.
    return int(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnPaint() {
    // During a translated paint event this lets the widget paint itself, so an override may draw
    // over the result after calling the base.
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return BOOL(Default());
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnClose() {
    // The default for WM_CLOSE destroys the window. An override should touch no members after
    // calling this if PostNcDestroy deletes the object.
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return BOOL(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    // Lets the widget process the key itself, for instance to move the caret in an edit field; an
    // override that omits this call swallows the key.
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnDropFiles(HDROP) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return BOOL(Default());
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnEndSession(BOOL) {
    Default();
}
BOOL CWnd::OnQueryEndSession() {
    return BOOL(Default());
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*) {
    Default();
}
void CWnd::OnPaletteChanged(CWnd*) {
    Default();
}
BOOL CWnd::OnQueryNewPalette() {
    return BOOL(Default());
}
void CWnd::OnDestroyClipboard() {
    Default();
}

// ---- window operations ----------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) {
    // Acts on the outer widget, since that is what appears on the screen. The result is whether
    // the window was visible before the call, not whether it succeeded.
    QWidget* w = GetOuterWidget();
    if (!w) return FALSE;
    const BOOL wasVisible = w->isVisible();
    switch (nCmdShow) {
    case SW_HIDE:
        w->hide();
        break;
    // SW_MAXIMIZE has the same value as SW_SHOWMAXIMIZED, so the system command for maximising
    // ends here too.
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        w->showMinimized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE:
    case SW_SHOWDEFAULT:
        w->showNormal();
        break;
    default:
        w->show();
        break;
    }
    // Qt does not show a child that was hidden explicitly when its parent appears, so the inner
    // widget is shown as well.
    if (m_widget && m_widget != w && nCmdShow != SW_HIDE) m_widget->show();
    m_dwStyle = nCmdShow == SW_HIDE ? (m_dwStyle & ~WS_VISIBLE) : (m_dwStyle | WS_VISIBLE);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
    QWidget* w = GetOuterWidget();
    return w && w->isVisible();
}

// Paints at once, before returning, whereas Invalidate just schedules a paint that Qt may merge
// with others.
void CWnd::UpdateWindow() {
    if (m_widget && m_widget->isVisible()) m_widget->repaint();
}

void CWnd::Invalidate(BOOL) {
    if (m_widget) m_widget->update();
}

// A null rectangle stands for the whole widget. The right and bottom edges are exclusive: (10, 20,
// 30, 50) is a width of 20 and a height of 30.
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL) {
    if (!m_widget) return;
    if (!lpRect)
        m_widget->update();
    else
        m_widget->update(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                               lpRect->bottom - lpRect->top));
}

// Qt tracks what needs painting, so a paint already scheduled is not cancelled by this.
void CWnd::ValidateRect(LPCRECT) {}

// The order matters: the area is marked first, then painted at once if asked.
BOOL CWnd::RedrawWindow(LPCRECT lpRect, void*, UINT flags) {
    if (flags & RDW_INVALIDATE) InvalidateRect(lpRect);
    if (flags & RDW_UPDATENOW) UpdateWindow();
    return TRUE;
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL) {
    QWidget* w = GetOuterWidget();
    if (!w) return;
    if (w->isWindow()) {
        // Window rectangles include the frame; Qt places the frame and sizes the client.
        const QRect frame = w->frameGeometry(), client = w->geometry();
        // Width and height taken up by the frame. With a client of 400 by 300 in a frame of 416 by
        // 339, a request for 640 by 480 sizes the client to 624 by 441.
        const int dw = frame.width() - client.width(), dh = frame.height() - client.height();
        w->move(x, y);
        w->resize(std::max(nWidth - dw, 0), std::max(nHeight - dh, 0));
    } else {
        w->setGeometry(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
    }
}

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    QWidget* w = GetOuterWidget();
    if (!w) return FALSE;
    CRect r;
    GetWindowRect(&r);
    // A child is positioned in its parent's client coordinates, so the current screen rectangle is
    // converted before the new values are mixed in.
    if (!w->isWindow() && GetParent()) GetParent()->ScreenToClient(&r);
    // Moves the rectangle without changing its size. From (50, 60, 150, 110) a move to (10, 20)
    // with SWP_NOSIZE gives (10, 20, 110, 70).
    if (!(nFlags & SWP_NOMOVE)) r.OffsetRect(x - r.left, y - r.top);
    if (!(nFlags & SWP_NOSIZE)) {
        r.right = r.left + cx;
        r.bottom = r.top + cy;
    }
    if (!(nFlags & (SWP_NOMOVE)) || !(nFlags & SWP_NOSIZE)) MoveWindow(&r);
    // Only "on top", a null pWndInsertAfter, changes the stacking; placing behind a particular
    // window leaves it as it is.
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter == nullptr) w->raise();
    if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

// The origin is (0, 0), so right and bottom are the size. A widget of 300 by 200 with a vertical
// bar 17 wide gives 283 by 200. Bars are asked for visibility relative to the widget, so the
// answer also holds before the window is shown.
void CWnd::GetClientRect(LPRECT lpRect) const {
    *lpRect = RECT{};
    if (!m_widget) return;
    // The window's scroll bars lie outside its client area, as on the system.
    lpRect->right = m_widget->width() -
                    (m_bars[1] && m_bars[1]->isVisibleTo(m_widget) ? m_bars[1]->width() : 0);
    lpRect->bottom = m_widget->height() -
                     (m_bars[0] && m_bars[0]->isVisibleTo(m_widget) ? m_bars[0]->height() : 0);
    lpRect->right = std::max(lpRect->right, LONG(0));
    lpRect->bottom = std::max(lpRect->bottom, LONG(0));
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    *lpRect = RECT{};
    QWidget* w = GetOuterWidget();
    if (!w) return;
    // A top-level window includes its frame; a child has none and is mapped to the screen from its
    // own corner. Right and bottom are computed from the size because QRect::right() is one less
    // than the exclusive edge a RECT holds.
    QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    *lpRect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CWnd::ClientToScreen(LPPOINT p) const {
    if (!m_widget) return;
    const QPoint g = m_widget->mapToGlobal(QPoint(p->x, p->y));
    p->x = g.x();
    p->y = g.y();
}

// A RECT is laid out as two points, left/top and right/bottom, so both corners can be converted in
// place.
void CWnd::ClientToScreen(LPRECT r) const {
    ClientToScreen(reinterpret_cast<LPPOINT>(&r->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPPOINT p) const {
    if (!m_widget) return;
    const QPoint l = m_widget->mapFromGlobal(QPoint(p->x, p->y));
    p->x = l.x();
    p->y = l.y();
}

void CWnd::ScreenToClient(LPRECT r) const {
    ScreenToClient(reinterpret_cast<LPPOINT>(&r->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    QWidget* w = GetOuterWidget();
    if (!w) return;
    CRect area;
    CWnd* owner = pAlternateOwner ? pAlternateOwner : (m_pOwner ? m_pOwner : GetParent());
    // A window of its own is owned by a top-level window: one opened from a
    // view or a document window stands over the program's window.
    if (owner && w->isWindow())
        if (CWnd* top = owner->GetTopLevelParent()) owner = top;
    // An owner without a window cannot be measured; the window is then centred on the screen.
    if (owner && !owner->GetSafeHwnd()) owner = nullptr;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (owner) {
        owner->GetWindowRect(&area);
        // The owner's centre decides the screen; if it lies on none, the primary screen stays in
        // use.
        if (QScreen* at =
                QGuiApplication::screenAt(QPoint(area.CenterPoint().x, area.CenterPoint().y)))
            screen = at;
    } else if (screen) {
        const QRect g = screen->availableGeometry();
        area.SetRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1);
    }
    CRect mine;
    GetWindowRect(&mine);
    // Half the spare room goes on each side: an area 1000 wide and a window 400 wide give an
    // offset of 300. A window larger than the area starts before its edge.
    int x = area.left + (area.Width() - mine.Width()) / 2;
    int y = area.top + (area.Height() - mine.Height()) / 2;
    // A window of its own stays on the screen, its caption first.
    if (w->isWindow() && screen) {
        const QRect g = screen->availableGeometry();
        // The near edge is applied last and wins. On a screen from 0 to 1920 a window 2000 wide is
        // first limited to -80 and then raised to 0, so its left edge stays reachable.
        x = std::max(g.left(), std::min(x, g.right() + 1 - mine.Width()));
        y = std::max(g.top(), std::min(y, g.bottom() + 1 - mine.Height()));
    }
    // The place was worked out in screen coordinates, while SetWindowPos expects a child's in
    // those of its parent.
    if (!w->isWindow() && GetParent()) {
        CPoint p(x, y);
        GetParent()->ScreenToClient(&p);
        x = p.x;
        y = p.y;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL CWnd::IsIconic() const {
    QWidget* w = GetOuterWidget();
    return w && w->isMinimized();
}

BOOL CWnd::IsZoomed() const {
    QWidget* w = GetOuterWidget();
    return w && w->isMaximized();
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const {
    QWidget* w = GetOuterWidget();
    if (!w || !p) return FALSE;
    p->flags = 0;
    // Minimised is tested first, so a window that is both minimised and maximised is reported as
    // minimised.
    p->showCmd = w->isMinimized()   ? SW_SHOWMINIMIZED
                 : w->isMaximized() ? SW_SHOWMAXIMIZED
                 : w->isVisible()   ? SW_SHOWNORMAL
                                    : SW_HIDE;
    QRect n = w->geometry();
    if (w->isWindow()) {
        // The normal rectangle with the frame around it, as the system keeps it.
        const QRect frame = w->frameGeometry(), client = w->geometry();
        if (w->normalGeometry().isValid()) n = w->normalGeometry();
        // Adds the frame on each side: frame left 92 and client left 100 move the edge by -8,
        // frame right 508 and client right 500 by +8.
        n.adjust(frame.left() - client.left(), frame.top() - client.top(),
                 frame.right() - client.right(), frame.bottom() - client.bottom());
    }
    p->rcNormalPosition = {n.left(), n.top(), n.left() + n.width(), n.top() + n.height()};
    return TRUE;
}

// The rectangle is applied before the show command, so that a window which opens maximised has a
// normal size to return to.
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) {
    QWidget* w = GetOuterWidget();
    if (!w || !p) return FALSE;
    const auto& r = p->rcNormalPosition;
    const_cast<CWnd*>(this)->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    ShowWindow(int(p->showCmd));
    return TRUE;
}

void CWnd::BringWindowToTop() {
    if (QWidget* w = GetOuterWidget()) w->raise();
}

// Activation belongs to top-level windows, so a child activates the window it sits in.
BOOL CWnd::SetForegroundWindow() {
    QWidget* w = GetOuterWidget();
    if (!w) return FALSE;
    w->window()->activateWindow();
    return TRUE;
}

// Returns the window that was active before. Qt passes the request to the window system, so the
// change may follow later.
CWnd* CWnd::SetActiveWindow() {
    CWnd* previous = GetActiveWindow();
    if (QWidget* w = GetOuterWidget()) w->activateWindow();
    return previous;
}

CWnd* CWnd::GetActiveWindow() {
    return FromWidget(QApplication::activeWindow());
}
// Knows windows of this program alone; the result is null while another program is in front.
CWnd* CWnd::GetForegroundWindow() {
    return GetActiveWindow();
}

// As in Windows, the result is TRUE when the window was disabled before the call. The inner widget
// is switched too, so its own flag agrees with the outer one.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    QWidget* w = GetOuterWidget();
    if (!w) return FALSE;
    const BOOL wasDisabled = !w->isEnabled();
    w->setEnabled(bEnable);
    if (m_widget && m_widget != w) m_widget->setEnabled(bEnable);
    m_dwStyle = bEnable ? (m_dwStyle & ~WS_DISABLED) : (m_dwStyle | WS_DISABLED);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_widget && m_widget->isEnabled();
}

// A widget without a focus policy is given a strong one, and it keeps it: from then on Tab and
// clicks can focus it as well. Returns the window that had the focus before.
CWnd* CWnd::SetFocus() {
    CWnd* previous = GetFocus();
    if (m_widget) {
        if (m_widget->focusPolicy() == Qt::NoFocus) m_widget->setFocusPolicy(Qt::StrongFocus);
        m_widget->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

CWnd* CWnd::GetFocus() {
    return FromWidget(QApplication::focusWidget());
}

namespace {
// Becomes null by itself when the widget is deleted, so GetCapture does not return a window that
// is gone.
QPointer<QWidget> g_capture;
}

// The window that loses the capture is told first and receives the new holder's handle. Capture is
// recorded even for a hidden widget, while the real grab is made only for a visible one, as Qt
// requires.
CWnd* CWnd::SetCapture() {
    CWnd* previous = GetCapture();
    if (previous && previous != this) previous->SendMessage(WM_CAPTURECHANGED, 0, LPARAM(m_hWnd));
    if (m_widget) {
        g_capture = m_widget;
        if (m_widget->isVisible()) m_widget->grabMouse();
    }
    return previous;
}

CWnd* CWnd::GetCapture() {
    return g_capture ? FromWidget(g_capture) : nullptr;
}

BOOL ReleaseCapture() {
    if (!g_capture) return TRUE;
    QWidget* w = g_capture;
    // Cleared before the window is told, so a handler of WM_CAPTURECHANGED that releases again
    // returns at once instead of looping.
    g_capture = nullptr;
    w->releaseMouse();
    if (CWnd* wnd = CWnd::FromWidget(w)) wnd->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

// Removal comes before adding, so a bit named in both ends up set. The exclusive-or picks out the
// bits that really changed, and just those touch the widget. Returns whether the style differs in
// the end.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    const DWORD old = m_dwStyle;
    m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd;
    if ((old ^ m_dwStyle) & WS_VISIBLE) ShowWindow(m_dwStyle & WS_VISIBLE ? SW_SHOWNA : SW_HIDE);
    if ((old ^ m_dwStyle) & WS_DISABLED) EnableWindow(!(m_dwStyle & WS_DISABLED));
    if ((old ^ m_dwStyle) & (WS_HSCROLL | WS_VSCROLL)) LayoutScrollBars();
    (void)nFlags;
    return old != m_dwStyle;
}

// WS_EX_ACCEPTFILES is mirrored in the widget; without it Qt would not send drag events to the
// window.
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
    const DWORD old = m_dwExStyle;
    m_dwExStyle = (m_dwExStyle & ~dwRemove) | dwAdd;
    if (m_widget) m_widget->setAcceptDrops(m_dwExStyle & WS_EX_ACCEPTFILES);
    return old != m_dwExStyle;
}

void CWnd::DragAcceptFiles(BOOL bAccept) {
    ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0);
}

// Sent as a message so that a window can handle WM_SETTEXT itself. A null string is treated as
// empty.
void CWnd::SetWindowText(LPCTSTR lpszString) {
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

// Copies at most nMaxCount - 1 bytes of UTF-8 and adds a zero: "hello" with a count of 4 gives
// "hel" and returns 3. No buffer or no room gives 0.
int CWnd::GetWindowText(LPTSTR buf, int nMaxCount) const {
    CString text;
    GetWindowText(text);
    if (!buf || nMaxCount <= 0) return 0;
    const QByteArray utf8 = text.q().toUtf8();
    const int n = std::min(int(utf8.size()), nMaxCount - 1);
    memcpy(buf, utf8.constData(), size_t(n));
    buf[n] = 0;
    return n;
}

// Controls with a text of their own give that; other windows give their title, and a window
// without a widget an empty string.
void CWnd::GetWindowText(CString& rString) const {
    QString text;
    if (m_widget && ControlText::Get(m_widget, text))
        rString = CString(text);
    else
        rString = m_widget ? CString(m_widget->windowTitle()) : CString();
}

// Counts UTF-8 bytes to match the buffer version of GetWindowText, so a buffer of this length plus
// one holds the whole text.
int CWnd::GetWindowTextLength() const {
    CString text;
    GetWindowText(text);
    return int(text.q().toUtf8().size());
}

// For a top-level widget the owner takes the parent's place, so loops that climb with GetParent go
// on from a dialog into its owner.
CWnd* CWnd::GetParent() const {
    QWidget* w = GetOuterWidget();
    if (!w) return nullptr;
    if (w->isWindow()) return m_pOwner;
    return FromWidget(w->parentWidget());
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    CWnd* old = GetParent();
    QWidget* w = GetOuterWidget();
    if (w && pWndNewParent && pWndNewParent->GetWidget()) {
        const bool visible = w->isVisible();
        // Qt hides a widget when its parent changes, so one that was visible is shown again. A
        // null new parent leaves the window where it is.
        w->setParent(pWndNewParent->GetWidget());
        if (visible) w->show();
    }
    return old;
}

CWnd* CWnd::GetOwner() const {
    return m_pOwner ? m_pOwner : GetParent();
}

CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
    return nullptr;
}

// Starts with the window itself if it is a frame and climbs as long as there is a further frame
// outside, so a child frame leads to the main frame.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd))
                           ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this))
                           : GetParentFrame();
    while (frame && frame->GetParentFrame())
        frame = frame->GetParentFrame();
    return frame;
}

// Stops at the first window whose outer widget is top-level and so does not cross to an owner.
// GetParentOwner below decides by WS_CHILD and not by the widget.
CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    while (w->GetOuterWidget() && !w->GetOuterWidget()->isWindow() && w->GetParent())
        w = w->GetParent();
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetParentOwner() const {
    const CWnd* w = this;
    while ((w->m_dwStyle & WS_CHILD) && w->GetParent())
        w = w->GetParent();
    return const_cast<CWnd*>(w);
}

// A window is not its own child, and a null argument gives FALSE.
BOOL CWnd::IsChild(const CWnd* pWnd) const {
    for (CWnd* p = pWnd ? pWnd->GetParent() : nullptr; p; p = p->GetParent())
        if (p == this) return TRUE;
    return FALSE;
}

void CWnd::GetChildWindows(QList<CWnd*>& out) const {
    if (!m_widget) return;
    // The nearest windows below the widget, in the order of Qt's children (creation order).
    std::function<void(QWidget*)> walk = [&](QWidget* w) {
        for (QObject* o : w->children()) {
            if (!o->isWidgetType()) continue;
            auto* cw = static_cast<QWidget*>(o);
            auto it = Widgets().find(cw);
            // A registered widget ends the descent, as what lies below belongs to that window.
            // Unregistered widgets are passed through, and so is this window's own inner widget.
            if (it != Widgets().end() && it->second != this) {
                if (!out.contains(it->second)) out.append(it->second);
                continue;
            }
            walk(cw);
        }
    };
    walk(m_widget.data());
}

CWnd* CWnd::GetWindow(UINT nCmd) const {
    if (nCmd == GW_CHILD) {
        QList<CWnd*> children;
        GetChildWindows(children);
        return children.isEmpty() ? nullptr : children.first();
    }
    if (nCmd == GW_OWNER) return m_pOwner;
    // Sibling requests use the parent's child list and the position in it. At either end the
    // neighbour is null, as it is when there is no parent.
    CWnd* parent = GetParent();
    if (!parent) return nullptr;
    QList<CWnd*> siblings;
    parent->GetChildWindows(siblings);
    const int i = int(siblings.indexOf(const_cast<CWnd*>(this)));
    if (i < 0) return nullptr;
    switch (nCmd) {
    case GW_HWNDFIRST:
        return siblings.first();
    case GW_HWNDLAST:
        return siblings.last();
    case GW_HWNDNEXT:
        return i + 1 < siblings.size() ? siblings.at(i + 1) : nullptr;
    case GW_HWNDPREV:
        return i > 0 ? siblings.at(i - 1) : nullptr;
    default:
        return nullptr;
    }
}

// Searches the nearest child windows and goes no deeper; with duplicate ids the first one wins.
// GetDescendantWindow searches below them too.
CWnd* CWnd::GetDlgItem(int nID) const {
    QList<CWnd*> children;
    GetChildWindows(children);
    for (CWnd* c : children)
        if (int(c->m_nID) == nID) return c;
    return nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL) const {
    QList<CWnd*> children;
    GetChildWindows(children);
    // A direct child first; one that holds a child of its own id gives that child
    // (a splitter and its first pane).
    for (CWnd* c : children)
        if (int(c->m_nID) == nID) {
            if (CWnd* inner = c->GetDescendantWindow(nID)) return inner;
            return c;
        }
    // Reached only when no direct child has the id; the subtrees are then searched one after
    // another.
    for (CWnd* c : children)
        if (CWnd* d = c->GetDescendantWindow(nID)) return d;
    return nullptr;
}

int CWnd::SetDlgCtrlID(int nID) {
    const int old = int(m_nID);
    m_nID = UINT(nID);
    return old;
}

// Falls back from the given parent to the active window and then to the main window, and always
// moves up to a top-level window, which is what can own a dialog. The result may be null.
CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
    CWnd* owner = pParent;
    if (!owner) owner = GetActiveWindow();
    if (!owner && AfxGetApp()) owner = AfxGetApp()->m_pMainWnd;
    if (owner) owner = owner->GetTopLevelParent();
    if (pWndTop) *pWndTop = owner ? owner->m_hWnd : nullptr;
    return owner;
}

CWnd* CWnd::GetDesktopWindow() {
    return nullptr;
}

// ---- timers ---------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*) {
    if (!m_hWnd) return 0;
    // Setting an id that is already in use restarts its timer with the new interval; the
    // connection is made once, when the timer is created.
    QTimer*& timer = m_timers[nIDEvent];
    if (!timer) {
        timer = new QTimer;
        // The slot holds the handle and not the object, so a tick that finds the window gone does
        // nothing.
        const HWND h = m_hWnd;
        QObject::connect(timer, &QTimer::timeout, [h, nIDEvent]() {
            if (CWnd* w = CWnd::FromHandlePermanent(h)) w->TimerFired(nIDEvent);
        });
    }
    // An interval of 0 would make QTimer fire on each pass of the event loop, so it is raised to 1
    // millisecond.
    timer->start(int(std::max<UINT>(nElapse, 1)));
    return nIDEvent;
}

// Gives -1 for an id that is unknown or whose timer is not running.
int CWnd::GetTimerInterval(UINT_PTR nIDEvent) const {
    const auto it = m_timers.find(nIDEvent);
    return it != m_timers.end() && it->second && it->second->isActive() ? it->second->interval()
                                                                        : -1;
}

// Stops the timer and forgets its pending mark; a WM_TIMER already posted is not taken back here.
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end()) return FALSE;
    delete it->second;
    m_timers.erase(it);
    m_timerPending.erase(nIDEvent);
    return TRUE;
}

void CWnd::TimerFired(UINT_PTR nIDEvent) {
    // Like the system's timers: at most one WM_TIMER of an id waits at a time.
    if (m_timerPending[nIDEvent]) return;
    // OnWndMsg clears the mark when the message arrives; ticks before that are dropped rather than
    // queued up.
    m_timerPending[nIDEvent] = true;
    PostMessage(WM_TIMER, nIDEvent, 0);
}

// ---- scroll bars ----------------------------------------------------------------

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT) {
    if (!m_widget) return;
    if (lpRect) {
        // Only that part moves; the child windows stay.
        m_widget->scroll(xAmount, yAmount,
                         QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                               lpRect->bottom - lpRect->top));
        return;
    }
    // The whole client area moves with its child windows; the window's own scroll bars stay.
    m_widget->scroll(xAmount, yAmount);
    // Qt's scroll also shifted the bars, as they are children of the widget; this puts them back
    // at the edges.
    LayoutScrollBars();
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = nPos;
    // Read before the change, since the old position is the return value.
    const int old = GetScrollPos(nBar);
    SetScrollInfo(nBar, &info, bRedraw);
    return old;
}

int CWnd::GetScrollPos(int nBar) const {
    return nBar == SB_HORZ || nBar == SB_VERT ? m_scroll[nBar].nPos : 0;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = nMinPos;
    info.nMax = nMaxPos;
    SetScrollInfo(nBar, &info, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
    const SCROLLINFO& s = m_scroll[nBar == SB_VERT ? 1 : 0];
    if (lpMinPos) *lpMinPos = s.nMin;
    if (lpMaxPos) *lpMaxPos = s.nMax;
}

// Stores the fields named in fMask, then brings position, style bits and the Qt bar into agreement
// with them. Returns FALSE for anything but the window's two own bars.
BOOL CWnd::SetScrollInfo(int nBar, SCROLLINFO* p, BOOL) {
    if (nBar != SB_HORZ && nBar != SB_VERT) return FALSE;
    SCROLLINFO& s = m_scroll[nBar];
    if (p->fMask & SIF_RANGE) {
        s.nMin = p->nMin;
        s.nMax = p->nMax;
    }
    if (p->fMask & SIF_PAGE) s.nPage = p->nPage;
    if (p->fMask & SIF_POS) s.nPos = p->nPos;
    // The position stays within the range less the page, as the system keeps it.
    const int maxPos = std::max(s.nMin, s.nMax - std::max(int(s.nPage) - 1, 0));
    s.nPos = std::clamp(s.nPos, s.nMin, maxPos);
    // A bar with nothing to scroll goes away (or stays disabled when asked), and comes
    // back when there is, as the window's own bars do.
    if (p->fMask & (SIF_RANGE | SIF_PAGE)) {
        // The range includes both ends, so 0 to 99 is 100 units: a page of 100 leaves nothing to
        // scroll, a page of 10 does.
        const bool scrollable = s.nMax - s.nMin + 1 > int(s.nPage) && s.nMax > s.nMin;
        const DWORD bit = nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
        if (scrollable || (p->fMask & SIF_DISABLENOSCROLL))
            m_dwStyle |= bit;
        else
            m_dwStyle &= ~bit;
        // Comes before the next line because it may be what creates the bar.
        LayoutScrollBars();
        if (m_bars[nBar]) m_bars[nBar]->setEnabled(scrollable);
    }
    if (QScrollBar* bar = m_bars[nBar]) {
        // The program is setting these values, so the signals of the bar's change are held back
        // and do not look like action by the user.
        const QSignalBlocker quiet(bar);
        bar->setRange(s.nMin, maxPos);
        bar->setPageStep(std::max(int(s.nPage), 1));
        bar->setValue(s.nPos);
    }
    return TRUE;
}

// Creates a bar when its style bit is first set and later just hides or shows it. Index 0 is the
// horizontal bar and 1 the vertical one, here and in m_scroll.
void CWnd::LayoutScrollBars() {
    if (!m_widget) return;
    for (int i = 0; i < 2; ++i) {
        const bool wanted = m_dwStyle & (i == 0 ? WS_HSCROLL : WS_VSCROLL);
        if (wanted && !m_bars[i]) {
            auto* bar = new QScrollBar(i == 0 ? Qt::Horizontal : Qt::Vertical, m_widget);
            bar->setFocusPolicy(Qt::NoFocus);
            // The slots find the window by handle at each signal; the handle must therefore exist
            // before a bar is created.
            const HWND h = m_hWnd;
            QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [h, i](int action) {
                if (CWnd* w = CWnd::FromHandlePermanent(h)) w->ScrollBarAction(i, action);
            });
            QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [h, i]() {
                if (CWnd* w = CWnd::FromHandlePermanent(h)) w->ScrollBarAction(i, -1);
            });
            m_bars[i] = bar;
        }
        if (m_bars[i]) m_bars[i]->setVisible(wanted);
    }
    const int w = m_widget->width(), h = m_widget->height();
    // Asks for the hidden flag and not for visibility, which would be false as long as the window
    // itself is not shown.
    const bool horz = m_bars[0] && !m_bars[0]->isHidden(),
               vert = m_bars[1] && !m_bars[1]->isHidden();
    const int cy = horz ? m_bars[0]->sizeHint().height() : 0,
              cx = vert ? m_bars[1]->sizeHint().width() : 0;
    // Each bar leaves the common corner free. At 300 by 200 with bars 17 thick the horizontal one
    // is at (0, 183), 283 by 17, and the vertical one at (283, 0), 17 by 183.
    if (horz) m_bars[0]->setGeometry(0, h - cy, std::max(w - cx, 0), cy);
    if (vert) m_bars[1]->setGeometry(w - cx, 0, cx, std::max(h - cy, 0));
}

// Translates an action of the Qt bar to WM_HSCROLL or WM_VSCROLL. The value -1 is not a Qt action
// but the sign the sliderReleased slot passes; actions not in the table send nothing.
void CWnd::ScrollBarAction(int nBar, int action) {
    QScrollBar* bar = m_bars[nBar];
    if (!bar) return;
    struct ActionCode {
        int action;
        UINT code;
    };
    // The left and right codes of a horizontal bar have the same values as the up and down codes,
    // so one table serves both bars.
    static constexpr ActionCode kCodes[] = {
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderToMinimum, SB_TOP},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
        {QAbstractSlider::SliderMove, SB_THUMBTRACK},
    };
    const UINT message = nBar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    const HWND h = m_hWnd;
    if (action == -1) {
        // The thumb let go: its place, then the end of the scroll.
        SendMessage(message, MAKEWPARAM(SB_THUMBPOSITION, WORD(bar->sliderPosition())), 0);
        // The handler of the first message may have destroyed the window.
        if (IsWindow(h)) SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        return;
    }
    for (const ActionCode& c : kCodes) {
        if (c.action != action) continue;
        // Qt has moved the slider already but not yet changed the value. The full position is kept
        // here because the message carries 16 bits: 70000 arrives as 4464, while GetScrollInfo
        // with SIF_TRACKPOS returns 70000.
        m_scroll[nBar].nTrackPos = bar->sliderPosition();
        SendMessage(message, MAKEWPARAM(WORD(c.code), WORD(bar->sliderPosition())), 0);
        // The window sets the position itself; the bar shows what it set.
        if (IsWindow(h) && c.code != SB_THUMBTRACK && m_bars[nBar])
            m_bars[nBar]->setSliderPosition(m_scroll[nBar].nPos);
        return;
    }
}

// Fills in the fields named in nMask and leaves the others as the caller had them; fMask is
// overwritten with nMask.
BOOL CWnd::GetScrollInfo(int nBar, SCROLLINFO* p, UINT nMask) const {
    if (nBar != SB_HORZ && nBar != SB_VERT) return FALSE;
    const SCROLLINFO& s = m_scroll[nBar];
    p->fMask = nMask;
    if (nMask & SIF_RANGE) {
        p->nMin = s.nMin;
        p->nMax = s.nMax;
    }
    if (nMask & SIF_PAGE) p->nPage = s.nPage;
    if (nMask & SIF_POS) p->nPos = s.nPos;
    if (nMask & SIF_TRACKPOS) p->nTrackPos = s.nTrackPos;
    return TRUE;
}

// The largest position the thumb can reach, by the same rule as SetScrollInfo: range 0 to 99 with
// page 10 gives 90.
int CWnd::GetScrollLimit(int nBar) const {
    const SCROLLINFO& s = m_scroll[nBar == SB_VERT ? 1 : 0];
    return std::max(s.nMin, s.nMax - std::max(int(s.nPage) - 1, 0));
}

// A value other than SB_HORZ and SB_VERT means both bars.
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
    const DWORD bits = nBar == SB_HORZ   ? WS_HSCROLL
                       : nBar == SB_VERT ? WS_VSCROLL
                                         : WS_HSCROLL | WS_VSCROLL;
    m_dwStyle = bShow ? (m_dwStyle | bits) : (m_dwStyle & ~bits);
    LayoutScrollBars();
}

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
    ShowScrollBar(UINT(nBar), bEnable);
}

// ---- menus and modal loops ------------------------------------------------------

CMenu* CWnd::GetMenu() const {
    return m_pMenu;
}

BOOL CWnd::SetMenu(CMenu* pMenu) {
    m_pMenu = pMenu;
    DrawMenuBar();
    return TRUE;
}

void CWnd::DrawMenuBar() {}

int CWnd::RunModalLoop(DWORD) {
    m_bInModalLoop = TRUE;
    // Result if the loop ends without EndModalLoop, for example because the program is quitting.
    m_nModalResult = -1;
    MessageQueue::EnterModal();
    // The destructor balances EnterModal on both ways out of this function.
    struct Leave {
        ~Leave() { MessageQueue::LeaveModal(); }
    } leave;
    QEventLoop loop;
    // An event handled in the loop may destroy the window, so the loop condition asks by handle
    // before it calls a member.
    const HWND h = m_hWnd;
    while (IsWindow(h) && ContinueModal()) {
        if (MessageQueue::QuitPending()) break;
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
    }
    // Returns without touching a member, since the object may have been deleted along with its
    // window.
    if (!IsWindow(h)) return -1;
    m_bInModalLoop = FALSE;
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() {
    return m_bInModalLoop;
}

// Just records the result and lowers the flag; RunModalLoop notices at its next check, so the
// caller's code runs on to its end first.
void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    m_bInModalLoop = FALSE;
}

// ---- process-wide functions -----------------------------------------------------

namespace {
// The clock starts at the first call and not when the system started, so tick counts are useful as
// differences and not as absolute times.
QElapsedTimer& StartClock() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock;
}
} // namespace

// Wraps to 0 after 2^32 milliseconds, about 49.7 days; an unsigned subtraction of two counts still
// gives the right interval across one wrap.
DWORD GetTickCount() {
    return DWORD(StartClock().elapsed());
}

UINT GetDoubleClickTime() {
    return QGuiApplication::styleHints()
               ? UINT(QGuiApplication::styleHints()->mouseDoubleClickInterval())
               : 500;
}

// Shift, Control, Alt and the mouse buttons are taken from the current input state; other keys
// from the record that HandleEvent keeps, so a press that went to another program is unknown here.
SHORT GetKeyState(int virtualKey) {
    const Qt::KeyboardModifiers mods = Qt::KeyboardModifiers(MessageQueue::InputModifiers());
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    switch (virtualKey) {
    case int(VK_SHIFT):
        down = mods & Qt::ShiftModifier;
        break;
    case int(VK_CONTROL):
        down = mods & Qt::ControlModifier;
        break;
    case int(VK_MENU):
        down = mods & Qt::AltModifier;
        break;
    case int(VK_LBUTTON):
        down = buttons & Qt::LeftButton;
        break;
    case int(VK_RBUTTON):
        down = buttons & Qt::RightButton;
        break;
    case int(VK_MBUTTON):
        down = buttons & Qt::MiddleButton;
        break;
    default:
        down = KeysDown().value(virtualKey, false);
        break;
    }
    // The high bit says the key is down, which makes the SHORT negative; bit 0 is the toggle
    // state. Caps Lock switched on but not held gives 1, and while still held 0x8001.
    return SHORT((down ? 0x8000 : 0) | (KeysToggled().value(virtualKey, false) ? 1 : 0));
}

// Gives the state as this layer has seen it and does not query the keyboard itself.
SHORT GetAsyncKeyState(int virtualKey) {
    return GetKeyState(virtualKey);
}

void AfxPostQuitMessage(int nExitCode) {
    MessageQueue::PostQuit(nExitCode);
}

HCURSOR LoadCursorFromSystem(UINT idc) {
    // A system cursor handle is its IDC_ number; the cursor manager maps it to a shape.
    return reinterpret_cast<HCURSOR>(UINT_PTR(idc));
}

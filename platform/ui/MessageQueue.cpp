/*
 * Keeps posted messages in a deque and posts one bare Qt event for each, so Qt's own loop delivers
 * them in order among its other events. The same Dispatcher object also filters application input:
 * key and mouse-button events become an MSG that the application's PreTranslateMessage may consume
 * before Qt delivers them. When the event loop is about to block, it runs one idle pass, unless a
 * modal or nested loop is running. The queue, the idle count and the quit state are file-level
 * variables without a lock. Install needs a living QApplication before it takes effect.
 */
#include "platform/ui/MessageQueue.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <deque>

UINT VirtualKeyFromQt(int key);

namespace {
// Registered at run time, so the number cannot clash with Qt's event types or other registered
// ones.
const QEvent::Type kPostedType = QEvent::Type(QEvent::registerEventType());

std::deque<MSG>& Queue() {
    static std::deque<MSG> queue;
    return queue;
}
bool g_quit = false;
int g_quitCode = 0;
const MSG* g_current = nullptr;
long g_idleCount = 0;
// Cleared once OnIdle answers FALSE; NoteInput sets it again.
bool g_idleWanted = true;
QEventLoop* g_runLoop = nullptr;
// The event-loop level of Run's loop: nested loops (modal dialogs) get no idle time,
// as the framework gives the application none while a dialog runs its own loop.
int g_runLevel = -1;
int g_modalDepth = 0;
// Stops a second idle pass from starting when OnIdle itself runs an event loop.
bool g_inIdle = false;
// Only compared by address, never dereferenced here.
QEvent* g_propagated = nullptr;
int g_modifiers = 0;
// Identifies the last button event. Qt offers an ignored one to the parents with the same time,
// type and global position, and the filter must translate it only once.
struct LastMouse {
    ulong timestamp = 0;
    int type = 0;
    QPointF global;
} g_lastMouse;

// Delivers the posted messages and pre-translates the input of every window.
class Dispatcher : public QObject {
public:
    // The event carries no message; it just takes the front of the queue. After Remove there are
    // more events than messages: with three posted and one removed, the third event finds the
    // queue empty.
    bool event(QEvent* e) override {
        if (e->type() != kPostedType) return QObject::event(e);
        if (Queue().empty()) return true;
        // Copied and popped before handling, so a handler that runs a nested loop does not get the
        // same message again.
        MSG msg = Queue().front();
        Queue().pop_front();
        MessageQueue::NoteInput(msg.message);
        CWinApp* app = AfxGetApp();
        // A thread message has no window to go to; PreTranslateMessage is its only receiver.
        if (!msg.hwnd) {
            if (app) app->PreTranslateMessage(&msg);
            return true;
        }
        CWnd* wnd = CWnd::FromHandlePermanent(msg.hwnd);
        if (!wnd) return true;
        if (app && app->PreTranslateMessage(&msg)) return true;
        // Looked up again because PreTranslateMessage may have destroyed the window.
        if ((wnd = CWnd::FromHandlePermanent(msg.hwnd)))
            wnd->SendMessage(msg.message, msg.wParam, msg.lParam);
        return true;
    }

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (!obj->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(obj);
        if (e->isInputEvent()) g_modifiers = int(static_cast<QInputEvent*>(e)->modifiers());
        MSG msg;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            QWidget* focus = QApplication::focusWidget();
            // Only the focus widget, or the top-level window when nothing has focus, is
            // translated; the parents' turn with the same key passes through.
            if (focus ? w != focus : !w->isWindow()) return false;
            g_propagated = nullptr;
            auto* ke = static_cast<QKeyEvent*>(e);
            const bool alt = ke->modifiers() & Qt::AltModifier;
            const bool down = e->type() == QEvent::KeyPress;
            msg.message =
                down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            msg.wParam = VirtualKeyFromQt(ke->key());
            msg.lParam = 1;
            // A key without a virtual code goes to Qt untranslated.
            if (!msg.wParam) return false;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->timestamp() == g_lastMouse.timestamp && int(e->type()) == g_lastMouse.type &&
                me->globalPosition() == g_lastMouse.global)
                return false;
            g_lastMouse = {me->timestamp(), int(e->type()), me->globalPosition()};
            const int b = me->button() == Qt::RightButton    ? 1
                          : me->button() == Qt::MiddleButton ? 2
                                                             : 0;
            // Rows are press, release and double click, columns left, right and middle: a right
            // release is kMsg[1][1], WM_RBUTTONUP.
            static constexpr UINT kMsg[3][3] = {
                {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN},
                {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP},
                {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK}};
            const int kind = e->type() == QEvent::MouseButtonPress     ? 0
                             : e->type() == QEvent::MouseButtonRelease ? 1
                                                                       : 2;
            msg.message = kMsg[kind][b];
            const QPoint p = me->position().toPoint();
            // The casts keep negative coordinates in 16 bits: x = -5 and y = 10 give 0x000AFFFB.
            msg.lParam = MAKELPARAM(WORD(SHORT(p.x())), WORD(SHORT(p.y())));
            break;
        }
        default:
            return false;
        }
        CWnd* wnd = CWnd::FromWidget(w);
        CWinApp* app = AfxGetApp();
        if (!wnd || !app) return false;
        msg.hwnd = wnd->m_hWnd;
        msg.time = GetTickCount();
        MessageQueue::NoteInput(msg.message);
        // Returning true ends Qt's delivery, so neither the widget nor its parents see the event.
        if (app->PreTranslateMessage(&msg)) {
            e->accept();
            return true;
        }
        return false;
    }
};

// Never deleted, so posted events and the filter have a receiver until the process ends.
Dispatcher* TheDispatcher() {
    static Dispatcher* dispatcher = new Dispatcher;
    return dispatcher;
}

void OnAboutToBlock() {
    if (!g_runLoop || g_inIdle || !g_idleWanted || g_modalDepth > 0) return;
    if (QThread::currentThread()->loopLevel() != g_runLevel) return;
    CWinApp* app = AfxGetApp();
    if (!app) return;
    g_inIdle = true;
    const BOOL more = app->OnIdle(g_idleCount++);
    g_inIdle = false;
    if (more) {
        // Waking the dispatcher makes it come round to aboutToBlock again, which runs the next
        // pass with the next count; waiting events get their turn in between.
        if (auto* d = QAbstractEventDispatcher::instance()) d->wakeUp();
    } else {
        g_idleWanted = false;
    }
}
} // namespace

namespace MessageQueue {
void Install() {
    static bool installed = false;
    // Without a QApplication the flag stays false, so a later call can still install.
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(TheDispatcher());
    if (auto* d = QAbstractEventDispatcher::instance())
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, TheDispatcher(),
                         &OnAboutToBlock);
}

void Post(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Install();
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    Queue().push_back(msg);
    QCoreApplication::postEvent(TheDispatcher(), new QEvent(kPostedType));
}

void ProcessPending() {
    // Handlers may post again, so rounds repeat until the queue is empty; the cap of 100 ends a
    // handler that keeps posting.
    for (int i = 0; i < 100 && !Queue().empty(); ++i)
        QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::processEvents();
    // Objects given to deleteLater are otherwise freed only when control returns to the event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool IsPending(HWND hWnd, UINT message) {
    for (const MSG& m : Queue())
        if (m.hwnd == hWnd && m.message == message) return true;
    return false;
}

// The Qt events of removed messages stay posted and do no harm to the count of deliveries.
int Remove(HWND hWnd, UINT message) {
    int n = 0;
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end();) {
        if (it->hwnd == hWnd && (message == 0 || it->message == message)) {
            it = q.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

// The flag outlasts the call: a quit posted before RunLoop makes it return at once, until
// ClearQuit.
void PostQuit(int nExitCode) {
    g_quit = true;
    g_quitCode = nExitCode;
    if (g_runLoop) g_runLoop->quit();
}

bool QuitPending() {
    return g_quit;
}
int QuitCode() {
    return g_quitCode;
}
void ClearQuit() {
    g_quit = false;
}

void NoteInput(UINT message) {
    // Mouse moves and paints do not end the idle time, as with the system's loop.
    if (message == WM_MOUSEMOVE || message == WM_PAINT || message == 0x0118) return;
    g_idleCount = 0;
    g_idleWanted = true;
}

const MSG* Current() {
    return g_current;
}
// Only the pointer is kept, so the message must outlive its time as the current one.
void SetCurrent(const MSG* msg) {
    g_current = msg;
}

void MarkPropagated(QEvent* e) {
    g_propagated = e;
}
bool IsPropagated(QEvent* e) {
    return e && e == g_propagated;
}

// Counts on from the shared idle count. The pass that answers FALSE is included: FALSE on the
// third call gives 3.
int RunIdle() {
    CWinApp* app = AfxGetApp();
    if (!app) return 0;
    int passes = 0;
    // A guard against an idle handler that never answers FALSE.
    while (passes < 100000) {
        ++passes;
        if (!app->OnIdle(g_idleCount++)) break;
    }
    g_idleWanted = false;
    return passes;
}

int RunLoop() {
    Install();
    QEventLoop loop;
    QEventLoop* outer = g_runLoop;
    g_runLoop = &loop;
    g_idleWanted = true;
    g_idleCount = 0;
    const int outerLevel = g_runLevel;
    // exec raises the loop level by one. Started outside any loop, this one runs at 1 and a
    // dialog's loop inside it at 2, where OnAboutToBlock gives no idle pass.
    g_runLevel = QThread::currentThread()->loopLevel() + 1;
    if (!g_quit) loop.exec();
    g_runLevel = outerLevel;
    g_runLoop = outer;
    return g_quitCode;
}

int InputModifiers() {
    return g_modifiers;
}

void EnterModal() {
    ++g_modalDepth;
}
void LeaveModal() {
    // Held at 0: at -1, the next EnterModal would only reach 0 and idle passes would go on during
    // the modal loop.
    g_modalDepth = std::max(g_modalDepth - 1, 0);
}

long IdleCount() {
    return g_idleCount;
}
} // namespace MessageQueue

#include "shell/SessionEnd.h"

#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace SessionEnd {
namespace {

int g_fds[2] = {-1, -1};
QSocketNotifier* g_notifier = nullptr;
HWND g_hMain = nullptr;

// A close while a modal box or dialog waits for its answer would pull the
// windows away under it: the close waits until the modal loop has ended.
void CloseMain() {
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(200, [] { CloseMain(); });
        return;
    }
    if (CWnd* main = CWnd::FromHandlePermanent(g_hMain)) main->PostMessage(WM_CLOSE, 0, 0);
}

void OnSignal(int) {
    const char c = 1;
    // Only a write is safe here; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &c, 1);
}

} // namespace

void Install(CWnd* pMainWnd) {
    g_hMain = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
    if (g_notifier) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) return;
    g_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read);
    QObject::connect(g_notifier, &QSocketNotifier::activated, [] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_fds[1], &c, 1);
        CloseMain();
    });
    struct sigaction sa = {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &sa, nullptr);
}

void Uninstall() {
    if (!g_notifier) return;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::signal(sig, SIG_DFL);
    delete g_notifier;
    g_notifier = nullptr;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
    g_hMain = nullptr;
}

} // namespace SessionEnd

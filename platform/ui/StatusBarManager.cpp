/*
 * Shows the progress of a long operation in a status bar pane. OpenIndicator records the state,
 * the caller then reports its count through CheckCancel, which creates the widgets once the delay
 * is over and pumps messages, and CloseIndicator removes them and puts the pane's text back. The
 * stop button and Escape both end in OnStopIndicatorHandler, which merely sets a flag that the
 * next CheckCancel returns as 0.
 */
#include "platform/ui/StatusBarManager.h"

#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KsclMessageLoop.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

// Both are QPointers, so they are null already when the status bar, their Qt parent, was destroyed
// first.
CStatusBarManager::~CStatusBarManager() {
    delete m_bar.data();
    delete m_stop.data();
}

BOOL CStatusBarManager::OpenIndicator(LPCTSTR lpszText, int nTotal, BOOL bCanCancel, int nDelay,
                                      int nPane) {
    if (m_bOpen || !m_pStatusBar || !m_pStatusBar->GetSafeHwnd()) return FALSE;
    m_bOpen = TRUE;
    m_bCanCancel = bCanCancel;
    m_bCancelled = FALSE;
    m_bShown = FALSE;
    m_nTotal = std::max(nTotal, 0);
    m_nPos = 0;
    m_nDelay = std::max(nDelay, 0);
    m_nPane = nPane < 0 ? 0 : nPane;
    m_strText = lpszText ? lpszText : "";
    m_strSavedText = m_pStatusBar->GetPaneText(m_nPane);
    m_opened.start();
    m_lastPump.start();
    // With a positive delay the widgets wait for the first CheckCancel past it, so a short
    // operation does not flash them.
    if (m_nDelay == 0) ShowWidgets();
    return TRUE;
}

void CStatusBarManager::ShowWidgets() {
    if (m_bShown || !m_pStatusBar) return;
    QStatusBar* bar = m_pStatusBar->StatusBar();
    if (!bar) return;
    m_bShown = TRUE;
    m_pStatusBar->SetPaneText(m_nPane, m_strText);
    auto* progress = new QProgressBar(bar);
    // A total of 0 becomes the range 0 to 1, because a QProgressBar with the range 0 to 0 shows a
    // busy animation.
    progress->setRange(0, std::max(m_nTotal, 1));
    progress->setValue(std::min(m_nPos, m_nTotal));
    progress->setTextVisible(false);
    progress->setMaximumHeight(bar->fontMetrics().height());
    progress->setMinimumWidth(160);
    // Before the indicator panes, after the message pane (the one ordinary widget).
    const int first = m_pStatusBar->GetCount() > 0 ? 1 : 0;
    bar->insertPermanentWidget(first, progress, 0);
    m_bar = progress;
    if (m_bCanCancel) {
        auto* stop = new QPushButton(QStringLiteral("中止"), bar);
        stop->setFocusPolicy(Qt::NoFocus);
        QObject::connect(stop, &QPushButton::clicked, stop, [this]() { OnStopIndicatorHandler(); });
        bar->insertPermanentWidget(first + 1, stop, 0);
        m_stop = stop;
    }
}

void CStatusBarManager::Pump() {
    if (m_pMessageLoop)
        m_pMessageLoop->MessageLoop(1, 0);
    else
        QCoreApplication::processEvents();
}

int CStatusBarManager::CheckCancel(int nCount) {
    if (!m_bOpen) return 1;
    m_nPos = std::clamp(nCount, 0, std::max(m_nTotal, 0));
    if (!m_bShown && m_opened.elapsed() >= m_nDelay) ShowWidgets();
    if (m_bar) m_bar->setValue(m_nPos);
    // The messages go through a few times a second, so that the count stays cheap.
    if (m_lastPump.elapsed() >= 50) {
        m_lastPump.restart();
        Pump();
    }
    return m_bCancelled ? 0 : 1;
}

void CStatusBarManager::CloseIndicator(BOOL bCompleted, int nDelay) {
    if (!m_bOpen) return;
    // Pumping lets the full bar be painted. An indicator that never appeared skips the wait: work
    // done in 200 ms under a delay of 500 closes at once.
    if (bCompleted && m_bShown && m_bar) {
        m_bar->setValue(m_bar->maximum());
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < nDelay) {
            Pump();
            QThread::msleep(10);
        }
    }
    delete m_bar.data();
    delete m_stop.data();
    // Only ShowWidgets replaces the pane's text, so there is nothing to restore when it did not
    // run.
    if (m_bShown && m_pStatusBar && m_pStatusBar->GetSafeHwnd())
        m_pStatusBar->SetPaneText(m_nPane, m_strSavedText);
    m_bOpen = FALSE;
    m_bShown = FALSE;
}

void CStatusBarManager::SetEnableMainWnd(CWnd* pWnd, BOOL bEnable) {
    auto* frame =
        pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pWnd) : nullptr;
    QMainWindow* mw = frame ? frame->MainWindow() : nullptr;
    if (!mw) {
        if (pWnd) pWnd->EnableWindow(bEnable);
        return;
    }
    // The parts are disabled one by one because disabling the whole QMainWindow would disable the
    // status bar and its stop button too.
    if (mw->menuWidget()) mw->menuWidget()->setEnabled(bEnable);
    if (mw->centralWidget()) mw->centralWidget()->setEnabled(bEnable);
    for (QToolBar* t : mw->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        t->setEnabled(bEnable);
}

BOOL CStatusBarManager::SBM_PreTranslateMessage(MSG* pMsg) {
    if (!m_bOpen || !pMsg) return FALSE;
    const UINT m = pMsg->message;
    if (m == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        if (m_bCanCancel) OnStopIndicatorHandler();
        return TRUE;
    }
    // Mouse moves lie below WM_LBUTTONDOWN and pass; the wheel lies above WM_MBUTTONDBLCLK and has
    // to be named separately.
    const bool input = (m >= WM_KEYDOWN && m <= WM_SYSCHAR) ||
                       (m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) || m == WM_MOUSEWHEEL;
    if (!input) return FALSE;
    // The status bar keeps its input: its stop button must work.
    CWnd* target = CWnd::FromHandlePermanent(pMsg->hwnd);
    for (CWnd* w = target; w; w = w->GetParent())
        if (w == m_pStatusBar) return FALSE;
    return TRUE;
}

void CStatusBarManager::OnStopIndicatorHandler() {
    if (m_bOpen && m_bCanCancel) m_bCancelled = TRUE;
}

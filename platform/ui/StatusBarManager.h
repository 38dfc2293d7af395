#pragma once
// The progress indicator of long operations in the main frame's status bar: a text,
// a bar that advances once per item and, when the operation allows it, a stop button
// (or Escape). While it is open the rest of the program takes no input.
#include "platform/core/String.h"
#include "platform/ui/WinDefs.h"

#include <QElapsedTimer>
#include <QPointer>

class CKsclMessageLoop;
class CStatusBar;
class CWnd;
class QProgressBar;
class QPushButton;

// The stop command of the indicator.
constexpr UINT ID_STOP_INDICATOR = 10241;

class CStatusBarManager {
public:
    CStatusBarManager() = default;
    virtual ~CStatusBarManager();

    CStatusBar* m_pStatusBar = nullptr;
    CKsclMessageLoop* m_pMessageLoop = nullptr;

    // Opens the indicator with the text and the number of items; it shows once nDelay
    // milliseconds have passed, in pane nPane (-1: the message pane). FALSE when one is
    // open already or there is no status bar.
    BOOL OpenIndicator(LPCTSTR lpszText, int nTotal, BOOL bCanCancel, int nDelay = 500,
                       int nPane = -1);
    // Advances to nCount items and lets the waiting messages through; 0 when the user
    // stopped the operation.
    int CheckCancel(int nCount);
    // Closes the indicator; a completed one stays full for nDelay milliseconds.
    void CloseIndicator(BOOL bCompleted, int nDelay);
    BOOL IsIndicator() const { return m_bOpen; }
    BOOL IsCancelled() const { return m_bCancelled; }
    // Enables or disables a frame's input, its status bar excepted.
    void SetEnableMainWnd(CWnd* pWnd, BOOL bEnable);
    // Keeps input away from the program while the indicator is open; Escape stops.
    BOOL SBM_PreTranslateMessage(MSG* pMsg);
    // Command 10241, the stop button.
    void OnStopIndicatorHandler();

    int GetIndicatorPos() const { return m_nPos; }
    int GetIndicatorTotal() const { return m_nTotal; }
    QProgressBar* IndicatorBar() const { return m_bar.data(); }
    QPushButton* StopButton() const { return m_stop.data(); }

private:
    void ShowWidgets();
    void Pump();

    BOOL m_bOpen = FALSE;
    BOOL m_bCanCancel = FALSE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bShown = FALSE;
    int m_nTotal = 0;
    int m_nPos = 0;
    int m_nDelay = 0;
    int m_nPane = 0;
    CString m_strText;
    CString m_strSavedText;
    QElapsedTimer m_opened;
    QElapsedTimer m_lastPump;
    QPointer<QProgressBar> m_bar;
    QPointer<QPushButton> m_stop;
};

/*
 * Gives the main frame its saved position, holds back closing during long operations, and shows
 * menu commands on request from the help pages. A request enters through OnCommand and
 * ShowCommand; FindMenuPath records where the command sits, and a timer starts WalkMenu. That
 * opens the menu and posts key strokes, pauses and finally the command itself, which come back one
 * by one through the message queue. The order of posting is therefore the order of the show, and
 * FindMenuPath must reset the walk's state before each one.
 */
#include "shell/HelpHelper.h"

#include "platform/ui/KsclMessageLoop.h"
#include "platform/ui/KsclWindowPos.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StatusBarManager.h"

#include "platform/ui/WinApp.h"
#include "support/FrameState.h"
#include <QProgressBar>
#include <QPushButton>

#include <QApplication>
#include <QThread>

IMPLEMENT_DYNCREATE(CHelpHelper, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CHelpHelper, CMDIFrameWnd)
ON_WM_DESTROY()
ON_WM_QUERYENDSESSION()
ON_WM_ENABLE()
ON_WM_CLOSE()
ON_WM_NCHITTEST()
ON_WM_ACTIVATE()
ON_WM_INITMENUPOPUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
constexpr const char* kPositionSection = "Frame";
constexpr const char* kPositionEntry = "WindowPosition";
constexpr const char* kFindDialogTitle = "文字列の検索";
constexpr const char* kContinueCaption = "ﾍﾙﾌﾟからの操作の続行";
constexpr const char* kDialogOpenText =
    "現在設定又はﾌｧｲﾙ操作などでﾀﾞｲｱﾛｸﾞが表示されています。\n"
    "現在表示中のﾀﾞｲｱﾛｸﾞを閉じてから、もう一度ﾍﾙﾌﾟ内の任意のﾎﾞﾀﾝをｸﾘｯｸしてください";
constexpr const char* kNotFoundCaption = "ﾍﾙﾌﾟからの操作・設定";
constexpr const char* kDesignSectionText =
    "指定されたﾍﾙﾌﾟ項目は文面作成ｾｸｼｮﾝのものです。\n"
    "設定を行いたい場合は、文面作成ｳｨﾝﾄﾞｳをｱｸﾃｨﾌﾞにしてください。\n"
    "詳しくは OK ﾎﾞﾀﾝｸﾘｯｸ後に表示されるﾍﾙﾌﾟをご覧ください。\n";
constexpr const char* kAddressSectionText =
    "指定されたﾍﾙﾌﾟ項目は住所録作成ｾｸｼｮﾝのものです。\n"
    "設定を行いたい場合は、住所録作成ｳｨﾝﾄﾞｳをｱｸﾃｨﾌﾞにしてください。\n"
    "詳しくは OK ﾎﾞﾀﾝｸﾘｯｸ後に表示されるﾍﾙﾌﾟをご覧ください。\n";
// The help topic that explains how the help pages drive the program.
constexpr DWORD kHelpDrivingTopic = 4;
// SearchPopup compares with equality, so an item is skipped only when its state is exactly these
// three bits; one that is merely grayed still counts as a step.
constexpr UINT kSkippedState = MF_SEPARATOR | MF_DISABLED | MF_GRAYED;

// The window in front of the program: a dialog or box that is up, else the frame.
CWnd* LastActivePopup(CWnd* frame) {
    // A modal widget wins over the active window. A widget that has no CWnd of its own falls back
    // to the frame.
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    CWnd* wnd = w ? CWnd::FromWidget(w) : nullptr;
    return wnd ? wnd : frame;
}

CStatusBarManager* Indicator() {
    return dynamic_cast<CStatusBarManager*>(AfxGetApp());
}
} // namespace

CHelpHelper::CHelpHelper() = default;
CHelpHelper::~CHelpHelper() = default;

// An application without this message loop has no hold to respect and may close.
BOOL CHelpHelper::AppAllowsClose() {
    auto* loop = dynamic_cast<CKsclMessageLoop*>(AfxGetApp());
    return !loop || loop->m_bCanClose;
}

BOOL CHelpHelper::PreCreateWindow(CREATESTRUCT& cs) {
    CKsclWindowPos pos(kPositionEntry, kPositionSection);
    int show = SW_SHOWNORMAL;
    if (pos.RestorePosition(cs, show)) {
        // The show state can't travel in the CREATESTRUCT, so it goes through the application,
        // while the rectangle is also kept for ApplyRestoredPosition.
        if (CWinApp* app = AfxGetApp()) app->m_nCmdShow = show;
        m_rcRestored = CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
        m_bRestored = TRUE;
    }
    return CMDIFrameWnd::PreCreateWindow(cs);
}

void CHelpHelper::ApplyRestoredPosition() {
    // The flag is cleared only when the rectangle is really applied; a call made while the frame
    // is maximised or minimised leaves it for a later one.
    if (!m_bRestored || !GetSafeHwnd() || IsZoomed() || IsIconic()) return;
    m_bRestored = FALSE;
    MoveWindow(&m_rcRestored);
}

void CHelpHelper::OnDestroy() {
    // The position is saved before the base handler runs, while the window still has a placement
    // to read.
    CKsclWindowPos(kPositionEntry, kPositionSection).SavePosition(m_hWnd);
    CMDIFrameWnd::OnDestroy();
}

void CHelpHelper::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    m_bPreview = bPreview;
    CFrameWnd::OnSetPreviewMode(bPreview, pState);
}

BOOL CHelpHelper::OnQueryEndSession() {
    CStatusBarManager* indicator = Indicator();
    // FALSE refuses the end of the session for as long as the progress indicator is up.
    if (indicator && indicator->IsIndicator()) return FALSE;
    return CFrameWnd::OnQueryEndSession();
}

void CHelpHelper::OnEnable(BOOL bEnable) {
    CFrameWnd::OnEnable(bEnable);
    if (CStatusBarManager* indicator = Indicator()) indicator->SetEnableMainWnd(this, bEnable);
}

// The hold applies to the main window alone. A print preview is exempt, because closing the frame
// then goes to the base handler, which ends the preview.
void CHelpHelper::OnClose() {
    // While a long operation pumps messages the frame stays: its windows are in use.
    if (AfxGetMainWnd() != this || AppAllowsClose() || m_bPreview) CFrameWnd::OnClose();
}

LRESULT CHelpHelper::OnNcHitTest(CPoint point) {
    const LRESULT hit = CMDIFrameWnd::OnNcHitTest(point);
    CStatusBarManager* indicator = Indicator();
    // While the indicator is up, the menu bar and the close box pass for client area, so a click
    // there neither opens a menu nor closes the frame.
    if (indicator && indicator->IsIndicator() && (hit == HTMENU || hit == HTCLOSE)) return HTCLIENT;
    return hit;
}

void CHelpHelper::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
}

// Carries out the help commands itself and hands every other command to the base. Some of these
// commands are posted by WalkMenu as steps of its show.
BOOL CHelpHelper::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    switch (id) {
    case ID_HELP_REMEMBER_DIALOG: {
        CWnd* w = LastActivePopup(this);
        if (w && w != this) {
            CString title;
            w->GetWindowText(title);
            title = title.Left(256);
            // The find dialog and the box ShowCommand puts up are not remembered, as they must not
            // count as a dialog in the way of the next request.
            if (title != kFindDialogTitle && title != kContinueCaption)
                m_hRememberedDialog = w->GetSafeHwnd();
        }
        break;
    }
    case ID_HELP_REMEMBER_POPUP: {
        CWnd* w = LastActivePopup(this);
        m_hRememberedDialog = w ? w->GetSafeHwnd() : nullptr;
        break;
    }
    case ID_HELP_PAUSE_END:
        if (m_bWaitPulse) {
            m_bWaitPulse = FALSE;
        } else {
            QThread::msleep(1300);
            EndWaitCursor();
            m_bWaitPulse = TRUE;
        }
        break;
    case ID_HELP_PAUSE:
        if (!m_bWaitPulse) {
            RestoreWaitCursor();
            // The sleep blocks the thread so that each step stays visible. With m_bWaitPulse
            // FALSE, a walk of three steps has four pauses of 400 ms and the final 1300 ms, 2.9
            // seconds in all.
            QThread::msleep(400);
        }
        break;
    case ID_HELP_SHOW_DESIGN_COMMAND:
    case ID_HELP_SHOW_ADDRESS_COMMAND:
        // The command to show travels in lParam; wParam only tells which section the help page
        // belongs to.
        ShowCommand(id, UINT(lParam));
        break;
    default:
        if (m_bRunPending && id == m_nTarget) {
            // The command runs as if chosen: the menu the walk opened closes first.
            m_bRunPending = FALSE;
            // Nested menus close one at a time. The limit of eight keeps a popup that refuses to
            // close from holding the loop for good.
            for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
                QApplication::activePopupWidget()->close();
        }
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    }
    UpdateWindow();
    return TRUE;
}

void CHelpHelper::ShowCommand(UINT nHelpCommand, UINT nTarget) {
    // The handle may be that of a dialog closed since, so IsWindow decides whether it still stands
    // in the way.
    if (m_hRememberedDialog && ::IsWindow(m_hRememberedDialog)) {
        MessageBox(this, kDialogOpenText, kContinueCaption, MB_ICONEXCLAMATION);
        return;
    }
    m_nTarget = nTarget;
    if (FindMenuPath(nTarget)) {
        // The walk starts from a timer message, after the handler of this command has returned.
        SetTimer(ID_TIMER_HELP_WALK, 50, nullptr);
        return;
    }
    // The command isn't in the current menu, so the user is told which section to activate and
    // then sees the help topic.
    MessageBox(this,
               nHelpCommand == ID_HELP_SHOW_DESIGN_COMMAND ? kDesignSectionText
                                                           : kAddressSectionText,
               kNotFoundCaption, MB_ICONEXCLAMATION);
    if (CWinApp* app = AfxGetApp()) app->WinHelp(kHelpDrivingTopic, HELP_CONTEXT);
}

// Finds the command in the menu bar and resets what the last walk left behind. On TRUE,
// m_nTopIndex is the top-level position and m_path the steps below it; a command placed directly
// on the bar leaves m_path empty.
BOOL CHelpHelper::FindMenuPath(UINT nID) {
    m_nTarget = nID;
    m_nTopIndex = 0;
    m_bPopupExpected = FALSE;
    m_nPopupCount = 0;
    m_bCommandPosted = FALSE;
    m_path.RemoveAll();
    CMenu* bar = CMenu::FromHandle(GetFrameMenu());
    if (!bar) return FALSE;
    const int count = int(bar->GetMenuItemCount());
    for (int i = 0; i < count; ++i) {
        if (CMenu* popup = bar->GetSubMenu(i)) {
            if (SearchPopup(popup)) return TRUE;
        } else if (bar->GetMenuItemID(i) == nID) {
            return TRUE;
        }
        ++m_nTopIndex;
    }
    return FALSE;
}

// Searches depth first and counts how often the highlight must move down to reach an entry. Each
// level inserts its count at the front as the recursion returns, so m_path runs from the outer
// menu inwards. For a popup with two commands, a separator and a submenu whose second command is
// the target, the path is 2, 1. A failed search adds nothing.
BOOL CHelpHelper::SearchPopup(CMenu* pMenu) {
    WORD counter = 0;
    const int count = int(pMenu->GetMenuItemCount());
    for (int i = 0; i < count; ++i) {
        // The submenu test comes before the ID is read, since an entry that opens a popup has no
        // command ID to compare.
        if (CMenu* popup = pMenu->GetSubMenu(i)) {
            if (SearchPopup(popup)) {
                m_path.InsertAt(0, counter);
                return TRUE;
            }
            ++counter;
            continue;
        }
        const UINT id = pMenu->GetMenuItemID(i);
        if (id == 0) continue; // a separator is never a step of the highlight
        if (id == m_nTarget) {
            m_path.InsertAt(0, counter);
            return TRUE;
        }
        if (pMenu->GetMenuState(id, MF_BYCOMMAND) == kSkippedState) continue;
        ++counter;
    }
    return FALSE;
}

void CHelpHelper::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // The first popup after WalkMenu set the flag is the menu it opened; one more raises the count
    // to 2, which WalkMenu takes as a sign to stop stepping.
    if (m_bPopupExpected && m_nPopupCount == 0) {
        m_nPopupCount = 1;
        m_bPopupExpected = FALSE;
        BeginWaitCursor();
    } else if (m_nPopupCount == 1) {
        m_nPopupCount = 2;
    }
}

void CHelpHelper::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != ID_TIMER_HELP_WALK) {
        // Timers other than the walk's are left to the default handling.
        Default();
        return;
    }
    WalkMenu();
}

void CHelpHelper::WalkMenu() {
    CMenu* bar = CMenu::FromHandle(GetFrameMenu());
    CString text;
    if (bar) bar->GetMenuString(UINT(m_nTopIndex), text, MF_BYPOSITION);
    m_chMnemonic = 0;
    // The first Latin letter of the title serves as its access key: &Edit gives E. Without one the
    // character stays 0.
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            m_chMnemonic = c;
            break;
        }
    }
    // This must be set before the send, as the menu may open, and OnInitMenuPopup run, before
    // SendMessage returns.
    m_bPopupExpected = TRUE;
    // Bit 29 of lParam says that Alt is held, which makes the character a menu access key.
    SendMessage(WM_SYSCHAR, WPARAM(BYTE(m_chMnemonic)), 0x20000000);
    PostMessage(WM_COMMAND, ID_HELP_PAUSE, 0);
    // Only the outermost count is walked. For the path 2, 1 the highlight moves down twice and
    // rests on the submenu's entry.
    const int steps = m_path.GetSize() > 0 ? int(m_path[0]) : 0;
    bool ran = true;
    for (int i = 0; i < steps; ++i) {
        if (m_nPopupCount == 2) {
            ran = false;
            break;
        }
        // The keys are posted, not sent, so they queue between the pauses and take effect one
        // after another.
        PostMessage(WM_KEYDOWN, VK_DOWN, 0);
        PostMessage(WM_KEYUP, VK_DOWN, 0);
        PostMessage(WM_COMMAND, ID_HELP_PAUSE, 0);
    }
    if (ran) PostMessage(WM_COMMAND, ID_HELP_PAUSE_END, 0);
    if (!m_bCommandPosted) {
        // Queued behind the key strokes, the command runs only after the highlight has arrived.
        // m_bRunPending makes OnCommand close the open menus before it passes the command on.
        PostMessage(WM_COMMAND, m_nTarget, 0);
        m_bRunPending = TRUE;
        PostMessage(WM_COMMAND, ID_HELP_REMEMBER_POPUP, 0);
        PostMessage(WM_SETFOCUS, 0, 0);
        m_bCommandPosted = TRUE;
    }
    // Stopping the timer here makes it fire once for each request; otherwise the walk would start
    // again every 50 ms.
    KillTimer(ID_TIMER_HELP_WALK);
    UpdateWindow();
}

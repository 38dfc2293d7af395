// The framework layer at work in a small MDI program: two templates, two documents,
// command routing, update handlers, broadcasts, idle, closing with the save question.
#include "platform/core/Archive.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KsclIdleManager.h"
#include "platform/ui/KsclProhibitDupExecute.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {
constexpr UINT ID_VIEW_CMD = 40001, ID_DOC_CMD = 40002, ID_OFF_CMD = 40003;
constexpr UINT WM_MODECHANGE = 5030;
QStringList g_log;

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
public:
    void OnDocCommand() { g_log << QStringLiteral("doc:%1").arg(GetTitle().q()); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
ON_COMMAND(ID_DOC_CMD, OnDocCommand)
END_MESSAGE_MAP()

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)
public:
    void OnDraw(CDC*) override {}
    QString Name() const { return GetDocument() ? GetDocument()->GetTitle().q() : QString(); }
    void OnViewCommand() { g_log << QStringLiteral("view:%1").arg(Name()); }
    void OnUpdateOff(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    void OnOff() { g_log << QStringLiteral("off"); }
    LRESULT OnModeChange(WPARAM wParam, LPARAM) {
        g_log << QStringLiteral("mode:%1:%2").arg(Name()).arg(wParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
ON_COMMAND(ID_VIEW_CMD, OnViewCommand)
ON_COMMAND(ID_OFF_CMD, OnOff)
ON_UPDATE_COMMAND_UI(ID_OFF_CMD, OnUpdateOff)
ON_MESSAGE(WM_MODECHANGE, OnModeChange)
END_MESSAGE_MAP()

// A view that leaves the view command to its document.
class CQuietView : public CView {
    DECLARE_DYNCREATE(CQuietView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CQuietView, CView)

class CTestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CTestChild)
public:
    LRESULT OnModeChange(WPARAM, LPARAM) {
        g_log << QStringLiteral("child");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CTestChild, CMDIChildWnd)
ON_MESSAGE(WM_MODECHANGE, OnModeChange)
END_MESSAGE_MAP()

class CTestFrame : public CMDIFrameWnd {
    DECLARE_DYNAMIC(CTestFrame)
public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    int OnCreate(LPCREATESTRUCT lpcs) {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        if (!m_wndToolBar.Create(this) || !m_wndToolBar.LoadToolBar(9001)) return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS,
                                          ID_INDICATOR_NUM};
        if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return -1;
        return 0;
    }
    void OnFrameCommand() { g_log << QStringLiteral("frame"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNAMIC(CTestFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_DOC_CMD, OnFrameCommand)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("ﾃｽﾄ") {}
    CKsclIdleManager m_idle;
    // As the program's application: the framework's idle work first, then the actions.
    BOOL OnIdle(LONG lCount) override {
        if (CWinApp::OnIdle(lCount)) return TRUE;
        return m_idle.OnIdle(lCount);
    }
    void OnAppCommand() { g_log << QStringLiteral("app"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_VIEW_CMD, OnAppCommand)
END_MESSAGE_MAP()

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        StringTable::Add(9001, "ﾃｽﾄ ﾌﾟﾛｸﾞﾗﾑ");
        StringTable::Add(9002, "\n文書A\n文書A\n\n.tsa\n\n");
        StringTable::Add(9003, "\n文書B\n文書B\n\n.tsb\n\n");
        app = new CTestApp;
        app->InitApplication();
        app->InitInstance();
        tmplA = new CMultiDocTemplate(9002, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                      RUNTIME_CLASS(CTestView));
        tmplB = new CMultiDocTemplate(9003, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                      RUNTIME_CLASS(CQuietView));
        app->AddDocTemplate(tmplA);
        app->AddDocTemplate(tmplB);
        frame = new CTestFrame;
        ASSERT_TRUE(frame->LoadFrame(9001));
        app->m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 640, 420);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        if (app->m_pMainWnd) {
            ScriptedMessageBoxes boxes; // nothing is saved at the end of a test
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        }
        MessageQueue::ProcessPending();
        MessageQueue::ClearQuit();
        delete app;
    }
    CTestApp* app = nullptr;
    CMultiDocTemplate* tmplA = nullptr;
    CMultiDocTemplate* tmplB = nullptr;
    CTestFrame* frame = nullptr;
};

TEST_F(FrameworkTest, CommandsRouteToActiveViewThenDocumentThenFrame) {
    CDocument* a = tmplA->OpenDocumentFile(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetTitle(), CString("文書A1"));
    frame->SendMessage(WM_COMMAND, ID_VIEW_CMD);
    frame->SendMessage(WM_COMMAND, ID_DOC_CMD);
    // The second document's view has no handler of the view command: its document
    // has none either, and the child frame neither; the main frame and the application
    // come next, the frame first.
    CDocument* b = tmplB->OpenDocumentFile(nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(frame->MDIGetActive()->GetActiveDocument(), b);
    frame->SendMessage(WM_COMMAND, ID_VIEW_CMD);
    frame->SendMessage(WM_COMMAND, ID_DOC_CMD);
    EXPECT_EQ(g_log, QStringList({"view:文書A1", "doc:文書A1", "app", "doc:文書B1"}));
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);
}

TEST_F(FrameworkTest, UpdateHandlerDisablesToolbarButtonAndCommand) {
    tmplA->OpenDocumentFile(nullptr);
    app->OnIdle(0);
    QAction* off = frame->m_wndToolBar.ButtonAction(frame->m_wndToolBar.CommandToIndex(ID_OFF_CMD));
    QAction* view =
        frame->m_wndToolBar.ButtonAction(frame->m_wndToolBar.CommandToIndex(ID_VIEW_CMD));
    ASSERT_TRUE(off && view);
    EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(view->isEnabled());
    frame->SendMessage(WM_COMMAND, ID_OFF_CMD);
    EXPECT_TRUE(g_log.isEmpty());
}

TEST_F(FrameworkTest, MenuOfActiveTemplateRunsUpdateHandlersWhenOpened) {
    QMenuBar* bar = frame->MainWindow()->menuBar();
    ASSERT_EQ(bar->actions().size(), 1); // the frame's own menu without documents
    EXPECT_EQ(bar->actions().at(0)->text(), QString("ﾌｧｲﾙ(&Fﾌ)"));
    tmplA->OpenDocumentFile(nullptr);
    ASSERT_EQ(bar->actions().size(), 3);
    QMenu* edit = bar->actions().at(1)->menu();
    emit edit->aboutToShow();
    const QList<QAction*> items = edit->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items.at(0)->isEnabled());
    EXPECT_FALSE(items.at(2)->isEnabled());
    items.at(0)->trigger();
    EXPECT_EQ(g_log, QStringList({"view:文書A1"}));
}

TEST_F(FrameworkTest, AcceleratorSendsCommand) {
    tmplA->OpenDocumentFile(nullptr);
    CView* view = frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view->GetWidget(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(view->GetWidget(), Qt::Key_F5);
    EXPECT_EQ(g_log, QStringList({"view:文書A1", "doc:文書A1"}));
}

TEST_F(FrameworkTest, PrivateMessageReachesEveryDescendant) {
    tmplA->OpenDocumentFile(nullptr);
    tmplA->OpenDocumentFile(nullptr);
    frame->SendMessageToDescendants(WM_MODECHANGE, 1, 0);
    // Depth first: each child frame, then its view.
    EXPECT_EQ(g_log, QStringList({"child", "mode:文書A1:1", "child", "mode:文書A2:1"}));
}

TEST_F(FrameworkTest, PostedMessagesArriveInOrder) {
    tmplA->OpenDocumentFile(nullptr);
    CView* view = frame->GetActiveView();
    for (WPARAM i = 1; i <= 3; ++i)
        view->PostMessage(WM_MODECHANGE, i, 0);
    EXPECT_TRUE(g_log.isEmpty());
    MessageQueue::ProcessPending();
    EXPECT_EQ(g_log, QStringList({"mode:文書A1:1", "mode:文書A1:2", "mode:文書A1:3"}));
}

TEST_F(FrameworkTest, ClosingAsksToSaveModifiedDocuments) {
    CDocument* a = tmplA->OpenDocumentFile(nullptr);
    tmplB->OpenDocumentFile(nullptr);
    a->SetModifiedFlag(TRUE);
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDCANCEL);
        frame->SendMessage(WM_CLOSE);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text, CString("文書A1 への変更を保存しますか?"));
        EXPECT_EQ(boxes.Shown()[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
        EXPECT_EQ(app->m_pMainWnd, frame); // cancelled: everything stays
        EXPECT_EQ(app->GetOpenDocumentCount(), 2);
    }
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDNO);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_TRUE(MessageQueue::QuitPending());
}

TEST_F(FrameworkTest, ClosingTheLastChildGivesTheFrameItsOwnMenu) {
    CDocument* a = tmplA->OpenDocumentFile(nullptr);
    EXPECT_EQ(frame->MainWindow()->menuBar()->actions().size(), 3);
    a->OnCloseDocument();
    EXPECT_EQ(frame->MainWindow()->menuBar()->actions().size(), 1);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
}

TEST_F(FrameworkTest, ScreenshotOfMainFrame) {
    tmplA->OpenDocumentFile(nullptr);
    app->OnIdle(0);
    frame->m_wndStatusBar.SetPaneText(0, "ﾚﾃﾞｨ");
    MessageQueue::ProcessPending();
    const QImage shot = frame->GetOuterWidget()->grab().toImage();
    EXPECT_EQ(shot.width(), 640);
    const QString path = QDir(TestSupport::TempDir()).filePath("mainframe.png");
    EXPECT_TRUE(shot.save(path));
    if (!qEnvironmentVariableIsEmpty("POSTCARD_SCREENSHOT"))
        shot.save(qEnvironmentVariable("POSTCARD_SCREENSHOT"));
}

// ---- idle -----------------------------------------------------------------------

class StepAction : public CKsclIdleAction {
public:
    StepAction(QStringList& log, const QString& name, int steps)
        : m_log(log), m_name(name), m_steps(steps) {}
    int OnIdleStep(LONG lCount) override {
        m_log << QStringLiteral("%1:%2:%3").arg(m_name).arg(m_nPass).arg(lCount);
        return m_nPass < m_steps ? 1 : 0;
    }

private:
    QStringList& m_log;
    QString m_name;
    int m_steps;
};

TEST_F(FrameworkTest, IdleActionsRunTheirStepsInOrderUntilDone) {
    QStringList log;
    app->m_idle.RegisterIdle(new StepAction(log, "a", 3));
    app->m_idle.RegisterIdle(new StepAction(log, "b", 1));
    // Count 0 is the framework's own idle work; the actions run from count 1 on.
    const int passes = MessageQueue::RunIdle();
    EXPECT_EQ(log, QStringList({"a:1:1", "b:1:1", "a:2:2", "a:3:3"}));
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(app->m_idle.GetCount(), 0);
}

TEST(IdleManager, ActionRegisteredWhileRunningStartsNextPass) {
    struct Spawner : CKsclIdleAction {
        CKsclIdleManager* mgr;
        QStringList* log;
        int OnIdleStep(LONG) override {
            *log << "spawner";
            mgr->RegisterIdle(new StepAction(*log, "late", 1));
            return 0;
        }
    };
    CKsclIdleManager mgr;
    QStringList log;
    auto* s = new Spawner;
    s->mgr = &mgr;
    s->log = &log;
    mgr.RegisterIdle(s);
    EXPECT_TRUE(mgr.OnIdle(1));
    EXPECT_EQ(log, QStringList({"spawner"}));
    EXPECT_FALSE(mgr.OnIdle(2));
    EXPECT_EQ(log, QStringList({"spawner", "late:1:2"}));
}

TEST(IdleLoop, RunCallsOnIdleWithRisingCountsAndEndsOnQuit) {
    struct LoopApp : CWinApp {
        QList<LONG> counts;
        BOOL OnIdle(LONG lCount) override {
            counts << lCount;
            if (lCount == 3) AfxPostQuitMessage(7);
            return lCount < 3;
        }
    } loopApp;
    EXPECT_EQ(loopApp.Run(), 7);
    EXPECT_EQ(loopApp.counts, QList<LONG>({0, 1, 2, 3}));
    MessageQueue::ClearQuit();
}

// ---- single instance ------------------------------------------------------------

TEST(ProhibitDupExecute, SecondInstanceOfSameProgramIsRefused) {
    CKsclProhibitDupExecute first("postcard-test"), second("postcard-test"),
        other("postcard-other");
    EXPECT_EQ(first.CheckPrevInstance(1), 0);
    EXPECT_NE(second.CheckPrevInstance(1), 0);
    EXPECT_EQ(other.CheckPrevInstance(1), 0);
    first.ExitInstance();
    EXPECT_EQ(second.CheckPrevInstance(1), 0);
    // Another process of the same program finds it taken, and a lock that ends with its
    // process leaves the next start free.
    const pid_t child = fork();
    if (child == 0) {
        CKsclProhibitDupExecute again("postcard-test");
        _exit(again.CheckPrevInstance(1) != 0 ? 7 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    second.ExitInstance();
}
} // namespace

namespace {
class CGuardedChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CGuardedChild)
public:
    static bool s_block;
    QList<UINT> commands;
    void OnSysCommand(UINT nID, LPARAM lParam) {
        commands << (nID & 0xFFF0);
        CMDIChildWnd::OnSysCommand(nID, lParam);
    }
    LRESULT OnNcHitTest(CPoint point) {
        const LRESULT hit = CMDIChildWnd::OnNcHitTest(point);
        return s_block && (hit == HTCLOSE || hit == HTMENU) ? HTCLIENT : hit;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CGuardedChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CGuardedChild, CMDIChildWnd)
ON_WM_SYSCOMMAND()
ON_WM_NCHITTEST()
END_MESSAGE_MAP()
bool CGuardedChild::s_block = false;

QPoint TitleButton(QMdiSubWindow* sub, QStyle::SubControl control) {
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = int(sub->windowState());
    const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    opt.rect = QRect(border, border, sub->width() - 2 * border,
                     sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, control, sub).center();
}

TEST_F(FrameworkTest, TitleBarButtonsOfChildFramesAreSystemCommands) {
    auto* tmplC = new CMultiDocTemplate(9002, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CGuardedChild),
                                        RUNTIME_CLASS(CTestView));
    app->AddDocTemplate(tmplC);
    CDocument* doc = tmplC->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    auto* child = static_cast<CGuardedChild*>(frame->MDIGetActive());
    QMdiSubWindow* sub = child->SubWindow();
    ASSERT_NE(sub, nullptr);
    // While the frame refuses its close box, a click there does nothing.
    CGuardedChild::s_block = true;
    QTest::mouseClick(sub, Qt::LeftButton, {}, TitleButton(sub, QStyle::SC_TitleBarCloseButton));
    EXPECT_TRUE(child->commands.isEmpty());
    EXPECT_EQ(frame->MDIGetActive(), child);
    CGuardedChild::s_block = false;
    QTest::mouseClick(sub, Qt::LeftButton, {}, TitleButton(sub, QStyle::SC_TitleBarMaxButton));
    EXPECT_EQ(child->commands, QList<UINT>({SC_MAXIMIZE}));
    EXPECT_TRUE(child->IsZoomed());
    // The window menu gives the same commands.
    for (QAction* a : sub->systemMenu()->actions())
        if (a->text().startsWith(QStringLiteral("元の"))) a->trigger();
    EXPECT_EQ(child->commands, QList<UINT>({SC_MAXIMIZE, SC_RESTORE}));
    EXPECT_FALSE(child->IsZoomed());
}
} // namespace

namespace {
TEST_F(FrameworkTest, LockKeyPanesFollowTheirKeys) {
    tmplA->OpenDocumentFile(nullptr);
    CStatusBar& bar = frame->m_wndStatusBar;
    const int caps = bar.CommandToIndex(ID_INDICATOR_CAPS);
    app->OnIdle(0);
    EXPECT_TRUE(bar.GetPaneStyle(caps) & SBPS_DISABLED); // off: the pane is empty
    QTest::keyClick(frame->GetActiveView()->GetWidget(), Qt::Key_CapsLock);
    app->OnIdle(0);
    EXPECT_FALSE(bar.GetPaneStyle(caps) & SBPS_DISABLED);
    QTest::keyClick(frame->GetActiveView()->GetWidget(), Qt::Key_CapsLock);
    app->OnIdle(0);
    EXPECT_TRUE(bar.GetPaneStyle(caps) & SBPS_DISABLED);
}
} // namespace

namespace {
// ---- timers, drops, command line, recent files ----------------------------------

class CTimerWnd : public CWnd {
public:
    QList<UINT_PTR> ticks;
    QStringList dropped;
    void OnTimer(UINT_PTR nIDEvent) {
        ticks << nIDEvent;
        if (ticks.size() == 3) KillTimer(nIDEvent);
    }
    void OnDropFiles(HDROP hDrop) {
        char path[512];
        const UINT n = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            DragQueryFile(hDrop, i, path, sizeof path);
            dropped << QString::fromUtf8(path);
        }
        DragFinish(hDrop);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTimerWnd, CWnd)
ON_WM_TIMER()
ON_WM_DROPFILES()
END_MESSAGE_MAP()

TEST(Timers, PostTimerMessagesUntilKilled) {
    CTimerWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "timer", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, 0));
    EXPECT_EQ(wnd.SetTimer(34679, 5, nullptr), UINT_PTR(34679));
    QTest::qWait(200);
    MessageQueue::ProcessPending();
    EXPECT_EQ(wnd.ticks, QList<UINT_PTR>({34679, 34679, 34679}));
    EXPECT_FALSE(wnd.KillTimer(34679)); // already gone
    EXPECT_LE(GetDoubleClickTime(), 5000u);
    const DWORD t0 = GetTickCount();
    QTest::qWait(20);
    EXPECT_GE(GetTickCount() - t0, 15u);
    wnd.DestroyWindow();
}

TEST(DropFiles, AcceptingWindowGetsThePaths) {
    CTimerWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "drop", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, 0));
    wnd.DragAcceptFiles(TRUE);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/住所録.kxa"), QUrl::fromLocalFile("/tmp/b.kxb")});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(CWnd::DeliverEvent(wnd.GetWidget(), &drop));
    EXPECT_EQ(wnd.dropped, QStringList({"/tmp/住所録.kxa", "/tmp/b.kxb"}));
    // A window that does not accept files leaves the drop to Qt.
    wnd.dropped.clear();
    wnd.DragAcceptFiles(FALSE);
    QDropEvent again(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    CWnd::DeliverEvent(wnd.GetWidget(), &again);
    EXPECT_TRUE(wnd.dropped.isEmpty());
    wnd.DestroyWindow();
}

TEST(Messages, PostedMessageOfADestroyedWindowIsDropped) {
    auto* wnd = new CTimerWnd;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "gone", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    const HWND h = wnd->m_hWnd;
    wnd->PostMessage(WM_TIMER, 1);
    wnd->DestroyWindow();
    delete wnd;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
    MessageQueue::ProcessPending(); // nothing reaches the deleted object
}

TEST(CommandLine, FlagsAndFileNames) {
    struct Case {
        QStringList args;
        int command;
        const char* file;
        BOOL splash;
    };
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, "", TRUE},
        {{"a.kxa"}, CCommandLineInfo::FileOpen, "a.kxa", TRUE},
        {{"/nologo", "b.kxb"}, CCommandLineInfo::FileOpen, "b.kxb", FALSE},
        {{"-p", "c.kxa"}, CCommandLineInfo::FilePrint, "c.kxa", TRUE},
        {{"/Embedding"}, CCommandLineInfo::FileNew, "", FALSE},
    };
    for (const Case& c : cases) {
        CWinApp app("引数");
        app.m_arguments = c.args;
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.join(' ').toStdString();
        EXPECT_EQ(info.m_strFileName, CString(c.file));
        EXPECT_EQ(info.m_bShowSplash, c.splash);
    }
}

TEST_F(FrameworkTest, RecentFilesKeepFourInTheProfile) {
    app->SetRegistryKey("TestVendor");
    app->LoadStdProfileSettings(4);
    for (const char* f : {"/d/1.kxa", "/d/2.kxa", "/d/3.kxa", "/d/4.kxa", "/d/5.kxa", "/d/3.kxa"})
        app->AddToRecentFileList(f);
    app->SaveStdProfileSettings();
    EXPECT_EQ(app->GetProfileString("Recent File List", "File1", ""), CString("/d/3.kxa"));
    EXPECT_EQ(app->GetProfileString("Recent File List", "File4", ""), CString("/d/2.kxa"));
    EXPECT_EQ(app->GetProfileString("Recent File List", "File5", "none"), CString("none"));
    app->LoadStdProfileSettings(4);
    EXPECT_EQ((*app->m_pRecentFileList)[1], CString("/d/5.kxa"));
    // Choosing a file that is gone drops it from the list (the open failure is reported).
    ScriptedMessageBoxes boxes;
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ((*app->m_pRecentFileList)[1], CString("/d/4.kxa"));
    EXPECT_GE(boxes.Count(), 1);
}
} // namespace

namespace {
TEST_F(FrameworkTest, KeysOfAnOwnedWindowAreNotTheFramesAccelerators) {
    tmplA->OpenDocumentFile(nullptr);
    CTimerWnd popup;
    ASSERT_TRUE(
        popup.CreateEx(0, nullptr, "popup", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, 0));
    popup.SetOwner(frame);
    popup.GetWidget()->setFocusPolicy(Qt::StrongFocus);
    QTest::keyClick(popup.GetWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(g_log.isEmpty());
    QTest::keyClick(frame->GetActiveView()->GetWidget(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(g_log, QStringList({"view:文書A1"}));
    popup.DestroyWindow();
}
} // namespace

namespace {
class CHintView : public CView {
    DECLARE_DYNCREATE(CHintView)
public:
    static QList<LPARAM> s_hints;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView* pSender, LPARAM lHint, CObject*) override {
        if (pSender != this) s_hints << lHint;
    }
};
IMPLEMENT_DYNCREATE(CHintView, CView)
QList<LPARAM> CHintView::s_hints;

TEST_F(FrameworkTest, ClosingAChildFrameAsksForItsDocumentAndUpdatesGoToOtherViews) {
    auto* tmplH = new CMultiDocTemplate(9002, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestChild),
                                        RUNTIME_CLASS(CHintView));
    app->AddDocTemplate(tmplH);
    CDocument* doc = tmplH->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    CHintView::s_hints.clear();
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    doc->UpdateAllViews(nullptr, 0x0BD90000);
    doc->UpdateAllViews(view, 0x0BD80005); // the sender hears nothing of its own change
    EXPECT_EQ(CHintView::s_hints, QList<LPARAM>({0x0BD90000}));
    doc->SetModifiedFlag(TRUE);
    auto* child = static_cast<CMDIChildWnd*>(frame->MDIGetActive());
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    child->SubWindow()->close(); // the close box
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(frame->MDIGetActive(), child);
    boxes.Answer(IDNO);
    child->SubWindow()->close();
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0); // the document went with its last view
}
} // namespace

namespace {
const UINT g_msgRefresh = RegisterWindowMessage("PostcardRefresh");

class CRegisteredWnd : public CWnd {
public:
    QList<WPARAM> got;
    LRESULT OnRefresh(WPARAM wParam, LPARAM) {
        got << wParam;
        return 42;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRegisteredWnd, CWnd)
ON_REGISTERED_MESSAGE(g_msgRefresh, OnRefresh)
END_MESSAGE_MAP()

TEST(Messages, RegisteredMessagesKeepTheirNumberAndReachTheirHandler) {
    EXPECT_GE(g_msgRefresh, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("PostcardRefresh"), g_msgRefresh);
    EXPECT_NE(RegisterWindowMessage("PostcardOther"), g_msgRefresh);
    CRegisteredWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "reg", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    EXPECT_EQ(wnd.SendMessage(g_msgRefresh, 3), 42);
    wnd.PostMessage(g_msgRefresh, 4);
    MessageQueue::ProcessPending();
    EXPECT_EQ(wnd.got, QList<WPARAM>({3, 4}));
    wnd.DestroyWindow();
}
} // namespace

namespace {
class CNestingWnd : public CWnd {
public:
    bool inNested = false;
    LRESULT OnNest(WPARAM, LPARAM) {
        // A dialog's own loop, run from a message.
        inNested = true;
        QEventLoop nested;
        QTimer::singleShot(50, &nested, &QEventLoop::quit);
        nested.exec();
        inNested = false;
        AfxPostQuitMessage(0);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNestingWnd, CWnd)
ON_MESSAGE(WM_USER + 7, OnNest)
END_MESSAGE_MAP()

TEST(IdleLoop, NestedLoopsGiveTheApplicationNoIdleTime) {
    struct LoopApp : CWinApp {
        CNestingWnd* wnd = nullptr;
        int nestedIdle = 0;
        BOOL OnIdle(LONG) override {
            if (wnd && wnd->inNested) ++nestedIdle;
            return FALSE;
        }
    } loopApp;
    CNestingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "nest", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    loopApp.wnd = &wnd;
    wnd.PostMessage(WM_USER + 7);
    loopApp.Run();
    EXPECT_EQ(loopApp.nestedIdle, 0);
    MessageQueue::ClearQuit();
    wnd.DestroyWindow();
}
} // namespace

namespace {
class CTextDoc : public CDocument {
    DECLARE_DYNCREATE(CTextDoc)
public:
    CString m_text;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
    void DeleteContents() override { m_text.Empty(); }
};
IMPLEMENT_DYNCREATE(CTextDoc, CDocument)

TEST_F(FrameworkTest, DocumentsSaveAndOpenThroughTheirArchive) {
    StringTable::Add(9004, "\n本文\n本文\n\n.txd\n\n");
    auto* tmplT = new CMultiDocTemplate(9004, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CTestChild),
                                        RUNTIME_CLASS(CTestView));
    app->AddDocTemplate(tmplT);
    auto* doc = static_cast<CTextDoc*>(tmplT->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    doc->m_text = "宛名面";
    doc->SetModifiedFlag(TRUE);
    const QString path = QDir(TestSupport::TempDir()).filePath("book.txd");
    // Save As asks for the name; the file dialog is answered.
    CDocManager::SetFileDialogResponder([&](const CString& proposal, BOOL bOpen) {
        EXPECT_FALSE(bOpen);
        EXPECT_EQ(proposal, CString("本文1.txd"));
        return CString(path);
    });
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    CDocManager::SetFileDialogResponder({});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), CString(path));
    EXPECT_EQ(doc->GetTitle(), CString("book.txd"));
    doc->OnCloseDocument();
    auto* again = static_cast<CTextDoc*>(app->OpenDocumentFile(path.toUtf8().constData()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_text, CString("宛名面"));
    // The same file again brings the open document forward instead of a second one.
    EXPECT_EQ(app->OpenDocumentFile(path.toUtf8().constData()), again);
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
}

TEST_F(FrameworkTest, AFileThatCannotBeReadIsReportedAndOpensNothing) {
    const QString path = QDir(TestSupport::TempDir()).filePath("broken.tsa");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xFF\xFF\xFF"); // a string length the file cannot hold
    f.close();
    auto* tmplT = new CMultiDocTemplate(9002, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CTestChild),
                                        RUNTIME_CLASS(CTestView));
    app->AddDocTemplate(tmplT);
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(tmplT->OpenDocumentFile(path.toUtf8().constData()), nullptr);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(tmplT->OpenDocumentFile("/nonexistent/dir/x.tsa"), nullptr);
    EXPECT_EQ(boxes.Count(), 2);
}
} // namespace

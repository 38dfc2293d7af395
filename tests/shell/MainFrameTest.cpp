#include "shell/MainFrame.h"

#include "design/ZorareView.h"
#include "layout/VavezHandler.h"
#include "platform/core/CollArrays.h"
#include "platform/kst/KstPalette.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"
#include "postal/ResMessageBox.h"
#include "shell/AboutDlg.h"
#include "support/BaseMDIChildWnd.h"
#include "support/FrameState.h"
#include "support/FrameStatusPanes.h"
#include "tests/shell/AppTestSupport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

// Collects the addresses that would go to the browser. QDesktopServices finds the slot by its name
// as a string, so a renamed slot would no longer be called. Q_OBJECT in a source file is also why
// the moc output is included at the end. Each test removes the handler before the sink goes out of
// scope.
class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

class MainFrameTest : public ShellAppFixture {
protected:
    // The help pages beside the test program, as the build puts them beside the program.
    void InstallHelpPages() {
        const QString folder = app->GetProgramSubFolder(-1).q() + QStringLiteral("help/");
        QDir().mkpath(folder);
        // The folder outlives the test, and QFile::copy fails when the target exists, so the page
        // is copied only once.
        if (!QFileInfo::exists(folder + "index.html"))
            ASSERT_TRUE(
                QFile::copy(TestSupport::SourcePath("res/help/index.html"), folder + "index.html"));
    }
    CString Pane(int i) { return app->MainFrame()->StatusBar().GetPaneText(i); }
    // A pane without text counts as hidden, and so does a pane that does not exist.
    bool PaneShown(int i) {
        QLabel* label = app->MainFrame()->StatusBar().PaneLabel(i);
        return label && !label->text().isEmpty();
    }
};

TEST_F(MainFrameTest, PositionAndSizePanesKeepTheirTextsThroughTheKeyIndicators) {
    ASSERT_TRUE(Start());
    CMainFrame* frame = app->MainFrame();
    CFrameStatusPanes* panes = CFrameStatusPanes::Current();
    ASSERT_EQ(panes, &frame->Panes());
    // The prompt -1 stands for the ready text in the first pane and leaves a single blank in the
    // second.
    panes->SetStatusPrompt(UINT(-1));
    EXPECT_EQ(Pane(0), CString("ﾚﾃﾞｨ"));
    EXPECT_EQ(Pane(1), CString(" "));
    panes->SetOrigin(100, 100);
    // A move before the drag must not become its start: the start is 300, 200, the first tracking
    // call.
    panes->UpdateTrackStatus(-5, 250, CFrameStatusPanes::phaseMove,
                             CFrameStatusPanes::kindFromStart);
    panes->UpdateTrackStatus(300, 200, CFrameStatusPanes::phaseTracking,
                             CFrameStatusPanes::kindFromStart);
    panes->UpdateTrackStatus(355, 190, CFrameStatusPanes::phaseTracking,
                             CFrameStatusPanes::kindFromStart);
    // The idle update of the key indicators leaves the panes alone.
    frame->StatusBar().OnUpdateCmdUI(frame, FALSE);
    EXPECT_EQ(Pane(2), CString("X=20.0 Y=10.0")); // the start, relative to the origin
    // Measured from the start in tenths of a millimetre: 355 - 300 is 55, shown as 5.5, and 190 -
    // 200 is -10, shown as -1.0. The pane above subtracts the origin: 300 - 100 gives 20.0.
    EXPECT_EQ(Pane(3), CString("幅=5.5 高さ=-1.0"));
    EXPECT_TRUE(PaneShown(2));
    EXPECT_TRUE(PaneShown(3));
    panes->UpdateTrackStatus(360, 190, CFrameStatusPanes::phaseEnd,
                             CFrameStatusPanes::kindFromStart);
    // Once the drag ends the origin no longer counts: 360 shows as 36.0, not 26.0. The size pane
    // is emptied.
    EXPECT_EQ(Pane(2), CString("X=36.0 Y=19.0"));
    EXPECT_FALSE(PaneShown(3));
    EXPECT_FALSE(panes->IsTracking());
    EXPECT_EQ(frame->StatusBar().GetCount(), 7);
}

TEST_F(MainFrameTest, TheFrameComesBackWhereItWasAndStaysWhileWorkRuns) {
    ASSERT_TRUE(Start());
    app->m_pMainWnd->MoveWindow(40, 30, 700, 500);
    CRect before;
    // Read back instead of assuming 700 x 500, as the window may get another size than the one
    // asked for.
    app->m_pMainWnd->GetWindowRect(&before);
    // A long operation pumps messages: the frame refuses to close.
    app->m_bCanClose = 0;
    app->m_pMainWnd->SendMessage(WM_CLOSE);
    ASSERT_NE(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
    // A refused close must not leave the closing flag set.
    EXPECT_FALSE(app->MainFrame()->m_bClosing);
    // Has to be set back first, or Close would be refused as well.
    app->m_bCanClose = 1;
    Close();
    EXPECT_FALSE(ProfileStr("Frame", "WindowPosition").IsEmpty());

    // The second start reads the position that closing wrote to the profile. Only width and height
    // are compared.
    ASSERT_TRUE(Start());
    CRect rc;
    app->m_pMainWnd->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), before.Width());
    EXPECT_EQ(rc.Height(), before.Height());
}

TEST_F(MainFrameTest, AnswersTheMessagesOfTheToolWindowsAndLibraries) {
    ASSERT_TRUE(Start());
    CMainFrame* frame = app->MainFrame();
    ASSERT_NE(frame->GetFramePalette(), nullptr);
    EXPECT_EQ(frame->SendMessage(WM_GET_FRAME_PALETTE),
              reinterpret_cast<LRESULT>(frame->GetFramePalette()));
    // Both messages give out the same palette object, not a copy.
    EXPECT_EQ(frame->SendMessage(WM_GET_FRAME_PALETTE2),
              reinterpret_cast<LRESULT>(frame->GetFramePalette()));
    for (UINT m : kIgnoredFrameMessages)
        EXPECT_EQ(frame->SendMessage(m, 1, 2), 0) << m;
    // The mail wizard's merge output: answered as failed, and nothing written
    // where the record would have gone.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("card.jpg")).toUtf8();
    CWordArray records;
    records.Add(0);
    // The size travels packed, 400 in the low word and 600 in the high word, and the record list
    // as a pointer.
    EXPECT_EQ(frame->SendMessage(WM_MAIL_MERGE_BEGIN, MAKELONG(400, 600),
                                 reinterpret_cast<LPARAM>(&records)),
              0);
    EXPECT_EQ(frame->SendMessage(WM_MAIL_MERGE_RECORD, 0, reinterpret_cast<LPARAM>(path.data())),
              0);
    EXPECT_EQ(frame->SendMessage(WM_MAIL_MERGE_END), 0);
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(path)));
    CString key;
    // The text comes back through the string that lParam points to; the result itself is 0.
    EXPECT_EQ(frame->SendMessage(WM_GET_PRODUCT_KEY, 0, reinterpret_cast<LPARAM>(&key)), 0);
    EXPECT_EQ(key, CString("Dodaz"));
    // The print preview of any window is known to every frame.
    frame->OnSetPreviewMode(TRUE, nullptr);
    EXPECT_TRUE(g_bPrintPreview);
    // The flag is global and would otherwise stay set for the tests that follow.
    frame->OnSetPreviewMode(FALSE, nullptr);
    EXPECT_FALSE(g_bPrintPreview);
}

TEST_F(MainFrameTest, HelpPagesFindTheCommandInTheMenuOrNameTheSection) {
    ASSERT_TRUE(Start());
    // Without a document the frame shows its own menu, which the positions below depend on.
    app->CloseAllDocuments(FALSE);
    CMainFrame* frame = app->MainFrame();
    // 設定: beginner, advanced, a separator, the opening window at start.
    ASSERT_TRUE(frame->FindMenuPath(ID_OPENING_AT_START));
    EXPECT_EQ(frame->MenuTopIndex(), 2);
    ASSERT_EQ(frame->MenuPath().GetSize(), 1);
    // The separator is not counted: beginner is 0, advanced 1 and the opening window 2.
    EXPECT_EQ(frame->MenuPath()[0], 2);
    ASSERT_TRUE(frame->FindMenuPath(ID_MODE_BEGINNER));
    EXPECT_EQ(frame->MenuPath()[0], 0);

    InstallHelpPages();
    ScriptedMessageBoxes boxes;
    // Two answers are queued, though only the first box is checked.
    boxes.Answer(IDOK);
    boxes.Answer(IDOK);
    UrlSink browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    // The card window's command is not in the menu without a book.
    frame->SendMessage(WM_COMMAND, ID_HELP_SHOW_ADDRESS_COMMAND, 47505);
    // The sink is a local object, so the handler must be gone before the test ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].caption, CString("ﾍﾙﾌﾟからの操作・設定"));
    EXPECT_TRUE(boxes.Shown()[0].text.q().startsWith(
        QStringLiteral("指定されたﾍﾙﾌﾟ項目は住所録作成ｾｸｼｮﾝのものです。")));
    // Then the help page on driving the program from the help.
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls[0].fragment(), QStringLiteral("h4"));
    EXPECT_TRUE(QFileInfo::exists(browser.urls[0].toLocalFile()));
}

TEST_F(MainFrameTest, TheHelpWalkOpensTheMenuStepsToTheCommandAndRunsIt) {
    ASSERT_TRUE(Start());
    app->CloseAllDocuments(FALSE);
    MessageQueue::ProcessPending();
    CMainFrame* frame = app->MainFrame();
    // Alt and the mnemonic open 設定 on its first item; the arrows pass over the separator.
    frame->SendMessage(WM_SYSCHAR, 'o', 0x20000000);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(CMenu::CommandOf(popup->activeAction()), UINT(ID_MODE_BEGINNER));
    frame->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    frame->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // Two steps down from beginner reach the third command, which shows that the separator takes
    // no step.
    EXPECT_EQ(CMenu::CommandOf(popup->activeAction()), UINT(ID_OPENING_AT_START));
    popup->close();

    // The walk a help page asks for runs the command and leaves no menu open.
    const BOOL before = frame->m_bOpening;
    frame->SendMessage(WM_COMMAND, ID_HELP_SHOW_ADDRESS_COMMAND, ID_OPENING_AT_START);
    QElapsedTimer t;
    t.start();
    // The walk needs both Qt's events and the program's own message queue to go on, so the loop
    // serves both, for at most 10 seconds.
    while (frame->m_bOpening == before && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        MessageQueue::ProcessPending();
    }
    EXPECT_NE(frame->m_bOpening, before);
    MessageQueue::ProcessPending();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // A cursor set for the time of the walk must have been taken back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFrameTest, EveryHelpCommandOpensItsPage) {
    ASSERT_TRUE(Start());
    InstallHelpPages();
    // An empty fragment means that the page opens at its top.
    struct Case {
        UINT command;
        const char* fragment;
    } cases[] = {
        {ID_HELP_INDEX, ""}, {ID_HELP_FINDER, ""}, {ID_DEFAULT_HELP, ""},
        {ID_HELP, ""},       {47509, "keywords"},  {ID_HELP_USING, "using"},
    };
    UrlSink browser;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    for (const Case& c : cases) {
        // Cleared for each command, so the count of 1 below belongs to that command alone.
        browser.urls.clear();
        app->MainFrame()->SendMessage(WM_COMMAND, c.command);
        ASSERT_EQ(browser.urls.size(), 1) << c.command;
        EXPECT_EQ(browser.urls[0].fragment(), QString::fromUtf8(c.fragment)) << c.command;
        EXPECT_TRUE(QFileInfo::exists(browser.urls[0].toLocalFile())) << c.command;
    }
    // A page that is not there is named in a message; no browser starts.
    browser.urls.clear();
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // The path is checked before anything is handed on, so the failure shows in the result and in
    // a box.
    EXPECT_FALSE(app->ShowHelpPage("missing.html"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(browser.urls.isEmpty());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Shown()[0].text.q().contains(QStringLiteral("missing.html")));
}

TEST_F(MainFrameTest, ThePostalConversionsWarningsReachTheUser) {
    ASSERT_TRUE(Start());
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    // The user's choice has to come back as the result, since the caller goes by it.
    EXPECT_EQ(ZipMessageBox("郵便番号を確認してください", "郵便番号", MB_YESNO), IDYES);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].caption, CString("郵便番号"));
}

TEST_F(MainFrameTest, AboutShowsTheProgramsPictureTitleAndVersion) {
    ASSERT_TRUE(Start());
    CString title, version;
    bool picture = false;
    // Set up before the command, because the dialog is modal and SendMessage returns only after it
    // has closed. The callback reads the controls while they still exist.
    ClickInNextDialog(IDOK, "about.png", [&](CDialog* dlg) {
        dlg->GetDlgItem(CAboutDlg::idTitle)->GetWindowText(title);
        dlg->GetDlgItem(CAboutDlg::idVersion)->GetWindowText(version);
        // A control of another class gives null here and counts as no picture.
        auto* shown = dynamic_cast<CShowDIBWnd*>(dlg->GetDlgItem(CAboutDlg::idPicture));
        picture = shown && !shown->GetImage().isNull();
    });
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_EQ(title, CString("トムロ Ver.8"));
    // Built from the application's own numbers, so a new version does not break this check.
    EXPECT_EQ(version, CAboutDlg::VersionText(app->m_nVersion, app->m_chRevision));
    EXPECT_TRUE(picture);
}

TEST_F(MainFrameTest, TheDesignWindowHasRulersThatTheUserSwitches) {
    // The layout handler of designs is linked in as the program links it.
    ASSERT_NE(RUNTIME_CLASS(CVavezHandler), nullptr);
    ASSERT_TRUE(Start());
    // A null path makes a new, untitled design.
    CDocument* design = app->m_pDesignTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(design, nullptr);
    auto* frame = dynamic_cast<CBaseMDIChildWnd*>(app->MainFrame()->MDIGetActive());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->RulersVisible());
    frame->SendMessage(WM_COMMAND, ID_VIEW_RULERS);
    EXPECT_FALSE(frame->RulersVisible());
    // Switched back on for the marks below.
    frame->SendMessage(WM_COMMAND, ID_VIEW_RULERS);
    EXPECT_TRUE(frame->RulersVisible());
    // The mouse at 20 mm, 10 mm of the page: the marks follow the view's mapping.
    auto* view = dynamic_cast<CZorareView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Rectangles without extent serve as points, because the view's mapping takes rectangles.
    RECT from{200, 100, 200, 100}, to{300, 100, 300, 100};
    view->DocToClient(from);
    view->DocToClient(to);
    // If both points fell on the same pixel, the comparison below would prove nothing.
    ASSERT_GT(to.left - from.left, 0);
    frame->SendMessage(WM_RULER_MARK, 200, 100);
    EXPECT_EQ(frame->m_wndHRuler.MarkPosition() >= 0, true);
    const int x = frame->m_wndHRuler.MarkPosition();
    frame->SendMessage(WM_RULER_MARK, 300, 100);
    // Comparing distances instead of positions leaves out the ruler's own offset from the view.
    EXPECT_EQ(frame->m_wndHRuler.MarkPosition() - x, to.left - from.left);

    CFrameStatusPanes::Current()->UpdateTrackStatus(300, 100, CFrameStatusPanes::phaseMove, 0);
    QWidget* w = app->m_pMainWnd->GetOuterWidget();
    w->resize(900, 600);
    MessageQueue::ProcessPending();
    const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
    // The picture is for looking at only; without the variable nothing is written and nothing
    // depends on it.
    if (!out.isEmpty()) w->grab().save(out + "/main-frame-design.png");
}

} // namespace

#include "MainFrameTest.moc"

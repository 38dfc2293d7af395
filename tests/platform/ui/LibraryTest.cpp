// The base class and common interface libraries over the framework layer, and the
// resource readers, each on its own.
#include "platform/core/Cp932.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DialogBar.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KsclCursorManager.h"
#include "platform/ui/KsclMessageLoop.h"
#include "platform/ui/KsclVersioninfo.h"
#include "platform/ui/KsclWindowPos.h"
#include "platform/ui/KstToolBarSupport.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/SelectToolBar.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/StatusBarManager.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QtEndian>

namespace {
// ---- resources ------------------------------------------------------------------

TEST(MenuText, AccessKeysBecomeMnemonics) {
    // A 0x1E byte becomes the ampersand of a Qt mnemonic and a 0x1F byte is dropped, so
    // "\x1EN\x1Fｼ" turns into "&Nｼ". Text that already holds "&C" or "&&" passes unchanged, as
    // does the tab before the shortcut.
    struct Case {
        const char* text;
        const char* qt;
    };
    // The first literal is split after \x1E because a hex escape swallows every hex digit that
    // follows it, and F is one. N is not, so the row for Ctrl+N needs no split.
    const Case cases[] = {
        {"ﾌｧｲﾙ(\x1E"
         "F\x1Fﾌ)",
         "ﾌｧｲﾙ(&Fﾌ)"},
        {"閉じる(&C)", "閉じる(&C)"},
        {"A&&B", "A&&B"},
        {"新規作成(\x1EN\x1Fｼ)\tCtrl+N", "新規作成(&Nｼ)\tCtrl+N"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuTextToQt(c.text), QString::fromUtf8(c.qt)) << c.text;
}

TEST(MenuResource, ParsesPopupsItemsSeparatorsAndFlags) {
    MenuData menu;
    // The doubled backslash puts the two characters \t into the resource text, and the parser has
    // to turn them into a real tab. Identifiers may be hexadecimal (0x10 is 16) or decimal.
    ASSERT_TRUE(CMenu::Parse(
        QStringLiteral("POPUP \"A\"\n  MENUITEM \"x\\ty\", 0x10, GRAYED CHECKED\n"
                       "  MENUITEM SEPARATOR\n  POPUP \"B\"\n    MENUITEM \"z\", 17\n  END\nEND\n"),
        menu));
    // The size checks are assertions because the lines after them index into the lists and follow
    // the popup pointer.
    ASSERT_EQ(menu.items.size(), 1u);
    const MenuData& a = *menu.items[0].popup;
    ASSERT_EQ(a.items.size(), 3u);
    EXPECT_EQ(a.items[0].id, 16u);
    EXPECT_EQ(a.items[0].text, CString("x\ty"));
    EXPECT_EQ(a.items[0].flags, MF_GRAYED | MF_CHECKED);
    EXPECT_EQ(a.items[1].flags, MF_SEPARATOR);
    // The inner END closes "B" and the outer one closes "A", so item 17 must land in the nested
    // popup and not beside it.
    EXPECT_EQ(a.items[2].popup->items.at(0).id, 17u);
}

TEST(MenuResource, RejectsBrokenText) {
    // Each text breaks one rule: a popup without END, an END without a popup, an item without an
    // identifier, an unknown flag, an unclosed quote and an unknown escape.
    const char* broken[] = {"POPUP \"A\"\n",    "END\n",
                            "MENUITEM \"x\"\n", "MENUITEM \"x\", 1, BOLD\n",
                            "POPUP \"A\nEND\n", "MENUITEM \"\\q\", 1\n"};
    for (const char* text : broken) {
        MenuData menu;
        // Zero cannot be a reported line, as counting starts at one, so a parser that fails
        // without setting the line is caught too.
        int line = 0;
        EXPECT_FALSE(CMenu::Parse(QString::fromUtf8(text), menu, &line)) << text;
        EXPECT_GT(line, 0) << text;
    }
}

TEST(MenuResource, EditsByCommandAndPosition) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(9002));
    EXPECT_EQ(menu.GetMenuItemCount(), 3u);
    // Positions count from zero, so this is the second popup. The edits below go partly through it
    // and partly through the top menu, which shows that lookup by command searches the popups as
    // well.
    CMenu* edit = menu.GetSubMenu(1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMenuItemID(0), 40001u);
    // The state is masked because it can carry other bits beside the one under test.
    EXPECT_EQ(menu.GetMenuState(40003, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // MF_ENABLED is zero, so enabling means clearing the grey bit rather than setting one.
    menu.EnableMenuItem(40003, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_EQ(menu.GetMenuState(40003, MF_BYCOMMAND) & MF_GRAYED, 0u);
    menu.CheckMenuItem(40001, MF_BYCOMMAND | MF_CHECKED);
    EXPECT_EQ(menu.GetMenuState(40001, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_TRUE(edit->AppendMenu(MF_STRING, 40009, "追加"));
    EXPECT_EQ(edit->GetMenuItemCount(), 4u);
    // The item was appended through the popup and is deleted through its parent by command, which
    // brings the popup's count from 4 back to 3.
    EXPECT_TRUE(menu.DeleteMenu(40009, MF_BYCOMMAND));
    EXPECT_EQ(edit->GetMenuItemCount(), 3u);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(1));
}

TEST(AcceleratorResource, ParsesKeysAndModifiers) {
    std::vector<ACCEL> table;
    // A quoted letter with VIRTKEY is a virtual key, and without it a character. "^C" stands for
    // the control character, 'C' & 0x1F = 3.
    ASSERT_TRUE(ParseAccelerators(
        QStringLiteral("\"N\", 40001, VIRTKEY, CONTROL\nVK_F12, 7, VIRTKEY, SHIFT\n"
                       "VK_DELETE, 8, VIRTKEY\n\"^C\", 9\n"),
        table));
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0].key, 'N');
    EXPECT_EQ(table[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(table[1].key, VK_F1 + 11);
    EXPECT_EQ(table[2].key, VK_DELETE);
    EXPECT_EQ(table[3].key, 3); // Ctrl+C as a character
    EXPECT_EQ(table[3].fVirt, 0);
    std::vector<ACCEL> bad;
    int line = 0;
    EXPECT_FALSE(ParseAccelerators(QStringLiteral("VK_NOPE, 1\n"), bad, &line));
    EXPECT_EQ(line, 1);
    // A command has to fit the 16 bits of an accelerator entry, at most 65535, so 70000 is refused
    // instead of being cut down.
    EXPECT_FALSE(ParseAccelerators(QStringLiteral("\"N\", 70000\n"), bad));
}

TEST(ToolbarResource, ParsesButtonsAndSeparators) {
    CSize size;
    std::vector<UINT> ids;
    ASSERT_TRUE(CToolBar::Parse(
        QStringLiteral("SIZE 28 28\nBUTTON 57600\nSEPARATOR\nBUTTON 0xE101\n"), size, ids));
    EXPECT_EQ(size, CSize(28, 28));
    // A separator is kept as identifier 0, so the list holds both the order and the gaps. 57600 is
    // 0xE100, the value just before the second button's.
    EXPECT_EQ(ids, std::vector<UINT>({57600, 0, 0xE101}));
    EXPECT_FALSE(CToolBar::Parse(QStringLiteral("BUTTON x\n"), size, ids));
}

// ---- a frame for the bars -------------------------------------------------------

class PaintView : public CView {
    // The frame is given only a runtime class and creates the view from it, which needs the
    // dynamic creation support declared here.
    DECLARE_DYNCREATE(PaintView)
public:
    // The fill covers x from 10 to 59 and y from 10 to 39. The paint test samples (20, 20) inside
    // it and (70, 50) outside, so a change of the rectangle has to keep those points valid.
    void OnDraw(CDC* pDC) override { pDC->FillSolidRect(10, 10, 50, 30, RGB(0, 128, 255)); }
};
IMPLEMENT_DYNCREATE(PaintView, CView)

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application is created first and deleted last, because the teardown still reaches
        // the main window through it.
        app = new CWinApp("ﾗｲﾌﾞﾗﾘ");
        app->SetRegistryKey("TestVendor");
        frame = new CFrameWnd;
        CCreateContext context;
        // The context makes Create build a PaintView as the frame's client, which the tests then
        // find under AFX_IDW_PANE_FIRST.
        context.m_pNewViewClass = RUNTIME_CLASS(PaintView);
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                                  nullptr, nullptr, 0, &context));
        app->m_pMainWnd = frame;
        ASSERT_TRUE(status.Create(frame));
        // Pane 0 is the separator, the text pane that the indicator tests read and write. The
        // count passed below must match this array.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        status.SetIndicators(indicators, 2);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // The teardown also runs when an assertion in SetUp stopped it early, possibly before the
        // main window was set, hence the check.
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        // Pending messages are handled while the application still exists. The quit flag is then
        // cleared, since a quit left over would make the next test's message loop return at once.
        MessageQueue::ProcessPending();
        MessageQueue::ClearQuit();
        delete app;
    }
    CWinApp* app = nullptr;
    CFrameWnd* frame = nullptr;
    CKstStatusBar status;
};

TEST_F(LibraryTest, ViewPaintsThroughItsDeviceContext) {
    CWnd* view = frame->GetDescendantWindow(AFX_IDW_PANE_FIRST);
    ASSERT_NE(view, nullptr);
    // Grabbing the widget makes it paint into a pixmap, so OnDraw runs through the real paint path
    // without a look at the screen.
    const QImage shot = view->GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(0, 128, 255));
    EXPECT_NE(shot.pixelColor(70, 50), QColor(0, 128, 255));
}

TEST_F(LibraryTest, IndicatorAdvancesAndStopsOnRequest) {
    CStatusBarManager mgr;
    // The manager is lent the status bar and the message loop by pointer, and both outlive its use
    // here.
    mgr.m_pStatusBar = &status;
    CKsclMessageLoop loop;
    mgr.m_pMessageLoop = &loop;
    status.SetPaneText(0, "ﾚﾃﾞｨ");
    // The operation has 10 steps, may be cancelled and has no delay before the bar is shown. A
    // second one is refused while it is open, so indicators do not nest.
    ASSERT_TRUE(mgr.OpenIndicator("読み込み中･･･", 10, TRUE, 0, -1));
    EXPECT_FALSE(mgr.OpenIndicator("二つ目", 5, FALSE, 0, -1));
    EXPECT_TRUE(mgr.IsIndicator());
    EXPECT_EQ(status.GetPaneText(0), CString("読み込み中･･･"));
    // CheckCancel both moves the indicator and reports: 1 means carry on, 0 means the user asked
    // to stop. A long operation has to call it regularly for the stop button to have an effect.
    EXPECT_EQ(mgr.CheckCancel(3), 1);
    ASSERT_NE(mgr.IndicatorBar(), nullptr);
    EXPECT_EQ(mgr.IndicatorBar()->value(), 3);
    EXPECT_EQ(mgr.CheckCancel(99), 1); // past the total stays at the total
    EXPECT_EQ(mgr.GetIndicatorPos(), 10);
    // Input to the rest of the program is held back; Escape stops.
    MSG click;
    // The click is aimed at the view. A TRUE from the filter means the message was consumed and
    // must not be dispatched.
    click.hwnd = frame->GetDescendantWindow(AFX_IDW_PANE_FIRST)->m_hWnd;
    click.message = WM_LBUTTONDOWN;
    EXPECT_TRUE(mgr.SBM_PreTranslateMessage(&click));
    ASSERT_NE(mgr.StopButton(), nullptr);
    // The click only leaves a request behind. The next CheckCancel hands it to the running
    // operation, which ends itself.
    mgr.StopButton()->click();
    EXPECT_EQ(mgr.CheckCancel(4), 0);
    mgr.CloseIndicator(FALSE, 0);
    EXPECT_FALSE(mgr.IsIndicator());
    EXPECT_EQ(mgr.IndicatorBar(), nullptr);
    // Closing puts back the text that the pane held before the indicator was opened.
    EXPECT_EQ(status.GetPaneText(0), CString("ﾚﾃﾞｨ"));
    // The same click passes once the indicator is closed, so the filter depends on the open state
    // and not on the message.
    EXPECT_FALSE(mgr.SBM_PreTranslateMessage(&click));
}

TEST_F(LibraryTest, IndicatorWithoutCancelIgnoresEscapeAndShowsLate) {
    CStatusBarManager mgr;
    mgr.m_pStatusBar = &status;
    // The delay of 60000 is far longer than the test takes, so the bar is not made although the
    // operation counts as open.
    ASSERT_TRUE(mgr.OpenIndicator("保存中･･･", 2, FALSE, 60000, -1));
    EXPECT_EQ(mgr.CheckCancel(1), 1);
    EXPECT_EQ(mgr.IndicatorBar(), nullptr); // a short operation shows nothing
    MSG esc;
    esc.hwnd = frame->m_hWnd;
    esc.message = WM_KEYDOWN;
    esc.wParam = VK_ESCAPE;
    // Escape is swallowed like other input, but since the indicator was opened without cancelling,
    // the next CheckCancel still returns 1.
    EXPECT_TRUE(mgr.SBM_PreTranslateMessage(&esc));
    EXPECT_EQ(mgr.CheckCancel(2), 1);
    mgr.CloseIndicator(TRUE, 100);
    EXPECT_FALSE(mgr.IsIndicator());
}

TEST_F(LibraryTest, WindowPositionRoundTripsThroughProfile) {
    frame->MoveWindow(30, 40, 320, 240);
    // The entry name comes first and the section second, the reverse of the profile calls: the
    // string is stored in section "Frame" under "WindowPosition", as the loop below writes it.
    CKsclWindowPos pos("WindowPosition", "Frame");
    ASSERT_TRUE(pos.SavePosition(frame));
    CREATESTRUCT cs;
    int show = -1;
    ASSERT_TRUE(pos.RestorePosition(cs, show));
    EXPECT_EQ(cs.x, 30);
    EXPECT_EQ(cs.y, 40);
    EXPECT_EQ(show, SW_SHOWNORMAL);
    // The rejected values are an empty string, too few numbers, no numbers at all, a tiny
    // rectangle and one far off any screen.
    for (const char* bad :
         {"", "1 2 3", "a b c d e", "0 0 5 5 1", "-90000 -90000 -89000 -89000 1"}) {
        app->WriteProfileString("Frame", "WindowPosition", bad);
        // A fresh structure for each value, with x starting at 0, shows that a failed restore
        // leaves the caller's structure alone.
        CREATESTRUCT untouched;
        EXPECT_FALSE(pos.RestorePosition(untouched, show)) << bad;
        EXPECT_EQ(untouched.x, 0) << bad;
    }
}

TEST_F(LibraryTest, ToolbarKeeperStoresArrangementPerSection) {
    CKstToolBarSupport one, two;
    ASSERT_TRUE(one.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 34680));
    ASSERT_TRUE(two.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 34681));
    // Identifier 0 stands for a separator, as in the toolbar resource. The second bar takes just
    // the first entry of the array.
    const UINT ids[] = {40001, 0, 40002};
    one.SetButtons(ids, 3);
    two.SetButtons(ids, 1);
    CTBOperator keeper;
    keeper.AddToolBar(&one, 0);
    keeper.AddToolBar(&two, 1);
    ASSERT_TRUE(keeper.RestorePosition("ToolBar\\共通", frame, 0));
    EXPECT_TRUE(one.IsWindowVisible());
    EXPECT_TRUE(two.IsWindowVisible());
    // Hiding one bar before saving makes the two stored states differ, so the restore below cannot
    // pass by treating both alike.
    ShowToolBar(&two, FALSE);
    ASSERT_TRUE(keeper.SavePosition(frame));
    // The entry name is "Bar" followed by the control identifier, and its first character is the
    // visible flag. The rest of the value is left open by this check.
    EXPECT_EQ(app->GetProfileString("ToolBar\\共通", "Bar34681", "").Left(1), CString("0"));
    // Removing the bars hides them, and both are added again before the second restore. What they
    // show afterwards therefore comes from the stored section and not from their earlier state.
    keeper.RemoveBar();
    EXPECT_FALSE(one.IsWindowVisible());
    keeper.AddToolBar(&one, 0);
    keeper.AddToolBar(&two, 1);
    keeper.RestorePosition("ToolBar\\共通", frame, 0);
    EXPECT_TRUE(one.IsWindowVisible());
    EXPECT_FALSE(two.IsWindowVisible());
    // A hidden bar is still docked at the top, so showing it later brings it back in its place.
    EXPECT_EQ(frame->MainWindow()->toolBarArea(two.ToolBar()), Qt::TopToolBarArea);
}

TEST_F(LibraryTest, MessageLoopForbidsClosingWhilePumping) {
    CKsclMessageLoop loop;
    EXPECT_EQ(loop.m_bCanClose, 1);
    int seen = -1;
    // A zero timer fires once events are pumped, so the lambda runs inside MessageLoop and sees
    // the flag while it is lowered. The -1 would remain if nothing had been pumped.
    QTimer::singleShot(0, [&]() { seen = loop.m_bCanClose; });
    EXPECT_EQ(loop.MessageLoop(1, 0), 1);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(loop.m_bCanClose, 1);
    // With a quit posted the loop returns 0, which tells the caller to give up its work. The flag
    // is cleared afterwards to keep it from later tests.
    AfxPostQuitMessage(0);
    EXPECT_EQ(loop.MessageLoop(1, 0), 0);
    MessageQueue::ClearQuit();
}

TEST(CursorManager, RegistersCursorsByKeyAndOwnsThem) {
    CKsclCursorManager mgr;
    // The keys are the caller's own numbers. The manager takes over the objects passed to it, so
    // the test does not delete them.
    mgr.RegisterCursor(5, new CKsclSystemCursor(IDC_SIZENESW));
    mgr.RegisterCursor(9, new CKsclResourceCursor(13892));
    EXPECT_EQ(mgr.GetCount(), 2);
    EXPECT_EQ(CursorFromHandle(mgr.GetCursor(5)).shape(), Qt::SizeBDiagCursor);
    EXPECT_TRUE(mgr.SetCursor(9)); // a missing resource cursor shows the arrow
    // An unregistered key fails, unlike a registered cursor whose resource is missing.
    EXPECT_FALSE(mgr.SetCursor(77));
    mgr.UnRegisterAllCursor();
    EXPECT_EQ(mgr.GetCount(), 0);
}

TEST(Versioninfo, ProgramFileHasTheRecordOthersHaveNone) {
    // The program's record is found by its file name with .exe added, whatever the running binary
    // is called, while another path gives null.
    const QString exe = QCoreApplication::applicationFilePath() + ".exe";
    CKsclVersioninfo program(exe.toUtf8().constData());
    ASSERT_NE(program.GetFixedFileInfo(), nullptr);
    EXPECT_EQ(HIWORD(program.GetFixedFileInfo()->dwFileVersionMS), 8);
    CKsclVersioninfo other("/usr/bin/env");
    EXPECT_EQ(other.GetFixedFileInfo(), nullptr);
    VS_FIXEDFILEINFO custom;
    // The low half of the version holds two 16-bit parts, so shifting by 16 puts 11 into the upper
    // one, which HIWORD reads back.
    custom.dwFileVersionLS = 11u << 16;
    CKsclVersioninfo::SetProgramRecord(&custom);
    EXPECT_EQ(
        HIWORD(CKsclVersioninfo(exe.toUtf8().constData()).GetFixedFileInfo()->dwFileVersionLS), 11);
    // The record is shared by the whole class. Taking it back keeps the override, and the address
    // of a local, out of later tests.
    CKsclVersioninfo::SetProgramRecord(nullptr);
}

TEST(MessageBoxes, ResponderAnswersAndRecords) {
    // While this object lives, message boxes are answered from its script instead of waiting for a
    // user, and each one shown is recorded.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDRETRY);
    EXPECT_EQ(MessageBox(nullptr, "もう一度", "印刷", MB_RETRYCANCEL | MB_ICONEXCLAMATION),
              IDRETRY);
    // With the script used up a box gets its cancel answer.
    EXPECT_EQ(MessageBox(nullptr, "続けますか", "確認", MB_YESNO), IDNO);
    // A box with OK alone has no cancel button, so its answer without a script is IDOK.
    EXPECT_EQ(AfxMessageBox("完了"), IDOK);
    // Boxes answered without a script are recorded too, in the order shown: index 0 is the retry
    // box and index 2 this last one.
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Shown()[0].caption, CString("印刷"));
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(boxes.Shown()[2].text, CString("完了"));
}
} // namespace

namespace {
// ---- printing -------------------------------------------------------------------

class PagesView : public CView {
    DECLARE_DYNCREATE(PagesView)
public:
    // The pages in the order they were printed, and below them how often printing began and ended,
    // let the tests check the whole cycle from outside.
    QList<UINT> printed;
    int begun = 0, ended = 0;
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        // The last page is set before the preparation, so the dialog and the page loop already
        // work with the range 1 to 3.
        pInfo->SetMaxPage(3);
        return DoPreparePrinting(pInfo);
    }
    // The call is counted only if it brings a device context, so begun also proves that one was
    // there.
    void OnBeginPrinting(CDC* pDC, CPrintInfo*) override { begun += pDC != nullptr; }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        // In this mode a unit is a tenth of a millimetre and y grows upwards. The 100 units in
        // OnPrint are therefore 10 mm, and the negative height runs down the page.
        pDC->SetMapMode(MM_LOMETRIC);
        CView::OnPrepareDC(pDC, pInfo);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { ++ended; }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        printed << pInfo->m_nCurPage;
        pDC->FillSolidRect(0, 0, 100, -100, RGB(255, 0, 0)); // one centimetre at the top left
    }
    // The map ties the print and preview commands to the base class handlers. Without these
    // entries the commands sent by the tests would not reach them through this view.
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(PagesView, CView)
BEGIN_MESSAGE_MAP(PagesView, CView)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = new CWinApp("印刷");
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(PagesView);
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400),
                                  nullptr, nullptr, 0, &context));
        app->m_pMainWnd = frame;
        // The initial update makes the view the active one, which the next line relies on. The
        // tests check the pointer before they use it.
        frame->InitialUpdateFrame(nullptr, TRUE);
        view = static_cast<PagesView*>(frame->GetActiveView());
    }
    void TearDown() override {
        // The responder outlasts a single test and may refer to locals of the test body, so it is
        // dropped before anything else.
        SetPrintDialogResponder({});
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        MessageQueue::ProcessPending();
        MessageQueue::ClearQuit();
        delete app;
    }
    CWinApp* app = nullptr;
    CFrameWnd* frame = nullptr;
    PagesView* view = nullptr;
};

TEST_F(PrintTest, PrintRunsThePageLoopOnThePrinter) {
    ASSERT_NE(view, nullptr);
    const QString pdf = QDir(TestSupport::TempDir()).filePath("print.pdf");
    // This takes the place of the print dialog: output goes to a file and printing starts at page
    // 2. With the last page at 3, pages 2 and 3 are printed and page 1 is skipped.
    SetPrintDialogResponder([&](CPrintInfo& info) {
        info.m_strOutputFile = pdf;
        info.m_pd.nFromPage = 2;
        return TRUE;
    });
    // SendMessage returns after the command is handled, so the whole print run is over when the
    // checks below start.
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_EQ(view->printed, QList<UINT>({2, 3}));
    EXPECT_EQ(view->begun, 1);
    EXPECT_EQ(view->ended, 1);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // A cancelled print dialog prints nothing.
    view->printed.clear();
    // FALSE stands for the cancel button. The list was emptied first, so a page printed now would
    // show.
    SetPrintDialogResponder([](CPrintInfo&) { return FALSE; });
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    EXPECT_TRUE(view->printed.isEmpty());
}

TEST_F(PrintTest, PreviewShowsPagesAndReturnsToTheView) {
    ASSERT_NE(view, nullptr);
    frame->ShowWindow(SW_SHOW);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    // The preview takes over as the frame's active view while the original view goes on supplying
    // the pages.
    auto* preview = DYNAMIC_DOWNCAST(CPreviewView, frame->GetActiveView());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(frame->IsInPreviewMode());
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    const QImage page = preview->RenderPage(1);
    // The pixel lies in the red square that OnPrint draws at the top left, and the opposite corner
    // must still be white paper.
    EXPECT_EQ(page.pixelColor(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(page.pixelColor(page.width() - 2, page.height() - 2), QColor(Qt::white));
    frame->SendMessage(WM_COMMAND, ID_PREVIEW_NEXT);
    frame->SendMessage(WM_COMMAND, ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    frame->SendMessage(WM_COMMAND, ID_PREVIEW_NEXT); // no fourth page
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    frame->SendMessage(WM_COMMAND, ID_PREVIEW_NUMPAGE);
    // The command switches from one page side by side to two.
    EXPECT_EQ(preview->GetPages(), 2u);
    const QImage shot = frame->GetOuterWidget()->grab().toImage();
    // If the environment variable names a file, the picture is saved there for a look by eye. No
    // check depends on it.
    if (!qEnvironmentVariableIsEmpty("POSTCARD_PREVIEW_SHOT"))
        shot.save(qEnvironmentVariable("POSTCARD_PREVIEW_SHOT"));
    frame->SendMessage(WM_COMMAND, ID_PREVIEW_CLOSE);
    // Anything the close command has posted is handled before the frame is examined.
    MessageQueue::ProcessPending();
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_FALSE(frame->IsInPreviewMode());
    EXPECT_EQ(frame->MainWindow()->centralWidget(), view->GetOuterWidget());
    // The preview goes through the same begin and end cycle as printing, and it has to end exactly
    // once.
    EXPECT_EQ(view->ended, 1);
}
} // namespace

namespace {
TEST(AcceleratorResource, ListWindowTableLoadsFromResources) {
    const HACCEL table = LoadAccelerators(nullptr, 131);
    ASSERT_NE(table, nullptr);
    // A second load returns the same handle, so callers may ask again without building another
    // table.
    EXPECT_EQ(LoadAccelerators(nullptr, 131), table); // loaded once
    const std::vector<ACCEL>& keys = *AcceleratorEntries(table);
    EXPECT_EQ(keys.size(), 36u);
    // The lookup wants the exact modifiers, with FVIRTKEY added to those given, so Tab and
    // Shift+Tab stay apart. It returns 0 when no entry fits.
    auto command = [&](WORD key, BYTE mods) {
        for (const ACCEL& a : keys)
            if (a.key == key && a.fVirt == (FVIRTKEY | mods)) return int(a.cmd);
        return 0;
    };
    EXPECT_EQ(command(VK_TAB, 0), 35771);
    EXPECT_EQ(command(VK_TAB, FSHIFT), 35770);
    EXPECT_EQ(command('Z', FCONTROL | FSHIFT), 33855);
    EXPECT_EQ(command(VK_END, FALT), 33807);
    // VK_F1 + 5 is F6, as the function keys are numbered in a row.
    EXPECT_EQ(command(VK_F1 + 5, FSHIFT), 57681);
    EXPECT_EQ(LoadAccelerators(nullptr, 1), nullptr);
}

TEST(Clipboard, TextAndRegisteredFormatsRoundTrip) {
    const UINT cards = RegisterClipboardFormat("Dodaz-Address");
    // Registered formats get numbers from 0xC000 up, clear of the predefined ones, and the same
    // name gives the same number again.
    EXPECT_GE(cards, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("Dodaz-Address"), cards);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)); // one opener at a time
    EXPECT_TRUE(EmptyClipboard());
    // CF_TEXT data ends with a zero byte, which is therefore added and counted in the size of the
    // block.
    const QByteArray text = Cp932::EncodeLenient(QStringLiteral("山田 太郎\r\nｶﾅ")) + '\0';
    HGLOBAL h = GlobalAlloc(GHND, size_t(text.size()));
    memcpy(GlobalLock(h), text.constData(), size_t(text.size()));
    GlobalUnlock(h);
    // A block that the clipboard has accepted belongs to it, so neither h nor c is freed here.
    // They have to be unlocked before they are handed over.
    EXPECT_NE(SetClipboardData(CF_TEXT, h), nullptr);
    HGLOBAL c = GlobalAlloc(GHND, 3);
    // A private format is plain bytes without a terminator, so its length has to come from the
    // block.
    memcpy(GlobalLock(c), "\x01\x02\x03", 3);
    GlobalUnlock(c);
    SetClipboardData(cards, c);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(cards));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("山田 太郎\r\nｶﾅ"));
    // Text another program put there reads back in code page 932.
    QGuiApplication::clipboard()->setText(QStringLiteral("鈴木"));
    // Setting new text replaces the whole content, so the private format goes with the old text.
    EXPECT_FALSE(IsClipboardFormatAvailable(cards));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL got = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    ASSERT_NE(got, nullptr);
    // The byte array is built up to the first zero, so the comparison also needs the terminator in
    // the block.
    EXPECT_EQ(QByteArray(static_cast<const char*>(GlobalLock(got))),
              Cp932::EncodeLenient(QStringLiteral("鈴木")));
    GlobalUnlock(got);
    EXPECT_EQ(GetClipboardData(cards), nullptr);
    CloseClipboard();
    // The request is for 2 to the power of 40 bytes, one tebibyte, and has to give null rather
    // than an attempt to reserve it.
    EXPECT_EQ(GlobalAlloc(GHND, size_t(1) << 40), nullptr); // no absurd blocks
}
} // namespace

namespace {
// ---- splitters ------------------------------------------------------------------

class PaneDoc : public CDocument {
    DECLARE_DYNCREATE(PaneDoc)
};
IMPLEMENT_DYNCREATE(PaneDoc, CDocument)

class SplitFrame : public CFrameWnd {
    DECLARE_DYNCREATE(SplitFrame)
public:
    CSplitterWnd m_wndSplitter;
    // The switch is static and set before the window is created, because OnCreateClient runs
    // inside Create.
    static bool s_dynamic;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        // A dynamic splitter starts with one pane, may grow to 2 by 2, and makes further views
        // from the class in the context.
        if (s_dynamic) return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), pContext);
        // A static splitter has its full grid from the start, so every cell must be given a view
        // here. If one fails, so does the creation of the frame.
        if (!m_wndSplitter.CreateStatic(this, 1, 2)) return FALSE;
        return m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(PaintView), CSize(120, 0), pContext) &&
               m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(PaintView), CSize(0, 0), pContext);
    }
};
IMPLEMENT_DYNCREATE(SplitFrame, CFrameWnd)
bool SplitFrame::s_dynamic = false;

class SplitterTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        app = new CWinApp("分割");
        SplitFrame::s_dynamic = GetParam();
        doc = new PaneDoc;
        frame = new SplitFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(PaintView);
        // Passing the document in the context attaches each new view to it, which is why its view
        // count can stand for the number of panes.
        context.m_pCurrentDoc = doc;
        ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                                  nullptr, nullptr, 0, &context));
        app->m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->InitialUpdateFrame(doc, TRUE);
    }
    void TearDown() override {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        MessageQueue::ProcessPending();
        MessageQueue::ClearQuit();
        delete app;
    }
    CWinApp* app = nullptr;
    PaneDoc* doc = nullptr;
    SplitFrame* frame = nullptr;
};

TEST_P(SplitterTest, PanesAreViewsOfTheDocumentByRowAndColumn) {
    CSplitterWnd& s = frame->m_wndSplitter;
    // The dynamic case starts with a single pane, the static one with a row of two.
    const int panes = GetParam() ? 1 : 2;
    EXPECT_EQ(s.GetRowCount() * s.GetColumnCount(), panes);
    EXPECT_EQ(doc->GetViewCount(), panes);
    // The first pane is the frame's view; its id is the frame's first pane id too.
    EXPECT_EQ(frame->GetActiveView(), s.GetPane(0, 0));
    EXPECT_EQ(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST), s.GetPane(0, 0));
    int row = -1, col = -1;
    EXPECT_TRUE(s.IsChildPane(s.GetPane(0, panes - 1), &row, &col));
    EXPECT_EQ(col, panes - 1);
    // Identifiers leave 16 places per row: row 1, column 1 gives 1 * 16 + 1 = 17 past the first.
    EXPECT_EQ(CSplitterWnd::IdFromRowCol(1, 1), int(AFX_IDW_PANE_FIRST) + 17);
}

TEST_P(SplitterTest, DynamicSplitterMakesAndDeletesPanes) {
    CSplitterWnd& s = frame->m_wndSplitter;
    if (!GetParam()) {
        EXPECT_FALSE(s.SplitRow(50)); // a static splitter keeps its panes
        return;
    }
    // The column split makes two panes, and the row split then cuts both, which gives the four
    // views counted below.
    ASSERT_TRUE(s.SplitColumn(150));
    ASSERT_TRUE(s.SplitRow(100));
    EXPECT_FALSE(s.SplitRow(100)); // two rows at most
    EXPECT_EQ(doc->GetViewCount(), 4);
    // The bottom right pane is remembered so that it can be recognised after the columns shift.
    CWnd* last = s.GetPane(1, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsKindOf(RUNTIME_CLASS(PaintView)));
    // Deleting the column takes two of the four views, the active one at (0, 0) among them. The
    // former column 1 becomes column 0, and a surviving view must be made active.
    s.DeleteColumn(0);
    EXPECT_EQ(s.GetColumnCount(), 1);
    EXPECT_EQ(doc->GetViewCount(), 2);
    EXPECT_EQ(s.GetPane(1, 0), last); // the remaining column moved to the front
    EXPECT_EQ(frame->GetActiveView(), s.GetPane(0, 0));
}

// Bool runs each test twice, with false for the static splitter and true for the dynamic one.
INSTANTIATE_TEST_SUITE_P(StaticAndDynamic, SplitterTest, ::testing::Bool());
} // namespace

namespace {
TEST_F(LibraryTest, ToolbarChoiceShowsTickedBarsAndStoresSettings) {
    CKstToolBarSupport file, window;
    ASSERT_TRUE(file.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 34680));
    // This bar is created without WS_VISIBLE and starts hidden, so the choice below has to change
    // both bars in opposite directions.
    ASSERT_TRUE(window.Create(frame, WS_CHILD | CBRS_TOP, 34681));
    CSelectToolBar dlg(frame);
    dlg.SetRegKey("ToolBar\\Data");
    EXPECT_TRUE(dlg.IsEnableTipHelp()); // a missing entry counts as on
    // An entry may have no toolbar behind it. It still takes index 0, so the two real bars are
    // entries 1 and 2.
    dlg.AddBarNameString(nullptr, "共通", 1, 1);
    dlg.AddBarNameString(&file, "ﾌｧｲﾙ", file.IsWindowVisible(), 0);
    dlg.AddBarNameString(&window, "ｳｨﾝﾄﾞｳ", window.IsWindowVisible(), 0);
    // The responder plays the user: it unticks the first bar, ticks the second, changes both
    // settings and confirms with OK.
    CSelectToolBar::SetResponder([](CSelectToolBar& d) {
        EXPECT_EQ(d.Entries().size(), 3u);
        d.Entries()[1].checked = FALSE;
        d.Entries()[2].checked = TRUE;
        d.SetLargeIcon(TRUE);
        d.SetTipHelp(FALSE);
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The responder belongs to the class, so it is cleared for the dialogs of later tests.
    CSelectToolBar::SetResponder({});
    EXPECT_FALSE(file.IsWindowVisible());
    EXPECT_TRUE(window.IsWindowVisible());
    // The default of -1 differs from both stored values, so a missing entry cannot pass for one
    // that was written.
    EXPECT_EQ(app->GetProfileInt("ToolBar\\Data", "LargeIcon", -1), 1u);
    EXPECT_EQ(app->GetProfileInt("ToolBar\\Data", "TipHelp", -1), 0u);
    // A new dialog with the same key has to find the settings in the profile, as it shares no
    // state with the first.
    CSelectToolBar again(frame);
    again.SetRegKey("ToolBar\\Data");
    EXPECT_TRUE(again.IsEnableLargeIcon());
}
} // namespace

namespace {
class BigView : public CScrollView {
    DECLARE_DYNCREATE(BigView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {
        // The document is 300 by 1000 pixels, with a vertical page of 200 and a line of 20. The
        // positions expected in the test follow from these numbers.
        SetScrollSizes(MM_TEXT, CSize(300, 1000), CSize(0, 200), CSize(0, 20));
    }
};
IMPLEMENT_DYNCREATE(BigView, CScrollView)

TEST(ScrollView, BarsFollowTheDocumentSizeAndScrollByPage) {
    CWinApp app("ｽｸﾛｰﾙ");
    auto* frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(BigView);
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr,
                              nullptr, 0, &context));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    frame->InitialUpdateFrame(nullptr, TRUE);
    auto* view = static_cast<BigView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Taller than the window, narrower than it: a vertical bar only.
    EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
    EXPECT_FALSE(view->GetStyle() & WS_HSCROLL);
    CRect client;
    view->GetClientRect(&client);
    // The vertical bar takes its room from the client area, which is therefore narrower than the
    // widget.
    EXPECT_LT(client.Width(), view->GetWidget()->width());
    auto* bar = view->GetWidget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    CWnd child;
    ASSERT_TRUE(
        child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 250, 60, 270), view, 77));
    // One page down moves the position to 200, and the child placed at y 250 follows to 250 - 200
    // = 50.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view->GetScrollPosition().y, 200);
    EXPECT_EQ(child.GetWidget()->pos().y(), 50); // child windows move with the client area
    child.DestroyWindow();
    EXPECT_EQ(bar->value(), 200);
    // One line up from 200 is 200 - 20 = 180.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view->GetScrollPosition().y, 180);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // The furthest position leaves the last client height of the document in view, so the end of
    // the range depends on the window and is computed.
    EXPECT_EQ(view->GetScrollPosition().y, 1000 - client.Height());
    view->SetScrollSizes(MM_TEXT, CSize(100, 100));
    EXPECT_FALSE(view->GetStyle() & WS_VSCROLL); // nothing left to scroll
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    // The frame goes and its messages are handled while the local application object is still
    // alive.
    frame->DestroyWindow();
    MessageQueue::ProcessPending();
    MessageQueue::ClearQuit();
}
} // namespace

namespace {
TEST(Clipboard, ImagesGoAsDeviceIndependentBitmaps) {
    // A 2 by 1 DIB of 24 bits: a red and a blue pixel, rows padded to 4 bytes.
    QByteArray dib(40 + 8, '\0');
    auto* p = reinterpret_cast<uchar*>(dib.data());
    // The fields are written at their offsets in little-endian order: header size, width, height,
    // planes and bits per pixel. The rest stays zero, which means no compression.
    qToLittleEndian<quint32>(40, p);
    qToLittleEndian<qint32>(2, p + 4);
    qToLittleEndian<qint32>(1, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(24, p + 14);
    const uchar pixels[] = {0, 0, 255, 255, 0, 0, 0, 0}; // blue, green, red order
    memcpy(p + 40, pixels, sizeof pixels);
    HGLOBAL h = GlobalAlloc(GHND, size_t(dib.size()));
    memcpy(GlobalLock(h), dib.constData(), size_t(dib.size()));
    GlobalUnlock(h);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_DIB, h);
    CloseClipboard();
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(image.size(), QSize(2, 1));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 255));
    // An image of another program arrives as a DIB with its header first.
    QImage other(3, 2, QImage::Format_RGB32);
    other.fill(Qt::green);
    QGuiApplication::clipboard()->setImage(other);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto got = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    ASSERT_NE(got, nullptr);
    const auto* header = static_cast<const uchar*>(GlobalLock(got));
    EXPECT_EQ(qFromLittleEndian<qint32>(header + 4), 3);
    // A DIB height is negative when the rows run from the top down, so only its size is compared.
    EXPECT_EQ(std::abs(qFromLittleEndian<qint32>(header + 8)), 2);
    GlobalUnlock(got);
    CloseClipboard();
}
} // namespace

namespace {
class BarFrame : public CFrameWnd {
    DECLARE_DYNCREATE(BarFrame)
public:
    QStringList log;
    BOOL disable = FALSE;
    void OnPress() { log << "press"; }
    // The button follows the flag when this handler runs, not at the moment the flag is set.
    void OnUpdatePress(CCmdUI* pCmdUI) { pCmdUI->Enable(!disable); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(BarFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
ON_BN_CLICKED(1001, OnPress)
ON_UPDATE_COMMAND_UI(1001, OnUpdatePress)
END_MESSAGE_MAP()

TEST(DialogBar, ControlsOfTheTemplateSpeakToTheFrame) {
    // The template is registered before the bar is created, since Create looks it up by its
    // number. The result is the count of templates read.
    ASSERT_EQ(DialogTemplates::Add(QStringLiteral("dialog 9101 0 0 120 16 child\n"
                                                  "  control pushbutton 1001 \"押す\" 2 2 40 12\n"
                                                  "end\n")),
              1);
    CWinApp app("ﾊﾞｰ");
    auto* frame = new BarFrame;
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    app.m_pMainWnd = frame;
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(frame, 9101, WS_CHILD | WS_VISIBLE | CBRS_TOP, 35669));
    EXPECT_FALSE(CDialogBar().Create(frame, 1, CBRS_TOP, 35670)); // no such template
    frame->ShowWindow(SW_SHOW);
    // The 120 units of the template are dialog units, which scale with the font, so the test asks
    // for a lower bound and not an exact width.
    EXPECT_GT(bar.m_sizeDefault.cx, 100);
    CWnd* button = bar.GetDlgItem(1001);
    ASSERT_NE(button, nullptr);
    // The real mouse event has to travel from the button through the bar to the frame, whose
    // message map handles the click.
    QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
    EXPECT_EQ(frame->log, QStringList({"press"}));
    frame->disable = TRUE;
    // The idle pass runs the update handlers, and only then does the raised flag disable the
    // button.
    app.OnIdle(0);
    EXPECT_FALSE(button->IsWindowEnabled());
    frame->ShowControlBar(&bar, FALSE, FALSE);
    EXPECT_FALSE(bar.IsWindowVisible());
    frame->DestroyWindow();
    MessageQueue::ProcessPending();
    MessageQueue::ClearQuit();
}
} // namespace

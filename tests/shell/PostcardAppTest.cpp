/*
 * Starts the whole program inside a fixture and checks it from outside: what opens, which boxes
 * come, and what stays in the profile and on disk. Most tests write books and profile entries,
 * call Start, drive the program by commands, messages or keys, and call Close where they need what
 * is written at exit. Boxes and file dialogs take their answers from a script, other dialogs a
 * click arranged in advance, so both must be ready before the call that needs them. The profile
 * outlives Close, which lets a second Start see what the first left.
 */
#include "shell/PostcardApp.h"
#include "address/VavezDoc.h"
#include "address/VavezFrame.h"
#include "address/VavezView.h"
#include "draw/ImageFileStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/Time.h"
#include "platform/kst/KstDIB.h"
#include "platform/profile/KsclProfile.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KsclCursorManager.h"
#include "platform/ui/KsclProhibitDupExecute.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "design/ZorareView.h"
#include "shell/MainFrame.h"
#include "shell/NewDocDlg.h"
#include "shell/OpeningDlg.h"
#include "shell/ShellRegistration.h"
#include "shell/VavezDocTemplate.h"
#include "tests/TestSupport.h"
#include "tests/shell/AppTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <ctime>
#include <functional>
#include <thread>

namespace {

using PostcardAppTest = ShellAppFixture;

// The last day of 2037 is still accepted and a date in 2038 is refused. A screen of 4 bits has 16
// colours, fewer than the 256 needed. A refused start leaves no main window and says why in a box
// with the stop icon.
TEST_F(PostcardAppTest, TheClockAndTheScreenMustSuitTheProgram) {
    struct Case {
        time_t now;
        int bits;
        BOOL starts;
        const char* message;
    } cases[] = {
        {Date(2038, 1, 2), 24, FALSE, "ﾏｼﾝの日付(年)がトムロの扱える範囲を超えています"},
        {Date(2037, 12, 31), 24, TRUE, nullptr},
        {Date(2026, 6, 1), 4, FALSE, "このソフトは256色以上の環境で動作します。"},
    };
    for (const Case& c : cases) {
        Clock::SetNow(c.now);
        ScriptedMessageBoxes boxes;
        // The program object is made by hand instead of through Start, because the colour depth
        // has to be set before InitInstance checks it.
        app = std::make_unique<TestApp>();
        app->m_nBits = c.bits;
        app->InitApplication();
        EXPECT_EQ(app->InitInstance(), c.starts);
        EXPECT_EQ(app->m_pMainWnd != nullptr, bool(c.starts));
        if (c.message) {
            ASSERT_GE(boxes.Count(), 1);
            EXPECT_TRUE(boxes.Shown()[0].text.q().startsWith(QString::fromUtf8(c.message)));
            // The mask leaves only the icon bits of the box type, so the buttons do not matter
            // here.
            EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, UINT(MB_ICONHAND));
        }
        Close();
    }
}

// The test itself holds the name "postcard" first, so the program that starts afterwards finds
// another one running. It must end without a box and without a main window.
TEST_F(PostcardAppTest, ASecondStartEndsSilently) {
    CKsclProhibitDupExecute running(QStringLiteral("postcard"));
    ASSERT_EQ(running.CheckPrevInstance(1), 0);
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(Start());
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(PostcardAppTest, StartsWithoutTheDictionaryAndShowsTheModeInTheTitle) {
    app = std::make_unique<TestApp>();
    // The folder must be wrong before InitApplication runs, so this test does not use Start. The
    // program has to come up all the same, only without the postal code sheet.
    app->m_strDictionaryFolder = CString(dir + "/nowhere");
    app->InitApplication();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->m_pZipSheet, nullptr);
    CMainFrame* frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "トムロ Ver.8【ﾋﾞｷﾞﾅｰﾓｰﾄﾞ】");
    // The keys 1 to 31 and 15128 to 15132 make 31 + 5 = 36, the same ones the loop below goes
    // through.
    EXPECT_EQ(app->GetCount(), 36); // cursors
    // Every cursor has its shape; the sheet of them is kept for a look.
    QImage sheet(8 * 40, 5 * 40, QImage::Format_ARGB32);
    // Eight columns and five rows of 40 pixels hold 40 shapes. The last cursor has n = 35, so it
    // stands in column 3 of row 4 and is drawn at 124, 164.
    sheet.fill(QColor(200, 220, 240));
    QPainter painter(&sheet);
    int n = 0;
    for (int key :
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,    15,    16,    17,    18,
          19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 15128, 15129, 15130, 15131, 15132}) {
        HCURSOR h = app->GetCursor(key);
        EXPECT_NE(h, nullptr) << key;
        const QCursor cursor = CursorFromHandle(h);
        // Only the keys above 8 must bring a picture of their own; for the first eight a handle is
        // enough.
        if (key > 8) EXPECT_FALSE(cursor.pixmap().isNull()) << key;
        painter.drawPixmap((n % 8) * 40 + 4, (n / 8) * 40 + 4, cursor.pixmap());
        ++n;
    }
    // The painting must be ended before the image is saved.
    painter.end();
    const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
    if (!out.isEmpty()) sheet.save(out + "/cursors.png");
    // The mode switch gives exactly one mark.
    frame->SetMode(FALSE);
    // Setting the same mode again shows that the mark in the title is replaced and not added a
    // second time. The templates' shared menus change along with the mode.
    frame->SetMode(FALSE);
    EXPECT_EQ(frame->GetTitle(), "トムロ Ver.8【ｱﾄﾞﾊﾞﾝｽﾄﾓｰﾄﾞ】");
    EXPECT_EQ(app->m_pCardTemplate->m_hMenuShared, app->m_pCardTemplate->m_hMenuAdvanced);
    frame->SetMode(TRUE);
    EXPECT_EQ(frame->GetTitle(), "トムロ Ver.8【ﾋﾞｷﾞﾅｰﾓｰﾄﾞ】");
    EXPECT_EQ(app->m_pListTemplate->m_hMenuShared, app->m_pListTemplate->m_hMenuBeginner);
}

TEST_F(PostcardAppTest, AFileOnTheCommandLineSkipsTheOpeningWindowAndTheRestore) {
    WriteBook(Path("a.kxa"), "山田");
    WriteBook(Path("b.kxa"), "鈴木");
    // b.kxa is recorded as the file to reopen. With a.kxa on the command line only that book may
    // open, so a single book proves that the restore was passed over.
    Record({Path("b.kxa")}, 0);
    ASSERT_TRUE(Start({Path("a.kxa")}));
    EXPECT_EQ(app->m_nOpeningShown, 0);
    ASSERT_EQ(Books().size(), 1);
    EXPECT_EQ(Books()[0]->GetPathName().q(), Path("a.kxa"));
    EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
}

TEST_F(PostcardAppTest, TheFlagZKeepsTheSecondPath) {
    WriteBook(Path("a.kxa"), "山田");
    // Only the first path after the flag is opened. The second is a name to keep, and no file of
    // that name exists here.
    ASSERT_TRUE(Start({"/Z", Path("a.kxa"), Path("new.kxa")}));
    ASSERT_EQ(Books().size(), 1);
    EXPECT_EQ(Books()[0]->GetPathName().q(), Path("a.kxa"));
    EXPECT_EQ(app->m_strSecondPath.q(), Path("new.kxa"));
}

TEST_F(PostcardAppTest, APlainStartShowsTheOpeningWindowAndMakesANewBook) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->m_nOpeningShown, 1);
    ASSERT_EQ(Books().size(), 1);
    EXPECT_TRUE(Books()[0]->GetPathName().IsEmpty());
    EXPECT_EQ(ProfileInt("System", "Opening"), 1);
}

TEST_F(PostcardAppTest, AfterAnAutoSaveTheRestoreAsksAndReopensUnderTheOwnNames) {
    WriteBook(Path("a.kxa"), "山田");
    for (int answer : {IDYES, IDNO}) {
        // QFile::copy does not write over an existing file, so what the round before may have left
        // is removed first. Each answer then starts with a fresh recovery file.
        QFile::remove(Path("a.~kxaTemp"));
        ASSERT_TRUE(QFile::copy(Path("a.kxa"), Path("a.~kxaTemp")));
        Record({Path("a.~kxaTemp")}, 1);
        ScriptedMessageBoxes boxes;
        boxes.Answer(answer);
        ASSERT_TRUE(Start());
        EXPECT_EQ(app->m_nOpeningShown, 0);
        ASSERT_GE(boxes.Count(), 1);
        EXPECT_TRUE(
            boxes.Shown()[0].text.q().startsWith(QStringLiteral("前回何らかの理由で強制終了され")));
        if (answer == IDYES) {
            ASSERT_EQ(Books().size(), 1);
            // The book was read from a.~kxaTemp but bears the name a.kxa, so that the next save
            // goes to the user's own file.
            EXPECT_EQ(Books()[0]->GetPathName().q(), Path("a.kxa"));
        } else {
            // Nothing opens; the recovery file stays for its book to deal with.
            EXPECT_TRUE(Books().isEmpty());
            EXPECT_TRUE(QFile::exists(Path("a.~kxaTemp")));
        }
        Close();
    }
}

TEST_F(PostcardAppTest, FilesAreRoutedByTheirWholeExtension) {
    WriteBook(Path("a.kxa"), "山田");
    // No recorded files, no opening window and no restore: the program starts without a book, and
    // the counts below begin at zero.
    Record({}, 0);
    CKsclProfile p;
    p["System"]["Opening"].Write(0);
    p["RestoreData"]["Restore Mode"].Write(0);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Books().isEmpty());
    {
        ScriptedMessageBoxes boxes;
        // None of these files exists except a.kxa, so the refusal rests on the name alone.
        EXPECT_EQ(app->OpenDocumentFile(CString(Path("x.xyz"))), nullptr);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text, "トムロでは認識できないﾌｧｲﾙ名です");
        EXPECT_EQ(boxes.Shown()[0].caption, "開く");
    }
    // Four letters and capitals are there on purpose: the picture types must be known by the whole
    // extension and in either case.
    for (const char* picture : {"photo.jpeg", "scan.tiff", "logo.PNG"}) {
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(app->OpenDocumentFile(CString(Path(picture))), nullptr) << picture;
        EXPECT_TRUE(Books().isEmpty()) << picture; // never opened as an address book
    }
    EXPECT_NE(app->OpenDocumentFile(CString(Path("a.kxa"))), nullptr);
    EXPECT_EQ(Books().size(), 1);
}

TEST_F(PostcardAppTest, SettingsAreWrittenAtExit) {
    ASSERT_TRUE(Start());
    // The members are changed directly and nothing is stored yet; Close has to write them.
    app->m_nManualMode = 0;
    app->m_strHonorificDef = "殿";
    Close();
    EXPECT_EQ(ProfileInt("System", "ManualMode"), 0);
    EXPECT_EQ(ProfileInt("System", "AutoSave"), 1);
    EXPECT_EQ(ProfileInt("System", "AsInterval"), 60000);
    EXPECT_EQ(ProfileInt("System", "AutoSaved"), 0);
    EXPECT_EQ(ProfileStr("Vavez Values", "Honorific def"), "殿");
    EXPECT_EQ(ProfileStr("System", "Module Path").q(), dir + "/data/postcard/");
    // Entries that no one touched are written too, so the profile holds a full set after the first
    // exit.
    EXPECT_EQ(ProfileInt("RestoreData", "StatusBar"), 1);
    // The new book of the start has no name: nothing to reopen.
    EXPECT_EQ(ProfileInt("RestoreFiles", "EntryCount", 0), 0);
}

TEST_F(PostcardAppTest, TheIntervalIsAtLeastOneMinute) {
    ASSERT_TRUE(Start());
    // The interval is in milliseconds. 0 is raised to 60000, while 120000 is above the limit and
    // stays.
    app->SetAutoSaveInterval(0);
    EXPECT_EQ(app->m_nAutoSaveInterval, 60000);
    app->SetAutoSaveInterval(120000);
    EXPECT_EQ(app->m_nAutoSaveInterval, 120000);
}

// The timer does not save by itself: it leaves a task with the idle manager, which tries at each
// idle pass and remains in the list until the save has been done. A captured mouse and an open
// indicator both hold it back.
TEST_F(PostcardAppTest, AutoSaveWritesTheRecoveryFileWhenTheProgramIsFree) {
    WriteBook(Path("a.kxa"), "山田");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    auto* book = dynamic_cast<CVavezDoc*>(Books().value(0));
    ASSERT_NE(book, nullptr);
    // Item 2 of record 0 is changed, which also marks the book as modified.
    book->SetItemText("佐藤", 2, 0);
    ASSERT_TRUE(book->IsModified());

    app->m_pMainWnd->SetCapture();
    app->m_pMainWnd->SendMessage(WM_TIMER, ID_TIMER_AUTOSAVE, 0);
    MessageQueue::RunIdle();
    EXPECT_FALSE(QFile::exists(Path("a.~kxaTemp")));
    EXPECT_EQ(app->m_idleManager.GetCount(), 1); // still waiting
    ReleaseCapture();
    // Nor during a long operation.
    ASSERT_TRUE(app->OpenIndicator("処理", 10, FALSE, 0, -1));
    // An input is noted before each further idle pass, as the release of a mouse button would be
    // in the running program.
    MessageQueue::NoteInput(WM_LBUTTONUP);
    MessageQueue::RunIdle();
    EXPECT_FALSE(QFile::exists(Path("a.~kxaTemp")));
    app->CloseIndicator(TRUE, 0);
    MessageQueue::NoteInput(WM_LBUTTONUP);
    MessageQueue::RunIdle();
    EXPECT_TRUE(QFile::exists(Path("a.~kxaTemp")));
    EXPECT_EQ(app->m_idleManager.GetCount(), 0);
    EXPECT_EQ(ProfileInt("System", "AutoSaved"), 1);
    // The record for the next start names the recovery file and not the book, because only the
    // recovery file has the change.
    EXPECT_EQ(ProfileStr("RestoreFiles", "Entry1").q(), Path("a.~kxaTemp"));
    EXPECT_FALSE(app->m_bAutoSaving);
    // An auto-save is not a save: the book stays modified, and the user is still asked about it at
    // the end.
    EXPECT_TRUE(book->IsModified());
}

TEST_F(PostcardAppTest, AutoSaveRecordsUnmodifiedBooksToo) {
    WriteBook(Path("a.kxa"), "山田");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    // Called directly, without timer and idle pass. The book has no changes, so its own path is
    // recorded and no recovery file is written.
    app->RunAutoSave();
    EXPECT_EQ(ProfileInt("RestoreFiles", "EntryCount", 0), 1);
    EXPECT_EQ(ProfileStr("RestoreFiles", "Entry1").q(), Path("a.kxa"));
    EXPECT_FALSE(QFile::exists(Path("a.~kxaTemp")));
}

TEST_F(PostcardAppTest, ACancelledSaveAllStopsRecording) {
    WriteBook(Path("a.kxa"), "山田");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    Books()[0]->SetModifiedFlag(TRUE);
    static_cast<CVavezDoc*>(Books()[0])->SetItemText("佐藤", 2, 0);
    ScriptedMessageBoxes boxes;
    // Cancel at the question about the changed book must stop the whole closing. The list of files
    // to reopen is then not recorded either, since the program goes on running.
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(app->SaveAllModified());
    EXPECT_FALSE(app->m_bRecordRestore);
    // The mark is taken away so that the program can be closed after the test without another
    // question.
    Books()[0]->SetModifiedFlag(FALSE);
}

TEST_F(PostcardAppTest, RecordedWindowsComeBackWhereTheyWere) {
    WriteBook(Path("a.kxa"), "山田");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    CDocument* book = Books()[0];
    // The book gets a list window beside its card window. CreateNewFrame only makes the frame;
    // InitialUpdateFrame then fills and shows it.
    CFrameWnd* list = app->m_pListTemplate->CreateNewFrame(book, nullptr);
    ASSERT_NE(list, nullptr);
    app->m_pListTemplate->InitialUpdateFrame(list, book, TRUE);
    // Placed first and maximized afterwards, so the record has both a normal position and a state
    // to bring back.
    list->MoveWindow(30, 40, 300, 200);
    list->ShowWindow(SW_SHOWMAXIMIZED);
    Close();
    EXPECT_EQ(ProfileInt("RestoreFiles", "EntryCount", 0), 1);
    CKsclProfile p;
    p.SetDefault(0);
    // The views are stored in a key of their own below the file's entry, here one for the card
    // window and one for the list.
    EXPECT_EQ(p["RestoreFiles\\Entry1"]["RestoreViewCount"].GetInt(), 2);

    ASSERT_TRUE(Start());
    ASSERT_EQ(Books().size(), 1);
    EXPECT_EQ(Books()[0]->GetViewCount(), 2);
    const std::vector<CViewData>* views = nullptr;
    // With the flag set and the map emptied, the lookup cannot answer from what the start had read
    // and must go to the profile.
    app->m_bRecordRestore = TRUE;
    app->m_mapRestoreViews.clear();
    // The records are read back as they were written.
    ASSERT_TRUE(app->LookupRestoreViews(CString(Path("a.kxa")), views));
    ASSERT_EQ(views->size(), 2u);
    EXPECT_EQ((*views)[1].m_strViewClass, "CTwSheetView");
    EXPECT_EQ((*views)[1].m_nShow, CViewData::showMaximized);
    app->m_bRecordRestore = FALSE;
    POSITION pos = Books()[0]->GetFirstViewPosition();
    // GetNextView moves the position on, so this call only steps over the first window.
    Books()[0]->GetNextView(pos);
    CView* second = Books()[0]->GetNextView(pos);
    ASSERT_NE(second, nullptr);
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(second->GetParentFrame()->GetWindowPlacement(&wp));
    EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMAXIMIZED));
}

TEST_F(PostcardAppTest, TheMainWindowAsShown) {
    // POSTCARD_SHELL_OUT names a folder that keeps the picture and the book.
    const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
    // With a folder named, the book is written there too, so the picture and the book it shows
    // stay together.
    const QString book = out.isEmpty() ? Path("会員.kxa") : out + "/会員.kxa";
    WriteBook(book, "山田");
    ASSERT_TRUE(Start({book}));
    QWidget* w = app->m_pMainWnd->GetOuterWidget();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("トムロ Ver.8【ﾋﾞｷﾞﾅｰﾓｰﾄﾞ】"));
    // The card window shows its template's menu of the mode, and follows a switch.
    CMainFrame* frame = app->MainFrame();
    EXPECT_EQ(frame->GetFrameMenu(), app->m_pCardTemplate->m_hMenuBeginner);
    frame->SetMode(FALSE);
    EXPECT_EQ(frame->GetFrameMenu(), app->m_pCardTemplate->m_hMenuAdvanced);
    frame->SetMode(TRUE);
    // A fixed size makes pictures of different runs comparable. The pending messages must be
    // handled before the grab, or the windows inside would still have their former layout.
    w->resize(800, 560);
    MessageQueue::ProcessPending();
    const QImage image = w->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (!out.isEmpty()) image.save(out + "/main-window.png");
}

} // namespace

namespace {

// The exclamation is added to boxes with OK, Yes/No, Yes/No/Cancel or OK/Cancel that name no icon.
// The Retry and Abort boxes and a box with an icon keep their type.
TEST(AppMessageBox, BoxesWithoutAnIconGetTheExclamation) {
    struct Case {
        UINT type;
        UINT expected;
    } cases[] = {
        {MB_OK, MB_OK | MB_ICONEXCLAMATION},
        {MB_YESNO, MB_YESNO | MB_ICONEXCLAMATION},
        {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONEXCLAMATION},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
        {MB_RETRYCANCEL, MB_RETRYCANCEL},
        {MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
        {MB_OK | MB_ICONHAND, MB_OK | MB_ICONHAND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppMessageBoxStyle(c.type), c.expected) << c.type;
    ScriptedMessageBoxes boxes;
    // The same rule must reach the box that is really shown, not only the function that works it
    // out.
    AppMessageBox("本文", "題", MB_OK);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].caption, "題");
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
}

// The date is compared as a whole: 1 February 1998 counts although its day is below 30, and 31
// December 1997 does not although its day and month are the larger ones.
TEST(PostcardAppSettings, SevenDigitAddresseeCodesFromThe30thOfJanuary1998) {
    struct Case {
        int y, m, d;
        BOOL expected;
    } cases[] = {{1998, 1, 29, FALSE}, {1998, 1, 30, TRUE},   {1998, 1, 31, TRUE},
                 {1998, 2, 1, TRUE},   {1997, 12, 31, FALSE}, {2026, 1, 1, TRUE}};
    for (const Case& c : cases)
        EXPECT_EQ(CPostcardApp::DefaultZip7Dst(c.y, c.m, c.d), c.expected) << c.y << c.m << c.d;
}

// A document whose reading fails half-way with an exception.
class CThrowingDoc : public CDocument {
    // The template makes its document from a runtime class, so this class needs the dynamic
    // creation macros like a real document.
    DECLARE_DYNCREATE(CThrowingDoc)
public:
    // The exception is thrown as a pointer, as MFC does, so only a handler for a pointer to this
    // class or to a base of it catches it.
    BOOL OnOpenDocument(LPCTSTR) override { throw new CMemoryException; }
};
IMPLEMENT_DYNCREATE(CThrowingDoc, CDocument)

} // namespace

TEST_F(PostcardAppTest, AHalfOpenedBookIsClosedAndReportedAsFailed) {
    ASSERT_TRUE(Start());
    CVavezDocTemplate tmpl(129, 3052, TRUE, 129, RUNTIME_CLASS(CThrowingDoc),
                           RUNTIME_CLASS(CVavezFrame), RUNTIME_CLASS(CVavezView));
    // The template must be loaded before it can open anything. The document throws before it
    // reads, so no file x.kxa is needed.
    tmpl.LoadTemplate();
    EXPECT_EQ(tmpl.OpenDocumentFile(CString(Path("x.kxa"))), nullptr);
    // A null result is not enough: the half-made document must also be gone from the template's
    // list.
    EXPECT_EQ(tmpl.GetFirstDocPosition(), nullptr);
}

// In the older layout the sections stand directly below the key with the program's title. The
// start moves them one level down, into a second key of the same title, before it reads its
// settings.
TEST_F(PostcardAppTest, TheOlderRegistryLayoutMovesBelowTheTitle) {
    ProfileStore& store = ProfileStore::Instance();
    const QString old = QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA\\トムロ Ver.8");
    store.Set(old + "\\System", "ManualMode", ProfileValue::FromDword(0));
    store.Set(old + "\\Vavez Values", "Honorific def", ProfileValue::FromString("殿"));
    // This value belongs to the key itself and not to a section, and it has to move as well.
    store.Set(old, "Installed", ProfileValue::FromDword(1));
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->m_nManualMode, 0);
    EXPECT_EQ(app->m_strHonorificDef, "殿");
    EXPECT_FALSE(store.KeyExists(old + "\\System"));
    EXPECT_TRUE(store.Get(old + "\\トムロ Ver.8", "Installed").has_value());
    EXPECT_EQ(app->MainFrame()->GetTitle(), "トムロ Ver.8【ｱﾄﾞﾊﾞﾝｽﾄﾓｰﾄﾞ】");
}

TEST_F(PostcardAppTest, AnUntitledBookIsRecoveredAfterTheProgramWasKilled) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(Books().size(), 1);
    auto* book = dynamic_cast<CVavezDoc*>(Books()[0]);
    // A new book has no record yet, so one is inserted, and its number is passed on as the record
    // to fill.
    book->SetItemText("佐藤", 2, book->InsertEmptyRecord(CKstDBase::recNew));
    app->RunAutoSave();
    // A book without a name has no folder of its own, so its recovery file goes to the data folder
    // under a made-up name.
    const CString recorded = ProfileStr("RestoreFiles", "Entry1");
    EXPECT_TRUE(recorded.q().startsWith(dir + "/data/postcard/~復元"))
        << recorded.q().toStdString();
    EXPECT_TRUE(recorded.q().endsWith(".~kxaTemp"));
    ASSERT_TRUE(QFile::exists(recorded.q()));
    // What a killed program leaves: the recovery file and the profile of the auto-save.
    ProfileStore::Instance().Flush();
    // Close below is an orderly end, which would tidy away what a killed program leaves. The
    // recovery file and the profile are therefore copied first and put back afterwards.
    QFile::copy(recorded.q(), Path("kept.~kxaTemp"));
    QFile::copy(Path("profile.json"), Path("kept.json"));
    Close();
    // Each target is removed before it is copied back, because QFile::copy refuses to replace a
    // file.
    QFile::remove(recorded.q());
    QFile::copy(Path("kept.~kxaTemp"), recorded.q());
    QFile::remove(Path("profile.json"));
    QFile::copy(Path("kept.json"), Path("profile.json"));
    // The store keeps the profile in memory, so it must read the file that was put back, or the
    // next start would see the state of the orderly end.
    ProfileStore::Instance().Reload();

    ScriptedMessageBoxes boxes;
    boxes.Answer(IDYES);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->m_nOpeningShown, 0);
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_TRUE(
        boxes.Shown()[0].text.q().startsWith(QStringLiteral("前回何らかの理由で強制終了され")));
    ASSERT_EQ(Books().size(), 1);
    auto* back = dynamic_cast<CVavezDoc*>(Books()[0]);
    ASSERT_GE(back->GetRecordCount(), 1);
    CString name;
    back->GetItemData(name, 2, 0);
    EXPECT_EQ(name, "佐藤");
}

// The caller sets the flag and then enters the loop, which handles events until someone clears it.
// The timer does so at its third tick, and exactly three ticks show that the loop ends at once.
TEST_F(PostcardAppTest, TheNestedLoopRunsUntilItsFlagIsCleared) {
    ASSERT_TRUE(Start());
    app->m_bModalLoop = TRUE;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3) app->m_bModalLoop = FALSE;
        // The call comes from inside the running loop. If it did not return at once, each tick
        // would start a further loop within the last.
        app->RunModalLoop(); // a second entry returns at once
    });
    timer.start(1);
    app->RunModalLoop();
    EXPECT_EQ(ticks, 3);
}

TEST_F(PostcardAppTest, AListFaceThatIsNotInstalledGivesWayAndIsWrittenBack) {
    CKsclProfile p;
    p["SheetView"]["FaceName"].Write("どこにもない書体");
    // Only the bits of the address layout are stored; those of the design layout are left out on
    // purpose.
    p["Vavez Values"]["LayoutInfo Atn"].Write(0x123);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->m_strListFace, "ＭＳ 明朝");
    EXPECT_EQ(app->m_nLayoutInfoBun, 0x123); // none stored: the address layout's bits
    // The face that was really used replaces the missing one in the profile, so the next start has
    // nothing to replace.
    Close();
    EXPECT_EQ(ProfileStr("SheetView", "FaceName"), "ＭＳ 明朝");
}

TEST_F(PostcardAppTest, TheStartRegistersTheFileTypesWithTheDesktop) {
    ASSERT_TRUE(Start());
    QFile mime(ShellRegistration::MimePackagePath());
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QByteArray types = mime.readAll();
    EXPECT_TRUE(types.contains("*.kxa"));
    EXPECT_TRUE(types.contains("*.kxb"));
    QFile entry(ShellRegistration::DesktopEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The desktop entry must name the very program file that is running, in quotes because the
    // path may contain spaces.
    EXPECT_TRUE(entry.readAll().contains(
        ("Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f").toUtf8()));
    EXPECT_TRUE(QFile::exists(ShellRegistration::IconPath()));
    // An entry of another program file is put right at the next start.
    Close();
    // This registers a program file elsewhere, so that the start that follows has something to put
    // right.
    ASSERT_TRUE(ShellRegistration::Check("/elsewhere/postcard"));
    ASSERT_TRUE(Start());
    // Closed and opened again, so that the entry is read from its beginning and as the second
    // start has written it.
    entry.close();
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_FALSE(entry.readAll().contains("/elsewhere/"));
}

TEST_F(PostcardAppTest, ANewBookIsSavedUnderTheNameChosenInTheDataFolder) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(Books().size(), 1);
    auto* book = dynamic_cast<CVavezDoc*>(Books()[0]);
    book->SetItemText("佐藤", 2, book->InsertEmptyRecord(CKstDBase::recNew));
    QString proposed;
    // The responder takes the place of the file dialog. It notes the name offered and returns the
    // one chosen.
    CDocManager::SetFileDialogResponder([&](const CString& proposal, BOOL) {
        proposed = proposal.q();
        return CString(Path("保存.kxa"));
    });
    book->OnFileSaveAs();
    // The responder is kept beyond this test and refers to local variables, so it must be taken
    // out again.
    CDocManager::SetFileDialogResponder(nullptr);
    EXPECT_TRUE(proposed.startsWith(dir + "/data/postcard/USER/")) << proposed.toStdString();
    EXPECT_TRUE(QFile::exists(Path("保存.kxa")));
    EXPECT_EQ(book->GetPathName().q(), Path("保存.kxa"));
    EXPECT_FALSE(book->IsModified());
}

// The save is reached here the way the user gets it: the timer message starts it, and the idle
// time of the running loop carries it out. No handler is called directly.
TEST_F(PostcardAppTest, TheTimerLeadsToTheSaveThroughTheRunningLoop) {
    WriteBook(Path("a.kxa"), "山田");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    auto* book = dynamic_cast<CVavezDoc*>(Books().value(0));
    ASSERT_NE(book, nullptr);
    book->SetItemText("佐藤", 2, 0);
    // The interval's tick, sooner than a minute; then the loop runs as the program's does.
    app->m_pMainWnd->SetTimer(ID_TIMER_AUTOSAVE, 20, nullptr);
    QTimer watch;
    int waited = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The loop ends when the recovery file is there. If it never comes, about 500 looks at 10
        // milliseconds each, some five seconds, end the wait and the check below fails.
        if (QFile::exists(Path("a.~kxaTemp")) || ++waited > 500) MessageQueue::PostQuit(0);
    });
    watch.start(10);
    MessageQueue::RunLoop();
    // The quit request must not stay behind, or a later loop would end before it had begun.
    MessageQueue::ClearQuit();
    EXPECT_TRUE(QFile::exists(Path("a.~kxaTemp")));
    EXPECT_EQ(ProfileInt("System", "AutoSaved"), 1);
}

namespace {

// What the user met: a Save As into a folder that takes no file.
TEST_F(PostcardAppTest, AFailedSaveAsNamesTheBookAndKeepsItsNameAndState) {
    // The name under which the book was opened is the one it must still have after both failures.
    WriteBook(Path("old.kxa"), "山田");
    ASSERT_TRUE(Start({Path("old.kxa")}));
    auto* book = dynamic_cast<CVavezDoc*>(Books().value(0));
    ASSERT_NE(book, nullptr);
    book->SetItemText("佐藤", 2, 0);
    // The two targets fail in different ways: /proc exists but takes no new files, and the other
    // folder does not exist at all.
    for (const QString& target : {QStringLiteral("/proc/test.kxa"), Path("missing/x.kxa")}) {
        int asked = 0;
        // The first dialog names the target; after the failure the dialog comes back: Cancel.
        CDocManager::SetFileDialogResponder(
            [&](const CString&, BOOL) { return ++asked == 1 ? CString(target) : CString(); });
        ScriptedMessageBoxes boxes;
        // More answers than needed: whatever boxes follow the first one are cancelled, and only
        // the first is looked at closely.
        for (int i = 0; i < 4; ++i)
            boxes.Answer(IDCANCEL);
        book->OnFileSaveAs();
        CDocManager::SetFileDialogResponder(nullptr);
        ASSERT_GE(boxes.Count(), 1) << target.toStdString();
        const QString text = boxes.Shown()[0].text.q();
        // The message must name the file the user chose, not the temporary file the save writes
        // first, and must not say that something was not found.
        EXPECT_TRUE(text.contains(QFileInfo(target).fileName())) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral(".~Ta"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("見つかりません"))) << text.toStdString();
        EXPECT_EQ(book->GetPathName().q(), Path("old.kxa"));
        // A failed save must leave the changes marked, or they would be lost without a question
        // when the book is closed.
        EXPECT_TRUE(book->IsModified());
        const CRecentFileList* recent = app->m_pRecentFileList;
        for (int i = 0; recent && i < recent->GetSize(); ++i)
            EXPECT_NE((*recent)[i].q(), target);
    }
    // Save writes the book under its own name again.
    ScriptedMessageBoxes boxes;
    // The earlier failures must not have left the book tied to another file: a plain save needs no
    // dialog and clears the mark.
    book->OnFileSave();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(book->IsModified());
}

// Without a responder the file dialog is recorded among the boxes, with the proposed name in
// initial and the filters in text. The second part of an answer is the path chosen.
TEST_F(PostcardAppTest, SaveAsOfANewBookProposesItsNameAndAsksOnceBeforeReplacing) {
    ASSERT_TRUE(Start());
    auto* book = dynamic_cast<CVavezDoc*>(Books().value(0));
    ASSERT_NE(book, nullptr);
    book->SetItemText("佐藤", 2, book->InsertEmptyRecord(CKstDBase::recNew));
    WriteBook(Path("there.kxa"), "山田");
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, Path("there.kxa").toUtf8().constData());
    boxes.Answer(IDYES); // the book's own question before it replaces the file
    book->OnFileSaveAs();
    // One dialog and one question, no more: the user is asked about replacing the file only once.
    ASSERT_EQ(boxes.Count(), 2);
    const MessageBoxRecord& dialog = boxes.Shown()[0];
    EXPECT_EQ(dialog.dialog, "FileSave");
    EXPECT_TRUE(dialog.initial.q().endsWith(QStringLiteral("/無題1.kxa")))
        << dialog.initial.q().toStdString();
    // The dialog does not ask too.
    EXPECT_EQ(dialog.type & OFN_OVERWRITEPROMPT, 0u);
    EXPECT_EQ(dialog.text.q(), QStringLiteral("住所録ﾌｧｲﾙ(*.kxa)\nすべてのﾌｧｲﾙ(*)"));
    EXPECT_TRUE(boxes.Shown()[1].text.q().contains(QStringLiteral("上書きしますか")));
    // The book goes over to the chosen name only after the file was really replaced.
    EXPECT_EQ(book->GetPathName().q(), Path("there.kxa"));
    EXPECT_FALSE(book->IsModified());
}

TEST_F(PostcardAppTest, FileOpenOffersTheProgramsFiltersInJapanese) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(AfxInstallQtTranslations());
    // A text of Qt's own dialog that comes back unchanged would mean that no translation is
    // loaded.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    // Sent as the menu command, so the way from the main window to the dialog is checked too.
    app->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    ASSERT_EQ(boxes.Count(), 1);
    const MessageBoxRecord& dialog = boxes.Shown()[0];
    EXPECT_EQ(dialog.dialog, "FileOpen");
    EXPECT_EQ(dialog.caption, "ファイルを開く");
    // A name typed by hand must belong to an existing file, which the dialog checks through this
    // flag.
    EXPECT_NE(dialog.type & OFN_FILEMUSTEXIST, 0u);
    EXPECT_EQ(dialog.text.q(), QStringLiteral("トムロのﾌｧｲﾙ(*.kxa *.kxb)\n住所録ﾌｧｲﾙ(*.kxa)\n"
                                              "文面ﾌｧｲﾙ(*.kxb)\nすべてのﾌｧｲﾙ(*)"));
    EXPECT_TRUE(dialog.initial.q().startsWith(dir + "/data/postcard/USER"))
        << dialog.initial.q().toStdString();
}

// Sends the signal that the menu gives when it is opened, so that entries made only at that moment
// are there, and then returns the texts as the user would see them.
QStringList Opened(QMenu* menu) {
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    return texts;
}

TEST_F(PostcardAppTest, WithoutABookTheMenusStillMakeOneAndHelp) {
    // Every window's keys load (a table that does not parse gives no keys at all).
    for (UINT id : {128u, 129u, 130u, 131u, 132u})
        EXPECT_NE(LoadAccelerators(nullptr, id), nullptr) << id;
    ASSERT_TRUE(Start());
    ASSERT_EQ(Books().size(), 1);
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        // The book is closed while the program stays open. The answer "No" covers a question about
        // saving, should one come.
        app->CloseAllDocuments(FALSE);
    }
    MessageQueue::ProcessPending();
    ASSERT_EQ(Books().size(), 0);
    QMenu* file = TopMenu(app->m_pMainWnd, QStringLiteral("ﾌｧｲﾙ"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(Opened(file).contains(QStringLiteral("新規作成(&N)...\tCtrl+N")))
        << Opened(file).join(u'|').toStdString();
    ASSERT_NE(TopMenu(app->m_pMainWnd, QStringLiteral("ﾍﾙﾌﾟ")), nullptr);
    // The click is arranged before the key is pressed, because the dialog is modal and nothing
    // after the key press runs until it is closed.
    ClickInNextDialog(CNewDocDlg::resultBook);
    ASSERT_NE(TopMenu(app->m_pMainWnd, QStringLiteral("ｳｨﾝﾄﾞｳ")), nullptr);
    // Ctrl+N as the user presses it.
    app->m_pMainWnd->GetOuterWidget()->show();
    MessageQueue::Install(); // as the running loop has it
    QWidget* outer = app->m_pMainWnd->GetOuterWidget();
    outer->activateWindow();
    // The key goes to the widget with the focus, as a real one would. Without a focus, as may
    // happen when the window is not active, it goes to the main window.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : outer;
    QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
    MessageQueue::ProcessPending();
    EXPECT_EQ(Books().size(), 1);
}

TEST_F(PostcardAppTest, TheWindowMenuListsTheOpenWindows) {
    WriteBook(Path("a.kxa"), "山田");
    WriteBook(Path("b.kxa"), "鈴木");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    // The second book is opened in the running program, so the order of the windows is known:
    // a.kxa first, then b.kxa.
    app->OpenDocumentFile(CString(Path("b.kxa")));
    ASSERT_EQ(Books().size(), 2);
    QMenu* window = TopMenu(app->m_pMainWnd, QStringLiteral("ｳｨﾝﾄﾞｳ"));
    ASSERT_NE(window, nullptr);
    // The list is made when the menu opens, so it is read through Opened.
    const QStringList texts = Opened(window);
    QStringList listed;
    // The books' card windows; the address window of the last book is listed too.
    for (const QString& t : texts)
        if (t.startsWith(u'&') && !t.contains(QStringLiteral("通常はがき"))) listed << t;
    ASSERT_EQ(listed.size(), 2) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("通常はがき")).size(), 1)
        << texts.join(u'|').toStdString();
    // The number behind the mark is the key for the entry, counted from 1 in the order of opening.
    EXPECT_TRUE(listed[0].startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(listed[0].contains(QStringLiteral("a.kxa"))) << listed[0].toStdString();
    EXPECT_TRUE(listed[1].contains(QStringLiteral("b.kxa"))) << listed[1].toStdString();
    // Choosing the first brings it to the front.
    for (QAction* a : window->actions())
        if (a->text() == listed[0]) a->trigger();
    auto* main = dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd);
    ASSERT_NE(main, nullptr);
    CMDIChildWnd* active = main->MDIGetActive();
    ASSERT_NE(active, nullptr);
    // The active document is compared, and not only the title: b.kxa was in front before, so the
    // entry must have changed the window.
    EXPECT_EQ(active->GetActiveDocument(), Books()[0]);
}

// Stands in for the browser and keeps the addresses it is given. QDesktopServices calls the slot
// by its name, so the class needs Q_OBJECT, and the generated code is included further down.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST_F(PostcardAppTest, HelpOpensTheOwnPagesInTheBrowserOrSaysTheyAreMissing) {
    ASSERT_TRUE(Start());
    UrlRecorder recorder;
    // From here on every file address opened through QDesktopServices goes to the recorder, and no
    // browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QString helpDir = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    // The help folder lies beside the test program and may be left from an earlier run, so it is
    // removed before the case of the missing pages.
    QDir(helpDir).removeRecursively();
    {
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        app->m_pMainWnd->SendMessage(WM_COMMAND, ID_HELP_INDEX);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Shown()[0].text.q().contains(QStringLiteral("見つかりません")));
        EXPECT_TRUE(recorder.urls.isEmpty());
    }
    QDir().mkpath(helpDir);
    ASSERT_TRUE(QFile::copy(TestSupport::SourcePath(QStringLiteral("res/help/index.html")),
                            helpDir + QStringLiteral("/index.html")));
    struct Case {
        UINT command;
        DWORD context;
        QString fragment;
    } cases[] = {
        {ID_HELP_INDEX, 0, QString()},
        {47509, 0, QStringLiteral("keywords")},
        {0, 0x1B999, QStringLiteral("h1B999")},
    };
    // All three ways open the same page and differ only in the fragment. A context is written as h
    // and its hexadecimal digits, so 0x1B999 leads to h1B999.
    for (const Case& c : cases) {
        recorder.urls.clear();
        ScriptedMessageBoxes boxes;
        if (c.command) {
            app->m_pMainWnd->SendMessage(WM_COMMAND, c.command);
        } else {
            // The context is set only for this call and the former one is put back, as a dialog
            // does around its own help.
            const DWORD old = app->SetHelpContext(c.context);
            app->WinHelp(0, HELP_PARTIALKEY);
            app->SetHelpContext(old);
        }
        EXPECT_EQ(boxes.Count(), 0);
        ASSERT_EQ(recorder.urls.size(), 1);
        EXPECT_EQ(recorder.urls[0].toLocalFile(), helpDir + QStringLiteral("/index.html"));
        EXPECT_EQ(recorder.urls[0].fragment(), c.fragment);
    }
    // The recorder is a local object, so the handler must be given up before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDir(helpDir).removeRecursively();
}

TEST_F(PostcardAppTest, ASecondStartHandsItsFileToTheRunningProgram) {
    WriteBook(Path("a.kxa"), "山田");
    WriteBook(Path("b.kxa"), "鈴木");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    ASSERT_EQ(Books().size(), 1);
    // The second start runs in another thread here, as it would in another process.
    CKsclProhibitDupExecute second(QStringLiteral("postcard"));
    // Anything but 0 means that another instance holds the name. Only then is there someone to
    // hand the file to.
    ASSERT_NE(second.CheckPrevInstance(1), 0);
    std::atomic<bool> delivered{false}, done{false};
    std::thread starter([&] {
        delivered = second.HandOver({Path("b.kxa")});
        done = true;
    });
    // Waiting this way keeps the events of this thread running, and through them the program takes
    // the file. Both conditions are needed, because the delivery may be reported before the book
    // is open.
    QTest::qWaitFor([&] { return done.load() && Books().size() == 2; }, 10000);
    // Joined before the results are read, and also because a thread that is still joinable ends
    // the whole program when it is destroyed.
    starter.join();
    EXPECT_TRUE(delivered);
    ASSERT_EQ(Books().size(), 2);
    EXPECT_EQ(Books()[1]->GetPathName().q(), Path("b.kxa"));
}

TEST_F(PostcardAppTest, TheFlagZAsksBeforeReplacingAnExistingBook) {
    {
        QFile csv(Path("list.csv"));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("Yamada,Taro\r\n");
    }
    WriteBook(Path("new.kxa"), "鈴木");
    QFile existing(Path("new.kxa"));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    // The content is kept byte for byte, since the existence of the file alone would not show
    // whether it was replaced.
    const QByteArray before = existing.readAll();
    existing.close();
    {
        ScriptedMessageBoxes boxes;
        // The order of the answers follows the order of the boxes: first the question about
        // replacing, then the dialog for another name. The rest are for messages that may follow.
        boxes.Answer(IDNO);     // do not replace new.kxa
        boxes.Answer(IDCANCEL); // and no other name either
        for (int i = 0; i < 4; ++i)
            boxes.Answer(IDOK);
        // The result of the start is not checked, because only the boxes and the untouched file
        // matter here.
        Start({"/Z", Path("list.csv"), Path("new.kxa")});
        ASSERT_GE(boxes.Count(), 2);
        EXPECT_TRUE(boxes.Shown()[0].text.q().contains(QStringLiteral("上書きしますか")))
            << boxes.Shown()[0].text.q().toStdString();
        EXPECT_EQ(boxes.Shown()[1].dialog, "FileSave");
    }
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), before);
}

// Collects the open documents of one template. GetNextDoc moves the position on and makes it null
// after the last one, so the loop needs no step of its own.
QList<CDocument*> DocsOf(CDocTemplate* t) {
    QList<CDocument*> docs;
    for (POSITION pos = t->GetFirstDocPosition(); pos;)
        docs << t->GetNextDoc(pos);
    return docs;
}

TEST_F(PostcardAppTest, TheOpeningWindowsChoicesEachCreateOrOpenThroughTheTemplates) {
    WriteBook(Path("a.kxa"), "山田");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    // From here on the opening window comes up as a real dialog, in which the arranged click can
    // press a button.
    app->m_bRealOpening = TRUE;
    struct Case {
        int choice;
        int books, designs; // documents added
        const char* dialog; // the file dialog or box that comes, answered as given
        const char* caption;
        const char* filters;
    } cases[] = {
        {COpeningDlg::choiceNewBook, 1, 0, nullptr, nullptr, nullptr},
        {COpeningDlg::choiceNewDesign, 0, 1, nullptr, nullptr, nullptr},
        {COpeningDlg::choiceOpenBook, 1, 0, "FileOpen", "ファイルを開く",
         "住所録ﾌｧｲﾙ(*.kxa)\nすべてのﾌｧｲﾙ(*)"},
        {COpeningDlg::choiceOpenDesign, 0, 0, "FileOpen", "ファイルを開く",
         "文面ﾌｧｲﾙ(*.kxb)\nすべてのﾌｧｲﾙ(*)"},
        {COpeningDlg::choiceImportBook, 0, 0, "FileOpen", "他住所録の読み込み",
         "CSV形式住所録(*.csv *.txt)\nトムロDOS住所録(*.adr)\nJｱﾄﾞﾚｽ形式住所録(*.jad)\n"
         "すべてのﾌｧｲﾙ(*)"},
        {COpeningDlg::choiceWizard, 0, 1, nullptr, nullptr, nullptr},
        {COpeningDlg::choiceSample, 0, 0, "", "", nullptr},
    };
    for (const Case& c : cases) {
        // No book may count as changed, or a question about saving could take the answer meant for
        // the dialog.
        for (CDocument* d : Books())
            d->SetModifiedFlag(FALSE);
        // The documents of earlier rounds stay open, so each round compares with the numbers it
        // started from.
        const qsizetype books = Books().size(), designs = DocsOf(app->m_pDesignTemplate).size();
        WriteBook(Path("b.kxa"), "鈴木");
        ScriptedMessageBoxes boxes;
        if (c.choice == COpeningDlg::choiceOpenBook)
            boxes.Answer(IDOK, Path("b.kxa").toUtf8().constData());
        else
            boxes.Answer(IDCANCEL);
        const QString png = c.choice == COpeningDlg::choiceNewBook ? "opening-window.png" : "";
        // Arranged before the window opens, because ShowOpeningWindow returns only when its dialog
        // has been closed.
        ClickInNextDialog(COpeningDlg::ButtonOf(c.choice), png);
        // The wizard brings a dialog of its own after the opening window, so it needs a second
        // choice.
        if (c.choice == COpeningDlg::choiceWizard) ChooseFirstReadyDesign();
        EXPECT_EQ(app->ShowOpeningWindow(FALSE), 0);
        EXPECT_EQ(Books().size(), books + c.books) << c.choice;
        const qsizetype madeDesigns = DocsOf(app->m_pDesignTemplate).size() - designs;
        if (!c.dialog) {
            // A design that cannot be made yet says so instead.
            if (c.designs && madeDesigns == 0) {
                ASSERT_EQ(boxes.Count(), 1) << c.choice;
                EXPECT_TRUE(boxes.Shown()[0].text.q().startsWith(
                    QStringLiteral("新しいﾌｧｲﾙを作成できません")));
            } else {
                EXPECT_EQ(madeDesigns, c.designs) << c.choice;
                EXPECT_EQ(boxes.Count(), 0) << c.choice;
            }
            continue;
        }
        EXPECT_EQ(madeDesigns, 0) << c.choice;
        ASSERT_GE(boxes.Count(), 1) << c.choice;
        const MessageBoxRecord& r = boxes.Shown()[0];
        // The samples come first with a message box and not with a file dialog, so they are
        // checked by their text and buttons.
        if (c.choice == COpeningDlg::choiceSample) {
            // No disc with the samples: the user is asked for it and cancels.
            EXPECT_EQ(r.text, "CD-ROMﾃﾞｨｽｸ2を入れてください。");
            EXPECT_EQ(r.type & MB_TYPEMASK, UINT(MB_OKCANCEL));
            continue;
        }
        EXPECT_EQ(r.dialog, c.dialog) << c.choice;
        EXPECT_EQ(r.caption, c.caption) << c.choice;
        EXPECT_EQ(r.text.q(), QString::fromUtf8(c.filters)) << c.choice;
    }
}

// The last files can be chosen only when the program is starting and at least one file is
// recorded. The third case has a file but no start, so the button must stay off there too.
TEST_F(PostcardAppTest, TheLastFilesAreOfferedOnlyAtAStartThatHasSome) {
    ASSERT_TRUE(Start());
    app->m_bRealOpening = TRUE;
    struct Case {
        BOOL startup;
        int entries;
        bool enabled;
        int result;
    } cases[] = {{TRUE, 1, true, TRUE}, {TRUE, 0, false, FALSE}, {FALSE, 1, false, FALSE}};
    for (const Case& c : cases) {
        CKsclProfile p;
        p["RestoreFiles"]["EntryCount"].Write(c.entries);
        // Begins as the opposite of what is expected, so the check fails as well when the dialog
        // never came up and nothing was read.
        bool enabled = !c.enabled;
        ClickInNextDialog(c.enabled ? COpeningDlg::ButtonOf(COpeningDlg::choiceLastFiles)
                                    : IDCANCEL,
                          QString(), [&](CDialog* dlg) {
                              enabled = dlg->GetDlgItem(16561)->IsWindowEnabled() &&
                                        dlg->GetDlgItem(16494)->IsWindowEnabled();
                          });
        // The result is TRUE only when the last files were chosen; the other two rounds cancel the
        // window.
        EXPECT_EQ(app->ShowOpeningWindow(c.startup), c.result);
        EXPECT_EQ(enabled, c.enabled);
    }
}

TEST_F(PostcardAppTest, TheShowAtStartCheckIsKeptInTheProfile) {
    ASSERT_TRUE(Start());
    app->m_bRealOpening = TRUE;
    for (BOOL shown : {FALSE, TRUE}) {
        // The check is set and the window is then cancelled, so the setting must be kept whichever
        // way the window is left.
        ClickInNextDialog(IDCANCEL, QString(), [&](CDialog* dlg) {
            dlg->CheckDlgButton(16468, shown ? BST_CHECKED : BST_UNCHECKED);
        });
        app->MainFrame()->SendMessage(WM_COMMAND, ID_OPENING_WINDOW);
        EXPECT_EQ(ProfileInt("System", "Opening"), shown ? 1 : 0);
        EXPECT_EQ(app->MainFrame()->m_bOpening, shown);
    }
}

TEST_F(PostcardAppTest, TheNewDialogsFourResults) {
    ASSERT_TRUE(Start());
    struct Case {
        UINT button;
        int books, designs;
    } cases[] = {{CNewDocDlg::resultBook, 1, 0},
                 {CNewDocDlg::resultDesign, 0, 1},
                 {CNewDocDlg::resultWizard, 0, 1},
                 {CNewDocDlg::resultSample, 0, 0},
                 {IDCANCEL, 0, 0}};
    for (const Case& c : cases) {
        // Counted anew in each round, since what the earlier choices made is still open.
        const qsizetype books = Books().size(), designs = DocsOf(app->m_pDesignTemplate).size();
        ScriptedMessageBoxes boxes;
        // Meant for the sample, which asks for its disc; the cancel ends that choice without a
        // document.
        boxes.Answer(IDCANCEL);
        ClickInNextDialog(c.button, c.button == CNewDocDlg::resultBook ? "new-dialog.png" : "");
        if (c.button == CNewDocDlg::resultWizard) ChooseFirstReadyDesign();
        app->m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_NEW);
        EXPECT_EQ(Books().size(), books + c.books) << c.button;
        const qsizetype made = DocsOf(app->m_pDesignTemplate).size() - designs;
        // A design that cannot be made yet says so instead.
        EXPECT_TRUE(made == c.designs || (c.designs && boxes.Count() == 1 &&
                                          boxes.Shown()[0].text.q().startsWith(
                                              QStringLiteral("新しいﾌｧｲﾙを作成できません"))))
            << c.button;
    }
}

// The sample is chosen, but its import fails. The design made to receive it must then be closed
// again, and the user must be told.
TEST_F(PostcardAppTest, ASampleThatCannotBeReadLeavesNoEmptyDesign) {
    ASSERT_TRUE(Start());
    // The samples' disc, as the search would find it.
    const QString samples = Path("disc/Bunrei");
    app->m_strSamples = CString(samples);
    QDir().mkpath(samples);
    QFile sample(samples + QStringLiteral("/春.kxb"));
    ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
    sample.write("not a design");
    sample.close();
    QString imported;
    // Takes the place of the real import, notes which file it was asked for and reports a failure.
    // If no design could be made, it is never called and imported stays empty.
    app->m_pfnImportDesignFile = [&](CDocument*, const CString& path) {
        imported = path.q();
        return FALSE;
    };
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, sample.fileName().toUtf8().constData());
    boxes.Answer(IDOK);
    app->CreateDesignFromSample();
    // The function refers to a local variable and must not stay in the program object after the
    // test.
    app->m_pfnImportDesignFile = nullptr;
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(boxes.Shown()[0].initial.q().startsWith(samples))
        << boxes.Shown()[0].initial.q().toStdString();
    // The sample could not be read, or no design could be made for it: either is said.
    if (!imported.isEmpty()) {
        EXPECT_EQ(imported, sample.fileName());
        EXPECT_TRUE(boxes.Shown()[1].text.q().contains(QStringLiteral("春.kxb")));
    } else {
        EXPECT_TRUE(
            boxes.Shown()[1].text.q().startsWith(QStringLiteral("新しいﾌｧｲﾙを作成できません")));
    }
    EXPECT_TRUE(DocsOf(app->m_pDesignTemplate).isEmpty());
    // The dialog folder is the data folder again.
    EXPECT_EQ(app->m_strDialogFolder, app->GetDataFolder());
}

// The sample is built in memory, written as a design file and taken in through the real import.
TEST_F(PostcardAppTest, ASampleBecomesANewDesignWithoutAnUndoStep) {
    ASSERT_TRUE(Start());
    const QString samples = Path("disc/Bunrei");
    app->m_strSamples = CString(samples);
    QDir().mkpath(samples);
    const QString path = samples + QStringLiteral("/夏.kxb");
    {
        CZaveveDoc sample;
        sample.OnNewDocument();
        auto* picture = new CImageFileStroke(&sample);
        CKstDIB dib;
        ASSERT_TRUE(dib.Create(4, 3, 24));
        ASSERT_TRUE(picture->SetImageFromDIB(dib));
        sample.AddStroke(picture);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed at the end of this block, so its whole content is on disk before the
        // program reads it.
        file.write(sample.SaveToBytes());
    }
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, path.toUtf8().constData());
    app->CreateDesignFromSample();
    EXPECT_EQ(boxes.Count(), 1); // the file dialog, no message
    const auto designs = DocsOf(app->m_pDesignTemplate);
    // A single design: the sample was read into the new one and not opened as a document beside
    // it.
    ASSERT_EQ(designs.size(), 1);
    auto* design = dynamic_cast<CZaveveDoc*>(designs.front());
    ASSERT_TRUE(design);
    bool picture = false;
    for (POSITION pos = design->GetFirstStrokePosition(); pos;)
        picture = picture || dynamic_cast<CImageFileStroke*>(design->GetNextStroke(pos));
    EXPECT_TRUE(picture);
    // The pictures of the sample are the starting state of the design. With an undo step the user
    // could take the sample out again and be left with an empty page.
    EXPECT_FALSE(design->CanUndo());
    // Closed here by the test, so no design is left open when the program ends.
    design->OnCloseDocument();
}

// A message is a line with a name and a version, one absolute path a line with special bytes
// written as % and two digits, and an empty line at the end. Names with kanji, spaces or a percent
// sign must come back unchanged.
TEST(InstanceHandOver, OnlyWellFormedMessagesOfAbsoluteNamesAreTaken) {
    QStringList files;
    const QStringList names{QStringLiteral("/home/u/住所録.kxa"), QStringLiteral("/tmp/a b%.kxa")};
    ASSERT_TRUE(
        CKsclProhibitDupExecute::DecodeFiles(CKsclProhibitDupExecute::EncodeFiles(names), files));
    EXPECT_EQ(files, names);
    ASSERT_TRUE(
        CKsclProhibitDupExecute::DecodeFiles(CKsclProhibitDupExecute::EncodeFiles({}), files));
    // The list still held the two names from before, so a message without files must empty it and
    // count as well formed all the same.
    EXPECT_TRUE(files.isEmpty());
    const QByteArray bad[] = {
        "",
        "POSTCARD-HANDOVER 1\n",
        "POSTCARD-HANDOVER 2\n/a.kxa\n\n",
        "POSTCARD-HANDOVER 1\nrelative.kxa\n\n",
        "POSTCARD-HANDOVER 1\n/a\n\n/b\n\n",
        "POSTCARD-HANDOVER 1\n/a%0Ab\n\n",
        "POSTCARD-HANDOVER 1\n/a%00b\n\n",
        "POSTCARD-HANDOVER 1\n/%FF%FE\n\n",
        "POSTCARD-HANDOVER 1\n/a\tb\n\n",
        "POSTCARD-HANDOVER 1\n" + QByteArray("/a\n").repeated(65) + "\n",
        "POSTCARD-HANDOVER 1\n/" + QByteArray(70000, 'a') + "\n\n",
    };
    // Each message breaks one rule: no end, another version, a relative path, text after the end,
    // an encoded line break or zero, bytes that are not UTF-8, or a bare tab. The last two are too
    // much: 65 names, and a name of 70000 letters.
    for (const QByteArray& b : bad)
        EXPECT_FALSE(CKsclProhibitDupExecute::DecodeFiles(b, files)) << b.left(60).toStdString();
}

} // namespace

#include "PostcardAppTest.moc"

// Covers the whole way of a design: written by one document, opened by its path at the start, and
// saved again by the key.
TEST_F(PostcardAppTest, ADesignFromTheCommandLineShowsAndSavesWithCtrlS) {
    const QString path = Path("card.kxb");
    {
        CZaveveDoc design;
        design.OnNewDocument();
        auto* picture = new CImageFileStroke;
        CKstDIB dib;
        dib.Create(30, 20);
        dib.Fill(RGB(255, 0, 0));
        ASSERT_TRUE(picture->SetImageFromDIB(dib));
        design.AddStroke(picture);
        // Saved through the document's own function, so the file has the form that the program
        // itself writes.
        ASSERT_TRUE(design.OnSaveDocument(CString(path)));
    }
    ASSERT_TRUE(Start({path}));
    const QList<CDocument*> designs = DocsOf(app->m_pDesignTemplate);
    ASSERT_EQ(designs.size(), 1);
    auto* doc = static_cast<CZaveveDoc*>(designs[0]);
    POSITION pos = doc->GetFirstStrokePosition();
    bool hasPicture = false;
    while (pos)
        hasPicture |= doc->GetNextStroke(pos)->IsKindOf(RUNTIME_CLASS(CImageFileStroke));
    EXPECT_TRUE(hasPicture);
    // Nothing was changed after opening, so the mark is set by hand; its disappearance then shows
    // that the key led to a save.
    doc->SetModifiedFlag(TRUE);
    app->m_pMainWnd->GetOuterWidget()->show();
    // Key presses reach the program's shortcuts through the message queue, which has to be
    // installed because no loop is running here.
    MessageQueue::Install();
    QWidget* outer = app->m_pMainWnd->GetOuterWidget();
    outer->activateWindow();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : outer;
    ScriptedMessageBoxes boxes;
    QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
    MessageQueue::ProcessPending();
    EXPECT_FALSE(doc->IsModified());
    // The design already has a path, so the save needs neither a dialog nor a message.
    EXPECT_EQ(boxes.Count(), 0);
}

#include "address/VavezFrame.h"
#include "address/VavezView.h"
#include "shell/PostcardApp.h"
#include "address/VavezDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/Time.h"
#include "platform/profile/KsclProfile.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/DocManager.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KsclCursorManager.h"
#include "platform/ui/KsclProhibitDupExecute.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "shell/InterimWindows.h"
#include "shell/MainFrame.h"
#include "shell/ShellRegistration.h"
#include "shell/VavezDocTemplate.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <ctime>

namespace {

class TestApp : public CPostcardApp {
public:
    int ScreenColorBits() override { return m_nBits; }
    int ShowOpeningWindow(BOOL) override {
        ++m_nOpeningShown;
        return 1;
    }
    int m_nBits = 24;
    int m_nOpeningShown = 0;
};

time_t Date(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    return timegm(&tm);
}

class PostcardAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int n = 0;
        dir = TestSupport::TempDir() + QStringLiteral("/app%1").arg(++n);
        QDir().mkpath(dir + "/data");
        ProfileStore::UseFile(dir + "/profile.json");
        qputenv("XDG_DATA_HOME", (dir + "/data").toUtf8());
        Clock::SetNow(Date(2026, 6, 1));
    }
    void TearDown() override {
        Close();
        Clock::Reset();
    }
    QString Path(const QString& name) const { return dir + "/" + name; }
    BOOL Start(const QStringList& args = {}) {
        app = std::make_unique<TestApp>();
        app->m_arguments = args;
        app->InitApplication();
        started = app->InitInstance();
        return started;
    }
    // Ends the program as its main window's close does; boxes are answered No.
    void Close() {
        if (!app) return;
        {
            ScriptedMessageBoxes boxes;
            boxes.Answer(IDNO);
            boxes.Answer(IDNO);
            if (app->m_pMainWnd) app->m_pMainWnd->SendMessage(WM_CLOSE);
            if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
            app->m_pMainWnd = nullptr;
            app->ExitInstance();
        }
        MessageQueue::ProcessPending();
        MessageQueue::ClearQuit();
        app.reset();
    }
    void WriteBook(const QString& path, const char* name) {
        CVavezDoc book;
        book.m_bAutoDelete = FALSE;
        book.OnNewDocument();
        book.SetItemText(name, 2, book.InsertEmptyRecord(CKstDBase::recNew), FALSE);
        ASSERT_TRUE(book.OnSaveDocument(CString(path)));
    }
    QList<CDocument*> Books() const {
        QList<CDocument*> docs;
        for (POSITION pos = app->m_pCardTemplate->GetFirstDocPosition(); pos;)
            docs << app->m_pCardTemplate->GetNextDoc(pos);
        return docs;
    }
    int ProfileInt(LPCTSTR section, LPCTSTR entry, int def = -1) {
        CKsclProfile p;
        p.SetDefault(def);
        return p[section][entry].GetInt();
    }
    CString ProfileStr(LPCTSTR section, LPCTSTR entry) {
        CKsclProfile p;
        p.SetDefault("");
        return p[section][entry].GetStr();
    }
    void Record(const QStringList& paths, int autoSaved) {
        CKsclProfile p;
        p["RestoreFiles"]["EntryCount"].Write(int(paths.size()));
        for (int i = 0; i < paths.size(); ++i) {
            const CString entry = CString(QStringLiteral("Entry%1").arg(i + 1));
            p["RestoreFiles"][entry].Write(CString(paths[i]));
        }
        p["System"]["AutoSaved"].Write(autoSaved);
        ProfileStore::Instance().Flush();
    }

    QString dir;
    std::unique_ptr<TestApp> app;
    BOOL started = FALSE;
};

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
        app = std::make_unique<TestApp>();
        app->m_nBits = c.bits;
        app->InitApplication();
        EXPECT_EQ(app->InitInstance(), c.starts);
        EXPECT_EQ(app->m_pMainWnd != nullptr, bool(c.starts));
        if (c.message) {
            ASSERT_GE(boxes.Count(), 1);
            EXPECT_TRUE(boxes.Shown()[0].text.q().startsWith(QString::fromUtf8(c.message)));
            EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, UINT(MB_ICONHAND));
        }
        Close();
    }
}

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
    app->m_strDictionaryFolder = CString(dir + "/nowhere");
    app->InitApplication();
    ASSERT_TRUE(app->InitInstance());
    EXPECT_EQ(app->m_pZipSheet, nullptr);
    CMainFrame* frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "トムロ Ver.8【ﾋﾞｷﾞﾅｰﾓｰﾄﾞ】");
    EXPECT_EQ(app->GetCount(), 36); // cursors
    // Every cursor has its shape; the sheet of them is kept for a look.
    QImage sheet(8 * 40, 5 * 40, QImage::Format_ARGB32);
    sheet.fill(QColor(200, 220, 240));
    QPainter painter(&sheet);
    int n = 0;
    for (int key :
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,    15,    16,    17,    18,
          19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 15128, 15129, 15130, 15131, 15132}) {
        HCURSOR h = app->GetCursor(key);
        EXPECT_NE(h, nullptr) << key;
        const QCursor cursor = CursorFromHandle(h);
        if (key > 8) EXPECT_FALSE(cursor.pixmap().isNull()) << key;
        painter.drawPixmap((n % 8) * 40 + 4, (n / 8) * 40 + 4, cursor.pixmap());
        ++n;
    }
    painter.end();
    const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
    if (!out.isEmpty()) sheet.save(out + "/cursors.png");
    // The mode switch gives exactly one mark.
    frame->SetMode(FALSE);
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
    Record({Path("b.kxa")}, 0);
    ASSERT_TRUE(Start({Path("a.kxa")}));
    EXPECT_EQ(app->m_nOpeningShown, 0);
    ASSERT_EQ(Books().size(), 1);
    EXPECT_EQ(Books()[0]->GetPathName().q(), Path("a.kxa"));
    EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
}

TEST_F(PostcardAppTest, TheFlagZKeepsTheSecondPath) {
    WriteBook(Path("a.kxa"), "山田");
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
    Record({}, 0);
    CKsclProfile p;
    p["System"]["Opening"].Write(0);
    p["RestoreData"]["Restore Mode"].Write(0);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Books().isEmpty());
    {
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(app->OpenDocumentFile(CString(Path("x.xyz"))), nullptr);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text, "トムロでは認識できないﾌｧｲﾙ名です");
        EXPECT_EQ(boxes.Shown()[0].caption, "開く");
    }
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
    app->m_nManualMode = 0;
    app->m_strHonorificDef = "殿";
    Close();
    EXPECT_EQ(ProfileInt("System", "ManualMode"), 0);
    EXPECT_EQ(ProfileInt("System", "AutoSave"), 1);
    EXPECT_EQ(ProfileInt("System", "AsInterval"), 60000);
    EXPECT_EQ(ProfileInt("System", "AutoSaved"), 0);
    EXPECT_EQ(ProfileStr("Vavez Values", "Honorific def"), "殿");
    EXPECT_EQ(ProfileStr("System", "Module Path").q(), dir + "/data/postcard/");
    EXPECT_EQ(ProfileInt("RestoreData", "StatusBar"), 1);
    // The new book of the start has no name: nothing to reopen.
    EXPECT_EQ(ProfileInt("RestoreFiles", "EntryCount", 0), 0);
}

TEST_F(PostcardAppTest, TheIntervalIsAtLeastOneMinute) {
    ASSERT_TRUE(Start());
    app->SetAutoSaveInterval(0);
    EXPECT_EQ(app->m_nAutoSaveInterval, 60000);
    app->SetAutoSaveInterval(120000);
    EXPECT_EQ(app->m_nAutoSaveInterval, 120000);
}

TEST_F(PostcardAppTest, AutoSaveWritesTheRecoveryFileWhenTheProgramIsFree) {
    WriteBook(Path("a.kxa"), "山田");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    auto* book = dynamic_cast<CVavezDoc*>(Books().value(0));
    ASSERT_NE(book, nullptr);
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
    MessageQueue::NoteInput(WM_LBUTTONUP);
    MessageQueue::RunIdle();
    EXPECT_FALSE(QFile::exists(Path("a.~kxaTemp")));
    app->CloseIndicator(TRUE, 0);
    MessageQueue::NoteInput(WM_LBUTTONUP);
    MessageQueue::RunIdle();
    EXPECT_TRUE(QFile::exists(Path("a.~kxaTemp")));
    EXPECT_EQ(app->m_idleManager.GetCount(), 0);
    EXPECT_EQ(ProfileInt("System", "AutoSaved"), 1);
    EXPECT_EQ(ProfileStr("RestoreFiles", "Entry1").q(), Path("a.~kxaTemp"));
    EXPECT_FALSE(app->m_bAutoSaving);
    EXPECT_TRUE(book->IsModified());
}

TEST_F(PostcardAppTest, AutoSaveRecordsUnmodifiedBooksToo) {
    WriteBook(Path("a.kxa"), "山田");
    ASSERT_TRUE(Start({Path("a.kxa")}));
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
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(app->SaveAllModified());
    EXPECT_FALSE(app->m_bRecordRestore);
    Books()[0]->SetModifiedFlag(FALSE);
}

TEST_F(PostcardAppTest, RecordedWindowsComeBackWhereTheyWere) {
    WriteBook(Path("a.kxa"), "山田");
    ASSERT_TRUE(Start({Path("a.kxa")}));
    CDocument* book = Books()[0];
    CFrameWnd* list = app->m_pListTemplate->CreateNewFrame(book, nullptr);
    ASSERT_NE(list, nullptr);
    app->m_pListTemplate->InitialUpdateFrame(list, book, TRUE);
    list->MoveWindow(30, 40, 300, 200);
    list->ShowWindow(SW_SHOWMAXIMIZED);
    Close();
    EXPECT_EQ(ProfileInt("RestoreFiles", "EntryCount", 0), 1);
    CKsclProfile p;
    p.SetDefault(0);
    EXPECT_EQ(p["RestoreFiles\\Entry1"]["RestoreViewCount"].GetInt(), 2);

    ASSERT_TRUE(Start());
    ASSERT_EQ(Books().size(), 1);
    EXPECT_EQ(Books()[0]->GetViewCount(), 2);
    const std::vector<CViewData>* views = nullptr;
    app->m_bRecordRestore = TRUE;
    app->m_mapRestoreViews.clear();
    // The records are read back as they were written.
    ASSERT_TRUE(app->LookupRestoreViews(CString(Path("a.kxa")), views));
    ASSERT_EQ(views->size(), 2u);
    EXPECT_EQ((*views)[1].m_strViewClass, "CTwSheetView");
    EXPECT_EQ((*views)[1].m_nShow, CViewData::showMaximized);
    app->m_bRecordRestore = FALSE;
    POSITION pos = Books()[0]->GetFirstViewPosition();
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
    w->resize(800, 560);
    MessageQueue::ProcessPending();
    const QImage image = w->grab().toImage();
    EXPECT_FALSE(image.isNull());
    if (!out.isEmpty()) image.save(out + "/main-window.png");
}

} // namespace

namespace {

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
    AppMessageBox("本文", "題", MB_OK);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].caption, "題");
    EXPECT_EQ(boxes.Shown()[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
}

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
    DECLARE_DYNCREATE(CThrowingDoc)
public:
    BOOL OnOpenDocument(LPCTSTR) override { throw new CMemoryException; }
};
IMPLEMENT_DYNCREATE(CThrowingDoc, CDocument)

} // namespace

TEST_F(PostcardAppTest, AHalfOpenedBookIsClosedAndReportedAsFailed) {
    ASSERT_TRUE(Start());
    CVavezDocTemplate tmpl(129, 3052, TRUE, 129, RUNTIME_CLASS(CThrowingDoc),
                           RUNTIME_CLASS(CVavezFrame), RUNTIME_CLASS(CVavezView));
    tmpl.LoadTemplate();
    EXPECT_EQ(tmpl.OpenDocumentFile(CString(Path("x.kxa"))), nullptr);
    EXPECT_EQ(tmpl.GetFirstDocPosition(), nullptr);
}

TEST_F(PostcardAppTest, TheOlderRegistryLayoutMovesBelowTheTitle) {
    ProfileStore& store = ProfileStore::Instance();
    const QString old = QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA\\トムロ Ver.8");
    store.Set(old + "\\System", "ManualMode", ProfileValue::FromDword(0));
    store.Set(old + "\\Vavez Values", "Honorific def", ProfileValue::FromString("殿"));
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
    book->SetItemText("佐藤", 2, book->InsertEmptyRecord(CKstDBase::recNew));
    app->RunAutoSave();
    const CString recorded = ProfileStr("RestoreFiles", "Entry1");
    EXPECT_TRUE(recorded.q().startsWith(dir + "/data/postcard/~復元"))
        << recorded.q().toStdString();
    EXPECT_TRUE(recorded.q().endsWith(".~kxaTemp"));
    ASSERT_TRUE(QFile::exists(recorded.q()));
    // What a killed program leaves: the recovery file and the profile of the auto-save.
    ProfileStore::Instance().Flush();
    QFile::copy(recorded.q(), Path("kept.~kxaTemp"));
    QFile::copy(Path("profile.json"), Path("kept.json"));
    Close();
    QFile::remove(recorded.q());
    QFile::copy(Path("kept.~kxaTemp"), recorded.q());
    QFile::remove(Path("profile.json"));
    QFile::copy(Path("kept.json"), Path("profile.json"));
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

TEST_F(PostcardAppTest, TheNestedLoopRunsUntilItsFlagIsCleared) {
    ASSERT_TRUE(Start());
    app->m_bModalLoop = TRUE;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3) app->m_bModalLoop = FALSE;
        app->RunModalLoop(); // a second entry returns at once
    });
    timer.start(1);
    app->RunModalLoop();
    EXPECT_EQ(ticks, 3);
}

TEST_F(PostcardAppTest, AListFaceThatIsNotInstalledGivesWayAndIsWrittenBack) {
    CKsclProfile p;
    p["SheetView"]["FaceName"].Write("どこにもない書体");
    p["Vavez Values"]["LayoutInfo Atn"].Write(0x123);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->m_strListFace, "ＭＳ 明朝");
    EXPECT_EQ(app->m_nLayoutInfoBun, 0x123); // none stored: the address layout's bits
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
    EXPECT_TRUE(entry.readAll().contains(
        ("Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f").toUtf8()));
    EXPECT_TRUE(QFile::exists(ShellRegistration::IconPath()));
    // An entry of another program file is put right at the next start.
    Close();
    ASSERT_TRUE(ShellRegistration::Check("/elsewhere/postcard"));
    ASSERT_TRUE(Start());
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
    CDocManager::SetFileDialogResponder([&](const CString& proposal, BOOL) {
        proposed = proposal.q();
        return CString(Path("保存.kxa"));
    });
    book->OnFileSaveAs();
    CDocManager::SetFileDialogResponder(nullptr);
    EXPECT_TRUE(proposed.startsWith(dir + "/data/postcard/USER/")) << proposed.toStdString();
    EXPECT_TRUE(QFile::exists(Path("保存.kxa")));
    EXPECT_EQ(book->GetPathName().q(), Path("保存.kxa"));
    EXPECT_FALSE(book->IsModified());
}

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
        if (QFile::exists(Path("a.~kxaTemp")) || ++waited > 500) MessageQueue::PostQuit(0);
    });
    watch.start(10);
    MessageQueue::RunLoop();
    MessageQueue::ClearQuit();
    EXPECT_TRUE(QFile::exists(Path("a.~kxaTemp")));
    EXPECT_EQ(ProfileInt("System", "AutoSaved"), 1);
}

#pragma once
// What the shell's tests share: the application with its start-up seams answered,
// a fixture with a fresh profile and data folder that starts and ends the program
// as a user does, and helpers that answer its dialogs and find its menus.
#include "address/VavezDoc.h"
#include "layout/BunTmplateHandler.h"
#include "platform/core/Time.h"
#include "platform/profile/KsclProfile.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "shell/PostcardApp.h"
#include "shell/SheetBunWizard.h"
#include "shell/VavezDocTemplate.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <functional>
#include <memory>

namespace {

class TestApp : public CPostcardApp {
public:
    int ScreenColorBits() override { return m_nBits; }
    int ShowOpeningWindow(BOOL bStartup) override {
        ++m_nOpeningShown;
        return m_bRealOpening ? CPostcardApp::ShowOpeningWindow(bStartup) : 1;
    }
    BOOL m_bRealOpening = FALSE;
    CString FindSampleFolder() override {
        return m_strSamples.IsEmpty() ? CPostcardApp::FindSampleFolder() : m_strSamples;
    }
    CString m_strSamples;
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

class ShellAppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test file has its own counter: a folder another file used is skipped.
        static int n = 0;
        do
            dir = TestSupport::TempDir() + QStringLiteral("/app%1").arg(++n);
        while (QFileInfo::exists(dir));
        QDir().mkpath(dir + "/data");
        ProfileStore::UseFile(dir + "/profile.json");
        qputenv("XDG_DATA_HOME", (dir + "/data").toUtf8());
        Clock::SetNow(Date(2026, 6, 1));
        // The ready-made designs of the build, which the design wizard offers.
        SetTemplateFolder(CString(POSTCARD_TEMPLATE_DIR));
    }
    void TearDown() override {
        Close();
        Clock::Reset();
        SetTemplateFolder(CString());
    }
    QString Path(const QString& name) const { return dir + "/" + name; }
    bool asProgram = false;
    BOOL Start(const QStringList& args = {}) {
        app = std::make_unique<TestApp>();
        app->m_arguments = args;
        // Named as the test program, the program reads the build's version.
        if (asProgram) app->m_pszExeName = "test_shell";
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

// Answers the next dialog of the program by clicking its button nID as the user
// does; the dialog's picture is kept under POSTCARD_SHELL_OUT as png.
void ClickInNextDialog(UINT nID, const QString& png = QString(),
                       std::function<void(CDialog*)> look = nullptr) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, nID, png, look] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dlg = dynamic_cast<CDialog*>(modal ? CWnd::FromWidget(modal) : nullptr);
        if (!dlg) return;
        timer->stop();
        timer->deleteLater();
        const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
        if (!png.isEmpty() && !out.isEmpty()) modal->grab().save(out + u'/' + png);
        if (look) look(dlg);
        CWnd* button = dlg->GetDlgItem(int(nID));
        if (button && button->GetWidget())
            QTest::mouseClick(button->GetWidget(), Qt::LeftButton);
        else
            dlg->EndDialog(IDCANCEL);
    });
    timer->start();
}

// Answers the design wizard with its first design (the first kind's first):
// Next to the design's elements, then Finish, as the user does.
void ChooseFirstReadyDesign() {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* wizard = dynamic_cast<CSheetBunWizard*>(modal ? CWnd::FromWidget(modal) : nullptr);
        if (!wizard) return; // not the wizard yet
        timer->stop();
        timer->deleteLater();
        wizard->PressButton(PSBTN_NEXT);
        QApplication::processEvents();
        wizard->PressButton(PSBTN_FINISH);
    });
    timer->start();
}

QMenu* TopMenu(CWnd* frame, const QString& title) {
    auto* window = qobject_cast<QMainWindow*>(frame->GetOuterWidget());
    if (!window || !window->menuBar()) return nullptr;
    for (QAction* a : window->menuBar()->actions())
        if (a->text().startsWith(title)) return a->menu();
    return nullptr;
}

} // namespace

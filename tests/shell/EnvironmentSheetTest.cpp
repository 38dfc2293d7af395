// The environment sheet as a user works it from the settings menu: each page
// shows the program's settings and writes what was changed on OK, the auto-save
// interval takes effect at once, a network or CD-ROM folder is not taken, and
// Cancel changes nothing. Also the preview settings of the file dialogs.
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/ui/PropertySheet.h"
#include "shell/MainFrame.h"
#include "shell/PageAutoSave.h"
#include "shell/PageEnvDodaz.h"
#include "shell/PageUserFolder.h"
#include "shell/PreviewSettingsDlg.h"
#include "tests/shell/AppTestSupport.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {

// Drives the real settings dialogs through the main frame's menu commands and checks what they
// leave in the application, the frame, the profile and the auto-save timer. A test starts the
// program, sets known values, queues the answers for the boxes it expects, then calls Run with the
// steps to do while the dialog is open. Those steps find controls by id and click them as a user
// would, and must end with OK or Cancel. Checks inside the steps see the open dialog; checks after
// Run see what was kept.
class EnvironmentSheetTest : public ShellAppFixture {
protected:
    void TearDown() override {
        // The probe is set on the class, not on a page, so it would outlast the test that set it.
        // Clearing it here works even when a test stopped at a failed assertion.
        CPageUserFolder::SetFolderKindProbe(nullptr);
        ShellAppFixture::TearDown();
    }
    // Runs the command with the sheet or dialog handed to work while it is open.
    void Run(UINT nCommand, std::function<void(CDialog*)> work) {
        // Queued before the command is sent, because SendMessage does not come back until the
        // modal dialog closes. The timer fires in the dialog's own event loop, and work must close
        // the dialog or the test hangs there.
        QTimer::singleShot(0, [work] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dlg = dynamic_cast<CDialog*>(modal ? CWnd::FromWidget(modal) : nullptr);
            ASSERT_NE(dlg, nullptr);
            work(dlg);
        });
        app->MainFrame()->SendMessage(WM_COMMAND, nCommand);
        // Messages posted while the dialog closed are handled before the caller checks results.
        MessageQueue::ProcessPending();
    }
    // Gives null both for a missing id and for a control that is not a button, so callers check
    // before use.
    static QAbstractButton* Button(CWnd* dlg, UINT id) {
        CWnd* item = dlg->GetDlgItem(int(id));
        return item ? qobject_cast<QAbstractButton*>(item->GetWidget()) : nullptr;
    }
    static void Click(CWnd* dlg, UINT id) {
        QAbstractButton* b = Button(dlg, id);
        // A failed assertion leaves only Click, not the test that called it.
        ASSERT_NE(b, nullptr) << id;
        b->click();
    }
    static void Snap(CWnd* w, const char* name) {
        const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
        if (!out.isEmpty()) w->GetOuterWidget()->grab().save(out + "/" + name);
    }
};

// The order is shared with the before and after arrays below: index i must mean the same setting
// in all three.
constexpr UINT kGeneral[] = {CPageEnvDodaz::idRestore,         CPageEnvDodaz::idImeControl,
                             CPageEnvDodaz::idOpening,         CPageEnvDodaz::idUseBitmapEditor,
                             CPageEnvDodaz::idAutoSelectPaper, CPageEnvDodaz::idUseClipNgPrn,
                             CPageEnvDodaz::idUseBrowser,      CPageEnvDodaz::idDrawAfterSelect};

TEST_F(EnvironmentSheetTest, EachPageWritesItsSettingsAndTheIntervalTakesEffect) {
    ASSERT_TRUE(Start());
    CMainFrame* frame = app->MainFrame();
    app->m_bAutoSave = FALSE;
    // The interval is kept in milliseconds, while the page shows minutes: 600000 here appears as
    // 10 in the spin control.
    app->SetAutoSaveInterval(10 * 60000);
    // Copied before the sheet opens, so the later comparison does not depend on the defaults.
    const BOOL before[] = {app->m_nRestoreMode,     app->m_bJapOnOff,
                           frame->m_bOpening,       app->m_bUseBitmapEditor,
                           app->m_bAutoSelectPaper, BOOL(frame->m_nUseClipNgPrn),
                           app->m_bUseBrowser,      BOOL(frame->m_nIniDrawAfterSelect)};
    const QString books = Path("books");
    QDir().mkpath(books);
    ScriptedMessageBoxes boxes;
    // Queued ahead of the sheet, since the browse button takes this answer while the steps are
    // running.
    boxes.Answer(IDOK, CString(books));
    Run(ID_ENVIRONMENT, [&](CDialog* dlg) {
        auto* sheet = dynamic_cast<CPropertySheet*>(dlg);
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->GetPageCount(), 3);
        CPropertyPage* general = sheet->GetPage(0);
        Snap(sheet, "environment-general.png");
        for (int i = 0; i < 8; ++i) {
            ASSERT_NE(Button(general, kGeneral[i]), nullptr);
            EXPECT_EQ(Button(general, kGeneral[i])->isChecked(), bool(before[i])) << kGeneral[i];
            // Each switch is flipped from whatever it was, so every one of the eight must differ
            // after OK.
            Click(general, kGeneral[i]);
        }
        sheet->SetActivePage(1);
        CPropertyPage* autoSave = sheet->GetPage(1);
        Snap(sheet, "environment-autosave.png");
        CWnd* interval = autoSave->GetDlgItem(CPageAutoSave::idInterval);
        EXPECT_EQ(Button(autoSave, CPageAutoSave::idAutoSave)->isChecked(), false);
        EXPECT_FALSE(interval->IsWindowEnabled());
        Click(autoSave, CPageAutoSave::idAutoSave);
        EXPECT_TRUE(interval->IsWindowEnabled());
        auto* spin = dynamic_cast<KstScrollBarCtrl*>(interval->GetWidget());
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->value(), 10);
        spin->setValue(3);
        sheet->SetActivePage(2);
        CPropertyPage* folder = sheet->GetPage(2);
        Snap(sheet, "environment-folder.png");
        Click(folder, CPageUserFolder::idBrowse);
        EXPECT_EQ(
            qobject_cast<QLineEdit*>(folder->GetDlgItem(CPageUserFolder::idFolder)->GetWidget())
                ->text(),
            books);
        Click(sheet, IDOK);
    });
    const BOOL after[] = {app->m_nRestoreMode,     app->m_bJapOnOff,
                          frame->m_bOpening,       app->m_bUseBitmapEditor,
                          app->m_bAutoSelectPaper, BOOL(frame->m_nUseClipNgPrn),
                          app->m_bUseBrowser,      BOOL(frame->m_nIniDrawAfterSelect)};
    // Both sides are reduced to true or false first. With 1 before and 0 after, both give true; an
    // unchanged 1 gives false against true and fails.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(!after[i], !!before[i]) << kGeneral[i];
    // The profile is compared with the live value, which the loop above has already shown to be
    // flipped.
    EXPECT_EQ(ProfileInt("System", "Opening"), frame->m_bOpening);
    EXPECT_EQ(ProfileInt("文面", "Use TPAINT"), app->m_bUseBitmapEditor);
    EXPECT_EQ(ProfileInt("文面", "UseClipNgPrn"), frame->m_nUseClipNgPrn);
    EXPECT_EQ(ProfileInt("文面", "IniDrawAfterSelect"), frame->m_nIniDrawAfterSelect);
    EXPECT_TRUE(app->m_bAutoSave);
    EXPECT_EQ(app->m_nAutoSaveInterval, 3 * 60000);
    // The running timer must have the new period too, 180000 ms, not just the stored setting.
    EXPECT_EQ(frame->GetTimerInterval(ID_TIMER_AUTOSAVE), 3 * 60000);
    EXPECT_EQ(app->GetDataFolder(), CString(books));
}

TEST_F(EnvironmentSheetTest, CancelChangesNothingAndAutoSaveGoesOn) {
    ASSERT_TRUE(Start());
    CMainFrame* frame = app->MainFrame();
    app->m_bAutoSave = TRUE;
    app->SetAutoSaveInterval(5 * 60000);
    const BOOL restore = app->m_nRestoreMode;
    Run(ID_ENVIRONMENT, [&](CDialog* dlg) {
        auto* sheet = dynamic_cast<CPropertySheet*>(dlg);
        // Nothing saves itself while the sheet is open.
        EXPECT_EQ(frame->GetTimerInterval(ID_TIMER_AUTOSAVE), -1);
        Click(sheet->GetPage(0), CPageEnvDodaz::idRestore);
        Click(sheet, IDCANCEL);
    });
    EXPECT_EQ(app->m_nRestoreMode, restore);
    EXPECT_TRUE(app->m_bAutoSave);
    // The timer read -1 while the sheet was open, so 300000 here shows that Cancel starts it again
    // with the old interval.
    EXPECT_EQ(frame->GetTimerInterval(ID_TIMER_AUTOSAVE), 5 * 60000);
}

TEST_F(EnvironmentSheetTest, NetworkAndDiscFoldersAreNotTaken) {
    ASSERT_TRUE(Start());
    app->m_strDataFolder = "/home/user/books";
    // Sorts paths by prefix alone, so no real share or disc is needed; anything else counts as
    // local.
    CPageUserFolder::SetFolderKindProbe([](const CString& path) {
        if (path.Left(5) == "/net/") return CPageUserFolder::folderNetwork;
        if (path.Left(7) == "/media/") return CPageUserFolder::folderCdRom;
        return CPageUserFolder::folderLocal;
    });
    ScriptedMessageBoxes boxes;
    // A share brings the chooser back; a disc is refused with a question
    // answered No: the folder stays.
    boxes.Answer(IDOK, "/net/share");
    boxes.Answer(IDOK, "/media/cdrom");
    boxes.Answer(IDNO);
    // Then the share again, and a local folder, which is taken.
    boxes.Answer(IDOK, "/net/share");
    boxes.Answer(IDOK, "/media/cdrom");
    // Yes to the question about the disc brings the chooser back, where No ended the browsing.
    boxes.Answer(IDYES);
    boxes.Answer(IDOK, "/srv/local");
    // Filled while the sheet is open, because the edit field is read between the two browses.
    CString shown[2];
    Run(ID_ENVIRONMENT, [&](CDialog* dlg) {
        auto* sheet = dynamic_cast<CPropertySheet*>(dlg);
        sheet->SetActivePage(2);
        CPropertyPage* folder = sheet->GetPage(2);
        auto* edit =
            qobject_cast<QLineEdit*>(folder->GetDlgItem(CPageUserFolder::idFolder)->GetWidget());
        Click(folder, CPageUserFolder::idBrowse);
        shown[0] = CString(edit->text());
        Click(folder, CPageUserFolder::idBrowse);
        shown[1] = CString(edit->text());
        Click(sheet, IDOK);
    });
    EXPECT_EQ(shown[0], CString("/home/user/books"));
    EXPECT_EQ(shown[1], CString("/srv/local"));
    // The first browse uses three answers and the second four, so 7 means no box was skipped or
    // added.
    EXPECT_EQ(boxes.Count(), 7);
    EXPECT_EQ(app->GetDataFolder(), CString("/srv/local"));
}

TEST_F(EnvironmentSheetTest, PreviewSettingsGreyTheSecondSwitchAndKeepItsTick) {
    ASSERT_TRUE(Start());
    // Both start on, so the second switch is enabled and ticked when the dialog opens.
    app->m_dirDlgManager.SetUsePreview(TRUE);
    app->m_dirDlgManager.SetUseSample(TRUE);
    Run(ID_PREVIEW_SETTINGS, [&](CDialog* dlg) {
        Snap(dlg, "preview-settings.png");
        EXPECT_TRUE(dlg->GetDlgItem(CPreviewSettingsDlg::idSavePreview)->IsWindowEnabled());
        Click(dlg, CPreviewSettingsDlg::idWithPreview);
        EXPECT_FALSE(dlg->GetDlgItem(CPreviewSettingsDlg::idSavePreview)->IsWindowEnabled());
        EXPECT_TRUE(Button(dlg, CPreviewSettingsDlg::idSavePreview)->isChecked());
        Click(dlg, IDOK);
    });
    // Only the first setting goes off: the greyed switch kept its tick, and OK stores that tick as
    // it stands.
    EXPECT_FALSE(app->m_dirDlgManager.IsUsePreview());
    EXPECT_TRUE(app->m_dirDlgManager.IsUseSample());
    // Cancel leaves both.
    Run(ID_PREVIEW_SETTINGS, [&](CDialog* dlg) {
        Click(dlg, CPreviewSettingsDlg::idWithPreview);
        Click(dlg, IDCANCEL);
    });
    EXPECT_FALSE(app->m_dirDlgManager.IsUsePreview());
}

} // namespace

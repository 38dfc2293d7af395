// The fixed phrases of text frames: the categories of the profile, the phrase
// files read, edited and written back, and the phrase handed to the caller.
#include "design/FixedPhraseDlg.h"
#include "platform/core/Cp932.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/MessageBox.h"
#include "tests/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Profile section with the category list: 項目数 holds the count, and 項目1 onwards hold one
// "title,file" entry each. SetUp and TearDown both delete it, so no list passes from one test to
// the next.
const char* const kSection = "定型文章";

// The literals in this source are UTF-8 while the phrase files hold CP932 bytes, so expected file
// contents are built through this helper and compared byte for byte.
QByteArray Sjis(const char* utf8) {
    return Cp932::EncodeLenient(QString::fromUtf8(utf8));
}

// Creates the missing folders and replaces the whole file. A failed ASSERT here leaves only this
// helper; the calling test is marked failed but runs on.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened reads as "<missing>" instead of as empty bytes, so a comparison
// tells an absent file from an empty one.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

CWnd* ActiveDialog() {
    return CWnd::FromWidget(QApplication::activeModalWidget());
}

// Runs the steps inside the modal loop. DoModal blocks, so the steps are queued first and the zero
// timer fires once the dialog's own event loop is turning. The captured references stay good
// because DoModal is still on the stack then.
INT_PTR RunInside(CFixedPhraseDlg& dlg, const std::function<void(CFixedPhraseDlg&)>& steps) {
    QTimer::singleShot(0, [&]() {
        auto* d = dynamic_cast<CFixedPhraseDlg*>(ActiveDialog());
        ASSERT_NE(d, nullptr);
        steps(*d);
        // A failed step must not leave the dialog running; an ended one is
        // gone by then.
        QPointer<QWidget> widget = d->GetWidget();
        // An ASSERT that fails inside the steps returns from their lambda alone, which would leave
        // DoModal waiting forever. The QPointer turns null when the widget is deleted, so the raw
        // pointer d is used only while the widget still exists and is the topmost modal one.
        QTimer::singleShot(500, [widget, d]() {
            if (widget && QApplication::activeModalWidget() == widget) d->EndDialog(IDCANCEL);
        });
    });
    // Gives back the code the dialog ended with, which is how the tests tell an accepted phrase
    // (IDOK) from a cancelled run.
    return dlg.DoModal();
}

// The button must be visible and enabled before it is clicked: QAbstractButton::click() does
// nothing on a disabled button and works on a hidden one, so either mistake would otherwise go by
// unseen. The id is printed to show which button failed.
void Click(CWnd& d, UINT id) {
    auto* b = qobject_cast<QAbstractButton*>(d.GetDlgItem(int(id))->GetWidget());
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << id;
    b->click();
}

// The tests reach each control by its dialog id and then act on the Qt widget behind it, so that
// the widget's own signals drive the dialog.
QListWidget* Categories(CWnd& d) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(CFixedPhraseDlg::IDC_CATEGORIES)->GetWidget());
}

KstListBoxCtrl* Phrases(CWnd& d) {
    return dynamic_cast<KstListBoxCtrl*>(d.GetDlgItem(CFixedPhraseDlg::IDC_PHRASES)->GetWidget());
}

QPlainTextEdit* Editor(CWnd& d) {
    return qobject_cast<QPlainTextEdit*>(d.GetDlgItem(CFixedPhraseDlg::IDC_EDITOR)->GetWidget());
}

// Saves a picture only if POSTCARD_SHOTS names a folder. The result of the save is not checked, so
// a picture never decides a test.
void Shot(CWnd& d, const char* name) {
    if (const char* shots = std::getenv("POSTCARD_SHOTS"))
        d.GetWidget()->grab().save(QString::fromUtf8(shots) + "/" + name);
}

class FixedPhrases : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is removed first because the dialog copies and rewrites phrase files below
        // it; what one test left there would change the next.
        root = TestSupport::TempDir() + "/phrases";
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/module");
        CKsclProfile profile;
        // The folder written here is the base of the user's phrase files: they are expected in
        // Template/TEIKDATA below it, which is what the member folder holds.
        profile[780][784].Write(CString(root + "/module/"));
        // A null entry name deletes the whole section, so a test starts without any category
        // entries.
        profile.WriteProfileString(kSection, nullptr, nullptr);
        // This folder is never created. Unless a test sets another one, there is no shipped file
        // that could stand in for a missing phrase file.
        CFixedPhraseDlg::SetShippedFolder(CString(root + "/shipped"));
        folder = root + "/module/Template/TEIKDATA/";
    }
    // The shipped folder is a static setting and the profile outlives the test, so both have to be
    // put back here.
    void TearDown() override {
        CFixedPhraseDlg::SetShippedFolder(CString());
        CKsclProfile profile;
        profile.WriteProfileString(kSection, nullptr, nullptr);
    }
    // One category of the user's own file.
    void OneCategory(const QByteArray& bytes) {
        // The bytes are stored as given, without adding a last NUL, so a test can hand in damaged
        // or unusual endings. The entry's file name has no folder and is therefore looked up in
        // the member folder.
        Write(folder + "MINE.KXT", bytes);
        CKsclProfile profile;
        profile[kSection]["項目数"].Write(1);
        profile[kSection]["項目1"].Write("自分用,MINE.KXT");
    }
    QString root, folder;
};

} // namespace

// Walks the whole way with the real phrase files: no list in the profile, the twelve default
// categories, a phrase picked in another category, and that phrase read from the dialog object
// after it has closed.
TEST_F(FixedPhrases, TheShippedPhrasesOpenOnTheDesignsCategoryAndOKGivesTheChosenOne) {
    // Replaces the empty shipped folder of SetUp, so the files can be copied from here when a
    // category is opened.
    CFixedPhraseDlg::SetShippedFolder(CString(POSTCARD_PHRASE_DIR));
    CFixedPhraseDlg dlg;
    // Kind 5 maps to category 2, which the steps below find already selected without a click.
    dlg.SetDesignKind(5);
    CString expected;
    const INT_PTR result = RunInside(dlg, [&](CFixedPhraseDlg& d) {
        ASSERT_EQ(Categories(d)->count(), 12);
        EXPECT_EQ(Categories(d)->item(11)->text(), QString("賞状・表彰状"));
        // A mourning design opens on the mourning phrases.
        EXPECT_EQ(Categories(d)->currentRow(), 2);
        EXPECT_EQ(d.GetCategoryTitle(d.GetCategory()).q(), QString("喪中はがき"));
        EXPECT_GE(d.GetPhraseCount(), 3);
        // Selecting the row opens the category's file, and this is what makes the user's copy of
        // SYOTYUU.KXT that is compared further down.
        Categories(d)->setCurrentRow(3);
        ASSERT_EQ(d.GetCategory(), 3);
        ASSERT_GE(Phrases(d)->count(), 2);
        Phrases(d)->setCurrentRow(1);
        // Kept in a variable outside the steps, because the list is gone by the time the result is
        // compared.
        expected = d.GetPhraseText(1);
        Shot(d, "fixed-phrases.png");
        Click(d, CFixedPhraseDlg::IDC_OK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetPhrase(), expected);
    // Line ends inside a phrase come back as CR LF, also in the text handed to the caller.
    EXPECT_TRUE(dlg.GetPhrase().q().startsWith("暑中お見舞い申し上げます\r\n")) << dlg.GetPhrase();
    // The user edits copies of the shipped files, made as they are opened.
    EXPECT_EQ(Read(folder + "SYOTYUU.KXT"), Read(QString(POSTCARD_PHRASE_DIR) + "/SYOTYUU.KXT"));
    // The defaults are in the profile now.
    CKsclProfile profile;
    // The default is what a missing entry reads as. With 0 here and an empty string below, an
    // entry that was never written fails the comparison instead of passing by chance.
    profile.SetDefault(0);
    EXPECT_EQ(profile[kSection]["項目数"].GetInt(), 12);
    profile.SetDefault("");
    // The profile counts from 1 and the dialog from 0, so 項目4 is the category selected above as
    // row 3.
    EXPECT_EQ(profile[kSection]["項目4"].GetStr().q(), QString("暑中見舞い,SYOTYUU.KXT"));
}

TEST(FixedPhraseKinds, EachDesignKindHasItsFirstCategory) {
    // Pairs of design kind and expected category. Kinds -1, 0 and 8 give the first category, and
    // kinds 3 and 4 share category 7.
    const int expected[][2] = {{-1, 0}, {0, 0}, {1, 3},  {2, 4}, {3, 7},
                               {4, 7},  {5, 2}, {6, 11}, {7, 8}, {8, 0}};
    for (const auto& c : expected)
        EXPECT_EQ(CFixedPhraseDlg::CategoryOfDesignKind(c[0]), c[1]) << c[0];
}

// Runs LoadCategories without showing the dialog. Each case gives the entries to write and the
// count, first title and first path that must come out of them.
TEST_F(FixedPhrases, TheProfilesCategoriesAreReadOrReplacedByTheDefaults) {
    struct Case {
        const char* name;
        std::function<void(CKsclProfile&)> entries;
        int count;
        QString firstTitle, firstPath;
    };
    const Case cases[] = {
        {"more than 99",
         [](CKsclProfile& p) {
             // All 150 entries are really written, so the list stops at 99 because of the limit
             // and not because entry 100 is absent.
             p[kSection]["項目数"].Write(150);
             for (int n = 1; n <= 150; ++n)
                 p[kSection][CString(QString("項目%1").arg(n))].Write(
                     CString(QString("分類%1,F%1.KXT").arg(n)));
         },
         99, "分類1", folder + "F1.KXT"},
        {"a drive letter and a folder of its own",
         [](CKsclProfile& p) {
             // A path with a drive letter is kept and only its backslashes become slashes. A
             // relative one is put below the phrase folder, so sub\IN.KXT becomes sub/IN.KXT
             // there.
             p[kSection]["項目数"].Write(2);
             p[kSection]["項目1"].Write("外部,C:\\phrases\\OUT.KXT");
             p[kSection]["項目2"].Write("下位,sub\\IN.KXT");
         },
         2, "外部", "C:/phrases/OUT.KXT"},
        {"no comma",
         [](CKsclProfile& p) {
             // The first entry is good and the second has no comma. The outcome is the twelve
             // defaults and not a list of one: a single bad entry discards the whole list.
             p[kSection]["項目数"].Write(2);
             p[kSection]["項目1"].Write("自分用,MINE.KXT");
             p[kSection]["項目2"].Write("こわれた");
         },
         12, "年賀状", folder + "NENGA.KXT"},
        {"the comma first",
         [](CKsclProfile& p) {
             // The comma is there but the title before it is empty, which counts as damage just
             // like a missing comma.
             p[kSection]["項目数"].Write(1);
             p[kSection]["項目1"].Write(",MINE.KXT");
         },
         12, "年賀状", folder + "NENGA.KXT"},
    };
    for (const Case& c : cases) {
        CKsclProfile profile;
        // Clears the entries of the case before; the first one alone leaves 150 of them.
        profile.WriteProfileString(kSection, nullptr, nullptr);
        c.entries(profile);
        CFixedPhraseDlg dlg;
        dlg.LoadCategories();
        ASSERT_EQ(dlg.GetCategoryCount(), c.count) << c.name;
        EXPECT_EQ(dlg.GetCategoryTitle(0).q(), c.firstTitle) << c.name;
        EXPECT_EQ(dlg.GetCategoryPath(0).q(), c.firstPath) << c.name;
        // Only the two damaged lists end with twelve categories, so this also picks the cases in
        // which the profile must have been rewritten.
        if (c.count == 12) {
            // The damaged list is replaced in the profile too.
            profile.SetDefault(0);
            EXPECT_EQ(profile[kSection]["項目数"].GetInt(), 12) << c.name;
            profile.SetDefault("");
            // The last entry is checked besides the count, which shows that the list was written
            // to its end.
            EXPECT_EQ(profile[kSection]["項目12"].GetStr().q(),
                      QString("賞状・表彰状,SYOUJOU.KXT"));
        }
        // Only the case with the drive letter has two categories; its second path is the relative
        // one.
        if (c.count == 2) {
            EXPECT_EQ(dlg.GetCategoryPath(1).q(), folder + "sub/IN.KXT");
        }
    }
}

TEST_F(FixedPhrases, AnEndMarkOrAMissingLastNulReadsAsTheSamePhrases) {
    // The NUL is added as a char, since a "\0" string literal would append nothing. The three
    // forms end in 0x1A without a NUL, in nothing at all, and in the regular NUL.
    const QByteArray forms[] = {Sjis("春") + '\0' + Sjis("夏\r\n秋") + '\x1A',
                                Sjis("春") + '\0' + Sjis("夏\r\n秋"),
                                Sjis("春") + '\0' + Sjis("夏\r\n秋") + '\0'};
    for (const QByteArray& bytes : forms) {
        OneCategory(bytes);
        CFixedPhraseDlg dlg;
        RunInside(dlg, [&](CFixedPhraseDlg& d) {
            ASSERT_EQ(d.GetPhraseCount(), 2);
            EXPECT_EQ(d.GetPhraseText(0).q(), QString("春"));
            EXPECT_EQ(d.GetPhraseText(1).q(), QString("夏\r\n秋"));
            // A new phrase goes after the last one, never joined to it.
            Click(d, CFixedPhraseDlg::IDC_NEW);
            EXPECT_EQ(d.GetMode(), CFixedPhraseDlg::kWritingNew);
            Editor(d)->setPlainText("冬");
            // Saving a phrase writes the file at once. The dialog is cancelled right after, and
            // the new phrase is still expected in the file.
            Click(d, CFixedPhraseDlg::IDC_SAVE);
            EXPECT_EQ(d.GetMode(), CFixedPhraseDlg::kBrowsing);
            // The new phrase is appended as index 2 after 0 and 1, and becomes the selected one.
            EXPECT_EQ(d.GetCurrentPhrase(), 2);
            EXPECT_EQ(d.GetPhraseText(2).q(), QString("冬"));
            d.EndDialog(IDCANCEL);
        });
        // All three forms end as the same bytes: one NUL after each phrase, with the end mark
        // gone. Had the mark or the missing NUL been kept, 冬 would have run into 夏\r\n秋.
        EXPECT_EQ(Read(folder + "MINE.KXT"),
                  Sjis("春") + '\0' + Sjis("夏\r\n秋") + '\0' + Sjis("冬") + '\0');
    }
}

TEST_F(FixedPhrases, ReplacingAPhraseMovesTheOnesAfterItAndAnEmptyTextDeletesIt) {
    // Three phrases of one character, two bytes each in CP932, so a wrong offset after a change of
    // length shows up at once in the phrases behind.
    OneCategory(Sjis("一") + '\0' + Sjis("二") + '\0' + Sjis("三") + '\0');
    CFixedPhraseDlg dlg;
    const INT_PTR result = RunInside(dlg, [&](CFixedPhraseDlg& d) {
        Phrases(d)->setCurrentRow(0);
        Click(d, CFixedPhraseDlg::IDC_EDIT);
        ASSERT_EQ(d.GetMode(), CFixedPhraseDlg::kEditing);
        EXPECT_EQ(Editor(d)->toPlainText(), QString("一"));
        // The editor separates lines with a bare LF and the file with CR LF. The new text takes 12
        // + 2 + 8 = 22 bytes instead of 2, so the phrases after it move by 20 bytes.
        Editor(d)->setPlainText("いちばん目の\n長い文章");
        Shot(d, "fixed-phrases-edit.png");
        Click(d, CFixedPhraseDlg::IDC_SAVE);
        // Read while the dialog is still open: saving an edit does not wait for OK or for a change
        // of category.
        EXPECT_EQ(Read(folder + "MINE.KXT"),
                  Sjis("いちばん目の\r\n長い文章") + '\0' + Sjis("二") + '\0' + Sjis("三") + '\0');
        EXPECT_EQ(d.GetPhraseText(2).q(), QString("三"));
        // The edit's cancel and the dialog's cancel both end only the editing.
        Phrases(d)->setCurrentRow(1);
        Click(d, CFixedPhraseDlg::IDC_EDIT);
        // An emptied editor deletes the phrase only when it is saved. Cancelling the edit at this
        // point has to leave all three.
        Editor(d)->setPlainText("");
        Click(d, CFixedPhraseDlg::IDC_EDIT_CANCEL);
        EXPECT_EQ(d.GetPhraseCount(), 3);
        Click(d, CFixedPhraseDlg::IDC_EDIT);
        // The message the dialog's own cancel button sends. While a phrase is being edited it
        // returns to browsing and the dialog stays open; only in browsing mode does it close the
        // dialog.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EXPECT_EQ(d.GetMode(), CFixedPhraseDlg::kBrowsing);
        EXPECT_TRUE(d.IsWindowVisible());
        // Saved empty, the phrase is gone.
        Click(d, CFixedPhraseDlg::IDC_EDIT);
        Editor(d)->setPlainText("");
        Click(d, CFixedPhraseDlg::IDC_SAVE);
        EXPECT_EQ(d.GetPhraseCount(), 2);
        EXPECT_EQ(Read(folder + "MINE.KXT"),
                  Sjis("いちばん目の\r\n長い文章") + '\0' + Sjis("三") + '\0');
        // The phrase that followed the deleted one moves up to index 1 and is selected, so OK
        // hands over 三 without another click.
        EXPECT_EQ(d.GetCurrentPhrase(), 1);
        Click(d, CFixedPhraseDlg::IDC_OK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetPhrase().q(), QString("三"));
}

// The Delete button differs from saving an emptied edit: its change stays in memory until the
// category changes, and the two dialogs below show both ways it can end.
TEST_F(FixedPhrases, ADeletionIsWrittenWhenTheCategoryChangesAndLostOnCancel) {
    const QByteArray bytes = Sjis("甲") + '\0' + Sjis("乙") + '\0';
    OneCategory(bytes);
    Write(folder + "OTHER.KXT", Sjis("別") + '\0');
    {
        CKsclProfile profile;
        // Raises the count that OneCategory set to 1 and adds a second entry; 項目1 stays as it was
        // written.
        profile[kSection]["項目数"].Write(2);
        profile[kSection]["項目2"].Write("別の,OTHER.KXT");
    }
    CFixedPhraseDlg cancelled;
    RunInside(cancelled, [&](CFixedPhraseDlg& d) {
        Phrases(d)->setCurrentRow(1);
        Click(d, CFixedPhraseDlg::IDC_DELETE);
        EXPECT_EQ(d.GetPhraseCount(), 1);
        // The new last phrase is selected.
        EXPECT_EQ(d.GetCurrentPhrase(), 0);
        Click(d, CFixedPhraseDlg::IDC_CANCEL);
    });
    // Cancel drops the pending deletion, so the file still has exactly its first bytes and the
    // next dialog starts from both phrases again.
    EXPECT_EQ(Read(folder + "MINE.KXT"), bytes);

    CFixedPhraseDlg switched;
    RunInside(switched, [&](CFixedPhraseDlg& d) {
        Phrases(d)->setCurrentRow(0);
        Click(d, CFixedPhraseDlg::IDC_DELETE);
        EXPECT_EQ(d.GetPhraseText(0).q(), QString("乙"));
        // The change of category first writes the pending deletion to the old file and then loads
        // the new one. In the other order the edited phrases would be lost.
        Categories(d)->setCurrentRow(1);
        EXPECT_EQ(Read(folder + "MINE.KXT"), Sjis("乙") + '\0');
        // Once written, the deletion no longer counts as pending, so it cannot be written into the
        // newly opened file.
        EXPECT_FALSE(d.IsDirty());
        EXPECT_EQ(d.GetPhraseText(0).q(), QString("別"));
        Click(d, CFixedPhraseDlg::IDC_CANCEL);
    });
}

TEST_F(FixedPhrases, RefusalsAndFailuresKeepWhatIsStored) {
    // A missing file: nothing to edit or add to, the category can still change.
    {
        CKsclProfile profile;
        profile[kSection]["項目数"].Write(2);
        profile[kSection]["項目1"].Write("なし,NONE.KXT");
        profile[kSection]["項目2"].Write("自分用,MINE.KXT");
    }
    // A file three bytes short of the limit takes a phrase of one byte, not two.
    QByteArray full(CFixedPhraseDlg::kMaxFileBytes - 4, 'a');
    full += '\0';
    Write(folder + "MINE.KXT", full);
    CFixedPhraseDlg dlg;
    RunInside(dlg, [&](CFixedPhraseDlg& d) {
        // Collects the message boxes of the steps, so the test can tell a silent refusal from one
        // that is told to the user.
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(d.GetPhraseCount(), 0);
        EXPECT_FALSE(d.GetDlgItem(CFixedPhraseDlg::IDC_EDIT)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CFixedPhraseDlg::IDC_NEW)->IsWindowEnabled());
        // Opening the category must not create the missing file, not even an empty one.
        EXPECT_FALSE(QFileInfo::exists(folder + "NONE.KXT"));
        Categories(d)->setCurrentRow(1);
        ASSERT_EQ(d.GetPhraseCount(), 1);
        Click(d, CFixedPhraseDlg::IDC_NEW);
        Editor(d)->setPlainText("ab");
        Click(d, CFixedPhraseDlg::IDC_SAVE);
        // The refused save keeps the dialog in writing mode with the editor open, so the text can
        // be shortened and saved again.
        EXPECT_EQ(d.GetMode(), CFixedPhraseDlg::kWritingNew);
        // An empty text deletes an existing phrase when it is edited, but a new phrase has nothing
        // to delete, so here it is simply refused.
        Editor(d)->setPlainText("");
        Click(d, CFixedPhraseDlg::IDC_SAVE);
        EXPECT_EQ(d.GetMode(), CFixedPhraseDlg::kWritingNew);
        // Both refusals so far, too long and empty, happen without a message box.
        EXPECT_EQ(boxes.Count(), 0);
        Editor(d)->setPlainText("b");
        Click(d, CFixedPhraseDlg::IDC_SAVE);
        EXPECT_EQ(d.GetMode(), CFixedPhraseDlg::kBrowsing);
        EXPECT_EQ(d.GetPhraseCount(), 2);

        // The file gone meanwhile: the failure is told and no file is made.
        QFile::remove(folder + "MINE.KXT");
        Phrases(d)->setCurrentRow(0);
        Click(d, CFixedPhraseDlg::IDC_DELETE);
        Categories(d)->setCurrentRow(0);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text.q(), QString("ﾌｧｲﾙへの書き込みに失敗しました"));
        EXPECT_EQ(boxes.Shown()[0].caption.q(), QString("定型文章編集"));
        EXPECT_FALSE(QFileInfo::exists(folder + "MINE.KXT"));
        Click(d, CFixedPhraseDlg::IDC_CANCEL);
    });
}

TEST_F(FixedPhrases, EditingWithoutAPhraseAsksForOne) {
    // The file exists but is empty. Unlike with a missing file the edit button stays enabled, and
    // the click is answered with a message.
    OneCategory(QByteArray());
    CFixedPhraseDlg dlg;
    RunInside(dlg, [&](CFixedPhraseDlg& d) {
        ScriptedMessageBoxes boxes;
        Click(d, CFixedPhraseDlg::IDC_EDIT);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text.q(), QString("編集する定型文章を選択してください。"));
        EXPECT_EQ(d.GetMode(), CFixedPhraseDlg::kBrowsing);
        Click(d, CFixedPhraseDlg::IDC_CANCEL);
    });
}

TEST_F(FixedPhrases, ADoubleClickTakesThePhrase) {
    OneCategory(Sjis("一") + '\0' + Sjis("二") + '\0');
    CFixedPhraseDlg dlg;
    const INT_PTR result = RunInside(dlg, [&](CFixedPhraseDlg& d) {
        QListWidgetItem* second = Phrases(d)->item(1);
        ASSERT_NE(second, nullptr);
        Phrases(d)->setCurrentItem(second);
        // The signal is emitted directly instead of sending mouse events. It does not move the
        // selection, so the second phrase is made current first. The dialog then ends with IDOK
        // without its OK button.
        emit Phrases(d)->itemDoubleClicked(second);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetPhrase().q(), QString("二"));
}

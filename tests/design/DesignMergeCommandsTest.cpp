// The design window's commands of paper, merging and senders, as a user
// reaches them: each dialog opened through its menu command on the real
// design view, changed, and ended with OK or Cancel.
#include "tests/shell/AppTestSupport.h"

#include "design/MergeDataDlg.h"
#include "design/MergeTextFileDlg.h"
#include "design/PageSasikomi.h"
#include "design/PaperSetupDlg.h"
#include "design/SenderAreaFontDlg.h"
#include "design/SenderEditDlg.h"
#include "design/SenderLayoutDlg.h"
#include "design/ZorareView.h"
#include "draw/SasikomiPictureStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/SheetPOut.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/VavezStroke.h"
#include "platform/store/KstAddrDB.h"
#include "tests/ModalAnswer.h"
#include "tests/PdfText.h"
#include "tests/layout/MergeFrame.h"

#include "platform/core/Cp932.h"

#include <QAction>
#include <QFile>
#include <QPixmap>
#include <QStandardPaths>

#include <cstdlib>

namespace {

// Runs during static initialisation, so the layout folder is set before a test body opens a dialog
// that lists layouts. The returned true only gives the variable a value to hold.
const bool kLayoutsOfTheBuild = [] {
    GetVavezAppServices().strLayoutFolder = POSTCARD_LAYOUT_DIR;
    return true;
}();

// Each test starts the program, makes one new design document and works on it through the real
// menu bar. A fatal failure in SetUp keeps the test body from running, but TearDown still runs.
class DesignMergeCommands : public ShellAppFixture {
protected:
    // The books the program is started with.
    virtual QStringList Books() { return {}; }
    void SetUp() override {
        ShellAppFixture::SetUp();
        ASSERT_TRUE(Start());
        // Called once and kept, since the override in MergeBooks writes its files anew each time
        // it runs.
        const QStringList books = Books();
        // Only the books of the test are open.
        if (!books.isEmpty())
            for (CVavezDoc* book : CPageSasikomi::OpenAddressBooks())
                book->OnCloseDocument();
        // Lets whatever the closing books have posted be handled before the books of the test are
        // opened.
        MessageQueue::ProcessPending();
        for (const QString& path : books)
            ASSERT_NE(app->OpenDocumentFile(CString(path)), nullptr) << path.toStdString();
        // The cast gives null both when no document was made and when it is of another class, so
        // one assertion covers both.
        design = dynamic_cast<CZaveveDoc*>(app->NewDocumentOf(app->m_pDesignTemplate));
        ASSERT_NE(design, nullptr);
        MessageQueue::ProcessPending();
        handler = dynamic_cast<CVavezHandler*>(design->GetVavezHandler());
        ASSERT_NE(handler, nullptr);
    }
    void TearDown() override {
        // design is still null when SetUp stopped early. The flag is cleared before the program
        // closes, so that a changed design raises no question about saving.
        if (design) design->SetModifiedFlag(FALSE);
        ShellAppFixture::TearDown();
    }
    // The menu item of the design window's menu bar with that text.
    QAction* MenuItem(const QString& menu, const QString& text) {
        QMenu* m = TopMenu(app->m_pMainWnd, menu);
        if (!m) return nullptr;
        // The menu is never really popped up, so its signal is sent by hand. Handlers tied to it
        // can then bring the items up to date before their text and enabled state are read.
        QMetaObject::invokeMethod(m, "aboutToShow");
        // The whole text is compared, with the ampersand of the shortcut key and the trailing
        // dots.
        for (QAction* a : m->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // Chooses the item, the dialog of class T answered by `answer`.
    template <class T>
    void Run(const QString& menu, const QString& text, std::function<void(T&)> answer) {
        // The assertions here leave only Run, not the test that called it; the caller goes on to
        // its own checks.
        QAction* item = MenuItem(menu, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        ASSERT_TRUE(item->isEnabled()) << text.toStdString();
        bool answered = false;
        // Registered before the trigger, because the dialog can already be open and waiting for
        // its answer inside that call.
        WhenModalShows<T>([&](T& dlg) {
            answered = true;
            answer(dlg);
        });
        item->trigger();
        MessageQueue::ProcessPending();
        // Catches a command that ran without a dialog of class T, in which case the checks inside
        // `answer` would have been passed over silently.
        EXPECT_TRUE(answered) << text.toStdString();
    }
    // Grabs the dialog and checks that it has a plausible width. A picture is written only when
    // POSTCARD_SHOTS names a folder, so an ordinary run leaves no files from here.
    static void Shot(CWnd& dlg, const char* name) {
        const QPixmap shot = dlg.GetWidget()->grab();
        EXPECT_GT(shot.width(), 200);
        if (const char* shots = std::getenv("POSTCARD_SHOTS"))
            shot.save(QString::fromUtf8(shots) + "/" + name);
    }

    // A merge text file of rows of comma-separated columns.
    QString WriteRows(const QString& name, const char* rows) {
        const QString path = Path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The literals are UTF-8 and the file is written in code page 932. The QFile closes as the
        // function returns, so the content is complete before a dialog reads it.
        f.write(Cp932::EncodeLenient(QString::fromUtf8(rows)));
        return path;
    }

    // Both pointers are null until SetUp has filled them, and the fixture never deletes them.
    CZaveveDoc* design = nullptr;
    CVavezHandler* handler = nullptr;
};

// The menu texts in these constants must match the program's letter for letter, half-width kana
// included, or MenuItem finds nothing.
const QString kSettings = QStringLiteral("設定");
const QString kPaperSetup = QStringLiteral("用紙設定(&P)...");

// The tab follows from the file name alone: the row with a folder and small letters still gives
// tab 2. Names of no sheet kind, and the empty name, fall back to tab 0.
TEST(PaperSetupTabs, ALayoutFileNameOpensTheTabOfItsSheetKind) {
    const struct {
        const char* path;
        int tab;
    } cases[] = {{"PVA_001.kbp", 1},
                 {"/x/Template/vva_001.kbp", 2},
                 {"NVA_001.kbp", 3},
                 {"HVFW001.kbp", 0},
                 {"", 0},
                 {"UVFD_001.kit", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CPaperSetupDlg::TabOfLayoutPath(CString(c.path)), c.tab) << c.path;
    // A letter and a digit are both accepted as codes, while '?' gives 0.
    EXPECT_EQ(CPaperSetupDlg::MakerOfLayoutCode('K'), 2);
    EXPECT_EQ(CPaperSetupDlg::MakerOfLayoutCode('3'), 3);
    EXPECT_EQ(CPaperSetupDlg::MakerOfLayoutCode('?'), 0);
}

TEST_F(DesignMergeCommands, PaperSetupTakesTheChosenSheetAndReopensOnItsTab) {
    // A copy, because OK replaces the handler's paper and the old name would be lost with a
    // reference.
    const CPaperInfo before = handler->GetPaper();
    CString chosenName;
    Run<CPaperSetupDlg>(kSettings, kPaperSetup, [&](CPaperSetupDlg& dlg) {
        EXPECT_EQ(dlg.GetTab(), 0);
        // The design's own paper is the one chosen at first.
        EXPECT_EQ(dlg.GetTemplateName(dlg.GetSelection()), before.GetName());
        // The tab has to be changed first, since template indexes count within the tab shown.
        dlg.ChooseTab(1);
        ASSERT_GT(dlg.GetTemplateCount(), 0);
        dlg.ChooseTemplate(0);
        chosenName = dlg.GetTemplateName(0);
        Shot(dlg, "paper-setup-stickers.png");
        // OK is sent as the command a pressed button sends, so the dialog's own handling of it
        // runs and hands the paper to the design.
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    const CPaperInfo& after = handler->GetPaper();
    EXPECT_TRUE(after.HasCells());
    EXPECT_EQ(after.GetName(), chosenName);
    // Compared in capitals, so the letter case of the file on disk does not matter. PVA_001.KBP is
    // also a name that maps to tab 1, which is the tab the second opening expects.
    EXPECT_EQ(CString(handler->GetLayoutFileName().q().toUpper()), CString("PVA_001.KBP"));
    EXPECT_TRUE(design->IsModified());
    // Opened again, the dialog shows the sheet's tab with the sheet chosen.
    Run<CPaperSetupDlg>(kSettings, kPaperSetup, [&](CPaperSetupDlg& dlg) {
        EXPECT_EQ(dlg.GetTab(), 1);
        EXPECT_EQ(dlg.GetSelection(), 0);
        dlg.EndDialog(IDCANCEL);
    });
}

// Choosing in the dialog must work on the dialog's own paper only: after Cancel neither the
// design's paper nor its modified flag may differ.
TEST_F(DesignMergeCommands, CancelledPaperSetupLeavesThePaper) {
    const CString before = handler->GetPaper().GetName();
    Run<CPaperSetupDlg>(kSettings, kPaperSetup, [&](CPaperSetupDlg& dlg) {
        dlg.ChooseTab(3);
        dlg.ChooseTemplate(0);
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(handler->GetPaper().GetName(), before);
    EXPECT_FALSE(design->IsModified());
}

TEST_F(DesignMergeCommands, TypingAWidthChoosesTheUserSize) {
    Run<CPaperSetupDlg>(kSettings, kPaperSetup, [&](CPaperSetupDlg& dlg) {
        // A negative index would mean that the list has no row for a user size.
        ASSERT_GE(dlg.GetUserSizeItem(), 0);
        // Only the two sizes are entered; the selection has to move to the user row by itself.
        // Sizes are kept at ten units to one typed, so 120 by 180 becomes 1200 by 1800.
        dlg.EnterWidth(120);
        dlg.EnterHeight(180);
        EXPECT_EQ(dlg.GetSelection(), dlg.GetUserSizeItem());
        EXPECT_EQ(dlg.GetPaper().m_nKind, CPaperInfo::kindUser);
        EXPECT_EQ(dlg.GetPaper().GetPaperSize().cx, 1200);
        Shot(dlg, "paper-setup-user.png");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(handler->GetPaper().m_nKind, CPaperInfo::kindUser);
    EXPECT_EQ(handler->GetPaper().GetPaperSize(), CSize(1200, 1800));
}

const QString kMergeText = QStringLiteral("差し込みﾃｷｽﾄﾌｧｲﾙ設定(&T)...");

TEST_F(DesignMergeCommands, TheMergeTextFileChosenShowsItsRecordsAndOkKeepsIt) {
    const QString rows = WriteRows("names.csv", "青木,東京都\r\n井上,大阪府\r\n");
    // The script must exist before the command runs, because the file chooser comes up as soon as
    // the dialog opens. Answers are used in the order given, and the text is the path the chooser
    // returns.
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK, rows.toUtf8().constData()); // the chooser, offered at once
    Run<CMergeTextFileDlg>(kSettings, kMergeText, [&](CMergeTextFileDlg& dlg) {
        MessageQueue::ProcessPending();
        EXPECT_EQ(dlg.GetRecordCount(), 2);
        // The lines are the columns of the record shown, not the records. GetLine counts from 0
        // but ShowRecord from 1, so ShowRecord(2) with GetLine(1) gives the second column of the
        // second row, 大阪府.
        ASSERT_EQ(dlg.GetLineCount(), 2);
        EXPECT_EQ(dlg.GetLine(0).q(), QStringLiteral("[01] : 青木"));
        dlg.ShowRecord(2);
        EXPECT_EQ(dlg.GetLine(1).q(), QStringLiteral("[02] : 大阪府"));
        Shot(dlg, "merge-text-file.png");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // One box in all: with no file set before, choosing one asks for no confirmation.
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].dialog.ToStdString(), "FileOpen");
    EXPECT_EQ(handler->GetMergeTextPath().q(), rows);
    EXPECT_TRUE(design->IsModified());
}

TEST_F(DesignMergeCommands, AMissingMergeFileIsSaidAndACancelledChooserEndsTheDialog) {
    // The file is never written, so the path is set but leads nowhere.
    handler->SetMergeTextPath(CString(Path("gone.csv")));
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);     // the file is gone
    boxes.Answer(IDCANCEL); // the chooser
    // Triggered directly and not through Run, which would need the dialog to be answered. Here the
    // dialog ends by itself when the chooser is cancelled.
    QAction* item = MenuItem(kSettings, kMergeText);
    ASSERT_NE(item, nullptr);
    item->trigger();
    MessageQueue::ProcessPending();
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].text.q(),
              QStringLiteral("以前指定した差し込み用ﾃｷｽﾄﾌｧｲﾙが存在しません\n"
                             "別のﾌｧｲﾙを指定し直してください"));
    EXPECT_EQ(boxes.Shown()[0].caption.q(), QStringLiteral("差し込みﾃｷｽﾄﾌｧｲﾙの選択"));
    EXPECT_EQ(boxes.Shown()[1].dialog.ToStdString(), "FileOpen");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The lost path is kept as it was. Setting it directly above does not mark the design as
    // modified, so the next check speaks for the dialog alone.
    EXPECT_EQ(handler->GetMergeTextPath().q(), Path("gone.csv"));
    EXPECT_FALSE(design->IsModified());
}

TEST_F(DesignMergeCommands, ChangingTheFileInUseAsksAndNoKeepsTheOldOne) {
    const QString first = WriteRows("first.csv", "青木\r\n");
    const QString second = WriteRows("second.csv", "井上\r\n上田\r\n");
    handler->SetMergeTextPath(CString(first));
    // Both rounds start from first.csv, because each one ends with Cancel. With No the dialog
    // stays at first.csv and 1 record; with Yes it moves to second.csv and 2 records.
    for (int answer : {IDNO, IDYES}) {
        // Made anew in each round, so the count starts at zero. The file in use exists, so no box
        // comes at opening and both answers are left for ChangeFile: the chooser, then the
        // question.
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK, second.toUtf8().constData());
        boxes.Answer(answer);
        Run<CMergeTextFileDlg>(kSettings, kMergeText, [&](CMergeTextFileDlg& dlg) {
            EXPECT_EQ(dlg.GetRecordCount(), 1);
            dlg.ChangeFile();
            EXPECT_EQ(dlg.GetPath().q(), answer == IDNO ? first : second);
            EXPECT_EQ(dlg.GetRecordCount(), answer == IDNO ? 1 : 2);
            dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        ASSERT_EQ(boxes.Count(), 2);
        EXPECT_EQ(boxes.Shown()[1].text.q(),
                  QStringLiteral("この文面ﾌｧｲﾙの差し込みﾃｷｽﾄﾃﾞｰﾀﾌｧｲﾙを変更します\n"
                                 "この変更は、すべてのﾃｷｽﾄ差し込み指定に反映されます\n"
                                 "よろしいですね"));
        // Cancelled, the design keeps its file.
        EXPECT_EQ(handler->GetMergeTextPath().q(), first);
    }
}

const QString kSenderLayout = QStringLiteral("差出人ﾃﾞｰﾀ変換/ﾚｲｱｳﾄの設定(&L)...");

TEST_F(DesignMergeCommands, TheSenderConversionsGoBackIntoTheWordTheOtherBitsKept) {
    // Kanji numerals in vertical addresses, the prefecture hidden, joint names
    // centred, companies abbreviated, and a bit no control shows.
    const DWORD before = 0x1u | (1u << 17) | (1u << 28) | (1u << 12);
    handler->SetConversionFlags(before);
    Run<CSenderLayoutDlg>(kSettings, kSenderLayout, [&](CSenderLayoutDlg& dlg) {
        EXPECT_TRUE(dlg.IsDlgButtonChecked(12809));
        // This box works the other way round from its bit: bit 17 set means hidden, so the box is
        // off.
        EXPECT_FALSE(dlg.IsDlgButtonChecked(CSenderLayoutDlg::IDC_PREFECTURE));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CSenderLayoutDlg::IDC_ALIGN_CENTRE));
        EXPECT_TRUE(dlg.IsDlgButtonChecked(CSenderLayoutDlg::IDC_ABBREVIATE));
        dlg.CheckDlgButton(12809, 0);
        dlg.CheckDlgButton(13190, 1);
        dlg.CheckDlgButton(CSenderLayoutDlg::IDC_PREFECTURE, 1);
        dlg.CheckRadioButton(CSenderLayoutDlg::IDC_ALIGN_CENTRE, CSenderLayoutDlg::IDC_ALIGN_EVEN,
                             CSenderLayoutDlg::IDC_ALIGN_EVEN);
        // Setting a radio button from code sends no click, so the click is sent separately for the
        // dialog's handler to see it.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CSenderLayoutDlg::IDC_ALIGN_EVEN, BN_CLICKED), 0);
        Shot(dlg, "sender-layout.png");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // Clearing 12809 drops bit 0, setting 13190 adds bit 9, showing the prefecture drops bit 17
    // and even spacing adds 3 at bit 24. Bits 12 and 28 pass through, which gives 0x13001200.
    EXPECT_EQ(handler->GetConversionFlags(), (1u << 9) | (3u << 24) | (1u << 28) | (1u << 12));
    EXPECT_TRUE(design->IsModified());
    // Cleared so that the last check sees only what the cancelled dialog did.
    design->SetModifiedFlag(FALSE);
    Run<CSenderLayoutDlg>(kSettings, kSenderLayout, [&](CSenderLayoutDlg& dlg) {
        dlg.CheckDlgButton(CSenderLayoutDlg::IDC_PREFECTURE, 0);
        dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(handler->GetConversionFlags(), (1u << 9) | (3u << 24) | (1u << 28) | (1u << 12));
    EXPECT_FALSE(design->IsModified());
}

// A sender block of the design for a sender.
CVavezStroke* AddSenderBlock(CZaveveDoc* doc, const char* sender, int top) {
    auto* block = new CVavezStroke(SLOT_SENDER_NAME);
    block->m_bDesignSender = TRUE;
    block->m_strSenderName = sender;
    // Each block is 200 high, so the tops 100, 400 and 700 used below keep the blocks apart.
    block->SetBounds(CRect(100, top, 600, top + 200));
    doc->AddStroke(block);
    return block;
}

TEST_F(DesignMergeCommands, ASenderBlocksFontGoesToEveryBlockOfItsSenderAsOneUndoStep) {
    CVavezStroke* first = AddSenderBlock(design, "ﾃﾞﾌｫﾙﾄ", 100);
    CVavezStroke* second = AddSenderBlock(design, "ﾃﾞﾌｫﾙﾄ", 400);
    CVavezStroke* other = AddSenderBlock(design, "山田", 700);
    // Gives the size mode together with the weight, the two things the font dialog changes here.
    auto sizeOf = [](CVavezStroke* s) {
        CAtnFont f;
        s->GetItemFont(f);
        return std::make_pair(f.GetSizeMode(), int(f.m_lf.lfWeight));
    };
    const auto before = sizeOf(first), otherBefore = sizeOf(other);
    // If the block already had the target font, the checks after the dialog would pass without any
    // change having been made.
    ASSERT_NE(before, std::make_pair(int(CAtnFont::sizeLarger), 700));
    bool fontShown = false;
    WhenModalShows<CSenderEditDlg>([&](CSenderEditDlg& hub) {
        Shot(hub, "sender-edit.png");
        // The answer for the inner dialog is registered inside the outer one's, ahead of the click
        // on the font button that opens it.
        WhenModalShows<CSenderAreaFontDlg>([&](CSenderAreaFontDlg& font) {
            fontShown = true;
            font.CheckRadioButton(CAreaFontDlg::IDC_SMALLER, CAreaFontDlg::IDC_LARGER,
                                  CAreaFontDlg::IDC_LARGER);
            font.CheckDlgButton(CAreaFontDlg::IDC_BOLD, 1);
            // This check box carries the font over to the second block, whose sender has the same
            // name. The block of 山田 must stay as it was.
            font.CheckDlgButton(CSenderAreaFontDlg::IDC_WHOLE_SENDER, 1);
            Shot(font, "sender-area-font.png");
            font.SendMessage(WM_COMMAND, IDOK, 0);
        });
        hub.SendMessage(WM_COMMAND, MAKEWPARAM(CSenderEditDlg::IDC_FONT, BN_CLICKED), 0);
        hub.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // As a double click on the block edits it.
    first->Edit(nullptr);
    MessageQueue::ProcessPending();
    EXPECT_TRUE(fontShown);
    EXPECT_EQ(sizeOf(first), std::make_pair(int(CAtnFont::sizeLarger), 700));
    EXPECT_EQ(sizeOf(second), std::make_pair(int(CAtnFont::sizeLarger), 700));
    EXPECT_EQ(sizeOf(other), otherBefore);
    // A single undo has to restore both blocks; with one step for each block, one of them would
    // still be larger. The pointers first and second are not used after this.
    design->UndoRedo(CZaveveDoc::undoMode);
    // Undo gives the blocks back as they were (new objects in their places).
    std::vector<CVavezStroke*> blocks = CSenderAreaFontDlg::BlocksOfSender(*design, "ﾃﾞﾌｫﾙﾄ");
    ASSERT_EQ(blocks.size(), 2u);
    for (CVavezStroke* b : blocks)
        EXPECT_EQ(sizeOf(b), before);
}

TEST_F(DesignMergeCommands, AMergePictureChoosesThePictureItemOnlyAsOneUndoStep) {
    auto* picture = new CSasikomiPictureStroke(design);
    const RECT rc{100, 100, 500, 500};
    picture->SetRect(&rc);
    // A known name to come back to, so that the undo at the end can be told from a cleared name.
    picture->SetItemName("before");
    design->AddStroke(picture);
    const CString title = CKstAddrDB::GetItemFixedTitle(CMergeDataDlg::kPictureItem);
    WhenModalShows<CMergeDataDlg>([&](CMergeDataDlg& dlg) {
        // A picture can take only the picture item, so the list has one row and the switch to the
        // text file is disabled.
        EXPECT_EQ(dlg.GetItemCount(), 1);
        EXPECT_EQ(dlg.GetItemLine(0), title);
        EXPECT_FALSE(dlg.GetDlgItem(CMergeDataDlg::IDC_MODE)->IsWindowEnabled());
        dlg.ChooseItem(0);
        Shot(dlg, "merge-data-picture.png");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    // Edit opens the dialog answered above and returns true once it ends with OK.
    EXPECT_TRUE(picture->Edit(nullptr));
    EXPECT_EQ(picture->GetItemName(), title);
    design->UndoRedo(CZaveveDoc::undoMode);
    CSasikomiPictureStroke* back = nullptr;
    // Looked up afresh because undo may have put another object in the place of `picture`.
    // GetNextStroke moves the position on, so the loop header has no step.
    for (POSITION pos = design->GetFirstStrokePosition(); pos;)
        if (auto* s = dynamic_cast<CSasikomiPictureStroke*>(design->GetNextStroke(pos))) back = s;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetItemName(), CString("before"));
}

TEST_F(DesignMergeCommands, TheMergeDataDialogOffersItemsOrTheColumnsOfTheTextFile) {
    const QString rows = WriteRows("cols.csv", "青木,東京都,03-1111\r\n");
    handler->SetMergeTextPath(CString(rows));
    WhenModalShows<CMergeDataDlg>([&](CMergeDataDlg& dlg) {
        // The queued messages and the Qt events are both worked off first, so that the list and
        // the window width have settled before they are read.
        MessageQueue::ProcessPending();
        QApplication::processEvents();
        // Address items with divider lines between their groups.
        EXPECT_GT(dlg.GetItemCount(), 20);
        int divider = -1;
        // Stops at the first divider. Its index must be above 0, as the list begins with an item.
        for (int i = 0; i < dlg.GetItemCount() && divider < 0; ++i)
            if (dlg.GetItemLine(i) == CString("-")) divider = i;
        ASSERT_GT(divider, 0);
        ScriptedMessageBoxes boxes;
        boxes.Answer(IDOK);
        dlg.ChooseItem(divider);
        // OK on a divider is refused with a message and the dialog stays open, so the test goes on
        // with the same dialog.
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Shown()[0].text.q(), QStringLiteral("差込項目が選択されてません"));
        Shot(dlg, "merge-data-items.png");
        // Taken before the switch, as the comparison needs the width without the text file's part.
        const int bookWidth = dlg.GetWidget()->width();
        dlg.ToggleMode();
        // Only the text mode shows the file's part of the dialog.
        EXPECT_GT(dlg.GetWidget()->width(), bookWidth + 100);
        EXPECT_EQ(dlg.GetMode(), int(CMergeDataDlg::modeText));
        // The one row of the file has three columns. Their titles are numbered from 1, so index 2
        // reads 項目3 and the choice of index 1 comes back as 項目2.
        ASSERT_EQ(dlg.GetItemCount(), 3);
        EXPECT_EQ(dlg.GetItemLine(2).q(), QStringLiteral("項目3"));
        dlg.ChooseItem(1);
        Shot(dlg, "merge-data-text.png");
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    CString item;
    // The handler opens the dialog, and the item chosen there comes back through the first
    // argument.
    EXPECT_TRUE(handler->SelectMergeItem(item, FALSE));
    EXPECT_EQ(item.q(), QStringLiteral("項目2"));
}

// Two books, opened in the order "ほし" then "あおば", whose cards are
// named after the book.
class MergeBooks : public DesignMergeCommands {
protected:
    // Writes both book files with three cards each and returns their paths in the order SetUp
    // opens them.
    QStringList Books() override {
        const QStringList books = {Path("ほし.kxa"), Path("あおば.kxa")};
        for (const QString& path : books) {
            CVavezDoc book;
            // The document lives on the stack, so the framework must not delete it when it closes.
            book.m_bAutoDelete = FALSE;
            book.OnNewDocument();
            const QString base = QFileInfo(path).completeBaseName();
            for (int i = 1; i <= 3; ++i) {
                const int r = book.InsertEmptyRecord(CKstDBase::recNew);
                // Item 2 receives the name, あおば1 for the first card; the printing test finds it
                // again through its 氏名 field.
                book.SetItemText(CString(QStringLiteral("%1%2").arg(base).arg(i)), 2, r, FALSE);
                // Just one card of all six is marked, the second of あおば, which gives the print
                // range page a selection to offer.
                if (i == 2 && base == QStringLiteral("あおば")) book.SetRecordMark(r, 0, FALSE);
            }
            EXPECT_TRUE(book.OnSaveDocument(CString(path)));
        }
        return books;
    }
    // Finds an open book by its whole name, or gives null, which the tests rule out first where it
    // could hide a mismatch.
    CVavezDoc* Book(const char* name) {
        for (CVavezDoc* book : CPageSasikomi::OpenAddressBooks())
            if (CPageSasikomi::BookName(book) == CString(name)) return book;
        return nullptr;
    }
    // The book page of the sheet now shown, its list's lines.
    static QStringList Lines(CPageSasikomi& page) {
        QStringList lines;
        for (int i = 0; i < page.m_books.GetCount(); ++i) {
            CString text;
            page.m_books.GetText(i, text);
            lines << text.q();
        }
        return lines;
    }
};

const QString kMergeBook = QStringLiteral("差し込み住所録設定(&S)...");

TEST_F(MergeBooks, TheBookPageListsTheOpenBooksSortedAndBindsTheChosenOne) {
    ASSERT_NE(Book("ほし"), nullptr);
    ASSERT_NE(Book("あおば"), nullptr);
    Run<CSheetPOut>(kSettings, kMergeBook, [&](CSheetPOut& sheet) {
        auto* page = dynamic_cast<CPageSasikomi*>(sheet.GetActivePage());
        // On an unexpected page the sheet is cancelled, as it would otherwise stay open and hold
        // up the test.
        if (!page) return (void)sheet.PressButton(PSBTN_CANCEL);
        // The books were opened the other way round, so this order can only come from sorting.
        EXPECT_EQ(Lines(*page), (QStringList{"あおば", "ほし"}));
        EXPECT_EQ(page->m_books.GetCurSel(), 0);
        CString finish;
        sheet.GetDlgItem(ID_WIZFINISH)->GetWindowText(finish);
        EXPECT_EQ(finish, CString("選択(&S)"));
        Shot(sheet, "merge-book-page.png");
        // Row 1 is ほし, not the row selected at first, so the result shows that the choice was
        // really taken over.
        page->m_books.SetCurSel(1);
        sheet.PressButton(PSBTN_FINISH);
    });
    EXPECT_EQ(handler->GetAddressBook(), Book("ほし"));
    EXPECT_EQ(handler->GetMergeBookName(), CString("ほし"));
    // Chosen again and cancelled, the book before stays.
    Run<CSheetPOut>(kSettings, kMergeBook,
                    [&](CSheetPOut& sheet) { sheet.PressButton(PSBTN_CANCEL); });
    EXPECT_EQ(handler->GetAddressBook(), Book("ほし"));
}

TEST_F(MergeBooks, TheLookUpsCompareWholeNames) {
    // The page is used without a window; the look-up needs only the name in m_strChosen.
    CPageSasikomi page;
    page.m_strChosen = "あおば";
    // The argument is written only when a book is found. With あお, just the beginning of a name, it
    // keeps "before" and the result is null.
    CString found = "before";
    EXPECT_EQ(page.FindAddressBook(found), Book("あおば"));
    EXPECT_EQ(found, CString("あおば"));
    page.m_strChosen = "あお";
    found = "before";
    EXPECT_EQ(page.FindAddressBook(found), nullptr);
    EXPECT_EQ(found, CString("before"));
    // A null name asks whether any book at all is open.
    EXPECT_TRUE(CPageSasikomi::IsAddressBookOpen(nullptr));
    EXPECT_TRUE(CPageSasikomi::IsAddressBookOpen("ほし"));
    EXPECT_FALSE(CPageSasikomi::IsAddressBookOpen("ほ"));
}

TEST_F(DesignMergeCommands, WithoutAnOpenBookNoBookCanBeChosen) {
    for (CVavezDoc* book : CPageSasikomi::OpenAddressBooks())
        book->OnCloseDocument();
    // Lets the closing finish, so that the check below and the command find no book left.
    MessageQueue::ProcessPending();
    ASSERT_FALSE(CPageSasikomi::IsAddressBookOpen(nullptr));
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    // Triggered directly, as only the message comes and no sheet that Run could answer.
    QAction* item = MenuItem(kSettings, kMergeBook);
    ASSERT_NE(item, nullptr);
    item->trigger();
    MessageQueue::ProcessPending();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.q(),
              QStringLiteral("住所録ﾌｧｲﾙがｵｰﾌﾟﾝされていません。\n"
                             "差し込み印刷を行うには住所録ﾌｧｲﾙをｵｰﾌﾟﾝして下さい。"));
    EXPECT_EQ(handler->GetAddressBook(), nullptr);
}

TEST_F(MergeBooks, MergePrintingPrintsACardOfTheChosenBookAPage) {
    // PdfPageTexts reads the pages with this tool, so without it the test is skipped and does not
    // fail.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The frame is made without its editor.
    WhenModalShows<CDialog>([](CDialog& editor) { editor.EndDialog(IDCANCEL); });
    // The backslash and the brackets mark the field to be filled from each card; 様 after them is
    // plain text printed on every page.
    AddMergeFrame(design, RECT{100, 100, 900, 400}, BUNATTR_ADDRESS_MERGE, "\\[氏名]様");
    const QString pdf = Path("merge.pdf");
    QAction* print = MenuItem(QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("印刷(&P)..."));
    ASSERT_NE(print, nullptr);
    WhenModalShows<CSheetPOut>([&](CSheetPOut& sheet) {
        auto* page = dynamic_cast<CPageSasikomi*>(sheet.GetActivePage());
        if (!page) return (void)sheet.PressButton(PSBTN_CANCEL);
        page->m_books.SetCurSel(0); // あおば
        sheet.PressButton(PSBTN_NEXT);
        QApplication::processEvents();
        // The range page offers the book's cards and its marked card.
        EXPECT_EQ(sheet.m_pInfo->m_info.GetMaxPage(), 3u);
        EXPECT_TRUE(sheet.m_pInfo->GetRangeMask() & CPOutInfo::rangeSelection);
        // Goes on to the last page and also stops when a page refuses Next, so it cannot run for
        // ever.
        while (sheet.GetActiveIndex() < sheet.GetPageCount() - 1 && sheet.PressButton(PSBTN_NEXT))
            QApplication::processEvents();
        sheet.m_pInfo->SetOutputFile(CString(pdf));
        // If Finish is refused, the sheet is cancelled so that trigger() can return; the checks
        // below then fail on the absent pages.
        if (!sheet.PressButton(PSBTN_FINISH)) sheet.PressButton(PSBTN_CANCEL);
    });
    print->trigger();
    MessageQueue::ProcessPending();
    EXPECT_EQ(handler->GetAddressBook(), Book("あおば"));
    // One page for each card in the order of the book. All three are printed although one is
    // marked, because the range was left as the sheet offered it.
    EXPECT_EQ(PdfPageTexts(pdf), (QStringList{"あおば1様", "あおば2様", "あおば3様"}));
}

} // namespace

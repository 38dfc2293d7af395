/*
 * Follows a book through its life on disk: naming, saving, auto-saving, closing, and opening again
 * after an interrupted session. Many tests turn on the recovery file, which lies beside the book
 * with the extension .~kxaTemp; opening the book offers it, and the user's own save or an ordinary
 * close removes it. Tests queue message-box answers and dialog names before the call that uses
 * them, then reopen the file to see what was really written. Flags and hooks on App() switch on
 * auto-saving and let a test look into the middle of a save.
 */
#include "FileFixture.h"

#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST_F(FileTest, NewBookSavedUnderAChosenNameAndOpened) {
    AddCard({{2, "山田"}});
    doc->SetTitle("住所録1");
    answers << Path("first.txt"); // the book's extension replaces it
    // A new book has no path, so a plain save has to ask for a name first.
    doc->OnFileSave();
    EXPECT_EQ(dialogs, QStringList{"保存ﾌｧｲﾙ名の入力"});
    EXPECT_TRUE(QFileInfo::exists(Path("first.kxa")));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->IsNewBook());
    // The two leading spaces are part of the title a named book gets.
    EXPECT_EQ(doc->GetTitle().ToStdString(), "  first.kxa");
    auto again = Open(Path("first.kxa"));
    ASSERT_TRUE(again);
    EXPECT_EQ(Names(*again), std::vector<std::string>{"山田"});
    EXPECT_FALSE(again->IsModified());
    EXPECT_NE(again->GetUndoLog(), nullptr);
    EXPECT_EQ(boxes.Count(), 0);
}

// Each refusal brings the dialog back: open.kxa is refused with an error, taken.kxa is turned down
// by No, and taken.kxa again is accepted by Yes. That makes three dialogs and three boxes for one
// call.
TEST_F(FileTest, SaveNameRefusesAnOpenBookAndAsksBeforeOverwriting) {
    WriteBook(Path("taken.kxa"), {"a"});
    // The hook gets the path in upper case, so the expected path must be raised as well before
    // comparing.
    App().isOpenElsewhere = [&](const CString& upper, const CVavezDoc*) {
        return upper.q() == Path("open.kxa").toUpper();
    };
    answers << Path("open.kxa") << Path("taken.kxa") << Path("taken.kxa");
    boxes.Answer(IDOK);  // 794
    boxes.Answer(IDNO);  // 799: not over the existing one
    boxes.Answer(IDYES); // 799: yes
    CString path;
    ASSERT_TRUE(doc->PromptSaveName(path, FALSE, "名前を付けて保存"));
    EXPECT_EQ(path.q(), Path("taken.kxa"));
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_EQ(BoxCaption(0), "ｴﾗｰ");
    EXPECT_NE(BoxText(0).find("このﾌｧｲﾙはすでに開かれていますので"), std::string::npos);
    EXPECT_EQ(BoxCaption(1), "名前を付けて保存");
    EXPECT_NE(BoxText(1).find("このﾌｧｲﾙはすでに存在します"), std::string::npos);
    EXPECT_EQ(dialogs.size(), 3);
}

TEST_F(FileTest, CloseAsksAndFollowsTheAnswer) {
    WriteBook(Path("close.kxa"), {"a"});
    // Yes has to come last, because it rewrites the file that the other two answers expect to find
    // holding "a".
    for (int answer : {IDCANCEL, IDNO, IDYES}) {
        auto d = Open(Path("close.kxa"));
        ASSERT_TRUE(d);
        d->SetItemText("changed", 2, 0);
        // A script of its own for each pass starts the box count at zero again.
        ScriptedMessageBoxes local;
        local.Answer(answer);
        const BOOL closes = d->SaveModified();
        ASSERT_EQ(local.Count(), 1);
        EXPECT_EQ(local.Shown()[0].caption.ToStdString(), "トムロ住所録ﾌｧｲﾙ");
        EXPECT_EQ(local.Shown()[0].text.q(),
                  Path("close.kxa") + "は変更されています。保存しますか？");
        // No and Yes both let the book close; Cancel alone holds it open.
        EXPECT_EQ(closes, answer != IDCANCEL);
        // A fresh document reads the file, since d holds "changed" in memory whatever the answer
        // was.
        auto check = Open(Path("close.kxa"));
        ASSERT_TRUE(check);
        EXPECT_EQ(Names(*check)[0], answer == IDYES ? "changed" : "a");
    }
}

TEST_F(FileTest, UntitledBookAsksUnderItsBaseName) {
    AddCard({{2, "a"}});
    // Without a path the question names the book by this title, where a saved book is named by its
    // full path.
    doc->SetTitle("住所録2");
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(BoxText(0), "住所録 住所録2は変更されています。保存しますか？");
    // Yes, then no name given: the book stays open and modified.
    boxes.Answer(IDYES);
    // The answers queue is empty, so the save dialog counts as cancelled. A Yes that ends without
    // a file must not let the book close, or the edits would be lost.
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(dialogs, QStringList{"保存ﾌｧｲﾙ名の入力"});
    EXPECT_TRUE(doc->IsModified());
}

// Refusing the recovery deletes it and opens the book as saved. Accepting it takes the records
// from the recovery file but keeps the book's own path, and marks the book modified because those
// records are not in the book's file yet.
TEST_F(FileTest, RecoveryFileOfferedOnOpen) {
    WriteBook(Path("rec.kxa"), {"saved"});
    WriteBook(Path("rec.~kxaTemp"), {"unsaved", "second"});
    boxes.Answer(IDNO);
    auto no = Open(Path("rec.kxa"));
    ASSERT_TRUE(no);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(BoxCaption(0), "トムロ住所録ﾌｧｲﾙ");
    EXPECT_NE(BoxText(0).find("前回何らかの理由で強制終了され"), std::string::npos);
    EXPECT_EQ(Names(*no), std::vector<std::string>{"saved"});
    EXPECT_FALSE(QFileInfo::exists(Path("rec.~kxaTemp")));

    // The No above removed the recovery file, so it is made again for the Yes.
    WriteBook(Path("rec.~kxaTemp"), {"unsaved", "second"});
    boxes.Answer(IDYES);
    auto yes = Open(Path("rec.kxa"));
    ASSERT_TRUE(yes);
    EXPECT_EQ(Names(*yes), (std::vector<std::string>{"unsaved", "second"}));
    EXPECT_EQ(yes->GetPathName().q(), Path("rec.kxa"));
    EXPECT_TRUE(yes->IsModified());
    EXPECT_EQ(yes->GetTitle().ToStdString(), "  rec.kxa");
    // The recovery file stays until the book is saved.
    EXPECT_TRUE(QFileInfo::exists(Path("rec.~kxaTemp")));
    yes->OnFileSave();
    EXPECT_FALSE(QFileInfo::exists(Path("rec.~kxaTemp")));
    EXPECT_EQ(Names(*Open(Path("rec.kxa"))), (std::vector<std::string>{"unsaved", "second"}));
}

TEST_F(FileTest, RestoringAfterAutoSaveTakesTheRecoveryWithoutAsking) {
    WriteBook(Path("auto.kxa"), {"saved"});
    WriteBook(Path("auto.~kxaTemp"), {"unsaved"});
    // With this flag set the recovery is taken as if the user had said Yes, and no box appears.
    App().bRestoringAutoSaved = TRUE;
    auto d = Open(Path("auto.kxa"));
    ASSERT_TRUE(d);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Names(*d), std::vector<std::string>{"unsaved"});
}

// Until the new file is complete, the recovery file holds the sole copy on disk of the unsaved
// records. Deleting it earlier would lose them if the save failed halfway.
TEST_F(FileTest, SaveAsKeepsTheRecoveryFileUntilSaved) {
    WriteBook(Path("old.kxa"), {"saved"});
    WriteBook(Path("old.~kxaTemp"), {"unsaved"});
    boxes.Answer(IDYES);
    auto d = Open(Path("old.kxa"));
    ASSERT_TRUE(d);
    // Starts FALSE, so the test also fails when the save does not reach the safety point.
    BOOL recoveryDuringSave = FALSE;
    App().safetyPoint = [&](int point) {
        if (point == safeTempComplete) recoveryDuringSave = QFileInfo::exists(Path("old.~kxaTemp"));
    };
    answers << Path("new.kxa");
    d->OnFileSaveAs();
    EXPECT_TRUE(recoveryDuringSave);
    EXPECT_FALSE(QFileInfo::exists(Path("old.~kxaTemp")));
    EXPECT_EQ(d->GetPathName().q(), Path("new.kxa"));
    EXPECT_EQ(Names(*Open(Path("new.kxa"))), std::vector<std::string>{"unsaved"});
    // Save-as leaves the old book as it was last saved; the recovered records went to the new name
    // alone.
    EXPECT_EQ(Names(*Open(Path("old.kxa"))), std::vector<std::string>{"saved"});
}

TEST_F(FileTest, CancelledSaveAsKeepsTheRecoveryFile) {
    WriteBook(Path("keep.kxa"), {"saved"});
    WriteBook(Path("keep.~kxaTemp"), {"unsaved"});
    boxes.Answer(IDYES);
    auto d = Open(Path("keep.kxa"));
    ASSERT_TRUE(d);
    // The cancelled dialog means nothing was written, so both the recovery file and the modified
    // mark must survive.
    d->OnFileSaveAs(); // no name given
    EXPECT_TRUE(QFileInfo::exists(Path("keep.~kxaTemp")));
    EXPECT_TRUE(d->IsModified());
}

// Two marks are kept apart here. IsModified says the book differs from the user's own file, so an
// auto-save leaves it set; IsChanged says there are edits since the last write of either kind, so
// an auto-save clears it.
TEST_F(FileTest, AutoSaveWritesOnlyTheRecoveryFile) {
    WriteBook(Path("as.kxa"), {"saved"});
    auto d = Open(Path("as.kxa"));
    ASSERT_TRUE(d);
    d->SetItemText("edited", 2, 0);
    App().bAutoSaving = TRUE;
    d->OnFileSave();
    EXPECT_TRUE(d->IsModified());
    EXPECT_FALSE(d->IsChanged());
    ASSERT_TRUE(QFileInfo::exists(Path("as.~kxaTemp")));
    App().bAutoSaving = FALSE;
    EXPECT_EQ(Names(*Open(Path("as.kxa"))),
              std::vector<std::string>{"saved"}); // the recovery file left alone (No)
}

// The first auto-save clears the changed mark, so the second has nothing to do. Removing the
// recovery file in between is what makes an unwanted second write visible.
TEST_F(FileTest, AutoSaveWithoutChangesWritesNothing) {
    WriteBook(Path("quiet.kxa"), {"saved"});
    auto d = Open(Path("quiet.kxa"));
    ASSERT_TRUE(d);
    d->SetItemText("edited", 2, 0);
    App().bAutoSaving = TRUE;
    d->OnFileSave();
    // The removal succeeding also proves that the first auto-save wrote the file.
    ASSERT_TRUE(QFile::remove(Path("quiet.~kxaTemp")));
    d->OnFileSave();
    EXPECT_FALSE(QFileInfo::exists(Path("quiet.~kxaTemp")));
    // Closing after the user's own save removes the recovery file.
    App().bAutoSaving = FALSE;
    d->OnFileSave();
    EXPECT_FALSE(d->IsModified());
}

// A restored book counts as modified, so closing it asks about saving; that is why two answers are
// queued. No discards the recovered records together with their file.
TEST_F(FileTest, CloseRemovesTheRecoveryFile) {
    WriteBook(Path("gone.kxa"), {"saved"});
    WriteBook(Path("gone.~kxaTemp"), {"unsaved"});
    boxes.Answer(IDYES); // restore
    boxes.Answer(IDNO);  // do not save
    // Made with new and left to delete itself, since closing ends its life. The pointer must not
    // be used after OnFileClose.
    CVavezDoc* d = new CVavezDoc;
    ASSERT_TRUE(d->OnOpenDocument(CString(Path("gone.kxa"))));
    d->OnFileClose(); // deletes the document
    EXPECT_FALSE(QFileInfo::exists(Path("gone.~kxaTemp")));
    EXPECT_EQ(Names(*Open(Path("gone.kxa"))), std::vector<std::string>{"saved"});
}

// Closing during an auto-save asks nothing. No save is called before it, so the close itself
// writes the edit to the recovery file, and that file stays for the next opening.
TEST_F(FileTest, CloseWhileAutoSavingKeepsTheRecoveryFile) {
    WriteBook(Path("end.kxa"), {"saved"});
    CVavezDoc* d = new CVavezDoc;
    ASSERT_TRUE(d->OnOpenDocument(CString(Path("end.kxa"))));
    d->SetItemText("edited", 2, 0);
    App().bAutoSaving = TRUE;
    d->OnCloseDocument(); // the program ends; the document goes
    App().bAutoSaving = FALSE;
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_TRUE(QFileInfo::exists(Path("end.~kxaTemp")));
    boxes.Answer(IDYES);
    EXPECT_EQ(Names(*Open(Path("end.kxa"))), std::vector<std::string>{"edited"});
}

// Opening a book of this kind stores it at once in the data folder under its own file name and
// carries on there as an ordinary book. Here src.kxa becomes data/src.kxa without any dialog.
TEST_F(FileTest, BookOfTheSaveAtOnceKindTakesTheProposedName) {
    WriteBook(Path("src.kxa"), {"a"});
    CVavezDoc d;
    d.m_bAutoDelete = FALSE;
    d.SetFileKind(CKstDBase::kindSaveAtOnce);
    // The fixture's data folder already holds src.kxa, so a separate one keeps the source and the
    // proposed name apart.
    QDir().mkpath(dir + "/data");
    App().strDataFolder = CString(dir + "/data");
    ASSERT_TRUE(d.OnOpenDocument(CString(Path("src.kxa"))));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(d.GetPathName().q(), dir + "/data/src.kxa");
    EXPECT_TRUE(QFileInfo::exists(dir + "/data/src.kxa"));
    EXPECT_EQ(d.GetFileKind(), CKstDBase::kindBook);
}

TEST_F(FileTest, CommandStatesFollowTheBook) {
    struct UI : CCmdUI {
        BOOL on = -1;
        void Enable(BOOL b) override { on = b; }
    };
    // Asks for a command's state the way a menu does, by routing an update request through the
    // document and noting what its handler passes to Enable.
    auto state = [&](UINT id) {
        UI ui;
        doc->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.on;
    };
    doc->SetDataModify(FALSE);
    EXPECT_FALSE(state(57603));
    EXPECT_FALSE(state(33855));
    AddCard({{2, "a"}});
    EXPECT_TRUE(state(57603));
    EXPECT_TRUE(state(33855));
    EXPECT_FALSE(state(33856));
    // Running 33855 is what makes 33856 available; until then it stays disabled.
    doc->OnCmdMsg(33855, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(state(33856));
}

// Releasing first asks, with message 3037, for the window's handler. Message 3039 follows when a
// handler answered and the window is bound to the closing book.
TEST_F(FileTest, AddressWindowLeavesAClosingBook) {
    // An address window answers who its layout handler is.
    int handler = 0;
    App().broadcast = [&](UINT m, WPARAM w, LPARAM l) {
        log << QString("msg %1 %2").arg(m).arg(qulonglong(w));
        // The reply comes back through lParam, which carries the address of the asker's pointer.
        if (m == 3037) *reinterpret_cast<void**>(l) = &handler;
    };
    App().addressWindowBook = [&]() { return doc.get(); };
    log.clear();
    doc->ReleaseAddressWindow();
    EXPECT_EQ(log, (QStringList{"msg 3037 0", "msg 3039 0"}));
    // Bound to another book: this one's closing leaves it alone.
    CVavezDoc other;
    other.m_bAutoDelete = FALSE;
    App().addressWindowBook = [&]() { return &other; };
    log.clear();
    doc->ReleaseAddressWindow();
    EXPECT_EQ(log, QStringList{"msg 3037 0"});
}

TEST_F(FileTest, NoAddressWindowNoHandler) {
    // No test hook answers the broadcast here, so the search ends with null.
    EXPECT_EQ(doc->FindVavezHandler(FALSE), nullptr);
}

// The report gives the full path, and the failed open leaves the document unmodified.
TEST_F(FileTest, MissingFileReported) {
    auto d = std::make_unique<CVavezDoc>();
    d->m_bAutoDelete = FALSE;
    EXPECT_FALSE(d->OnOpenDocument(CString(Path("none.kxa"))));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(BoxCaption(0), "開く");
    EXPECT_EQ(BoxText(0), "ﾌｧｲﾙ " + Path("none.kxa").toStdString() +
                              " がみつかりません\n\nﾊﾟｽおよびﾌｧｲﾙ名を確認してください");
    EXPECT_FALSE(d->IsModified());
}

// One damaged file and the message its extension should bring.
struct BadFile {
    const char* name;
    QByteArray bytes;
    const char* message;
};

// The extension picks the reader and so the message: a database header inside bad.txt is reported
// as bad delimited text, not as a bad book.
TEST_F(FileTest, DamagedFilesReportedByKind) {
    // The explicit length keeps the zero byte that ends the header, 15 characters and one zero
    // making 16. Built from the plain literal, the array would stop before it.
    QByteArray sqlite("SQLite format 3\0", 16);
    sqlite += QByteArray(200, 'x');
    const BadFile cases[] = {
        {"bad.kxa", QByteArray("this is no book"),
         "これはトムロ for Windows の住所録ファイルではありません"},
        {"bad.txt", sqlite, "これは区切り文字形式のﾃｷｽﾄﾌｧｲﾙではありません"},
        {"bad.jad", QByteArray("nothing,here\r\n"), "これはJADDRESS形式のﾌｧｲﾙではありません"},
    };
    for (const BadFile& c : cases) {
        WriteText(Path(c.name), c.bytes);
        ScriptedMessageBoxes local;
        auto d = std::make_unique<CVavezDoc>();
        d->m_bAutoDelete = FALSE;
        EXPECT_FALSE(d->OnOpenDocument(CString(Path(c.name)))) << c.name;
        ASSERT_EQ(local.Count(), 1) << c.name;
        EXPECT_EQ(local.Shown()[0].caption.ToStdString(), "ﾌｧｲﾙ開く") << c.name;
        EXPECT_EQ(local.Shown()[0].text.ToStdString(), c.message) << c.name;
    }
}

// The kind of exception picks the text, and the saving flag picks the caption between opening and
// saving.
TEST_F(FileTest, ReportsByExceptionKind) {
    struct Case {
        CException* e;
        BOOL saving;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {new CMemoryException(TRUE), FALSE, "ﾌｧｲﾙ開く",
         "ﾒﾓﾘｰが不足しています\nﾌｧｲﾙが開けませんでした\""},
        {new CArchiveException(CArchiveException::badSchema), FALSE, "ﾌｧｲﾙ開く",
         "このﾌｧｲﾙはﾊﾞｰｼﾞｮﾝが違うので読めません"},
        {new CFileException(CFileException::diskFull), TRUE, "住所録ﾌｧｲﾙ保存",
         "ﾃﾞｨｽｸがいっぱいです。保存に失敗しました。"},
    };
    for (const Case& c : cases) {
        ScriptedMessageBoxes local;
        doc->ReportSaveLoadException("x.kxa", c.e, c.saving, 24848);
        // The report does not take over the exception, so the loop frees it. Delete() is the MFC
        // way and respects how the object was made.
        c.e->Delete();
        ASSERT_EQ(local.Count(), 1);
        EXPECT_EQ(local.Shown()[0].caption.ToStdString(), c.caption);
        EXPECT_EQ(local.Shown()[0].text.ToStdString(), c.text);
    }
    ScriptedMessageBoxes none;
    // A user exception means the user already knows or chose to stop, so it is passed over in
    // silence.
    CUserException user;
    doc->ReportSaveLoadException("x.kxa", &user, FALSE, 0);
    EXPECT_EQ(none.Count(), 0);
}

// Retry runs the save once more and fails the same way, which gives the second box; Cancel then
// ends it with FALSE.
TEST_F(FileTest, WriteProtectionRetriedAtTheUsersRequest) {
    // sysfs refuses new files even to root: the stand-in for a protected disk.
    const QString path = "/sys/protected.kxa";
    // Tries the path first and skips the test where the system would accept the file.
    if (QFile f(path); f.open(QIODevice::WriteOnly)) GTEST_SKIP() << "/sys takes files here";
    AddCard({{2, "a"}});
    boxes.Answer(IDRETRY);
    boxes.Answer(IDCANCEL);
    EXPECT_FALSE(doc->SafeSave(CString(path)));
    ASSERT_EQ(boxes.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(BoxCaption(i), "住所録ﾌｧｲﾙ保存");
        EXPECT_EQ(BoxText(i), "書き込み禁止ﾃﾞｨｽｸです");
        // The low four bits hold the button set; the mask drops the icon and other flags.
        EXPECT_EQ(boxes.Shown()[size_t(i)].type & 0xF, UINT(MB_RETRYCANCEL));
    }
}

// A save that cannot even start must leave the earlier file whole and the edits in memory, and
// then offer another name. The empty answers queue cancels that offer.
TEST_F(FileTest, FailedSaveKeepsTheOldFileAndOffersSaveAs) {
    WriteBook(Path("kept.kxa"), {"saved"});
    auto d = Open(Path("kept.kxa"));
    ASSERT_TRUE(d);
    d->SetItemText("edited", 2, 0);
    // A folder where the temporary file cannot be made.
    d->SetPathName(CString(Path("nofolder/kept.kxa")), FALSE);
    boxes.Answer(IDOK);
    EXPECT_FALSE(d->OnSaveDocument(CString(Path("nofolder/kept.kxa"))));
    EXPECT_GE(boxes.Count(), 1);
    EXPECT_EQ(dialogs, QStringList{"名前を付けて保存"}); // the save-as dialog came, was cancelled
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(Names(*Open(Path("kept.kxa"))), std::vector<std::string>{"saved"});
}

// A new book is written although nothing in it has changed; otherwise the chosen file would not
// come into being. It reads back with no records.
TEST_F(FileTest, FreshUnmodifiedBookIsWritten) {
    ASSERT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->IsNewBook());
    EXPECT_TRUE(doc->OnSaveDocument(CString(Path("fresh.kxa"))));
    EXPECT_FALSE(doc->IsNewBook());
    auto again = Open(Path("fresh.kxa"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetRecordCount(), 0);
}

// Cards count from 0, so the book is saved at 2 and the recovery file at 1. The recovered book
// opens at 1, while the plain book opens at 0 in spite of its saved 2.
TEST_F(FileTest, RecoveryFileOpensAtItsCurrentCard) {
    // The book left at its third card, the recovery file at its second.
    for (const auto& [name, card] : {std::pair{"cur.kxa", 2}, std::pair{"cur.~kxaTemp", 1}}) {
        CVavezDoc d;
        d.m_bAutoDelete = FALSE;
        d.OnNewDocument();
        for (const char* n : {"a", "b", "c"})
            d.SetItemText(n, 2, d.InsertEmptyRecord(CKstDBase::recNew), FALSE);
        d.MoveToCard(card, FALSE);
        ASSERT_TRUE(d.OnSaveDocument(CString(Path(name))));
    }
    boxes.Answer(IDYES);
    auto recovered = Open(Path("cur.kxa"));
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->GetInfo(0), 1);
    // With the recovery file gone the next open reads the book itself and asks nothing.
    QFile::remove(Path("cur.~kxaTemp"));
    auto book = Open(Path("cur.kxa"));
    ASSERT_TRUE(book);
    EXPECT_EQ(book->GetInfo(0), 0); // a book opens at its first card
}

// A file of zero bytes has nothing to lose, so the overwrite question is left out.
TEST_F(FileTest, EmptyFileAtTheChosenNameIsTakenWithoutAsking) {
    WriteText(Path("empty.kxa"), QByteArray());
    answers << Path("empty.kxa");
    CString path;
    ASSERT_TRUE(doc->PromptSaveName(path, FALSE, nullptr));
    EXPECT_EQ(path.q(), Path("empty.kxa"));
    EXPECT_EQ(boxes.Count(), 0);
}

// The question needs both names, so it comes after the dialog: No to first.kxa opens the dialog
// again, and Yes to second.kxa ends it.
TEST_F(FileTest, NoToTheConversionAsksForAnotherName) {
    CString path(Path("old.txt"));
    answers << Path("first.kxa") << Path("second.kxa");
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    ASSERT_TRUE(doc->PromptSaveName(path, TRUE, nullptr));
    EXPECT_EQ(path.q(), Path("second.kxa"));
    EXPECT_EQ(dialogs.size(), 2);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(BoxCaption(0), "確認");
    // The text shows file names without their folder.
    EXPECT_EQ(BoxText(0), "\"old.txt\"からトムロWin用住所録ﾌｧｲﾙ\"first.kxa\"を作成します。\n");
}

} // namespace

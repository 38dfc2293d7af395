// Each file operation of the safe save fails in turn: the failure is reported,
// the book on the disk stays whole and no temporary file is left.
#include "FileFixture.h"

#include "address/SafeSaveFiles.h"

#include <cerrno>

namespace {

// What the stand-in operations saw and when they fail.
int writesBeforeFailure = 0;
QStringList opened;

BOOL OpenRefused(CFile&, LPCTSTR path, UINT, CFileException* error) {
    error->m_cause = CFileException::hardIO;
    error->m_lOsError = EIO;
    error->m_strFileName = path;
    return FALSE;
}
BOOL OpenNoted(CFile& file, LPCTSTR path, UINT flags, CFileException* error) {
    opened << CString(path).q();
    return RealSafeSaveFiles().open(file, path, flags, error);
}
// Lets the first writes through: the failure comes with part of the file written.
void WriteFull(CFile& file, const void* data, UINT count) {
    if (writesBeforeFailure-- > 0) return RealSafeSaveFiles().write(file, data, count);
    CFileException::ThrowErrno(ENOSPC, file.GetFilePath());
}
void FlushFails(CFile& file) {
    CFileException::ThrowErrno(EIO, file.GetFilePath());
}
int RenameFails(const char*, const char*) {
    return EXDEV;
}
int FolderSyncFails(const char*) {
    return EIO;
}

class SafeSaveTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        writesBeforeFailure = 1;
        opened.clear();
    }
    void TearDown() override {
        CurrentSafeSaveFiles() = RealSafeSaveFiles();
        FileTest::TearDown();
    }
    // The open book "name" with one card changed: the old book's bytes.
    QByteArray EditedBook(const QString& name) {
        WriteBook(Path(name), {"saved"});
        edited = Open(Path(name));
        EXPECT_TRUE(edited);
        // Enough cards for the file to take several writes.
        for (int i = 0; i < 200; ++i)
            edited->SetItemText("edited", 2, edited->InsertEmptyRecord(CKstDBase::recNew), FALSE);
        return Bytes(Path(name));
    }
    std::unique_ptr<CVavezDoc> edited;
};

struct StepFailure {
    const char* step;
    SafeSaveFiles files;
    const char* message; // "" for the general one
    bool replaced;       // the new book already stands at the path
};

TEST_F(SafeSaveTest, EveryStepsFailureReportedAndNothingLost) {
    const SafeSaveFiles real = RealSafeSaveFiles();
    auto with = [&](auto set) {
        SafeSaveFiles f = real;
        set(f);
        return f;
    };
    const StepFailure cases[] = {
        {"open", with([](SafeSaveFiles& f) { f.open = OpenRefused; }), "", false},
        {"write", with([](SafeSaveFiles& f) { f.write = WriteFull; }),
         "ﾃﾞｨｽｸがいっぱいです。保存に失敗しました。", false},
        {"flush", with([](SafeSaveFiles& f) { f.flush = FlushFails; }), "", false},
        {"rename", with([](SafeSaveFiles& f) { f.rename = RenameFails; }), "", false},
        {"folder sync", with([](SafeSaveFiles& f) { f.syncFolder = FolderSyncFails; }), "", true},
    };
    for (const StepFailure& c : cases) {
        SCOPED_TRACE(c.step);
        const QString name = QString("%1.kxa").arg(QString(c.step).replace(' ', '_'));
        const QByteArray old = EditedBook(name);
        ScriptedMessageBoxes local;
        dialogs.clear();
        CurrentSafeSaveFiles() = c.files;
        EXPECT_FALSE(edited->OnSaveDocument(CString(Path(name))));
        CurrentSafeSaveFiles() = real;
        ASSERT_EQ(local.Count(), 1);
        if (*c.message) {
            EXPECT_EQ(local.Shown()[0].caption.ToStdString(), "住所録ﾌｧｲﾙ保存");
            EXPECT_EQ(local.Shown()[0].text.ToStdString(), c.message);
        } else {
            EXPECT_TRUE(local.Shown()[0].text.q().contains(dir)); // names the file
        }
        // The save-as dialog is offered (and cancelled here): the book stays modified.
        EXPECT_EQ(dialogs, QStringList{"名前を付けて保存"});
        EXPECT_TRUE(edited->IsModified());
        if (c.replaced) {
            auto now = Open(Path(name));
            ASSERT_TRUE(now);
            EXPECT_EQ(now->GetRecordCount(), 201);
        } else {
            EXPECT_EQ(Bytes(Path(name)), old);
        }
        EXPECT_EQ(Entries(), QStringList{name});
        QFile::remove(Path(name));
    }
}

TEST_F(SafeSaveTest, TheNewFileIsWrittenBesideTheBook) {
    const QByteArray old = EditedBook("side.kxa");
    CurrentSafeSaveFiles().open = OpenNoted;
    ASSERT_TRUE(edited->SafeSave(CString(Path("side.kxa"))));
    EXPECT_EQ(opened, QStringList{Path("side.~Ta")});
    EXPECT_EQ(Entries(), QStringList{"side.kxa"});
    EXPECT_NE(Bytes(Path("side.kxa")), old);
}

TEST_F(SafeSaveTest, ABookNamedLikeTheTemporaryFileIsNotWrittenInPlace) {
    const QByteArray old = EditedBook("odd.~Ta");
    CurrentSafeSaveFiles().open = OpenNoted;
    CurrentSafeSaveFiles().write = WriteFull;
    boxes.Answer(IDOK);
    EXPECT_FALSE(edited->SafeSave(CString(Path("odd.~Ta"))));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_NE(opened[0], Path("odd.~Ta"));
    EXPECT_EQ(Bytes(Path("odd.~Ta")), old);
    EXPECT_EQ(Entries(), QStringList{"odd.~Ta"});
}

TEST_F(SafeSaveTest, FailedAutoSaveIsTriedAgain) {
    EditedBook("retry.kxa");
    App().bAutoSaving = TRUE;
    CurrentSafeSaveFiles().write = WriteFull;
    boxes.Answer(IDOK);
    edited->OnFileSave();
    EXPECT_FALSE(QFileInfo::exists(Path("retry.~kxaTemp")));
    CurrentSafeSaveFiles() = RealSafeSaveFiles();
    edited->OnFileSave();
    App().bAutoSaving = FALSE;
    ASSERT_TRUE(QFileInfo::exists(Path("retry.~kxaTemp")));
    boxes.Answer(IDYES); // take the recovery file
    auto recovered = Open(Path("retry.kxa"));
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->GetRecordCount(), 201);
}

TEST_F(SafeSaveTest, YesAtCloseThenAFailedSaveKeepsTheBookOpen) {
    const QByteArray old = EditedBook("close.kxa");
    CurrentSafeSaveFiles().rename = RenameFails;
    boxes.Answer(IDYES); // save the changes
    boxes.Answer(IDOK);  // the failure
    EXPECT_FALSE(edited->SaveModified());
    EXPECT_TRUE(edited->IsModified());
    EXPECT_EQ(Bytes(Path("close.kxa")), old);
}

TEST_F(SafeSaveTest, RenameRefusedByTheSystem) {
    // A folder holding a file stands where the book should go: the real rename fails.
    QDir(dir).mkpath("taken.kxa");
    WriteText(Path("taken.kxa/inside"), "kept");
    AddCard({{2, "a"}});
    boxes.Answer(IDOK);
    EXPECT_FALSE(doc->SafeSave(CString(Path("taken.kxa"))));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Bytes(Path("taken.kxa/inside")), QByteArray("kept"));
    EXPECT_EQ(Entries(), QStringList());
}

} // namespace

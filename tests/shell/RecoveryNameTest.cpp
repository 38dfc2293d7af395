/*
 * Checks the path under which a recovery copy of a document is kept and the way back from that
 * path to the document. Both directions depend on the disk: a recovery name in use moves the
 * number on, and an existing document lends its letter case to the answer. Folder therefore gives
 * a test its own directory and Touch puts empty files into it before the names are asked for.
 */
#include "shell/RecoveryName.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// The result ends in a slash, so callers append a bare file name. mkpath accepts a folder that
// exists already and leaves its files there.
QString Folder(const char* name) {
    const QString dir = TestSupport::TempDir() + "/recovery-" + name + "/";
    QDir().mkpath(dir);
    return dir;
}

void Touch(const QString& path) {
    QFile f(path);
    // A failed open leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(RecoveryName, NamedDocumentsTakeTheirKindsExtensionBesideThem) {
    const QString dir = Folder("named");
    struct Case {
        const char* file;
        // The flag picks .~kxaTemp or .~kxbTemp, not the file's own extension: list.csv with TRUE
        // gives list.~kxaTemp.
        BOOL book;
        const char* expected;
    } cases[] = {
        {"会員.kxa", TRUE, "会員.~kxaTemp"}, {"年賀.kxb", FALSE, "年賀.~kxbTemp"},
        {"list.csv", TRUE, "list.~kxaTemp"}, {"noext", TRUE, "noext.~kxaTemp"},
        {"宛名.kit", FALSE, "宛名.kit"}, // a layout file has none
    };
    for (const Case& c : cases) {
        const CString got =
            RecoveryName::ForDocument(CString(dir + c.file), c.book, "", CString(dir));
        EXPECT_EQ(got.q(), dir + QString::fromUtf8(c.expected)) << c.file;
    }
    // Creating the name leaves nothing behind.
    EXPECT_FALSE(QFile::exists(dir + "会員.~kxaTemp"));
}

TEST(RecoveryName, UntitledDocumentsAreNumberedByTheirTitleInTheUserFolder) {
    const QString dir = Folder("untitled");
    EXPECT_EQ(RecoveryName::ForDocument("", TRUE, "無題3", CString(dir)).q(),
              dir + "~復元3.~kxaTemp");
    // With number 3 occupied the next one up is taken, so 無題3 now gives ~復元4.
    Touch(dir + "~復元3.~kxaTemp");
    EXPECT_EQ(RecoveryName::ForDocument("", TRUE, "無題3", CString(dir)).q(),
              dir + "~復元4.~kxaTemp");
    // A title without a number starts at 1.
    EXPECT_EQ(RecoveryName::ForDocument("", FALSE, "無題", CString(dir)).q(),
              dir + "~復元1.~kxbTemp");
}

TEST(RecoveryName, AFolderThatTakesNoFileKeepsTheDocumentsOwnPath) {
    // /proc takes no new files, so the path comes back unchanged and /tmp/ is not used instead.
    EXPECT_EQ(RecoveryName::ForDocument("/proc/book.kxa", TRUE, "", "/tmp/").q(), "/proc/book.kxa");
}

TEST(RecoveryName, RecognisesRecoveryAndUntitledNames) {
    struct Case {
        const char* path;
        BOOL recovery;
        BOOL untitled;
    } cases[] = {
        {"/a/b.~kxaTemp", TRUE, FALSE},
        {"/a/b.~kxbTemp", TRUE, FALSE},
        {"/a/b.~KXATEMP", FALSE, FALSE},
        {"/a/~復元", TRUE, TRUE},
        {"/a/~復元2.~kxaTemp", TRUE, TRUE},
        {"/a/b.kxa", FALSE, FALSE},
        {"", FALSE, TRUE},
        {"/a/", FALSE, TRUE},
    };
    // The recovery extension is matched with its case, while a name starting with ~復元 counts even
    // without an extension. A path with no file name is untitled.
    for (const Case& c : cases) {
        EXPECT_EQ(RecoveryName::IsRecovery(c.path), c.recovery) << c.path;
        EXPECT_EQ(RecoveryName::IsUntitled(c.path), c.untitled) << c.path;
    }
}

TEST(RecoveryName, TheWayBackKeepsTheCaseOfTheDocumentOnDisk) {
    const QString dir = Folder("back");
    Touch(dir + "Upper.KXB");
    Touch(dir + "mixed.Kxa");
    struct Case {
        QString path;
        QString expected;
    } cases[] = {
        {dir + "book.~kxaTemp", dir + "book.kxa"},   {dir + "design.~kxbTemp", dir + "design.kxb"},
        {dir + "Upper.~kxbTemp", dir + "Upper.KXB"}, {dir + "mixed.~kxaTemp", dir + "mixed.Kxa"},
        {dir + "plain.kxa", dir + "plain.kxa"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecoveryName::Original(CString(c.path)).q(), c.expected);
}

} // namespace

/*
 * Checks the file classes on disk files, memory blocks and Linux device paths. Put and Contents go
 * through Qt's QFile, so the bytes that the tested classes write or read are prepared and verified
 * by separate code. Failing calls run inside CauseOf, which turns a thrown file exception into its
 * cause for a plain comparison. The disk tests share one folder that is not cleared between them,
 * so each prepares the files it relies on.
 */
#include "platform/core/File.h"

#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

CString TestPath(const char* name) {
    QDir dir(TestSupport::TempDir() + "/file");
    // Creating a folder that already exists succeeds, so every call may do this. No test may
    // create missing.dat or nofolder here, as others rely on their absence.
    dir.mkpath(".");
    return CString(dir.filePath(QString::fromUtf8(name)));
}

QByteArray Contents(const CString& path) {
    QFile f(path.q());
    // A fatal ASSERT cannot be used in a function that returns a value. If opening fails, the
    // failure is recorded and the result is empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void Put(const CString& path, const QByteArray& bytes) {
    QFile f(path.q());
    // A failure here leaves only Put; the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The cause of a thrown file exception, -1 when none was thrown.
template <class F> int CauseOf(F f) {
    try {
        f();
    } catch (CFileException* e) {
        // Delete frees the exception, so the cause is copied before it. Exceptions of other types
        // pass through uncaught.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

} // namespace

TEST(CFile, OpenErrorsGiveTheFrameworksCauses) {
    Put(TestPath("exists.dat"), "x");
    struct Case {
        const char* name;
        CString path;
        UINT flags;
        int cause;
    };
    // A missing last component gives fileNotFound, while a missing folder, or a plain file used as
    // a folder, gives badPath.
    const Case cases[] = {
        {"missing file", TestPath("missing.dat"), CFile::modeRead, CFileException::fileNotFound},
        {"missing folder", TestPath("nofolder/a.dat"), CFile::modeRead, CFileException::badPath},
        {"create in missing folder", TestPath("nofolder/a.dat"),
         CFile::modeCreate | CFile::modeWrite, CFileException::badPath},
        {"empty path", CString(""), CFile::modeRead, CFileException::badPath},
        {"folder", CString(TestSupport::TempDir()), CFile::modeRead, CFileException::accessDenied},
        {"folder for writing", CString(TestSupport::TempDir()), CFile::modeReadWrite,
         CFileException::accessDenied},
        {"below a file", TestPath("exists.dat/a"), CFile::modeRead, CFileException::badPath},
    };
    for (const Case& c : cases) {
        CFile f;
        CFileException e;
        EXPECT_FALSE(f.Open(c.path, c.flags, &e)) << c.name;
        EXPECT_EQ(e.m_cause, c.cause) << c.name;
        EXPECT_EQ(e.m_strFileName, c.path) << c.name;
        EXPECT_FALSE(f.IsOpen());
        // The constructor has no exception argument to fill, so it throws; its cause must match
        // the one that Open reported.
        EXPECT_EQ(CauseOf([&] { CFile g(c.path, c.flags); }), c.cause) << c.name;
    }
}

TEST(CFile, ReadOnlyFileDeniesWriting) {
    // Permission bits do not stop root, so the open below would succeed and the test would fail
    // for the wrong reason.
    if (geteuid() == 0) GTEST_SKIP() << "root writes every file";
    CString path = TestPath("readonly.dat");
    Put(path, "x");
    QFile::setPermissions(path.q(), QFile::ReadOwner);
    CFileException e;
    CFile f;
    EXPECT_FALSE(f.Open(path, CFile::modeWrite, &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
}

TEST(CFile, CreateWriteSeekReadAndTruncate) {
    CString path = TestPath("住所録.dat");
    {
        CFile f(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
        EXPECT_EQ(f.GetFilePath(), path);
        EXPECT_EQ(f.GetFileName(), "住所録.dat");
        EXPECT_EQ(f.GetFileTitle(), "住所録");
        f.Write("abcdef", 6);
        EXPECT_EQ(f.GetPosition(), 6u);
        EXPECT_EQ(f.GetLength(), 6u);
        // Two bytes back from the end of six is position 4, which leaves just "ef" to read. The
        // shorter count of 2, and then 0, is how Read shows the end.
        EXPECT_EQ(f.Seek(-2, CFile::end), 4u);
        char buf[8] = {};
        EXPECT_EQ(f.Read(buf, 8), 2u);
        EXPECT_STREQ(buf, "ef");
        EXPECT_EQ(f.Read(buf, 8), 0u);
        EXPECT_EQ(CauseOf([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
        f.SetLength(3);
        EXPECT_EQ(f.GetLength(), 3u);
        f.Close();
        EXPECT_FALSE(f.IsOpen());
    }
    EXPECT_EQ(Contents(path), "abc");
    {
        // modeNoTruncate keeps the existing "abc", so Z is appended. With modeCreate alone the
        // file is emptied on opening, as the later check for empty contents shows.
        CFile f(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        f.SeekToEnd();
        f.Write("Z", 1);
    }
    EXPECT_EQ(Contents(path), "abcZ");
    { CFile f(path, CFile::modeCreate | CFile::modeWrite); }
    EXPECT_EQ(Contents(path), "");

    CFileStatus st;
    EXPECT_TRUE(CFile::GetStatus(path, st));
    EXPECT_EQ(st.m_size, 0u);
    EXPECT_STREQ(st.m_szFullName, path.c_str());
    // For a missing file GetStatus returns false and does not throw.
    EXPECT_FALSE(CFile::GetStatus(TestPath("missing.dat"), st));
}

TEST(CFile, RenameAndRemove) {
    CString a = TestPath("a.txt"), b = TestPath("b.txt");
    Put(a, "A");
    Put(b, "B");
    // The new name must not exist, as with the framework.
    EXPECT_EQ(CauseOf([&] { CFile::Rename(a, b); }), CFileException::accessDenied);
    EXPECT_EQ(Contents(b), "B");
    CFile::Remove(b);
    // With b removed the same rename goes through; -1 means that nothing was thrown.
    EXPECT_EQ(CauseOf([&] { CFile::Rename(a, b); }), -1);
    EXPECT_EQ(Contents(b), "A");
    EXPECT_FALSE(QFile::exists(a.q()));
    EXPECT_EQ(CauseOf([&] { CFile::Remove(a); }), CFileException::fileNotFound);
    EXPECT_EQ(CauseOf([&] { CFile::Rename(a, TestPath("c.txt")); }), CFileException::fileNotFound);
}

TEST(CStdioFile, TextModeLinesInCodePage932) {
    CString path = TestPath("lines.txt");
    {
        // Without typeBinary the file is in text mode, so each \n written becomes \r\n on disk.
        CStdioFile f(path, CFile::modeCreate | CFile::modeWrite);
        f.WriteString("東京都,ｱｲｳ\n");
        f.WriteString(CString("second"));
        f.WriteString("\n");
        EXPECT_EQ(f.GetConversionErrors(), 0);
    }
    EXPECT_EQ(Contents(path), QByteArray("\x93\x8C\x8B\x9E\x93\x73,\xB1\xB2\xB3\r\nsecond\r\n"));

    // Only a CR directly before the LF is dropped; the lone one stays in its line. The byte 0x1A
    // ends the text, so the last line comes back without it.
    Put(path, QByteArray("\x93\x8C\x8B\x9E\r\nlone\rcr\nlast\x1A"));
    CStdioFile f(path, CFile::modeRead);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "東京");
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "lone\rcr");
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(f.ReadString(line));
    // A failed read also clears the line, so the previous text cannot be mistaken for a new one.
    EXPECT_TRUE(line.IsEmpty());
}

TEST(CStdioFile, BinaryModeAndUtf8) {
    CString path = TestPath("utf8.txt");
    {
        CStdioFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        // The encoding is set before the first write because it decides which bytes are produced.
        // The first character here has no code in code page 932.
        f.SetEncoding(CStdioFile::Encoding::Utf8);
        f.WriteString("𠮷野家\n");
    }
    EXPECT_EQ(Contents(path), QByteArray("𠮷野家\n"));
    // The literal is split because "a" is a hex digit and would otherwise be taken into the \xBF
    // escape. The byte order mark in front must not show up in the first line.
    Put(path, QByteArray("\xEF\xBB\xBF"
                         "a\r\nb"));
    CStdioFile f(path, CFile::modeRead | CFile::typeBinary);
    f.SetEncoding(CStdioFile::Encoding::Utf8);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "a\r"); // binary mode keeps the CR
    char buf[16];
    // This overload returns null at the end of the file. A last line without a newline still
    // counts as a line.
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "b");
    EXPECT_EQ(f.ReadString(buf, sizeof buf), nullptr);
}

TEST(CStdioFile, CountsCharactersThatDoNotConvert) {
    CString path = TestPath("bad.txt");
    {
        CStdioFile f(path, CFile::modeCreate | CFile::modeWrite);
        f.WriteString("𠮷田と髙橋\n"); // outside code page 932: 𠮷 (two units)
        // Errors are counted per UTF-16 unit, and each bad unit is written as one question mark.
        EXPECT_EQ(f.GetConversionErrors(), 2);
    }
    EXPECT_EQ(Contents(path).left(2), QByteArray("??"));
    // 0x81 opens a two-byte character, but the newline after it is not a valid second byte, so one
    // error is counted.
    Put(path, QByteArray("ok\x81\n"));
    CStdioFile f(path, CFile::modeRead);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(f.GetConversionErrors(), 1);
    EXPECT_EQ(line.Left(2), "ok");
}

TEST(CStdioFile, PositionFollowsBufferedReadsAndWrites) {
    CString path = TestPath("pos.txt");
    CStdioFile f(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary);
    f.WriteString("one\ntwo\n");
    EXPECT_EQ(f.GetPosition(), 8u);
    EXPECT_EQ(f.GetLength(), 8u);
    f.SeekToBegin();
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    // The position must reflect what the caller has consumed, the four bytes of "one\n", even if
    // more was read ahead into a buffer.
    EXPECT_EQ(f.GetPosition(), 4u);
    // Writing straight after a read must land at position 4 and so overwrite "two".
    f.WriteString("TWO\n");
    f.SeekToBegin();
    ASSERT_TRUE(f.ReadString(line));
    ASSERT_TRUE(f.ReadString(line));
    EXPECT_EQ(line, "TWO");
}

TEST(CMemFile, GrowsAndReadsBack) {
    CMemFile f(16);
    for (int i = 0; i < 100; ++i)
        f.Write("0123456789", 10);
    EXPECT_EQ(f.GetLength(), 1000u);
    f.Seek(995, CFile::begin);
    char buf[16] = {};
    EXPECT_EQ(f.Read(buf, 16), 5u);
    EXPECT_STREQ(buf, "56789");
    // Seeking past the end is allowed and puts the position at 1010. The one byte written there
    // makes the length 1011, and the gap from 1000 to 1009 must read as zeros.
    f.Seek(10, CFile::end);
    f.Write("!", 1);
    EXPECT_EQ(f.GetLength(), 1011u);
    f.Seek(1000, CFile::begin);
    char gap[11];
    EXPECT_EQ(f.Read(gap, 11), 11u);
    EXPECT_EQ(QByteArray(gap, 10), QByteArray(10, '\0'));
    EXPECT_EQ(CauseOf([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);
    // Detach hands the block to the caller, who releases it with free, and leaves the file empty.
    BYTE* p = f.Detach();
    EXPECT_EQ(std::memcmp(p, "0123", 4), 0);
    std::free(p);
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST(CMemFile, AttachedFixedBufferDoesNotGrow) {
    BYTE block[4] = {'a', 'b', 'c', 'd'};
    CMemFile f(block, 4);
    EXPECT_EQ(f.GetLength(), 4u);
    // Writes go straight into the caller's array, with no copy in between.
    f.Write("XY", 2);
    EXPECT_EQ(block[1], 'Y');
    f.SeekToEnd();
    bool threw = false;
    try {
        // The position is at the end of the four bytes and the block belongs to the caller, so it
        // cannot be enlarged and the write must throw.
        f.Write("Z", 1);
    } catch (CMemoryException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(f.Detach(), block);
}

TEST(CFile, ReadAndWriteErrorsGiveTheirCauses) {
    CString path = TestPath("ro.dat");
    Put(path, "abc");
    CFile reader(path, CFile::modeRead);
    EXPECT_EQ(CauseOf([&] { reader.Write("x", 1); }), CFileException::accessDenied);
    // On Linux every write to /dev/full fails as if the disk had no space left.
    CFile full("/dev/full", CFile::modeWrite);
    EXPECT_EQ(CauseOf([&] { full.Write("x", 1); }), CFileException::diskFull);
    CFile closed;
    EXPECT_EQ(CauseOf([&] { closed.GetLength(); }), CFileException::invalidFile);
}

TEST(CFile, RenameToAnotherFileSystemMovesTheFile) {
    struct stat a, b;
    const char* other = "/dev/shm";
    // A plain rename cannot cross file systems, so the move needs another way. The device numbers
    // show whether the two folders really differ.
    if (::stat(other, &b) != 0 || ::stat(TestSupport::TempDir().toUtf8().constData(), &a) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    CString from = TestPath("move.dat");
    CString to = CString(other) + "/postcard-test-move.dat";
    // A file left by an earlier run would make the first rename fail, since the target must not
    // exist.
    QFile::remove(to.q());
    Put(from, "moved");
    EXPECT_EQ(CauseOf([&] { CFile::Rename(from, to); }), -1);
    EXPECT_EQ(Contents(to), "moved");
    EXPECT_FALSE(QFile::exists(from.q()));
    Put(from, "again");
    // The rule against replacing an existing target must hold between file systems as well.
    EXPECT_EQ(CauseOf([&] { CFile::Rename(from, to); }), CFileException::accessDenied);
    // This file lies outside the test folder, so it is removed explicitly.
    QFile::remove(to.q());
}

/*
 * Gives one file interface to descriptors, buffered text files and blocks of memory. CFile calls
 * the system directly and turns errno into a thrown CFileException, while Open reports through its
 * result. CStdioFile puts a read-ahead buffer and a pending output buffer above it: reading first
 * writes out the pending bytes, and writing first gives up the read-ahead, so the two are never
 * filled together. The descriptor's own position therefore differs from the one the caller sees,
 * and Sync brings them together. CMemFile keeps position, length and capacity itself and uses no
 * descriptor.
 */
#include "platform/core/File.h"

#include "platform/core/Cp932.h"
#include "platform/core/Utf8Buffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

// The cause of a failed open: a missing folder on the way is a bad path, as on
// the system the program came from, not a missing file.
int OpenCause(int err, const char* path) {
    if (err == ENOENT) {
        if (!path || !*path) return CFileException::badPath;
        QFileInfo info(QString::fromUtf8(path));
        // ENOENT covers both a missing file and a missing folder, so the parent folder decides:
        // for "/a/b.txt" the answer is badPath when /a does not exist and fileNotFound when it
        // does.
        if (!info.absoluteDir().exists()) return CFileException::badPath;
        return CFileException::fileNotFound;
    }
    return CFileException::OsErrorToException(err);
}

// Absolute, so that a stored name still leads to the file after the working directory changes.
CString FullPath(const char* path) {
    QFileInfo info(QString::fromUtf8(path));
    return CString(info.absoluteFilePath());
}

CString NamePart(const CString& path) {
    int slash = path.ReverseFind(u'/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

[[noreturn]] void ThrowCause(int cause, int err, const CString& name) {
    AfxThrowFileException(cause, err, name);
}

} // namespace

// ---------------------------------------------------------------- CFile

CFile::CFile() = default;

// Borrows the descriptor: neither the destructor nor Close closes it, and the caller stays its
// owner.
CFile::CFile(int hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    // The local e only collects the details. They are copied into a heap exception, because the
    // handler will call Delete() on what it catches.
    if (!CFile::Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// A failing close is ignored here, since a destructor must not throw. Call Close to learn of the
// error.
CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(m_hFile);
}

void CFile::ThrowErrno(int err) const {
    // An open descriptor refusing the operation was opened without that access.
    int cause = err == EBADF && m_hFile != hFileNull ? CFileException::accessDenied
                                                     : CFileException::OsErrorToException(err);
    ThrowCause(cause, err, m_strFileName);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull) Abort();
    // Fills pError when there is one and answers FALSE, so that each failure can leave through a
    // single return.
    auto fail = [&](int cause, int err) {
        if (pError) {
            pError->m_cause = cause;
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    };
    if (!lpszFileName || !*lpszFileName) return fail(CFileException::badPath, ENOENT);

    // O_CLOEXEC keeps the descriptor out of programs started with exec.
    int flags = O_CLOEXEC;
    // The two low bits carry the access mode. A value that is none of the three is refused before
    // the file system is touched.
    switch (nOpenFlags & 3) {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        return fail(CFileException::generic, EINVAL);
    }
    // Creating empties an existing file unless modeNoTruncate is given; without modeCreate the
    // file must already exist.
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    int fd;
    do {
        fd = ::open(lpszFileName, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Saved at once, because the folder test in OpenCause makes further system calls that can
        // overwrite errno.
        int err = errno;
        return fail(OpenCause(err, lpszFileName), err);
    }
    struct stat st;
    // A folder can be opened for reading without an error, so it is recognised only here and
    // refused like a folder opened for writing.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(CFileException::accessDenied, EISDIR);
    }
    // The members change only after everything has succeeded, so a failed Open leaves the object
    // closed.
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    m_strFileName = FullPath(lpszFileName);
    return TRUE;
}

CString CFile::GetFileName() const {
    return NamePart(m_strFileName);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(u'.');
    // A dot in first place starts a hidden name and no extension: ".profile" stays whole, while
    // "a.tar.gz" gives "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

// Changes only the stored name; the open descriptor and the file on disk stay as they are.
void CFile::SetFilePath(LPCTSTR lpszNewName) {
    m_strFileName = lpszNewName;
}

ULONGLONG CFile::GetPosition() const {
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0) ThrowErrno(errno);
    return ULONGLONG(pos);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    // Indexed by nFrom, so begin, current and end must keep the values 0, 1 and 2.
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (nFrom > end) ThrowCause(CFileException::badSeek, EINVAL, m_strFileName);
    off_t pos = ::lseek(m_hFile, off_t(lOff), kWhence[nFrom]);
    if (pos < 0) {
        int err = errno;
        // EINVAL here means a position before the start. The errno table would call it badPath,
        // hence the separate case. A position past the end is accepted and does not lengthen the
        // file.
        ThrowCause(err == EINVAL ? CFileException::badSeek
                                 : CFileException::OsErrorToException(err),
                   err, m_strFileName);
    }
    return ULONGLONG(pos);
}

ULONGLONG CFile::GetLength() const {
    struct stat st;
    if (::fstat(m_hFile, &st) != 0) ThrowErrno(errno);
    return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    // A larger value would turn negative in the cast to off_t.
    if (dwNewLen > ULONGLONG(LLONG_MAX)) ThrowCause(CFileException::badSeek, EINVAL, m_strFileName);
    int r;
    do {
        r = ::ftruncate(m_hFile, off_t(dwNewLen));
    } while (r != 0 && errno == EINTR);
    if (r != 0) ThrowErrno(errno);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0) return 0;
    auto* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    // One read may deliver less than asked, as from a pipe, so the loop goes on until the buffer
    // is full or the file ends. A result below nCount thus means the end: with 60 bytes left, a
    // request for 100 reads 60, then 0, and answers 60.
    while (done < nCount) {
        ssize_t n = ::read(m_hFile, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        done += UINT(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    auto* p = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = ::write(m_hFile, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowErrno(errno);
        }
        // No progress and no error would repeat this loop forever, so it is reported as a full
        // disk.
        if (n == 0) ThrowCause(CFileException::diskFull, ENOSPC, m_strFileName);
        done += UINT(n);
    }
}

// F_SETLK does not wait: a conflict fails at once, with EACCES or EAGAIN depending on the system,
// and both become lockViolation. A count of 0 reaches to the end of the file however far it grows.
// These locks belong to the process, so two objects in the same process do not block each other.
static void LockOrUnlock(int fd, short type, ULONGLONG pos, ULONGLONG count, const CString& name) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(pos);
    lock.l_len = off_t(count);
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        int err = errno;
        ThrowCause(err == EACCES || err == EAGAIN ? CFileException::lockViolation
                                                  : CFileException::OsErrorToException(err),
                   err, name);
    }
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
    LockOrUnlock(m_hFile, F_WRLCK, dwPos, dwCount, m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
    LockOrUnlock(m_hFile, F_UNLCK, dwPos, dwCount, m_strFileName);
}

void CFile::Flush() {
    if (m_hFile == hFileNull) return;
    // EINVAL comes from descriptors that cannot be synchronised, such as pipes, and EROFS from a
    // read-only file system; neither counts as a failed flush.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
    int fd = m_hFile;
    bool close = m_bCloseOnDelete;
    // Cleared before the system call, so that the object is closed even when this throws and the
    // destructor cannot close the same number again, which may by then belong to another file.
    // After EINTR the descriptor is already released on Linux, so there is no retry.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (fd != hFileNull && close && ::close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void CFile::Abort() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

// The copy shares one file position with the original: a Seek or Read in either moves both. The
// caller owns the returned object.
CFile* CFile::Duplicate() const {
    int fd = ::fcntl(m_hFile, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) ThrowErrno(errno);
    auto* f = new CFile(fd);
    // The constructor only borrows a descriptor, but this one was made for the new object, which
    // therefore has to close it.
    f->m_bCloseOnDelete = TRUE;
    f->m_strFileName = m_strFileName;
    return f;
}

static BOOL StatusOf(const struct stat& st, const CString& fullPath, CFileStatus& r) {
    r.m_ctime = CTime(st.st_ctime);
    r.m_mtime = CTime(st.st_mtime);
    r.m_atime = CTime(st.st_atime);
    r.m_size = ULONGLONG(st.st_size);
    BYTE attr = CFile::normal;
    if (S_ISDIR(st.st_mode)) attr |= CFile::directory;
    // Looks at the owner's write bit alone, not at whether the current user may write.
    if (!(st.st_mode & S_IWUSR)) attr |= CFile::readOnly;
    if (NamePart(fullPath).Left(1) == ".") attr |= CFile::hidden;
    r.m_attribute = attr;
    const char* full = fullPath.c_str();
    size_t n = std::strlen(full);
    // The name must fit with its NUL. When it does not, the answer is FALSE although the times,
    // size and attributes are already filled in.
    if (n >= sizeof r.m_szFullName) return FALSE;
    std::memcpy(r.m_szFullName, full, n + 1);
    return TRUE;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    struct stat st;
    if (m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0) return FALSE;
    return StatusOf(st, m_strFileName, rStatus);
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    struct stat st;
    if (!lpszFileName || !*lpszFileName || ::stat(lpszFileName, &st) != 0) return FALSE;
    return StatusOf(st, FullPath(lpszFileName), rStatus);
}

void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
    struct stat st;
    if (!lpszFileName || ::stat(lpszFileName, &st) != 0)
        ThrowCause(OpenCause(errno, lpszFileName), errno, lpszFileName);
    mode_t mode = st.st_mode & 07777;
    // Read-only takes the write bit from everybody, but lifting it gives it back only to the
    // owner: 0664 becomes 0444 and then 0644.
    mode = (status.m_attribute & readOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (::chmod(lpszFileName, mode) != 0)
        ThrowCause(CFileException::OsErrorToException(errno), errno, lpszFileName);
    // A modification time of 0 means that both times stay as they are.
    if (status.m_mtime.GetTime() != 0) {
        struct timespec times[2];
        // The call sets both times together, so a missing access time is filled from the file's
        // present one.
        times[0].tv_sec = status.m_atime.GetTime() ? status.m_atime.GetTime() : st.st_atime;
        times[0].tv_nsec = 0;
        times[1].tv_sec = status.m_mtime.GetTime();
        times[1].tv_nsec = 0;
        if (::utimensat(AT_FDCWD, lpszFileName, times, 0) != 0)
            ThrowCause(CFileException::OsErrorToException(errno), errno, lpszFileName);
    }
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    if (!lpszOldName || !lpszNewName || !*lpszOldName || !*lpszNewName)
        ThrowCause(CFileException::badPath, ENOENT, lpszOldName);
    // The system tests for an existing target and renames in one step. The fallbacks below also
    // refuse to replace a file.
    if (::renameat2(AT_FDCWD, lpszOldName, AT_FDCWD, lpszNewName, RENAME_NOREPLACE) == 0) return;
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without the no-replace flag: link and unlink keep the rule.
        if (::link(lpszOldName, lpszNewName) == 0) {
            ::unlink(lpszOldName);
            return;
        }
        err = errno;
        // Some file systems have no hard links and answer EPERM. The target is then looked for
        // with lstat, which also sees a link that leads nowhere, before a plain rename. If that
        // fails with EXDEV, the copy below takes over.
        if (err == EPERM || err == EXDEV) {
            struct stat st;
            if (::lstat(lpszNewName, &st) == 0)
                err = EEXIST;
            else if (::rename(lpszOldName, lpszNewName) == 0)
                return;
            else
                err = errno;
        }
    }
    if (err == EXDEV) {
        // To another file system the file moves as a copy.
        const QString from = QString::fromUtf8(lpszOldName), to = QString::fromUtf8(lpszNewName);
        if (QFileInfo::exists(to)) {
            err = EEXIST;
        } else if (!QFile::copy(from, to)) {
            // QFile::copy answers only true or false, so a general I/O error stands for its
            // failure.
            err = EIO;
        } else if (::unlink(lpszOldName) != 0) {
            err = errno;
            // The old file could not be removed, so the copy goes and the file remains under its
            // old name only.
            QFile::remove(to);
        } else {
            return;
        }
    }
    ThrowCause(OpenCause(err, lpszOldName), err, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
    if (!lpszFileName || !*lpszFileName) ThrowCause(CFileException::badPath, ENOENT, lpszFileName);
    if (::unlink(lpszFileName) == 0) return;
    int err = errno;
    ThrowCause(err == EISDIR ? CFileException::accessDenied : OpenCause(err, lpszFileName), err,
               lpszFileName);
}

// ---------------------------------------------------------------- CStdioFile

namespace {
// Serves both as the size of one read-ahead block and as the amount of pending output that
// triggers a write.
constexpr qsizetype kStdioBuffer = 64 * 1024;
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// Pending output has to be written here, because the CFile destructor that follows closes the
// descriptor and knows nothing of the buffer. An error is dropped, as throwing would end the
// program; call Close to see it.
CStdioFile::~CStdioFile() {
    if (m_hFile == hFileNull) return;
    try {
        FlushWrite();
    } catch (CException* e) {
        e->Delete();
    }
}

// Discards output that has not been written, so a caller that wants to keep it must flush first.
void CStdioFile::Reset() {
    m_in.clear();
    m_inPos = 0;
    m_out.clear();
    m_atStart = true;
    m_nConversionErrors = 0;
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull) Abort();
    Reset();
    // Text mode governs only the line ends and the end-of-file mark; ReadLine and WriteString
    // convert the encoding in both modes.
    m_bText = !(nOpenFlags & typeBinary);
    return CFile::Open(lpszFileName, nOpenFlags, pError);
}

void CStdioFile::FlushWrite() {
    if (m_out.isEmpty()) return;
    QByteArray pending;
    // Emptied before the write, so that output that failed once is not sent again by the next
    // flush or by the destructor.
    pending.swap(m_out);
    CFile::Write(pending.constData(), UINT(pending.size()));
}

void CStdioFile::Sync() {
    FlushWrite();
    // The descriptor is ahead of the caller by the unread bytes. With 65536 bytes buffered and 100
    // of them used, it moves back by 65436.
    qsizetype unread = m_in.size() - m_inPos;
    m_in.clear();
    m_inPos = 0;
    if (unread > 0) CFile::Seek(-LONGLONG(unread), current);
}

// Collects the bytes up to and including the LF, joining pieces when a line runs over the end of
// the buffer. A last line without LF still counts; false means that the file ended with nothing
// read.
bool CStdioFile::ReadRawLine(QByteArray& out) {
    FlushWrite();
    out.clear();
    for (;;) {
        if (m_inPos >= m_in.size()) {
            m_in.resize(kStdioBuffer);
            UINT n = CFile::Read(m_in.data(), UINT(kStdioBuffer));
            m_in.resize(n);
            m_inPos = 0;
            if (n == 0) return !out.isEmpty();
        }
        const char* begin = m_in.constData() + m_inPos;
        const qsizetype avail = m_in.size() - m_inPos;
        // The search can work on raw bytes, because 0x0A is never part of a longer character in
        // UTF-8 or code page 932.
        const void* lf = std::memchr(begin, '\n', size_t(avail));
        if (lf) {
            qsizetype len = static_cast<const char*>(lf) - begin + 1;
            out.append(begin, len);
            m_inPos += len;
            return true;
        }
        out.append(begin, avail);
        m_inPos = m_in.size();
    }
}

bool CStdioFile::ReadLine(QString& text, bool& hasLf) {
    QByteArray line;
    if (!ReadRawLine(line)) return false;
    hasLf = line.endsWith('\n');
    if (hasLf) line.chop(1);
    if (m_bText) {
        if (hasLf && line.endsWith('\r')) line.chop(1);
        // An end-of-file mark closing the last line is no text.
        if (!hasLf && line.endsWith('\x1A')) {
            line.chop(1);
            // A mark standing alone is the end of the file and not an empty last line, whereas
            // "abc" followed by the mark gives "abc".
            if (line.isEmpty()) return false;
        }
    }
    // A byte order mark is dropped only at position 0; Seek sets m_atStart again on returning
    // there.
    if (m_atStart) {
        m_atStart = false;
        if (m_encoding == Encoding::Utf8 && line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
    }
    if (m_encoding == Encoding::Utf8) {
        text = QString::fromUtf8(line);
        // Counts the replacement characters that decoding added, less those the file really
        // contains. One genuine U+FFFD and one bad byte give 2 - 1 = 1.
        m_nConversionErrors += int(text.count(QChar(0xFFFD))) - int(line.count("\xEF\xBF\xBD"));
    } else if (!Cp932::Decode(line, text)) {
        // Decoded again leniently only after the strict form failed. Code page 932 has no code for
        // U+FFFD, so each one found marks an error.
        text = Cp932::DecodeLenient(line);
        m_nConversionErrors += int(text.count(QChar(0xFFFD)));
    }
    return true;
}

BOOL CStdioFile::ReadString(CString& rString) {
    bool hasLf;
    if (!ReadLine(rString.q(), hasLf)) {
        // Cleared, so that no text from an earlier line survives at the end of the file.
        rString.Empty();
        return FALSE;
    }
    return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    if (!lpsz || nMax == 0) return nullptr;
    QString text;
    bool hasLf;
    if (!ReadLine(text, hasLf)) return nullptr;
    // The line end stays, as with the C library's line reader.
    QByteArray utf8 = text.toUtf8();
    if (hasLf) utf8.append('\n');
    CopyUtf8ToBuffer(utf8.constData(), size_t(utf8.size()), lpsz, nMax);
    return lpsz;
}

void CStdioFile::WriteString(const CString& s) {
    const QString& text = s.q();
    QByteArray bytes;
    if (m_encoding == Encoding::Utf8) {
        bytes = text.toUtf8();
    } else if (!Cp932::Encode(text, bytes)) {
        bytes = Cp932::EncodeLenient(text);
        // The lenient form does not say how much it replaced, so the characters are tested singly,
        // and only when the strict form has failed.
        for (QChar ch : text)
            if (!Cp932::CanEncode(QString(ch))) ++m_nConversionErrors;
    }
    // Done after encoding, on the bytes: "a\n" is written as three bytes. No line end is added to
    // text that has none.
    if (m_bText && bytes.contains('\n')) bytes.replace("\n", "\r\n");
    // Without this the bytes would land after the read-ahead and not where the caller stopped
    // reading.
    if (!m_in.isEmpty()) Sync();
    m_atStart = false;
    m_out.append(bytes);
    if (m_out.size() >= kStdioBuffer) FlushWrite();
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    WriteString(CString(lpsz));
}

ULONGLONG CStdioFile::GetPosition() const {
    ULONGLONG pos = CFile::GetPosition();
    // Pending output lies ahead of the descriptor and unread input behind it. With the descriptor
    // at 65536 and 100 of 65536 bytes used, this gives 65536 + 0 - 65436 = 100.
    return pos + ULONGLONG(m_out.size()) - ULONGLONG(m_in.size() - m_inPos);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    Sync();
    ULONGLONG pos = CFile::Seek(lOff, nFrom);
    // At the start again, the next line is checked for a byte order mark.
    m_atStart = pos == 0;
    return pos;
}

ULONGLONG CStdioFile::GetLength() const {
    ULONGLONG len = CFile::GetLength();
    // Pending output may reach past the end on disk: 1000 bytes there, position 990 and 50 pending
    // give 1040. At position 100 the end would be 150, and the length stays 1000.
    ULONGLONG end = CFile::GetPosition() + ULONGLONG(m_out.size());
    return len < end ? end : len;
}

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
    // Pending bytes go out first; written later, they could lengthen the file again.
    Sync();
    CFile::SetLength(dwNewLen);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    FlushWrite();
    auto* p = static_cast<char*>(lpBuf);
    UINT done = 0;
    qsizetype buffered = m_in.size() - m_inPos;
    if (buffered > 0) {
        UINT n = UINT(std::min<qsizetype>(buffered, nCount));
        std::memcpy(p, m_in.constData() + m_inPos, n);
        m_inPos += n;
        done = n;
    }
    // Reached only when the buffer is used up, so the remainder can come straight from the
    // descriptor without disturbing the order. The bytes are not converted.
    if (done < nCount) done += CFile::Read(p + done, nCount - done);
    if (done) m_atStart = false;
    return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    if (!m_in.isEmpty()) Sync();
    m_atStart = false;
    m_out.append(static_cast<const char*>(lpBuf), qsizetype(nCount));
    if (m_out.size() >= kStdioBuffer) FlushWrite();
}

void CStdioFile::Flush() {
    FlushWrite();
    CFile::Flush();
}

void CStdioFile::Close() {
    if (m_hFile == hFileNull) return;
    try {
        FlushWrite();
    } catch (...) {
        // The object ends up closed even when the last write fails, and the error still reaches
        // the caller.
        CFile::Abort();
        Reset();
        throw;
    }
    Reset();
    CFile::Close();
}

void CStdioFile::Abort() {
    Reset();
    CFile::Abort();
}

// ---------------------------------------------------------------- CMemFile

namespace {
// Far below what size_t holds, so that position arithmetic never wraps.
constexpr size_t kMemFileMax = size_t(1) << 40;
} // namespace

// A step of 0 would mark a buffer that cannot grow, so it is replaced by 1024 here.
CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes ? nGrowBytes : 1024) {
    m_hFile = hFileNull;
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(0) {
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
    if (m_lpBuffer && m_bAutoDelete) std::free(m_lpBuffer);
}

// A step other than 0 hands the buffer over to this object, so it must come from malloc, since
// realloc and free are used on it. With 0 the caller keeps ownership. A buffer of 100 bytes gives
// length 100 with step 0, but length 0 and capacity 100 with step 64.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    if (m_lpBuffer && m_bAutoDelete) std::free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    // A fixed buffer holds data already; a growable one starts empty.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_bAutoDelete = nGrowBytes != 0;
}

// Hands the buffer to the caller, who must release an owned one with free. Ask for the length
// before this call, because it is reset to 0; the object can then be used again as an empty
// growing file.
BYTE* CMemFile::Detach() {
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
    if (m_nGrowBytes == 0) m_nGrowBytes = 1024;
    return p;
}

// Raises the capacity only and leaves the length to the caller. A fixed buffer that is too small
// ends in a memory exception.
void CMemFile::GrowFile(size_t newLen) {
    if (newLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0 || newLen > kMemFileMax) AfxThrowMemoryException();
    // Each step adds the larger of m_nGrowBytes and half the present size. With a step of 1024,
    // growing from 0 to 5000 passes 1024, 2048, 3072 and 4608 and stops at 6912.
    size_t newSize = m_nBufferSize;
    // Grow by steps, doubling once the file is large, so that big files stay linear.
    while (newSize < newLen)
        newSize += std::max(m_nGrowBytes, newSize / 2);
    void* p = m_bAutoDelete ? std::realloc(m_lpBuffer, newSize) : std::malloc(newSize);
    // The members are still unchanged here, and a failed realloc keeps the old block, so the
    // contents survive the exception.
    if (!p) AfxThrowMemoryException();
    if (!m_bAutoDelete && m_lpBuffer) std::memcpy(p, m_lpBuffer, m_nFileSize);
    m_lpBuffer = static_cast<BYTE*>(p);
    m_nBufferSize = newSize;
    m_bAutoDelete = true;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    LONGLONG base = nFrom == begin     ? 0
                    : nFrom == current ? LONGLONG(m_nPosition)
                    : nFrom == end     ? LONGLONG(m_nFileSize)
                                       : -1;
    if (base < 0) AfxThrowFileException(CFileException::badSeek, EINVAL);
    LONGLONG pos = base + lOff;
    if (pos < 0 || ULONGLONG(pos) > kMemFileMax)
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    // May lie past the end of the data; nothing is allocated until a write takes place there.
    m_nPosition = size_t(pos);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    if (dwNewLen > kMemFileMax) AfxThrowMemoryException();
    size_t n = size_t(dwNewLen);
    GrowFile(n);
    // Added bytes read as zeros, even where the buffer holds remains from before an earlier
    // shortening.
    if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    m_nFileSize = n;
    if (m_nPosition > n) m_nPosition = n;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
    size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return UINT(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    size_t end = m_nPosition + nCount;
    // Comes first because it can move the buffer, and because a failure then leaves contents,
    // length and position untouched. With length 10 and position 15, writing 5 bytes needs 20;
    // bytes 10 to 14 become zeros.
    GrowFile(end);
    // A write after a seek past the end leaves zeros in the gap, never old memory.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    // Overwriting inside the file does not shorten it.
    if (end > m_nFileSize) m_nFileSize = end;
}

// Frees an owned buffer together with its contents; call Detach beforehand to keep them.
void CMemFile::Close() {
    if (m_lpBuffer && m_bAutoDelete) std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = true;
}

CFile* CMemFile::Duplicate() const {
    AfxThrowNotSupportedException();
}

#pragma once
// Files with the framework's interface: CFile (a POSIX descriptor), CStdioFile
// (buffered lines of text in code page 932 or UTF-8) and CMemFile (a growable
// block of memory). Paths are UTF-8. Errors throw CFileException* with the
// framework's cause numbers, except Open with an exception record, which fills it.
#include "platform/core/Exception.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/core/Time.h"

#include <QByteArray>

struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
    BYTE m_padding = 0;
    char m_szFullName[4096] = {};
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x00000,
        modeWrite = 0x00001,
        modeReadWrite = 0x00002,
        shareCompat = 0x00000,
        shareExclusive = 0x00010,
        shareDenyWrite = 0x00020,
        shareDenyRead = 0x00030,
        shareDenyNone = 0x00040,
        modeNoInherit = 0x00080,
        modeCreate = 0x01000,
        modeNoTruncate = 0x02000,
        typeText = 0x04000,
        typeBinary = 0x08000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile();
    // Takes over an open descriptor; it is not closed on destruction.
    explicit CFile(int hFile);
    // Opens or throws CFileException*.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Share modes are accepted and not enforced: Linux has no mandatory sharing.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // The full path, the name with its extension, the name without it.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCTSTR lpszNewName);

    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    // Answers the number of bytes read: less than nCount only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    // Writes what the system holds to the disk.
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    virtual CFile* Duplicate() const;
    BOOL GetStatus(CFileStatus& rStatus) const;
    BOOL IsOpen() const { return m_hFile != hFileNull; }

    // Rename fails (accessDenied) when the new name exists, as the framework's does.
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);
    // Sets the modification time and the read-only attribute.
    static void SetStatus(LPCTSTR lpszFileName, const CFileStatus& status);

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowErrno(int err) const;

    BOOL m_bCloseOnDelete = FALSE;
    CString m_strFileName;
};

// Lines of text over a file, buffered. In text mode (the default; typeBinary
// turns it off) a CR before LF is dropped when reading and LF is written as
// CR LF. Text is code page 932 unless SetEncoding says UTF-8. Characters that do
// not convert become '?' (writing) or U+FFFD (reading) and are counted, so that
// a caller can report them.
class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    enum class Encoding { Cp932, Utf8 };

    CStdioFile() = default;
    CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void SetEncoding(Encoding encoding) { m_encoding = encoding; }
    Encoding GetEncoding() const { return m_encoding; }

    // The next line without its line end; FALSE at the end of the file.
    BOOL ReadString(CString& rString);
    // The next line with its LF as UTF-8, cut to nMax - 1 bytes; null at the end.
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    void WriteString(LPCTSTR lpsz);
    void WriteString(const CString& s);
    // Characters that did not convert since the file was opened.
    int GetConversionErrors() const { return m_nConversionErrors; }

    ULONGLONG GetPosition() const override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG dwNewLen) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

private:
    // Gives the descriptor's position back to the caller's view: writes pending
    // output and returns unread input.
    void Sync();
    void FlushWrite();
    // Reads one raw line (up to and including LF) into out; false at the end.
    bool ReadRawLine(QByteArray& out);
    // The next line decoded, without its line end; false at the end.
    bool ReadLine(QString& text, bool& hasLf);
    void Reset();

    Encoding m_encoding = Encoding::Cp932;
    bool m_bText = true;
    bool m_atStart = true;
    QByteArray m_in;
    qsizetype m_inPos = 0;
    QByteArray m_out;
    int m_nConversionErrors = 0;
};

// A file in memory. Its own buffer grows by nGrowBytes steps; an attached buffer
// with nGrowBytes 0 is fixed (writing past it throws CMemoryException*). Buffers
// are malloc blocks: Detach hands the block to the caller, who frees it with free().
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    BYTE* Detach();

    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void LockRange(ULONGLONG, ULONGLONG) override {}
    void UnlockRange(ULONGLONG, ULONGLONG) override {}
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    CFile* Duplicate() const override;

private:
    void GrowFile(size_t newLen);

    size_t m_nGrowBytes;
    size_t m_nPosition = 0;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    bool m_bAutoDelete = true;
};

#pragma once
// The framework's exceptions. As in the framework they are thrown as pointers
// (throw new CFileException(...), or the AfxThrow helpers) and the catcher calls
// Delete(), which frees the exception unless it is a shared static one:
//     try { ... } catch (CException* e) { ...; e->Delete(); }
// or with the TRY / CATCH / AND_CATCH / END_CATCH macros, which delete it for you.
#include "platform/core/Object.h"
#include "platform/core/String.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

    // Frees the exception when it was allocated for the throw.
    void Delete();
    // The text for the user (UTF-8, cut to nMaxError bytes including the NUL without
    // splitting a character); FALSE when the exception has no text.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                 UINT* pnHelpContext = nullptr) const;
    // The text of GetErrorMessage as a string.
    CString ErrorText() const;
    // Shows the text (or the string nMessageID when there is none) through the
    // installed reporter; answers its result (0 without a reporter).
    virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);

    // The user interface installs the function that shows a message box.
    using Reporter = int (*)(const CString& text, UINT nType);
    static void SetReporter(Reporter reporter);

    BOOL m_bAutoDelete;
};

// An exception whose text is that of its class.
class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    explicit CSimpleException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

protected:
    // UTF-8; null for an exception that has no text.
    virtual const char* MessageText() const { return nullptr; }
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
    explicit CMemoryException(BOOL bAutoDelete) : CSimpleException(bAutoDelete) {}

protected:
    const char* MessageText() const override;
};

class CNotSupportedException : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)

protected:
    const char* MessageText() const override;
};

class CResourceException : public CSimpleException {
    DECLARE_DYNAMIC(CResourceException)

protected:
    const char* MessageText() const override;
};

// Ends an operation silently: the user has been told already or cancelled.
class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none = 0,
        generic = 1,
        genericException = generic,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    // The cause for a system error number (errno).
    static int OsErrorToException(LONG lOsError);
    static int ErrnoToException(int nErrno) { return OsErrorToException(nErrno); }
    // Throw when lOsError is not 0.
    static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none = 0,
        generic = 1,
        genericException = generic,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1,
                                        LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);

// Deletes a caught exception at the end of its handler unless it was rethrown.
class CExceptionHandlerGuard {
public:
    explicit CExceptionHandlerGuard(CException* e) : m_e(e) {}
    ~CExceptionHandlerGuard() {
        if (m_e) m_e->Delete();
    }
    void Release() { m_e = nullptr; }
    CExceptionHandlerGuard(const CExceptionHandlerGuard&) = delete;
    CExceptionHandlerGuard& operator=(const CExceptionHandlerGuard&) = delete;

private:
    CException* m_e;
};

#define TRY try
#define CATCH(class_name, e)                                                                       \
    catch (class_name * e) {                                                                       \
        CExceptionHandlerGuard _afxExceptionGuard(e);
#define AND_CATCH(class_name, e)                                                                   \
    }                                                                                              \
    catch (class_name * e) {                                                                       \
        CExceptionHandlerGuard _afxExceptionGuard(e);
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH }
#define END_CATCH_ALL }
#define THROW(e) throw e
// Inside CATCH: passes the caught exception on without deleting it.
#define THROW_LAST()                                                                               \
    do {                                                                                           \
        _afxExceptionGuard.Release();                                                              \
        throw;                                                                                     \
    } while (0)

/*
 * Builds the user texts of the exceptions and maps system error numbers to causes. A number that
 * reaches ThrowErrno or ThrowOsError is looked up in a table, and the resulting cause later
 * selects a text in which the file name replaces %1. ErrorText calls the virtual GetErrorMessage
 * with a local buffer, and ReportError passes that string to the function SetReporter stored. The
 * AfxThrow helpers allocate with new, except for the memory exception, which is one static object,
 * so a handler ends with Delete() and not with delete.
 */
#include "platform/core/Exception.h"

#include "platform/core/Utf8Buffer.h"

#include <atomic>
#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Null until SetReporter is called. Being atomic, it can be installed on one thread while another
// reports an error.
std::atomic<CException::Reporter> g_reporter{nullptr};

BOOL CopyMessage(const CString& text, LPTSTR buffer, UINT size) {
    const char* s = text.c_str();
    return CopyUtf8ToBuffer(s, std::strlen(s), buffer, size);
}
// Texts by cause number; %1 stands for the file name.
constexpr const char* kFileMessages[] = {
    "%1 でエラーは発生しませんでした。",
    "%1 のアクセス中に予期しないエラーが発生しました。",
    "%1 が見つかりません。",
    "%1 のパスの一部または全部が無効です。",
    "%1 を開けません。開いているファイルが多すぎます。",
    "%1 にアクセスできません。",
    "%1 へのアクセスに無効なファイル ハンドルが使われました。",
    "%1 は現在の作業ディレクトリなので削除できません。",
    "%1 を作成できません。ディレクトリがいっぱいです。",
    "%1 のシークに失敗しました。",
    "%1 のアクセス中にハードウェア I/O エラーが発生しました。",
    "%1 へのアクセス中に共有違反が発生しました。",
    "%1 へのアクセス中にロック違反が発生しました。",
    "%1 の書き込み中にディスクがいっぱいになりました。",
    "%1 の終わりを越えてアクセスしようとしました。",
};

// Indexed by the enum of CArchiveException, so the order is fixed: badIndex = 5 picks the sixth
// text. A new cause needs its text at the same position.
constexpr const char* kArchiveMessages[] = {
    "%1 でエラーは発生しませんでした。",
    "%1 のアクセス中に予期しないエラーが発生しました。",
    "%1 は読み込み専用で開かれているので書き込めません。",
    "%1 の読み込み中にファイルの終わりに達しました。",
    "%1 は書き込み専用で開かれているので読み込めません。",
    "%1 の形式が正しくありません。",
    "%1 に予期しないオブジェクトが含まれています。",
    "%1 に含まれるオブジェクトのバージョンが正しくありません。",
};

// An empty file name is replaced by the general word for a file, so that the sentence still has a
// subject.
CString Expand(const char* text, const CString& fileName) {
    CString s(text);
    s.Replace(CString("%1"), fileName.IsEmpty() ? CString("ファイル") : fileName);
    return s;
}

// errno to cause, as data.
struct ErrnoCause {
    int errnoValue;
    int cause;
};
// The first match wins, and a number missing here becomes generic. Several numbers share one
// cause, so the cause cannot be turned back into errno; the exception carries the original number
// beside it.
constexpr ErrnoCause kErrnoCauses[] = {
    {ENOENT, CFileException::fileNotFound},
    {ENOTDIR, CFileException::badPath},
    {ENAMETOOLONG, CFileException::badPath},
    {ELOOP, CFileException::badPath},
    {EINVAL, CFileException::badPath},
    {EMFILE, CFileException::tooManyOpenFiles},
    {ENFILE, CFileException::tooManyOpenFiles},
    {EACCES, CFileException::accessDenied},
    {EPERM, CFileException::accessDenied},
    {EROFS, CFileException::accessDenied},
    {EISDIR, CFileException::accessDenied},
    {EEXIST, CFileException::accessDenied},
    {EBADF, CFileException::invalidFile},
    {EBUSY, CFileException::removeCurrentDir},
    {EMLINK, CFileException::directoryFull},
    {ESPIPE, CFileException::badSeek},
    {EIO, CFileException::hardIO},
    {ETXTBSY, CFileException::sharingViolation},
    {EAGAIN, CFileException::lockViolation},
    {ENOLCK, CFileException::lockViolation},
    {ENOSPC, CFileException::diskFull},
    {EDQUOT, CFileException::diskFull},
    {EFBIG, CFileException::diskFull},
};

// Built with bAutoDelete FALSE because it has static storage, and deleting it would be undefined
// behaviour.
CMemoryException g_memoryException(FALSE);

} // namespace

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

// Answers for a class without text. The buffer is still terminated, so a caller that ignores the
// result reads an empty string; a null buffer or a size of 0 is accepted.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = '\0';
    return FALSE;
}

CString CException::ErrorText() const {
    char buffer[1024];
    if (!GetErrorMessage(buffer, sizeof buffer)) return CString();
    return CString(buffer);
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    CString text = ErrorText();
    // The resource string is only a fallback, for example for CUserException, whose MessageText
    // stays null. With nMessageID 0 the reporter receives an empty text.
    if (text.IsEmpty() && nMessageID) text.LoadString(nMessageID);
    // Read once into a local, so that the null test and the call use the same function even if
    // SetReporter runs in between.
    Reporter reporter = g_reporter.load();
    return reporter ? reporter(text, nType) : 0;
}

void CException::SetReporter(Reporter reporter) {
    g_reporter.store(reporter);
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                       UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    const char* text = MessageText();
    // The qualified name calls the base version directly; a virtual call would come back here and
    // recurse without end.
    if (!text) return CException::GetErrorMessage(lpszError, nMaxError, pnHelpContext);
    return CopyUtf8ToBuffer(text, std::strlen(text), lpszError, nMaxError);
}

const char* CMemoryException::MessageText() const {
    return "メモリが不足しています。";
}

const char* CNotSupportedException::MessageText() const {
    return "サポートされていない操作が試みられました。";
}

const char* CResourceException::MessageText() const {
    return "リソースが見つからないか、作成できません。";
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    // m_cause is public and can hold any int, so it is checked before it indexes the table: 14 is
    // the last valid value, and 15 or -1 gives the generic text.
    int cause = (m_cause >= 0 && m_cause < int(std::size(kFileMessages))) ? m_cause : generic;
    return CopyMessage(Expand(kFileMessages[cause], m_strFileName), lpszError, nMaxError);
}

int CFileException::OsErrorToException(LONG lOsError) {
    if (lOsError == 0) return none;
    for (const ErrnoCause& e : kErrnoCauses)
        if (e.errnoValue == lOsError) return e.cause;
    return generic;
}

// Returns normally for 0, so a caller can pass on an error number without testing it first. ENOENT
// throws a CFileException with cause fileNotFound and keeps ENOENT in m_lOsError.
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
    ThrowOsError(nErrno, lpszFileName);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                        UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    // The same range check as for files, here with 7 as the last valid cause.
    int cause = (m_cause >= 0 && m_cause < int(std::size(kArchiveMessages))) ? m_cause : generic;
    return CopyMessage(Expand(kArchiveMessages[cause], m_strFileName), lpszError, nMaxError);
}

// Out of memory nothing may be allocated: one shared exception that Delete keeps.
void AfxThrowMemoryException() {
    throw &g_memoryException;
}
void AfxThrowNotSupportedException() {
    throw new CNotSupportedException;
}
void AfxThrowResourceException() {
    throw new CResourceException;
}
void AfxThrowUserException() {
    throw new CUserException;
}

// Created with the default bAutoDelete of TRUE, so the handler's Delete() frees it.
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}

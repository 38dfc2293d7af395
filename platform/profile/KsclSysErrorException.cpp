/*
 * Turns a system error code into a thrown exception and later into a message. The exception
 * carries just the code; GetErrorMessage finds its text in a fixed table and copies it into the
 * caller's buffer.
 */
#include "platform/profile/KsclSysErrorException.h"

#include "platform/profile/Registry.h"

#include <QByteArray>

#include <cstring>
#include <iterator>

IMPLEMENT_DYNAMIC(CKsclSysErrorException, CException)

namespace {

struct SysErrorText {
    LONG code;
    const char* text;
};

constexpr SysErrorText kErrorTexts[] = {
    {ERROR_FILE_NOT_FOUND, "指定されたキーまたは値が見つかりません。"},
    {ERROR_ACCESS_DENIED, "アクセスが拒否されました。"},
    {ERROR_INVALID_HANDLE, "キーが開かれていません。"},
    {ERROR_WRITE_FAULT, "設定を書き込めません。"},
    {ERROR_INVALID_PARAMETER, "パラメータが間違っています。"},
    {ERROR_MORE_DATA, "データを受け取る領域が足りません。"},
    {ERROR_BADKEY, "キーの名前が正しくありません。"},
    {ERROR_KEY_DELETED, "キーは削除されています。"},
    {ERROR_DATATYPE_MISMATCH, "値の種類が違います。"},
};

} // namespace

BOOL CKsclSysErrorException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                                             UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (!lpszError || nMaxError == 0) return FALSE;
    // This general text with the number remains when the table has no entry for the code.
    QByteArray text = QByteArray("システム エラー ") + QByteArray::number(m_lError);
    for (const SysErrorText& e : kErrorTexts)
        if (e.code == m_lError) text = e.text;
    // Cut without splitting a UTF-8 sequence.
    qsizetype n = text.size();
    // One byte is kept for the NUL. With three-byte characters and nMaxError 6, n starts at 5,
    // steps back over two continuation bytes to 3 and keeps one whole character.
    if (n > qsizetype(nMaxError) - 1) {
        n = qsizetype(nMaxError) - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(lpszError, text.constData(), size_t(n));
    lpszError[n] = '\0';
    return TRUE;
}

// The exception is thrown as a pointer, so handlers must catch a pointer type.
void KsclThrowSysErrorException(LONG lError) {
    throw new CKsclSysErrorException(lError);
}

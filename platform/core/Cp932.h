#pragma once
// Code page 932 (Windows Shift-JIS): conversion and the byte measures that the
// program's rules are written in. The mapping is glibc iconv's "CP932"; the
// tables are built from it once, on first use.
#include "platform/core/String.h"

#include <QByteArray>
#include <string>

namespace Cp932 {

// Character for a Shift-JIS code (one byte below 0x100, else lead << 8 | trail);
// 0 when the code is not a character of the code page.
char16_t CodeToChar(unsigned code);
// Shift-JIS code of a character (as above); 0 when the code page cannot write it.
unsigned CharToCode(char16_t ch);
// Code-page-932 byte length of one character: 1 or 2; a character the code page
// cannot write counts as full-width (2).
inline int CharBytes(char16_t ch) {
    if (ch < 0x80) return 1;
    // Kana, kanji and the full-width forms, as the byte measures of strings have them.
    if ((ch >= 0x3000 && ch < 0xE000) || (ch >= 0xF900 && ch < 0xFF61)) return 2;
    unsigned code = CharToCode(ch);
    return (code != 0 && code < 0x100) ? 1 : 2;
}
inline bool IsHalfWidth(char16_t ch) {
    return CharBytes(ch) == 1;
}
inline bool IsFullWidth(char16_t ch) {
    return CharBytes(ch) == 2;
}
// Half-width katakana (0xA1-0xDF).
inline bool IsHalfKana(char16_t ch) {
    return ch >= 0xFF61 && ch <= 0xFF9F;
}
// A lead byte of a double-byte character.
inline bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Byte length of a whole string.
int Length(const CString& s);
int Length(const QString& s);
int Length(QStringView s);
// The longest prefix of at most maxBytes bytes that splits no character.
CString LeftBytes(const CString& s, int maxBytes);
// Padded with blanks (or cut) to exactly n bytes; a full-width character that would
// straddle the end is replaced by a blank.
CString PadBytes(const CString& s, int n);
// Character index of a byte offset (an offset inside a character gives that
// character's index); offsets past the end give the length.
int ByteOffsetToIndex(const CString& s, int byteOffset);
// Byte offset of a character index.
int IndexToByteOffset(const CString& s, int index);

// Conversion. Strict forms report the index of the first character (or byte offset
// of the first sequence) that does not convert and answer false; lenient forms put
// '?' (encoding) or U+FFFD (decoding) in its place.
bool Encode(const QString& text, QByteArray& out, int* badIndex = nullptr);
// Encodes n units into dst, which has room for 2 * n bytes; answers the bytes
// written, or -1 (and the index of the first unit that does not convert).
qsizetype EncodeTo(const char16_t* src, qsizetype n, char* dst, int* badIndex = nullptr);
QByteArray EncodeLenient(const QString& text);
bool Decode(const char* data, size_t size, QString& out, size_t* badOffset = nullptr);
inline bool Decode(const QByteArray& data, QString& out, size_t* badOffset = nullptr) {
    return Decode(data.constData(), size_t(data.size()), out, badOffset);
}
QString DecodeLenient(const char* data, size_t size);
// The same into out, whose buffer is used again when it is large enough.
void DecodeLenientInto(const char* data, size_t size, QString& out);
inline QString DecodeLenient(const QByteArray& data) {
    return DecodeLenient(data.constData(), size_t(data.size()));
}
// True when every character of the text has a code.
bool CanEncode(const QString& text);

} // namespace Cp932

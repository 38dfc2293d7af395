/*
 * Converts between UTF-16 and CP932 and measures text in CP932 bytes. Two tables, filled from
 * iconv on first use and only read afterwards, serve all conversions, so iconv is not called per
 * string. The strict functions stop at the first character or byte that does not convert and
 * report where it is; the lenient ones put a substitute there and go on. The measuring functions
 * count bytes without encoding, and so let callers cut and pad text without splitting a
 * double-byte character.
 */
#include "platform/core/Cp932.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace Cp932 {
namespace {

// Both directions as flat tables: code -> character and character -> code.
struct Tables {
    // Indexed by a single byte or by lead << 8 | trail; 0 means that the code has no character.
    std::array<char16_t, 0x10000> toChar{};
    // 0 means that the character has no code. U+0000 also has 0 here, so users of this table
    // handle characters below 0x80 first.
    std::array<std::uint16_t, 0x10000> toCode{};
    std::array<bool, 0x100> singleValid{};

    Tables() {
        // Naming the byte order keeps a byte order mark out of the converted output.
        iconv_t dec = iconv_open("UTF-16LE", "CP932");
        iconv_t enc = iconv_open("CP932", "UTF-16LE");
        if (dec == iconv_t(-1) || enc == iconv_t(-1))
            throw std::runtime_error("iconv has no CP932 converter");
        // Answers 0 unless the whole input becomes exactly one UTF-16 unit, the only result a
        // table entry can hold.
        auto decode = [&](const unsigned char* in, size_t n) -> char16_t {
            char inBuf[2] = {char(in[0]), n > 1 ? char(in[1]) : '\0'};
            char outBuf[8];
            char* ip = inBuf;
            char* op = outBuf;
            size_t il = n, ol = sizeof outBuf;
            // Clears whatever state a failed conversion left behind, so each code is tried on its
            // own.
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
            if (iconv(dec, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || sizeof outBuf - ol != 2)
                return 0;
            return char16_t(static_cast<unsigned char>(outBuf[0]) |
                            (static_cast<unsigned char>(outBuf[1]) << 8));
        };
        for (unsigned b = 0; b < 0x100; ++b) {
            // A lead byte alone is no character; its singleValid entry stays false.
            if (IsLeadByte(static_cast<unsigned char>(b))) continue;
            unsigned char in[1] = {static_cast<unsigned char>(b)};
            char16_t ch = decode(in, 1);
            // Byte 0 truly decodes to 0, which would otherwise look like a failure.
            if (ch != 0 || b == 0) {
                toChar[b] = ch;
                singleValid[b] = true;
            }
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                unsigned char in[2] = {static_cast<unsigned char>(lead),
                                       static_cast<unsigned char>(trail)};
                // For example 0x82 and 0xA0 fill entry 0x82A0 with U+3042. Pairs that do not
                // decode store 0.
                toChar[lead << 8 | trail] = decode(in, 2);
            }
        }
        // The code a character encodes to is iconv's choice: several codes (NEC and
        // IBM extensions) decode to one character, and only one of them is written.
        for (unsigned code = 0; code < 0x10000; ++code) {
            char16_t ch = toChar[code];
            // Skips codes without a character and characters already given their code by an
            // earlier duplicate.
            if (ch == 0 || toCode[ch] != 0) continue;
            char inBuf[2] = {char(ch & 0xFF), char(ch >> 8)};
            char outBuf[4];
            char* ip = inBuf;
            char* op = outBuf;
            size_t il = 2, ol = sizeof outBuf;
            iconv(enc, nullptr, nullptr, nullptr, nullptr);
            // A character that iconv decodes but will not encode keeps 0 and counts as not
            // convertible.
            if (iconv(enc, &ip, &il, &op, &ol) == size_t(-1)) continue;
            size_t n = sizeof outBuf - ol;
            if (n == 1)
                toCode[ch] = static_cast<unsigned char>(outBuf[0]);
            else if (n == 2)
                toCode[ch] = std::uint16_t(static_cast<unsigned char>(outBuf[0]) << 8 |
                                           static_cast<unsigned char>(outBuf[1]));
        }
        iconv_close(dec);
        iconv_close(enc);
    }
};

const Tables& T() {
    // Built once, at the first call, even when several threads arrive together. If the constructor
    // throws, the next call tries again.
    static const Tables tables;
    return tables;
}

} // namespace

// Answers 0 for an invalid code as well as for code 0, so a caller that must tell them apart has
// to check the code itself.
char16_t CodeToChar(unsigned code) {
    if (code >= 0x10000) return 0;
    if (code < 0x100 && !T().singleValid[code]) return 0;
    return T().toChar[code];
}

unsigned CharToCode(char16_t ch) {
    // ASCII is its own code and needs no table. For any other character a result of 0 means that
    // it cannot be encoded.
    if (ch < 0x80) return ch;
    return T().toCode[ch];
}

namespace {

// CharBytes for the measures of whole strings, which address layouts take
// many times a card: nothing from the kana and kanji to the private-use area,
// nor from the compatibility ideographs to the full-width forms, is written in
// one byte, so most characters need no table.
inline int UnitBytes(char16_t ch, const Tables& t) {
    if (ch < 0x80) return 1;
    // The second range stops short of U+FF61, where the half-width katakana begin: U+FF71, for
    // one, is the single byte 0xB1.
    if ((ch >= 0x3000 && ch < 0xE000) || (ch >= 0xF900 && ch < 0xFF61)) return 2;
    const unsigned code = t.toCode[ch];
    // A character without a code counts as two bytes.
    return (code != 0 && code < 0x100) ? 1 : 2;
}

} // namespace

int Length(QStringView s) {
    // Fetched once for the whole string, so the loop does not go through T() for each character.
    const Tables& t = T();
    int n = 0;
    for (QChar c : s)
        n += UnitBytes(c.unicode(), t);
    return n;
}

int Length(const QString& s) {
    return Length(QStringView(s));
}

int Length(const CString& s) {
    return Length(s.q());
}

// Answers the longest prefix that fits in maxBytes. A two-byte character that would cross the
// limit is left out whole: "A" followed by U+3042 takes 1 + 2 bytes, so a limit of 2 leaves just
// "A".
CString LeftBytes(const CString& s, int maxBytes) {
    const QString& q = s.q();
    const Tables& t = T();
    int bytes = 0, i = 0;
    for (; i < q.size(); ++i) {
        int w = UnitBytes(q.at(i).unicode(), t);
        if (bytes + w > maxBytes) break;
        bytes += w;
    }
    return CString(q.left(i));
}

CString PadBytes(const CString& s, int n) {
    CString cut = LeftBytes(s, n);
    // Measured again because the cut can end one byte short of n; in the example above one space
    // then fills the field to 2 bytes.
    int len = Length(cut);
    QString out = cut.q();
    out.append(QString(n - len, QChar(u' ')));
    return CString(std::move(out));
}

// An offset on the second byte of a character answers that character: with "A" and U+3042, offsets
// 1 and 2 both give index 1. An offset at or past the end gives the string's length.
int ByteOffsetToIndex(const CString& s, int byteOffset) {
    const QString& q = s.q();
    const Tables& t = T();
    int bytes = 0;
    for (int i = 0; i < q.size(); ++i) {
        int w = UnitBytes(q.at(i).unicode(), t);
        if (byteOffset < bytes + w) return i;
        bytes += w;
    }
    return int(q.size());
}

// The way back from ByteOffsetToIndex, always to the first byte of a character. An index past the
// end gives the length of the whole string in bytes, a negative one gives 0.
int IndexToByteOffset(const CString& s, int index) {
    const QString& q = s.q();
    const Tables& t = T();
    int bytes = 0;
    for (int i = 0; i < index && i < q.size(); ++i)
        bytes += UnitBytes(q.at(i).unicode(), t);
    return bytes;
}

// dst must have room for two bytes per source unit; no terminator is written. Answers the number
// of bytes, or -1 with badIndex at the first character that has no code. On success badIndex is
// -1.
qsizetype EncodeTo(const char16_t* src, qsizetype n, char* dst, int* badIndex) {
    const Tables& t = T();
    char* p = dst;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ch = src[i];
        if (ch < 0x80) {
            *p++ = char(ch);
            continue;
        }
        unsigned code = t.toCode[ch];
        if (code == 0) {
            if (badIndex) *badIndex = int(i);
            return -1;
        }
        if (code < 0x100) {
            *p++ = char(code);
        } else {
            *p++ = char(code >> 8);
            *p++ = char(code & 0xFF);
        }
    }
    if (badIndex) *badIndex = -1;
    return p - dst;
}

bool Encode(const QString& text, QByteArray& out, int* badIndex) {
    const auto* src = reinterpret_cast<const char16_t*>(text.constData());
    // No UTF-16 unit takes more than two bytes, so this is the largest possible result; it is cut
    // to size below.
    out.resize(text.size() * 2);
    int bad = -1;
    qsizetype n = EncodeTo(src, text.size(), out.data(), &bad);
    if (badIndex) *badIndex = bad;
    // EncodeTo answered -1 and not a length, so the part before bad, which is known to convert, is
    // encoded again to get its size.
    if (n < 0) {
        // Keeps what precedes the first character that does not convert.
        out.truncate(EncodeTo(src, bad, out.data()));
        return false;
    }
    out.truncate(n);
    return true;
}

QByteArray EncodeLenient(const QString& text) {
    const Tables& t = T();
    QByteArray out;
    out.resize(text.size() * 2);
    char* p = out.data();
    for (QChar c : text) {
        char16_t ch = c.unicode();
        unsigned code = ch < 0x80 ? ch : t.toCode[ch];
        // The test for 0x80 keeps U+0000, whose code is rightly 0, from becoming a question mark.
        if (ch >= 0x80 && code == 0) code = '?';
        if (code < 0x100) {
            *p++ = char(code);
        } else {
            *p++ = char(code >> 8);
            *p++ = char(code & 0xFF);
        }
    }
    out.truncate(p - out.data());
    return out;
}

namespace {
// Strict decides at compile time what an invalid byte does: stop and report its offset, or yield
// U+FFFD and go on.
template <bool Strict>
bool DecodeImpl(const char* data, size_t size, QString& out, size_t* badOffset) {
    const Tables& t = T();
    // Each character uses up at least one byte, so size units are always enough.
    out.resize(qsizetype(size));
    QChar* dst = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < size) {
        unsigned char b = s[i];
        if (b < 0x80) {
            *dst++ = QChar(char16_t(b));
            ++i;
            continue;
        }
        char16_t ch = 0;
        // Stays 1 when a pair is invalid, so the second byte is looked at again by itself: 0x82
        // 0x0A decodes leniently to U+FFFD and a line feed, and the line break is not lost.
        size_t used = 1;
        if (IsLeadByte(b)) {
            // A lead byte at the very end has no partner and is handled as invalid.
            if (i + 1 < size) {
                ch = t.toChar[unsigned(b) << 8 | s[i + 1]];
                if (ch != 0) used = 2;
            }
        } else if (t.singleValid[b]) {
            ch = t.toChar[b];
        }
        if (ch == 0) {
            if (Strict) {
                // out keeps the text decoded before the invalid byte.
                out.truncate(dst - out.data());
                if (badOffset) *badOffset = i;
                return false;
            }
            ch = 0xFFFD;
        }
        *dst++ = QChar(ch);
        i += used;
    }
    out.truncate(dst - out.data());
    // Marks success, as 0 would be a real offset.
    if (badOffset) *badOffset = size_t(-1);
    return true;
}
} // namespace

bool Decode(const char* data, size_t size, QString& out, size_t* badOffset) {
    return DecodeImpl<true>(data, size, out, badOffset);
}

QString DecodeLenient(const char* data, size_t size) {
    QString out;
    DecodeImpl<false>(data, size, out, nullptr);
    return out;
}

// Decodes into the caller's string, replacing its content, so one QString can serve many calls.
void DecodeLenientInto(const char* data, size_t size, QString& out) {
    DecodeImpl<false>(data, size, out, nullptr);
}

// Applies the same test as EncodeTo but needs no output buffer; an empty text passes.
bool CanEncode(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80 && CharToCode(c.unicode()) == 0) return false;
    return true;
}

} // namespace Cp932

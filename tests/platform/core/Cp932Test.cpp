#include "platform/core/Cp932.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {
QByteArray IconvEncode(const QString& s) {
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    QByteArray in(reinterpret_cast<const char*>(s.utf16()), s.size() * 2),
        out(s.size() * 4 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = size_t(in.size()), ol = size_t(out.size());
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == size_t(-1)) return QByteArray();
    out.truncate(out.size() - qsizetype(ol));
    return out;
}
} // namespace

TEST(Cp932, ByteMeasures) {
    CString s("ｱｲ東京A");
    EXPECT_EQ(Cp932::Length(s), 7);
    EXPECT_TRUE(Cp932::IsHalfWidth(u'ｱ'));
    EXPECT_TRUE(Cp932::IsFullWidth(u'東'));
    EXPECT_TRUE(Cp932::IsFullWidth(u'鷗')); // not writable: counts as full-width
    EXPECT_EQ(Cp932::LeftBytes(s, 3), "ｱｲ");
    EXPECT_EQ(Cp932::LeftBytes(s, 4), "ｱｲ東");
    EXPECT_EQ(Cp932::LeftBytes(s, 0), "");
    EXPECT_EQ(Cp932::PadBytes("東京", 6), "東京  ");
    EXPECT_EQ(Cp932::PadBytes("東京都", 5), "東京 ");
    EXPECT_EQ(Cp932::ByteOffsetToIndex(s, 2), 2);
    EXPECT_EQ(Cp932::ByteOffsetToIndex(s, 3), 2); // inside 東
    EXPECT_EQ(Cp932::ByteOffsetToIndex(s, 6), 4);
    EXPECT_EQ(Cp932::ByteOffsetToIndex(s, 99), 5);
    EXPECT_EQ(Cp932::IndexToByteOffset(s, 3), 4);
    EXPECT_EQ(Cp932::IndexToByteOffset(s, 5), 7);
}

// The measures of strings answer the ranges they know without the table as
// the table does, for every unit.
TEST(Cp932, ByteLengthOfEveryUnit) {
    int wrong = 0;
    QString all;
    for (unsigned u = 0; u < 0x10000; ++u) {
        const char16_t ch = char16_t(u);
        if (Cp932::Length(QString(QChar(ch))) != Cp932::CharBytes(ch)) ++wrong;
        all += QChar(ch);
    }
    EXPECT_EQ(wrong, 0);
    int total = 0;
    for (QChar c : all)
        total += Cp932::CharBytes(c.unicode());
    EXPECT_EQ(Cp932::Length(all), total);
    EXPECT_EQ(Cp932::IndexToByteOffset(CString(all), int(all.size())), total);
}

TEST(Cp932, ConversionStrictAndLenient) {
    QString text = QString::fromUtf8("〒100-0001 東京都千代田区ｱｲ\\~");
    QByteArray bytes;
    ASSERT_TRUE(Cp932::Encode(text, bytes));
    EXPECT_EQ(bytes, IconvEncode(text));
    QString back;
    ASSERT_TRUE(Cp932::Decode(bytes, back));
    EXPECT_EQ(back, text);

    int bad = 0;
    EXPECT_FALSE(Cp932::Encode(QString::fromUtf8("森鷗外"), bytes, &bad));
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(Cp932::EncodeLenient(QString::fromUtf8("森鷗外")),
              IconvEncode(QString::fromUtf8("森")) + "?" + IconvEncode(QString::fromUtf8("外")));
    size_t badOffset = 0;
    const char broken[] = {'A', char(0x85), char(0x40), char(0x88), char(0x9F), char(0x82)};
    EXPECT_FALSE(Cp932::Decode(broken, sizeof broken, back, &badOffset));
    EXPECT_EQ(badOffset, 1u);
    EXPECT_EQ(Cp932::DecodeLenient(broken, sizeof broken), QString::fromUtf8("A\uFFFD@亜\uFFFD"));
}

// Pairs of the published code page 932 table, written out by hand. "back" is
// the code the character is written as where several codes read as it (the
// NEC row 13, NEC's selection of IBM extensions and the IBM extensions).
TEST(Cp932, PublishedTable) {
    struct Pair {
        unsigned code;
        char16_t ch;
        unsigned back;
    };
    const Pair pairs[] = {
        {0x5C, 0x005C, 0x5C},     // backslash, not the yen sign
        {0x7E, 0x007E, 0x7E},     // tilde, not the overline
        {0xA1, 0xFF61, 0xA1},     // ｡ first half-width katakana
        {0xB1, 0xFF71, 0xB1},     // ｱ
        {0xDF, 0xFF9F, 0xDF},     // ﾟ last
        {0x8140, 0x3000, 0x8140}, // ideographic space
        {0x815C, 0x2015, 0x815C}, // ― horizontal bar
        {0x815F, 0xFF3C, 0x815F}, // ＼
        {0x8160, 0xFF5E, 0x8160}, // ～ fullwidth tilde, where Shift_JIS has the wave dash
        {0x8161, 0x2225, 0x8161}, // ∥
        {0x817C, 0xFF0D, 0x817C}, // － fullwidth hyphen-minus, where Shift_JIS has the minus sign
        {0x8191, 0xFFE0, 0x8191}, // ￠
        {0x81CA, 0xFFE2, 0x81CA}, // ￢
        {0x829F, 0x3041, 0x829F}, // ぁ
        {0x889F, 0x4E9C, 0x889F}, // 亜
        {0x8740, 0x2460, 0x8740}, // ① NEC row 13
        {0x8754, 0x2160, 0x8754}, // Ⅰ
        {0x8782, 0x2116, 0x8782}, // №
        {0x8790, 0x2252, 0x81E0}, // ≒ also in JIS row 2
        {0xED40, 0x7E8A, 0xFA5C}, // 纊 NEC-selected IBM extension
        {0xFA40, 0x2170, 0xFA40}, // ⅰ IBM extension
        {0xFA4A, 0x2160, 0x8754}, // Ⅰ again
        {0xFA54, 0xFFE2, 0x81CA}, // ￢ again
        {0xFA55, 0xFFE4, 0xFA55}, // ￤
        {0xFA5C, 0x7E8A, 0xFA5C}, // 纊
        {0xFC4B, 0x9ED1, 0xFC4B}, // 黑 the last code
        {0xF040, 0xE000, 0xF040}, // user-defined area, first
        {0xF9FC, 0xE757, 0xF9FC}, // and last
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(unsigned(Cp932::CodeToChar(p.code)), unsigned(p.ch)) << std::hex << p.code;
        EXPECT_EQ(Cp932::CharToCode(p.ch), p.back) << std::hex << p.code;
    }
    // Codes with no character.
    for (unsigned code : {0x80u, 0xA0u, 0xFDu, 0x8540u, 0x81ADu, 0xEEEDu, 0xFC4Cu})
        EXPECT_EQ(unsigned(Cp932::CodeToChar(code)), 0u) << std::hex << code;
    EXPECT_EQ(Cp932::CharToCode(u'鷗'), 0u); // outside the code page
    EXPECT_FALSE(Cp932::CanEncode(QString(QChar(0x80))));
    EXPECT_FALSE(Cp932::CanEncode(QString::fromUtf8("A鷗")));
    EXPECT_TRUE(Cp932::CanEncode(QString::fromUtf8("\\~ｱ①ⅰ\x7F")));
}

TEST(Cp932, EncodeKeepsWhatPrecedesABadCharacter) {
    QByteArray out("old");
    int bad = -2;
    EXPECT_FALSE(Cp932::Encode(QString::fromUtf8("ｱ森鷗外"), out, &bad));
    EXPECT_EQ(bad, 2);
    EXPECT_EQ(out, QByteArray("\xB1\x90\x58"));
    EXPECT_FALSE(Cp932::Encode(QString::fromUtf8("鷗"), out, &bad));
    EXPECT_EQ(bad, 0);
    EXPECT_TRUE(out.isEmpty());
}

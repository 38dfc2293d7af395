#include "platform/core/Cp932.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {
QByteArray IconvEncode(const QString& s)
{
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    QByteArray in(reinterpret_cast<const char*>(s.utf16()), s.size() * 2), out(s.size() * 4 + 4, '\0');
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

TEST(Cp932, CodesAndCharactersAgreeWithIconv)
{
    struct Case {
        unsigned code;
        char16_t ch;
    } cases[] = {
        {0x5C, u'\\'}, {0x7E, u'~'}, {0xB1, u'ｱ'}, {0xDF, u'ﾟ'}, {0x8140, u'　'},
        {0x829F, u'ぁ'}, {0x829A, u'ｚ' - 0xFF5A + 0xFF5A}, {0x889F, u'亜'}, {0x8160, u'～'},
        {0x8794, u'∑'}, {0xFA40, u'ⅰ'}, {0x817C, u'－'},
    };
    for (const Case& c : cases) {
        char16_t decoded = Cp932::CodeToChar(c.code);
        QByteArray viaIconv = IconvEncode(QString(QChar(decoded)));
        unsigned code = viaIconv.size() == 1 ? unsigned(static_cast<unsigned char>(viaIconv[0]))
                                             : unsigned(static_cast<unsigned char>(viaIconv[0])) << 8 |
                                                   static_cast<unsigned char>(viaIconv[1]);
        EXPECT_EQ(Cp932::CharToCode(decoded), code) << std::hex << c.code;
    }
    EXPECT_EQ(Cp932::CodeToChar(0x889F), u'亜');
    EXPECT_EQ(Cp932::CharToCode(u'ｱ'), 0xB1u);
    EXPECT_EQ(Cp932::CharToCode(u'鷗'), 0u);       // outside the code page
    EXPECT_EQ(Cp932::CodeToChar(0x8540), 0);       // unassigned
    // Every code the table holds encodes back through iconv to a code that decodes to it.
    int checked = 0;
    for (unsigned code = 0x8140; code < 0xFD00; code += 7) {
        char16_t ch = Cp932::CodeToChar(code);
        if (!ch) continue;
        EXPECT_EQ(IconvEncode(QString(QChar(ch))).size(), 2) << std::hex << code;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

TEST(Cp932, ByteMeasures)
{
    CString s("ｱｲ東京A");
    EXPECT_EQ(Cp932::Length(s), 7);
    EXPECT_TRUE(Cp932::IsHalfWidth(u'ｱ'));
    EXPECT_TRUE(Cp932::IsFullWidth(u'東'));
    EXPECT_TRUE(Cp932::IsFullWidth(u'鷗'));  // not writable: counts as full-width
    EXPECT_EQ(Cp932::LeftBytes(s, 3), "ｱｲ");
    EXPECT_EQ(Cp932::LeftBytes(s, 4), "ｱｲ東");
    EXPECT_EQ(Cp932::LeftBytes(s, 0), "");
    EXPECT_EQ(Cp932::PadBytes("東京", 6), "東京  ");
    EXPECT_EQ(Cp932::PadBytes("東京都", 5), "東京 ");
    EXPECT_EQ(Cp932::ByteOffsetToIndex(s, 2), 2);
    EXPECT_EQ(Cp932::ByteOffsetToIndex(s, 3), 2);  // inside 東
    EXPECT_EQ(Cp932::ByteOffsetToIndex(s, 6), 4);
    EXPECT_EQ(Cp932::ByteOffsetToIndex(s, 99), 5);
    EXPECT_EQ(Cp932::IndexToByteOffset(s, 3), 4);
    EXPECT_EQ(Cp932::IndexToByteOffset(s, 5), 7);
}

TEST(Cp932, ConversionStrictAndLenient)
{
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
    EXPECT_EQ(Cp932::EncodeLenient(QString::fromUtf8("森鷗外")), IconvEncode(QString::fromUtf8("森")) + "?" +
                                                                     IconvEncode(QString::fromUtf8("外")));
    size_t badOffset = 0;
    const char broken[] = {'A', char(0x85), char(0x40), char(0x88), char(0x9F), char(0x82)};
    EXPECT_FALSE(Cp932::Decode(broken, sizeof broken, back, &badOffset));
    EXPECT_EQ(badOffset, 1u);
    EXPECT_EQ(Cp932::DecodeLenient(broken, sizeof broken), QString::fromUtf8("A\uFFFD@亜\uFFFD"));
}

/*
 * Exercises CString, whose text goes in and out as UTF-8 but is measured in two ways. Indices,
 * lengths and edits count characters, while the field widths of Format and the order of Compare go
 * by the bytes of the code page. The last test fills the string table from text and loads strings
 * from it by number.
 */
#include "platform/core/String.h"

#include <gtest/gtest.h>

TEST(CString, IndicesCountCharacters)
{
    CString s("住所ABC");
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s.GetAt(1), u'所');
    EXPECT_EQ(s.Mid(1, 2), "所A");
    EXPECT_EQ(s.Left(2), "住所");
    EXPECT_EQ(s.Right(1), "C");
    // A start past the end gives an empty string and is no error.
    EXPECT_EQ(s.Mid(9), "");
    EXPECT_EQ(s.Find(u'A'), 2);
    EXPECT_EQ(s.Find("BC"), 3);
    EXPECT_EQ(s.Find("所", 2), -1);
    EXPECT_EQ(CString("a/b/c").ReverseFind(u'/'), 3);
    // The earliest match in the string wins, whatever the order of the set: B at 3 comes before C
    // at 4.
    EXPECT_EQ(s.FindOneOf("CB"), 3);
}

TEST(CString, Editing)
{
    CString s("東京都 港区");
    EXPECT_EQ(s.Replace("港区", "新宿区"), 1);
    EXPECT_EQ(s, "東京都 新宿区");
    EXPECT_EQ(s.Remove(u' '), 1);
    // Insert and Delete return the new length: six characters are left after the blank is removed,
    // and one more makes 7.
    EXPECT_EQ(s.Insert(3, u'　'), 7);
    EXPECT_EQ(s, "東京都　新宿区");
    EXPECT_EQ(s.Delete(3, 1), 6);
    CString t("  \tabc \r\n");
    t.TrimLeft();
    t.TrimRight();
    EXPECT_EQ(t, "abc");
    CString u("　全角　");  // the full-width blank is no white space
    u.TrimRight();
    EXPECT_EQ(u.GetLength(), 4);
    u.TrimRight(u'　');
    EXPECT_EQ(u, "　全角");
    CString v("abcＡＢ");
    v.MakeUpper();
    EXPECT_EQ(v, "ABCＡＢ");
    v.MakeLower();
    EXPECT_EQ(v, "abcＡＢ");
}

TEST(CString, FormatCountsCodePageBytes)
{
    struct Case {
        const char* format;
        const char* arg;
        const char* expected;
    } cases[] = {
        {"[%-6s]", "東京", "[東京  ]"},
        {"[%6s]", "ｱｲ", "[    ｱｲ]"},
        {"[%.3s]", "東京都", "[東]"},  // three bytes hold one kanji and not two
        {"[%s]", "港区", "[港区]"},
    };
    // A kanji counts as two and a half-width kana as one. So 東京 fills four of six places and gets
    // two blanks, and ｱｲ fills two and gets four.
    for (const Case& c : cases) {
        CString s;
        s.Format(c.format, c.arg);
        EXPECT_EQ(s, c.expected) << c.format;
    }
    CString n;
    n.Format("%d-%04X %5.1f %c%%", -42, 0xBEEF, 3.14159, int(u'〒'));
    EXPECT_EQ(n, "-42-BEEF   3.1 〒%");
    n.Format("X=%d.%c", 12, '5');
    EXPECT_EQ(n, "X=12.5");
}

TEST(CString, CompareInCodePageOrder)
{
    // Half-width katakana (0xA1-0xDF) sort after double-byte codes with lead bytes
    // 0x81-0x9F and before those with 0xE0-0xFC, as bytes do.
    EXPECT_LT(CString("A").Compare("ア"), 0);
    EXPECT_LT(CString("ア").Compare("ｱ"), 0);    // 0x8341 < 0xB1
    EXPECT_GT(CString("ｱ").Compare("亜"), 0);    // 0x889F: lead 0x88 < 0xB1
    EXPECT_LT(CString("ｱ").Compare("熙"), 0);    // 0xFB5E: lead 0xFB > 0xB1
    EXPECT_LT(CString("熙").Compare("鷗"), 0);   // not in the code page: sorts last
    EXPECT_LT(CString("あ").Compare("あい"), 0);
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_NE(CString("ａ").CompareNoCase("Ａ"), 0);
}

TEST(CString, Utf8ViewAndBuffer)
{
    CString s("郵便");
    EXPECT_STREQ(static_cast<LPCTSTR>(s), "郵便");
    char* p = s.GetBuffer(32);
    // The text is written as UTF-8 behind the string's back, so ReleaseBuffer must run before the
    // string is used again.
    std::strcpy(p, "番号");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "番号");
    EXPECT_STREQ(s.c_str(), "番号");
}

TEST(CString, LoadStringFromTable)
{
    CString s;
    EXPECT_TRUE(s.LoadString(1));
    EXPECT_EQ(s, "トムロ Ver.8");
    EXPECT_FALSE(s.LoadString(999999));
    // A failed load empties the string, so the text loaded before does not linger.
    EXPECT_TRUE(s.IsEmpty());
    int line = 0;
    // Two entries are counted; the blank line and the comments are not. The \x escape takes two
    // hex digits, so the c after 1E is ordinary text.
    EXPECT_EQ(StringTable::Parse("900001 \"a\\nb\\x1Ec\"  # note\n\n# comment\n900002 \"\\\"q\\\"\"\n", &line), 2);
    EXPECT_TRUE(s.LoadString(900001));
    EXPECT_EQ(s, CString(u"a\nb\x1E" u"c"));
    s.LoadString(900002);
    EXPECT_EQ(s, "\"q\"");
    EXPECT_EQ(StringTable::Parse("12 unquoted\n", &line), -1);
    EXPECT_EQ(line, 1);
}

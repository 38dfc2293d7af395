/*
 * Checks how font faces are listed, looked up and stored. Enumeration reports each face to a
 * callback, lookup by name fills a LOGFONT, and the record is then compared and converted to its
 * file bytes and back. Face names are held as UTF-8 but limited by their length in code page 932,
 * so the last two tests try names around that limit.
 */
#include "platform/gdi/FontEnum.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FontEnum, WindowsFacesAndTheirVerticalForms) {
    QStringList faces;
    EnumFontFamilies(
        nullptr, nullptr,
        [](const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM p) {
            EXPECT_EQ(type, DWORD(TRUETYPE_FONTTYPE));
            // A lambda without captures can serve as a plain callback function, so the list
            // travels through the LPARAM.
            reinterpret_cast<QStringList*>(p)->append(QString::fromUtf8(lf->lfFaceName));
            return 1;
        },
        reinterpret_cast<LPARAM>(&faces));
    for (const char* f : {"ＭＳ 明朝", "@ＭＳ 明朝", "ＭＳ Ｐゴシック", "IPAexMincho"})
        EXPECT_TRUE(faces.contains(QString::fromUtf8(f))) << f;
    // The connected cursive fonts are not installed here.
    EXPECT_FALSE(faces.contains(QString::fromUtf8("ＡＲ行楷連綿体Ｈ")));

    int calls = 0;
    EnumFontFamilies(
        nullptr, nullptr,
        [](const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM p) {
            // Returning 0 ends the enumeration: the first call returns 1 and the second 0, so the
            // count stops at 2.
            return ++*reinterpret_cast<int*>(p) < 2 ? 1 : 0;
        },
        reinterpret_cast<LPARAM>(&calls));
    EXPECT_EQ(calls, 2);
}

TEST(FontEnum, AvailabilityAndLogFonts) {
    EXPECT_TRUE(IsFontAvailable("ＭＳ 明朝"));
    EXPECT_TRUE(IsFontAvailable("@ＭＳ ゴシック"));
    EXPECT_FALSE(IsFontAvailable("ＡＲ行楷連綿体Ｈ"));
    EXPECT_FALSE(IsFontAvailable(""));
    LOGFONT lf;
    ASSERT_TRUE(GetLogFont("ＭＳ Ｐゴシック", &lf));
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    // The low four bits hold the pitch and the bits above them the family.
    EXPECT_EQ(lf.lfPitchAndFamily & 0x0F, VARIABLE_PITCH);
    EXPECT_EQ(lf.lfHeight, 0);
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ Ｐゴシック");
    ASSERT_TRUE(GetLogFont("ＭＳ 明朝", &lf));
    EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    EXPECT_FALSE(GetLogFont("No Such Face", &lf));
}

TEST(FontEnum, LogFontRecordsCompareAndTravel) {
    LOGFONT a, b;
    GetLogFont("ＭＳ 明朝", &a);
    b = a;
    EXPECT_EQ(CompareLogFont(a, b), 0);
    // Comparing bytes also takes in what follows the NUL in the face name.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    b.lfHeight = -10;
    EXPECT_NE(CompareLogFont(a, b), 0);
    BYTE bytes[LOGFONT_FILE_SIZE];
    LogFontToBytes(a, bytes);
    // The face follows five four-byte numbers and eight single bytes, 20 + 8 = 28.
    EXPECT_EQ(bytes[28], 0x82); // "Ｍ" in code page 932
    EXPECT_EQ(bytes[29], 0x6C);
    LOGFONT back;
    LogFontFromBytes(bytes, back);
    EXPECT_EQ(CompareLogFont(a, back), 0);
    // A face longer than 31 code-page-932 bytes is cut at a character.
    LOGFONT longFace;
    // Seventeen kana need 34 bytes. Fifteen take 30, and a sixteenth would need 32, so byte 31
    // stays unused. FALSE reports the cut.
    EXPECT_FALSE(longFace.SetFaceName("あいうえおかきくけこさしすせそたち"));
    EXPECT_STREQ(longFace.lfFaceName, "あいうえおかきくけこさしすせそ");
}

TEST(FontEnum, FaceNamesAreWrittenWholeUpTo31CodePageBytes) {
    const struct {
        const char* face;
        const char* written;
        // False only where the name was cut; a replaced bad byte still counts as whole.
        bool whole;
    } cases[] = {
        {"Arial", "Arial", true},
        {"ＭＳ 明朝", "ＭＳ 明朝", true},
        {"", "", true},
        {"abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz01234", true}, // 31 bytes
        {"abcdefghijklmnopqrstuvwxyz012345", "abcdefghijklmnopqrstuvwxyz01234", false},
        {"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ", true}, // 60 bytes, 20 in 932
        {"あいうえおかきくけこ", "あいうえおかきくけこ", true},
        {"bad \xFF face", "bad \xEF\xBF\xBD face", true}, // not UTF-8: the replacement
    };
    for (const auto& c : cases) {
        LOGFONT lf;
        // Filled with a letter first, so that bytes SetFaceName leaves untouched show up in the
        // check of the tail.
        std::memset(lf.lfFaceName, 'x', sizeof lf.lfFaceName);
        EXPECT_EQ(lf.SetFaceName(c.face), c.whole ? TRUE : FALSE) << c.face;
        EXPECT_STREQ(lf.lfFaceName, c.written) << c.face;
        // The rest is NUL-filled, so that LOGFONTs compare by their bytes.
        for (size_t i = std::strlen(lf.lfFaceName); i < sizeof lf.lfFaceName; ++i)
            ASSERT_EQ(lf.lfFaceName[i], 0) << c.face;
    }
}

} // namespace

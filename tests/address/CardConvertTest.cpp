/*
 * Checks the CardConvert functions against fixed inputs: old postal codes cut to length, readings
 * taken from company names, and the honorific chosen for export.
 */
#include "address/CardConvert.h"

#include <gtest/gtest.h>

namespace {

struct ZipCase {
    const char* code;
    BOOL five;
    const char* kept;
};
// With five set, the code ends after its fifth digit, otherwise after its third; the mark and the
// hyphen do not count, so "〒123-4567" becomes "〒123-45". Shorter codes and text without digits
// stay as they are.
const ZipCase kZips[] = {
    {"123", FALSE, "123"},
    {"123-45", TRUE, "123-45"},
    {"〒123-4567", TRUE, "〒123-45"},
    {"1234567", FALSE, "123"},
    {"12345", TRUE, "12345"},
    {"〒123", TRUE, "〒123"},
    {"abc", TRUE, "abc"},
    {"", TRUE, ""},
};

TEST(CardConvert, OlderZipKept) {
    for (const ZipCase& c : kZips)
        EXPECT_EQ(CardConvert::KeepOldZip(c.code, c.five).ToStdString(), c.kept) << c.code;
}

// The reading is the leading run of letters, digits or kana in half width; it ends at the first
// kanji, so a name starting with kanji gives none.
TEST(CardConvert, CompanyReading) {
    EXPECT_EQ(CardConvert::ReadingFromCompany("ABC商事").ToStdString(), "ABC");
    EXPECT_EQ(CardConvert::ReadingFromCompany("ＡＢＣ－１").ToStdString(), "ABC-1");
    EXPECT_EQ(CardConvert::ReadingFromCompany("カブシキ商会").ToStdString(), "ｶﾌﾞｼｷ");
    EXPECT_EQ(CardConvert::ReadingFromCompany("山田商店").ToStdString(), "");
}

TEST(CardConvert, ExportHonorifics) {
    using C = CardConvert::HonorificContext;
    EXPECT_EQ(CardConvert::ExportHonorific(3, C{"", "山田", "", "", ""}, "様").ToStdString(), "様");
    // A "*" in the first context field suppresses the honorific, while 殿 there replaces the given
    // 様. For item 3, a context holding only a department gives 御中.
    EXPECT_EQ(CardConvert::ExportHonorific(3, C{"*", "山田", "", "", ""}, "様").ToStdString(), "");
    EXPECT_EQ(CardConvert::ExportHonorific(3, C{"", "", "", "", "営業部"}, "様").ToStdString(),
              "御中");
    EXPECT_EQ(CardConvert::ExportHonorific(7, C{"", "", "", "ABC", ""}, "様").ToStdString(), "");
    EXPECT_EQ(CardConvert::ExportHonorific(7, C{"殿", "", "", "", ""}, "様").ToStdString(), "殿");
}

} // namespace

/*
 * Pins down how CKstFont keeps a LOGFONT and a growing list of extra values, and how both survive
 * its two storage forms. Stored and Load send a font through an in-memory archive, while the
 * KstFontProfile tests write named values to a fresh profile file and read them back. The forms
 * differ: the archive returns negative angles and heights as unsigned 16-bit numbers, the profile
 * restores their sign. Other tests cover the choice of face, the vertical "@" faces and selection
 * into a device context.
 */
#include "support/KstFont.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/profile/ProfileStore.h"
#include "platform/ui/WinApp.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* const kMincho = "ＭＳ 明朝";
const char* const kGothic = "ＭＳ ゴシック";

// Returns the exact bytes that Serialize writes. The cast is needed because one non-const
// Serialize serves both storing and loading.
QByteArray Stored(const CKstFont& font) {
    CMemFile file;
    {
        // The archive buffers its output and flushes it when destroyed, so this inner scope must
        // end before the file's length is read.
        CArchive ar(&file, CArchive::store);
        const_cast<CKstFont&>(font).Serialize(ar);
    }
    QByteArray bytes(qsizetype(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Feeds the bytes to Serialize from the start of a memory file; without the seek, reading would
// begin at the end of what was just written.
void Load(const QByteArray& bytes, CKstFont& font) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    font.Serialize(ar);
}

// Gives each test its own application and profile file, so that values written by one test cannot
// satisfy another.
class KstFontProfile : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, because the fixture object is built anew for each test; the count makes the
        // names font1.json, font2.json and so on.
        static int n = 0;
        ProfileStore::UseFile(TestSupport::TempDir() + QStringLiteral("/font%1.json").arg(++n));
        app = std::make_unique<CWinApp>("FontTest");
        app->SetRegistryKey("Maker");
    }
    void TearDown() override { app.reset(); }
    std::unique_ptr<CWinApp> app;
};

TEST(KstFont, ArchiveBytesArePinned) {
    CKstFont font("Arial", nullptr);
    font.m_lf.lfEscapement = -900;
    font.m_lf.lfOrientation = -900;
    font.SetSize(20, -30);
    font.m_lf.lfWeight = 600;
    font.m_lf.lfItalic = 1;
    font.m_lf.lfStrikeOut = 1;
    font.SetExtraValue(1, 0x11223344);
    // Numbers are little-endian 16-bit words: -900 is 0xFC7C and appears as 7cfc, the height -30
    // is 0xFFE2 and appears as e2ff. The face is led by its length, 5. Weight 600 shrinks to the
    // bold flag 01. Setting extra value 1 alone also stores a zero for index 0, hence the count of
    // two.
    const QByteArray expected = QByteArray::fromHex("05417269616c"     // face
                                                    "7cfc7cfce2ff1400" // esc, orient, height, width
                                                    "01010001" // bold, italic, under, strike
                                                    "0200"     // two extra values
                                                    "0000000044332211");
    EXPECT_EQ(Stored(font).toHex(), expected.toHex());

    CKstFont back;
    Load(expected, back);
    EXPECT_EQ(back.GetFaceName(), "Arial");
    // The words are widened without sign, so -900 comes back as 64636 and the height -30 as 65506.
    // Code that loads a font from an archive has to expect this.
    EXPECT_EQ(back.m_lf.lfEscapement, 65536 - 900);
    EXPECT_EQ(back.m_lf.lfOrientation, 65536 - 900);
    EXPECT_EQ(back.GetSize().cy, 65536 - 30);
    EXPECT_EQ(back.GetSize().cx, 20);
    EXPECT_EQ(back.m_lf.lfWeight, FW_BOLD);
    EXPECT_EQ(back.m_lf.lfItalic, 1);
    EXPECT_EQ(back.m_lf.lfUnderline, 0);
    EXPECT_EQ(back.m_lf.lfStrikeOut, 1);
    EXPECT_EQ(back.GetExtraCount(), 2);
    EXPECT_EQ(back.GetExtraValue(1), 0x11223344u);
    // Setting the direction again replaces the unsigned 64636 by a proper -900.
    back.SetDirection(CKstFont::dirVertical, FALSE);
    EXPECT_EQ(back.m_lf.lfEscapement, -900);
}

TEST(KstFont, WeightsReadBackAsBoldOrNormal) {
    // Only a bold flag is archived, so the exact weight is lost. The boundary lies just above 400:
    // 400 stays normal and 401 becomes 700.
    const struct {
        LONG weight, back;
    } cases[] = {{300, 400}, {400, 400}, {401, 700}, {600, 700}, {900, 700}};
    for (const auto& c : cases) {
        CKstFont font(kMincho, nullptr);
        font.m_lf.lfWeight = c.weight;
        CKstFont back;
        Load(Stored(font), back);
        EXPECT_EQ(back.m_lf.lfWeight, c.back) << c.weight;
    }
}

TEST(KstFont, ExtraValuesAndEquality) {
    CKstFont font(kMincho, nullptr);
    // Reading past the end or at a negative index gives 0 and does not grow the list. Setting
    // index 3 grows it to four values and returns the value that was there before, 0 the first
    // time and 7 the second.
    EXPECT_EQ(font.GetExtraValue(5), 0u);
    EXPECT_EQ(font.SetExtraValue(3, 7), 0u);
    EXPECT_EQ(font.GetExtraCount(), 4);
    EXPECT_EQ(font.SetExtraValue(3, 9), 7u);
    EXPECT_EQ(font.GetExtraValue(-1), 0u);

    CKstFont same(font);
    EXPECT_TRUE(same.IsEqual(font));
    same.SetExtraValue(0, 1);
    EXPECT_TRUE(same.IsNotEqual(font));
    CKstFont longer(font);
    // Index 4 would read as 0 in both fonts, but storing a 0 there makes the list five long, and
    // the length counts in the comparison.
    longer.SetExtraValue(4, 0);
    EXPECT_FALSE(longer.IsEqual(font));
    CKstFont bolder(font);
    bolder.m_lf.lfWeight = FW_BOLD;
    EXPECT_FALSE(bolder.IsEqual(font));
    // CompareLogFont sees only the LOGFONT, so the differing extra value of "same" goes unnoticed
    // here although IsNotEqual reports it.
    EXPECT_EQ(CKstFont::CompareLogFont(&font.m_lf, &same.m_lf), 0);
    EXPECT_EQ(CKstFont::CompareLogFont(&font.m_lf, &bolder.m_lf), -1);
}

TEST(KstFont, FaceFallsBackThroughTheLists) {
    // A fallback list ends with a null pointer. Missing and empty names are skipped, so the third
    // entry is the first one that can be chosen, ahead of the fourth.
    const char* const list[] = {"無い書体", "", kGothic, kMincho, nullptr};
    const char* const none[] = {"無い書体", nullptr};
    // A face that exists wins over the list. When the list is absent or holds nothing usable, a
    // fixed last face is taken.
    const struct {
        const char* face;
        const char* const* fallbacks;
        const char* chosen;
    } cases[] = {
        {kMincho, list, kMincho},
        {"無い書体", list, kGothic},
        {"", list, kGothic},
        {"無い書体", none, "ＭＳ Ｐゴシック"},
        {"無い書体", nullptr, "ＭＳ Ｐゴシック"},
    };
    for (const auto& c : cases) {
        CKstFont font(c.face, c.fallbacks);
        EXPECT_EQ(font.GetFaceName(), c.chosen) << c.face;
        EXPECT_EQ(font.m_lf.lfCharSet, SHIFTJIS_CHARSET) << c.face;
        EXPECT_EQ(font.m_lf.lfWeight, FW_NORMAL) << c.face;
    }
}

TEST(KstFont, NewFaceKeepsSizeDirectionAndStyle) {
    CKstFont font(kMincho, nullptr);
    font.SetSize(10, -40);
    font.SetDirection(CKstFont::dirVertical, FALSE);
    font.m_lf.lfWeight = FW_BOLD;
    font.m_lf.lfUnderline = 1;
    // The character set follows the new face, while size, direction, weight and underline stay as
    // they were set.
    ASSERT_TRUE(font.SetFaceName("Arial", nullptr));
    EXPECT_EQ(font.GetFaceName(), "Arial");
    EXPECT_EQ(font.m_lf.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(font.GetSize().cy, -40);
    EXPECT_EQ(font.GetSize().cx, 10);
    EXPECT_EQ(font.m_lf.lfEscapement, -900);
    EXPECT_EQ(font.m_lf.lfWeight, FW_BOLD);
    EXPECT_EQ(font.m_lf.lfUnderline, 1);

    // The size is kept only if the font already had a face: here the -40 set beforehand is lost
    // and the height becomes 0.
    CKstFont fresh;
    fresh.SetSize(10, -40);
    ASSERT_TRUE(fresh.SetFaceName(kGothic, nullptr));
    EXPECT_EQ(fresh.GetSize().cy, 0) << "a font without a face takes the face's size";
}

TEST(KstFont, DirectionModes) {
    // Escapement is in tenths of a degree, so -900 is a quarter turn clockwise. With adjust TRUE
    // the "@" is added or removed to suit the mode, but Arial never gains one. dirVerticalFace
    // changes the face without turning the line, and dirFromFace takes the direction from the "@"
    // already present.
    const struct {
        const char* face;
        int mode;
        BOOL adjust;
        LONG escapement;
        const char* after;
    } cases[] = {
        {kMincho, CKstFont::dirVertical, TRUE, -900, "@ＭＳ 明朝"},
        {kMincho, CKstFont::dirVerticalFace, TRUE, 0, "@ＭＳ 明朝"},
        {"@ＭＳ 明朝", CKstFont::dirHorizontal, TRUE, 0, kMincho},
        {"@ＭＳ 明朝", CKstFont::dirFromFace, FALSE, -900, "@ＭＳ 明朝"},
        {kMincho, CKstFont::dirFromFace, TRUE, 0, kMincho},
        {kMincho, CKstFont::dirVertical, FALSE, -900, kMincho},
        {"Arial", CKstFont::dirVertical, TRUE, -900, "Arial"},
    };
    for (const auto& c : cases) {
        CKstFont font(c.face, nullptr);
        font.SetDirection(c.mode, c.adjust);
        EXPECT_EQ(font.m_lf.lfEscapement, c.escapement) << c.face << c.mode;
        EXPECT_EQ(font.m_lf.lfOrientation, c.escapement) << c.face << c.mode;
        EXPECT_EQ(font.GetFaceName(), c.after) << c.face << c.mode;
    }
}

TEST(KstFont, VerticalFaceNeedsAJapaneseCharacterSet) {
    CKstFont font("Arial", nullptr);
    // Written straight into the LOGFONT, so the character set chosen for Arial stays.
    // SetVerticalFace then strips the "@" even though vertical writing is asked for.
    font.m_lf.SetFaceName("@Arial");
    font.SetVerticalFace(CKstFont::dirVertical);
    EXPECT_EQ(font.GetFaceName(), "Arial");
}

TEST(KstFont, SelectsAndDeselectsInADeviceContext) {
    CDC dc;
    ASSERT_TRUE(dc.CreateReferenceDC());
    // A new context may have no current font, so the starting state is kept as a handle or null
    // and compared in the same form later.
    HGDIOBJ before = dc.GetCurrentFont() ? HGDIOBJ(HFONT(*dc.GetCurrentFont())) : nullptr;
    CKstFont font(kMincho, nullptr);
    font.SetSize(0, -40);
    ASSERT_TRUE(font.CreateAndSelect(&dc, CKstFont::dirVertical, TRUE));
    EXPECT_EQ(font.GetFaceName(), "@ＭＳ 明朝");
    EXPECT_EQ(font.m_lf.lfEscapement, -900);
    ASSERT_NE(font.GetFont(), nullptr);
    EXPECT_EQ(dc.GetCurrentFont(), font.GetFont());
    // A second selection gives the first one back before it takes the place.
    ASSERT_TRUE(font.CreateAndSelect(&dc, 0, FALSE));
    // TRUE keeps the created font for another Select; the FALSE further down destroys it, after
    // which GetFont returns null.
    font.Deselect(&dc, TRUE);
    EXPECT_FALSE(font.IsSelected());
    EXPECT_EQ(dc.GetCurrentFont() ? HGDIOBJ(HFONT(*dc.GetCurrentFont())) : nullptr, before);
    ASSERT_NE(font.GetFont(), nullptr) << "kept for the next selection";
    // The result of Select tells whether the context had a font before, so it is false for a
    // context that started without one.
    EXPECT_EQ(font.Select(&dc), before != nullptr);
    font.Deselect(&dc, FALSE);
    EXPECT_EQ(font.GetFont(), nullptr);
}

TEST_F(KstFontProfile, WritesAndReadsTheProfileForm) {
    CKstFont font(kGothic, nullptr);
    font.m_lf.lfEscapement = -900;
    font.SetSize(12, -34);
    font.m_lf.lfWeight = 600;
    font.m_lf.lfUnderline = 1;
    // Two more values than the profile form holds: only indexes 0 to 9 are written, so the last is
    // 109 and Addr_UA_10 is absent.
    for (int i = 0; i < 12; ++i)
        font.SetExtraValue(i, DWORD(100 + i));
    ASSERT_TRUE(font.WriteProfile("Fonts", "Addr", nullptr));
    EXPECT_EQ(app->GetProfileString("Fonts", "Addr_Fce"), kGothic);
    EXPECT_EQ(app->GetProfileInt("Fonts", "Addr_EO", -1), UINT(65536 - 900));
    // Height and width share one number, height in the low word and width in the high word. The
    // height is cut to 16 bits, so its sign has to be restored on reading.
    EXPECT_EQ(app->GetProfileInt("Fonts", "Addr_SZ", -1), MAKELONG(WORD(-34), 12));
    EXPECT_EQ(app->GetProfileInt("Fonts", "Addr_AT", -1), 0x00010001u);
    EXPECT_EQ(app->GetProfileInt("Fonts", "Addr_UA_CT", -1), 10u);
    EXPECT_EQ(app->GetProfileInt("Fonts", "Addr_UA_9", -1), 109u);
    EXPECT_EQ(app->GetProfileInt("Fonts", "Addr_UA_10", -1), UINT(-1));

    CKstFont back;
    // Makes the list 21 long beforehand, so the count of 10 after reading proves that the old
    // values are replaced and not merged.
    back.SetExtraValue(20, 1);
    back.ReadProfile("Fonts", "Addr", nullptr);
    EXPECT_EQ(back.GetFaceName(), kGothic);
    // Vertical writing and character heights come back with their sign.
    EXPECT_EQ(back.m_lf.lfEscapement, -900);
    EXPECT_EQ(back.GetSize().cy, -34);
    EXPECT_EQ(back.m_lf.lfWeight, FW_BOLD);
    EXPECT_EQ(back.m_lf.lfUnderline, 1);
    EXPECT_EQ(back.GetExtraCount(), 10);
    EXPECT_EQ(back.GetExtraValue(9), 109u);
}

TEST_F(KstFontProfile, NoExtraValuesWriteNoCount) {
    CKstFont font(kMincho, nullptr);
    ASSERT_TRUE(font.WriteProfile("Fonts", "List", nullptr));
    // The default of -1 comes back, which shows that the count is absent and not stored as 0.
    // Reading such a font still empties the list that was there.
    EXPECT_EQ(app->GetProfileInt("Fonts", "List_UA_CT", -1), UINT(-1));
    CKstFont back;
    back.SetExtraValue(0, 5);
    back.ReadProfile("Fonts", "List", nullptr);
    EXPECT_EQ(back.GetExtraCount(), 0);
    EXPECT_EQ(back.GetFaceName(), kMincho);
}

TEST_F(KstFontProfile, MissingValuesGiveTheFallbackFace) {
    const char* const list[] = {kMincho, nullptr};
    // The face comes from the list because the name is empty. Reading an entry that does not exist
    // leaves a usable font of normal weight and height 0.
    CKstFont font(CString(), list);
    font.ReadProfile("Fonts", "Nothing", nullptr);
    EXPECT_EQ(font.GetFaceName(), kMincho);
    EXPECT_EQ(font.m_lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(font.GetSize().cy, 0);
}

TEST_F(KstFontProfile, ProfilePathStandsInForTheApplicationKey) {
    CKstFont font(kMincho, nullptr);
    ASSERT_TRUE(font.WriteProfile("Fonts", "Old", "OtherMaker\\OtherApp"));
    // The other path applies to this one write only: the application's key is unchanged
    // afterwards, and its own section has not received the value.
    EXPECT_EQ(ProfileStore::ApplicationRegistryKey(), "Maker");
    EXPECT_EQ(app->GetProfileString("Fonts", "Old_Fce"), "");
    const auto value = ProfileStore::Instance().Get(
        "HKEY_CURRENT_USER\\Software\\OtherMaker\\OtherApp\\Fonts", "Old_Fce");
    ASSERT_TRUE(value.has_value());
    CKstFont back;
    back.ReadProfile("Fonts", "Old", "OtherMaker\\OtherApp");
    EXPECT_EQ(back.GetFaceName(), kMincho);
}

TEST(FontData, StartsWithTheNormalSize) {
    CFontData data;
    EXPECT_EQ(data.m_nOption, 1);
    EXPECT_EQ(data.m_nSizeMode, 2);
    LOGFONT lf;
    data.SetLogFont(&lf);
    // The same pointer comes back, so the data refers to the caller's LOGFONT, which has to
    // outlive its use.
    EXPECT_EQ(data.GetLogFont(), &lf);
}

} // namespace

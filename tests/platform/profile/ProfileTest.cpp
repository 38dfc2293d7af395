/*
 * Tests CKsclProfile, which reads and writes an application's settings as profile[section][entry]
 * or through the GetProfile and WriteProfile calls. Both names can be text or string-table ids.
 * The values land as typed registry values below the application's key, so the tests also look
 * into Store() to see where and as what they were kept. Indexed reads fall back on defaults set
 * earlier on the profile object, while the GetProfileIntA and GetProfileStringA calls can be given
 * theirs as an argument.
 */
#include "platform/profile/KsclProfile.h"
#include "platform/profile/Registry.h"
#include "tests/platform/profile/ProfileFixture.h"

namespace {

// Must equal ProfileStore::ApplicationPath(), the key a profile made without arguments works
// under.
const QString kApp =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA\\トムロ Ver.8\\トムロ Ver.8");

class ProfileTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // These ids carry the names the tests also write out as text, so both forms must reach the
        // same section. 59999 must stay out of the table: one test needs an id without a string.
        StringTable::Add(60780, CString("System"));
        StringTable::Add(60802, CString("ManualMode"));
        StringTable::Add(64777, CString("Vavez Values"));
    }
};

void Fill(CStringArray& a, std::initializer_list<const char*> items) {
    // Add appends, so an array filled before would otherwise keep its old items.
    a.RemoveAll();
    for (const char* s : items)
        a.Add(CString(s));
}

} // namespace

TEST_F(ProfileTest, AMissingValueReadsAsTheDefaultSetBefore) {
    CKsclProfile profile;
    EXPECT_EQ(profile["System"]["ManualMode"].GetInt(), 0);
    // The default belongs to the whole profile object, not to one entry, and holds for later reads
    // until another of its kind is set.
    profile.SetDefault(1);
    EXPECT_EQ(profile[60780][60802].GetInt(), 1);
    profile.SetDefault("様");
    EXPECT_EQ(profile["Vavez Values"]["Honorific def"].GetStr(), CString("様"));
    EXPECT_EQ(CString(profile[64777]["Honorific def"]), CString("様"));
    // The number default stays while the text default changes, and the other way round.
    EXPECT_EQ(profile[60780][60802].GetInt(), 1);
    // The argument wins over the default of 1 set on the object.
    EXPECT_EQ(profile.GetProfileIntA("System", "AsInterval", 60000), 60000);
    EXPECT_EQ(profile.GetProfileStringA("System", "Module Path", "none"), CString("none"));
    // Reading, even with a default, must not create the section.
    EXPECT_FALSE(Store().KeyExists(kApp + QStringLiteral("\\System")));
}

TEST_F(ProfileTest, WrittenValuesWinOverDefaults) {
    {
        CKsclProfile profile;
        EXPECT_TRUE(profile[60780][60802].Write(2));
        EXPECT_TRUE(profile["Vavez Values"]["Honorific def"].Write("殿"));
        // A negative number is kept as a DWORD, here 0xFFFFFFFB, and has to read back as -5.
        EXPECT_TRUE(profile.WriteProfileInt("System", "AsInterval", -5));
    } // the profile is saved when the object goes
    Store().Reload();
    CKsclProfile profile;
    // Both defaults differ from what was written, so a read that fell back on them would show.
    profile.SetDefault(1);
    profile.SetDefault("様");
    EXPECT_EQ(profile["System"]["ManualMode"].GetInt(), 2);
    EXPECT_EQ(profile["vavez values"]["honorific def"].GetStr(), CString("殿"));
    EXPECT_EQ(profile.GetProfileIntA("System", "AsInterval", 0), -5);
    EXPECT_EQ(Store().Get(kApp + QStringLiteral("\\System"), QStringLiteral("ManualMode")),
              ProfileValue::FromDword(2));
}

TEST_F(ProfileTest, AnEntryOfAMissingStringReadsTheDefaultAndWritesNothing) {
    CKsclProfile profile;
    profile.SetDefault(7);
    // Without a string there is no name to look up. The read gives the default, and a write fails
    // whether the section or the entry is the one missing.
    EXPECT_EQ(profile[59999]["x"].GetInt(), 7);
    EXPECT_FALSE(profile[59999]["x"].Write(1));
    EXPECT_FALSE(profile["System"][59999].Write(1));
    EXPECT_TRUE(Store().Values(kApp + QStringLiteral("\\System")).isEmpty());
}

TEST_F(ProfileTest, ANullEntryDeletesTheSection) {
    CKsclProfile profile;
    // A backslash in the section name makes nested keys. Deleting ToolBar\共通 therefore takes the
    // 共通 inside it too, but leaves its neighbour ToolBar\Data.
    profile.WriteProfileString("ToolBar\\共通", "Bar", "1");
    profile.WriteProfileString("ToolBar\\共通\\共通", "Bar0", "x");
    profile.WriteProfileString("ToolBar\\Data", "TipHelp", "1");
    EXPECT_TRUE(profile.WriteProfileString("ToolBar\\共通", nullptr, nullptr));
    EXPECT_FALSE(Store().KeyExists(kApp + QStringLiteral("\\ToolBar\\共通")));
    EXPECT_EQ(profile.GetProfileStringA("ToolBar\\Data", "TipHelp"), CString("1"));
    // Deleting what is not there succeeds; the application's key itself stays.
    EXPECT_TRUE(profile.WriteProfileString("Palette", nullptr, nullptr));
    // An empty section, or a lone backslash, leaves only the application's own key to delete. That
    // is refused, or all settings would go at once.
    EXPECT_FALSE(profile.WriteProfileString("", nullptr, nullptr));
    EXPECT_FALSE(profile.WriteProfileString("\\", nullptr, nullptr));
    EXPECT_TRUE(Store().KeyExists(kApp));
}

TEST_F(ProfileTest, ANullValueOrDeleteRemovesTheEntry) {
    CKsclProfile profile;
    profile.WriteProfileString("S", "a", "1");
    profile.WriteProfileString("S", "b", "2");
    EXPECT_TRUE(profile.WriteProfileString("S", "a", nullptr));
    EXPECT_TRUE(profile["S"]["b"].Delete());
    profile.SetDefault("gone");
    EXPECT_EQ(profile["S"]["a"].GetStr(), CString("gone"));
    EXPECT_EQ(profile["S"]["b"].GetStr(), CString("gone"));
    // Removing the last entry leaves the section as an empty key; it takes a null entry name to
    // remove the section.
    EXPECT_TRUE(Store().KeyExists(kApp + QStringLiteral("\\S")));
}

TEST_F(ProfileTest, NumbersAndTextReadEachOther) {
    CKsclProfile profile;
    profile.WriteProfileString("S", "n", "0x30155");
    profile.WriteProfileInt("S", "m", -900);
    // The text is parsed with its hex prefix, and a stored number is written out as signed
    // decimal.
    EXPECT_EQ(profile["S"]["n"].GetInt(), 0x30155);
    EXPECT_EQ(profile["S"]["m"].GetStr(), CString("-900"));
}

TEST_F(ProfileTest, AStringListRoundTrips) {
    CStringArray written;
    // The empty string and the backslash are there because a list joined with separators could
    // lose them.
    Fill(written, {"速達", "", "重要", "a\\b"});
    {
        CKsclProfile profile;
        EXPECT_TRUE(profile.WriteProfileStrings("PUT STRINGS", "List", written));
        EXPECT_TRUE(profile.WriteProfileStrings("PUT STRINGS", "Empty", CStringArray()));
    }
    Reload();
    CKsclProfile profile;
    CStringArray read;
    // The array starts with an item, so the count of 4 below shows that reading replaces the
    // contents instead of adding to them.
    Fill(read, {"stale"});
    ASSERT_EQ(profile.GetProfileStrings("PUT STRINGS", "List", read), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read[i], written[i]);
    EXPECT_EQ(profile.GetProfileStrings("PUT STRINGS", "Empty", read), 0);
    // A stored empty list and a missing one look the same to the caller: the count is 0 and the
    // array is emptied.
    EXPECT_EQ(profile.GetProfileStrings("PUT STRINGS", "Missing", read), 0);
    EXPECT_EQ(read.GetSize(), 0);
    profile.WriteProfileString("PUT STRINGS", "Text", "x");
    // Plain text is not taken for a list of one.
    EXPECT_EQ(profile.GetProfileStrings("PUT STRINGS", "Text", read), 0);
}

TEST_F(ProfileTest, ABinaryValueRoundTrips) {
    const LONG offset[2] = {-500, 500};
    {
        CKsclProfile profile;
        EXPECT_TRUE(profile.WriteProfileBinary("Vavez Values", "Printer A", offset, sizeof offset));
    }
    Reload();
    CKsclProfile profile;
    LONG read[2] = {1, 2};
    ASSERT_TRUE(profile.GetProfileBinary("Vavez Values", "Printer A", read, sizeof read));
    EXPECT_EQ(read[0], -500);
    EXPECT_EQ(read[1], 500);
    // Another size, another type or no value leave the buffer as it was.
    LONG untouched[3] = {7, 7, 7};
    // Three LONGs are asked for where two are stored; the size has to match exactly.
    EXPECT_FALSE(
        profile.GetProfileBinary("Vavez Values", "Printer A", untouched, sizeof untouched));
    profile.WriteProfileInt("Vavez Values", "Number", 1);
    // The size matches the stored DWORD, so it is the type that makes this read fail.
    EXPECT_FALSE(profile.GetProfileBinary("Vavez Values", "Number", untouched, 4));
    EXPECT_FALSE(profile.GetProfileBinary("Vavez Values", "None", untouched, 8));
    EXPECT_EQ(untouched[0], 7);
}

TEST_F(ProfileTest, ARegistryStoreBelowSoftware) {
    // Made this way, the profile lies directly below HKEY_CURRENT_USER\Software, apart from the
    // application's key, so the default profile below sees no Version.
    CKsclProfile old(0, "", "VOLA\\トムロ Ver.7 for Windows95", 1);
    EXPECT_EQ(old.GetKeyPath(),
              CString("HKEY_CURRENT_USER\\Software\\VOLA\\トムロ Ver.7 for Windows95"));
    old.WriteProfileInt("System", "Version", 7);
    EXPECT_EQ(Store().Get(QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA\\トムロ Ver.7 for "
                                         "Windows95\\System"),
                          QStringLiteral("Version")),
              ProfileValue::FromDword(7));
    CKsclProfile app;
    EXPECT_EQ(app.GetProfileIntA("System", "Version", 0), 0);
}

TEST_F(ProfileTest, AnEntryIsCopiedFromAnotherProfile) {
    CKsclProfile old(0, "", "VOLA\\Old", 1);
    old.WriteProfileInt("RestoreData", "Restore Mode", 0);
    old.WriteProfileString("RestoreData", "EntryFile", "a.kxa");
    CStringArray list;
    Fill(list, {"x", "y"});
    old.WriteProfileStrings("List Of List", "Honorific", list);

    CKsclProfile current;
    // Assigning one entry to another copies the stored value with its type, so a number, a text
    // and a list each arrive as what they were.
    current["RestoreData"]["Restore Mode"] = old["RestoreData"]["Restore Mode"];
    current["RestoreData"]["EntryFile"] = old["RestoreData"]["EntryFile"];
    current["List Of List"]["Honorific"] = old["List Of List"]["Honorific"];
    // StatusBar is missing in old, so the copy writes old's default into current. The kind set
    // last counts: the number 1 here, then an empty text, although the number default still
    // stands.
    old.SetDefault(1);
    current["RestoreData"]["StatusBar"] = old["RestoreData"]["StatusBar"];
    old.SetDefault("");
    current["文面"]["Pen Color"] = old["文面"]["Pen Color"];

    // Unlike the copied numbers, so a 5 below would mean that nothing had been written.
    current.SetDefault(5);
    EXPECT_EQ(current["RestoreData"]["Restore Mode"].GetInt(), 0);
    EXPECT_EQ(current["RestoreData"]["EntryFile"].GetStr(), CString("a.kxa"));
    EXPECT_EQ(current["RestoreData"]["StatusBar"].GetInt(), 1);
    EXPECT_EQ(Store().Get(kApp + QStringLiteral("\\文面"), QStringLiteral("Pen Color")),
              ProfileValue::FromString(QString()));
    CStringArray read;
    EXPECT_EQ(current.GetProfileStrings("List Of List", "Honorific", read), 2);
}

/*
 * Exercises CKsclRegKey with its value and enumeration helpers: opening, creating, typed reads and
 * writes, walking, deleting and saving on close. Failures arrive as thrown CKsclSysErrorException
 * pointers, so a test hands a lambda to ErrorOf and compares the code it gives back with a Win32
 * constant. Walk drains an enumerator into a list, in the order the names come.
 */
#include "platform/profile/KsclRegKey.h"
#include "tests/platform/profile/ProfileFixture.h"

#include <functional>

namespace {

using ProfileRegKeyTest = ProfileFixture;

// The error code of the exception f throws; 0 when it throws none.
LONG ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (CKsclSysErrorException* e) {
        // The code is copied out first, because Delete releases the exception and it must not be
        // read afterwards.
        LONG code = e->m_lError;
        e->Delete();
        return code;
    }
    return 0;
}

// Taken by value, so a temporary from GetEnumKey can be passed straight in. The walk ends at the
// first false answer, so an empty key gives an empty list.
QStringList Walk(CKsclEnumRegKey e) {
    QStringList names;
    CString name;
    while (e.Next(name))
        names.append(name.q());
    return names;
}

} // namespace

TEST_F(ProfileRegKeyTest, OpenThrowsWhenTheKeyIsMissing) {
    CKsclRegKey key;
    EXPECT_EQ(ErrorOf([&] { key.Open("Software"); }), ERROR_INVALID_HANDLE); // no root yet
    key = HKEY_CURRENT_USER;
    EXPECT_EQ(ErrorOf([&] { key.Open("Software\\VOLA\\CommonData\\USER_Template", KEY_READ); }),
              ERROR_FILE_NOT_FOUND);
    // The failed Open must not cost the object the key it held: it is still open, and still on the
    // root.
    EXPECT_TRUE(key.IsOpen());
    EXPECT_EQ(key.GetPath(), QStringLiteral("HKEY_CURRENT_USER"));
}

TEST_F(ProfileRegKeyTest, CreateTellsANewKey) {
    CKsclRegKey key;
    key = HKEY_CURRENT_USER;
    DWORD disposition = 0;
    key.Create("Software\\VOLA\\CommonData\\USER_Template", KEY_ALL_ACCESS, REG_OPTION_NON_VOLATILE,
               &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    key["TomuFileFolder"].Write("/home/user/USER");

    CKsclRegKey again(HKEY_CURRENT_USER);
    // The lower-case path has to find the key made above, since key names compare without case.
    again.Create("software\\vola\\commondata\\user_template", KEY_ALL_ACCESS,
                 REG_OPTION_NON_VOLATILE, &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

    CKsclRegKey reader(HKEY_CURRENT_USER);
    // Open moves reader down to Software\VOLA, so the next path starts at CommonData.
    reader.Open("Software\\VOLA", KEY_READ);
    reader.Open("CommonData\\USER_Template", KEY_READ); // below the key held
    EXPECT_EQ(CString(reader["TomuFileFolder"]), CString("/home/user/USER"));
}

TEST_F(ProfileRegKeyTest, ValuesThrowWhenMissingOrOfAnotherType) {
    CKsclRegKey key(HKEY_CURRENT_USER);
    key.Create("Software\\Kestal\\KstCtrls");
    DWORD on = 1;
    key["IMEOnOff"].Write(REG_DWORD, &on, sizeof on);
    EXPECT_EQ(key["IMEOnOff"].GetDWORD(), 1u);
    EXPECT_EQ(key["IMEOnOff"].QuerySize(), 4u);
    // Only the throw matters, hence the casts to void. A missing name and a wrong type give
    // different codes, so a caller can tell them apart.
    EXPECT_EQ(ErrorOf([&] { (void)key["Missing"].GetDWORD(); }), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ErrorOf([&] { (void)CString(key["Missing"]); }), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ErrorOf([&] { (void)CString(key["IMEOnOff"]); }), ERROR_DATATYPE_MISMATCH);
    // The text would parse as a number, but GetDWORD goes by the stored type. Converting between
    // text and numbers is left to CKsclProfile.
    key["Text"].Write("8");
    EXPECT_EQ(ErrorOf([&] { (void)key["Text"].GetDWORD(); }), ERROR_DATATYPE_MISMATCH);
    EXPECT_EQ(ErrorOf([&] { key["Missing"].Delete(); }), ERROR_FILE_NOT_FOUND);
    key["Text"].Delete();
    EXPECT_EQ(ErrorOf([&] { (void)key["Text"].QuerySize(); }), ERROR_FILE_NOT_FOUND);
}

TEST_F(ProfileRegKeyTest, ReadCopiesTypeAndData) {
    CKsclRegKey key(HKEY_CURRENT_USER);
    key.Create("Software\\VOLA\\Test");
    key["s"].Write("ｱｲ");
    DWORD type = 0;
    char buffer[16] = {};
    EXPECT_EQ(key["s"].Read(&type, buffer, sizeof buffer), 7u); // two 3-byte characters, NUL
    EXPECT_EQ(type, REG_SZ);
    EXPECT_STREQ(buffer, "ｱｲ");
    // A null buffer of size 0 asks for the size alone and does not throw. The 6-byte buffer below
    // is one byte short of the 7 stored, and does.
    EXPECT_EQ(key["s"].Read(&type, nullptr, 0), 7u);
    EXPECT_EQ(ErrorOf([&] { key["s"].Read(&type, buffer, 6); }), ERROR_MORE_DATA);

    const BYTE raw[] = {0, 1, 2};
    key["b"].Write(REG_BINARY, raw, sizeof raw);
    EXPECT_EQ(key["b"].Read(&type, buffer, sizeof buffer), 3u);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(buffer[2], 2);
}

TEST_F(ProfileRegKeyTest, AReadOnlyKeyRefusesWrites) {
    CKsclRegKey key(HKEY_CURRENT_USER);
    // The key must exist before it can be opened with KEY_READ. Access belongs to the open key
    // object, not to the stored key.
    key.Create("Software\\VOLA\\Test");
    key.Close();
    key = HKEY_CURRENT_USER;
    key.Open("Software\\VOLA\\Test", KEY_READ);
    EXPECT_EQ(ErrorOf([&] { key["v"].Write("x"); }), ERROR_ACCESS_DENIED);
}

TEST_F(ProfileRegKeyTest, EnumerationSurvivesDeletingWhatItWalks) {
    CKsclRegKey key(HKEY_CURRENT_USER);
    key.Create("Software\\VOLA\\トムロ Ver.8");
    for (const char* sub : {"User Layout", "WindowPosition", "文面"}) {
        // The copy gives child its own position to move down from, while key stays on the parent
        // for the next round.
        CKsclRegKey child(key);
        child.Create(sub);
        child["v"].Write(sub);
    }
    key["a"].Write("1");
    key["b"].Write("2");

    // Each sub-key is deleted as soon as it is named. An index counted over the live key would
    // skip entries: with the first of three gone, index 1 is already the third name.
    CKsclEnumRegKey keys = key.GetEnumKey();
    CString name;
    QStringList seen;
    while (keys.Next(name)) {
        seen.append(name.q());
        // FALSE is enough here, as the children hold a value but no sub-keys.
        key.Delete(name, FALSE);
    }
    EXPECT_EQ(seen, QStringList({"User Layout", "WindowPosition", "文面"}));
    EXPECT_TRUE(Walk(key.GetEnumKey()).isEmpty());

    CKsclEnumRegValue values = key.GetEnumValue();
    QStringList valueNames;
    while (values.Next(name)) {
        valueNames.append(name.q());
        key[name].Delete();
    }
    EXPECT_EQ(valueNames, QStringList({"a", "b"}));
    EXPECT_FALSE(values.Next(name));
}

TEST_F(ProfileRegKeyTest, DeleteTakesTheSubTreeOnlyWhenAsked) {
    CKsclRegKey key(HKEY_CURRENT_USER);
    key.Create("Software\\VOLA\\トムロ Ver.8\\トムロ Ver.8\\ToolBar\\Data");
    CKsclRegKey vola(HKEY_CURRENT_USER);
    vola.Open("Software\\VOLA");
    // The inner key still holds ToolBar, so the plain delete is refused; the same path goes with
    // TRUE below.
    EXPECT_EQ(ErrorOf([&] { vola.Delete("トムロ Ver.8\\トムロ Ver.8", FALSE); }),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(ErrorOf([&] { vola.Delete("Missing", TRUE); }), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ErrorOf([&] { vola.Delete("", TRUE); }), ERROR_INVALID_PARAMETER);
    vola.Delete("トムロ Ver.8\\トムロ Ver.8", TRUE);
    // Only the last level of the path went, with all below it. The outer key of the same name
    // stays.
    EXPECT_EQ(Walk(vola.GetEnumKey()), QStringList{"トムロ Ver.8"});
    // The key object whose key went away reports it.
    EXPECT_EQ(ErrorOf([&] { key["LargeIcon"].Write("1"); }), ERROR_KEY_DELETED);
}

TEST_F(ProfileRegKeyTest, KeysAreSavedWhenClosed) {
    {
        // No Flush is called: by the time key goes at the end of this block, its change must be in
        // the file.
        CKsclRegKey key(HKEY_CURRENT_USER);
        key.Create("Software\\VOLA\\CommonData\\USER_Template");
        key["TomuFileFolder"].Write("/data");
    }
    EXPECT_FALSE(Store().IsDirty());
    ProfileStore fromDisk(ProfilePath());
    EXPECT_EQ(
        fromDisk.Get(QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA\\CommonData\\USER_Template"),
                     QStringLiteral("TomuFileFolder")),
        ProfileValue::FromString(QStringLiteral("/data")));
}

TEST(ProfileSysErrorTest, TheExceptionNamesTheError) {
    CKsclSysErrorException e(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(e.ErrorText().IsEmpty());
    CKsclSysErrorException other(12345);
    EXPECT_TRUE(other.ErrorText().Find("12345") >= 0);
    // Five bytes hold four and the terminator. One 3-byte character fits, a second would need six,
    // so the copy stops at 3.
    char small[5];
    ASSERT_TRUE(e.GetErrorMessage(small, sizeof small));
    EXPECT_EQ(std::strlen(small), 3u); // one whole character, never a part of one
}

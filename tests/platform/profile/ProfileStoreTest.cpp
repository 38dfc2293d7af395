/*
 * Checks two layers: ProfileValue, which turns strings, numbers and lists into typed bytes, and
 * ProfileStore, which keeps keys and values and saves them as a JSON file. Many of the store tests
 * change Store(), then reload it or open a second ProfileStore on the same path, and compare what
 * comes back. Others write the file by hand or stop a save halfway through the fault hook, to fix
 * what loading does with such a file. ReadAll and WriteAll reach the file directly, past the
 * store.
 */
#include "platform/profile/ProfileStore.h"
#include "platform/profile/Registry.h"
#include "tests/platform/profile/ProfileFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA\\テスト");

// An unreadable file gives an empty array, the same as an empty one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and leaves only this helper when it fails; the calling test
// goes on. The file is closed when f goes, so the bytes are there before the caller loads them.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

using ProfileStoreTest = ProfileFixture;

} // namespace

TEST(ProfileValueTest, BytesAsTheRegistryHoldsThem) {
    struct Case {
        ProfileValue value;
        DWORD type;
        QByteArray bytes;
    };
    // The terminators count as data. A REG_SZ ends in one NUL; in a REG_MULTI_SZ each string has
    // its own and one more closes the list, so "a", "", "bc" takes 2 + 1 + 3 + 1 = 7 bytes. The
    // lengths are spelled out because a QByteArray made from the literal alone would stop at the
    // first NUL. The DWORD lies with its lowest byte first.
    const Case cases[] = {
        {ProfileValue::FromString(QString()), REG_SZ, QByteArray("\0", 1)},
        {ProfileValue::FromString(QStringLiteral("様")), REG_SZ, QByteArray("\xE6\xA7\x98\0", 4)},
        {ProfileValue::FromDword(0x12345678), REG_DWORD, QByteArray("\x78\x56\x34\x12", 4)},
        {ProfileValue::FromStrings({}), REG_MULTI_SZ, QByteArray("\0", 1)},
        {ProfileValue::FromStrings({QString()}), REG_MULTI_SZ, QByteArray("\0\0", 2)},
        {ProfileValue::FromStrings({QStringLiteral("a"), QString(), QStringLiteral("bc")}),
         REG_MULTI_SZ, QByteArray("a\0\0bc\0\0", 7)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.type, c.type);
        EXPECT_EQ(c.value.data, c.bytes);
    }
    // ToStrings cannot take the first empty string for the end of the list, or only "a" would come
    // back here.
    EXPECT_EQ(ProfileValue::FromStrings({QStringLiteral("a"), QString(), QStringLiteral("bc")})
                  .ToStrings(),
              QStringList({QStringLiteral("a"), QString(), QStringLiteral("bc")}));
    EXPECT_TRUE(ProfileValue::FromStrings({}).ToStrings().isEmpty());
}

TEST(ProfileValueTest, ParseIntReadsTheLeadingNumber) {
    // Leading blanks, one sign and a 0x prefix are accepted, and reading stops at the first
    // character that does not fit. "4294967295" is 0xFFFFFFFF and wraps to -1 in a 32-bit int.
    const std::pair<const char*, int> cases[] = {
        {"42", 42}, {"  -7", -7}, {"+3", 3}, {"0x1F", 31},       {"0XfF", 255}, {"12abc", 12},
        {"abc", 0}, {"", 0},      {"-", 0},  {"4294967295", -1}, {"１２", 0}, // full-width digits
                                                                              // are not read as a
                                                                              // number
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ProfileValue::ParseInt(QString::fromUtf8(text)), expected) << text;
}

TEST(ProfileValueTest, NumbersAndTextReadAcrossTypes) {
    EXPECT_EQ(ProfileValue::FromString(QStringLiteral("16")).AsInt(), 16);
    // A DWORD reads as a signed number, so the second one prints as -900 and not as 4294966396.
    EXPECT_EQ(ProfileValue::FromDword(DWORD(-1)).AsInt(), -1);
    EXPECT_EQ(ProfileValue::FromDword(DWORD(-900)).AsText(), QStringLiteral("-900"));
    // Four bytes would fill a DWORD, but the type decides and not the size. In the same way a list
    // of one string has no single text.
    EXPECT_FALSE(ProfileValue::FromBinary(QByteArray(4, 'x')).AsInt());
    EXPECT_FALSE(ProfileValue::FromStrings({QStringLiteral("1")}).AsText());
}

TEST_F(ProfileStoreTest, EveryTypeSurvivesAReload) {
    // The last two are values the From functions do not make: text that is not UTF-8 and has no
    // terminator, and a DWORD of one byte. They must still come back equal. The REG_EXPAND_SZ text
    // comes back with %HOME% unexpanded.
    const std::pair<QString, ProfileValue> values[] = {
        {QStringLiteral("text"), ProfileValue::FromString(QStringLiteral("ＭＳ 明朝\n\"\\\t"))},
        {QStringLiteral("number"), ProfileValue::FromDword(0xFFFFFFFFu)},
        {QStringLiteral("binary"), ProfileValue::FromBinary(QByteArray("\0\x01\xFF\x7F", 4))},
        {QStringLiteral("empty binary"), ProfileValue::FromBinary(QByteArray())},
        {QStringLiteral("list"),
         ProfileValue::FromStrings({QStringLiteral("速達"), QString(), QStringLiteral("x\\y")})},
        {QStringLiteral("expand"), ProfileValue{REG_EXPAND_SZ, QByteArray("%HOME%\0", 7)}},
        {QStringLiteral("bad utf-8"), ProfileValue{REG_SZ, QByteArray("\x82\xA0", 2)}},
        {QStringLiteral("short dword"), ProfileValue{REG_DWORD, QByteArray("\x01", 1)}},
    };
    for (const auto& [name, v] : values)
        ASSERT_TRUE(Store().Set(kKey, name, v));
    Reload();
    EXPECT_FALSE(Store().IsDirty());
    for (const auto& [name, v] : values)
        EXPECT_EQ(Store().Get(kKey, name), v) << qPrintable(name);
}

TEST_F(ProfileStoreTest, TheFileIsReadableText) {
    Store().Set(kKey, QStringLiteral("Version"), ProfileValue::FromDword(8));
    Store().Set(kKey, QStringLiteral("Honorific def"),
                ProfileValue::FromString(QStringLiteral("様")));
    ASSERT_TRUE(Store().Flush());
    QString text = QString::fromUtf8(ReadAll(ProfilePath()));
    // The text searched for is JSON source, so a backslash of the key is doubled once for JSON and
    // once more for C++. The Japanese characters must stand as themselves, not as escapes.
    EXPECT_TRUE(text.contains(
        QStringLiteral("\"key\": \"HKEY_CURRENT_USER\\\\Software\\\\VOLA\\\\テスト\"")))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\"dword\": 8")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"sz\": \"様\"")));
    // Other users of the machine may neither read nor write the profile.
    EXPECT_EQ(QFileInfo(ProfilePath()).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
}

TEST_F(ProfileStoreTest, AHandWrittenProfileIsRead) {
    // Covers a key without values, an empty string at the end of a list, and the raw form with a
    // numeric type and hex bytes. Type 2 is REG_EXPAND_SZ, and 2500 is "%" with its NUL.
    WriteAll(ProfilePath(), QByteArray(R"({"format": "postcard profile", "version": 1, "keys": [
        {"key": "HKEY_CURRENT_USER\\Software\\Kestal\\KstCtrls",
         "values": [{"name": "IMEOnOff", "dword": 1}]},
        {"key": "HKEY_CURRENT_USER\\Software\\Empty"},
        {"key": "HKEY_CURRENT_USER\\Software\\VOLA\\x",
         "values": [{"name": "b", "binary": "00FF"}, {"name": "l", "multi_sz": ["a", ""]},
                    {"name": "e", "type": 2, "hex": "2500"}]}]})"));
    Store().Reload();
    // Had the text been refused, the store would hold defaults and the checks below would say
    // nothing, so the test stops here.
    ASSERT_TRUE(Store().DamagedCopy().isEmpty());
    const QString sw = QStringLiteral("HKEY_CURRENT_USER\\Software");
    // Software and VOLA have no entry of their own in the text; loading makes the parents of a
    // longer path. Sub-keys come in the order the text first names them.
    EXPECT_EQ(Store().Keys(sw), QStringList({"Kestal", "Empty", "VOLA"}));
    EXPECT_EQ(Store().Get(sw + QStringLiteral("\\Kestal\\KstCtrls"), QStringLiteral("IMEOnOff")),
              ProfileValue::FromDword(1));
    const QString x = sw + QStringLiteral("\\VOLA\\x");
    EXPECT_EQ(Store().Get(x, QStringLiteral("b")),
              ProfileValue::FromBinary(QByteArray("\0\xFF", 2)));
    EXPECT_EQ(Store().Get(x, QStringLiteral("l")),
              ProfileValue::FromStrings({QStringLiteral("a"), QString()}));
    EXPECT_EQ(Store().Get(x, QStringLiteral("e")),
              (ProfileValue{REG_EXPAND_SZ, QByteArray("%\0", 2)}));
}

TEST_F(ProfileStoreTest, NamesHoldAnyCharacterAndCompareWithoutCase) {
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\ToolBar\\ｲﾒｰｼﾞB\\[x]\"{}");
    // In a value name a backslash is an ordinary character; it separates levels only in a key
    // path.
    const QString name = QStringLiteral("a\\b=c\n;d 様");
    ASSERT_TRUE(Store().Set(key, name, ProfileValue::FromDword(1)));
    ASSERT_TRUE(Store().Set(key, QString(), ProfileValue::FromDword(2))); // the unnamed value
    Reload();
    EXPECT_EQ(Store().Keys(QStringLiteral("HKEY_CURRENT_USER\\Software\\ToolBar")),
              QStringList{QStringLiteral("ｲﾒｰｼﾞB")});
    EXPECT_EQ(Store().Get(key, name), ProfileValue::FromDword(1));
    EXPECT_EQ(Store().Get(key, QString()), ProfileValue::FromDword(2));
    EXPECT_TRUE(Store().KeyExists(QStringLiteral("hkey_current_user\\SOFTWARE\\toolbar\\")));
    EXPECT_EQ(Store().Get(key, QStringLiteral("A\\B=C\n;D 様")), ProfileValue::FromDword(1));
    // A leading or doubled backslash is forgiven in a path passed to the store. In a profile file
    // such an empty level counts as damage.
    EXPECT_TRUE(Store().KeyExists(QStringLiteral("\\HKEY_CURRENT_USER\\\\Software\\ToolBar")));
}

TEST_F(ProfileStoreTest, KeysKeepTheirOrderAndCase) {
    for (const char* k : {"b", "A", "c"})
        ASSERT_TRUE(Store().CreateKey(kKey + QLatin1Char('\\') + QLatin1String(k)));
    // Starts as true, so the check below proves that CreateKey wrote to it. The call succeeds
    // because "a" finds "A", and the key keeps its first spelling.
    bool created = true;
    ASSERT_TRUE(Store().CreateKey(kKey + QStringLiteral("\\a"), &created));
    EXPECT_FALSE(created);
    Store().Set(kKey, QStringLiteral("z"), ProfileValue::FromDword(1));
    Store().Set(kKey, QStringLiteral("y"), ProfileValue::FromDword(1));
    Store().Set(kKey, QStringLiteral("Z"), ProfileValue::FromDword(2)); // replaces "z"
    Reload();
    EXPECT_EQ(Store().Keys(kKey), QStringList({"b", "A", "c"}));
    // The replaced value keeps its place and its first spelling, so the list is not "y", "Z".
    EXPECT_EQ(Store().Values(kKey), QStringList({"z", "y"}));
    EXPECT_EQ(Store().Get(kKey, QStringLiteral("z")), ProfileValue::FromDword(2));
}

TEST_F(ProfileStoreTest, RemovingKeysAndValues) {
    Store().CreateKey(kKey + QStringLiteral("\\a\\b"));
    EXPECT_FALSE(Store().RemoveKey(kKey, false)); // has sub-keys
    // A root key cannot be removed, even with its sub-tree.
    EXPECT_FALSE(Store().RemoveKey(QStringLiteral("HKEY_CURRENT_USER"), true));
    EXPECT_FALSE(Store().RemoveKey(kKey + QStringLiteral("\\missing"), true));
    EXPECT_TRUE(Store().RemoveKey(kKey + QStringLiteral("\\a\\b"), false));
    EXPECT_TRUE(Store().RemoveKey(kKey, true));
    EXPECT_FALSE(Store().KeyExists(kKey + QStringLiteral("\\a")));
    EXPECT_TRUE(Store().KeyExists(QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA")));
    // The last argument forbids creating the key. With kKey gone, Set fails instead of bringing it
    // back.
    EXPECT_FALSE(Store().Set(kKey, QStringLiteral("v"), ProfileValue::FromDword(1), false));
    EXPECT_FALSE(Store().Remove(kKey, QStringLiteral("v")));
}

TEST_F(ProfileStoreTest, ACrashBeforeTheRenameLeavesTheOldProfile) {
    Store().Set(kKey, QStringLiteral("v"), ProfileValue::FromString(QStringLiteral("old")));
    ASSERT_TRUE(Store().Flush());
    const QByteArray before = ReadAll(ProfilePath());

    QString tempSeen;
    // The hook is given the temporary file's path, and answering false ends the save before that
    // file replaces the profile. It is set on the class, not on one store, and refers to the local
    // tempSeen, so it has to be cleared before the retry and before the test ends.
    ProfileStore::SetFaultHook([&](const QString& temp) {
        tempSeen = temp;
        return false; // the program dies here
    });
    Store().Set(kKey, QStringLiteral("v"), ProfileValue::FromString(QStringLiteral("new")));
    EXPECT_FALSE(Store().Flush());
    ProfileStore::SetFaultHook({});
    EXPECT_TRUE(QFile::exists(tempSeen));
    // The new text went only to the temporary file, so the profile still has its earlier bytes.
    EXPECT_EQ(ReadAll(ProfilePath()), before);

    // The next start finds the old profile and ignores the half-done save.
    ProfileStore restarted(ProfilePath());
    EXPECT_EQ(restarted.Get(kKey, QStringLiteral("v")),
              ProfileValue::FromString(QStringLiteral("old")));
    EXPECT_TRUE(restarted.DamagedCopy().isEmpty());

    // The running store still holds the change and saves it at the next flush.
    EXPECT_TRUE(Store().IsDirty());
    ASSERT_TRUE(Store().Flush());
    EXPECT_FALSE(QFile::exists(tempSeen));
    // Drops what is in memory, so that the value checked next comes from the file.
    Store().Reload();
    EXPECT_EQ(Store().Get(kKey, QStringLiteral("v")),
              ProfileValue::FromString(QStringLiteral("new")));
}

TEST_F(ProfileStoreTest, ALeftoverTemporaryFileIsIgnored) {
    Store().Set(kKey, QStringLiteral("v"), ProfileValue::FromDword(1));
    ASSERT_TRUE(Store().Flush());
    // This is what a save cut short could leave: JSON that ends inside a string. Loading must go
    // by the profile's own name and not look at it.
    WriteAll(ProfilePath() + QStringLiteral(".tmp"), QByteArray("{\"format\": \"postcard pro"));
    Store().Reload();
    EXPECT_EQ(Store().Get(kKey, QStringLiteral("v")), ProfileValue::FromDword(1));
}

TEST_F(ProfileStoreTest, ADamagedProfileIsKeptAsideAndGivesDefaults) {
    // Damage is more than broken JSON. A foreign format name, a number out of range, a key listed
    // twice (a and A are one name) or an empty level each make the whole file count as damaged,
    // even when the rest is sound.
    const QByteArray damaged[] = {
        QByteArray("{\"format\": \"postcard profile\", \"version\": 1, \"keys\": ["),
        QByteArray("\x00\x01garbage", 9),
        QByteArray("{\"format\": \"other\", \"version\": 1, \"keys\": []}"),
        // a DWORD out of range
        QByteArray("{\"format\": \"postcard profile\", \"version\": 1, \"keys\": "
                   "[{\"key\": \"HKEY_CURRENT_USER\", \"values\": [{\"name\": \"x\", "
                   "\"dword\": -1}]}]}"),
        // one key listed twice
        QByteArray("{\"format\": \"postcard profile\", \"version\": 1, \"keys\": "
                   "[{\"key\": \"HKEY_USERS\\\\a\"}, {\"key\": \"HKEY_USERS\\\\A\"}]}"),
        // an empty key name
        QByteArray("{\"format\": \"postcard profile\", \"version\": 1, \"keys\": "
                   "[{\"key\": \"HKEY_USERS\\\\\\\\a\"}]}"),
    };
    int n = 0;
    for (const QByteArray& bytes : damaged) {
        WriteAll(ProfilePath(), bytes);
        // Loading moves the bad file to another name, so ProfilePath() is free for the next round.
        ProfileStore store(ProfilePath());
        EXPECT_FALSE(store.Get(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("x")));
        ASSERT_FALSE(store.DamagedCopy().isEmpty()) << n;
        EXPECT_EQ(ReadAll(store.DamagedCopy()), bytes);
        EXPECT_FALSE(QFile::exists(ProfilePath()));
        EXPECT_TRUE(store.KeyExists(QStringLiteral("HKEY_CURRENT_USER")));
        ++n;
    }
    EXPECT_TRUE(QFile::exists(ProfilePath() + QStringLiteral(".damaged")));
    // The first copy took the plain name and the sixth ends in -6, so one damaged profile does not
    // overwrite another.
    EXPECT_TRUE(QFile::exists(ProfilePath() + QStringLiteral(".damaged-6")));
}

TEST_F(ProfileStoreTest, NothingIsWrittenUntilSomethingChanges) {
    // With nothing to save, Flush succeeds without making a file.
    EXPECT_TRUE(Store().Flush());
    EXPECT_FALSE(QFile::exists(ProfilePath()));
    Store().Set(kKey, QStringLiteral("v"), ProfileValue::FromDword(1));
    Store().Set(kKey, QStringLiteral("v"), ProfileValue::FromDword(1));
    EXPECT_TRUE(Store().IsDirty());
    ASSERT_TRUE(Store().Flush());
    // Writing what is stored already is no change.
    EXPECT_TRUE(Store().Set(kKey, QStringLiteral("v"), ProfileValue::FromDword(1)));
    EXPECT_FALSE(Store().IsDirty());
}

TEST_F(ProfileStoreTest, TheApplicationKeyFollowsTheFramework) {
    // The application key is shared by the whole process, and the ProfileTest cases count on the
    // default, so both parts are kept and put back. The checks are EXPECT, so a failure still
    // reaches the last line.
    const QString key = ProfileStore::ApplicationRegistryKey();
    const QString name = ProfileStore::ApplicationProfileName();
    EXPECT_EQ(ProfileStore::ApplicationPath(),
              QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA\\トムロ Ver.8\\トムロ Ver.8"));
    ProfileStore::SetApplicationKey(QStringLiteral("VOLA"), QStringLiteral("App"));
    EXPECT_EQ(ProfileStore::ApplicationPath(),
              QStringLiteral("HKEY_CURRENT_USER\\Software\\VOLA\\App"));
    ProfileStore::SetApplicationKey(key, name);
}

TEST(ProfileStoreFolderTest, TheProfileFolderComesFromTheEnvironment) {
    const QByteArray saved = qgetenv("POSTCARD_PROFILE_DIR");
    qputenv("POSTCARD_PROFILE_DIR", "/tmp/somewhere");
    EXPECT_EQ(ProfileStore::DefaultFile(), QStringLiteral("/tmp/somewhere/profile.json"));
    // Cleared first, so that XDG_CONFIG_HOME decides. The one variable names the profile folder
    // itself, the other a base folder to which "postcard" is added.
    qunsetenv("POSTCARD_PROFILE_DIR");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/config");
    EXPECT_EQ(ProfileStore::DefaultFolder(), QStringLiteral("/tmp/config/postcard"));
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("POSTCARD_PROFILE_DIR", saved);
}

TEST_F(ProfileStoreTest, ChangesAreSavedOnTheNextTurnOfTheEventLoop) {
    Store().Set(kKey, QStringLiteral("a"), ProfileValue::FromDword(1));
    Store().Set(kKey, QStringLiteral("b"), ProfileValue::FromDword(2));
    // Neither Set writes the file by itself; both changes are still only in memory until the event
    // loop runs.
    EXPECT_FALSE(QFile::exists(ProfilePath()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Store().IsDirty());
    // A second store reads the file afresh, which proves the save happened without a call to
    // Flush.
    ProfileStore fromDisk(ProfilePath());
    EXPECT_EQ(fromDisk.Values(kKey), QStringList({"a", "b"}));
}

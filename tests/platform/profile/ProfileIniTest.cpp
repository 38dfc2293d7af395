/*
 * Checks how ini text in code page 932 is read, first by the parser alone and then through the
 * profile class that sits on top of it. One sample text serves both: the parser gets its bytes
 * directly, while the profile tests write it to a file in the fixture's folder first. Profiles
 * opened on an ini file only read, fall back to defaults for what is missing, and pass their
 * entries on to the current profile by assignment.
 */
#include "platform/profile/IniFile.h"
#include "platform/profile/KsclProfile.h"
#include "tests/platform/profile/ProfileFixture.h"

#include <QFile>

namespace {

using ProfileIniTest = ProfileFixture;

// "ＭＳ 明朝", "様" and "表" (whose second byte is a backslash) in code page 932.
const QByteArray kFace("\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9");
const QByteArray kSama("\x97\x6c");
const QByteArray kHyo("\x95\x5c");

// The same section appears twice in different case, and values carry blanks or quotes, so that one
// text covers the reading rules checked below. The second byte of 表 must not be taken for an
// escape.
QByteArray OldIni() {
    return QByteArray("; settings of the older version\r\n"
                      "[System]\r\n"
                      "Version=6\r\n"
                      "First = 0 \r\n"
                      "[SheetView]\r\n"
                      "FaceName=") +
           kFace + "\r\nHeight=  16\r\n[Vavez Values]\r\nHonorific def=\"" + kSama +
           "\"\r\nTitle=" + kHyo + "\r\nOCR-B=1\r\n[system]\r\nVersion=99\r\n";
}

// The file closes as f goes out of scope, so the bytes are written out for the reader that
// follows.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(IniFileTest, ReadsSectionsAndKeysAsTheIniFunctionsDo) {
    IniFile ini;
    ini.Parse(OldIni());
    struct Case {
        const char* section;
        const char* key;
        std::optional<QString> value;
    };
    const Case cases[] = {
        {"System", "Version", QStringLiteral("6")}, // the first of two equal sections counts
        {"SYSTEM", "first", QStringLiteral("0")},
        {"SheetView", "FaceName", QStringLiteral("ＭＳ 明朝")},
        {"SheetView", "Height", QStringLiteral("16")},
        {"Vavez Values", "Honorific def", QStringLiteral("様")},
        {"Vavez Values", "Title", QStringLiteral("表")},
        {"Vavez Values", "Missing", std::nullopt},
        {"Missing", "Version", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.Get(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.value)
            << c.section << "/" << c.key;
    // The second [system] adds no entry of its own, and its Version=99 stays hidden behind 6.
    EXPECT_EQ(ini.Sections(), QStringList({"System", "SheetView", "Vavez Values"}));
    EXPECT_EQ(ini.Keys(QStringLiteral("vavez values")),
              QStringList({"Honorific def", "Title", "OCR-B"}));
}

TEST(IniFileTest, OddLinesAreSkipped) {
    IniFile ini;
    ini.Parse(QByteArray("key=before any section\n[A]\nno equals sign\n=no key\nk=1\nk=2\n"
                         "[B\nx='quoted'\ny=\"\n"));
    // Only k is left: the key before any section, the line without an equals sign and the empty
    // key are dropped.
    EXPECT_EQ(ini.Keys(QStringLiteral("A")), QStringList{"k"});
    EXPECT_EQ(ini.Get(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
    // A missing closing bracket still opens section B. Quotes go only as a pair, so the lone one
    // stays.
    EXPECT_EQ(ini.Get(QStringLiteral("B"), QStringLiteral("x")), QStringLiteral("quoted"));
    EXPECT_EQ(ini.Get(QStringLiteral("B"), QStringLiteral("y")), QStringLiteral("\""));
}

TEST_F(ProfileIniTest, AnOlderVersionsIniFileReadsThroughTheProfile) {
    Write(Folder() + QStringLiteral("/ruziv6.ini"), OldIni());
    CKsclProfile::SetIniFolder(CString(Folder()));
    CKsclProfile old(0, "", "Ruziv6.INI", 0); // found whatever the case of its name
    // The folder is a static setting, so it is cleared at once; old has found its file by then.
    CKsclProfile::SetIniFolder(CString());
    ASSERT_TRUE(old.IsIniFile());
    EXPECT_EQ(old.GetFilePath(), CString(Folder() + QStringLiteral("/ruziv6.ini")));

    EXPECT_EQ(old.GetProfileIntA("System", "Version", 0), 6);
    old.SetDefault("ＭＳ ゴシック");
    EXPECT_EQ(old["SheetView"]["FaceName"].GetStr(), CString("ＭＳ 明朝"));
    old.SetDefault(400);
    // Weight is not in the file, so the default set just before answers; Height is there and
    // ignores it.
    EXPECT_EQ(old["SheetView"]["Weight"].GetInt(), 400);
    EXPECT_EQ(old["SheetView"]["Height"].GetInt(), 16);
    CStringArray none;
    EXPECT_EQ(old.GetProfileStrings("SheetView", "FaceName", none), 0);

    // The old file is only read.
    EXPECT_FALSE(old.WriteProfileInt("System", "First", 0));
    EXPECT_FALSE(old["System"]["Version"].Write(8));
    EXPECT_FALSE(old.WriteProfileString("System", nullptr, nullptr));

    // Its entries copy into the current profile as text.
    CKsclProfile current;
    current["SheetView"]["FaceName"] = old["SheetView"]["FaceName"];
    current["SheetView"]["Height"] = old["SheetView"]["Height"];
    old.SetDefault(0);
    // Italic is missing from the old file, so the default 0 is what gets stored; reading it back
    // with a fallback of 9 then gives 0.
    current["SheetView"]["Italic"] = old["SheetView"]["Italic"];
    EXPECT_EQ(current.GetProfileStringA("SheetView", "FaceName"), CString("ＭＳ 明朝"));
    EXPECT_EQ(current.GetProfileIntA("SheetView", "Height", 0), 16);
    EXPECT_EQ(current.GetProfileIntA("SheetView", "Italic", 9), 0);
}

TEST_F(ProfileIniTest, AMissingIniFileGivesDefaults) {
    CKsclProfile old(0, Folder().toUtf8().constData(), "Dodaz.INI", 0);
    EXPECT_TRUE(old.IsIniFile());
    // Still an ini profile, but with no path, so the read gives the caller's default.
    EXPECT_TRUE(old.GetFilePath().IsEmpty());
    EXPECT_EQ(old.GetProfileIntA("System", "Version", 3), 3);

    const QString absolute = Folder() + QStringLiteral("/Dodaz.INI");
    Write(absolute, QByteArray("[System]\nVersion=1\n"));
    CKsclProfile byPath(0, "", absolute.toUtf8().constData(), 0);
    EXPECT_EQ(byPath.GetProfileIntA("System", "Version", 3), 1);
    CKsclProfile inFolder(0, Folder().toUtf8().constData(), "dodaz.ini", 0);
    EXPECT_EQ(inFolder.GetProfileIntA("System", "Version", 3), 1);
}

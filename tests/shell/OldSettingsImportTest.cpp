// The import of an older installation's settings at a user's first start: the
// packed lists of the older INI files, the stores searched in order, what "Yes"
// takes over, and that "No" changes nothing stored.
#include "platform/profile/KsclProfile.h"
#include "shell/OldSettingCopier.h"
#include "shell/PackedStringList.h"
#include "tests/shell/AppTestSupport.h"

#include <QFile>

namespace {

QStringList Items(const CStringArray& a) {
    QStringList out;
    for (int i = 0; i < a.GetSize(); ++i)
        out << a[i].q();
    return out;
}

TEST(PackedStringList, DecodesBothFormsAndStopsAtDamage) {
    struct Case {
        const char* text;
        BOOL newForm;
        QStringList items;
    } cases[] = {
        {"009002003abxyz", TRUE, {"ab", "xyz"}},
        {"060203abxyz", FALSE, {"ab", "xyz"}},
        {"003", TRUE, {}},
        {"", TRUE, {}},
        {"009002009abxyz", TRUE, {"ab"}}, // the second item runs past the text
        {"0090G2003abxyz", TRUE, {}},     // not a number
        {"FFF002", TRUE, {}},             // a header longer than the text
        {"04020", FALSE, {}},
    };
    for (const Case& c : cases) {
        CStringArray items;
        CPackedStringList::Decode(c.text, c.newForm, items);
        EXPECT_EQ(Items(items), c.items) << c.text;
    }
    EXPECT_EQ(CPackedStringList::ToNewForm("060203abxyz"), CString("009002003abxyz"));
}

class OldSettingsImportTest : public ShellAppFixture {
protected:
    void SetUp() override {
        ShellAppFixture::SetUp();
        iniFolder = Path("windows");
        QDir().mkpath(iniFolder);
        CKsclProfile::SetIniFolder(CString(iniFolder));
    }
    void TearDown() override {
        ShellAppFixture::TearDown();
        CKsclProfile::SetIniFolder(CString());
    }
    void WriteIni(const char* name, const QByteArray& text) {
        QFile f(iniFolder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The previous version's key with a few settings of each kind.
    void WritePreviousVersion() {
        CKsclProfile old(0, "", "VOLA\\トムロ Ver.7 for Windows95", 1);
        old["System"]["Version"].Write(7);
        old["Vavez Values"]["Honorific def"].Write("殿");
        old["SheetView"]["Height"].Write(20);
        old["文面"]["Pen Style"].Write(3);
        CStringArray honorifics;
        honorifics.Add("様");
        honorifics.Add("御中");
        old.WriteProfileStrings("List Of List", "Honorific", honorifics);
        ProfileStore::Instance().Flush();
    }
    BOOL StartAnswering(int answer) {
        ScriptedMessageBoxes boxes;
        boxes.Answer(answer);
        const BOOL ok = Start();
        asked = boxes.Count();
        return ok;
    }
    QStringList CurrentList(const char* section, const char* entry) {
        CKsclProfile p;
        CStringArray a;
        p.GetProfileStrings(section, entry, a);
        return Items(a);
    }
    QString iniFolder;
    int asked = 0;
};

TEST_F(OldSettingsImportTest, YesTakesOverThePreviousVersionsSettings) {
    WritePreviousVersion();
    ASSERT_TRUE(StartAnswering(IDYES));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ProfileStr("Vavez Values", "Honorific def"), CString("殿"));
    EXPECT_EQ(app->m_strHonorificDef, CString("殿"));
    EXPECT_EQ(ProfileInt("SheetView", "Height"), 20);
    EXPECT_EQ(ProfileInt("文面", "Pen Style"), 3);
    EXPECT_EQ(CurrentList("List Of List", "Honorific"), (QStringList{"様", "御中"}));
    EXPECT_EQ(ProfileInt("System", "First"), 0);
    EXPECT_EQ(ProfileInt("System", "Version"), app->m_nVersion);
}

TEST_F(OldSettingsImportTest, NoTakesNothingButTheFirstStartIsOver) {
    WritePreviousVersion();
    ASSERT_TRUE(StartAnswering(IDNO));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ProfileStr("Vavez Values", "Honorific def"), CString(""));
    EXPECT_EQ(ProfileInt("文面", "Pen Style"), -1);
    EXPECT_EQ(ProfileInt("SheetView", "Height"), -1);
    EXPECT_EQ(ProfileInt("System", "First"), 0);
    EXPECT_EQ(ProfileInt("System", "Version"), app->m_nVersion);
    Close();
    // Asked once only.
    ASSERT_TRUE(StartAnswering(IDYES));
    EXPECT_EQ(asked, 0);
}

TEST_F(OldSettingsImportTest, NoToTheProgramsOwnSettingsLeavesThemAsTheyAre) {
    {
        // Settings copied into the profile store, the first start not yet over.
        CKsclProfile own;
        own["System"]["Version"].Write(8);
        own["System"]["First"].Write(1);
        own["User Layout"]["titles"].Write("mine");
        own["RecentFiles"]["File1"].Write("/home/user/friends.kxa");
        ProfileStore::Instance().Flush();
    }
    ASSERT_TRUE(StartAnswering(IDNO));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ProfileStr("User Layout", "titles"), CString("mine"));
    EXPECT_EQ(ProfileStr("RecentFiles", "File1"), CString("/home/user/friends.kxa"));
    EXPECT_EQ(ProfileInt("System", "First"), 0);
}

TEST_F(OldSettingsImportTest, TheNewerIniFileWinsAndItsPackedListsAreRead) {
    WriteIni("Dodaz.INI", "[SheetView]\nHeight=11\n");
    WriteIni("Ruziv6.INI", "[SheetView]\nHeight=14\n"
                           "[Vavez Values]\nSearch nf=0\nSearch dc=2\nSearch tc=1\n"
                           "Search tb1=060203\nSearch dt1=ab\nSearch dt2=xyz\n");
    ASSERT_TRUE(StartAnswering(IDYES));
    EXPECT_EQ(ProfileInt("SheetView", "Height"), 14);
    EXPECT_EQ(CurrentList("Vavez Values", "Search"), (QStringList{"ab", "xyz"}));
}

TEST_F(OldSettingsImportTest, WithoutAnOlderInstallationNothingIsAsked) {
    ASSERT_TRUE(StartAnswering(IDYES));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ProfileInt("System", "First"), 0);
}

TEST(OldSettingCopier, AShortFieldAssignmentIsFilledWithAt) {
    const CString converted = COldSettingCopier::ConvertFieldAssignment("12", 5);
    ASSERT_GE(converted.GetLength(), 6);
    EXPECT_EQ(converted.Mid(1, 1), CString("1"));
    EXPECT_EQ(converted.Mid(3, 1), CString("2"));
    // Every assignment after the old text's end is "@".
    for (int i = 5; i < converted.GetLength(); i += 2)
        EXPECT_EQ(converted.Mid(i, 1), CString("@")) << i;
}

} // namespace

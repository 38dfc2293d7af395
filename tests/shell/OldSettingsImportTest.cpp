// The import of an older installation's settings at a user's first start: the
// packed lists of the older INI files, the stores searched in order, what "Yes"
// takes over, and that "No" changes nothing stored.
#include "address/Sender.h"
#include "platform/core/Cp932.h"
#include "platform/profile/KsclProfile.h"
#include "shell/MainFrame.h"
#include "shell/OldSettingCopier.h"
#include "shell/PackedStringList.h"
#include "tests/shell/AppTestSupport.h"

#include <QFile>

namespace {

// Gives the platform's string array as a QStringList, so that number, order and text of the items
// are compared in a single EXPECT_EQ.
QStringList Items(const CStringArray& a) {
    QStringList out;
    for (int i = 0; i < a.GetSize(); ++i)
        out << a[i].q();
    return out;
}

// A packed list is a row of hexadecimal fields followed by the items run together. The first field
// is the length of the whole header, itself included, and each further field is the length of one
// item. In 009002003abxyz the fields have three digits: a header of 9, then items of 2 and 3, so
// the text begins at offset 9 and gives ab and xyz. The older form has two digits a field. At
// damage the decoding stops and keeps the items already read.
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
        // Lengths count the bytes of code page 932, as the older files were written.
        {"009004002自宅様", TRUE, {"自宅", "様"}},
        {"060402自宅様", FALSE, {"自宅", "様"}},
    };
    for (const Case& c : cases) {
        CStringArray items;
        CPackedStringList::Decode(c.text, c.newForm, items);
        EXPECT_EQ(Items(items), c.items) << c.text;
    }
    // Only the header is rebuilt. Its own field and two lengths take 3 x 2 = 6 digits in the older
    // form and 3 x 3 = 9 in the newer one, so 06 becomes 009 and the text behind it stays.
    EXPECT_EQ(CPackedStringList::ToNewForm("060203abxyz"), CString("009002003abxyz"));
}

// Each test lays down an older installation, as a profile key or as INI files in a folder of its
// own, starts the program with one scripted answer, and then reads the profile and the sender
// store.
class OldSettingsImportTest : public ShellAppFixture {
protected:
    void SetUp() override {
        ShellAppFixture::SetUp();
        iniFolder = Path("windows");
        QDir().mkpath(iniFolder);
        // The folder is set through a static call and so outlives this fixture object; TearDown
        // has to replace it again, or a later test would still look here.
        CKsclProfile::SetIniFolder(CString(iniFolder));
    }
    void TearDown() override {
        ShellAppFixture::TearDown();
        CKsclProfile::SetIniFolder(CString());
    }
    // Writes the bytes as they are. A caller with Japanese text encodes it in code page 932 first.
    void WriteIni(const char* name, const QByteArray& text) {
        QFile f(iniFolder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The previous version's key with a few settings of each kind.
    void WritePreviousVersion() {
        CKsclProfile old(0, "", "VOLA\\トムロ Ver.7 for Windows95", 1);
        old["System"]["Version"].Write(7);
        old["System"]["ManualMode"].Write(0);
        old["Vavez Values"]["Honorific def"].Write("殿");
        old["SheetView"]["Height"].Write(20);
        old["文面"]["Pen Style"].Write(3);
        CStringArray honorifics;
        honorifics.Add("様");
        honorifics.Add("御中");
        old.WriteProfileStrings("List Of List", "Honorific", honorifics);
        // Flushed before the program starts, so that the settings are in the profile file and not
        // only in memory.
        ProfileStore::Instance().Flush();
    }
    // Queues one answer for the start and leaves in asked how many boxes were shown. An answer
    // that is not needed does no harm, so a test that expects no question still passes one and
    // checks that asked is 0.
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
    // One sender of the older list form: 16 strings, the name sixth, the 7-digit code last.
    static void OldSender(CStringArray& a, const char* name, const char* zip) {
        a.RemoveAll();
        // Every field gets a text of its own, s0 to s15, so that a field that lands in the wrong
        // place shows by its number. Name and code then replace the ones at index 6 and 15,
        // counted from zero.
        for (int i = 0; i < 16; ++i)
            a.Add(CString(QString("s%1").arg(i)));
        a[6] = name;
        a[15] = zip;
    }
    static void WriteOldSender(CKsclProfile& p, const char* title, const char* name,
                               const char* zip) {
        // The titles are one list, and the fields of the first sender are a second list under the
        // entry 00.
        CStringArray titles;
        titles.Add(title);
        p.WriteProfileStrings("List of Sender", "titles", titles);
        CStringArray sender;
        OldSender(sender, name, zip);
        p.WriteProfileStrings("List of Sender", "00", sender);
    }
    // A list in the packed form of the older INI files, lengths in bytes.
    static QString Packed(const CStringArray& items) {
        // The header counts its own field too: one item gives (1 + 1) x 3 = 006, and the 16 fields
        // of a sender give 17 x 3 = 51, written 033. The lengths come from Cp932::Length, because
        // a kanji is one character in a QString but two bytes in the file.
        QString header = QString::asprintf("%03X", int(items.GetSize() + 1) * 3), data;
        for (int i = 0; i < items.GetSize(); ++i) {
            header += QString::asprintf("%03X", Cp932::Length(items[i]));
            data += items[i].q();
        }
        return header + data;
    }
    CString SenderField(int field, int index = 0) {
        CString text;
        return app->m_pSender->GetSenderField(text, field, index);
    }
    QString iniFolder;
    int asked = 0;
};

TEST_F(OldSettingsImportTest, YesTakesOverThePreviousVersionsSettings) {
    WritePreviousVersion();
    ASSERT_TRUE(StartAnswering(IDYES));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ProfileStr("Vavez Values", "Honorific def"), CString("殿"));
    // The running program has the value as well as the profile, so the import must be done before
    // the settings are loaded.
    EXPECT_EQ(app->m_strHonorificDef, CString("殿"));
    EXPECT_EQ(ProfileInt("SheetView", "Height"), 20);
    EXPECT_EQ(ProfileInt("文面", "Pen Style"), 3);
    EXPECT_EQ(CurrentList("List Of List", "Honorific"), (QStringList{"様", "御中"}));
    EXPECT_EQ(ProfileInt("System", "First"), 0);
    // The version is not taken over: the older key says 7, and the profile ends with the number of
    // the running program.
    EXPECT_EQ(ProfileInt("System", "Version"), app->m_nVersion);
    // The old advanced mode comes with the small buttons.
    EXPECT_EQ(app->m_nManualMode, 0);
    EXPECT_EQ(ProfileInt("ToolBar\\Data", "LargeIcon"), 0);
    EXPECT_FALSE(app->MainFrame()->IsLargeIcons());
}

TEST_F(OldSettingsImportTest, TheOldSendersJoinAnEmptySenderStore) {
    {
        CKsclProfile old(0, "", "VOLA\\トムロ Ver.7 for Windows95", 1);
        old["System"]["Version"].Write(7);
        WriteOldSender(old, "自宅", "山田 太郎", "1000001");
        ProfileStore::Instance().Flush();
    }
    ASSERT_TRUE(StartAnswering(IDYES));
    ASSERT_EQ(app->m_pSender->GetSenderCount(), 1);
    // The title of the older list becomes the sender's name in the store, while the field at index
    // 6 becomes the name of the person.
    EXPECT_EQ(app->m_pSender->GetSenderName(0), CString("自宅"));
    EXPECT_EQ(SenderField(CSender::fieldName), CString("山田 太郎"));
    EXPECT_EQ(SenderField(CSender::fieldZip7), CString("1000001"));
    // The list form is gone from the current profile; the sender file keeps them.
    EXPECT_EQ(CurrentList("List of Sender", "titles"), QStringList());
    EXPECT_TRUE(QFileInfo::exists(app->m_pSender->GetSenderFilePath().q()));
}

TEST_F(OldSettingsImportTest, TheIniFilesSendersAreReadFromTheirPackedLists) {
    CStringArray titles;
    // In the INI form the title carries the entry of its sender in front: 00 leads to the list 00
    // below, and only the rest is expected as the name.
    titles.Add("00会社");
    CStringArray sender;
    OldSender(sender, "山田 商事", "1500002");
    // The nf=1 beside each list goes with the three-digit header that Packed writes.
    QString ini = "[List of Sender]\ntitles nf=1\ntitles=" + Packed(titles) +
                  "\n00 nf=1\n00=" + Packed(sender) + "\n";
    WriteIni("Ruziv6.INI", Cp932::EncodeLenient(ini));
    ASSERT_TRUE(StartAnswering(IDYES));
    ASSERT_EQ(app->m_pSender->GetSenderCount(), 1);
    EXPECT_EQ(app->m_pSender->GetSenderName(0), CString("会社"));
    EXPECT_EQ(SenderField(CSender::fieldName), CString("山田 商事"));
    // Without a code found for its address the sender keeps its codes.
    EXPECT_EQ(SenderField(CSender::fieldZip7), CString("1500002"));
    // The five-digit code comes from index 0 of the older fields, which still holds its filler.
    EXPECT_EQ(SenderField(CSender::fieldZip5), CString("s0"));
}

TEST_F(OldSettingsImportTest, AProfileOfAnOlderVersionIsBroughtUpToThisOne) {
    struct Case {
        bool oldSenders;
        int senders;
        CString name;
    } cases[] = {
        {true, 1, "自宅"},
        // Without senders of the older form the senders the user has stay.
        {false, 1, "既存"},
    };
    asProgram = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldSenders);
        ASSERT_TRUE(StartAnswering(IDYES));
        // Profile and sender file live on between the rounds, so the second round removes here the
        // sender that the first one brought in.
        app->m_pSender->DeleteSender(0);
        if (!c.oldSenders) {
            CStringArray fields;
            fields.Add("1000001");
            app->m_pSender->SetSenderFields(fields, "既存", CSender::newSender);
            ASSERT_TRUE(app->m_pSender->Save());
        }
        Close();
        {
            // The number goes back to 7 in the program's own profile, so the next start finds an
            // older profile in place and upgrades it without a question.
            CKsclProfile p;
            p["System"]["Version"].Write(7);
            p["Palette"]["Color0"].Write(255);
            p["Vavez Values"]["Curr Layout"].Write(3);
            if (c.oldSenders) WriteOldSender(p, "自宅", "山田 太郎", "1000001");
            ProfileStore::Instance().Flush();
        }
        ASSERT_TRUE(StartAnswering(IDYES));
        EXPECT_EQ(asked, 0);
        ASSERT_EQ(app->m_pSender->GetSenderCount(), c.senders);
        EXPECT_EQ(app->m_pSender->GetSenderName(0), c.name);
        // -1 is what ProfileInt gives for an entry that is not there: the stored colour has been
        // dropped.
        EXPECT_EQ(ProfileInt("Palette", "Color0"), -1);
        // The chosen layout goes back to 0 only when older senders were taken in; otherwise the 3
        // stays.
        EXPECT_EQ(ProfileInt("Vavez Values", "Curr Layout"), c.oldSenders ? 0 : 3);
        EXPECT_EQ(ProfileInt("System", "Version"), 8);
        Close();
    }
}

TEST_F(OldSettingsImportTest, NoTakesNothingButTheFirstStartIsOver) {
    WritePreviousVersion();
    ASSERT_TRUE(StartAnswering(IDNO));
    EXPECT_EQ(asked, 1);
    // An empty text and -1 stand for entries that were never written, so nothing of the older key
    // has reached the profile.
    EXPECT_EQ(ProfileStr("Vavez Values", "Honorific def"), CString(""));
    EXPECT_EQ(ProfileInt("文面", "Pen Style"), -1);
    EXPECT_EQ(ProfileInt("SheetView", "Height"), -1);
    EXPECT_EQ(app->m_nManualMode, 1);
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
    // The question comes here without any older installation. After "No" the entries are still
    // there, and only the mark of the first start is cleared.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ProfileStr("User Layout", "titles"), CString("mine"));
    EXPECT_EQ(ProfileStr("RecentFiles", "File1"), CString("/home/user/friends.kxa"));
    EXPECT_EQ(ProfileInt("System", "First"), 0);
}

TEST_F(OldSettingsImportTest, TheNewerIniFileWinsAndItsPackedListsAreRead) {
    WriteIni("Dodaz.INI", "[SheetView]\nHeight=11\n");
    // Here nf=0 goes with two-digit fields, and the list is split over numbered entries: the
    // header 060203 is in tb1, and the data in dt1 and dt2. Put together they read 060203abxyz,
    // which gives ab and xyz.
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
    // The first start counts as over even when there was nothing to ask about.
    EXPECT_EQ(ProfileInt("System", "First"), 0);
}

TEST(OldSettingCopier, AShortFieldAssignmentIsFilledWithAt) {
    const CString converted = COldSettingCopier::ConvertFieldAssignment("12", 5);
    // The assignments stand at the odd positions: 1 at index 1, 2 at index 3, and the filling from
    // index 5 on. At least six characters are required so that the loop below checks one or more
    // of them.
    ASSERT_GE(converted.GetLength(), 6);
    EXPECT_EQ(converted.Mid(1, 1), CString("1"));
    EXPECT_EQ(converted.Mid(3, 1), CString("2"));
    // Every assignment after the old text's end is "@".
    for (int i = 5; i < converted.GetLength(); i += 2)
        EXPECT_EQ(converted.Mid(i, 1), CString("@")) << i;
}

} // namespace

/*
 * Exercises the sender store through its public calls, with a settings folder made fresh for each
 * test so no Sndr.sdb carries over. A sender is added by writing with newSender, which hands back
 * its index, and is later addressed by that index or as the current one. Loading and saving go
 * through the folder held in the global address services, so those must be installed before a
 * store is used. Several tests end a scope on purpose: the store's destructor writes unsaved
 * changes, and a second store then reads the file back.
 */
#include "address/Sender.h"
#include "address/AddressAppServices.h"
#include "platform/profile/KsclProfile.h"
#include "platform/ui/MessageBox.h"
#include "postal/ZipCnvPst.h"
#include "tests/TestSupport.h"
#include "tests/postal/SmallDictionary.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
class SenderTest : public ::testing::Test {
protected:
    // The static counter outlives the fixture objects, so each test in the run gets its own
    // folder: uform1, uform2 and so on.
    void SetUp() override {
        static int n = 0;
        folder = TestSupport::TempDir() + QString("/uform%1/").arg(++n);
        QDir().mkpath(folder);
        AddressAppServices s;
        s.strUFormFolder = CString(folder);
        SetAddressAppServices(s);
    }
    // Puts default services back, so a folder or a postal flag changed by one test does not reach
    // the next.
    void TearDown() override { SetAddressAppServices(AddressAppServices()); }
    QString FilePath() const { return folder + "Sndr.sdb"; }
    QString folder;
    ScriptedMessageBoxes boxes;
};

// The index is passed through unchanged, so -2 for the current sender works here as well as a
// position.
std::string Field(CSender& s, int field, int index) {
    CString text;
    return s.GetSenderField(text, field, index).ToStdString();
}
} // namespace

TEST_F(SenderTest, MissingFileIsAnEmptyStoreAndTheFirstSaveCreatesIt) {
    CSender s;
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(s.GetSenderCount(), 0);
    EXPECT_EQ(s.GetTabCount(), 1);
    // Loading alone must not create the file; only the Save further down does.
    EXPECT_FALSE(QFile::exists(FilePath()));
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(s.SetSenderField(CSender::fieldName, "山田 太郎", CSender::newSender), 0);
    s.SetSenderName(0, "自宅");
    ASSERT_TRUE(s.Save());
    EXPECT_TRUE(QFile::exists(FilePath()));
}

TEST_F(SenderTest, SendersSurviveSaveAndLoad) {
    {
        CSender s;
        CStringArray fields;
        for (int f = 0; f < CSender::fieldCount; ++f)
            fields.Add(CString(QString("f%1").arg(f)));
        EXPECT_EQ(s.SetSenderFields(fields, "自宅", CSender::newSender), 0);
        EXPECT_EQ(s.SetSenderFields(fields, "会社", CSender::newSender), 1);
        s.SetSenderField(CSender::fieldPhone, "03-1234-5678", 1);
        s.SetCurrentIndex(1);
        s.SetBunJointFormLo(TRUE, 1);
        // The destructor saves the modified store.
    }
    // A second store, so the values checked below can only have come from the file.
    CSender s;
    ASSERT_TRUE(s.Load());
    ASSERT_EQ(s.GetSenderCount(), 2);
    EXPECT_EQ(s.GetCurrentIndex(), 1);
    EXPECT_EQ(s.GetSenderName(CSender::currentIndex).ToStdString(), "会社");
    EXPECT_EQ(Field(s, CSender::fieldPhone, -2), "03-1234-5678");
    // Every value was written as "f" plus its position in the array, so "f21" shows that
    // fieldAddition reads position 21.
    EXPECT_EQ(Field(s, CSender::fieldAddition, 0), "f21");
    EXPECT_TRUE(s.GetBunJointFormLo(1));
    // Only the low Bun flag was set. The high one and the Vavez one staying false shows that the
    // flags are kept apart in the file.
    EXPECT_FALSE(s.GetBunJointFormHi(1));
    EXPECT_FALSE(s.GetVavezJointFormLo(1));
    EXPECT_EQ(s.FindSender("自宅"), 0);
    EXPECT_EQ(s.FindSender("無い"), 1); // unknown: the current one
    CStringArray names;
    EXPECT_EQ(s.GetSenderNames(names), 2);
    EXPECT_EQ(names[1].ToStdString(), "会社");
    EXPECT_FALSE(s.IsModified());
}

// The limit is 30 senders, at indexes 0 to 29. A further add returns -1 and leaves the count as it
// was.
TEST_F(SenderTest, TheThirtyFirstSenderIsRefused) {
    CSender s;
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(s.SetSenderField(CSender::fieldName, "x", CSender::newSender), i);
    EXPECT_EQ(s.GetTabCount(), 30);
    EXPECT_EQ(s.SetSenderField(CSender::fieldName, "x", CSender::newSender), -1);
    EXPECT_EQ(s.GetSenderCount(), 30);
}

TEST_F(SenderTest, ProposedNamesTakeTheFirstFreeNumber) {
    CSender s;
    s.SetSenderFields(CStringArray(), "差出人 1", CSender::newSender);
    // Index 1 lies past the only sender, so a name is proposed. The number starts at the index
    // plus one, here 2.
    EXPECT_EQ(s.GetSenderName(1).ToStdString(), "差出人 2");
    s.SetSenderName(0, "差出人 3");
    // Number 1 is free now, yet 2 is still proposed, because the search does not go back below the
    // position asked for.
    EXPECT_EQ(s.GetSenderName(1).ToStdString(), "差出人 2");
    s.SetSenderFields(CStringArray(), "差出人 1", CSender::newSender);
    s.SetSenderName(0, "差出人 1");
    s.SetSenderName(1, "差出人 3");
    // Index 2 starts at number 3, which sender 1 has taken, so 4 comes out although 2 is unused.
    EXPECT_EQ(s.GetSenderName(2).ToStdString(), "差出人 4");
}

TEST_F(SenderTest, DeletingASenderTakesItsNameAlongAndKeepsTheCurrentOne) {
    CSender s;
    for (const char* name : {"A", "B", "C"})
        s.SetSenderFields(CStringArray(), name, CSender::newSender);
    s.SetCurrentIndex(2);
    s.DeleteSender(0);
    EXPECT_EQ(s.GetSenderCount(), 2);
    EXPECT_EQ(s.GetSenderName(0).ToStdString(), "B");
    // The current sender was "C" at index 2. With index 0 gone it sits at 1, so the current index
    // has to move down with it.
    EXPECT_EQ(s.GetSenderName(-2).ToStdString(), "C");
    s.SetCurrentIndex(5); // beyond the count: the first
    EXPECT_EQ(s.GetCurrentIndex(), 0);
}

TEST_F(SenderTest, FieldMinusOneFollowsTheSenderPostalLayout) {
    CSender s;
    s.SetSenderField(CSender::fieldZipSource, "1000001", CSender::newSender);
    // fieldZipSource stands for fieldZip7 or fieldZip5 depending on this flag. The first write
    // went to the seven-digit field; from here on it reaches the other one, and both values stay
    // stored.
    GetAddressAppServices().bPrZip7Src = FALSE;
    s.SetSenderField(CSender::fieldZipSource, "100", 0);
    EXPECT_EQ(Field(s, CSender::fieldZip7, 0), "1000001");
    EXPECT_EQ(Field(s, CSender::fieldZip5, 0), "100");
    EXPECT_EQ(Field(s, CSender::fieldZipSource, 0), "100");
}

TEST_F(SenderTest, ADamagedFileIsNotLoaded) {
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a sender file at all");
    f.close();
    CSender s;
    EXPECT_FALSE(s.Load());
    EXPECT_FALSE(s.IsLoaded());
    EXPECT_EQ(s.GetSenderCount(), 0);
    // The failed load tells the user exactly once.
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(SenderTest, SavingAfterADamagedFileKeepsTheDamagedFileAside) {
    QFile f(FilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("damaged");
    f.close();
    {
        CSender s;
        EXPECT_FALSE(s.Load());
        s.SetSenderFields(CStringArray(), "新", CSender::newSender);
        // Saving after a failed load must first move the unreadable file to the ".damaged" name,
        // or its content would be overwritten by the new store.
        EXPECT_TRUE(s.Save());
    }
    QFile aside(FilePath() + ".damaged");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("damaged"));
    CSender s;
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(s.GetSenderName(0).ToStdString(), "新");
}

TEST_F(SenderTest, APendingConversionDerivesTheOtherPostalCodeOnce) {
    CZipCnvPst sheet("ZipCode7", nullptr, CString(SmallDictionary::Folder()).c_str());
    GetAddressAppServices().pZipSheet = &sheet;
    CSender s;
    const int a = s.SetSenderField(CSender::fieldAddress1, "東京都渋谷区渋谷２丁目１－１",
                                   CSender::newSender);
    s.SetPendingConversion(TRUE);
    // Writing a postal code uses up the pending flag: the other code is derived from this one, 150
    // from 1500002, and the flag is cleared.
    s.SetSenderField(CSender::fieldZip7, "1500002", a);
    EXPECT_FALSE(s.IsPendingConversion());
    EXPECT_EQ(Field(s, CSender::fieldZip7, a), "1500002");
    EXPECT_EQ(Field(s, CSender::fieldZip5, a), "150");

    // The address goes in before the code, since "150" alone does not give the last four digits
    // 0002.
    const int b = s.SetSenderField(CSender::fieldAddress1, "東京都渋谷区渋谷２丁目１－１",
                                   CSender::newSender);
    s.SetPendingConversion(TRUE);
    s.SetSenderField(CSender::fieldZip5, "150", b);
    EXPECT_NE(Field(s, CSender::fieldZip7, b).find("0002"), std::string::npos)
        << Field(s, CSender::fieldZip7, b);
    // Without the flag nothing is derived.
    const int c = s.SetSenderField(CSender::fieldAddress1, "東京都渋谷区渋谷２丁目１－１",
                                   CSender::newSender);
    s.SetSenderField(CSender::fieldZip7, "1500002", c);
    EXPECT_EQ(Field(s, CSender::fieldZip5, c), "");
    // The sheet is a local object, so the global pointer is cleared before the sheet is destroyed.
    GetAddressAppServices().pZipSheet = nullptr;
}

TEST_F(SenderTest, OldSendersAreImportedOnceAndTheirSectionsRemoved) {
    CKsclProfile old(0, "", "OldPostcard\\Settings", 1);
    CStringArray titles;
    titles.Add("自宅");
    titles.Add("壊れた");
    titles.Add("会社");
    old.WriteProfileStrings("List of Sender", "titles", titles);
    // Builds an old record of 16 strings, "s0" to "s15", then overwrites 6 with the name and 15
    // with the seven-digit code. The numbered strings show below where each old position ends up,
    // for instance old 8 in field 9 and old 13 in field 15.
    auto writeSender = [&old](const char* key, const char* name, const char* zip) {
        CStringArray a;
        for (int i = 0; i < 16; ++i)
            a.Add(CString(QString("s%1").arg(i)));
        a[6] = name;
        a[15] = zip;
        old.WriteProfileStrings("List of Sender", key, a);
    };
    writeSender("00", "山田 太郎", "1000001");
    writeSender("02", "山田 商事", "1500002");
    // Key "01" belongs to the second title. It holds no list, so that title is dropped and "会社"
    // moves up to index 1.
    old.WriteProfileString("List of Sender", "01", "not a list");
    old.WriteProfileString("Sender's Data", "Current", "1");
    CKsclProfile().WriteProfileInt("Sender's Data", "Current", 1);

    CSender s;
    // This sender must be gone afterwards, since the import replaces the content of the store.
    s.SetSenderFields(CStringArray(), "消える", CSender::newSender);
    s.ImportOldSenders(&old);
    ASSERT_EQ(s.GetSenderCount(), 2);
    EXPECT_EQ(s.GetSenderName(0).ToStdString(), "自宅");
    EXPECT_EQ(s.GetSenderName(1).ToStdString(), "会社");
    EXPECT_EQ(Field(s, CSender::fieldZip7, 1), "1500002");
    EXPECT_EQ(Field(s, CSender::fieldZip5, 1), "s0");
    EXPECT_EQ(Field(s, CSender::fieldName, 1), "山田 商事");
    EXPECT_EQ(Field(s, 9, 1), "s8");
    EXPECT_EQ(Field(s, 15, 1), "s13");
    EXPECT_EQ(Field(s, CSender::fieldPhone, 1), "s10");
    EXPECT_EQ(Field(s, CSender::fieldMail, 1), "s14");
    EXPECT_EQ(s.GetCurrentIndex(), 1);
    // No Save was called here: the import writes the file itself.
    EXPECT_TRUE(QFile::exists(FilePath()));

    CSender::DeleteOldSenders(&old);
    CStringArray left;
    EXPECT_EQ(old.GetProfileStrings("List of Sender", "titles", left), 0);
    EXPECT_EQ(old.GetProfileString("Sender's Data", "Current", "gone").ToStdString(), "gone");
    // This section was written to the default profile and not to the old one, so the test removes
    // it itself. A null key deletes the whole section.
    CKsclProfile().WriteProfileString("Sender's Data", nullptr, nullptr);
}

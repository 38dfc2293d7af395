/*
 * Drives the choice lists behind a card's combo boxes: a list is loaded from the profile into a
 * combo, a choice is committed to the card, and the list is read back. The profile section is
 * shared state, so it is cleared around each test. Preparing a combo comes before committing from
 * it, and preparing can itself correct the card when its stored choice no longer exists.
 * Remembered companies are a separate list, newest first, whose values fill the empty office items
 * of another card.
 */
#include "address/Sender.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/profile/KsclProfile.h"
#include "tests/address/DocFixture.h"

namespace {
constexpr const char* kSection = "List Of List";

class ChoiceTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        // A null key clears the whole section, as in the Windows profile call of the same name.
        // Without this, lists saved earlier would hide the writing of the defaults.
        CKsclProfile().WriteProfileString(kSection, nullptr, nullptr);
        combo = std::make_unique<KstComboBoxCtrl>();
        combo->setEditable(true);
    }
    void TearDown() override {
        combo.reset();
        CKsclProfile().WriteProfileString(kSection, nullptr, nullptr);
        DocTest::TearDown();
    }
    QStringList Items() const {
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    std::unique_ptr<KstComboBoxCtrl> combo;
};
} // namespace

TEST_F(ChoiceTest, ItemsMapToTheirLists) {
    // Several items can share one list, as 3 and 15 do with list 0, so a change made through one
    // shows up in the other.
    const std::pair<int, int> cases[] = {{3, 0},  {15, 0}, {34, 1},  {35, 2}, {36, 3}, {16, 4},
                                         {48, 5}, {52, 9}, {60, 10}, {0, 12}, {33, 12}};
    for (const auto& [item, list] : cases)
        EXPECT_EQ(CVavezDoc::ItemToChoiceList(item), list) << item;
    EXPECT_EQ(CVavezDoc::CompanyMemoryItem(1), 38);
    // Position 10 is the last one and 11 gives -1. This agrees with the ten values that a
    // remembered company returns.
    EXPECT_EQ(CVavezDoc::CompanyMemoryItem(10), 63);
    EXPECT_EQ(CVavezDoc::CompanyMemoryItem(11), -1);
}

TEST_F(ChoiceTest, AFreshProfileGetsTheDefaultsOnceOnly) {
    AddCard({{1, "山田"}});
    doc->MoveToCard(0);
    EXPECT_EQ(doc->PrepareChoiceCombo(combo.get(), 3).ToStdString(), "ﾃﾞﾌｫﾙﾄ");
    const QStringList items = Items();
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items.first(), "ﾃﾞﾌｫﾙﾄ");
    EXPECT_EQ(items.last(), "///なし///");
    CKsclProfile p;
    CStringArray stored;
    EXPECT_EQ(p.GetProfileStrings(kSection, "Honorific", stored), 12);
    EXPECT_EQ(p.GetProfileInt(kSection, "Honorific SetDef", 0), 1);

    CStringArray empty;
    // Saved through item 7 and loaded through item 3, which use the same list. The SetDef mark is
    // already 1, so the emptied list stays empty and the twelve defaults do not return.
    doc->SaveChoiceList(empty, 7);
    CStringArray list;
    doc->LoadChoiceList(list, 3);
    EXPECT_EQ(list.GetSize(), 0);
    // A list without defaults is written once as well.
    doc->LoadChoiceList(list, 34);
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_EQ(p.GetProfileInt(kSection, "Corp SetDef", 0), 1);
}

TEST_F(ChoiceTest, RemarkEntriesShowOnOneLine) {
    CStringArray list;
    list.Add("一行目\r\n二行目");
    doc->SaveChoiceList(list, 49);
    doc->LoadChoiceList(list, 49);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].ToStdString(), "一行目\\n二行目");
}

TEST_F(ChoiceTest, HonorificChoicesAreStoredInTheirMarkedForms) {
    const int pos = AddCard({{1, "山田"}, {3, "殿"}});
    doc->MoveToCard(pos);
    struct Case {
        const char* choice;
        const char* stored;
    } cases[] = {{"///なし///", "*"}, {"ﾃﾞﾌｫﾙﾄ", ""}, {"先生", "先生"}, {"", "*"}};
    // The labels shown in the list are not what the card holds: ///なし/// is stored as *, and the
    // default label as an empty item. Ordinary text such as 先生 goes in unchanged.
    for (const Case& c : cases) {
        CString text = c.choice;
        doc->CommitChoice(combo.get(), text, 3, CKstDBase::recCurrent);
        EXPECT_EQ(Stored(3, pos), c.stored) << c.choice;
    }
    doc->SetItemText("*", 3, pos);
    EXPECT_EQ(doc->PrepareChoiceCombo(combo.get(), 3).ToStdString(), "///なし///");
    CString edit = "*";
    CVavezDoc::HonorificEditText(edit, 3);
    EXPECT_EQ(edit.ToStdString(), "///なし///");
}

TEST_F(ChoiceTest, AnEmptyHonorificOnTheNewCardCreatesNoCard) {
    const int count = doc->GetRecordCount();
    // The position equal to the record count is the new card. Setting an empty honorific there
    // reports success but must not add a record.
    doc->MoveToCard(count);
    CString text;
    EXPECT_TRUE(doc->SetHonorificText(text, 3, count));
    EXPECT_EQ(doc->GetRecordCount(), count);
}

TEST_F(ChoiceTest, ARememberedCompanyFillsOnlyTheEmptyOfficeItems) {
    const int a = AddCard({{1, "山田"},
                           {34, "北東商事"},
                           {38, "1000001"},
                           {39, "東京都千代田区"},
                           {41, "03-1111-2222"},
                           {16, "取引先"}});
    doc->RememberCompany(a);
    const int b = AddCard({{1, "鈴木"}, {39, "大阪府大阪市"}});
    doc->MoveToCard(b);
    doc->PrepareChoiceCombo(combo.get(), 34);
    // Drops what was logged so far, so the card hint looked for below can only come from the
    // commit.
    log.clear();
    CString text = "北東商事";
    doc->CommitChoice(combo.get(), text, 34, CKstDBase::recCurrent);
    EXPECT_EQ(Stored(34, b), "北東商事");
    // Item 39 already had an address and keeps it, even though the code and telephone number
    // beside it come from the remembered company.
    EXPECT_EQ(Stored(39, b), "大阪府大阪市");
    EXPECT_EQ(Stored(38, b), "1000001");
    EXPECT_EQ(Stored(41, b), "03-1111-2222");
    EXPECT_EQ(Stored(16, b), "取引先");
    EXPECT_TRUE(log.contains(QString("hint %1").arg(qulonglong(HINT_CARD + b), 8, 16, QChar('0'))))
        << log.join("\n").toStdString();
}

TEST_F(ChoiceTest, TheThirtySecondCompanyPushesTheOldestOut) {
    const int pos = AddCard({{1, "山田"}});
    for (int i = 1; i <= 32; ++i) {
        doc->SetItemText(CString(QString("会社%1").arg(i)), 34, pos, FALSE);
        doc->RememberCompany(pos);
    }
    EXPECT_EQ(doc->GetCompanyMemoryList().GetSize(), 31);
    EXPECT_EQ(doc->FindCompanyMemory("会社1"), -1);
    // The newest company is at index 0, so after 32 additions company n is at 32 - n: 会社32 at 0
    // and 会社2 at 30. 会社1 would be at 31, beyond the 31 places kept.
    EXPECT_EQ(doc->FindCompanyMemory("会社2"), 30);
    EXPECT_EQ(doc->FindCompanyMemory("会社32"), 0);
    // The same company again moves to the front without pushing anything out.
    doc->SetItemText("会社5", 34, pos, FALSE);
    doc->RememberCompany(pos);
    EXPECT_EQ(doc->GetCompanyMemoryList().GetSize(), 31);
    EXPECT_EQ(doc->FindCompanyMemory("会社5"), 0);
    // 会社5 moves from index 27 to 0 and shifts only those that were ahead of it. 会社2 was behind it
    // and stays at 30.
    EXPECT_EQ(doc->FindCompanyMemory("会社2"), 30);
    CStringArray values;
    EXPECT_EQ(doc->GetCompanyMemory("会社5", values), 0);
    EXPECT_EQ(values.GetSize(), 10);
}

TEST_F(ChoiceTest, ACardNamingADeletedSenderFallsBackToTheDefault) {
    AddressAppServices& app = App();
    app.strUFormFolder = CString(TestSupport::TempDir() + "/choice-uform/");
    CSender senders;
    app.pSender = &senders;
    senders.SetSenderFields(CStringArray(), "自宅", CSender::newSender);
    senders.SetSenderFields(CStringArray(), "会社", CSender::newSender);
    const int pos = AddCard({{1, "山田"}, {60, "会社"}});
    doc->MoveToCard(pos);
    EXPECT_EQ(doc->PrepareChoiceCombo(combo.get(), 60).ToStdString(), "会社");
    EXPECT_EQ(Items(), QStringList({"ﾃﾞﾌｫﾙﾄ", "印刷しない", "自宅", "会社"}));
    // Two fixed entries come before the senders, so the sender with index 1 is on row 3.
    EXPECT_EQ(combo->currentIndex(), 3);
    senders.DeleteSender(1);
    EXPECT_EQ(doc->PrepareChoiceCombo(combo.get(), 60).ToStdString(), "ﾃﾞﾌｫﾙﾄ");
    // Preparing the combo does more than show the default: it also clears the deleted sender's
    // name from the card.
    EXPECT_EQ(Stored(60, pos), "");
    EXPECT_EQ(combo->currentIndex(), 0);
    senders.SetModifiedFlag(FALSE);
    // The sender list is local to this test, so the application must not keep a pointer to it.
    app.pSender = nullptr;
}

TEST_F(ChoiceTest, TheBoundComboKeepsItsListWhereTheDocumentReadsIt) {
    const int pos = AddCard({{1, "山田"}});
    doc->MoveToCard(pos);
    doc->PrepareChoiceCombo(combo.get(), 35);
    ASSERT_EQ(combo->count(), 20);
    // The test puts the new entry into the combo itself, as row 0. The list read back must then
    // have 21 entries with this one first, not just the 20 defaults.
    combo->insertItem(0, "新規事業部");
    CString text = "新規事業部";
    doc->CommitChoice(combo.get(), text, 35, CKstDBase::recCurrent);
    EXPECT_EQ(Stored(35, pos), "新規事業部");
    CStringArray list;
    doc->LoadChoiceList(list, 35);
    ASSERT_EQ(list.GetSize(), 21);
    EXPECT_EQ(list[0].ToStdString(), "新規事業部");
}

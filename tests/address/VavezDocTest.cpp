/*
 * Drives an address book document through its public calls and checks three things: what a field
 * shows as against what is stored, where a write ends up, and which hints, messages and boxes it
 * causes. Text reads the shown form and Stored the kept one. The settings and callbacks in App()
 * steer the document and are set before the call they should affect. Hints and messages gather in
 * log in the order they are sent, so tests clear it just before the step they compare.
 */
#include "DocFixture.h"

#include "platform/kst/DateFuncs.h"

namespace {

struct HonorificCase {
    const char* stored;
    const char* name;
    const char* position;
    const char* company;
    const char* department;
    const char* defaultHonorific;
    const char* shown;
};

// An empty stored honorific is worked out: a name or a position gives the default, a company or
// department alone gives 御中, and a blank card gives nothing. "*" shows nothing even beside a name,
// and other stored text such as 殿 is shown as it stands.
const HonorificCase kNameHonorifics[] = {
    {"", "山田太郎", "", "", "", "様", "様"},    {"", "", "", "ABC商事", "", "様", "御中"},
    {"", "", "", "", "営業部", "様", "御中"},    {"", "", "", "", "", "様", ""},
    {"", "", "部長", "ABC商事", "", "様", "様"}, {"", "山田太郎", "", "", "", "", ""},
    {"*", "山田太郎", "", "", "", "様", ""},     {"殿", "", "", "", "", "様", "殿"},
};

TEST_F(DocTest, NameHonorificAsShown) {
    for (const HonorificCase& c : kNameHonorifics) {
        App().strDefaultHonorific = c.defaultHonorific;
        const int r = AddCard(
            {{3, c.stored}, {2, c.name}, {36, c.position}, {34, c.company}, {35, c.department}});
        EXPECT_EQ(Text(3, r), c.shown) << c.stored << "/" << c.name << "/" << c.company;
    }
}

TEST_F(DocTest, JointHonorificNeedsItsName) {
    // Item 7 belongs to the name in item 6 and item 9 to the one in item 8. The stored 様 in item 7
    // is therefore hidden, while the empty item 9 is filled from the default.
    const int r = AddCard({{2, "山田太郎"}, {7, "様"}, {8, "花子"}, {9, ""}});
    EXPECT_EQ(Text(7, r), "");   // joint name 1 (item 6) is empty
    EXPECT_EQ(Text(9, r), "様"); // default honorific for 花子
    doc->SetItemText("君", 9, r);
    EXPECT_EQ(Text(9, r), "君");
    // The blank new-card position shows honorifics as stored.
    EXPECT_EQ(Text(3, doc->GetRecordCount()), "");
}

TEST_F(DocTest, SenderOfCardFallsBackToDefault) {
    CStringArray senders;
    senders.Add("本社");
    doc->FillSenderChoices(senders);
    const int r = AddCard({{60, "本社"}});
    EXPECT_EQ(Text(60, r), "本社");
    // 支店 is not among the choices filled in above, so the default sender is shown in its place,
    // just as for an empty field.
    doc->SetItemText("支店", 60, r);
    EXPECT_EQ(Text(60, r), "ﾃﾞﾌｫﾙﾄ");
    doc->SetItemText("", 60, r);
    EXPECT_EQ(Text(60, r), "ﾃﾞﾌｫﾙﾄ");
}

TEST_F(DocTest, PostalCodesFollowTheLayout) {
    const int r = AddCard({{25, "150-0002"}, {62, "150"}});
    App().bPrZip7Dst = FALSE;
    EXPECT_EQ(doc->ThroughItemFilter(25), 62);
    EXPECT_EQ(doc->ThroughItemFilter(38), 63);
    EXPECT_EQ(Text(25, r), "150");
    // With the flag off, items 25 and 38 stand for 62 and 63 when read and written. The write
    // changes the short code only, and the full code in item 25 stays for when the flag is on
    // again.
    doc->SetItemText("151", 25, r);
    EXPECT_EQ(Stored(62, r), "151");
    EXPECT_EQ(Stored(25, r), "150-0002");
    // An empty code empties both forms.
    doc->SetItemText("", 25, r);
    EXPECT_EQ(Stored(62, r), "");
    EXPECT_EQ(Stored(25, r), "");
    App().bPrZip7Dst = TRUE;
    EXPECT_EQ(doc->ThroughItemFilter(25), 25);
    doc->SetItemText("170-0013", 38, r);
    doc->SetItemText("170", 63, r);
    doc->SetItemText("", 38, r);
    EXPECT_EQ(Stored(63, r), "");
}

TEST_F(DocTest, TogglesCycle) {
    const int r = AddCard({{2, "山田"}});
    doc->MoveToCard(r, FALSE);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        doc->ToggleItem(54, 1, 0);
        int v = -1;
        // The qualified call reads the raw value and counts columns from the start of the book,
        // while ToggleItem counts from the first column on show, so GetHistoryStart is added. Item
        // 54 cycles through three values here, and item 55 below through two.
        doc->CKstAddrDB::GetItemData(v, 54, r, 1 + doc->GetHistoryStart(54), 0);
        seen.push_back(v);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        doc->ToggleItem(55, 0, 1);
        int v = -1;
        doc->CKstAddrDB::GetItemData(v, 55, r, doc->GetHistoryStart(55), 1);
        seen.push_back(v);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
    int check = -1;
    doc->ToggleItem(19);
    doc->CKstAddrDB::GetItemData(check, 19, r);
    const int first = check;
    doc->ToggleItem(19);
    doc->CKstAddrDB::GetItemData(check, 19, r);
    EXPECT_NE(first, check);
}

TEST_F(DocTest, HistoryColumnOutsideTheBookIsRefused) {
    const int r = AddCard({{2, "山田"}});
    doc->MoveToCard(r, FALSE);
    boxes.Answer(IDOK);
    EXPECT_FALSE(doc->ToggleItem(54, 10, 0)); // 13 + 10 is beyond column 15
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].caption.ToStdString(), "ｴﾗｰ");
    EXPECT_TRUE(boxes.Shown()[0].text.q().startsWith(u"ｼｽﾃﾑの日付が"));
}

TEST_F(DocTest, HistoryTextShowsMarks) {
    const int r = AddCard({{2, "山田"}});
    doc->MoveToCard(r, FALSE);
    doc->ToggleItem(54, 0, 0); // sent
    doc->ToggleItem(54, 1, 1); // received
    doc->ToggleItem(54, 1, 1); // mourning
    CString one;
    doc->GetItemData(one, 54, r, 0, 0);
    EXPECT_EQ(one.ToStdString(), "出");
    doc->GetItemData(one, 54, r, 1, 1);
    EXPECT_EQ(one.ToStdString(), "喪");
    // A cell that was never toggled reads as one full-width space, not as an empty string.
    doc->GetItemData(one, 54, r, 1, 0);
    EXPECT_EQ(one.ToStdString(), "　");
}

TEST_F(DocTest, TitleForms) {
    doc->SetTitle("住所録1");
    EXPECT_EQ(doc->GetTitle().ToStdString(), "  ［新規］住所録1");
    AddCard({{2, "a"}});
    AddCard({{2, "b"}});
    std::vector<WORD> extract{0};
    doc->SetOrderList(CKstDBase::listExtract, extract);
    doc->SetInfo(8, 1, FALSE);
    // The title is put together anew from the plain name, so the prefix for a new book appears
    // once and the extraction mark follows the name.
    doc->UpdateTitle();
    EXPECT_EQ(doc->GetTitle().ToStdString(), "  ［新規］住所録1【抽出モード】");
    // An auxiliary book's title never changes.
    CVavezDoc aux(CVavezDoc::modeAux, 100);
    aux.m_bAutoDelete = FALSE;
    aux.SetTitle("x");
    EXPECT_EQ(aux.GetTitle().ToStdString(), "");
}

TEST_F(DocTest, PathTakesTheBookExtension) {
    const QString dir = TestSupport::TempDir();
    doc->SetPathName(CString(dir + "/a.KXA"), FALSE);
    EXPECT_TRUE(doc->GetPathName().q().endsWith("/a.KXA"));
    // The extension is compared without regard to case: ".KXA" above is kept as typed, while
    // ".txt" is replaced by ".kxa".
    doc->SetPathName(CString(dir + "/b.txt"), FALSE);
    EXPECT_TRUE(doc->GetPathName().q().endsWith("/b.kxa"));
    EXPECT_EQ(doc->GetTitle().ToStdString(), "  ［新規］b.kxa");
    // While a converted file opens only the confirmed name is taken.
    doc->SetPendingPathName(CString(dir + "/c.kxa"));
    doc->SetPathName(CString(dir + "/d.kxa"), FALSE);
    EXPECT_TRUE(doc->GetPathName().q().endsWith("/b.kxa"));
    doc->SetPathName(CString(dir + "/c.kxa"), FALSE);
    EXPECT_TRUE(doc->GetPathName().q().endsWith("/c.kxa"));
}

TEST_F(DocTest, FieldChangeOfCurrentCardInOrder) {
    const int r = AddCard({{2, "山田"}});
    doc->MoveToCard(r, FALSE);
    doc->SetModifiedFlag(FALSE);
    log.clear();
    // The name is shown in the address window: a view hint and message 3031.
    doc->SetItemText("山田太郎", 2, r);
    // The low word of a 0bd7 hint is the item number in hexadecimal: 0002 here, 0030 for item 48
    // below. The closing 0012 is item 18, which is announced after each edit in this test.
    EXPECT_EQ(log, (QStringList{"hint 0bd70002", "msg 3031 0 2", "hint 0bd70012"}));
    EXPECT_TRUE(doc->IsModified());
    log.clear();
    // A remark reaches only the views.
    doc->SetItemText("メモ", 48, r);
    EXPECT_EQ(log, (QStringList{"hint 0bd70030", "hint 0bd70012"}));
    log.clear();
    doc->SetItemText("1960/1/2", 4, r);
    // Item 5 is announced along with item 4, although only item 4 was written.
    EXPECT_EQ(log, (QStringList{"hint 0bd70004", "hint 0bd70005", "hint 0bd70012"}));
}

TEST_F(DocTest, FieldChangeOfAnotherCardAndMarks) {
    const int a = AddCard({{2, "a"}});
    const int b = AddCard({{2, "b"}});
    doc->MoveToCard(a, FALSE);
    log.clear();
    // For a card other than the current one, no item hint for item 2 and no message 3031 go out. A
    // 0bd8 hint with the card's number, 1, takes their place.
    doc->SetItemText("bb", 2, b, FALSE);
    EXPECT_EQ(log, (QStringList{"hint 0bd80001", "hint 0bd70012"}));
    log.clear();
    doc->SetRecordMark(b, 0);
    EXPECT_EQ(log, (QStringList{"hint 0bd80001"}));
}

TEST_F(DocTest, NoHintsWhileSwitchedOffOrAuxiliary) {
    const int a = AddCard({{2, "a"}});
    log.clear();
    doc->SetViewNotify(FALSE);
    doc->SetItemText("x", 2, a, FALSE);
    doc->SetRecordMark(a, 0);
    EXPECT_TRUE(log.isEmpty());
    doc->SetViewNotify(TRUE);
    doc->SetMode(CVavezDoc::modeAux);
    doc->SetItemText("y", 2, a, FALSE);
    doc->BroadcastUpdate(nullptr, HINT_ALL);
    EXPECT_TRUE(log.isEmpty());
    doc->SetMode(CVavezDoc::modeOwn);
}

TEST_F(DocTest, InsertedCardTellsTabsAndAll) {
    log.clear();
    doc->InsertEmptyRecord(CKstDBase::recNew);
    EXPECT_EQ(log, (QStringList{"hint 0bdb0000", "hint 0bd90000"}));
    log.clear();
    doc->MoveToCard(0, TRUE);
    EXPECT_EQ(log, (QStringList{"hint 0bda0000", "msg 3034 0 0"}));
}

TEST_F(DocTest, UpdateDateStampedWhenAsked) {
    SetDateOfTodayForTest(2026, 12, 19);
    App().bDateRenewAuto = TRUE;
    const int r = AddCard({{2, "山田"}});
    EXPECT_EQ(Stored(18, r), "2026/12/19");
    SetDateOfTodayForTest(0, 0, 0);
}

TEST_F(DocTest, FormSettingsMarkTheBook) {
    doc->SetModifiedFlag(FALSE);
    log.clear();
    EXPECT_TRUE(doc->SetFormInfo(31, 1, TRUE));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(log, (QStringList{"hint 00020000"}));
    // An index the form settings do not accept gives FALSE from the setter and -1 from the getter.
    EXPECT_FALSE(doc->SetFormInfo(55, 1, TRUE));
    EXPECT_EQ(doc->GetFormInfo(60), -1);
    log.clear();
    doc->SetInfo(44, 0);
    EXPECT_EQ(log, (QStringList{"hint 00060000"}));
    doc->ApplyFormPreset(3, FALSE);
    EXPECT_EQ(doc->GetInfo(28), 1);
    EXPECT_EQ(doc->GetInfo(54), 1);
    doc->ApplyFormPreset(4, FALSE);
    EXPECT_EQ(doc->GetInfo(28), 2);
    EXPECT_EQ(doc->GetInfo(42), 0);
    int kind = -1;
    EXPECT_STREQ(doc->GetHistoryKind(54, kind, 0), "IDB_DU_NNGSEND");
    EXPECT_EQ(kind, 0);
    EXPECT_STREQ(doc->GetHistoryKind(55, kind, 1), "IDB_DU_RECV");
}

TEST_F(DocTest, FormArraysPutBackAfterAPreview) {
    const int memo = AddrItems::CustomTitleItem(0);
    const CString before = doc->GetItemTitle(memo);
    // This copy is what RestoreFormArrays goes back to, so it has to be taken before SetFormArrays
    // puts the trial title in. The local order and titles serve only to build the trial.
    doc->KeepFormArrays();
    CWordArray order;
    CStringArray titles;
    doc->SaveFormArrays(order, titles);
    titles.SetAt(0, "覚え書き");
    log.clear();
    doc->SetFormArrays(order, titles, TRUE);
    EXPECT_EQ(doc->GetItemTitle(memo).ToStdString(), "覚え書き");
    EXPECT_EQ(log, QStringList{"hint 00020000"});
    doc->RestoreFormArrays(FALSE);
    EXPECT_EQ(doc->GetItemTitle(memo).ToStdString(), before.ToStdString());
}

TEST_F(DocTest, HighlightFollowsRemovedCards) {
    AddCard({{2, "a"}});
    const int b = AddCard({{2, "b"}});
    doc->SetHighlight(b, 2, 0, 1);
    int r, item, start, end;
    ASSERT_TRUE(doc->GetHighlight(r, item, start, end));
    EXPECT_EQ(r, 1);
    // Removing card 0 moves "b" from 1 to 0, and the highlight has to move with it or it would
    // point past the last card.
    doc->DeleteRecord(0, 0);
    ASSERT_TRUE(doc->GetHighlight(r, item, start, end));
    EXPECT_EQ(r, 0);
    // Editing the highlighted text ends the highlight.
    doc->SetItemText("bb", 2, 0);
    EXPECT_FALSE(doc->GetHighlight(r, item, start, end));
}

TEST_F(DocTest, LegalFormCutFromReadingsWhenAsked) {
    EXPECT_EQ(doc->StripLegalForm("ｶﾌﾞｼｷｶﾞｲｼｬABC").ToStdString(), "ｶﾌﾞｼｷｶﾞｲｼｬABC");
    App().bKabuFuri = TRUE;
    EXPECT_EQ(doc->StripLegalForm("ｶﾌﾞｼｷｶﾞｲｼｬABC").ToStdString(), "ABC");
    EXPECT_EQ(doc->StripLegalForm("ABCﾕｳｹﾞﾝｶｲｼｬ").ToStdString(), "ABC");
}

TEST_F(DocTest, LongWorkShowsItsProgressAndCanBeCancelled) {
    QStringList progress;
    int steps = 0;
    App().progressBegin = [&](const CString& label, DWORD total, BOOL cancel) {
        progress << QString("%1 %2 %3").arg(label.q()).arg(total).arg(cancel);
    };
    // The first call returns TRUE and the second FALSE, which cancels the import partway. Even
    // then progressEnd has to run and the book must not stay busy.
    App().progressStep = [&](DWORD) { return ++steps < 2; };
    App().progressEnd = [&] { progress << "end"; };
    CVavezDoc source(CVavezDoc::modeAux, 100);
    source.m_bAutoDelete = FALSE;
    source.OnNewDocument();
    for (int i = 0; i < 5; ++i)
        source.SetItemText("x", 2, source.InsertEmptyRecord(CKstDBase::recNew), FALSE);
    EXPECT_FALSE(doc->ImportRecords(&source, "src", TRUE, TRUE));
    EXPECT_EQ(progress, (QStringList{"ﾃﾞｰﾀ変換中･･･ 5 1", "end"}));
    EXPECT_EQ(doc->GetResultCode(), CKstDBase::resultCancelled);
    EXPECT_FALSE(doc->IsBusy());
    // Writing the book shows its own label.
    progress.clear();
    // Counting from -100 lets 101 calls return TRUE, so the save is not cancelled by the counter
    // left over from the import.
    steps = -100;
    doc->SaveToBytes();
    EXPECT_EQ(
        progress,
        (QStringList{QString("住所録ﾌｧｲﾙ書き込み中･･･ %1 0").arg(doc->GetStoredCount()), "end"}));
}

} // namespace

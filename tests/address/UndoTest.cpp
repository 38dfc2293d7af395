/*
 * Makes logged edits to an address book document, replays them backwards and forwards, and
 * compares stored fields, card order, the extraction list and the modified flag. Undo and Redo are
 * the same Replay call with a different direction. A replay takes the latest step in that
 * direction, so the order of calls in a test decides what is compared. Text, mark, move and delete
 * calls log themselves, while the sort, extraction and swap steps are recorded by hand.
 */
#include "DocFixture.h"

#include "platform/kst/FlexUndo.h"

namespace {

class UndoTest : public DocTest {
protected:
    void Undo() { doc->Replay(CFlexUndo::getUndo); }
    void Redo() { doc->Replay(CFlexUndo::getRedo); }
    // Reads item 2 at each position of the list in force, so one comparison covers both which
    // cards are there and their order.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int i = 0; i < doc->GetRecordCount(); ++i)
            out.push_back(Stored(2, i));
        return out;
    }
};

TEST_F(UndoTest, TextStepBackAndForth) {
    const int r = AddCard({{2, "山田"}});
    doc->SetItemText("山田太郎", 2, r);
    ASSERT_TRUE(doc->CanUndo());
    Undo();
    EXPECT_EQ(Stored(2, r), "山田");
    EXPECT_TRUE(doc->CanRedo());
    Redo();
    EXPECT_EQ(Stored(2, r), "山田太郎");
    EXPECT_TRUE(doc->IsModified()); // always after a redo
}

TEST_F(UndoTest, GroupedStepsUndoneAsOne) {
    const int r = AddCard({{2, "a"}, {1, "ｱ"}});
    doc->SetItemText("山田", 2, r);
    // -1 joins the next step to the one before it: the item 2 edit already made and the item 1
    // edit that follows come back with a single Undo. 0 ends the joining.
    doc->SetUndoGroup(-1);
    doc->SetItemText("ﾔﾏﾀﾞ", 1, r);
    doc->SetUndoGroup(0);
    Undo();
    EXPECT_EQ(Stored(2, r), "a");
    EXPECT_EQ(Stored(1, r), "ｱ");
    Redo();
    EXPECT_EQ(Stored(2, r), "山田");
    EXPECT_EQ(Stored(1, r), "ﾔﾏﾀﾞ");
}

TEST_F(UndoTest, OldVersionPostalCodeRestoredAsStored) {
    App().bPrZip7Dst = FALSE;
    const int r = AddCard({{25, "150"}});
    EXPECT_EQ(Stored(62, r), "150");
    // With the flag off, a write to item 25 lands in item 62. The replay has to put "150" back
    // into 62 and leave item 25 empty.
    doc->SetItemText("151", 25, r);
    Undo();
    EXPECT_EQ(Stored(62, r), "150");
    EXPECT_EQ(Stored(25, r), "");
}

TEST_F(UndoTest, MarkAndAttribute) {
    const int r = AddCard({{2, "a"}});
    doc->SetRecordMark(r, 0);
    doc->SetRecordAttr(r, 0, 0x100);
    Undo();
    EXPECT_EQ(doc->GetRecordAttr(r, 0), 0);
    EXPECT_TRUE(doc->IsMarkedRecord(r));
    Undo();
    EXPECT_FALSE(doc->IsMarkedRecord(r));
    Redo();
    EXPECT_TRUE(doc->IsMarkedRecord(r));
    Redo();
    EXPECT_EQ(doc->GetRecordAttr(r, 0), 0x100);
}

TEST_F(UndoTest, InsertedCardGoesAndComesBack) {
    AddCard({{2, "a"}});
    // The insertion and the first text of the new card are separate steps.
    const int r = doc->InsertEmptyRecord(CKstDBase::recNew);
    EXPECT_EQ(doc->GetRecordCount(), 2);
    Undo();
    EXPECT_EQ(doc->GetRecordCount(), 1);
    Redo();
    EXPECT_EQ(doc->GetRecordCount(), 2);
    (void)r;
}

TEST_F(UndoTest, DeletedCardBackAtItsPlaceAndTab) {
    AddCard({{2, "a"}, {1, "ｱ"}});
    AddCard({{2, "b"}, {1, "ｶ"}});
    AddCard({{2, "c"}, {1, "ｻ"}});
    doc->MakeInfo50Jmp();
    ASSERT_TRUE(doc->DeleteRecord(1, 0));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    Undo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(doc->GetCount50(0xB6), 1); // ｶ
    Redo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    Undo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(UndoTest, DeletedCardBackInTheExtraction) {
    AddCard({{2, "a"}});
    AddCard({{2, "b"}});
    AddCard({{2, "c"}});
    // These are card numbers, so position 0 shows "c" and position 1 shows "b". DeleteRecord below
    // takes a position in this list, and the undo has to refill both the extraction and the book,
    // to 2 and 3 cards.
    doc->SetOrderList(CKstDBase::listExtract, std::vector<WORD>{2, 1});
    doc->SetInfo(8, 2, FALSE);
    ASSERT_TRUE(doc->DeleteRecord(1, 0)); // "b", second in the extraction
    EXPECT_EQ(doc->GetRecordCount(), 1);
    Undo();
    ASSERT_EQ(doc->GetRecordCount(), 2);
    EXPECT_EQ(Stored(2, 0), "c");
    EXPECT_EQ(Stored(2, 1), "b");
    EXPECT_EQ(doc->GetStoredCount(), 3);
}

TEST_F(UndoTest, CardThatLeftTheExtractionComesBack) {
    AddCard({{2, "a"}});
    AddCard({{2, "b"}});
    doc->SetOrderList(CKstDBase::listExtract, std::vector<WORD>{0, 1});
    doc->SetInfo(8, 2, FALSE);
    // With 1 as the second argument the card leaves the extraction but stays in the book, so the
    // stored count remains 2.
    ASSERT_TRUE(doc->DeleteRecord(0, 1));
    EXPECT_EQ(doc->GetRecordCount(), 1);
    EXPECT_EQ(doc->GetStoredCount(), 2);
    Undo();
    EXPECT_EQ(doc->GetRecordCount(), 2);
    EXPECT_EQ(Stored(2, 0), "a");
    Redo();
    EXPECT_EQ(doc->GetRecordCount(), 1);
    EXPECT_EQ(Stored(2, 0), "b");
}

TEST_F(UndoTest, MoveAndSortOrder) {
    AddCard({{2, "c"}, {1, "ｻ"}});
    AddCard({{2, "a"}, {1, "ｱ"}});
    AddCard({{2, "b"}, {1, "ｶ"}});
    ASSERT_TRUE(doc->MoveRecord(0, 2));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    Undo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b"}));
    Redo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    // A sort command records the order it replaces.
    CWordArray before;
    doc->GetOrderList(CKstDBase::listMain, before);
    doc->RecordListStep(CVavezDoc::undoOpSort, (doc->GetInfo(14) << 16) | CKstDBase::listMain,
                        before);
    // Card numbers follow the order of adding: c is 0, a is 1, b is 2, so {2, 1, 0} reads b, a, c.
    // The step was recorded before this call and was given only the old order, so Undo must keep
    // the order it replaces for Redo.
    doc->SetOrderList(CKstDBase::listMain, std::vector<WORD>{2, 1, 0});
    Undo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    Redo();
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(UndoTest, ExtractionListAndSwap) {
    AddCard({{2, "a"}});
    AddCard({{2, "b"}});
    CWordArray none;
    doc->RecordListStep(CVavezDoc::undoOpExtract, CKstDBase::listExtract, none);
    doc->SetOrderList(CKstDBase::listExtract, std::vector<WORD>{1});
    doc->SetInfo(8, 1, FALSE);
    Undo();
    EXPECT_EQ(doc->GetInfo(8), 0);
    EXPECT_EQ(doc->GetRecordCount(), 2);
    Redo();
    EXPECT_EQ(doc->GetInfo(8), 1);

    int swapped = -1;
    doc->swapHomeOffice = [&](CVavezDoc& d, int r) {
        swapped = r;
        EXPECT_TRUE(d.IsAux());
    };
    doc->RecordSimpleStep(CVavezDoc::undoOpSwap, 0);
    Undo();
    EXPECT_EQ(swapped, 0);
}

TEST_F(UndoTest, ReplayStampsNoDateAndChecksNoCode) {
    int checks = 0;
    App().checkZipAddress = [&](CVavezDoc&, int, int) { ++checks; };
    const int r = AddCard({{26, "東京都"}});
    doc->MoveToCard(r, FALSE);
    doc->SetItemText("東京都渋谷区", 26, r);
    const int before = checks;
    // Switched on only after the edit, so a date in item 18 could come from nowhere but the
    // replay. The replay must also leave the setting as it found it.
    App().bDateRenewAuto = TRUE;
    Undo();
    EXPECT_EQ(checks, before);
    EXPECT_EQ(Stored(18, r), "");
    EXPECT_TRUE(App().bDateRenewAuto);
}

TEST_F(UndoTest, UndoToTheSavedStateIsUnmodified) {
    const int r = AddCard({{2, "a"}});
    doc->SetDataModify(FALSE); // as a save does
    doc->SetItemText("b", 2, r);
    EXPECT_TRUE(doc->IsModified());
    Undo();
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(UndoTest, NoLogNoUndoButEditing) {
    CVavezDoc aux(CVavezDoc::modeAux, 100);
    // The book lives on the stack, so the framework must not delete it.
    aux.m_bAutoDelete = FALSE;
    aux.OnNewDocument();
    EXPECT_EQ(aux.GetUndoLog(), nullptr);
    const int r = aux.InsertEmptyRecord(CKstDBase::recNew);
    EXPECT_TRUE(aux.SetItemText("x", 2, r));
    EXPECT_FALSE(aux.CanUndo());
    aux.Replay(CFlexUndo::getUndo);
    CString s;
    aux.GetItemData(s, 2, r);
    EXPECT_EQ(s.ToStdString(), "x");
}

} // namespace

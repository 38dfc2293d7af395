// The undo log and the card store together, recorded from the store's hooks
// and replayed the way the address-book document does it.
#include "BookFixture.h"

#include "platform/kst/FlexUndo.h"

#include <gtest/gtest.h>

namespace {

// The store's change hooks write each change into the log as a step, and Replay reads a set back
// and applies it through the store. An op byte comes first, then the row, then what the opposite
// change needs: 0 a field's old text, 2 a mark's old state, 3 an added card, 4 a removed card with
// its places and bytes. Changes made while replaying are logged too, which is what lets an undo be
// redone. The test compares the list of names before and after such round trips.
class CUndoBook : public CKstAddrDB {
public:
    CFlexUndo log{1 << 20};
    int group = 0; // steps join the open set while not 0
    bool replaying = false;

    void OnSetFieldData(int r, int item, const CString&, const CString& old) override {
        if (Begin()) {
            Add(0, {r, item});
            log.AddData(old);
            log.CloseSet();
        }
    }
    void OnSetRecordMark(int r, int old) override {
        if (Begin()) {
            Add(2, {r, old});
            log.CloseSet();
        }
    }
    int OnInsertedRecord(const CKstDBRecord*, int r, int) override {
        if (Begin()) {
            Add(3, {r});
            log.CloseSet();
        }
        return r;
    }
    // The place is asked for first, so no set is opened when the card has none. The byte count
    // goes in ahead of the bytes because Replay must size its buffer before reading them.
    void OnRemoveRecord(const CKstDBRecord* rec, int r, int) override {
        int mainPos, idx, tab, tabPos, extractPos;
        if (!GetCardPlace(r, mainPos, idx, tab, tabPos, extractPos) || !Begin()) return;
        Add(4, {r, mainPos, idx, extractPos});
        QByteArray bytes;
        rec->WriteBytes(bytes);
        log.AddData(int(bytes.size()));
        log.AddData(bytes.constData(), UINT(bytes.size()));
        log.CloseSet();
    }

    // Applies one stored set in the given direction, going round again while CloseGet returns 2.
    // Reads must follow the order in which the hooks wrote.
    void Replay(int direction) {
        int more = 0;
        replaying = true;
        do {
            if (log.OpenGet(direction) != 1) break;
            BYTE op = 0;
            int a = 0;
            log.GetData(&op, 1);
            log.GetData(a);
            switch (op) {
            case 0: {
                int item;
                CString text;
                log.GetData(item);
                log.GetData(text);
                SetItemData(text, item, a);
                break;
            }
            case 2: {
                int old;
                log.GetData(old);
                // The logged value is the old state, but the argument is an action: 0 marks, 1
                // unmarks. Undoing a first mark reads old 0 and so passes 1.
                SetRecordMark(a, old ? 0 : 1);
                break;
            }
            case 3:
                DeleteRecord(a);
                break;
            case 4: {
                int mainPos, idx, extractPos, size;
                log.GetData(mainPos);
                log.GetData(idx);
                log.GetData(extractPos);
                log.GetData(size);
                QByteArray bytes(size, '\0');
                log.GetData(bytes.data(), UINT(size));
                CKstDBRecord* rec = NewRecordObject();
                size_t used = 0;
                rec->ReadBytes(bytes.constData(), size_t(size), used);
                RestoreRecord(rec, idx, mainPos, extractPos);
                // The step that takes the restored card out again is logged by hand here; the
                // other cases leave this to the hooks.
                if (Begin()) {
                    Add(3, {a});
                    log.CloseSet();
                }
                break;
            }
            }
            // The first opposite step opened a new set; the rest must join it, or one undo would
            // need several redos.
            group = -1;
            more = log.CloseGet();
        } while (more == 2);
        group = 0;
        replaying = false;
    }

private:
    // A caller that gets true has an open set and must close it.
    bool Begin() { return log.OpenSet(group ? CFlexUndo::setJoin : CFlexUndo::setNew) == 1; }
    void Add(BYTE op, std::initializer_list<int> values) {
        log.AddData(&op, 1);
        for (int v : values)
            log.AddData(v);
    }
};

QStringList Names(CKstAddrDB& db) {
    QStringList out;
    for (int i = 0; i < db.GetRecordCount(); ++i)
        out << Item(db, 2, i).q() + (db.IsMarkedRecord(i) ? "*" : "");
    return out;
}

TEST(UndoReplay, EditsMarksAndDeletionsGoBackAndForth) {
    CUndoBook db;
    db.OnNewDocument();
    db.group = -1; // the cards of the fixture are one step
    AddCard(db, {{2, u"青木"}});
    AddCard(db, {{2, u"加藤"}});
    AddCard(db, {{2, u"山田"}});
    db.group = 0;
    const QStringList start = Names(db);

    db.SetItemData(CString(u"加藤 次郎"), 2, 1);
    db.SetRecordMark(2, 0);
    // Row 0 goes last, so the card marked as row 2 ends up as row 1.
    db.DeleteRecord(0);
    const QStringList end = Names(db);
    EXPECT_EQ(end, (QStringList{QString::fromUtf8("加藤 次郎"), QString::fromUtf8("山田*")}));

    for (int i = 0; i < 3; ++i)
        db.Replay(CFlexUndo::getUndo);
    EXPECT_EQ(Names(db), start);
    EXPECT_TRUE(db.log.CanUndo()); // the fixture's own set
    for (int i = 0; i < 3; ++i)
        db.Replay(CFlexUndo::getRedo);
    EXPECT_EQ(Names(db), end);
    EXPECT_FALSE(db.log.CanRedo());
    db.Replay(CFlexUndo::getUndo);
    EXPECT_EQ(Item(db, 2, 0), CString(u"青木")); // the deleted card is back in its place
}

} // namespace

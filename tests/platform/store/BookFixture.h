/*
 * A test address book that turns the hooks it overrides into lines of text in log, so a test can
 * compare the order and arguments of the library's calls with a list of strings. Where a hook
 * passes both an old and a new value, the line shows old>new. AddCard and Item fill and read cards
 * through the plain CKstAddrDB interface.
 */
#pragma once
#include "platform/store/KstAddrDB.h"

#include <QString>
#include <QStringList>
#include <vector>

// An address store that writes down every hook the library calls, and can be
// told to stop long work after a number of steps.
class CLoggingBook : public CKstAddrDB {
public:
    explicit CLoggingBook(DWORD nMax = 30000) : CKstAddrDB(nMax) {}

    // Grows over the object's whole life; clear it to see the calls of one step alone.
    QStringList log;
    int stopAfter = -1; // OnDuringHardWork answers FALSE from this step on

    void OnSetFieldData(int r, int item, const CString& n, const CString& o) override {
        // The new text comes first in the parameters but last in the line. Both go into one arg
        // call, so a %1 inside a card's text is not taken for a placeholder.
        log << QString("field %1 %2 %3>%4").arg(r).arg(item).arg(o.q(), n.q());
    }
    void OnSetRecordMark(int r, int old) override { log << QString("mark %1 %2").arg(r).arg(old); }
    void OnSetRecordAttr(int r, int w, WORD old, DWORD now) override {
        log << QString("attr %1 %2 %3>%4").arg(r).arg(w).arg(old).arg(now);
    }
    void OnInsertRecord(const CKstDBRecord*, int r, int f) override {
        log << QString("insert %1 %2").arg(r).arg(f);
    }
    int OnInsertedRecord(const CKstDBRecord*, int r, int f) override {
        log << QString("inserted %1 %2").arg(r).arg(f);
        return r;
    }
    void OnRemoveRecord(const CKstDBRecord*, int r, int f) override {
        log << QString("remove %1 %2").arg(r).arg(f);
    }
    void OnSetInfo(int id, int old, int v) override {
        log << QString("info %1 %2>%3").arg(id).arg(old).arg(v);
    }
    void RecordUndoStep(int a, int b, int c, int d, int e) override {
        log << QString("move %1 %2 %3 %4 %5").arg(a).arg(b).arg(c).arg(d).arg(e);
    }
    void OnBeginHardWork(int k, DWORD t) override { log << QString("begin %1 %2").arg(k).arg(t); }
    // Not logged. With stopAfter at 3, steps below 3 go on and step 3 is refused; a negative value
    // never stops.
    BOOL OnDuringHardWork(DWORD n) override { return stopAfter < 0 || int(n) < stopAfter; }
    void OnEndHardWork(int k, DWORD d, DWORD t) override {
        // The casts show 0xFFFFFFFF as -1; OnEndSerialize prints its numbers unsigned.
        log << QString("end %1 %2 %3").arg(k).arg(int(d)).arg(int(t));
    }
    void OnBeginSerialize(int k, BOOL l, DWORD t) override {
        log << QString("bser %1 %2 %3").arg(k).arg(l).arg(t);
    }
    void OnEndSerialize(int k, BOOL l, DWORD d, DWORD t) override {
        log << QString("eser %1 %2 %3 %4").arg(k).arg(l).arg(d).arg(t);
    }
};

// A card from (item, text) pairs at the end of the book.
inline int AddCard(CKstAddrDB& db, std::initializer_list<std::pair<int, const char16_t*>> items) {
    // The empty record comes first, since SetItemData needs the position it returns.
    const int pos = db.InsertEmptyRecord(CKstDBase::recNew);
    for (const auto& [item, text] : items)
        db.SetItemData(CString(text), item, pos, FALSE);
    return pos;
}

inline CString Item(CKstAddrDB& db, int item, int record) {
    CString text;
    db.GetItemData(text, item, record);
    return text;
}

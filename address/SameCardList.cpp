/*
 * Finds cards whose chosen items are equal by sorting a copy of the view's order, so that equal
 * cards become neighbours, and comparing each run with its first card. The result is a flat list
 * of record numbers with a separator value between groups. Marking and deleting then work from
 * that list, and since record numbers are positions in the view, each deletion has to renumber the
 * entries that remain.
 */
#include "address/SameCardList.h"

#include "address/VavezDoc.h"
#include "platform/store/RecordPrefetch.h"
#include "platform/store/SrtInfo.h"

int CSameCardList::Find(const std::vector<int>& items) {
    m_entries.clear();
    if (items.empty()) return failed;
    // A copy of the view's order sorted by the chosen items brings equal
    // cards together; the book's own order stays as it is.
    CSrtInfo chain;
    // Each chosen item becomes one sort key in the order given; m_dwContinue is 1 on each key but
    // the last, so three items give 1, 1, 0.
    for (size_t i = 0; i < items.size(); ++i) {
        CSrtInfo* key = chain.GetAt(int(i));
        key->m_nItem = short(CKstAddrDB::ItemNoToID(items[i]));
        key->m_nKind = CSrtInfo::kindJis;
        key->m_nDirection = 1;
        key->m_nCase = 0;
        key->m_dwContinue = i + 1 < items.size() ? 1 : 0;
    }
    std::vector<WORD> order =
        m_doc.GetOrderList(m_doc.IsExtractMode() ? CKstDBase::listExtract : CKstDBase::listMain);
    if (!m_doc.SortRecords(24, order, chain)) return failed;
    const size_t n = order.size();
    // The stored texts of the chosen items, looked at where they are kept: the
    // book does not change while the list is made.
    std::vector<int> fields;
    for (int item : items)
        fields.push_back(CKstAddrDB::ItemToField(item));
    std::vector<QStringView> texts(n * items.size());
    for (size_t j = 0; j < n; ++j) {
        // Records are fetched ahead in two stages, 16 cards ahead with stage 0 and 8 ahead with
        // stage 1, so that the record is likely at hand when its fields are read.
        if (j + 16 < n) PrefetchRecord(m_doc.GetStoredRecord(order[j + 16]), 0);
        if (j + 8 < n) PrefetchRecord(m_doc.GetStoredRecord(order[j + 8]), 1);
        const CKstDBRecord* r = m_doc.GetStoredRecord(order[j]);
        for (size_t k = 0; k < items.size(); ++k)
            if (r && fields[k] >= 0) texts[j * items.size() + k] = r->FieldView(fields[k]);
    }
    // Record numbers by stored index, for the cards of the view.
    std::vector<int> recordOf(size_t(m_doc.GetStoredCount()), -1);
    // The sorted order holds stored indexes, but the list needs record numbers. If the view is 7,
    // 2, 5, then recordOf[2] becomes 1.
    const std::vector<WORD>& view =
        m_doc.GetOrderList(m_doc.IsExtractMode() ? CKstDBase::listExtract : CKstDBase::listMain);
    for (size_t p = 0; p < view.size(); ++p)
        if (view[p] < recordOf.size()) recordOf[view[p]] = int(p);
    auto sameAs = [&](size_t a, size_t b) {
        bool allEmpty = true;
        for (size_t k = 0; k < items.size(); ++k) {
            const QStringView x = texts[a * items.size() + k];
            const QStringView y = texts[b * items.size() + k];
            if (x != y) return false;
            if (!x.isEmpty()) allEmpty = false;
        }
        // Cards that are empty in all the chosen items do not count as equal; otherwise blank
        // cards would form a group.
        return !allEmpty;
    };
    size_t i = 0;
    while (i < n) {
        size_t j = i + 1;
        for (; j < n && sameAs(i, j); ++j) {
            // The group's first card is written only once a second one matches, so single cards
            // never enter the list. Sorted texts A A B C C give A's two records, a separator and
            // C's two records.
            if (j == i + 1) {
                if (!m_entries.empty()) m_entries.push_back(separator);
                m_entries.push_back(WORD(recordOf[order[i]]));
            }
            // Stopping here keeps the groups gathered so far in m_entries.
            if (m_entries.size() >= maxEntries) return tooMany;
            m_entries.push_back(WORD(recordOf[order[j]]));
        }
        i = j;
    }
    return found;
}

int CSameCardList::GroupCount() const {
    if (m_entries.empty()) return 0;
    int groups = 1;
    for (WORD e : m_entries)
        if (e == separator) ++groups;
    return groups;
}

void CSameCardList::MarkDuplicates() {
    bool first = true;
    for (WORD e : m_entries) {
        if (e == separator) {
            first = true;
            continue;
        }
        // In SetRecordMark 0 sets the mark and 1 clears it.
        m_doc.SetRecordMark(e, first ? 1 : 0, TRUE);
        first = false;
    }
}

void CSameCardList::ClearMarks() {
    for (WORD e : m_entries)
        if (e != separator) m_doc.SetRecordMark(e, 1, TRUE);
}

// Takes out one entry after its card has left the book and moves higher record numbers down.
// Removing 5 from 1, 2, separator, 5, separator, 8, 9 leaves 1, 2, one separator, 7, 8.
void CSameCardList::RemoveEntry(size_t index) {
    const WORD record = m_entries[index];
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
    for (WORD& e : m_entries)
        if (e != separator && e > record) --e;
    // Two separators in a row close up into one.
    if (index > 0 && index < m_entries.size() && m_entries[index - 1] == separator &&
        m_entries[index] == separator)
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
}

int CSameCardList::DeleteMarked() {
    int deleted = 0;
    for (size_t i = 0; i < m_entries.size();) {
        const WORD e = m_entries[i];
        if (e != separator && m_doc.IsMarkedRecord(e)) {
            // A card the book refuses to delete stays in the list, and the scan goes on behind it.
            if (!m_doc.DeleteRecord(e, 0)) {
                ++i;
                continue;
            }
            ++deleted;
            RemoveEntry(i);
            i = 0; // the scan starts again from the top
            continue;
        }
        ++i;
    }
    if (deleted) {
        m_doc.SetDataModify(TRUE);
        m_doc.BroadcastUpdate(nullptr, HINT_INDEX_TABS);
        m_doc.BroadcastUpdate(nullptr, HINT_ALL);
    }
    return deleted;
}

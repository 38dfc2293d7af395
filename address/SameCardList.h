#pragma once
// The result of the duplicate check: groups of cards whose chosen items are all
// equal, as a list of record numbers with a separator between the groups, and
// the operations of its dialog on the book (marking and deleting cards).
#include "platform/core/Types.h"

#include <vector>

class CVavezDoc;

class CSameCardList {
public:
    enum : WORD { separator = 0xFF9D, reset = 0xFF9C };
    enum { maxEntries = 1024 };
    // Answers of Find.
    enum { found = 0, tooMany = 1, failed = -1 };

    explicit CSameCardList(CVavezDoc& doc) : m_doc(doc) {}

    // Groups the cards of the view by the items (item numbers, in order): a
    // card joins a group when every item equals the group's first card's and
    // not every item is empty in both. Stops at maxEntries (tooMany).
    int Find(const std::vector<int>& items);
    const std::vector<WORD>& Entries() const { return m_entries; }
    CVavezDoc& GetDoc() const { return m_doc; }
    BOOL IsEmpty() const { return m_entries.empty(); }
    int GroupCount() const;

    // In each group the first card loses its mark and the others get it.
    void MarkDuplicates();
    // Every card of the list loses its mark.
    void ClearMarks();
    // Deletes the marked cards of the list from the book; the list follows
    // (record numbers above a deleted card move down, empty groups go).
    int DeleteMarked();

private:
    void RemoveEntry(size_t index);
    CVavezDoc& m_doc;
    std::vector<WORD> m_entries;
};

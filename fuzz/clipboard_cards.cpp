// Cards of our own format from the clipboard, pasted into a book that holds
// cards already.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SampleBook.h"

#include <numeric>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Book book;
    Fuzz::FillSampleBook(book);
    // Stays -1 when the paste is refused by an exception, which skips the round trip below.
    int added = -1;
    Fuzz::Refusable(
        [&] { added = book.CardsFromBytes(Fuzz::Bytes(data, size), CKstDBase::recCurrent); });
    Fuzz::ReadEveryField(book);
    if (added > 0) {
        std::vector<int> all(size_t(book.GetRecordCount()));
        // CardsToBytes takes record numbers: a count of 4 gives 0, 1, 2, 3.
        std::iota(all.begin(), all.end(), 0);
        Fuzz::Book again;
        // Runs outside Refusable, so an exception on the book's own output is not swallowed.
        again.CardsFromBytes(book.CardsToBytes(all), CKstDBase::recCurrent);
    }
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    Fuzz::Book book;
    Fuzz::FillSampleBook(book);
    seeds.Add(QStringLiteral("one"), book.CardsToBytes({0}));
    seeds.Add(QStringLiteral("all"), book.CardsToBytes({0, 1, 2}));
}

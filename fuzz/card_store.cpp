// The card store's file (books, senders, extraction forms): a SQLite
// database of our own, read whole from its bytes.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SampleBook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = Fuzz::Bytes(data, size);
    Fuzz::Book book;
    bool read = false;
    Fuzz::Refusable([&] {
        book.LoadFromBytes(bytes);
        read = true;
    });
    if (!read) return 0;
    Fuzz::ReadEveryField(book);
    // What was read is written and read again.
    Fuzz::Book again;
    again.LoadFromBytes(book.SaveToBytes());
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    Fuzz::Book empty;
    seeds.Add(QStringLiteral("empty.kxa"), empty.SaveToBytes());
    Fuzz::Book book;
    Fuzz::FillSampleBook(book);
    seeds.Add(QStringLiteral("cards.kxa"), book.SaveToBytes());
}

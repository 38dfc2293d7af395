// Delimited text (.csv, .txt) and JADDRESS (.jad) files read into a book. The
// first byte chooses the format and, for text, the delimiter and quoting.
#include "fuzz/FuzzSupport.h"
#include "fuzz/SampleBook.h"

// Drives the foreign-file reader with arbitrary bytes, then reads back what it accepted. The first
// input byte is used up as options and the rest becomes the file's contents. A refused read ends
// the run, so field reading and re-export see only a book whose import finished.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QByteArray bytes = Fuzz::Bytes(data + 1, size - 1);
    const uint8_t choice = data[0];
    Fuzz::Book book;
    const bool jaddress = choice & 1;
    if (!jaddress) {
        const char16_t delimiters[] = {u',', u'\t', u';', u' '};
        book.SetCSVDelimiter(delimiters[(choice >> 1) & 3]);
        book.SetQuoteFlag((choice >> 3) & 1);
    }
    bool read = false;
    Fuzz::Refusable([&] {
        book.ReadForeign(jaddress ? CString("cards.jad") : CString("cards.csv"), bytes);
        read = true;
    });
    if (!read) return 0;
    Fuzz::ReadEveryField(book);
    Fuzz::Refusable([&] { book.ExportBytes(jaddress ? CKstAddrDB::exportJaddress : 0, FALSE); });
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    Fuzz::Book book;
    Fuzz::FillSampleBook(book);
    seeds.Add(QStringLiteral("cards.csv"),
              QByteArray(1, char(0)) + book.ExportBytes(CKstAddrDB::exportText, FALSE));
    book.SetCSVDelimiter(u'\t');
    book.SetQuoteFlag(TRUE);
    // The option byte 2 | 8 is 10: bit 0 clear means text, (10 >> 1) & 3 = 1 picks the tab, and
    // bit 3 turns quoting on, matching the settings used for this export.
    seeds.Add(QStringLiteral("cards.txt"),
              QByteArray(1, char(2 | 8)) + book.ExportBytes(CKstAddrDB::exportText, FALSE));
    seeds.Add(QStringLiteral("cards.jad"),
              QByteArray(1, char(1)) + book.ExportBytes(CKstAddrDB::exportJaddress, FALSE));
}

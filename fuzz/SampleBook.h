#pragma once
// An address book with a few cards for the seeds of the book readers, made
// through the store's own editing calls.
#include "platform/store/KstAddrDB.h"

namespace Fuzz {

// Reaches the readers the book keeps for its document.
class Book : public CKstAddrDB {
public:
    Book() : CKstAddrDB(2000) {}
    using CKstAddrDB::ReadForeign;
};

inline void FillSampleBook(CKstAddrDB& book) {
    const char* const cards[][4] = {
        {"山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "100-0005", "東京都千代田区丸の内1-1"},
        {"鈴木 花子", "ｽｽﾞｷ ﾊﾅｺ", "060-0042", "北海道札幌市中央区大通西1丁目\r\n2番地"},
        {"\"Quoted\", Name", "Kana", "530-0001", "大阪府大阪市北区梅田,3"},
    };
    for (const auto& card : cards) {
        const int record = book.SetItemData(card[0], 0, CKstDBase::recNew);
        for (int item = 1; item < 4 && record >= 0; ++item)
            book.SetItemData(card[item], item, record);
    }
    book.SetItemData(5, -100, 0);
}

// What the book's views do with the cards read: every field of the first ones.
inline void ReadEveryField(CKstAddrDB& book) {
    const int n = book.GetRecordCount();
    for (int r = 0; r < n && r < 64; ++r)
        for (int item = 0; item <= 63; ++item)
            book.GetFieldData(r, item);
}

} // namespace Fuzz

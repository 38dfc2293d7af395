#pragma once
// What the book benchmarks share: a book of 30,000 cards with names and their
// readings, birthdays, addresses in four towns, telephone numbers, a company
// on every third card and a sent mark on every other card.
#include "address/VavezDoc.h"

namespace BenchBook {

constexpr int kCards = 30000;

inline void Fill(CVavezDoc& doc, int nCards = kCards) {
    static const char* const towns[] = {"東京都渋谷区渋谷２丁目１－１", "東京都豊島区東池袋３丁目",
                                        "神奈川県横浜市中区山下町", "大阪府大阪市北区梅田１丁目"};
    for (int i = 0; i < nCards; ++i) {
        const int r = doc.InsertEmptyRecord(CKstDBase::recNew);
        doc.SetItemText(FormatString("やまだたろう%d", i), 1, r, FALSE);
        doc.SetItemText(FormatString("山田太郎%d", i), 2, r, FALSE);
        doc.SetItemText(FormatString("%d/%d/%d", 1940 + i % 60, 1 + i % 12, 1 + i % 28), 4, r,
                        FALSE);
        doc.SetItemText(towns[i % 4], 26, r, FALSE);
        doc.SetItemText(FormatString("03-%04d-%04d", i % 10000, (i * 7) % 10000), 28, r, FALSE);
        if (i % 3 == 0) doc.SetItemText("株式会社山田商事", 34, r, FALSE);
        if (i % 2 == 0) doc.SetItemText("1", 54, r, FALSE, 14, 0);
    }
}

} // namespace BenchBook

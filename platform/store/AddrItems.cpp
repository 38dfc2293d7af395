/*
 * Describes the address book's items with one constant table indexed by item number, and converts
 * between the numberings that refer to it. Items 0, 5 and 61 have no field, so field numbers are
 * packed tighter than item numbers, and two functions that mirror each other translate between
 * them. A second, smaller list picks out the items whose captions can change and gives each a
 * title index. The lookups check their argument and answer out-of-range input with null, -1 or an
 * empty string. The tables are constant, so calls may come in any order.
 */
#include "platform/store/AddrItems.h"

#include <array>

namespace AddrItems {
namespace {

// Short names for the flags, so that a table row can combine them with | and stay on one line. The
// unnamed namespace keeps them out of other files.
constexpr unsigned E = fEditable, C = fComboBox, H = fHankaku, K = fKanjiInp, P = fPrintable,
                   I = fImageOut, Z = fZorare, M = fMovable, X = fFixable, CK = fCheck,
                   HS = fHistory, CP = fComputed, ML = fMultiLine, D = fDate, N = fNumeric;

// A row's position is its item number; the numbers in the comments are only a reading aid.
// Inserting or moving a row would shift the items after it and break the ranges in ItemToField and
// FieldToItem as well as the numbers in kCustomItems.
constexpr std::array<Item, itemCount> kItems{{
    /* 0 */ {u"No.", P | CP | N | X, 5, 0},
    /* 1 */ {u"ﾌﾘｶﾞﾅ", E | H | P | I | Z | M | X, 16, 60},
    /* 2 */ {u"氏名", E | K | P | I | Z | M | X, 16, 40},
    /* 3 */ {u"敬称", E | C | K | P | I | Z | M, 6, 12},
    /* 4 */ {u"誕生日", E | H | P | Z | M | D, 10, 16},
    /* 5 */ {u"年齢", P | Z | M | CP | N, 4, 0},
    /* 6 */ {u"連名1", E | K | P | I | Z | M, 12, 40},
    /* 7 */ {u"連名1敬称", E | C | K | P | I | Z | M, 6, 12},
    /* 8 */ {u"連名2", E | K | P | I | Z | M, 12, 40},
    /* 9 */ {u"連名2敬称", E | C | K | P | I | Z | M, 6, 12},
    /* 10 */ {u"連名3", E | K | P | I | Z | M, 12, 40},
    /* 11 */ {u"連名3敬称", E | C | K | P | I | Z | M, 6, 12},
    /* 12 */ {u"連名4", E | K | P | I | Z | M, 12, 40},
    /* 13 */ {u"連名4敬称", E | C | K | P | I | Z | M, 6, 12},
    /* 14 */ {u"連名5", E | K | P | I | Z | M, 12, 40},
    /* 15 */ {u"連名5敬称", E | C | K | P | I | Z | M, 6, 12},
    /* 16 */ {u"分類", E | C | K | P | Z | M, 10, 40},
    /* 17 */ {u"個人ﾒﾓ", E | K | P | Z | M | ML, 20, 1024},
    /* 18 */ {u"登録日", E | H | P | Z | M | D, 10, 16},
    /* 19 */ {u"氏名印刷", P | I | M | CK, 4, 0},
    /* 20 */ {u"連名1印刷", P | I | M | CK, 4, 0},
    /* 21 */ {u"連名2印刷", P | I | M | CK, 4, 0},
    /* 22 */ {u"連名3印刷", P | I | M | CK, 4, 0},
    /* 23 */ {u"連名4印刷", P | I | M | CK, 4, 0},
    /* 24 */ {u"連名5印刷", P | I | M | CK, 4, 0},
    /* 25 */ {u"自宅〒", E | H | P | I | Z | M, 9, 8},
    /* 26 */ {u"自宅住所1", E | K | P | I | Z | M, 30, 100},
    /* 27 */ {u"自宅住所2", E | K | P | I | Z | M, 20, 100},
    /* 28 */ {u"自宅TEL", E | H | P | Z | M, 14, 20},
    /* 29 */ {u"自宅FAX", E | H | P | Z | M, 14, 20},
    /* 30 */ {u"携帯電話", E | H | P | Z | M, 14, 20},
    /* 31 */ {u"ﾎﾟｹﾍﾞﾙ", E | H | P | Z | M, 14, 20},
    /* 32 */ {u"自宅E-Mail", E | H | P | Z | M | ML, 20, 256},
    /* 33 */ {u"会社ﾌﾘｶﾞﾅ", E | H | P | I | Z | M, 16, 80},
    /* 34 */ {u"会社名", E | C | K | P | I | Z | M, 20, 80},
    /* 35 */ {u"部署", E | C | K | P | I | Z | M, 14, 60},
    /* 36 */ {u"役職", E | C | K | P | I | Z | M, 14, 40},
    /* 37 */ {u"会社ﾒﾓ", E | K | P | Z | M | ML, 20, 1024},
    /* 38 */ {u"会社〒", E | H | P | I | Z | M, 9, 8},
    /* 39 */ {u"会社住所1", E | K | P | I | Z | M, 30, 100},
    /* 40 */ {u"会社住所2", E | K | P | I | Z | M, 20, 100},
    /* 41 */ {u"会社TEL", E | H | P | Z | M, 14, 20},
    /* 42 */ {u"会社FAX", E | H | P | Z | M, 14, 20},
    /* 43 */ {u"会社携帯", E | H | P | Z | M, 14, 20},
    /* 44 */ {u"会社ﾎﾟｹﾍﾞﾙ", E | H | P | Z | M, 14, 20},
    /* 45 */ {u"会社E-Mail", E | H | P | Z | M | ML, 20, 256},
    /* 46 */ {u"自宅宛", P | I | M | CK, 4, 0},
    /* 47 */ {u"会社宛", P | I | M | CK, 4, 0},
    /* 48 */ {u"備考1", E | C | K | P | Z | M | ML, 20, 512},
    /* 49 */ {u"備考2", E | C | K | P | Z | M | ML, 20, 512},
    /* 50 */ {u"備考3", E | C | K | P | Z | M | ML, 20, 512},
    /* 51 */ {u"備考4", E | C | K | P | Z | M | ML, 20, 512},
    /* 52 */ {u"備考5", E | C | K | P | Z | M | ML, 20, 512},
    /* 53 */ {u"写真", M, 10, 0},
    /* 54 */ {u"年賀状", P | M | HS, 14, 0},
    /* 55 */ {u"履歴2", P | M | HS, 14, 0},
    /* 56 */ {u"履歴3", P | M | HS, 14, 0},
    /* 57 */ {u"履歴4", P | M | HS, 14, 0},
    /* 58 */ {u"履歴5", P | M | HS, 14, 0},
    /* 59 */ {u"履歴6", P | M | HS, 14, 0},
    /* 60 */ {u"差出人", C | P | I | M, 12, 0},
    /* 61 */ {u"", 0, 0, 0},
    /* 62 */ {u"自宅〒(旧)", E | H | P | I | Z, 7, 8},
    /* 63 */ {u"会社〒(旧)", E | H | P | I | Z, 7, 8},
}};

// Items whose captions a book may change, in the order of their title index.
constexpr std::array<int, customTitleCount> kCustomItems{17, 37, 48, 49, 50, 51, 52,
                                                         54, 55, 56, 57, 58, 59};

} // namespace

// The pointer refers to the constant table, so it stays valid and must not be freed. Item 61 gives
// a row with an empty title and no flags, not null.
const Item* Find(int nItem) {
    return nItem >= 0 && nItem < itemCount ? &kItems[size_t(nItem)] : nullptr;
}

int ItemToField(int nItem) {
    if (nItem >= 1 && nItem <= 4) return nItem - 1;
    // Items 0 and 5 are both skipped by now, so the shift is 2: item 6 is field 4 and item 60 is
    // field 58.
    if (nItem >= 6 && nItem <= 60) return nItem - 2;
    // Item 61 is skipped too, which makes the shift 3: item 62 is field 59.
    if (nItem == 62 || nItem == 63) return nItem - 3;
    return -1;
}

// The exact inverse of ItemToField, so the ranges and shifts of both must change together. Field 4
// gives item 6, which maps back to field 4.
int FieldToItem(int nField) {
    if (nField >= 0 && nField <= 3) return nField + 1;
    if (nField >= 4 && nField <= 58) return nField + 2;
    if (nField == 59 || nField == 60) return nField + 3;
    return -1;
}

// Identifiers equal the item numbers: every stored list stays readable by
// people and the end marker 61 is its own identifier.
int ItemNoToID(int nItem) {
    return nItem >= 0 && nItem < itemCount ? nItem : -1;
}
// The end marker 61 passes here as a valid number, although ItemToField gives -1 for it.
int ItemIDToNo(int nId) {
    return nId >= 0 && nId < itemCount ? nId : -1;
}

// Searches the list for the item and returns its position: item 48 gives 2, item 54 gives 7, and
// item 53, which is not listed, gives -1.
int CustomTitleIndex(int nItem) {
    for (size_t i = 0; i < kCustomItems.size(); ++i)
        if (kCustomItems[i] == nItem) return int(i);
    return -1;
}

int CustomTitleItem(int nIndex) {
    return nIndex >= 0 && nIndex < customTitleCount ? kCustomItems[size_t(nIndex)] : -1;
}

CString DefaultCustomTitle(int nIndex) {
    const int item = CustomTitleItem(nIndex);
    // The -1 of a bad index must be caught before the cast to size_t, which would turn it into a
    // huge subscript. Index 7 leads to item 54 and its title in the table.
    return item < 0 ? CString() : CString(kItems[size_t(item)].title);
}

} // namespace AddrItems

/*
 * Copies a book's list-print settings into plain fields and writes back what was changed. Load has
 * to run before Save, because it records the item order and the modified state that Save compares
 * with or restores. items holds the shown, printable items in print order, and the first nColumns
 * of them are printed. PrintedItems and CountFitting work from these fields, with ItemWidth giving
 * the room a column takes.
 */
#include "address/ListPrintSetting.h"

#include "address/VavezDoc.h"
#include "platform/core/Cp932.h"

#include <algorithm>

namespace {
// The book's info values of the list printing.
enum {
    infoColumns = 16,
    infoNumberColumn = 17,
    infoRules = 18,
    infoHeader = 19,
    infoPageNumbers = 20,
    infoMarginTop = 22,
    infoMarginBottom = 23,
    infoMarginLeft = 24,
    infoMarginRight = 25,
};
// Fixes the meaning of nMargins: top, left, right, bottom, which is not the order of the info
// numbers.
constexpr int kMarginInfo[4] = {infoMarginTop, infoMarginLeft, infoMarginRight, infoMarginBottom};
} // namespace

void CListPrintSetting::Load(CVavezDoc& book) {
    bRules = book.GetInfo(infoRules) != 0;
    bPageNumbers = book.GetInfo(infoPageNumbers) != 0;
    bNumberColumn = book.GetInfo(infoNumberColumn) == 1;
    strTitle = book.GetInfo(infoHeader) != 0 ? book.GetHeaderText() : CString();
    for (int i = 0; i < 4; ++i) {
        const int v = book.GetInfo(kMarginInfo[i]);
        // An unset margin of 0 becomes the default, and larger values are capped at maxMargin.
        nMargins[i] = v > 0 ? std::min<int>(v, maxMargin) : int(defaultMargin);
    }
    nColumns = book.GetInfo(infoColumns);
    for (int i = 0; i < 3; ++i)
        colors[i] = book.GetListColor(i);
    bModifiedAtLoad = book.IsModified();
    // Must follow the reading of nColumns, which it adjusts to the number of items.
    MakeItemList(book, FALSE);
    itemsAtLoad = items;
}

void CListPrintSetting::Save(CVavezDoc& book, BOOL bKeepModified) const {
    book.SetNumberColumn(bNumberColumn ? 1 : 0);
    book.SetPageNumbers(bPageNumbers ? 1 : 0);
    book.SetPrintRules(bRules ? 1 : 0);
    book.SetHeaderText(strTitle);
    // An unset count means every item; it stays unset while that holds.
    if (nColumns >= 1 && !(book.GetInfo(infoColumns) == 0 && nColumns == int(items.size())))
        book.SetPrintColumnCount(nColumns);
    book.SetHeaderFlag(strTitle.IsEmpty() ? 0 : 1);
    // A margin stored as 0 was loaded as the default; if it still has that value, the 0 stays and
    // the book is not marked as modified.
    for (int i = 0; i < 4; ++i)
        if (book.GetInfo(kMarginInfo[i]) != nMargins[i] &&
            !(book.GetInfo(kMarginInfo[i]) == 0 && nMargins[i] == defaultMargin)) {
            book.SetInfo(kMarginInfo[i], nMargins[i], FALSE);
            book.SetDataModify(TRUE);
        }
    for (int i = 0; i < 3; ++i)
        if (book.GetListColor(i) != colors[i]) {
            book.SetListColor(i, colors[i]);
            book.SetDataModify(TRUE);
        }
    // The print order, when the items changed: the listed items, then the end mark.
    if (items == itemsAtLoad) {
        if (!bKeepModified) book.SetDataModify(bModifiedAtLoad);
        return;
    }
    // Runs one past the items to write the end mark: items 5 and 8 fill places 0 and 1, and
    // itemEnd goes to place 2. Later places may keep old values, as reading stops at the mark.
    for (int pos = 0; pos <= int(items.size()) && pos < 62; ++pos) {
        const int item = pos < int(items.size()) ? items[size_t(pos)] : int(AddrItems::itemEnd);
        if (book.GetPrItemJun(pos) == item) continue;
        book.SetPrItemJun(pos, item);
        book.SetDataModify(TRUE);
    }
    if (!bKeepModified) book.SetDataModify(bModifiedAtLoad);
}

void CListPrintSetting::MakeItemList(CVavezDoc& book, BOOL bReset) {
    if (bReset) book.BuildPrintOrder();
    items.clear();
    for (int pos = 0; pos < 62; ++pos) {
        const int item = book.GetPrItemJun(pos);
        if (item >= AddrItems::itemEnd || item < 0) break;
        // Item 0 is left out because the number column is controlled by bNumberColumn.
        if (item != 0 && CKstAddrDB::IsPrintableItem(item) && book.IsItemShown(item))
            items.push_back(item);
    }
    if (nColumns <= 0 || nColumns > int(items.size())) nColumns = int(items.size());
}

// The number column does not count towards nColumns: with 2 columns of items 5, 8, 9 the result is
// 0, 5, 8.
std::vector<int> CListPrintSetting::PrintedItems() const {
    std::vector<int> out;
    if (bNumberColumn) out.push_back(0);
    for (int i = 0; i < nColumns && i < int(items.size()); ++i)
        out.push_back(items[size_t(i)]);
    return out;
}

// A history item is split into slots of 7 units, each with its own spacing. A width of 21 makes 3
// slots; with nUnit 10 and nSpacing 2 that is 3 * (70 + 4 + 1) = 225.
int CListPrintSetting::ItemWidth(CVavezDoc& book, int nItem, int nUnit, int nSpacing) {
    if (CKstAddrDB::IsHistoryItem(nItem)) {
        const int nSlots = std::max(1, book.GetItemWidth(nItem) / 7);
        return nSlots * (7 * nUnit + 2 * nSpacing + 1);
    }
    return book.GetItemWidth(nItem, nUnit) + 2 * nSpacing + 1;
}

// Stops at the first item that goes over, without trying narrower ones behind it. With a number
// column of 40, items of 100 and a width of 250, x runs 140, 240, 340 and the answer is 2. At
// least 1 is answered, even if nothing fits.
int CListPrintSetting::CountFitting(CVavezDoc& book, int nWidth, int nUnit, int nSpacing) const {
    int x = bNumberColumn ? ItemWidth(book, 0, nUnit, nSpacing) : 0;
    int n = 0;
    for (int item : items) {
        x += ItemWidth(book, item, nUnit, nSpacing);
        if (x > nWidth) break;
        ++n;
    }
    return std::max(1, n);
}

// The limit is in CP932 bytes, so a full-width character uses up two.
CString CListPrintSetting::CutTitle(const CString& title) {
    return Cp932::LeftBytes(title, titleBytes);
}

#pragma once
#include "platform/core/String.h"

// The fixed item set of an address card: items 0 to 63, their stored field,
// identifier, caption, default list width and properties.
namespace AddrItems {

enum : int {
    itemCount = 64,
    itemEnd = 61,
    fieldCount = 61,
    historyFirst = 54,
    historyLast = 59,
    historyColumns = 16,
    customTitleCount = 13,
};

enum Flag : unsigned {
    fEditable = 0x0001,
    fComboBox = 0x0002,
    fHankaku = 0x0004,
    fKanjiInp = 0x0008,
    fPrintable = 0x0010,
    fImageOut = 0x0020,
    fZorare = 0x0040,
    fMovable = 0x0080,
    fFixable = 0x0100,
    fCheck = 0x0200,   // value 0 or 1
    fHistory = 0x0400, // sent and received marks per year column
    fComputed = 0x0800,
    fMultiLine = 0x1000,
    fDate = 0x2000,
    fNumeric = 0x4000,
};

struct Item {
    const char16_t* title;
    unsigned flags;
    int width;  // default list width in list character units
    int maxLen; // code-page-932 bytes the editors accept, 0 = no editor
};

const Item* Find(int nItem);
// Stored field of an item, -1 for computed items and the end marker.
int ItemToField(int nItem);
int FieldToItem(int nField);
int ItemNoToID(int nItem);
int ItemIDToNo(int nId);
// Customisable titles 0 to 12: the two memos, five remarks, six histories.
int CustomTitleIndex(int nItem);
int CustomTitleItem(int nIndex);
CString DefaultCustomTitle(int nIndex);

} // namespace AddrItems

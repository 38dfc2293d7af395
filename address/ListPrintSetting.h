#pragma once
// CListPrintSetting: how the list prints, as the book keeps it: the printed
// items in order (the card number first when asked), how many of them, the
// header text, rules, page numbers, the shading colours and the margins in
// tenths of a millimetre. The print sheet edits one; the printing reads one.
#include "platform/core/String.h"
#include "platform/gdi/GdiTypes.h"

#include <vector>

class CVavezDoc;

class CListPrintSetting {
public:
    enum { marginTop = 0, marginLeft = 1, marginRight = 2, marginBottom = 3 };
    // Margins in tenths of a millimetre: unset is 10 mm; at most 50 mm.
    enum { defaultMargin = 100, maxMargin = 500, titleBytes = 80 };

    CListPrintSetting() = default;
    explicit CListPrintSetting(CVavezDoc& book) { Load(book); }

    void Load(CVavezDoc& book);
    // Writes the settings into the book; with bKeepModified the book's modified
    // flag is left as the changes set it, else put back to what it was at Load.
    void Save(CVavezDoc& book, BOOL bKeepModified) const;
    // The printed items after the card number, in the book's print order (with
    // bReset the order follows the list's columns first).
    void MakeItemList(CVavezDoc& book, BOOL bReset);
    // The items of the printed columns: the card number first when it is on,
    // then the first printed-count items of the list.
    std::vector<int> PrintedItems() const;
    // Width of an item in device pixels for a character unit and the spacing.
    static int ItemWidth(CVavezDoc& book, int nItem, int nUnit, int nSpacing);
    // How many printed items find room across a width; at least 1.
    int CountFitting(CVavezDoc& book, int nWidth, int nUnit, int nSpacing) const;
    static int MarginPixels(int nTenths, int nDpi) { return nTenths * nDpi / 254; }
    // A title cut to 80 bytes, never inside a double-byte character.
    static CString CutTitle(const CString& title);

    BOOL bRules = FALSE;
    BOOL bPageNumbers = FALSE;
    BOOL bNumberColumn = FALSE;
    CString strTitle;
    int nMargins[4] = {defaultMargin, defaultMargin, defaultMargin, defaultMargin};
    int nColumns = 0;       // printed items, not counting the card number
    std::vector<int> items; // printable items in print order, the card number left out
    COLORREF colors[3] = {RGB(192, 192, 192), RGB(255, 255, 255), RGB(255, 255, 255)};
    BOOL bModifiedAtLoad = FALSE;
    std::vector<int> itemsAtLoad;
};

#pragma once
// The postal customer barcode: Japan Post's four-state symbol of the seven-digit
// postal code and the address display number (block and building numbers), its
// size and the placement of every bar on screen and on printers.
#include "platform/core/Geometry.h"
#include "platform/core/String.h"

#include <vector>

class CDC;

class CZipBarCode {
public:
    // Bar types.
    enum { barLong = 1, barUpper = 2, barLower = 3, barTiming = 4 };
    // Bar widths (the stroke's font extra value 3).
    enum { widthThin = 1, widthThick = 2, widthStandard = 0 };
    enum { kDataCodes = 20, kBarCount = 67 };
    // Codes of the symbol, written as decimal numbers whose digits are the bar types.
    enum : WORD {
        codeStart = 13,
        codeStop = 31,
        codeHyphen = 414,
        codeCC1 = 324,
        codeCC2 = 342,
        codeCC3 = 234,
        codeCC4 = 432
    };

    // The address display number of an address ("3-5-12", "123" for a post-office
    // box); empty when the address holds none.
    static CString ExtractAddressNumber(const CString& address);
    // The codes of postal code + number: start, 20 data codes (padded with CC4),
    // check code, stop. Characters other than digits, "-", "ｰ" and capital letters
    // are skipped.
    static std::vector<WORD> BuildCodes(const CString& text);
    // The codes of a card: empty unless the code has exactly seven digits and does
    // not end in "00".
    static std::vector<WORD> CodesForCard(const CString& postalCode, const CString& address);
    // The 67 bar types of a code list, in order (a code's leading zero is skipped).
    static std::vector<int> BarTypes(const std::vector<WORD>& codes);
    // The check value of one code (0-18), -1 for start, stop and unknown codes.
    static int CheckValue(WORD code);

    // Size of the symbol in 0.1 millimetre: length along the symbol, height across.
    static CSize GetBarcodeSize(int points, int barWidth);

    // One bar in the device units of the placement: position along the symbol from
    // the origin, offset across it, its length across and its width along.
    struct Bar {
        int position, offset, length, width;
    };
    // dpi 0: on screen, in 0.1 millimetre (the caller maps them); else printer pixels.
    static Bar PlaceBar(int index, int type, int points, int barWidth, int dpi);

    // Draws the bars with their origin (left + 20, top + 20) of a symbol running
    // across the rectangle, or (left + 20, bottom - 20) of one running up it.
    static void DrawBars(CDC* pDC, const CRect& stroke, const std::vector<WORD>& codes, int points,
                         int barWidth);
};

#pragma once
// The postal-code boxes that Japan Post prints on its standard postcard
// (100 x 148 mm, held upright), in 0.1 mm from the card's top left corner.
#include "layout/ZipStroke.h"

#include <memory>

// The addressee's seven boxes: boxes 5.7 x 8.0 mm, 1.3 mm apart in the first
// group, 1.9 mm between the groups, 1.1 mm apart in the second, the row 12.0 mm
// below the top edge and ending 8.0 mm before the right edge (Japan Post's
// published rules for postcards, "郵便番号枠の仕様": box size, gaps and margins).
// Box rectangles run from their left edge to one unit before the next pitch, as
// CZipBoxes lays them out.
std::unique_ptr<CZipStroke> MakePostcardAddresseeZip();
// The same boxes on a card or envelope whose right edge stands at right.
std::unique_ptr<CZipStroke> MakeAddresseeZip(int right, int layoutWidth);
// The sender's boxes: seven boxes of 4.0 x 6.2 mm in a row at the foot of the card.
std::unique_ptr<CZipStroke> MakePostcardSenderZip(CPoint topLeft);

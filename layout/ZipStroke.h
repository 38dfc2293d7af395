#pragma once
// CZipStroke: the postal code of the addressee or the sender, one digit per box
// at the positions of a card's pre-printed boxes, or in one line.
#include "layout/VavezStroke.h"
#include "layout/ZipBoxes.h"

class CZipStroke : public CVavezStroke {
public:
    explicit CZipStroke(int kind = SLOT_ADDRESSEE_ZIP);

    bool IsAddresseeKind() const {
        return m_nKind == SLOT_ADDRESSEE_ZIP || m_nKind == SLOT_ADDRESSEE_ZIP2;
    }
    // The boxes laid out again from the bounds for the count in use; the bounds
    // follow the boxes.
    void UpdateFromRecord(CZipBoxes::Count count, int layoutWidth, bool labelCells);

    // A primary code stroke (kind 0 or 3) prints when its bounds lie inside the
    // print frame grown by its frame width and 5; a sender code stroke standing
    // upright never prints.
    bool IsPrintableIn(const CRect& printFrame) const;

    CZipBoxes m_zip;
};

// Which of a party's two code strokes prints: the primary while it can, else the
// second one (shown again when it was hidden); the primary when there is no
// second stroke. Hides the one that does not print and answers the other.
CZipStroke* ChooseCodeStroke(CZipStroke* primary, CZipStroke* second, const CRect& printFrame);

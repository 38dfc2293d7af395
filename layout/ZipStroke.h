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

    CZipBoxes m_zip;
};

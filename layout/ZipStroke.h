#pragma once
// CZipStroke: the postal code of the addressee or the sender, one digit per box
// at the positions of a card's pre-printed boxes, or in one line.
#include "layout/VavezStroke.h"
#include "layout/ZipBoxes.h"

class CZipStroke : public CVavezStroke {
    DECLARE_SERIAL(CZipStroke)
public:
    explicit CZipStroke(int kind = SLOT_ADDRESSEE_ZIP);

    // After the address stroke's part: version 0, box style, digits in boxes,
    // the sizes and gaps of both groups, the box count and the digit direction.
    // The boxes themselves are laid out again. Another version, or a box count
    // other than 5 and 7, is refused.
    void Serialize(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    // The application's postal-code font.
    const CAtnFont& GetDefaultFont() const override;

protected:
    // None in a merge layout.
    int GetContextSubMenu() const override;

public:
protected:
    // Source 2 takes the postal-code font whole.
    BOOL KeepsOwnStyle() const override { return FALSE; }

public:
    // The card's own red boxes on screen (never on paper), then the digits.
    void Draw(CDC* pDC) override;
    // The fine adjustment of the boxes (a design's sender block edits as any
    // address stroke); TRUE when the stroke changed.
    BOOL Edit(CZorareView* pView) override;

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

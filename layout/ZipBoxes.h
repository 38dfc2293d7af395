#pragma once
// The digit boxes of a postal-code stroke: up to seven boxes in two groups (three
// and four boxes, or the older three and two), in a row or turned into a column,
// their conversion between the seven-box and the five-box form, and the postal
// code of a card made ready for printing into them.
#include "platform/core/Geometry.h"
#include "platform/core/String.h"

class CZipBoxes {
public:
    enum { kMaxBoxes = 7 };

    // Boxes counted and laid out for the addressee (kinds 0 and 9) or a sender.
    // Seven boxes, or five; seven in the two-row form is five boxes with two
    // more under boxes 3 and 4.
    struct Count {
        int count;
        bool twoRows;
    };
    static Count BoxCountFor(bool addressee, bool addresseeZip7, bool addresseeZip7TwoRows,
                             bool senderZip7);

    // Pen width of a group of boxes (0 = boxes 0-2, 1 = boxes 3-6).
    int GetFrameWidth(int group) const;

    void SetBoxGeometry(BOOL digitsInBoxes, CSize size1, int gap1, int groupGap, CSize size2,
                        int gap2);

    // Lays the boxes out from the stroke's bounds for the count in use, converting
    // the geometry first when it was made for the other count; answers the bounds
    // that hold the boxes and their frames. layoutWidth serves turned digits;
    // positions are kept when the paper has label cells.
    CRect SetupBoxes(const CRect& bounds, Count count, int layoutWidth, bool labelCells);

    // The postal code of a card for these boxes: half-width digits, "-" after the
    // third one unless the boxes are the card's own; the characters before the
    // first digit come out as the prefix ("〒" on business cards when there are
    // none). A Shift-JIS font gets full-width digits.
    CString NormalizeCode(const CString& text, Count count, int paperKind, bool shiftJisFont,
                          CString& prefix) const;

    // The box count the digits are laid into (5 in the two-row form).
    int CountInUse() const { return m_nBoxCount; }

    bool m_bAddressee = true;
    BOOL m_bDigitsInBoxes = TRUE;
    BOOL m_bBoxStyle = TRUE;
    int m_nBoxCount = 7;
    CRect m_boxes[kMaxBoxes];
    int m_w1 = 0, m_h1 = 0, m_gap1 = 0, m_groupGap = 0, m_w2 = 0, m_h2 = 0, m_gap2 = 0;
    int m_nDirection = 0; // 1: boxes in a column, digits turned

private:
    void ConvertGeometry(CPoint& start, int toCount, int layoutWidth, bool labelCells);
};

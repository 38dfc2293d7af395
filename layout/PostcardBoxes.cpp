/*
 * Builds the postal-code strokes of addressee and sender. Each sets the box geometry, then the
 * position, then updates from a record; the addressee's frame width is read once the geometry is
 * set.
 */
#include "layout/PostcardBoxes.h"

namespace {

constexpr int kBoxWidth = 57, kBoxHeight = 80;
constexpr int kGap1 = 13, kGroupGap = 19, kGap2 = 11;
constexpr int kTop = 120, kRightMargin = 80, kCardWidth = 1000;
// Three boxes, then four: 399 + 26 + 19 + 33 = 477.
constexpr int kRowWidth = 7 * kBoxWidth + 2 * kGap1 + kGroupGap + 3 * kGap2; // 47.7 mm

} // namespace

std::unique_ptr<CZipStroke> MakePostcardAddresseeZip() {
    return MakeAddresseeZip(kCardWidth, kCardWidth);
}

std::unique_ptr<CZipStroke> MakeAddresseeZip(int right, int layoutWidth) {
    auto zip = std::make_unique<CZipStroke>(SLOT_ADDRESSEE_ZIP);
    zip->m_zip.SetBoxGeometry(TRUE, CSize(kBoxWidth, kBoxHeight), kGap1, kGroupGap,
                              CSize(kBoxWidth, kBoxHeight), kGap2);
    const int fw = zip->m_zip.GetFrameWidth(0);
    // On a postcard: 1000 - 80 - 477 = 443.
    const int left = right - kRightMargin - kRowWidth;
    // An empty rectangle: only the corner is given, one frame width outside the boxes.
    zip->SetBounds(CRect(left - fw, kTop - fw, left - fw, kTop - fw));
    zip->UpdateFromRecord({7, false}, layoutWidth, false);
    return zip;
}

std::unique_ptr<CZipStroke> MakePostcardSenderZip(CPoint topLeft) {
    auto zip = std::make_unique<CZipStroke>(SLOT_SENDER_ZIP);
    zip->m_zip.SetBoxGeometry(TRUE, CSize(40, 62), 0, 0, CSize(40, 62), 0);
    zip->SetBounds(CRect(topLeft, topLeft));
    zip->UpdateFromRecord({7, false}, kCardWidth, false);
    return zip;
}

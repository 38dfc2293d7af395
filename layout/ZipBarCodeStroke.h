#pragma once
// CZipBarCodeStroke: the customer barcode of the current card's addressee.
#include "layout/VavezStroke.h"
#include "layout/ZipBarCode.h"

class CZipBarCodeStroke : public CVavezStroke {
    DECLARE_SERIAL(CZipBarCodeStroke)
public:
    CZipBarCodeStroke();

    // After the address stroke's part: version 0. The size (8 to 11 points, the
    // font's height) and the bar width (its extra value 3) live in the font; a
    // size outside 8 to 11 reads as 8.
    void Serialize(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;

protected:
    int GetContextSubMenu() const override { return 6; }

public:
    // Size and bar width into the font and the members.
    void SetBarcodeStyle(int points, int barWidth);
    // The bars of the current card's codes.
    void Draw(CDC* pDC) override;
    // The size and bar width in the barcode settings; the bar width is kept
    // for the next barcodes. TRUE when the stroke changed.
    BOOL Edit(CZorareView* pView) override;

    // The codes rebuilt from the addressee's postal code and address.
    void UpdateFromRecord(const CString& postalCode, const CString& address);
    // Size in 0.1 mm, across or up the stroke as it lies.
    CSize GetBarcodeSize() const;

    std::vector<WORD> m_codes;
    int m_nPoints = 8;
    int m_nBarWidth = CZipBarCode::widthStandard;
};

#pragma once
// CZipBarCodeStroke: the customer barcode of the current card's addressee.
#include "layout/VavezStroke.h"
#include "layout/ZipBarCode.h"

class CZipBarCodeStroke : public CVavezStroke {
public:
    CZipBarCodeStroke();

    // The codes rebuilt from the addressee's postal code and address.
    void UpdateFromRecord(const CString& postalCode, const CString& address);
    // Size in 0.1 mm, across or up the stroke as it lies.
    CSize GetBarcodeSize() const;

    std::vector<WORD> m_codes;
    int m_nPoints = 8;
    int m_nBarWidth = CZipBarCode::widthStandard;
};

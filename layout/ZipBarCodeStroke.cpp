#include "layout/ZipBarCodeStroke.h"

CZipBarCodeStroke::CZipBarCodeStroke() : CVavezStroke(SLOT_BARCODE) {}

void CZipBarCodeStroke::UpdateFromRecord(const CString& postalCode, const CString& address) {
    m_codes = CZipBarCode::CodesForCard(postalCode, address);
}

CSize CZipBarCodeStroke::GetBarcodeSize() const {
    const CSize s = CZipBarCode::GetBarcodeSize(m_nPoints, m_nBarWidth);
    return m_rcBounds.Width() > m_rcBounds.Height() ? s : CSize(s.cy, s.cx);
}

#include "layout/ZipStroke.h"

CZipStroke::CZipStroke(int kind) : CVavezStroke(kind) {
    m_zip.m_bAddressee = IsAddresseeKind();
}

void CZipStroke::UpdateFromRecord(CZipBoxes::Count count, int layoutWidth, bool labelCells) {
    m_zip.m_bAddressee = IsAddresseeKind();
    if (!m_zip.m_bDigitsInBoxes) return;
    const CRect bounds = m_zip.SetupBoxes(m_rcBounds, count, layoutWidth, labelCells);
    if (bounds != m_rcBounds) SetBounds(bounds);
}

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

bool CZipStroke::IsPrintableIn(const CRect& printFrame) const {
    if (m_rcBounds.IsRectEmpty()) return false;
    if (!IsAddresseeKind() && m_rcBounds.Height() > m_rcBounds.Width()) return false;
    CRect frame = printFrame;
    const int grow = m_zip.GetFrameWidth(0) + 5;
    frame.InflateRect(grow, grow);
    return m_rcBounds.left >= frame.left && m_rcBounds.top >= frame.top &&
           m_rcBounds.right <= frame.right && m_rcBounds.bottom <= frame.bottom;
}

CZipStroke* ChooseCodeStroke(CZipStroke* primary, CZipStroke* second, const CRect& printFrame) {
    if (!primary) return second;
    if (primary->IsPrintableIn(printFrame)) {
        if (second) second->m_bShown = FALSE;
        return primary;
    }
    if (!second) return primary;
    second->m_bShown = TRUE;
    return second;
}

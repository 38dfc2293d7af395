/*
 * Shows the customer barcode of one card as a stroke of the layout. Point size and bar width are
 * kept twice, in members used for drawing and in the font, and SetBarcodeStyle writes both
 * together. The codes belong to a record rather than to the layout: UpdateFromRecord fills them,
 * Draw paints them, and loading clears them, so a loaded stroke draws nothing until it has been
 * updated.
 */
#include "layout/ZipBarCodeStroke.h"

#include "address/SettingDialogs.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"

IMPLEMENT_SERIAL(CZipBarCodeStroke, CVavezStroke, 0)

namespace {
int BarWidthFromFont(DWORD value) {
    return value == 1 ? CZipBarCode::widthThin
                      : (value == 2 ? CZipBarCode::widthThick : CZipBarCode::widthStandard);
}
DWORD FontValueOfBarWidth(int width) {
    return width == CZipBarCode::widthThin ? 1 : (width == CZipBarCode::widthThick ? 2 : 0);
}
} // namespace

CZipBarCodeStroke::CZipBarCodeStroke() : CVavezStroke(SLOT_BARCODE) {
    SetBarcodeStyle(8, CZipBarCode::widthStandard);
}

void CZipBarCodeStroke::SetBarcodeStyle(int points, int barWidth) {
    m_nPoints = points >= 8 && points <= 11 ? points : 8;
    m_nBarWidth = barWidth;
    m_font.m_lf.lfHeight = m_nPoints;
    m_font.SetExtraValue(CAtnFont::extraColor, FontValueOfBarWidth(barWidth));
}

void CZipBarCodeStroke::Serialize(CArchive& ar) {
    CVavezStroke::Serialize(ar);
    SerializeVersion(ar);
    if (ar.IsStoring()) return;
    // The font has been read by now, so the style is taken back from it; a height outside 8 to 11
    // is replaced by 8 in the font as well.
    SetBarcodeStyle(int(m_font.m_lf.lfHeight),
                    BarWidthFromFont(m_font.GetExtraValue(CAtnFont::extraColor)));
    m_codes.clear();
}

CStroke* CZipBarCodeStroke::CopyFrom(const CStroke* pSrc) {
    CVavezStroke::CopyFrom(pSrc);
    if (auto* src = dynamic_cast<const CZipBarCodeStroke*>(pSrc); src && src != this) {
        m_nPoints = src->m_nPoints;
        m_nBarWidth = src->m_nBarWidth;
        m_codes = src->m_codes;
    }
    return this;
}

void CZipBarCodeStroke::Draw(CDC* pDC) {
    if (!pDC || !m_bShown || m_codes.empty()) return;
    CZipBarCode::DrawBars(pDC, m_rcBounds, m_codes, m_nPoints, m_nBarWidth);
}

void CZipBarCodeStroke::UpdateFromRecord(const CString& postalCode, const CString& address) {
    m_codes = CZipBarCode::CodesForCard(postalCode, address);
}

CSize CZipBarCodeStroke::GetBarcodeSize() const {
    const CSize s = CZipBarCode::GetBarcodeSize(m_nPoints, m_nBarWidth);
    // The size comes as length by height; a stroke that is not wider than it is high, a square
    // included, gets the two swapped.
    return m_rcBounds.Width() > m_rcBounds.Height() ? s : CSize(s.cy, s.cx);
}

BOOL CZipBarCodeStroke::Edit(CZorareView*) {
    CCustomerBarcodeDlg dlg(AfxGetMainWnd());
    dlg.SetBarcodeSize(m_nPoints);
    // The dialog counts thin, standard, thick as 0, 1, 2, while the font value for the same widths
    // is 1, 0, 2.
    dlg.m_nThickness = m_nBarWidth == CZipBarCode::widthThin    ? 0
                       : m_nBarWidth == CZipBarCode::widthThick ? 2
                                                                : 1;
    if (dlg.DoModal() != IDOK) return FALSE;
    const int width = dlg.m_nThickness == 0   ? CZipBarCode::widthThin
                      : dlg.m_nThickness == 2 ? CZipBarCode::widthThick
                                              : CZipBarCode::widthStandard;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("Vavez Values", "ByLasor", int(FontValueOfBarWidth(width)));
    SetBarcodeStyle(dlg.GetBarcodeSize(), width);
    // The stroke holds the barcode and a margin of 2 millimetres on each side.
    const CSize size = GetBarcodeSize();
    CRect bounds = m_rcBounds;
    // In 0.1 millimetre, 40 is twice the 20 by which the bars are set in; a 500 by 36 symbol gets
    // bounds of 540 by 76.
    bounds.right = bounds.left + size.cx + 40;
    bounds.bottom = bounds.top + size.cy + 40;
    SetBounds(bounds);
    if (CZaveveDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0, nullptr);
    return TRUE;
}

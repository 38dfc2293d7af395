/*
 * Ties the box layout of CZipBoxes to a stroke that can be stored, drawn, edited and tested for
 * printing. Layout settings are stored but box positions are not: after loading, UpdateFromRecord
 * has to run before there are boxes to outline. It passes the bounds to SetupBoxes and takes back
 * the bounds that fit the boxes, and Edit ends in the same path, so both ways give the same
 * layout. ChooseCodeStroke uses IsPrintableIn to pick between two strokes.
 */
#include "layout/ZipStroke.h"

#include "address/AddressAppServices.h"
#include "address/VavezDoc.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezAppServices.h"
#include "layout/VavezHandler.h"
#include "layout/ZipAreaAdjustDlg.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <memory>

IMPLEMENT_SERIAL(CZipStroke, CVavezStroke, 0)

CZipStroke::CZipStroke(int kind) : CVavezStroke(kind) {
    m_zip.m_bAddressee = IsAddresseeKind();
}

void CZipStroke::Serialize(CArchive& ar) {
    CVavezStroke::Serialize(ar);
    CZipBoxes& z = m_zip;
    if (ar.IsStoring()) {
        // The leading zero is the version; the order and widths of the fields must match the
        // reading branch below.
        ar << BYTE(0) << BYTE(z.m_bBoxStyle ? 1 : 0) << BYTE(z.m_bDigitsInBoxes ? 1 : 0);
        ar << LONG(z.m_w1) << LONG(z.m_h1) << WORD(z.m_gap1) << WORD(z.m_groupGap);
        ar << LONG(z.m_w2) << LONG(z.m_h2) << WORD(z.m_gap2);
        ar << BYTE(z.m_nBoxCount) << BYTE(z.m_nDirection);
        return;
    }
    BYTE version = 0, boxStyle = 0, inBoxes = 0, count = 0, direction = 0;
    LONG w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    WORD gap1 = 0, groupGap = 0, gap2 = 0;
    // The version is tested before anything else is read, because the fields that follow are known
    // only for version 0.
    ar >> version;
    if (version != 0) AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> boxStyle >> inBoxes >> w1 >> h1 >> gap1 >> groupGap >> w2 >> h2 >> gap2 >> count >>
        direction;
    // Box sizes beyond a sheet of paper are a damaged file.
    constexpr LONG kMaxBox = 10000;
    // Every value is tested before the first one is assigned, so a refused file leaves m_zip as it
    // was. The gaps are unsigned and need only the upper limit.
    if ((count != 5 && count != 7) || w1 < 0 || h1 < 0 || w2 < 0 || h2 < 0 || w1 > kMaxBox ||
        h1 > kMaxBox || w2 > kMaxBox || h2 > kMaxBox || gap1 > kMaxBox || groupGap > kMaxBox ||
        gap2 > kMaxBox)
        AfxThrowArchiveException(CArchiveException::badIndex);
    z.m_bBoxStyle = boxStyle ? TRUE : FALSE;
    z.m_bDigitsInBoxes = inBoxes ? TRUE : FALSE;
    z.m_w1 = w1;
    z.m_h1 = h1;
    z.m_gap1 = gap1;
    z.m_groupGap = groupGap;
    z.m_w2 = w2;
    z.m_h2 = h2;
    z.m_gap2 = gap2;
    z.m_nBoxCount = count;
    z.m_nDirection = direction ? 1 : 0;
    // The addressee flag is not stored; it follows from the stroke's kind and selects the frame
    // widths and conversion factors.
    z.m_bAddressee = IsAddresseeKind();
    for (CRect& box : z.m_boxes)
        box.SetRectEmpty();
}

CStroke* CZipStroke::CopyFrom(const CStroke* pSrc) {
    CVavezStroke::CopyFrom(pSrc);
    if (auto* src = dynamic_cast<const CZipStroke*>(pSrc); src && src != this) m_zip = src->m_zip;
    return this;
}

const CAtnFont& CZipStroke::GetDefaultFont() const {
    return GetVavezAppServices().zipFont;
}

void CZipStroke::Draw(CDC* pDC) {
    if (!pDC || !m_bShown) return;
    if (m_zip.m_bBoxStyle && m_zip.m_bDigitsInBoxes && !pDC->IsPrinting()) {
        CPen red(PS_SOLID, m_zip.GetFrameWidth(0), RGB(255, 0, 0));
        CPen* old = pDC->SelectObject(&red);
        // The null brush keeps Rectangle from filling the boxes, so what lies beneath them stays
        // visible.
        auto* oldBrush = dynamic_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
        for (int i = 0; i < m_zip.CountInUse() && i < CZipBoxes::kMaxBoxes; ++i)
            if (!m_zip.m_boxes[i].IsRectEmpty()) pDC->Rectangle(&m_zip.m_boxes[i]);
        // The pen is a local object and must leave the device context before it is destroyed.
        pDC->SelectObject(old);
        if (oldBrush) pDC->SelectObject(oldBrush);
    }
    CVavezStroke::Draw(pDC);
}

void CZipStroke::UpdateFromRecord(CZipBoxes::Count count, int layoutWidth, bool labelCells) {
    m_zip.m_bAddressee = IsAddresseeKind();
    // Digits in one line need no boxes, so geometry and bounds stay as they are.
    if (!m_zip.m_bDigitsInBoxes) return;
    const CRect bounds = m_zip.SetupBoxes(m_rcBounds, count, layoutWidth, labelCells);
    if (bounds != m_rcBounds) SetBounds(bounds);
}

bool CZipStroke::IsPrintableIn(const CRect& printFrame) const {
    if (m_rcBounds.IsRectEmpty()) return false;
    if (!IsAddresseeKind() && m_rcBounds.Height() > m_rcBounds.Width()) return false;
    CRect frame = printFrame;
    // An addressee stroke in box style has a frame width of 7, which gives 12: a print frame from
    // 0 to 1000 then accepts bounds from -12 to 1012.
    const int grow = m_zip.GetFrameWidth(0) + 5;
    frame.InflateRect(grow, grow);
    return m_rcBounds.left >= frame.left && m_rcBounds.top >= frame.top &&
           m_rcBounds.right <= frame.right && m_rcBounds.bottom <= frame.bottom;
}

// Only the second stroke's m_bShown is ever changed here. The primary keeps its flag even when the
// second is answered, so the caller has to go by the returned pointer, which is null only when
// both strokes are.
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

int CZipStroke::GetContextSubMenu() const {
    const CVavezHandler* handler = GetHandler();
    return handler && handler->GetKind() == CLayoutHandler::kindDesign ? -1 : 3;
}

BOOL CZipStroke::Edit(CZorareView* pView) {
    if (m_bDesignSender) return CVavezStroke::Edit(pView);
    CZaveveDoc* doc = GetDocument();
    auto* handler = doc ? dynamic_cast<CVavezHandler*>(doc->GetVavezHandler()) : nullptr;
    const bool turned = m_zip.m_nDirection == 1;
    CWnd* parent = AfxGetMainWnd();
    auto dlg = turned ? std::make_unique<CZipAreaAdjustDlg>(1, this, handler, parent)
                      : std::make_unique<CZipAreaAdjustDlg>(this, handler, parent);
    // Taken before the dialog runs, since the dialog works on this stroke and the comparison below
    // must notice a move made there too.
    const CRect before = m_rcBounds;
    if (dlg->DoModal() != IDOK) return FALSE;
    const AddressAppServices& a = GetAddressAppServices();
    const CZipBoxes::Count count =
        CZipBoxes::BoxCountFor(IsAddresseeKind(), a.bPrZip7Dst, a.bPrZipDst2Line, a.bPrZip7Src);
    // Turned digits in two rows: the extra column stands left of the first box.
    if (turned && count.twoRows) m_rcBounds.OffsetRect(m_zip.m_h2, 0);
    int layoutWidth = 1000;
    bool cells = false;
    if (handler) {
        const CPaperInfo& paper = handler->GetPaper();
        cells = paper.HasCells() != FALSE;
        // On label paper the layout is one cell wide, not the whole sheet. The width matters only
        // when turned boxes are converted; 1000 stands in when there is no handler.
        layoutWidth = cells ? paper.GetCellSize().cx : paper.GetPaperSize().cx;
    }
    UpdateFromRecord(count, layoutWidth, cells);
    // Other windows hear of the edit only when the bounds changed, while the document's own views
    // are repainted after every accepted edit.
    if (m_rcBounds != before) {
        if (a.broadcast)
            a.broadcast(WM_VAVEZ_ZIP_DISPLAY, 0, 0);
        else if (CWnd* main = AfxGetMainWnd())
            main->SendMessageToDescendants(WM_VAVEZ_ZIP_DISPLAY, 0, 0, TRUE, TRUE);
        if (handler && handler->GetAddressBook()) handler->GetAddressBook()->NotifyViews(HINT_ALL);
    }
    if (doc) doc->UpdateAllViews(nullptr, 0, nullptr);
    return TRUE;
}

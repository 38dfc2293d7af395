// The paper operations of the layout handler: the paper definition, the
// printer's paper and print frame, placing the layout into the print frame
// after the paper changed, and new designs made from picture files.
#include "draw/ImageFileStroke.h"
#include "draw/ZaveveDoc.h"
#include "layout/VavezHandler.h"
#include "layout/VavezPrint.h"
#include "layout/VavezStroke.h"
#include "layout/ZipStroke.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace {

// value × 254 / dpi, rounded half up.
int ToTenthsMm(int value, int dpi) {
    // Adding dpi over the doubled divisor is the rounding: 75 pixels at 300 dpi are 63.5, and (75
    // × 508 + 300) / 600 gives 64. The product is formed in 64 bits so that large pixel counts
    // don't overflow; a dpi of 0 or less yields 0.
    return dpi > 0 ? int((qint64(value) * 254 * 2 + dpi) / (2 * qint64(dpi))) : 0;
}

// x × factor truncated, a hair off zero so that exact products stay exact.
int Scaled(int x, double factor) {
    // 100 × 0.29 comes out as 28.999999999999996 in a double and would truncate to 28; the small
    // addition makes it 29, while 2.7 still becomes 2 and -2.7 becomes -2.
    const double v = x * factor;
    return int(v >= 0 ? v + 1e-9 : v - 1e-8);
}

// The paper choice's calls on the program's printer.
class PaperPrinter : public IPaperPrinter {
public:
    // Holds a reference only, so the adapter must not outlive the printer; SelectPrinterPaper
    // makes one for a single call.
    explicit PaperPrinter(CKstPrinter& p) : m_p(p) {}
    BOOL HasDeviceName() const override { return m_p.HasDevice(); }
    BOOL IsPaperSupported(short paper) override { return m_p.IsPaperSupported(paper); }
    BOOL SetPaperSize(short paper) override { return m_p.SetPaperSize(paper); }
    BOOL SetUserPaperSize(short w, short l) override { return m_p.SetUserPaperSize(w, l); }
    BOOL SetPostcardPaper(short paper) override { return m_p.SetPostcardPaper(paper); }
    BOOL SetOrientation(short o) override { return m_p.SetOrientation(o); }

private:
    CKstPrinter& m_p;
};

} // namespace

// The result is measured from the corner of the physical sheet, not of the printable area. At 600
// dpi an offset of 100 pixels gives left 42, and a width of 4760 pixels gives 2015, so right is
// 2057.
void GetPrintableAreaOfDC(CDC* pDC, RECT* pOut) {
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    pOut->left = ToTenthsMm(pDC->GetDeviceCaps(PHYSICALOFFSETX), dpiX);
    pOut->top = ToTenthsMm(pDC->GetDeviceCaps(PHYSICALOFFSETY), dpiY);
    pOut->right = pOut->left + ToTenthsMm(pDC->GetDeviceCaps(HORZRES), dpiX);
    pOut->bottom = pOut->top + ToTenthsMm(pDC->GetDeviceCaps(VERTRES), dpiY);
}

// Without bSelectPrinterPaper only the definition changes; the printer's paper and the print frame
// keep their earlier state.
void CVavezHandler::SetPaperInfo(const CPaperInfo& paper, BOOL bSelectPrinterPaper) {
    m_paper.Copy(paper);
    if (bSelectPrinterPaper) SelectPrinterPaper();
}

// Only m_paper is handed to PaperOps here, so the printer and the print frame follow no sooner
// than the next SelectPrinterPaper.
BOOL CVavezHandler::SetUserPaperSize(int cx, int cy) {
    return PaperOps::SetUserPaperSize(m_paper, cx, cy);
}

BOOL CVavezHandler::SetStandardPaperByIndex(int n) {
    return PaperOps::SetStandardPaperByIndex(m_paper, n);
}

BOOL CVavezHandler::SetStandardPaperByKind(int kind) {
    return PaperOps::SetStandardPaperByKind(m_paper, kind);
}

int CVavezHandler::MatchStandardPaper() const {
    return PaperOps::MatchStandardPaper(m_paper);
}

short CVavezHandler::GetPrinterPaperId(int kind) {
    return PaperOps::GetPrinterPaperId(kind);
}

// The frame is read after the paper is selected, because the printable area depends on the sheet
// the printer is set to.
void CVavezHandler::SelectPrinterPaper() {
    PaperPrinter printer(Job().printer);
    PaperOps::SelectPrinterPaper(m_paper, printer);
    UpdatePrintFrame();
}

void CVavezHandler::ResetPrinter() {
    Job().printer.SetDefaultPrinter();
    SelectPrinterPaper();
}

void CVavezHandler::InitPrinter() {
    m_bPrinterInit = TRUE;
    // A printer the user chose stays; only a layout without one takes the
    // default printer.
    if (Job().printer.HasDevice())
        SelectPrinterPaper();
    else
        ResetPrinter();
}

void CVavezHandler::UpdatePrintFrame() {
    // Cleared first, so that in view mode 3 or without an information context the flag says that
    // m_rcPrintFrame, which keeps its old numbers, does not come from the printer.
    m_bPrinterFrame = FALSE;
    if (m_nViewMode == 3) return;
    CKstPrinter& printer = Job().printer;
    if (CDC* ic = printer.GetIC()) {
        GetPrintableAreaOfDC(ic, &m_rcPrintFrame);
        printer.ReleaseIC();
        m_bPrinterFrame = TRUE;
    }
}

BOOL CVavezHandler::IsInPrintFrame(const RECT* pRect, int nMargin) const {
    RECT f;
    GetPrintFrame(&f);
    CRect frame(f);
    frame.InflateRect(nMargin, nMargin);
    // PtInRect leaves out the right and bottom edges, hence the - 1: with margin 0 a rectangle
    // equal to the frame counts as inside. A negative margin tightens the test.
    return frame.PtInRect(CPoint(pRect->left, pRect->top)) &&
           frame.PtInRect(CPoint(pRect->right - 1, pRect->bottom - 1));
}

// The printer comes first, since the fitting needs the print frame of the new paper; the first
// view is told last, when the strokes are already in place.
void CVavezHandler::OnPaperChanged() {
    if (m_nViewMode == 3) return;
    if (!m_bPrinterInit) {
        InitPrinter();
    } else {
        SelectPrinterPaper();
    }
    if (m_nKind == kindAddress) FitLayoutToPrintFrame();
    if (!m_pOwner) return;
    POSITION pos = m_pOwner->GetFirstViewPosition();
    if (CView* view = pos ? m_pOwner->GetNextView(pos) : nullptr)
        view->SendMessage(WM_COMMAND, ID_VAVEZ_PAPER_CHANGED, 0);
}

// Shrinks the layout if it is larger than the frame, never enlarges it, and then moves it by the
// least distance needed. TRUE means that strokes were changed.
BOOL CVavezHandler::FitLayoutToPrintFrame() {
    if (m_nKind != kindAddress) return FALSE;
    std::vector<CStroke*> placed;
    CRect united(0, 0, 0, 0);
    auto take = [&](CStroke* s) {
        RECT r;
        s->GetRect(&r);
        united = placed.empty() ? CRect(r) : (united | CRect(r));
        placed.push_back(s);
    };
    for (int slot = 0; slot < addressSlots; ++slot) {
        CStroke* s = m_addressSlots[size_t(slot)];
        if (!s || slot == SLOT_NOTES || slot == SLOT_BARCODE) continue;
        // Codes in their printed boxes stay where the card has its boxes.
        if (auto* zip = dynamic_cast<CZipStroke*>(s);
            zip && (slot == SLOT_ADDRESSEE_ZIP || slot == SLOT_SENDER_ZIP) &&
            zip->m_zip.m_bBoxStyle)
            continue;
        take(s);
    }
    // Among the free items postal codes are left out whatever their box style.
    for (int item = 0; item < freeItemSlots; ++item) {
        CStroke* s = m_freeSlots[size_t(item)];
        const int slot = CVavezItemLayout::ItemToSlotKind(item);
        if (s && slot != SLOT_NOTES && slot != SLOT_ADDRESSEE_ZIP && slot != SLOT_SENDER_ZIP)
            take(s);
    }
    if (placed.empty() || united.IsRectEmpty()) return FALSE;

    RECT pf;
    GetPrintFrame(&pf);
    SIZE extent;
    GetLayoutSize(&extent);
    CRect frame = CRect(pf) & CRect(0, 0, extent.cx, extent.cy);
    if (m_paper.m_nKind == CPaperInfo::kindEnvelopeFront ||
        m_paper.m_nKind == CPaperInfo::kindEnvelopeBack) {
        // The frame is shifted toward the origin by the flap length, with its low edge held at 0:
        // with flap side 1 and a flap of 300, top 42 and bottom 2900 become 0 and 2600.
        const int flap = m_paper.GetFlapLength();
        if (m_paper.GetFlapSide() == 1) {
            frame.bottom -= flap;
            frame.top = std::max(0, int(frame.top) - flap);
        } else if (m_paper.GetFlapSide() == 3) {
            frame.right -= flap;
            frame.left = std::max(0, int(frame.left) - flap);
        }
    }
    // Each axis has its own factor, so proportions may change: a layout 1000 wide in a frame 900
    // wide gets 0.9 across and can keep 1 down. The emptiness check above rules out a division by
    // zero.
    const double sx = frame.Width() < united.Width() ? double(frame.Width()) / united.Width() : 1;
    const double sy =
        frame.Height() < united.Height() ? double(frame.Height()) / united.Height() : 1;
    // The move is measured on the scaled layout, so that it ends inside the
    // frame on every side.
    const CRect scaled(Scaled(united.left, sx), Scaled(united.top, sy), Scaled(united.right, sx),
                       Scaled(united.bottom, sy));
    // For the frame 100 to 1000, a span of 300 to 1100 gives max(-200, -100) = -100 and lands on
    // 200 to 1000. The max keeps the low edge from being pushed out of the frame on the other
    // side.
    auto shift = [](int lo, int hi, int frameLo, int frameHi) {
        if (lo < frameLo) return frameLo - lo;
        if (hi > frameHi) return std::max(frameLo - lo, frameHi - hi);
        return 0;
    };
    const int dx = shift(scaled.left, scaled.right, frame.left, frame.right);
    const int dy = shift(scaled.top, scaled.bottom, frame.top, frame.bottom);
    const BOOL moved = sx != 1 || sy != 1 || dx != 0 || dy != 0;
    if (moved) {
        for (CStroke* s : placed) {
            RECT r;
            s->GetRect(&r);
            // Edges are scaled one by one, not as position and size, so strokes that share an edge
            // still share it afterwards.
            const RECT n{Scaled(r.left, sx) + dx, Scaled(r.top, sy) + dy, Scaled(r.right, sx) + dx,
                         Scaled(r.bottom, sy) + dy};
            s->SetRect(&n);
        }
    }
    // Sent even when nothing moved; the third argument then is -1 instead of 0.
    OnMessage(WM_VAVEZ_RECOMPOSE2, 0, moved ? 0 : -1, nullptr, nullptr);
    return moved;
}

CZaveveDoc* CreateDesignFromImageFile(CDocTemplate* pTemplate, const CString& path) {
    const CPaperInfo* a4 = nullptr;
    // The table has no count and ends at its kindEnd entry; the first A4 entry is taken.
    for (const CPaperInfo* p = GetStandardPaperTable(); p->m_nKind != CPaperInfo::kindEnd && !a4;
         ++p)
        if (p->m_nKind == CPaperInfo::kindA4) a4 = p;
    if (!a4 || !pTemplate) return nullptr;
    // A file that holds no picture opens nothing rather than an empty design.
    if (!CImageFileStroke().LoadFile(path)) return nullptr;
    // A null path makes the template create a new, empty document.
    auto* doc = dynamic_cast<CZaveveDoc*>(pTemplate->OpenDocumentFile(nullptr, TRUE));
    if (!doc) return nullptr;
    if (auto* handler = dynamic_cast<CVavezHandler*>(doc->GetVavezHandler()))
        handler->SetPaperInfo(*a4, TRUE);
    // The picture goes in last, after the paper is set and the document reinitialised.
    doc->ReinitDocument();
    doc->InsertFile(path);
    return doc;
}

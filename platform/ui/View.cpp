/*
 * Connects view windows to their document and frame, runs the page loop of printing and does the
 * scrolling. A view joins its document in OnCreate and leaves it in OnDestroy; painting and, by
 * default, printing end in the derived view's OnDraw. OnFilePrint has a CPrintInfo filled in,
 * opens a printer context and gives both to PrintPages. CScrollView keeps its position in device
 * pixels, and each change of it is followed by UpdateBars, which limits it and reads it back from
 * the scroll bars.
 */
#include "platform/ui/View.h"

#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/WinApp.h"

#include <QMainWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_SETFOCUS()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    // Covers a view that is deleted without having gone through OnDestroy.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

// The view owns itself: it has to be created with new, and no pointer to it may be used once its
// window is gone.
void CView::PostNcDestroy() {
    delete this;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // The create parameter is cast unchecked, so whoever creates a view window passes either a
    // CCreateContext or null there.
    if (auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
        context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    // StrongFocus lets the widget take the focus by click and by Tab; without the input method
    // attribute composed text, such as Japanese, would not reach it.
    if (QWidget* w = GetWidget()) {
        w->setFocusPolicy(Qt::StrongFocus);
        w->setAttribute(Qt::WA_InputMethodEnabled);
    }
    return 0;
}

void CView::OnDestroy() {
    // The frame must not keep a pointer to a view that is about to go.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr);
    CWnd::OnDestroy();
    // The document learns now, while the view is still whole: the last view of an
    // auto-deleting document closes it.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* pSender, LPARAM, CObject*) {
    // The sender is expected to have updated itself. A null sender, as OnInitialUpdate passes,
    // matches no view, so the repaint happens.
    if (pSender != this) Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    if (bActivate && pActivateView == this)
        if (CFrameWnd* frame = GetParentFrame()) {
            // The field is set before the focus moves: OnSetFocus then finds this view active
            // already and does not call SetActiveView again.
            if (frame->m_pViewActive != this) frame->m_pViewActive = this;
            if (QWidget* w = GetWidget(); w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
        }
}

void CView::OnLButtonDown(UINT nFlags, CPoint point) {
    // A click makes the view the active one of its frame.
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
        frame->SetActiveView(this);
    CWnd::OnLButtonDown(nFlags, point);
}

void CView::OnSetFocus(CWnd* pOldWnd) {
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
        frame->SetActiveView(this);
    CWnd::OnSetFocus(pOldWnd);
}

// A command is offered to the view's own map first and to the document only when the view leaves
// it, so a view's handler hides the document's for the same command.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace {
PrintDialogResponder& PrintResponder() {
    // A local static is built on first use, so a responder can be installed even during static
    // initialisation.
    static PrintDialogResponder responder;
    return responder;
}
} // namespace

void SetPrintDialogResponder(PrintDialogResponder responder) {
    PrintResponder() = std::move(responder);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // With a last page of 3 the flag is TRUE for every page; with 0xFFFF it turns FALSE at page 2.
    // A view that finds its end while printing calls this base first and then sets
    // m_bContinuePrinting itself.
    if (pInfo) pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    // The page range stays within the document's pages.
    auto clampRange = [pInfo]() {
        // For a document of pages 1 to 3 the default range 1 to 0xFFFF becomes 1 to 3. A request
        // for 5 to 8 becomes 5 to 3, which is empty, so the result is FALSE and nothing is
        // printed.
        pInfo->m_pd.nFromPage = std::max(pInfo->m_pd.nFromPage, pInfo->m_pd.nMinPage);
        pInfo->m_pd.nToPage = std::min(pInfo->m_pd.nToPage, pInfo->m_pd.nMaxPage);
        return pInfo->m_pd.nFromPage <= pInfo->m_pd.nToPage;
    };
    // A preview and a direct print take the default printer without asking.
    if (pInfo->m_bPreview || pInfo->m_bDirect) return clampRange();
    // An installed responder replaces the dialog completely, but its page range is limited like
    // the dialog's.
    if (PrintResponder()) return PrintResponder()(*pInfo) && clampRange();
    QPrinter printer;
    if (!pInfo->m_strPrinterName.IsEmpty()) printer.setPrinterName(pInfo->m_strPrinterName.q());
    printer.setCopyCount(std::max(1, int(pInfo->m_pd.nCopies)));
    printer.setCollateCopies(pInfo->m_pd.bCollate);
    QPrintDialog dialog(&printer, GetOuterWidget());
    // 0xFFFF stands for an unknown last page, so the dialog gets no limits then.
    if (pInfo->m_pd.nMaxPage != 0xFFFF)
        dialog.setMinMax(int(pInfo->m_pd.nMinPage), int(pInfo->m_pd.nMaxPage));
    if (dialog.exec() != QDialog::Accepted) return FALSE;
    pInfo->m_strPrinterName = printer.printerName();
    pInfo->m_pd.nCopies = WORD(std::clamp(printer.copyCount(), 1, 0xFFFF));
    pInfo->m_pd.bCollate = printer.collateCopies();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        pInfo->m_strOutputFile = printer.outputFileName();
    if (printer.printRange() == QPrinter::PageRange) {
        pInfo->m_pd.nFromPage = UINT(printer.fromPage());
        pInfo->m_pd.nToPage = UINT(printer.toPage());
    }
    return clampRange();
}

BOOL CView::PrintPages(CDC* pDC, CPrintInfo* pInfo) {
    CString title = GetDocument() ? GetDocument()->GetTitle() : CString();
    if (pDC->StartDoc(title) <= 0) return FALSE;
    BOOL ok = TRUE;
    // The counter lives in the CPrintInfo so that OnPrepareDC and OnPrint can see it. The last
    // page is read anew each round, so a view may lower m_pd.nToPage while printing.
    for (pInfo->m_nCurPage = pInfo->GetFromPage(); pInfo->m_nCurPage <= pInfo->GetToPage();
         ++pInfo->m_nCurPage) {
        OnPrepareDC(pDC, pInfo);
        // Ending here is no failure: ok stays TRUE and the pages printed so far are completed with
        // EndDoc.
        if (!pInfo->m_bContinuePrinting) break;
        if (pDC->StartPage() <= 0) {
            ok = FALSE;
            break;
        }
        // The rectangle is the whole page in device units, then converted with the mapping that
        // OnPrepareDC has just set. It is built anew for each page because that mapping may
        // change, and a view may have altered the rectangle in OnPrint.
        pInfo->m_rectDraw.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
        pDC->DPtoLP(&pInfo->m_rectDraw);
        OnPrint(pDC, pInfo);
        if (pDC->EndPage() <= 0) {
            ok = FALSE;
            break;
        }
    }
    // EndDoc hands the finished job on, while AbortDoc drops one that broke off in the middle.
    if (ok)
        pDC->EndDoc();
    else
        pDC->AbortDoc();
    return ok;
}

void CView::OnFilePrint() {
    CPrintInfo info;
    // The same handler serves both print commands; the message being handled tells whether the
    // direct one was chosen, which makes DoPreparePrinting skip the dialog.
    if (const MSG* msg = GetCurrentMessage();
        msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT)
        info.m_bDirect = TRUE;
    // FALSE covers a cancelled dialog as well as an empty page range, so it ends without a
    // message. The base OnPreparePrinting just returns TRUE; a view that wants the dialog
    // overrides it and calls DoPreparePrinting.
    if (!OnPreparePrinting(&info)) return;
    CDC dc;
    const CString output = info.m_strOutputFile;
    if (!dc.CreateDC(nullptr, info.m_strPrinterName,
                     output.IsEmpty() ? nullptr : static_cast<LPCTSTR>(output), nullptr)) {
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);
    const BOOL ok = PrintPages(&dc, &info);
    // Called after a failed job too, so that whatever OnBeginPrinting allocated can be released.
    // The context must still exist here, hence DeleteDC comes afterwards.
    OnEndPrinting(&dc, &info);
    dc.DeleteDC();
    if (!ok) AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
}

BOOL CView::DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                           CPrintPreviewState* pState) {
    (void)nIDResource; // the preview's bar is the layer's own
    CFrameWnd* frame = pPrintView ? pPrintView->GetParentFrame() : nullptr;
    CObject* obj = pPreviewViewClass ? pPreviewViewClass->CreateObject() : nullptr;
    // The runtime class may create any CObject, so its kind is checked before the cast. Up to this
    // point the object has no window and is deleted directly; once Create was called, it goes with
    // its window.
    auto* preview = obj && obj->IsKindOf(RUNTIME_CLASS(CPreviewView))
                        ? static_cast<CPreviewView*>(obj)
                        : nullptr;
    if (!preview || !frame) {
        delete obj;
        return FALSE;
    }
    CCreateContext context;
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0),
                         frame, AFX_IDW_PANE_FIRST + 1, &context))
        return FALSE; // deleted with its window
    if (!preview->SetPrintView(pPrintView) || !preview->Attach(frame, pState)) {
        preview->m_pPrintView = nullptr;
        preview->m_pPreviewState = nullptr; // the caller keeps its state on failure
        preview->DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void CView::OnFilePrintPreview() {
    // The state belongs to the preview as soon as DoPrintPreview succeeds; on failure it is still
    // owned here and must be deleted.
    auto* state = new CPrintPreviewState;
    if (!DoPrintPreview(AFX_IDD_PREVIEW_TOOLBAR, this, RUNTIME_CLASS(CPreviewView), state)) {
        delete state;
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
    }
}

// By default each page receives the same drawing as the screen. A view with several pages
// overrides this, or shifts the origin by m_nCurPage in OnPrepareDC.
void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView* pView) {
    OnEndPrinting(pDC, pInfo);
    // The preview gives the frame back to this view and goes.
    if (pView) pView->Detach();
}

// ---- scroll view ----------------------------------------------------------------

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

namespace {
// Device pixels of one logical unit's numerator and denominator, at 96 dots per inch.
struct MapScale {
    int mode;
    int num;
    int den;
};
// An inch is 96 pixels and, for instance, 254 tenths of a millimetre, so 254 units of MM_LOMETRIC
// give 96 pixels.
constexpr MapScale kScales[] = {{MM_TEXT, 1, 1},          {MM_LOMETRIC, 96, 254},
                                {MM_HIMETRIC, 96, 2540},  {MM_LOENGLISH, 96, 100},
                                {MM_HIENGLISH, 96, 1000}, {MM_TWIPS, 96, 1440}};
// The product is formed in 64 bits, since v * 96 leaves the int range above some 22 million.
// Division cuts off, so the way there and back is not exact: 1000 in MM_LOMETRIC gives 377 pixels,
// and these give 997 units. A mode outside the table, such as MM_SCALETOFIT, maps one to one.
int ToDevice(int mode, int v) {
    for (const MapScale& s : kScales)
        if (s.mode == mode) return int((qint64(v) * s.num) / s.den);
    return v;
}
int ToLogical(int mode, int v) {
    for (const MapScale& s : kScales)
        if (s.mode == mode) return int((qint64(v) * s.den) / s.num);
    return v;
}
} // namespace

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage,
                                 const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // Heights may come in negative, because y grows upwards in the metric and English modes. The
    // device sizes drop the sign, while m_totalLog keeps the size as it was given.
    m_totalDev =
        CSize(ToDevice(nMapMode, sizeTotal.cx), ToDevice(nMapMode, std::abs(sizeTotal.cy)));
    m_pageDev = CSize(ToDevice(nMapMode, sizePage.cx), ToDevice(nMapMode, std::abs(sizePage.cy)));
    m_lineDev = CSize(ToDevice(nMapMode, sizeLine.cx), ToDevice(nMapMode, std::abs(sizeLine.cy)));
    // Defaults as the framework's: a tenth of the whole for a page, a tenth of a page for a line.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    // Has to follow the page defaults, as it builds on them: a total height of 2000 pixels gives a
    // page of 200 and a line of 20.
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    UpdateBars();
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal) {
    m_nMapMode = MM_SCALETOFIT;
    m_totalLog = sizeTotal;
    m_scrollPos = CPoint(0, 0);
    CRect client;
    GetClientRect(&client);
    // Sizes of zero make UpdateBars drop both bars first. Only then does the client area have its
    // full extent, which is why it is measured again before it becomes the total size.
    m_totalDev = m_pageDev = m_lineDev = CSize(0, 0);
    UpdateBars();
    GetClientRect(&client);
    m_totalDev = client.Size();
}

void CScrollView::UpdateBars() {
    // A bar that comes or goes changes the client area: the sizes are taken once more.
    for (int pass = 0; pass < 2; ++pass) {
        CRect client;
        GetClientRect(&client);
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The range includes its last value, so 500 pixels are 0 to 499.
        info.nMax = std::max(0, m_totalDev.cx - 1);
        info.nPage = UINT(std::max(0L, long(client.Width())));
        // The largest position is the total less the client width: 500 pixels in a window of 200
        // allow 300 at most. When the window grows to 400, a position of 300 is pulled back to
        // 100.
        info.nPos = std::min(m_scrollPos.x, std::max(0, m_totalDev.cx - client.Width()));
        SetScrollInfo(SB_HORZ, &info);
        m_scrollPos.x = GetScrollPos(SB_HORZ);
        info.nMax = std::max(0, m_totalDev.cy - 1);
        info.nPage = UINT(std::max(0L, long(client.Height())));
        info.nPos = std::min(m_scrollPos.y, std::max(0, m_totalDev.cy - client.Height()));
        SetScrollInfo(SB_VERT, &info);
        m_scrollPos.y = GetScrollPos(SB_VERT);
        CRect after;
        GetClientRect(&after);
        // An unchanged client area means the values fit. The limit of two passes keeps two bars
        // from switching each other on and off endlessly.
        if (after == client) break;
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const {
    return m_scrollPos;
}

CPoint CScrollView::GetScrollPosition() const {
    CPoint p(ToLogical(m_nMapMode, m_scrollPos.x), ToLogical(m_nMapMode, m_scrollPos.y));
    // Outside MM_TEXT y points upwards, so a view scrolled down reports a negative y.
    // ScrollToPosition turns the sign back, and the two must stay in step.
    if (m_nMapMode != MM_TEXT) p.y = -p.y;
    return p;
}

void CScrollView::ScrollToPosition(POINT pt) {
    int y = m_nMapMode != MM_TEXT ? -pt.y : pt.y;
    const CPoint old = m_scrollPos;
    m_scrollPos = CPoint(ToDevice(m_nMapMode, pt.x), ToDevice(m_nMapMode, y));
    UpdateBars();
    // Compared after UpdateBars, so a request beyond the end that is limited to the old position
    // causes no repaint.
    if (m_scrollPos != old) Invalidate();
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage,
                                       SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // A scaled view has no bars to update; its device size is simply the new client size.
    if (m_nMapMode == MM_SCALETOFIT) {
        m_totalDev = CSize(cx, cy);
        return;
    }
    UpdateBars();
}

void CScrollView::OnScroll(int nBar, UINT nSBCode) {
    const int line = nBar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    const int page = nBar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    int pos = nBar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y;
    switch (nSBCode) {
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // Deliberately too far: UpdateBars brings it back to the total less the client size, so
        // 500 pixels in a window of 200 end at 300.
        pos = nBar == SB_HORZ ? m_totalDev.cx : m_totalDev.cy;
        break;
    default:
        return;
    }
    const CPoint old = m_scrollPos;
    (nBar == SB_HORZ ? m_scrollPos.x : m_scrollPos.y) = std::max(0, pos);
    UpdateBars();
    if (old != m_scrollPos) {
        // The picture moves against the scroll position: going down from 100 to 120 shifts the
        // contents by -20, and just the uncovered strip needs painting.
        ScrollWindow(old.x - m_scrollPos.x, old.y - m_scrollPos.y);
    }
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
        // The thumb gives an absolute position, in device pixels like the range set by UpdateBars,
        // so no line or page step is involved.
        m_scrollPos.x = int(nPos);
        UpdateBars();
        Invalidate();
        return;
    }
    OnScroll(SB_HORZ, nSBCode);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    if (nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) {
        m_scrollPos.y = int(nPos);
        UpdateBars();
        Invalidate();
        return;
    }
    OnScroll(SB_VERT, nSBCode);
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // A notch away from the user, 120, gives -3 lines, and -240 gives 6 lines down.
    const int lines = -zDelta / 120 * 3;
    const CPoint old = m_scrollPos;
    m_scrollPos.y = std::max(0, m_scrollPos.y + lines * m_lineDev.cy);
    UpdateBars();
    if (old != m_scrollPos) Invalidate();
    return TRUE;
}

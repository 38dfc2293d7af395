/*
 * Shows the pages of a printing view inside its frame by running that view's own printing calls
 * against images. SetPrintView comes first, since it prepares the CPrintInfo that paging,
 * PageExists and RenderPage share; Attach then swaps the frame's central widget and builds the
 * bar, and Detach undoes both and destroys the window. OnPaint renders the current page and, in
 * two-page mode, the one after it, at a size that follows from the widget's height and the zoom. A
 * change of page, page count or zoom refreshes the bar and invalidates the window.
 */
#include "platform/ui/PreviewView.h"

#include "platform/gdi/PrintDevice.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PaintDC.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QToolBar>

IMPLEMENT_DYNCREATE(CPreviewView, CView)

BEGIN_MESSAGE_MAP(CPreviewView, CView)
ON_WM_PAINT()
ON_COMMAND(ID_PREVIEW_CLOSE, OnPreviewClose)
ON_COMMAND(ID_PREVIEW_PRINT, OnPreviewPrint)
ON_COMMAND(ID_PREVIEW_NEXT, OnNextPage)
ON_COMMAND(ID_PREVIEW_PREV, OnPrevPage)
ON_COMMAND(ID_PREVIEW_NUMPAGE, OnNumPageChange)
ON_COMMAND(ID_PREVIEW_ZOOMIN, OnZoomIn)
ON_COMMAND(ID_PREVIEW_ZOOMOUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_NEXT, OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_PREV, OnUpdatePrevPage)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

namespace {
// The page of the preview: A4 at the printer's resolution of 600 dots per inch when
// the printer does not say otherwise.
constexpr int kPageDpi = 600;
constexpr int kPageWidth = 4961, kPageHeight = 7016;

// The page in device pixels at kPageDpi: the paper the view asked for, else A4.
QSize PageOf(const CPrintInfo* info) {
    if (!info || info->m_sizePaper.cx <= 0 || info->m_sizePaper.cy <= 0)
        return QSize(kPageWidth, kPageHeight);
    // The paper size is in tenths of a millimetre, 254 to the inch: a width of 2100 gives 2100 *
    // 600 / 254 + 0.5 = 4961.1, cut to 4961, the same as kPageWidth.
    return QSize(std::max(1, int(info->m_sizePaper.cx * kPageDpi / 254.0 + 0.5)),
                 std::max(1, int(info->m_sizePaper.cy * kPageDpi / 254.0 + 0.5)));
}
constexpr int kMargin = 8;

struct BarButton {
    UINT id;
    const char* text;
};
constexpr BarButton kButtons[] = {
    {ID_PREVIEW_PRINT, "印刷(&P)..."}, {ID_PREVIEW_NEXT, "次ﾍﾟｰｼﾞ(&N)"},
    {ID_PREVIEW_PREV, "前ﾍﾟｰｼﾞ(&V)"},  {ID_PREVIEW_NUMPAGE, "2 ﾍﾟｰｼﾞ(&T)"},
    {ID_PREVIEW_ZOOMIN, "拡大(&I)"},   {ID_PREVIEW_ZOOMOUT, "縮小(&O)"},
    {ID_PREVIEW_CLOSE, "閉じる(&C)"},
};
} // namespace

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView() {
    // All three are owned here. Detach sets m_pPreviewState to null after deleting it, so it is
    // not deleted twice.
    delete m_pPreviewInfo;
    delete m_pPrintDC;
    delete m_pPreviewState;
}

BOOL CPreviewView::SetPrintView(CView* pPrintView) {
    m_pPrintView = pPrintView;
    delete m_pPreviewInfo;
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    // The view fills the CPrintInfo in this call, so the first page and the paper size are read
    // only afterwards. When it refuses, OnBeginPrinting is not reached.
    if (!pPrintView || !pPrintView->OnPreparePrinting(m_pPreviewInfo)) return FALSE;
    m_pPreviewInfo->m_nCurPage = m_pPreviewInfo->GetFromPage();
    m_pPreviewInfo->m_nNumPreviewPages = 1;
    delete m_pPrintDC;
    m_pPrintDC = new CDC;
    m_pPrintDC->CreateInfoContext(kPageDpi, kPageDpi, PageOf(m_pPreviewInfo));
    m_pPrintDC->m_bPrinting = TRUE;
    pPrintView->OnBeginPrinting(m_pPrintDC, m_pPreviewInfo);
    return TRUE;
}

BOOL CPreviewView::Attach(CFrameWnd* pFrame, CPrintPreviewState* pState) {
    QMainWindow* mw = pFrame ? pFrame->MainWindow() : nullptr;
    if (!mw || !GetSafeHwnd()) return FALSE;
    // From here the preview owns pState; when Attach returned FALSE above, it still belongs to the
    // caller.
    m_pPreviewState = pState;
    m_pDocument = m_pPrintView ? m_pPrintView->GetDocument() : nullptr;
    // The printing view's widget leaves the frame's middle for the time of the preview
    // and stays the frame's child, hidden, so that it still belongs to the frame.
    m_pOldCentral = mw->takeCentralWidget();
    // takeCentralWidget hands the widget over undeleted, whereas setCentralWidget would delete the
    // one it replaces.
    if (m_pOldCentral) {
        m_pOldCentral->setParent(mw);
        m_pOldCentral->hide();
    }
    mw->setCentralWidget(GetOuterWidget());
    GetOuterWidget()->show();
    pFrame->OnSetPreviewMode(TRUE, pState);
    auto* bar = new QToolBar(mw);
    bar->setMovable(false);
    for (const BarButton& b : kButtons) {
        auto* a = new QAction(MenuTextToQt(CString(b.text)), bar);
        CMenu::ConnectCommand(a, b.id, pFrame);
        bar->addAction(a);
    }
    mw->addToolBar(Qt::TopToolBarArea, bar);
    bar->show();
    m_pBar = bar;
    if (mw->layout()) mw->layout()->activate();
    pFrame->SetActiveView(this, FALSE);
    UpdateBar();
    return TRUE;
}

void CPreviewView::Detach() {
    CFrameWnd* frame = GetParentFrame();
    QMainWindow* mw = frame ? frame->MainWindow() : nullptr;
    if (mw) {
        delete m_pBar;
        m_pBar = nullptr;
        // The preview's widget is taken out before the old one is put back, or setCentralWidget
        // would delete it while DestroyWindow below still needs it.
        QWidget* mine = mw->takeCentralWidget();
        if (m_pOldCentral) {
            mw->setCentralWidget(m_pOldCentral);
            m_pOldCentral->show();
        }
        m_pOldCentral = nullptr;
        if (mine) mine->setParent(mw);
    }
    if (frame) {
        frame->OnSetPreviewMode(FALSE, m_pPreviewState);
        frame->SetActiveView(m_pPrintView, TRUE);
    }
    // Deleted only now because OnSetPreviewMode above is still given the state.
    delete m_pPreviewState;
    m_pPreviewState = nullptr;
    m_pDocument = nullptr;
    DestroyWindow();
}

// With a known last page the range alone decides. With an open end the page is tried on a
// throwaway context, and m_bContinuePrinting after OnPrepareDC is the answer. The page number and
// the flag are shared with the real preview, so both are put back afterwards.
BOOL CPreviewView::PageExists(UINT nPage) {
    if (!m_pPreviewInfo || nPage < m_pPreviewInfo->GetMinPage() ||
        nPage > m_pPreviewInfo->GetMaxPage())
        return FALSE;
    if (m_pPreviewInfo->GetMaxPage() != 0xFFFF) return TRUE;
    // A document of unknown length: the view decides in OnPrepareDC.
    const UINT saved = m_pPreviewInfo->m_nCurPage;
    const BOOL savedContinue = m_pPreviewInfo->m_bContinuePrinting;
    m_pPreviewInfo->m_nCurPage = nPage;
    CDC dc;
    dc.CreateInfoContext(kPageDpi, kPageDpi, PageOf(m_pPreviewInfo));
    dc.m_bPrinting = TRUE;
    m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
    const BOOL exists = m_pPreviewInfo->m_bContinuePrinting;
    m_pPreviewInfo->m_nCurPage = saved;
    m_pPreviewInfo->m_bContinuePrinting = savedContinue;
    return exists;
}

QImage CPreviewView::RenderPage(UINT nPage) {
    QWidget* w = GetWidget();
    // A widget 816 pixels high gives 816 - 16 = 800 at zoom 0, 1600 at zoom 1 and 2400 at zoom 2.
    // The width follows the paper: for A4, 4961 * 800 / 7016 is cut to 565.
    const int height = std::max(w ? w->height() - 2 * kMargin : 400, 50) * (1 + m_nZoom);
    const QSize size = PageOf(m_pPreviewInfo);
    const double scale = double(height) / size.height();
    QImage page(std::max(int(size.width() * scale), 1), height,
                QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    // The resolution shrinks with the page so that the image keeps the paper's real size: 600 *
    // 800 / 7016 gives 68 dots per inch. QImage stores it per metre.
    const int dpi = std::max(int(kPageDpi * scale), 1);
    page.setDotsPerMeterX(int(dpi / 0.0254));
    page.setDotsPerMeterY(int(dpi / 0.0254));
    if (!m_pPrintView || !m_pPreviewInfo) return page;
    CDC dc;
    dc.AttachDevice(&page, CDC::kImage);
    dc.m_bPrinting = TRUE;
    const UINT saved = m_pPreviewInfo->m_nCurPage;
    m_pPreviewInfo->m_nCurPage = nPage;
    m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
    // A view that clears the flag in OnPrepareDC has no such page, and the image stays white.
    if (m_pPreviewInfo->m_bContinuePrinting) {
        m_pPreviewInfo->m_rectDraw.SetRect(0, 0, page.width(), page.height());
        // The rectangle is set in pixels and converted with the mapping in force, so this must
        // follow OnPrepareDC, where the view can change the mapping.
        dc.DPtoLP(&m_pPreviewInfo->m_rectDraw);
        m_pPrintView->OnPrint(&dc, m_pPreviewInfo);
    }
    m_pPreviewInfo->m_nCurPage = saved;
    // Closed by hand because the destructor of dc would run only after the return value has been
    // made from the image.
    dc.DeleteDC();
    return page;
}

void CPreviewView::OnDraw(CDC*) {}

void CPreviewView::OnPaint() {
    QWidget* w = GetWidget();
    if (!w || CurrentPaintRect().isEmpty()) return;
    // The pages are drawn as images of the print; the device context of the window is
    // not needed.
    std::vector<QImage> pages;
    // The images are finished before a painter opens on the widget, so the view's printing code
    // never runs while it is active. A page that does not exist is skipped: the last page stands
    // alone in two-page mode.
    for (UINT i = 0; i < m_nPages; ++i)
        if (PageExists(GetCurrentPage() + i)) pages.push_back(RenderPage(GetCurrentPage() + i));
    QPainter painter(w);
    painter.fillRect(w->rect(), QColor(128, 128, 128));
    int x = kMargin;
    for (const QImage& page : pages) {
        // The shadow, drawn first, so that only a strip of 3 pixels shows at the right and bottom
        // of the page.
        painter.fillRect(QRect(x + 3, kMargin + 3, page.width(), page.height()), Qt::black);
        painter.drawImage(x, kMargin, page);
        painter.setPen(Qt::black);
        // drawRect with a one-pixel pen covers one pixel more than the given width and height,
        // hence the - 1.
        painter.drawRect(QRect(x, kMargin, page.width() - 1, page.height() - 1));
        x += page.width() + kMargin * 2;
    }
}

void CPreviewView::SetCurrentPage(UINT nPage, BOOL) {
    // This check is what stops OnNextPage at the last page: a page that does not exist changes
    // nothing.
    if (!m_pPreviewInfo || !PageExists(nPage)) return;
    m_pPreviewInfo->m_nCurPage = nPage;
    UpdateBar();
    Invalidate();
}

void CPreviewView::SetZoom(int nZoom) {
    // The clamp lets OnZoomIn and OnZoomOut step blindly: 2 + 1 stays 2 and 0 - 1 stays 0.
    m_nZoom = std::clamp(nZoom, 0, 2);
    UpdateBar();
    Invalidate();
}

void CPreviewView::UpdateBar() {
    if (!m_pBar) return;
    CFrameWnd* frame = GetParentFrame();
    for (QAction* a : m_pBar->actions()) {
        CCmdUI state;
        state.m_nID = CMenu::CommandOf(a);
        state.m_pAction = a;
        // The frame is asked first for the state of each button; the preview itself answers only
        // when there is no frame.
        state.DoUpdate(frame ? static_cast<CCmdTarget*>(frame) : this, FALSE);
    }
}

void CPreviewView::OnPreviewClose() {
    // With a printing view the closing is left to its OnEndPrintPreview, which receives the
    // preview as its last argument.
    if (m_pPrintView)
        m_pPrintView->OnEndPrintPreview(m_pPrintDC, m_pPreviewInfo, POINT{}, this);
    else
        Detach();
}

void CPreviewView::OnPreviewPrint() {
    // Kept in locals because closing can end in Detach, which destroys the preview; no member is
    // read after it.
    CView* view = m_pPrintView;
    CFrameWnd* frame = GetParentFrame();
    OnPreviewClose();
    if (view && frame) frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnNextPage() {
    SetCurrentPage(GetCurrentPage() + 1);
}
void CPreviewView::OnPrevPage() {
    // Page numbers are unsigned, so 0 - 1 would wrap to a huge number; GetCurrentPage gives 0 when
    // no print info exists.
    SetCurrentPage(GetCurrentPage() > 1 ? GetCurrentPage() - 1 : 1);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    // The label names the mode the next press leads to, not the one now shown.
    if (m_pBar)
        for (QAction* a : m_pBar->actions())
            if (CMenu::CommandOf(a) == ID_PREVIEW_NUMPAGE)
                a->setText(m_nPages == 1 ? QStringLiteral("2 ﾍﾟｰｼﾞ(&T)")
                                         : QStringLiteral("1 ﾍﾟｰｼﾞ(&O)"));
    UpdateBar();
    Invalidate();
}

void CPreviewView::OnZoomIn() {
    SetZoom(m_nZoom + 1);
}
void CPreviewView::OnZoomOut() {
    SetZoom(m_nZoom - 1);
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
    // Looks past the pages on show: with pages 3 and 4 visible, page 5 must exist.
    pCmdUI->Enable(PageExists(GetCurrentPage() + m_nPages));
}
void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pPreviewInfo && GetCurrentPage() > m_pPreviewInfo->GetMinPage());
}
void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoom == 0);
}
void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoom < 2);
}
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoom > 0);
}

/*
 * Shows a window as two images of its size, the drawn screen and a layer XORed over it. An
 * ordinary paint goes through OnPaint, which draws the invalid area again with RenderScreen,
 * clearing the layer there, and then puts both images on the window. Tracking goes the other way:
 * a CTrackingDC draws into the layer, and its destructor calls ShowXorLayer, which repaints with
 * m_bLayerOnly set so that the layer survives.
 */
#include "design/BBoxScrollView.h"

#include "platform/ui/PaintDC.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cmath>

IMPLEMENT_DYNAMIC(CBBoxScrollView, CScrollView)
IMPLEMENT_DYNAMIC(CTrackingDC, CDC)

BEGIN_MESSAGE_MAP(CBBoxScrollView, CScrollView)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CBBoxScrollView::SelectByTracker(int x, int y, RECT* pFrame, BOOL* pbClipRect) {
    if (pbClipRect) *pbClipRect = FALSE;
    // SelectInRect always gets a valid rectangle, an all-zero one when the caller passed none.
    RECT copy = pFrame ? *pFrame : RECT{};
    const BOOL selected = SelectInRect(x, y, &copy);
    if (pFrame) *pFrame = copy;
    return selected;
}

BOOL CBBoxScrollView::SelectInRect(int, int, RECT*) {
    return FALSE;
}

void CBBoxScrollView::SnapToGrid(POINT*) const {}

namespace {
// The window's resolution as its paint device contexts see it.
int WindowDpi(const QWidget* w) {
    if (w && w->screen()) return int(w->screen()->logicalDotsPerInch());
    return 96;
}
QImage BlankImage(QSize size, int dpi, QRgb fill) {
    // An image without width or height would be null and could not be painted on, so the smallest
    // is 1 by 1.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Qt stores resolution in dots per metre: 96 dpi becomes 3780.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(fill);
    return image;
}
} // namespace

void CBBoxScrollView::EnsureScreen() {
    QWidget* w = GetWidget();
    // The same minimum as in BlankImage; otherwise an empty window would never match its image and
    // would be rebuilt each time.
    const QSize size = (w ? w->size() : QSize(1, 1)).expandedTo(QSize(1, 1));
    if (m_screen.size() == size && m_layer.size() == size) return;
    const int dpi = WindowDpi(w);
    m_screen = BlankImage(size, dpi, qRgb(255, 255, 255));
    m_layer = BlankImage(size, dpi, qRgb(0, 0, 0));
    // Nothing of the old screen is kept: all of it is drawn anew.
    RenderScreen(QRect(QPoint(0, 0), size));
}

void CBBoxScrollView::RenderScreen(const QRect& area) {
    if (area.isEmpty() || m_screen.isNull()) return;
    CDC dc;
    if (!dc.AttachDevice(&m_screen, CDC::kDisplay)) return;
    // QRect's right and bottom are the last pixels inside, while these bounds lie one past them: a
    // width of 100 from 0 gives right() 99 and a bound of 100.
    dc.IntersectClipRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    const RECT rc{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
    // The fill and the erase message come before OnPrepareDC, while the context still counts in
    // pixels of the window; OnDraw then works in the view's own mapping.
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    OnPrepareDC(&dc);
    OnDraw(&dc);
    dc.DeleteDC();
    // A repaint takes the XOR drawing of the area off.
    QPainter wipe(&m_layer);
    // Black has no colour bits set, so XORing it leaves the screen pixel as it is.
    wipe.fillRect(area, Qt::black);
}

void CBBoxScrollView::OnPaint() {
    CPaintDC dc(this);
    QRect area(dc.m_ps.rcPaint.left, dc.m_ps.rcPaint.top,
               dc.m_ps.rcPaint.right - dc.m_ps.rcPaint.left,
               dc.m_ps.rcPaint.bottom - dc.m_ps.rcPaint.top);
    const QSize before = m_screen.size();
    EnsureScreen();
    // A changed size means that EnsureScreen has just drawn everything, so the area is not drawn a
    // second time.
    if (!m_bLayerOnly && m_screen.size() == before) RenderScreen(area);
    QPainter* painter = dc.Painter();
    if (!painter || !painter->isActive()) return;
    painter->save();
    // Both images are in window pixels, so a mapping set on the painter must not move or scale
    // them.
    painter->resetTransform();
    painter->setClipRect(area);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(area.topLeft(), m_screen, area);
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter->drawImage(area.topLeft(), m_layer, area);
    painter->restore();
}

QImage CBBoxScrollView::ComposedImage() const {
    // There is no image until the first EnsureScreen.
    if (m_screen.isNull()) return QImage();
    QImage out = m_screen.copy();
    QPainter p(&out);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(0, 0, m_layer);
    return out;
}

void CBBoxScrollView::ShowXorLayer() {
    QWidget* w = GetWidget();
    if (!w || !w->isVisible()) return;
    m_bLayerOnly = TRUE;
    // repaint runs OnPaint before it returns, so the flag holds for just that paint. A queued
    // update would come after the flag is cleared, and RenderScreen would wipe the new drawing.
    w->repaint();
    m_bLayerOnly = FALSE;
}

// A paint still pending would otherwise run after the drawing and wipe it from the layer.
// EnsureScreen comes before the attachment because it may replace the layer image.
CTrackingDC::CTrackingDC(CBBoxScrollView* pView) : m_pView(pView) {
    if (!pView) return;
    // Areas invalidated before this drawing are painted first, so that the
    // drawing lands on the screen as the user sees it.
    if (QWidget* w = pView->GetWidget())
        QCoreApplication::sendPostedEvents(w->window(), QEvent::UpdateRequest);
    pView->EnsureScreen();
    if (AttachDevice(&pView->m_layer, CDC::kDisplay)) pView->OnPrepareDC(this);
}

CTrackingDC::~CTrackingDC() {
    // Drawing on the layer has to end before the repaint reads it.
    DeleteDC();
    if (m_pView) m_pView->ShowXorLayer();
}

/*
 * Gives each window context something to draw on: the widget itself while a valid paint rectangle
 * is current, otherwise a white off-screen image of the widget's size. The constructors choose the
 * target and attach it to the CDC base; the destructors call DeleteDC first, while the painter or
 * image is still alive.
 */
#include "platform/ui/PaintDC.h"

#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CClientDC)

namespace {
int WidgetDpi(const QWidget* w) {
    if (w && w->screen()) return int(w->screen()->logicalDotsPerInch());
    return 96;
}
} // namespace

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) {
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    const QRect area = pWnd ? pWnd->CurrentPaintRect() : QRect();
    const int dpi = WidgetDpi(w);
    if (w && area.isValid()) {
        m_windowPainter = std::make_unique<QPainter>(w);
        AttachPainter(m_windowPainter.get(), w->size(), dpi, dpi, kDisplay);
        // The RECT edges are exclusive while QRect::right() is left + width - 1, so they are built
        // from width and height: left 10 and width 5 give right 15.
        m_ps.rcPaint =
            RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    } else {
        // Outside a paint event nothing can reach the window: draw where no one sees.
        const QSize size = w ? w->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
        m_fallback = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_fallback.fill(Qt::white);
        AttachDevice(&m_fallback, kDisplay);
        m_ps.rcPaint = RECT{0, 0, size.width(), size.height()};
    }
    m_ps.hdc = m_hDC;
    m_ps.fErase = TRUE;
}

CPaintDC::~CPaintDC() {
    DeleteDC();
    m_windowPainter.reset();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(CWnd::SafeHwnd(pWnd)) {
    QWidget* w = pWnd ? pWnd->GetWidget() : nullptr;
    const QSize size = w ? w->size().expandedTo(QSize(1, 1)) : QSize(1, 1);
    m_image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::white);
    AttachDevice(&m_image, kDisplay);
}

CClientDC::~CClientDC() {
    DeleteDC();
}

/*
 * Puts pictures on the push buttons and labels that lie under the window classes. Bitmaps come
 * from the program's resources through LoadBitmap; CBmpButton keeps them with their split
 * settings, StateImage cuts out the part for a state, and Refresh hands the parts to Qt as one
 * icon. CStringButton builds on this with a caption and a fixed part, while CCmbButton and
 * CShowDIBWnd make their own pictures. Settings are stored even when there is no widget yet to
 * show them.
 */
#include "platform/ui/BmpButton.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

IMPLEMENT_DYNAMIC(CButtonSupport, CButton)
IMPLEMENT_DYNAMIC(CBmpButton, CButtonSupport)
IMPLEMENT_DYNAMIC(CStringButton, CBmpButton)
IMPLEMENT_DYNAMIC(CCmbButton, CButtonSupport)
IMPLEMENT_DYNAMIC(CShowDIBWnd, CStatic)

BOOL CButtonSupport::EnableWindow(BOOL bEnable) {
    const BOOL was = CWnd::EnableWindow(bEnable);
    if (QWidget* w = GetWidget()) w->repaint();
    return was;
}

QPixmap CButtonSupport::LoadBitmap(UINT nIDBitmap) {
    QPixmap p;
    if (!nIDBitmap) return p;
    // PNG is tried first; when neither file loads, the pixmap stays null, which callers take as
    // "no bitmap".
    for (const char* ext : {"png", "bmp"})
        if (p.load(QStringLiteral(":/bitmaps/%1.%2").arg(nIDBitmap).arg(QLatin1String(ext)))) break;
    return p;
}

BOOL CBmpButton::SetBtnInfo(UINT nIDBitmap, UINT nIDBitmap2, int, short nParts, short nIndex,
                            int nOrder) {
    // A missing bitmap is only logged: SetBtnImages still runs, replaces the old picture with a
    // null one and returns FALSE.
    if (!nIDBitmap || LoadBitmap(nIDBitmap).isNull()) qWarning("bitmap %u is missing", nIDBitmap);
    return SetBtnImages(LoadBitmap(nIDBitmap), LoadBitmap(nIDBitmap2), nParts, nIndex, nOrder);
}

BOOL CBmpButton::SetBtnImages(const QPixmap& bitmap, const QPixmap& hover, short nParts,
                              short nIndex, int nOrder) {
    m_bitmap = bitmap;
    m_hover = hover;
    // At least 1, because StateImage divides the width by it.
    m_nParts = nParts > 0 ? nParts : 1;
    m_nIndex = nIndex > 0 ? nIndex : 0;
    m_nOrder = nOrder;
    Refresh();
    return !m_bitmap.isNull();
}

QPixmap CBmpButton::StateImage(int nState) const {
    if (m_bitmap.isNull()) return {};
    const int cell = m_bitmap.width() / m_nParts;
    if (cell <= 0 || m_nParts == 1) return m_bitmap;
    // The normal state shows the chosen part; a state without a part of its own too.
    int part = nState == 0 ? m_nIndex : nState;
    // With two parts, the disabled state 3 has no part and falls back to m_nIndex, or to part 0
    // when that is out of range too.
    if (part >= m_nParts) part = m_nIndex < m_nParts ? m_nIndex : 0;
    // In a bitmap 96 wide with 4 parts a cell is 24 wide; part 3 starts at x = 72 in left-to-right
    // order and at 0 when m_nOrder is 0.
    const int column = m_nOrder == 0 ? m_nParts - 1 - part : part;
    return m_bitmap.copy(column * cell, 0, cell, m_bitmap.height());
}

void CBmpButton::Refresh() {
    auto* b = qobject_cast<QPushButton*>(GetWidget());
    if (!b) return;
    QIcon icon;
    icon.addPixmap(StateImage(0), QIcon::Normal);
    icon.addPixmap(StateImage(3), QIcon::Disabled);
    if (!m_hover.isNull()) icon.addPixmap(m_hover, QIcon::Active);
    b->setIcon(icon);
    b->setIconSize(StateImage(0).size());
    b->setFlat(m_bFlat);
    // The caption is erased here and not kept, so m_bShowText has to be set before the images are.
    if (!m_bShowText) b->setText(QString());
}

BOOL CStringButton::SetDefaultBitmap(UINT nIDBitmap, int nParts) {
    m_bShowText = TRUE;
    return SetBtnInfo(nIDBitmap, 0, 0, short(nParts), 0, 1);
}

BOOL CStringButton::SetDefaultSpliteBitmap(UINT nIDBitmap, int nParts, int nIndex, int nOrder) {
    m_bShowText = TRUE;
    // The fixed part is applied only after the bitmap has loaded; on failure m_nFixed keeps its
    // former value.
    return SetBtnInfo(nIDBitmap, 0, 0, short(nParts), 0, nOrder) &&
           (SetFixedSplitIndex(nIndex), TRUE);
}

void CStringButton::SetFixedSplitIndex(int nIndex) {
    m_nFixed = nIndex;
    auto* b = qobject_cast<QPushButton*>(GetWidget());
    if (!b || m_bitmap.isNull()) return;
    const int cell = m_bitmap.width() / std::max(1, m_nParts);
    // An index outside the parts, such as the initial -1, gives the button back its icon by state.
    if (nIndex >= 0 && nIndex < m_nParts && cell > 0) {
        b->setIcon(QIcon(m_bitmap.copy(nIndex * cell, 0, cell, m_bitmap.height())));
        b->setIconSize(QSize(cell, m_bitmap.height()));
    } else {
        Refresh();
    }
}

void CCmbButton::SetColor(COLORREF clr) {
    m_clr = clr;
    auto* b = qobject_cast<QPushButton*>(GetWidget());
    if (!b) return;
    // The swatch is measured from the button's present size, at least 8 by 8: a button of 75 by 23
    // gets 59 by 13.
    const int h = std::max(8, b->height() - 10);
    QPixmap swatch(std::max(8, b->width() - 16), h);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setPen(Qt::black);
    if (clr == kNoColor) {
        p.fillRect(swatch.rect().adjusted(0, 0, -1, -1), Qt::white);
        p.drawLine(0, h - 1, swatch.width() - 1, 0);
    } else {
        // A COLORREF has red in its lowest byte, so 0x0000FF gives pure red.
        p.fillRect(swatch.rect().adjusted(0, 0, -1, -1),
                   QColor(int(clr & 0xFF), int((clr >> 8) & 0xFF), int((clr >> 16) & 0xFF)));
    }
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the
    // shrinking; otherwise the right and bottom edges would fall outside the pixmap.
    p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    p.end();
    b->setText(QString());
    b->setIcon(QIcon(swatch));
    b->setIconSize(swatch.size());
}

BOOL CShowDIBWnd::Show(const QPixmap& image) {
    m_image = image;
    auto* l = qobject_cast<QLabel*>(GetWidget());
    if (!l) return FALSE;
    if (image.isNull()) {
        l->clear();
        return FALSE;
    }
    l->setAlignment(Qt::AlignCenter);
    // Pictures are only ever shrunk: 200 by 100 in a label of 100 by 100 becomes 100 by 50.
    // m_image keeps the full size.
    l->setPixmap(image.size().width() > l->width() || image.size().height() > l->height()
                     ? image.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     : image);
    return TRUE;
}

BOOL CShowDIBWnd::LoadImageBitmap(UINT nIDBitmap) {
    return Show(CButtonSupport::LoadBitmap(nIDBitmap));
}

BOOL CShowDIBWnd::LoadImageBitmap(LPCTSTR lpszPath) {
    QPixmap p;
    if (lpszPath) p.load(QString::fromUtf8(lpszPath));
    // A null path or a file that does not load arrives as a null pixmap, so the old picture is
    // cleared and FALSE returned.
    return Show(p);
}

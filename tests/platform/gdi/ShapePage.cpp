/*
 * Runs a drawing callback on an in-memory page and hands back the pixels.
 */
#include "ShapePage.h"

#include "platform/gdi/DC.h"

namespace ShapePage {

QImage Draw(QImage::Format format, bool clipped, const std::function<void(CDC&)>& draw) {
    QImage page(400, 300, format);
    page.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&page);
    dc.SetMapMode(MM_ANISOTROPIC);
    // 254 units span 300 pixels, so x = 127 lands on pixel 150.
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(300, 300);
    CRgn clip;
    if (clipped) {
        // Clip regions are in device pixels, so the mapping does not scale this one.
        clip.CreateRectRgn(30, 20, 250, 200);
        dc.SelectClipRgn(&clip);
    }
    draw(dc);
    dc.DeleteDC();
    return page.convertToFormat(QImage::Format_RGB32);
}

} // namespace ShapePage

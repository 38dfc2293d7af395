/*
 * Combines a pattern, a source and the destination pixel by pixel, using the truth table held in
 * the raster operation code. Blt clips the rectangle, works out which operands the code depends
 * on, and asks Pattern::At for brush colours. HatchBit stands apart and answers for single pixels
 * of a hatch.
 */
#include "platform/gdi/RasterOp.h"

namespace RasterOp {

QRgb Pattern::At(int x, int y) const {
    if (!tile || tile->isNull()) return solid;
    int w = tile->width(), h = tile->height();
    // The second modulo keeps coordinates left of or above the origin in range: with width 8, -3
    // gives -3, then 5.
    int tx = ((x - origin.x()) % w + w) % w, ty = ((y - origin.y()) % h + h) % h;
    return tile->pixel(tx, ty) & 0x00FFFFFF;
}

void Blt(QImage& dst, QRect rect, const QImage* src, QPoint srcOrigin, const Pattern& pattern,
         DWORD rop) {
    QRect clipped = rect.intersected(dst.rect());
    if (clipped.isEmpty()) return;
    const BYTE op = Code(rop);
    // A null source is treated as black, while a source pixel outside its image leaves the
    // destination untouched.
    const bool usesSrc = src && UsesSource(rop);
    const bool usesPat = UsesPattern(rop);
    // Pictures of 32 bits a pixel are mixed in place; any other layout (a
    // 24-bit picture being rendered) pixel by pixel through its own format.
    const bool direct = dst.depth() == 32;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        auto* d = direct ? reinterpret_cast<QRgb*>(dst.scanLine(y)) : nullptr;
        // Measured from the unclipped rectangle, so cutting off its top does not shift the source.
        int sy = y - rect.top() + srcOrigin.y();
        const QRgb* s = nullptr;
        if (usesSrc && sy >= 0 && sy < src->height())
            s = reinterpret_cast<const QRgb*>(src->constScanLine(sy));
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            QRgb sv = 0;
            if (usesSrc) {
                int sx = x - rect.left() + srcOrigin.x();
                if (!s || sx < 0 || sx >= src->width()) continue; // nothing to copy from
                sv = s[sx];
            }
            QRgb pv = usesPat ? pattern.At(x, y) : 0;
            if (direct)
                d[x] = 0xFF000000 | Apply(op, pv, sv, d[x]);
            else
                dst.setPixel(x, y, 0xFF000000 | Apply(op, pv, sv, dst.pixel(x, y)));
        }
    }
}

bool HatchBit(int style, int x, int y) {
    // Masking repeats the cell every 8 pixels, negatives included: -1 becomes 7.
    x &= 7;
    y &= 7;
    switch (style) {
    case HS_HORIZONTAL:
        return y == 4;
    case HS_VERTICAL:
        return x == 4;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x == 7 - y;
    case HS_CROSS:
        return x == 4 || y == 4;
    case HS_DIAGCROSS:
        return x == y || x == 7 - y;
    default:
        return false;
    }
}

} // namespace RasterOp

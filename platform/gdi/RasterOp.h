#pragma once
// Ternary raster operations (BitBlt, PatBlt) on 32-bit images.
#include "platform/gdi/GdiTypes.h"

#include <QImage>
#include <QRect>

namespace RasterOp {

// The result of the operation's truth table (the third byte of the code) for
// pattern, source and destination colours (0x00RRGGBB).
inline QRgb Apply(BYTE op, QRgb p, QRgb s, QRgb d) {
    QRgb r = 0;
    for (int i = 0; i < 8; ++i)
        if (op & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & 0x00FFFFFF;
}
inline BYTE Code(DWORD rop) {
    return BYTE((rop >> 16) & 0xFF);
}
inline bool UsesSource(DWORD rop) {
    BYTE c = Code(rop);
    return ((c >> 2) & 0x33) != (c & 0x33);
}
inline bool UsesPattern(DWORD rop) {
    BYTE c = Code(rop);
    return ((c >> 4) & 0x0F) != (c & 0x0F);
}

// Pattern colours: a solid colour, or a tile repeated from the brush origin.
struct Pattern {
    QRgb solid = 0;
    const QImage* tile = nullptr;
    QPoint origin;
    QRgb At(int x, int y) const;
};

// dst (Format_RGB32 or ARGB32) in rect: op of the pattern, the source (same
// size as rect, may be null) and the destination. Pixels outside dst are skipped.
void Blt(QImage& dst, QRect rect, const QImage* src, QPoint srcOrigin, const Pattern& pattern,
         DWORD rop);

// The pattern of a hatch style (8 by 8, 1 = line) for images that draw hatched
// brushes themselves.
bool HatchBit(int style, int x, int y);

} // namespace RasterOp

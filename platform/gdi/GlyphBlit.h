#pragma once
// Glyphs blended straight into a 32-bit page.
//
// Qt's raster engine blends every coverage byte of a cached glyph into the
// image one by one, and at 300 dpi that is most of a page of text. Where the
// result is known to the last bit (a solid opaque colour drawn over an RGB32
// or premultiplied ARGB32 image, source-over, no clip, a transform that only
// moves, glyphs small enough for Qt's glyph cache) the glyphs are blended here
// instead, a row of coverage at a time. Each glyph's coverage is what Qt
// itself draws for it: the glyph drawn once by Qt in black on white at the
// same sub-pixel position, read back and kept.
#include <QColor>
#include <QPointF>
#include <QRawFont>

class QPainter;

namespace GlyphBlit {

// Draws glyphs of font (the face's raw font at its pixel size; faceKey tells
// faces apart) at positions + offset under the painter's world transform in
// colour, exactly as painter.drawGlyphRun would, and answers true; answers
// false, drawing nothing, where it cannot promise the same pixels.
bool Draw(QPainter& painter, const void* faceKey, const QRawFont& font, const quint32* glyphs,
          const QPointF* positions, int count, QPointF offset, QColor color);

// Turns the blending off (every glyph left to Qt) and on again, to compare the two.
void SetEnabled(bool enabled);
bool IsEnabled();

} // namespace GlyphBlit

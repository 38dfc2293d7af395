// Solid fills of polygons painted straight onto a 32-bit image, pixel for
// pixel as Qt's aliased rasteriser paints them, without its span callbacks.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRegion>
#include <QRgb>

namespace Gdi {

// Paints with the opaque `color` the pixels inside `path` (by its fill rule)
// moved by `offset`, inside `clip` (device pixels; none: the whole image).
// A pixel is inside when its centre is, a centre on an edge counting as Qt
// counts it. Only paths of straight lines between whole-pixel corners are
// taken, and only while no edge leaves the columns of the image and clip (Qt
// bends such edges along the border): otherwise it returns false and leaves
// the image as it was. Images are those FillRoundPenPath takes.
bool FillPolygonPath(QImage& image, const QPainterPath& path, QPoint offset, QRgb color,
                     const QRegion* clip);

} // namespace Gdi

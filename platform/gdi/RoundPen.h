// Wide solid pens with round ends and joins, painted straight onto a 32-bit
// image. Such a pen covers the points within half its width of the lines it
// follows, so each line is a capsule and the outline is their union: the rows
// of pixels come from the capsules directly, without building the outline.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRegion>
#include <QRgb>

namespace Gdi {

// True when `image` is one FillRoundPenPath can paint on.
bool RoundPenTarget(const QImage& image);

// Paints with the opaque `color` the pixels that a pen `width` pixels wide,
// with round caps and joins, covers along `path` moved by `offset`, inside
// `clip` (device pixels; none: the whole image). Only paths of straight lines
// are taken: for curves it returns false and leaves the image as it was. As
// with Qt's stroker, a subpath that never leaves its point draws nothing.
bool FillRoundPenPath(QImage& image, const QPainterPath& path, QPointF offset, double width,
                      QRgb color, const QRegion* clip);

} // namespace Gdi

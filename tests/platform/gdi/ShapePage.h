#pragma once
// A page drawn through a device context at 300 dots per inch, for comparing
// what the direct pixel paths paint with what Qt paints.
#include <QImage>

#include <functional>

class CDC;

namespace ShapePage {
// A white 400 x 300 page of `format`, drawn on by `draw` in 0.1 mm (y down),
// clipped to a rectangle when asked; returned as 32-bit pixels.
QImage Draw(QImage::Format format, bool clipped, const std::function<void(CDC&)>& draw);
} // namespace ShapePage

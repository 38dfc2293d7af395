#pragma once
// The postcard page that the drawing tests render on every kind of device.
class CDC;

namespace SamplePage {
// The vertical address line drawn on the page.
extern const char* const kVerticalText;
// Draws a postcard (100 x 148 mm) in low-metric units, origin at the top left
// (y negative downwards): shapes of every kind, a hatched brush, an inside-frame
// pen, a masked bitmap and a vertical line of text in IPAex Mincho.
void Draw(CDC& dc);
// The rectangle (0.1 mm, y down) of each feature, for pixel checks.
struct Box {
    int left, top, right, bottom;
};
extern const Box kHatchBox, kMaskBox, kTextColumn, kInsideFrame;
} // namespace SamplePage

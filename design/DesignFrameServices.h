#pragma once
// What the design view needs of the program's main frame, which stands above
// the design library: the current drawing attributes (the pen and the brush
// every design view starts from and that the pen box and the colour palette
// show). The main frame fills the entries when the program starts; without
// them a view keeps its own pen and brush.
#include "platform/gdi/GdiTypes.h"

#include <functional>

struct DesignFrameServices {
    // The current drawing attributes; FALSE when there is no main frame.
    std::function<BOOL(LOGPEN* pPen, LOGBRUSH* pBrush)> getDrawingAttributes;
    // Makes a pen and brush the current drawing attributes and shows them in
    // the pen box and the colour palette.
    std::function<void(const LOGPEN& pen, const LOGBRUSH& brush)> setDrawingAttributes;

    BOOL GetDrawingAttributes(LOGPEN* pPen, LOGBRUSH* pBrush) const;
    void SetDrawingAttributes(const LOGPEN& pen, const LOGBRUSH& brush) const;
};

DesignFrameServices& GetDesignFrameServices();
// Replaces the services (the main frame at start-up, tests for each case).
void SetDesignFrameServices(const DesignFrameServices& services);

// Pens and brushes that draw alike: the same style, width and colour; a hatch
// only counts for hatched brushes.
bool SameDrawingPen(const LOGPEN& a, const LOGPEN& b);
bool SameDrawingBrush(const LOGBRUSH& a, const LOGBRUSH& b);

/*
 * Keeps one program-wide set of callbacks for the current pen and brush and forwards requests to
 * them; an empty callback yields FALSE or no action. Also compares pens and brushes by how they
 * draw.
 */
#include "design/DesignFrameServices.h"

namespace {
DesignFrameServices& Instance() {
    static DesignFrameServices services;
    return services;
}
} // namespace

DesignFrameServices& GetDesignFrameServices() {
    return Instance();
}

void SetDesignFrameServices(const DesignFrameServices& services) {
    Instance() = services;
}

BOOL DesignFrameServices::GetDrawingAttributes(LOGPEN* pPen, LOGBRUSH* pBrush) const {
    if (!getDrawingAttributes || !pPen || !pBrush) return FALSE;
    return getDrawingAttributes(pPen, pBrush);
}

void DesignFrameServices::SetDrawingAttributes(const LOGPEN& pen, const LOGBRUSH& brush) const {
    if (setDrawingAttributes) setDrawingAttributes(pen, brush);
}

// lopnWidth.y is left out because GDI takes a pen's width from x alone.
bool SameDrawingPen(const LOGPEN& a, const LOGPEN& b) {
    return a.lopnStyle == b.lopnStyle && a.lopnWidth.x == b.lopnWidth.x &&
           a.lopnColor == b.lopnColor;
}

bool SameDrawingBrush(const LOGBRUSH& a, const LOGBRUSH& b) {
    if (a.lbStyle != b.lbStyle || a.lbColor != b.lbColor) return false;
    return a.lbStyle != BS_HATCHED || a.lbHatch == b.lbHatch;
}

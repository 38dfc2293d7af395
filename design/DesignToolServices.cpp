/*
 * Routes the views' questions about drawing attributes and tools to installed callbacks. Where a
 * getter is missing, a private store with a default pen, brush and tool answers instead, and
 * setters write that store before they call the callback.
 */
#include "design/DesignToolServices.h"

namespace {
DesignToolServices& Services() {
    static DesignToolServices services;
    return services;
}

// The views' own attributes and tool while no program answers for them.
struct OwnStore {
    LOGPEN pen{PS_INSIDEFRAME, POINT{10, 10}, RGB(0, 0, 0)};
    LOGBRUSH brush{BS_SOLID, RGB(255, 255, 255), 0};
    UINT tool = ID_TOOL_SELECT;
};
OwnStore& Store() {
    static OwnStore store;
    return store;
}
} // namespace

DesignToolServices& GetDesignToolServices() {
    return Services();
}

void SetDesignToolServices(const DesignToolServices& services) {
    Services() = services;
}

namespace DesignTools {
void GetAttributes(LOGPEN* pPen, LOGBRUSH* pBrush) {
    if (Services().getAttributes) {
        // The locals start from the store, so whatever the callback leaves untouched still has a
        // value, and the callback gets valid pointers even if the caller passes null for one.
        LOGPEN pen = Store().pen;
        LOGBRUSH brush = Store().brush;
        Services().getAttributes(&pen, &brush);
        if (pPen) *pPen = pen;
        if (pBrush) *pBrush = brush;
        return;
    }
    if (pPen) *pPen = Store().pen;
    if (pBrush) *pBrush = Store().brush;
}

void SetAttributes(const LOGPEN& pen, const LOGBRUSH& brush) {
    Store().pen = pen;
    Store().brush = brush;
    if (Services().setAttributes) Services().setAttributes(pen, brush);
}

void ShowAttributes(const LOGPEN& pen, const LOGBRUSH& brush) {
    if (Services().showAttributes)
        Services().showAttributes(pen.lopnColor, brush.lbColor, int(pen.lopnWidth.x),
                                  PenKindOf(pen), BrushKindOf(brush));
}

UINT GetToolCommand() {
    return Services().getToolCommand ? Services().getToolCommand() : Store().tool;
}

void SetToolCommand(UINT nID) {
    Store().tool = nID;
    if (Services().setToolCommand) Services().setToolCommand(nID);
}

BOOL DrawThenSelect() {
    return Services().drawThenSelect ? Services().drawThenSelect() : TRUE;
}

// PS_DASH to PS_DASHDOTDOT have the values 1 to 4, so the style is already the kind. Other styles,
// PS_INSIDEFRAME among them, count as solid.
int PenKindOf(const LOGPEN& pen) {
    switch (pen.lopnStyle) {
    case PS_DASH:
    case PS_DOT:
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
        return int(pen.lopnStyle);
    case PS_NULL:
        return 5;
    default:
        return 0;
    }
}

int BrushKindOf(const LOGBRUSH& brush) {
    if (brush.lbStyle == BS_NULL) return 7;
    // HS_HORIZONTAL, 0, becomes 1 and HS_DIAGCROSS, 5, becomes 6, which keeps hatches clear of
    // solid 0 and empty 7.
    if (brush.lbStyle == BS_HATCHED) return int(brush.lbHatch) + 1;
    return 0;
}
} // namespace DesignTools

#pragma once
// The design view's drawing tools as the rest of the program sees them: the
// tool commands, and what the views ask of the program about the tools: the
// current drawing attributes (a pen and a brush, shared by every design
// view), the tool last chosen, whether a drawn shape is selected at once,
// and the tool windows that show the attributes. The program's main frame
// installs the services at start-up; without them the views keep the
// attributes and the tool among themselves.
#include "platform/core/Types.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>

// The tool commands of the tool bar and the drawing menu.
enum : UINT {
    ID_TOOL_SELECT = 34785,
    ID_TOOL_TEXT = 34786,
    ID_TOOL_BITMAP = 34787,
    ID_TOOL_LINE = 34788,
    ID_TOOL_FREEHAND = 34789,
    ID_TOOL_RECT = 34790,
    ID_TOOL_ROUNDRECT = 34791,
    ID_TOOL_ELLIPSE = 34792,
    ID_TOOL_POLYLINE = 34793,
    ID_TOOL_POLYGON = 34794,
    ID_TOOL_ARC = 34795,
    ID_TOOL_PIE = 34796,
    ID_TOOL_CHORD = 34797,
    ID_TOOL_DECORATED_TEXT = 34806,
    ID_TOOL_MERGE_PICTURE = 34812,
    ID_TOOL_3D_TEXT = 34816,
    ID_TOOL_ONE_LINE = 34821,
    ID_TOOL_PARALLEL = 34862,
    ID_TOOL_CALENDAR = 34863,
    // The text-tool button and the entries of its menu (37000 + position).
    ID_TOOL_TEXT_PALETTE = 34855,
    ID_TEXT_TOOL_FIRST = 37000,
    ID_TEXT_TOOL_LAST = 37003,
};

// Messages of the pen box and the colour palette, relayed by the main frame
// to the active view: the pen kind (wParam) and width (lParam), the brush
// kind (lParam), a colour (lParam) for the brush (wParam 1) or the pen.
enum : UINT {
    WM_DESIGN_PEN_KIND = 0x17AF,
    WM_DESIGN_BRUSH_KIND = 0x17B0,
    WM_DESIGN_TOOL_COLOR = 0x17AA,
};

struct DesignToolServices {
    // The current drawing attributes.
    std::function<void(LOGPEN* pPen, LOGBRUSH* pBrush)> getAttributes;
    std::function<void(const LOGPEN& pen, const LOGBRUSH& brush)> setAttributes;
    // The pen box and the colour palette show these: pen kind 0 solid, 1 to
    // 4 dashed and dotted, 5 none; brush kind 0 solid, 7 none, hatch + 1.
    std::function<void(COLORREF pen, COLORREF brush, int nWidth, int nPenKind, int nBrushKind)>
        showAttributes;
    // The tool command last chosen, kept for the next run.
    std::function<UINT()> getToolCommand;
    std::function<void(UINT nID)> setToolCommand;
    // After a shape has been drawn the selection tool returns with it selected.
    std::function<BOOL()> drawThenSelect;
    // The text-tool button's state: a text tool armed, the view a design window.
    std::function<void(BOOL bTextTool, BOOL bDesignWindow)> setTextButtonState;
};

DesignToolServices& GetDesignToolServices();
void SetDesignToolServices(const DesignToolServices& services);

// The calls of the views, each answered by the services or by the views' own
// store when a service is missing.
namespace DesignTools {
void GetAttributes(LOGPEN* pPen, LOGBRUSH* pBrush);
void SetAttributes(const LOGPEN& pen, const LOGBRUSH& brush);
void ShowAttributes(const LOGPEN& pen, const LOGBRUSH& brush);
UINT GetToolCommand();
void SetToolCommand(UINT nID);
BOOL DrawThenSelect();
// Pen and brush kinds of the tool windows from a pen and a brush.
int PenKindOf(const LOGPEN& pen);
int BrushKindOf(const LOGBRUSH& brush);
} // namespace DesignTools

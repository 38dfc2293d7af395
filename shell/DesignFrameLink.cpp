// The design view's link to the main frame's drawing attributes: the frame
// keeps them as pen style, width and colour and brush style, hatch and colour,
// which are a LOGPEN and a LOGBRUSH as the design's strokes keep them.
#include "design/DesignFrameServices.h"
#include "platform/ui/WinApp.h"
#include "shell/MainFrame.h"

namespace {

CMainFrame* Frame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

BOOL GetAttributes(LOGPEN* pPen, LOGBRUSH* pBrush) {
    CMainFrame* frame = Frame();
    if (!frame) return FALSE;
    pPen->lopnStyle = UINT(frame->m_nPenStyle);
    pPen->lopnWidth = POINT{frame->m_nPenWidth, 0};
    pPen->lopnColor = frame->m_crPen;
    pBrush->lbStyle = UINT(frame->m_nBrushStyle);
    pBrush->lbColor = frame->m_crBrush;
    pBrush->lbHatch = frame->m_nBrushHatch;
    return TRUE;
}

void SetAttributes(const LOGPEN& pen, const LOGBRUSH& brush) {
    CMainFrame* frame = Frame();
    if (!frame) return;
    frame->m_nPenStyle = pen.lopnStyle <= PS_INSIDEFRAME ? int(pen.lopnStyle) : PS_INSIDEFRAME;
    frame->m_nPenWidth = frame->m_nPenWidth2 = int(pen.lopnWidth.x);
    frame->m_crPen = pen.lopnColor;
    frame->m_nBrushStyle = brush.lbStyle <= BS_HATCHED ? int(brush.lbStyle) : 0;
    if (brush.lbStyle == BS_HATCHED) frame->m_nBrushHatch = int(brush.lbHatch);
    frame->m_crBrush = brush.lbColor;
    frame->UpdatePenBoxSample(frame->m_nPenWidth, frame->PenKind(), frame->BrushKind());
    frame->UpdatePenColorSample(frame->m_crPen, TRUE);
    frame->UpdateBrushColorSample(frame->m_crBrush, TRUE);
}

const bool kLinked = [] {
    DesignFrameServices& services = GetDesignFrameServices();
    services.getDrawingAttributes = GetAttributes;
    services.setDrawingAttributes = SetAttributes;
    return true;
}();

} // namespace

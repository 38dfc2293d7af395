// The design views' drawing tools kept by the main frame: the current pen and
// brush, the tool last chosen and the draw-then-select option are the frame's
// own settings, and the pen box and the colour palette show what the views
// tell them.
#include "design/DesignToolServices.h"
#include "platform/ui/WinApp.h"
#include "shell/MainFrame.h"

namespace {
CMainFrame* Frame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

const bool kInstalled = [] {
    DesignToolServices s;
    s.getAttributes = [](LOGPEN* pPen, LOGBRUSH* pBrush) {
        CMainFrame* f = Frame();
        if (!f) return;
        *pPen = LOGPEN{UINT(f->m_nPenStyle), POINT{f->m_nPenWidth, f->m_nPenWidth2}, f->m_crPen};
        *pBrush = LOGBRUSH{UINT(f->m_nBrushStyle), f->m_crBrush, LONG_PTR(f->m_nBrushHatch)};
    };
    s.setAttributes = [](const LOGPEN& pen, const LOGBRUSH& brush) {
        CMainFrame* f = Frame();
        if (!f) return;
        f->m_nPenStyle = int(pen.lopnStyle);
        f->m_nPenWidth = int(pen.lopnWidth.x);
        f->m_nPenWidth2 = int(pen.lopnWidth.y);
        f->m_crPen = pen.lopnColor;
        f->m_nBrushStyle = int(brush.lbStyle);
        f->m_crBrush = brush.lbColor;
        if (brush.lbStyle == BS_HATCHED) f->m_nBrushHatch = int(brush.lbHatch);
    };
    s.showAttributes = [](COLORREF pen, COLORREF brush, int nWidth, int nPenKind, int nBrushKind) {
        CMainFrame* f = Frame();
        if (!f) return;
        f->UpdatePenBoxSample(nWidth, nPenKind, nBrushKind);
        f->UpdatePenColorSample(pen, TRUE);
        f->UpdateBrushColorSample(brush, TRUE);
    };
    s.getToolCommand = []() -> UINT {
        CMainFrame* f = Frame();
        return f ? UINT(f->m_nToolBtnID) : UINT(ID_TOOL_SELECT);
    };
    s.setToolCommand = [](UINT nID) {
        if (CMainFrame* f = Frame()) f->m_nToolBtnID = int(nID);
    };
    s.drawThenSelect = []() -> BOOL {
        CMainFrame* f = Frame();
        return f ? BOOL(f->m_nIniDrawAfterSelect != 0) : TRUE;
    };
    SetDesignToolServices(s);
    return true;
}();
} // namespace

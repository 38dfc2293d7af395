#pragma once
// The colour palette: the pen colour and the brush colour of the drawing
// attributes, each shown in its swatch; a click on a colour sets the colour of
// the swatch chosen and tells the frame (0x17AA, wParam 1 for the brush).
#include "shell/ToolWnd.h"

#include <vector>

class QString;
class QToolButton;

constexpr UINT WM_TOOL_COLOR = 0x17AA;

class CColorPaletteWnd : public CToolWnd {
public:
    static constexpr UINT kID = 17567;
    void SetPenColor(COLORREF color);
    void SetBrushColor(COLORREF color);
    COLORREF GetPenColor() const { return m_pen; }
    COLORREF GetBrushColor() const { return m_brush; }
    // Which swatch a colour click sets: FALSE the pen, TRUE the brush.
    void ChooseBrush(BOOL bBrush);
    // The colour buttons in palette order.
    const std::vector<QToolButton*>& ColorButtons() const { return m_buttons; }
    static const std::vector<COLORREF>& PaletteColors();
    // The look of a colour button: its colour, a label readable on it, a
    // thick border when chosen.
    static QString SwatchStyle(COLORREF color, bool chosen);

protected:
    void BuildControls(QWidget* pWidget) override;
    void ShowSwatches();

    COLORREF m_pen = 0, m_brush = 0xFFFFFF;
    BOOL m_bBrush = FALSE;
    QToolButton* m_pPenSwatch = nullptr;
    QToolButton* m_pBrushSwatch = nullptr;
    std::vector<QToolButton*> m_buttons;
};

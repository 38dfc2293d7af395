#pragma once
// The pen box: the pen's width (0.1 mm units) and style, and the brush fill of
// the drawing attributes. A change goes to the frame as the pen kind and width
// (0x17AF) or the brush kind (0x17B0).
#include "shell/ToolWnd.h"

class QComboBox;
class QDoubleSpinBox;

constexpr UINT WM_PEN_KIND = 0x17AF, WM_BRUSH_KIND = 0x17B0;

class CPenBoxWnd : public CToolWnd {
public:
    static constexpr UINT kID = 17568;
    // Pen kinds: 0 solid (inside the frame), 1 to 4 dashed and dotted, 5 none.
    // Brush kinds: 0 solid, 7 none, 1 to 6 the hatch styles 0 to 5.
    void SetSample(int nWidth, int nPenKind, int nBrushKind);
    int GetWidth() const;
    int GetPenKind() const;
    int GetBrushKind() const;
    QComboBox* PenCombo() const { return m_pPen; }
    QComboBox* BrushCombo() const { return m_pBrush; }
    QDoubleSpinBox* WidthBox() const { return m_pWidth; }

protected:
    void BuildControls(QWidget* pWidget) override;

    QDoubleSpinBox* m_pWidth = nullptr;
    QComboBox* m_pPen = nullptr;
    QComboBox* m_pBrush = nullptr;
    bool m_bSetting = false;
};

#pragma once
// Drawing helpers shared by the stroke kinds.
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

// While it lives, the device context draws XOR outlines with the white zero-width
// pen and no brush, as the rubber bands of creation and point editing are drawn.
// IsReady is FALSE when the pen could not be made; nothing is to be drawn then.
class CXorBand {
public:
    explicit CXorBand(CDC* pDC);
    ~CXorBand();
    CXorBand(const CXorBand&) = delete;
    CXorBand& operator=(const CXorBand&) = delete;
    BOOL IsReady() const { return m_bReady; }

private:
    CDC* m_pDC;
    CPen m_pen;
    int m_nSaved = 0;
    BOOL m_bReady = FALSE;
};

// While it lives, the device context draws with a pen and a brush made from the
// records; IsReady is FALSE (and nothing is selected) when either cannot be made.
class CShapePenBrush {
public:
    CShapePenBrush(CDC* pDC, const LOGPEN& pen, const LOGBRUSH* pBrush);
    ~CShapePenBrush();
    CShapePenBrush(const CShapePenBrush&) = delete;
    CShapePenBrush& operator=(const CShapePenBrush&) = delete;
    BOOL IsReady() const { return m_bReady; }

private:
    CDC* m_pDC;
    CPen m_pen;
    CBrush m_brush;
    int m_nSaved = 0;
    BOOL m_bReady = FALSE;
};

// The drawn extent of lines along rcBounds: half a solid pen of three units and
// more beyond them, else one unit.
RECT* PenMarginRect(RECT* pOut, const RECT& rcBounds, const LOGPEN& pen);

#pragma once
// CDCStack: saves device-context state while drawing code changes pens, brushes,
// fonts, modes and the mapping, and puts everything back with RestoreAll. Each
// push sets the new object or value and keeps what it replaced; RestoreAll goes
// through the kinds in a fixed order, each from its latest change back to its
// first, so the device context ends as it was before the first change of each.
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"
#include "platform/gdi/GdiTypes.h"

#include <array>
#include <functional>
#include <vector>

class CDC;
class CBrush;
class CFont;
class CPen;
class CPalette;
class CGdiObject;

class CDCStack : public CObject {
    DECLARE_DYNAMIC(CDCStack)
public:
    // The kinds of state, in the order RestoreAll puts them back.
    enum Kind {
        kindGdiObject,
        kindBrush,
        kindFont,
        kindPen,
        kindPalette,
        kindTextColor,
        kindBkColor,
        kindBkMode,
        kindPolyFillMode,
        kindRop2,
        kindStretchMode,
        kindColorAdjustment,
        kindBrushOrg,
        kindMapMode,
        kindViewportOrg,
        kindViewportExt,
        kindWindowOrg,
        kindWindowExt,
        kindCount
    };

    explicit CDCStack(CDC* pDC);
    ~CDCStack() override;
    CDCStack(const CDCStack&) = delete;
    CDCStack& operator=(const CDCStack&) = delete;

    // A stock object through the push of its kind: brushes 0 to 5, pens 6 to 8,
    // fonts 10 to 14 and 16, the default palette 15. Another index throws
    // CNotSupportedException, a missing object CResourceException; neither
    // changes anything.
    CGdiObject* SelectStockObject(int nIndex);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CPen* SelectObject(CPen* pPen);
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground, BOOL bRealize);
    int SetROP2(int nMode);
    COLORREF SetTextColor(COLORREF cr);
    COLORREF SetBkColor(COLORREF cr);
    int SetBkMode(int nMode);
    int SetPolyFillMode(int nMode);
    int SetStretchBltMode(int nMode);
    CPoint SetBrushOrg(int x, int y);
    int SetMapMode(int nMode);
    CPoint SetViewportOrg(int x, int y);
    CSize SetViewportExt(int cx, int cy);
    CPoint SetWindowOrg(int x, int y);
    CSize SetWindowExt(int cx, int cy);

    void RestoreAll();
    // Changes kept of one kind (for tests).
    int Depth(Kind kind) const { return int(m_stacks[kind].size()); }

private:
    void Push(Kind kind, std::function<void(CDC*)> restore);

    CDC* m_pDC;
    std::array<std::vector<std::function<void(CDC*)>>, kindCount> m_stacks;
};

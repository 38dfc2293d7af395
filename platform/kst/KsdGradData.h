#pragma once
// CKsdGradData: a gradient fill of the bitmap library (the wallpaper's third
// kind): two colours and a direction, stored in archives and drawn into any
// rectangle.
#include "platform/core/Object.h"
#include "platform/gdi/GdiTypes.h"

class CArchive;
class CDC;

class CKsdGradData : public CObject {
    DECLARE_SERIAL(CKsdGradData)
public:
    enum Direction { kTopToBottom = 0, kLeftToRight = 1, kDiagonal = 2 };
    CKsdGradData() = default;
    CKsdGradData(COLORREF from, COLORREF to, int direction)
        : m_from(from), m_to(to), m_direction(direction) {}
    void Copy(const CKsdGradData& other);
    BOOL IsEqual(const CKsdGradData& other) const;

    COLORREF m_from = RGB(255, 255, 255);
    COLORREF m_to = RGB(0, 0, 255);
    int m_direction = kTopToBottom;

    // The colour at t in [0, 1] along the direction.
    COLORREF ColorAt(double t) const;
    // Fills the logical rectangle in bands of one device pixel at most.
    void Draw(CDC* pDC, const RECT* rect) const;
    // Version byte 1, the two colours and the direction as DWORDs.
    void Serialize(CArchive& ar) override;
};

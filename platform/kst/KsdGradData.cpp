/*
 * Draws a two-colour gradient into a rectangle and stores it in archives. Draw cuts the rectangle
 * into solid bands and asks ColorAt for the colour at the middle of each, with t running from 0 at
 * the first colour to 1 at the second. Serialize accepts only the directions that Draw can lay
 * out.
 */
#include "platform/kst/KsdGradData.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"

#include <cmath>

IMPLEMENT_SERIAL(CKsdGradData, CObject, 1)

void CKsdGradData::Copy(const CKsdGradData& other) {
    m_from = other.m_from;
    m_to = other.m_to;
    m_direction = other.m_direction;
}

BOOL CKsdGradData::IsEqual(const CKsdGradData& other) const {
    return m_from == other.m_from && m_to == other.m_to && m_direction == other.m_direction;
}

// Each channel is mixed and rounded by itself. The default white to blue at 0.5 gives 127.5,
// rounded to 128, for red and green: RGB(128, 128, 255).
COLORREF CKsdGradData::ColorAt(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [&](BYTE a, BYTE b) { return BYTE(std::lround(a + (b - a) * t)); };
    return RGB(mix(GetRValue(m_from), GetRValue(m_to)), mix(GetGValue(m_from), GetGValue(m_to)),
               mix(GetBValue(m_from), GetBValue(m_to)));
}

void CKsdGradData::Draw(CDC* pDC, const RECT* rect) const {
    if (!pDC || !rect) return;
    CRect r(rect);
    r.NormalizeRect();
    CRect device = r;
    pDC->LPtoDP(static_cast<LPRECT>(&device));
    device.NormalizeRect();
    bool across = m_direction == kLeftToRight;
    int logical = across ? r.Width() : r.Height();
    if (m_direction == kDiagonal) logical = r.Width() + r.Height();
    int steps = std::max(
        1, std::min(across ? device.Width()
                           : device.Height() + (m_direction == kDiagonal ? device.Width() : 0),
                    1024));
    if (logical <= 0) return;
    if (m_direction == kDiagonal) {
        // Bands at right angles to the diagonal, as polygons clipped to the rectangle.
        int saved = pDC->SaveDC();
        // The slanted bands stick out by the rectangle's height on both sides, so the clip has to
        // be set first.
        pDC->IntersectClipRect(r.left, r.top, r.right, r.bottom);
        pDC->SelectStockObject(NULL_PEN);
        for (int i = 0; i < steps; ++i) {
            int a = r.left + MulDiv(logical, i, steps),
                b = r.left + MulDiv(logical, i + 1, steps) + 1;
            CBrush brush(ColorAt((i + 0.5) / steps));
            pDC->SelectObject(&brush);
            POINT band[4] = {
                {a, r.top}, {b, r.top}, {b - r.Height(), r.bottom}, {a - r.Height(), r.bottom}};
            pDC->Polygon(band, 4);
            // Takes the band's brush out of the DC before the brush is destroyed.
            pDC->SelectStockObject(WHITE_BRUSH);
        }
        pDC->RestoreDC(saved);
        return;
    }
    for (int i = 0; i < steps; ++i) {
        int a = MulDiv(logical, i, steps), b = MulDiv(logical, i + 1, steps);
        CRect band = across ? CRect(r.left + a, r.top, r.left + b, r.bottom)
                            : CRect(r.left, r.top + a, r.right, r.top + b);
        // With more steps than logical units some bands round to nothing: 10 units in 20 steps
        // give 0 to 1, then 1 to 1.
        if (band.IsRectEmpty()) continue;
        CBrush brush(ColorAt((i + 0.5) / steps));
        pDC->FillRect(&band, &brush);
    }
}

void CKsdGradData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << BYTE(1) << DWORD(m_from) << DWORD(m_to) << DWORD(m_direction);
        return;
    }
    BYTE version = 0;
    ar >> version;
    if (version != 1) AfxThrowArchiveException(CArchiveException::badSchema);
    DWORD from = 0, to = 0, direction = 0;
    ar >> from >> to >> direction;
    // Checked before the members change, so a rejected archive leaves the gradient as it was.
    if (direction > kDiagonal) AfxThrowArchiveException(CArchiveException::badIndex);
    m_from = from & 0xFFFFFF;
    m_to = to & 0xFFFFFF;
    m_direction = int(direction);
}

/*
 * Converts between logical and device coordinates with two origins and two extents: device =
 * (logical - window origin) * viewport extent / window extent + viewport origin, and the reverse.
 * SetMapMode chooses the extents, and only the isotropic and anisotropic modes let callers change
 * them. The extent setters refuse zero because both directions divide by the extents. The integer
 * point conversions round and clamp, while the floating-point ones and the QTransform keep the
 * exact fraction.
 */
#include "platform/gdi/Mapping.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Logical units per inch of the fixed modes; y grows upwards in all of them.
struct FixedMode {
    int mode;
    int unitsPerInch;
};
// Each figure becomes the window extent against one inch of device pixels: at 96 dpi, 254 units of
// MM_LOMETRIC span 96 pixels.
constexpr FixedMode kFixedModes[] = {
    {MM_LOMETRIC, 254},   {MM_HIMETRIC, 2540}, {MM_LOENGLISH, 100},
    {MM_HIENGLISH, 1000}, {MM_TWIPS, 1440},
};

const FixedMode* FindFixed(int mode) {
    for (const FixedMode& f : kFixedModes)
        if (f.mode == mode) return &f;
    return nullptr;
}

constexpr std::int64_t kDeviceLimit = kDeviceCoordLimit;
constexpr std::int64_t kLogicalLimit = std::int64_t(1) << 30;

LONG Clamp(std::int64_t v, std::int64_t limit) {
    return LONG(std::clamp(v, -limit, limit));
}

// floor(n / d + 1/2) for d != 0: the rounding of the device transform.
std::int64_t RoundDiv(std::int64_t n, std::int64_t d) {
    // Moving the sign to the numerator keeps den positive. C++ division truncates towards zero, so
    // an inexact negative quotient is lowered by one to get the floor. Halves thus go up on both
    // sides of zero: 3 / 2 gives 2, -3 / 2 gives -1.
    if (d < 0) n = -n, d = -d;
    std::int64_t num = 2 * n + d, den = 2 * d;
    std::int64_t q = num / den;
    if ((num % den != 0) && (num < 0)) --q;
    return q;
}

int Sign(int v) {
    return v < 0 ? -1 : 1;
}

} // namespace

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    std::int64_t n = std::int64_t(a) * b;
    bool negative = (n < 0) != (c < 0);
    std::int64_t an = std::llabs(n), ac = std::llabs(std::int64_t(c));
    // Rounds the magnitude and restores the sign afterwards, so halves go away from zero: -3 * 1 /
    // 2 gives -2, where RoundDiv gives -1.
    std::int64_t q = (an + ac / 2) / ac;
    if (q > INT32_MAX) return -1; // as Windows answers an overflow
    return int(negative ? -q : q);
}

CMapping::CMapping(int dpiX, int dpiY)
    : m_dpiX(dpiX > 0 ? dpiX : 96), m_dpiY(dpiY > 0 ? dpiY : 96) {}

void CMapping::SetDeviceResolution(int dpiX, int dpiY) {
    m_dpiX = dpiX > 0 ? dpiX : 96;
    m_dpiY = dpiY > 0 ? dpiY : 96;
    // The fixed modes derive their viewport extent from the resolution and must be set again; the
    // two free modes keep the caller's extents.
    if (m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC) SetMapMode(m_mode);
}

int CMapping::SetMapMode(int mode) {
    int previous = m_mode;
    if (mode == MM_TEXT) {
        m_windowExt = CSize(1, 1);
        m_viewportExt = CSize(1, 1);
    } else if (const FixedMode* f = FindFixed(mode)) {
        m_windowExt = CSize(f->unitsPerInch, f->unitsPerInch);
        // The negative height makes y grow upwards.
        m_viewportExt = CSize(m_dpiX, -m_dpiY);
    } else if (mode == MM_ISOTROPIC) {
        // Starts from the low-metric scale, as Windows does.
        m_windowExt = CSize(254, 254);
        // Both directions already have the same scale here, so FixIsotropic is not needed.
        m_viewportExt = CSize(m_dpiX, -m_dpiY);
    } else if (mode != MM_ANISOTROPIC) {
        // An unknown mode leaves everything as it was. MM_ANISOTROPIC passes this branch and
        // inherits the extents in force.
        return 0;
    }
    m_mode = mode;
    return previous;
}

CPoint CMapping::SetWindowOrg(int x, int y) {
    CPoint old = m_windowOrg;
    m_windowOrg = CPoint(x, y);
    return old;
}

CPoint CMapping::SetViewportOrg(int x, int y) {
    CPoint old = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    return old;
}

CPoint CMapping::OffsetWindowOrg(int dx, int dy) {
    // The sum is formed in 64 bits and clamped before narrowing; SetWindowOrg itself does not
    // clamp.
    return SetWindowOrg(Clamp(std::int64_t(m_windowOrg.x) + dx, kLogicalLimit),
                        Clamp(std::int64_t(m_windowOrg.y) + dy, kLogicalLimit));
}

CPoint CMapping::OffsetViewportOrg(int dx, int dy) {
    return SetViewportOrg(Clamp(std::int64_t(m_viewportOrg.x) + dx, kDeviceLimit),
                          Clamp(std::int64_t(m_viewportOrg.y) + dy, kDeviceLimit));
}

CSize CMapping::SetWindowExt(int cx, int cy) {
    CSize old = m_windowExt;
    // A refused call returns the current extent, just as a successful one returns the previous, so
    // the result does not reveal a refusal.
    if ((m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
    m_windowExt = CSize(cx, cy);
    if (m_mode == MM_ISOTROPIC) FixIsotropic();
    return old;
}

CSize CMapping::SetViewportExt(int cx, int cy) {
    CSize old = m_viewportExt;
    if ((m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
    m_viewportExt = CSize(cx, cy);
    // In MM_ISOTROPIC set the window extent first: each setter may shrink the viewport to fit, and
    // a later window change does not bring the lost size back.
    if (m_mode == MM_ISOTROPIC) FixIsotropic();
    return old;
}

CSize CMapping::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (xDenom == 0 || yDenom == 0) return m_windowExt;
    // Multiplies before dividing to keep precision, then truncates. Halving an extent of 1 gives
    // 0, which SetWindowExt refuses, leaving the old extent.
    return SetWindowExt(Clamp(std::int64_t(m_windowExt.cx) * xNum / xDenom, kLogicalLimit),
                        Clamp(std::int64_t(m_windowExt.cy) * yNum / yDenom, kLogicalLimit));
}

CSize CMapping::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
    if (xDenom == 0 || yDenom == 0) return m_viewportExt;
    return SetViewportExt(Clamp(std::int64_t(m_viewportExt.cx) * xNum / xDenom, kLogicalLimit),
                          Clamp(std::int64_t(m_viewportExt.cy) * yNum / yDenom, kLogicalLimit));
}

// Shrinks the viewport extent of the direction with the larger scale so that a
// logical unit is as long across as down on the device.
void CMapping::FixIsotropic() {
    std::int64_t wx = std::abs(m_windowExt.cx), wy = std::abs(m_windowExt.cy);
    std::int64_t vx = std::abs(m_viewportExt.cx), vy = std::abs(m_viewportExt.cy);
    // Inches per logical unit across: vx / (dpiX * wx); down: vy / (dpiY * wy).
    std::int64_t across = vx * m_dpiY * wy, down = vy * m_dpiX * wx;
    // With equal resolutions, a 100 by 100 window and a 200 by 100 viewport, across is the larger
    // and the viewport width drops to 100.
    if (across > down) {
        int nx = MulDiv(int(vy), int(wx * m_dpiX), int(wy * m_dpiY));
        // Keeps the axis direction and at least one pixel, since a zero extent would break later
        // divisions.
        m_viewportExt.cx = Sign(m_viewportExt.cx) * (nx == 0 ? 1 : nx);
    } else if (down > across) {
        int ny = MulDiv(int(vx), int(wy * m_dpiY), int(wx * m_dpiX));
        m_viewportExt.cy = Sign(m_viewportExt.cy) * (ny == 0 ? 1 : ny);
    }
}

CPoint CMapping::LPtoDP(POINT p) const {
    using I = std::int64_t;
    // The origin is added after rounding, so moving it by whole pixels shifts points without
    // changing their spacing.
    return CPoint(Clamp(RoundDiv((I(p.x) - m_windowOrg.x) * m_viewportExt.cx, m_windowExt.cx) +
                            m_viewportOrg.x,
                        kDeviceLimit),
                  Clamp(RoundDiv((I(p.y) - m_windowOrg.y) * m_viewportExt.cy, m_windowExt.cy) +
                            m_viewportOrg.y,
                        kDeviceLimit));
}

CPoint CMapping::DPtoLP(POINT p) const {
    using I = std::int64_t;
    // Not an exact inverse at coarse scales: at 96 dpi in MM_LOMETRIC, logical 1 maps to pixel 0,
    // which maps back to 0.
    return CPoint(Clamp(RoundDiv((I(p.x) - m_viewportOrg.x) * m_windowExt.cx, m_viewportExt.cx) +
                            m_windowOrg.x,
                        kLogicalLimit),
                  Clamp(RoundDiv((I(p.y) - m_viewportOrg.y) * m_windowExt.cy, m_viewportExt.cy) +
                            m_windowOrg.y,
                        kLogicalLimit));
}

CSize CMapping::LPtoDP(SIZE s) const {
    // Sizes ignore the origins and lose their sign. Their rounding also differs from that of
    // points, so a width can be a pixel off the distance between two converted points.
    return CSize(std::abs(MulDiv(s.cx, m_viewportExt.cx, m_windowExt.cx)),
                 std::abs(MulDiv(s.cy, m_viewportExt.cy, m_windowExt.cy)));
}

CSize CMapping::DPtoLP(SIZE s) const {
    return CSize(std::abs(MulDiv(s.cx, m_windowExt.cx, m_viewportExt.cx)),
                 std::abs(MulDiv(s.cy, m_windowExt.cy, m_viewportExt.cy)));
}

double CMapping::ScaleX() const {
    return double(m_viewportExt.cx) / m_windowExt.cx;
}
double CMapping::ScaleY() const {
    return double(m_viewportExt.cy) / m_windowExt.cy;
}
double CMapping::LPtoDPX(double x) const {
    return (x - m_windowOrg.x) * ScaleX() + m_viewportOrg.x;
}
double CMapping::LPtoDPY(double y) const {
    return (y - m_windowOrg.y) * ScaleY() + m_viewportOrg.y;
}

QTransform CMapping::Transform() const {
    double sx = ScaleX(), sy = ScaleY();
    // The offset is the point formula multiplied out: window origin 10, scale 2 and viewport
    // origin 5 give -15, so x = 12 lands on 9, as in LPtoDPX.
    return QTransform(sx, 0, 0, sy, m_viewportOrg.x - m_windowOrg.x * sx,
                      m_viewportOrg.y - m_windowOrg.y * sy);
}

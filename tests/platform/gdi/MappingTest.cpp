/*
 * Checks CMapping's conversion between logical and device points, and MulDiv, against results
 * worked out by hand. A mapping is built from the two resolutions, then given a mode, then origins
 * and extents; that order matters, because a fixed mode brings its own extents and ignores
 * attempts to set others. Points take origin and sign into account, sizes do not.
 */
#include "platform/gdi/Mapping.h"

#include <gtest/gtest.h>

namespace {

struct PointCase {
    int mode;
    int dpi;
    POINT logical;
    POINT device;
};

// Fixed modes scale by the device's resolution; y grows upwards in them.
const PointCase kFixed[] = {
    {MM_TEXT, 96, {10, 20}, {10, 20}},
    {MM_LOMETRIC, 254, {100, 200}, {100, -200}},
    {MM_LOMETRIC, 300, {1000, 1480}, {1181, -1748}},
    {MM_LOMETRIC, 300, {127, 0}, {150, 0}},
    {MM_LOMETRIC, 96, {1, -1}, {0, 0}},
    {MM_LOMETRIC, 96, {2, -2}, {1, 1}},   // 0.756 rounds up
    {MM_LOMETRIC, 96, {-2, 2}, {-1, -1}}, // -0.756 rounds to -1
    {MM_HIMETRIC, 600, {2540, -2540}, {600, 600}},
    {MM_LOENGLISH, 300, {100, 100}, {300, -300}},
    {MM_TWIPS, 1440, {7, 7}, {7, -7}},
};

// At 300 dpi a tenth of a millimetre is 300 / 254 pixels, so 1480 becomes 1748.03 and, with y
// turned over, -1748.
TEST(Mapping, FixedModesRoundToNearest) {
    for (const PointCase& c : kFixed) {
        CMapping m(c.dpi, c.dpi);
        m.SetMapMode(c.mode);
        CPoint d = m.LPtoDP(c.logical);
        EXPECT_EQ(d.x, c.device.x) << c.mode << " " << c.dpi << " " << c.logical.x;
        EXPECT_EQ(d.y, c.device.y) << c.mode << " " << c.dpi << " " << c.logical.y;
    }
}

TEST(Mapping, HalvesRoundUpwardsBothWays) {
    CMapping m(96, 96);
    m.SetMapMode(MM_ANISOTROPIC);
    m.SetWindowExt(2, 2);
    m.SetViewportExt(1, 1);
    EXPECT_EQ(m.LPtoDP(CPoint(1, -1)), CPoint(1, 0));  // 0.5 -> 1, -0.5 -> 0
    EXPECT_EQ(m.LPtoDP(CPoint(3, -3)), CPoint(2, -1)); // 1.5 -> 2, -1.5 -> -1
    EXPECT_EQ(m.DPtoLP(CPoint(1, -1)), CPoint(2, -2));
}

TEST(Mapping, OriginsAndExtentsOfTheAnisotropicMode) {
    CMapping m(96, 96);
    m.SetMapMode(MM_ANISOTROPIC);
    m.SetWindowOrg(100, 50);
    m.SetWindowExt(1000, 1480);
    m.SetViewportOrg(10, 20);
    m.SetViewportExt(500, -740);
    EXPECT_EQ(m.LPtoDP(CPoint(100, 50)), CPoint(10, 20));
    // (1100 - 100) * 500 / 1000 + 10 = 510, and (1530 - 50) * -740 / 1480 + 20 = -720.
    EXPECT_EQ(m.LPtoDP(CPoint(1100, 1530)), CPoint(510, -720));
    EXPECT_EQ(m.DPtoLP(CPoint(510, -720)), CPoint(1100, 1530));
    // A size takes no origin and comes out positive although the viewport height is negative.
    EXPECT_EQ(m.LPtoDP(CSize(1000, 1480)), CSize(500, 740));
}

TEST(Mapping, ExtentsAreFixedOutsideTheScalableModes) {
    CMapping m(300, 300);
    m.SetMapMode(MM_LOMETRIC);
    m.SetWindowExt(5, 5);
    m.SetViewportExt(7, 7);
    EXPECT_EQ(m.GetWindowExt(), CSize(254, 254));
    EXPECT_EQ(m.GetViewportExt(), CSize(300, -300));
    m.SetMapMode(MM_ANISOTROPIC); // keeps the extents in force
    EXPECT_EQ(m.GetViewportExt(), CSize(300, -300));
    // The setter returns the extents in force before the call, and one zero refuses the pair.
    EXPECT_EQ(m.SetWindowExt(0, 5), CSize(254, 254)); // zero refused
    EXPECT_EQ(m.GetWindowExt(), CSize(254, 254));
}

struct IsoCase {
    SIZE window, viewport, expected;
};

// The larger scale shrinks to the smaller; signs stay.
const IsoCase kIso[] = {
    {{1000, 1000}, {200, 100}, {100, 100}}, {{1000, 1000}, {100, 200}, {100, 100}},
    {{1000, 500}, {400, 400}, {400, 200}},  {{1000, 1000}, {200, -100}, {100, -100}},
    {{1480, 1000}, {300, 300}, {300, 203}},
};

TEST(Mapping, IsotropicKeepsUnitsSquare) {
    for (const IsoCase& c : kIso) {
        CMapping m(96, 96);
        m.SetMapMode(MM_ISOTROPIC);
        // The window extents are in force before the viewport is set. For 1480 by 1000 into 300 by
        // 300, the height is 300 * 1000 / 1480 = 202.7, so 203.
        m.SetWindowExt(c.window.cx, c.window.cy);
        m.SetViewportExt(c.viewport.cx, c.viewport.cy);
        EXPECT_EQ(m.GetViewportExt(), CSize(c.expected)) << c.window.cx << "x" << c.window.cy;
    }
}

TEST(Mapping, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    // -1.5 goes to -2 here but to -1 in CMapping, so the two roundings are not interchangeable.
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(100, 300, 254), 118);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

} // namespace

/*
 * Checks two small rules of the design window without opening a window: how a point snaps to the
 * grid, and how a number is read from typed text.
 */
#include "design/ZorareView.h"
#include "design/BunTBView.h"

#include <gtest/gtest.h>

TEST(ZorareViewGrid, SnapRoundsToTheGridOnlyWhileShownAndSnapping) {
    struct Case {
        int mode;
        BOOL snap;
        int interval;
        POINT in, out;
    };
    // Interval 5 means steps of 50 units and 10 steps of 100. A point halfway goes down: 75
    // becomes 50 and 125 becomes 100. Mode 0 or snapping off leaves it alone.
    const Case cases[] = {
        {1, TRUE, 5, {74, 75}, {50, 50}},     {1, TRUE, 5, {76, 0}, {100, 0}},
        {2, TRUE, 5, {125, 126}, {100, 150}}, {1, TRUE, 10, {149, 151}, {100, 200}},
        {0, TRUE, 5, {76, 74}, {76, 74}},     {1, FALSE, 5, {76, 74}, {76, 74}},
    };
    for (const Case& c : cases) {
        CZorareView view;
        view.m_nGridMode = c.mode;
        view.m_bSnapToGrid = c.snap;
        view.m_nGridInterval = c.interval;
        POINT p = c.in;
        view.SnapToGrid(&p);
        EXPECT_EQ(p.x, c.out.x) << c.in.x;
        EXPECT_EQ(p.y, c.out.y) << c.in.y;
    }
}

TEST(BunTBView, TypedTextsGiveTheirLeadingNumber) {
    EXPECT_EQ(CBunTBView::LeadingNumber("150"), 150);
    EXPECT_EQ(CBunTBView::LeadingNumber("150%"), 150);
    EXPECT_EQ(CBunTBView::LeadingNumber("20mm"), 20);
    EXPECT_EQ(CBunTBView::LeadingNumber("用紙"), 0);
    EXPECT_EQ(CBunTBView::LeadingNumber(""), 0);
}

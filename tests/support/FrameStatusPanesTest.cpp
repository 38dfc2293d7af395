/*
 * Checks the static text helpers and the tracking state of CFrameStatusPanes with no status bar
 * attached. Lengths are whole tenths of a millimetre, and the state changes only through
 * UpdateTrackStatus and its phases.
 */
#include "support/FrameStatusPanes.h"

#include <gtest/gtest.h>

TEST(FrameStatusPanes, LengthsInMillimetresWithOneDecimalAndTheSignInFront) {
    // Values from -9 to -1 are the hard ones: -5 / 10 is 0 in integer arithmetic and loses the
    // sign, yet the text must be "X=-0.5".
    struct Case {
        int v;
        const char* text;
    } cases[] = {{0, "X=0.0"},    {125, "X=12.5"},   {-5, "X=-0.5"},    {-9, "X=-0.9"},
                 {-10, "X=-1.0"}, {-150, "X=-15.0"}, {1000, "X=100.0"}, {7, "X=0.7"}};
    for (const Case& c : cases)
        EXPECT_EQ(CFrameStatusPanes::LengthText("X", c.v), CString(c.text));
    EXPECT_EQ(CFrameStatusPanes::PositionText(-5, 30), CString("X=-0.5 Y=3.0"));
    EXPECT_EQ(CFrameStatusPanes::SizeText(250, -1), CString("幅=25.0 高さ=-0.1"));
}

TEST(FrameStatusPanes, TrackingFromTheStartUntilTheEnd) {
    // Without a status bar the state still follows the phases.
    CFrameStatusPanes panes;
    panes.UpdateTrackStatus(10, 10, CFrameStatusPanes::phaseTracking,
                            CFrameStatusPanes::kindDirect);
    EXPECT_TRUE(panes.IsTracking());
    EXPECT_EQ(panes.TrackKind(), int(CFrameStatusPanes::kindDirect));
    // A move while tracking changes nothing; the end clears it.
    panes.UpdateTrackStatus(20, 20, CFrameStatusPanes::phaseMove, 0);
    EXPECT_TRUE(panes.IsTracking());
    // The kind passed with the end phase is 0, and the stored kind goes back to kindNone.
    panes.UpdateTrackStatus(20, 20, CFrameStatusPanes::phaseEnd, 0);
    EXPECT_FALSE(panes.IsTracking());
    EXPECT_EQ(panes.TrackKind(), int(CFrameStatusPanes::kindNone));
}

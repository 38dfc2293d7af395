#include "design/BBoxScrollView.h"

#include <gtest/gtest.h>

namespace {
// A view that narrows the rectangle it is asked to select in, as a real
// selection does when it snaps to what it found.
class NarrowingView : public CBBoxScrollView {
public:
    BOOL SelectInRect(int x, int y, RECT* pRect) override {
        seen = *pRect;
        at = {x, y};
        pRect->right = pRect->left + 5;
        return TRUE;
    }
    void OnDraw(CDC*) override {}
    RECT seen{};
    POINT at{};
};

class PlainView : public CBBoxScrollView {
public:
    void OnDraw(CDC*) override {}
};
} // namespace

TEST(BBoxScrollView, SelectByTrackerSelectsInTheFrameAndWritesItBack) {
    NarrowingView view;
    RECT frame{10, 20, 110, 220};
    BOOL clip = TRUE;
    EXPECT_TRUE(view.SelectByTracker(3, 4, &frame, &clip));
    EXPECT_FALSE(clip);
    EXPECT_EQ(view.seen.right, 110);
    EXPECT_EQ(view.at.x, 3);
    EXPECT_EQ(view.at.y, 4);
    EXPECT_EQ(frame.right, 15);
    EXPECT_EQ(frame.bottom, 220);

    PlainView base;
    EXPECT_FALSE(base.SelectByTracker(0, 0, &frame, &clip));
}

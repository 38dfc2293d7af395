/*
 * Checks that changes made to a device context through a CDCStack can be undone together. Each
 * test attaches a CDC to a small image and wraps it in a stack, which passes the changes on and
 * remembers the earlier values by kind. RestoreAll must return to the state before the first
 * change, and a refused call must leave nothing recorded.
 */
#include "support/DCStack.h"

#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(DCStack, RestoreAllBringsBackWhatWasThereBeforeTheFirstChange) {
    QImage image(40, 40, QImage::Format_ARGB32);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    CPen* before = dc.GetCurrentPen();
    const int rop = dc.GetROP2();
    const int map = dc.GetMapMode();
    CPen red, blue;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    blue.CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    CDCStack stack(&dc);
    stack.SelectObject(&red);
    stack.SelectObject(&blue);
    stack.SetROP2(R2_XORPEN);
    stack.SetROP2(R2_NOT);
    stack.SetMapMode(MM_ANISOTROPIC);
    stack.SetViewportOrg(5, 6);
    stack.SelectStockObject(WHITE_BRUSH);
    // Two pens were selected, so two earlier ones are kept; restoring must reach the oldest, not
    // stop at red.
    EXPECT_EQ(stack.Depth(CDCStack::kindPen), 2);
    EXPECT_EQ(dc.GetCurrentPen(), &blue);
    stack.RestoreAll();
    EXPECT_EQ(dc.GetCurrentPen(), before);
    EXPECT_EQ(dc.GetROP2(), rop);
    EXPECT_EQ(dc.GetMapMode(), map);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(stack.Depth(CDCStack::kindPen), 0);
}

TEST(DCStack, AStockObjectOfNoKnownKindIsRefusedAndChangesNothing) {
    QImage image(10, 10, QImage::Format_ARGB32);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    CDCStack stack(&dc);
    bool refused = false;
    try {
        stack.SelectStockObject(9);
    } catch (CNotSupportedException* e) {
        e->Delete();
        refused = true;
    }
    EXPECT_TRUE(refused);
    // Goes through each kind, since the refused object could have been recorded under the wrong
    // one.
    for (int k = 0; k < CDCStack::kindCount; ++k)
        EXPECT_EQ(stack.Depth(CDCStack::Kind(k)), 0) << k;
}

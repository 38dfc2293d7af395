#include "design/ZorareView.h"
#include "design/BunTBView.h"
#include "design/DesignFrameServices.h"
#include "draw/RectStroke.h"
#include "draw/ZaveveDoc.h"

#include <gtest/gtest.h>

TEST(ZorareViewGrid, SnapRoundsToTheGridOnlyWhileShownAndSnapping) {
    struct Case {
        int mode;
        BOOL snap;
        int interval;
        POINT in, out;
    };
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

namespace {
LOGPEN Pen(COLORREF color, int width) {
    LOGPEN pen;
    pen.lopnStyle = PS_SOLID;
    pen.lopnWidth = POINT{width, 0};
    pen.lopnColor = color;
    return pen;
}
LOGBRUSH Brush(COLORREF color) {
    LOGBRUSH brush;
    brush.lbStyle = BS_SOLID;
    brush.lbColor = color;
    return brush;
}

// The main frame's drawing attributes as the view sees them.
struct FakeFrame {
    LOGPEN pen = Pen(RGB(0, 0, 255), 10);
    LOGBRUSH brush = Brush(RGB(255, 255, 0));
    int pushes = 0;
    BOOL syncWhilePushed = TRUE;
    FakeFrame() {
        DesignFrameServices services;
        services.getDrawingAttributes = [this](LOGPEN* p, LOGBRUSH* b) {
            *p = pen;
            *b = brush;
            return TRUE;
        };
        services.setDrawingAttributes = [this](const LOGPEN& p, const LOGBRUSH& b) {
            pen = p;
            brush = b;
            ++pushes;
            syncWhilePushed = CZorareView::s_bSyncAttributes;
        };
        SetDesignFrameServices(services);
    }
    ~FakeFrame() { SetDesignFrameServices(DesignFrameServices()); }
};
} // namespace

TEST(ZorareViewFocus, TheViewAndTheFrameShareTheDrawingAttributes) {
    struct Case {
        int selected;      // strokes selected
        COLORREF penColor; // of each stroke
        int pushes;        // the frame took the stroke's attributes
        COLORREF viewPen;  // the view's pen afterwards
    };
    const Case cases[] = {
        {0, RGB(255, 0, 0), 0, RGB(0, 0, 255)}, // nothing selected: the frame's
        {1, RGB(255, 0, 0), 1, RGB(255, 0, 0)}, // one that differs: the stroke's
        {1, RGB(0, 0, 255), 0, RGB(0, 0, 0)},   // one alike: nothing changes
        {2, RGB(255, 0, 0), 0, RGB(0, 0, 0)},   // several: nothing changes
    };
    for (const Case& c : cases) {
        FakeFrame frame;
        CZaveveDoc doc;
        doc.OnNewDocument();
        CZorareView view;
        view.m_pDocument = &doc;
        view.m_logPen = Pen(RGB(0, 0, 0), 10);
        view.m_logBrush = Brush(RGB(255, 255, 0));
        for (int i = 0; i < c.selected; ++i) {
            auto* box = new CRectStroke(&doc);
            const LOGPEN pen = Pen(c.penColor, 10);
            const LOGBRUSH brush = Brush(RGB(255, 255, 0));
            box->SetLogPen(&pen);
            box->SetLogBrush(&brush);
            view.m_selection.push_back(doc.AddStroke(box));
        }
        view.SyncDrawingAttributes();
        EXPECT_EQ(frame.pushes, c.pushes) << c.selected;
        EXPECT_EQ(view.m_logPen.lopnColor, c.viewPen) << c.selected;
        if (c.pushes) {
            EXPECT_EQ(frame.pen.lopnColor, c.penColor);
            // The focus changes the sending causes do not sync again.
            EXPECT_FALSE(frame.syncWhilePushed);
            EXPECT_TRUE(CZorareView::s_bSyncAttributes);
        }
        view.m_pDocument = nullptr;
    }
}

/*
 * Exercises helper functions that find the active view and document through the application's main
 * window, convert sizes and rectangles, and draw bevels and borders. The lookup tests share a
 * fixture that builds an application with one document template and opens a frame only when asked.
 * The drawing tests work on an image in memory filled with blue: Draw lends a device context on
 * it, and a pixel that is still blue afterwards was not drawn on.
 */
#include "shell/WindowLookup.h"

#include "platform/gdi/DC.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace {

// This class and the view below add no behaviour; the template only has to be able to create them
// by their runtime class.
class CLookupDoc : public CDocument {
    DECLARE_DYNCREATE(CLookupDoc)
};
IMPLEMENT_DYNCREATE(CLookupDoc, CDocument)

class CLookupView : public CView {
    DECLARE_DYNCREATE(CLookupView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CLookupView, CView)

class WindowLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both strings must be in the table before the template and LoadFrame use their ids.
        StringTable::Add(9101, "Lookup");
        // Newlines separate the fields in MFC's order: an empty window title, the document name,
        // the name for new files, an empty filter name, then the extension .tsl.
        StringTable::Add(9102, "\nDocL\nDocL\n\n.tsl\n\n");
        app = new CWinApp("Lookup");
        app->InitApplication();
        app->InitInstance();
        tmpl = new CMultiDocTemplate(9102, RUNTIME_CLASS(CLookupDoc), RUNTIME_CLASS(CMDIChildWnd),
                                     RUNTIME_CLASS(CLookupView));
        app->AddDocTemplate(tmpl);
    }
    // Kept out of SetUp so that a test can also run without a main window.
    void OpenFrame() {
        frame = new CMDIFrameWnd;
        // A failure returns before m_pMainWnd is set, so TearDown does not try to close a frame
        // that was not loaded.
        ASSERT_TRUE(frame->LoadFrame(9101));
        app->m_pMainWnd = frame;
        frame->MoveWindow(0, 0, 640, 420);
        frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        if (app->m_pMainWnd) {
            // Answers a question that closing the documents may raise.
            ScriptedMessageBoxes boxes;
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        }
        MessageQueue::ProcessPending();
        // The queue is shared by the tests of this process, so a quit request left by the closed
        // frame must not reach the next one.
        MessageQueue::ClearQuit();
        delete app;
    }
    CWinApp* app = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CMDIFrameWnd* frame = nullptr;
};

TEST_F(WindowLookupTest, NothingWithoutMainWindow) {
    EXPECT_EQ(GetAppActiveView(), nullptr);
    EXPECT_EQ(GetActiveViewDocument(), nullptr);
    EXPECT_EQ(CountAllViews(), 0);
}

TEST_F(WindowLookupTest, ActiveChildGivesViewAndDocument) {
    OpenFrame();
    EXPECT_EQ(GetAppActiveView(), nullptr); // no child yet
    EXPECT_EQ(GetActiveViewDocument(), nullptr);
    tmpl->OpenDocumentFile(nullptr);
    CDocument* second = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(second, nullptr);
    MessageQueue::ProcessPending();
    EXPECT_EQ(CountAllViews(), 2);
    CView* view = GetAppActiveView();
    ASSERT_NE(view, nullptr);
    // The document opened last is the active one, although both views are counted.
    EXPECT_EQ(view->GetDocument(), second);
    EXPECT_EQ(GetActiveViewDocument(), second);
}

TEST(WindowUnits, PointsToPixels) {
    // A null window gives 96 dots per inch, so points become pixels by 96/72: 9 gives 12, while 10
    // gives 13.33 and is cut to 13.
    EXPECT_EQ(GetWindowDpiX(nullptr), 96);
    struct Case {
        int points, pixels;
    } cases[] = {{9, 12}, {10, 13}, {72, 96}, {0, 0}, {1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(PointsToPixels(nullptr, c.points), c.pixels) << c.points;
}

TEST(DeleteGdiHandle, DeletesAndClears) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    ASSERT_NE(pen, nullptr);
    // The handle is passed by address so that it can be set to null, which makes the second call
    // harmless.
    DeleteGdiHandle(&pen);
    EXPECT_EQ(pen, nullptr);
    DeleteGdiHandle(&pen); // a NULL handle is left alone
    EXPECT_EQ(pen, nullptr);
}

// COLORREF holds red in its lowest byte and QRgb holds blue there, so the value cannot be compared
// as it is: RGB(1, 2, 3) is 0x030201, qRgb(1, 2, 3) is 0xff010203.
QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Draws into a w x h image filled with blue and answers the image.
template <class F> QImage Draw(int w, int h, F draw) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    CDC dc;
    // ASSERT_TRUE would not compile here, because it returns without a value and this function
    // answers an image.
    EXPECT_TRUE(dc.AttachDevice(&image));
    draw(dc);
    // The context must let go of the image before the image is handed back.
    dc.DeleteDC();
    return image;
}

TEST(DrawBevelRect, BlackFrameWithRaisedRingInside) {
    QImage image = Draw(12, 10, [](CDC& dc) {
        EXPECT_TRUE(DrawBevelRect(nullptr, &dc, RECT{0, 0, 12, 10}, 1, 1, 1));
    });
    image.save(QDir(TestSupport::TempDir()).filePath("bevel.png"));
    const QRgb black = qRgb(0, 0, 0), blue = qRgb(0, 0, 255);
    const QRgb light = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT)),
               shadow = Rgb(GetSysColor(COLOR_BTNSHADOW));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The order of the tests settles the corners. The outermost pixels are black; in the
            // ring inside them shadow comes before light, so (10, 1) and (1, 8) are shadow and
            // only (1, 1) to the left and above is a light corner.
            QRgb want = blue;
            if (x == 0 || y == 0 || x == 11 || y == 9)
                want = black;
            else if (x == 10 || y == 8)
                want = shadow;
            else if (x == 1 || y == 1)
                want = light;
            EXPECT_EQ(image.pixel(x, y), want) << x << "," << y;
        }
    }
}

TEST(DrawBevelRect, RefusesWithoutWindowOrDeviceContext) {
    EXPECT_FALSE(DrawBevelRect(nullptr, nullptr, RECT{0, 0, 10, 10}, 1, 1, 1));
    QImage image = Draw(8, 8, [](CDC& dc) {
        // The rectangle is empty here. A null window alone is no reason to refuse, as the test
        // before this one passes one too.
        EXPECT_FALSE(DrawBevelRect(nullptr, &dc, RECT{0, 0, 0, 0}, 1, 1, 1));
    });
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255)); // nothing drawn
}

TEST(DrawInnerBorder, RectangleAfterwards) {
    struct Case {
        int type;
        // The rectangle shrinks by one pixel on the sides the type takes up: type 0 moves right
        // and bottom, 16 moves left and top, 1 moves all four, and 7 leaves it as it was.
        RECT after;
    } cases[] = {
        {0, {2, 2, 9, 9}},   {1, {3, 3, 8, 8}},    {16, {3, 3, 10, 10}},
        {256, {2, 2, 9, 9}}, {4096, {3, 3, 8, 8}}, {7, {2, 2, 10, 10}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, because DrawInnerBorder changes it.
        RECT r{2, 2, 10, 10};
        CPen dark(PS_SOLID, 1, RGB(0, 0, 0));
        Draw(12, 12, [&](CDC& dc) { DrawInnerBorder(&dc, c.type, &r, &dark); });
        EXPECT_EQ(r.left, c.after.left) << c.type;
        EXPECT_EQ(r.top, c.after.top) << c.type;
        EXPECT_EQ(r.right, c.after.right) << c.type;
        EXPECT_EQ(r.bottom, c.after.bottom) << c.type;
        dark.DeleteObject();
    }
}

TEST(DrawInnerBorder, FrameWithoutCorners) {
    CPen dark(PS_SOLID, 1, RGB(0, 0, 0));
    RECT r{0, 0, 6, 6};
    QImage image = Draw(6, 6, [&](CDC& dc) { DrawInnerBorder(&dc, 4096, &r, &dark); });
    const QRgb black = qRgb(0, 0, 0), blue = qRgb(0, 0, 255);
    for (QPoint corner : {QPoint(0, 0), QPoint(5, 0), QPoint(0, 5), QPoint(5, 5)})
        EXPECT_EQ(image.pixel(corner), blue);
    // These points lie next to the corners or along the edges, so the lines run right up to the
    // blue corner pixels.
    for (QPoint edge : {QPoint(1, 0), QPoint(4, 0), QPoint(0, 1), QPoint(5, 4), QPoint(2, 5)})
        EXPECT_EQ(image.pixel(edge), black);
    EXPECT_EQ(image.pixel(2, 2), blue);
    dark.DeleteObject();
}

} // namespace

namespace {

TEST(ChildWindowRect, RelativeToParentClientArea) {
    CWnd host;
    // The host is placed away from the screen's origin, so screen coordinates returned by mistake
    // would differ from the expected ones.
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPED, 50, 60, 300, 200, nullptr, 0));
    CWnd child;
    ASSERT_TRUE(
        child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 40, 60), &host, 100));
    const RECT want{10, 20, 40, 60};
    RECT r{};
    GetChildWindowRect(&host, &child, &r);
    EXPECT_EQ(CRect(r), CRect(want));
    RECT h{};
    GetChildRectFromHwnd(host.GetSafeHwnd(), child.GetSafeHwnd(), &h);
    EXPECT_EQ(CRect(h), CRect(want));

    RECT s = want;
    ClientRectToScreen(host.GetSafeHwnd(), &s);
    // The client area's origin is asked for instead of assumed to be 50, 60, as a window border
    // could shift it.
    POINT origin{0, 0};
    host.ClientToScreen(&origin);
    EXPECT_EQ(CRect(s), CRect(10 + origin.x, 20 + origin.y, 40 + origin.x, 60 + origin.y));
    // The child goes before the parent it was created in.
    child.DestroyWindow();
    host.DestroyWindow();
}

} // namespace

namespace {

TEST(DrawBevelFrame, StyleTwoDrawsOnlyLeftAndTop) {
    // Three different colours, so a grey line proves that the shadow pen drew it.
    CPen light(PS_SOLID, 1, RGB(255, 255, 255)), shadow(PS_SOLID, 1, RGB(128, 128, 128)),
        dark(PS_SOLID, 1, RGB(0, 0, 0));
    QImage image = Draw(6, 6, [&](CDC& dc) {
        EXPECT_TRUE(DrawBevelFrame(&dc, RECT{0, 0, 6, 6}, 1, 2, 0, 0, 0, 0, 0, nullptr, &light,
                                   &shadow, &dark));
    });
    const QRgb grey = qRgb(128, 128, 128), blue = qRgb(0, 0, 255);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(image.pixel(i, 0), grey) << i;
        EXPECT_EQ(image.pixel(0, i), grey) << i;
    }
    // Starts at 1 because (0, 5) and (5, 0) belong to the left and top lines.
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(image.pixel(i, 5), blue) << i;
        EXPECT_EQ(image.pixel(5, i), blue) << i;
    }
    light.DeleteObject();
    shadow.DeleteObject();
    dark.DeleteObject();
}

} // namespace

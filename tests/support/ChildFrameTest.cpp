// The document frame bases and their rulers in a small MDI program: a view whose
// zoom and scroll the test sets, in a frame on CBaseMDIChildWnd.
#include "platform/core/String.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/KsclMessageLoop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/StatusBarManager.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "support/BaseMDIChildWnd.h"
#include "support/FrameState.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

namespace {

// Holds no data. The template creates documents, frames and views from their runtime classes,
// which is why each of the three needs the DYNCREATE macros.
class CRulerDoc : public CDocument {
    DECLARE_DYNCREATE(CRulerDoc)
};
IMPLEMENT_DYNCREATE(CRulerDoc, CDocument)

// Pixels per ten logical units, and the scroll offset in pixels.
int g_zoom = 4;
// These are globals because the template creates the view and a test cannot hand it values.
// OnPrepareDC reads them at each call, so a new value takes effect at the next query or paint
// without any notification.
int g_scrollX = 0, g_scrollY = 0;

class CRulerView : public CView {
    DECLARE_DYNCREATE(CRulerView)
public:
    // Ten logical units become g_zoom pixels, measured from an origin 10 pixels in, less the
    // scroll. At zoom 4 without scrolling, unit 100 lies at 10 + 100 * 4 / 10 = 50 pixels.
    void OnPrepareDC(CDC* pDC, CPrintInfo*) override {
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(10, 10);
        pDC->SetViewportExt(g_zoom, g_zoom);
        pDC->SetViewportOrg(10 - g_scrollX, 10 - g_scrollY);
    }
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CRulerView, CView)

class CRulerFrame : public CBaseMDIChildWnd {
    DECLARE_DYNCREATE(CRulerFrame)
public:
    // The base class has to finish its part before the rulers are created. Returning -1 from
    // either step makes the creation of the frame fail.
    int OnCreate(LPCREATESTRUCT lpcs) {
        if (CBaseMDIChildWnd::OnCreate(lpcs) == -1) return -1;
        return CreateRulers() ? 0 : -1;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRulerFrame, CBaseMDIChildWnd)
BEGIN_MESSAGE_MAP(CRulerFrame, CBaseMDIChildWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CFrameTestApp : public CWinApp, public CKsclMessageLoop, public CStatusBarManager {
public:
    CFrameTestApp() : CWinApp("ﾃｽﾄ") {}
};

class ChildFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both strings must be registered before the template and LoadFrame are given their
        // numbers.
        StringTable::Add(9101, "ﾌﾚｰﾑ");
        StringTable::Add(9102, "\n文面\n文面\n\n.tsr\n\n");
        app = new CFrameTestApp;
        app->InitApplication();
        app->InitInstance();
        tmpl = new CMultiDocTemplate(9102, RUNTIME_CLASS(CRulerDoc), RUNTIME_CLASS(CRulerFrame),
                                     RUNTIME_CLASS(CRulerView));
        app->AddDocTemplate(tmpl);
        main = new CMDIFrameWnd;
        ASSERT_TRUE(main->LoadFrame(9101));
        app->m_pMainWnd = main;
        main->MoveWindow(0, 0, 640, 480);
        main->ShowWindow(SW_SHOW);
        g_zoom = 4;
        g_scrollX = g_scrollY = 0;
        // The system commands write these flags and later frames read them, so they are cleared
        // here to keep the tests independent of their order.
        g_bPrintPreview = g_bChildMaximized = g_bChildMinimized = FALSE;
    }
    void TearDown() override {
        // The placer is static and may hold a lambda that refers to a finished test's local
        // variables, so it is dropped before anything else happens.
        CMDIChildWndFix::SetFramePlacer(nullptr);
        // A test that stopped early may have left this at 0, which would keep frames from closing.
        app->m_bCanClose = 1;
        if (app->m_pMainWnd) {
            ScriptedMessageBoxes boxes;
            app->m_pMainWnd->SendMessage(WM_CLOSE);
        }
        // What the closing posted is worked off first and the quit request removed after it, or
        // the next test's message handling would start with a quit pending. The application goes
        // last, since those messages may still need it.
        MessageQueue::ProcessPending();
        MessageQueue::ClearQuit();
        delete app;
    }
    // Gives nullptr when no document could be opened or its frame is not a CRulerFrame, so callers
    // check before use. Pending messages are handled before returning, which leaves the frame
    // settled for measuring.
    CRulerFrame* Open() {
        CDocument* doc = tmpl->OpenDocumentFile(nullptr);
        if (!doc) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = doc->GetNextView(pos);
        auto* frame = dynamic_cast<CRulerFrame*>(view->GetParentFrame());
        if (frame) frame->SetActiveView(view);
        MessageQueue::ProcessPending();
        return frame;
    }
    CFrameTestApp* app = nullptr;
    CMultiDocTemplate* tmpl = nullptr;
    CMDIFrameWnd* main = nullptr;
};

} // namespace

TEST(RulerBar, TickSpacingFollowsTheTableOfTheZoom) {
    struct Case {
        // The first value is how many logical units 4 pixels cover. In each row the tick is larger
        // than that, which keeps ticks more than 4 pixels apart, and the label step is a multiple
        // of the tick. Neighbouring rows probe the limits: 5000 still gives 10000, 4999 drops to
        // 5000. Zero and negative values end at the finest step.
        int w, tick, label;
    } cases[] = {
        {6000, 10000, 50000}, {5000, 10000, 50000}, {4999, 5000, 20000}, {2000, 2500, 5000},
        {1999, 2000, 10000},  {500, 1000, 5000},    {200, 250, 2000},    {100, 200, 1000},
        {24, 25, 100},        {20, 25, 100},        {19, 20, 100},       {5, 10, 50},
        {2, 5, 50},           {1, 2, 10},           {0, 1, 10},          {-3, 1, 10}};
    for (const Case& c : cases) {
        int tick = 0, label = 0;
        CRulerBar::StepsFor(c.w, tick, label);
        EXPECT_EQ(tick, c.tick) << c.w;
        EXPECT_EQ(label, c.label) << c.w;
    }
    // Labels show a tenth of the logical value.
    EXPECT_EQ(CRulerBar::LabelText(-150), CString("-15"));
    EXPECT_EQ(CRulerBar::LabelText(1000), CString("100"));
}

TEST_F(ChildFrameTest, RulersFollowZoomAndScroll) {
    CRulerFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->RulersVisible());
    frame->SendMessage(WM_RULER_MARK, 100, 50);
    EXPECT_TRUE(frame->m_bMarkShown);
    // The first positions serve as a baseline. Comparing differences only keeps the test free of
    // the rulers' own offset within the frame.
    const int x = frame->m_wndHRuler.MarkPosition();
    const int y = frame->m_wndVRuler.MarkPosition();
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    g_zoom = 8; // twice as large: 100 units are 80 pixels from the origin instead of 40
    EXPECT_EQ(frame->m_wndHRuler.MarkPosition() - x, 40);
    // The vertical mark is at 50 units, so it moves from 20 to 40 pixels from the origin.
    EXPECT_EQ(frame->m_wndVRuler.MarkPosition() - y, 20);
    g_scrollX = 30;
    g_scrollY = 10;
    // Zoom has added 40 pixels and scrolling takes 30 away; on the vertical ruler it is 20 less
    // 10.
    EXPECT_EQ(frame->m_wndHRuler.MarkPosition() - x, 10);
    EXPECT_EQ(frame->m_wndVRuler.MarkPosition() - y, 10);
    // The spacing of the scale comes from the zoom at each paint.
    (void)frame->m_wndHRuler.GetWidget()->grab();
    EXPECT_EQ(frame->m_wndHRuler.m_nTick, 10); // 4 pixels cover 5 units
    EXPECT_EQ(frame->m_wndHRuler.m_nLabel, 50);
    g_zoom = 1;
    (void)frame->m_wndHRuler.GetWidget()->grab();
    // At zoom 1, 4 pixels cover 40 units, and the next step up in the table is 50 with a label
    // every 250.
    EXPECT_EQ(frame->m_wndHRuler.m_nTick, 50);
    EXPECT_EQ(frame->m_wndHRuler.m_nLabel, 250);

    frame->SendMessage(WM_RULER_MARK_HIDE);
    EXPECT_FALSE(frame->m_wndHRuler.IsMarkShown());
    // A hidden mark reports -1, which is why the checks above ask for at least 0.
    EXPECT_EQ(frame->m_wndHRuler.MarkPosition(), -1);

    g_zoom = 4;
    g_scrollX = g_scrollY = 0;
    frame->SendMessage(WM_RULER_MARK, 100, 50);
    frame->MoveWindow(0, 0, 420, 300);
    MessageQueue::ProcessPending();
    const QImage shot = frame->GetOuterWidget()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
    if (!out.isEmpty()) shot.save(out + "/rulers.png");
}

TEST_F(ChildFrameTest, RulerLabelsAreWrittenOnlyWhereTheyShowWhole) {
    // The arguments are the label's start, its width, the end of the corner box and the end of the
    // ruler. Touching a limit still fits: 90 + 10 is exactly 100, while 95 + 10 goes past it.
    EXPECT_TRUE(CRulerBar::LabelFits(20, 10, 20, 100));
    EXPECT_TRUE(CRulerBar::LabelFits(90, 10, 20, 100));
    EXPECT_FALSE(CRulerBar::LabelFits(15, 10, 20, 100)); // under the corner box
    EXPECT_FALSE(CRulerBar::LabelFits(95, 10, 20, 100)); // over the end

    CRulerFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 420, 300);
    MessageQueue::ProcessPending();
    g_zoom = 8; // a label every 50 units, 40 pixels apart
    frame->SendMessage(WM_RULER_MARK, 0, 0);
    // Marking unit 0 while nothing is scrolled tells where the origin lies. The mark is hidden
    // again before the picture is taken, so that its line is not counted as part of a label.
    const int origin = frame->m_wndHRuler.MarkPosition();
    frame->SendMessage(WM_RULER_MARK_HIDE);
    ASSERT_GT(origin, 0);
    // "-5" centred 2 pixels right of the corner box: it would show half.
    g_scrollX = origin - (CRulerBar::kThickness + 2 + 40);
    const QImage shot = frame->m_wndHRuler.GetWidget()->grab().toImage();
    ASSERT_GT(shot.width(), 80);
    // Sampled as the background colour; a pixel that differs from it counts as written.
    const QRgb face = shot.pixel(CRulerBar::kThickness + 12, 3);
    int written = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = CRulerBar::kThickness + 1; x < CRulerBar::kThickness + 12; ++x)
            written += shot.pixel(x, y) != face;
    EXPECT_EQ(written, 0);
    // The label at the origin is written.
    int zero = 0;
    // The scroll has put the origin 42 pixels past the corner box, inside this range of columns.
    // Without this second count the test would also pass on a ruler that writes no labels at all.
    for (int y = 0; y < 12; ++y)
        for (int x = CRulerBar::kThickness + 30; x < CRulerBar::kThickness + 55; ++x)
            zero += shot.pixel(x, y) != face;
    EXPECT_GT(zero, 0);
}

TEST_F(ChildFrameTest, SystemCommandsKeepTheStateForTheNextFrame) {
    CRulerFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    // Minimizing after maximizing leaves both states set, in the frame as well as in the globals,
    // so the restore below has two states to choose from.
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_TRUE(g_bChildMaximized);
    EXPECT_TRUE(g_bChildMinimized);
    // Restoring a minimized frame clears only its minimized state.
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_TRUE(frame->m_bMaximized);
    EXPECT_FALSE(frame->m_bMinimized);
    EXPECT_TRUE(g_bChildMaximized);
    CRulerFrame* next = Open();
    ASSERT_NE(next, nullptr);
    // A new frame takes its maximized state from the global that the first frame's command left
    // behind.
    EXPECT_TRUE(next->m_bMaximized);
    // While a print preview is shown, system commands are ignored.
    g_bPrintPreview = TRUE;
    next->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_TRUE(next->m_bMaximized);
    g_bPrintPreview = FALSE;
}

TEST_F(ChildFrameTest, PreviewHidesTheRulersAndBringsThemBack) {
    CRulerFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    frame->OnSetPreviewMode(TRUE, nullptr);
    EXPECT_FALSE(frame->RulersVisible());
    frame->OnSetPreviewMode(FALSE, nullptr);
    EXPECT_TRUE(frame->RulersVisible());
    // Switches the rulers off by command, so the second preview starts from hidden rulers and must
    // not bring them up when it ends.
    frame->SendMessage(WM_COMMAND, ID_VIEW_RULERS);
    EXPECT_FALSE(frame->RulersVisible());
    frame->OnSetPreviewMode(TRUE, nullptr);
    frame->OnSetPreviewMode(FALSE, nullptr);
    EXPECT_FALSE(frame->RulersVisible()); // hidden before: hidden after
}

TEST_F(ChildFrameTest, AFrameStaysWhileALongOperationRunsAndTakesItsRecordedPlace) {
    CString asked;
    // Has to be set before Open, because the frame asks for its place while it is being created.
    // The placer gets the name of the view class and fills in position, size and text.
    CMDIChildWndFix::SetFramePlacer(
        [&](CFrameWnd*, CREATESTRUCT& cs, LPCSTR viewClass, CString& text) {
            asked = viewClass;
            cs.x = 20;
            cs.y = 10;
            cs.cx = 300;
            cs.cy = 200;
            text = "表示";
        });
    CRulerFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(asked, CString("CRulerView"));
    EXPECT_EQ(frame->m_strRecordText, CString("表示"));
    CRect rc;
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 300);
    EXPECT_EQ(rc.Height(), 200);

    // The handle is kept because the frame object may be gone after closing; from then on only the
    // handle is asked.
    const HWND hWnd = frame->GetSafeHwnd();
    app->m_bCanClose = 0;
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(hWnd));
    // The close box and the menu bar do not answer while the indicator is open.
    EXPECT_EQ(CPupMDIChildWnd::HitTestDuringWork(HTCLOSE), HTCLOSE);
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(main));
    const UINT panes[] = {ID_SEPARATOR};
    bar.SetIndicators(panes, 1);
    // The indicator is shown in this bar, so it must be known before OpenIndicator. The bar is a
    // local variable, hence the pointer is cleared again before the test ends.
    app->m_pStatusBar = &bar;
    ASSERT_TRUE(app->OpenIndicator("作業中･･･", 10, FALSE, 0));
    EXPECT_EQ(CPupMDIChildWnd::HitTestDuringWork(HTCLOSE), HTCLIENT);
    EXPECT_EQ(CPupMDIChildWnd::HitTestDuringWork(HTMENU), HTCLIENT);
    // The caption keeps its own answer, so the frame can still be moved during the work.
    EXPECT_EQ(CPupMDIChildWnd::HitTestDuringWork(HTCAPTION), HTCAPTION);
    app->CloseIndicator(FALSE, 0);
    app->m_pStatusBar = nullptr;
    app->m_bCanClose = 1;
    frame->SendMessage(WM_CLOSE);
    MessageQueue::ProcessPending();
    EXPECT_FALSE(::IsWindow(hWnd));
}

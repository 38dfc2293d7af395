// The splash window at start-up: the title picture centred over the main frame,
// gone at the first key or click (which it takes) or when its time is up, and
// never there when the command line says "/nologo".
#include "shell/SplashWnd.h"
#include "shell/MainFrame.h"
#include "tests/shell/AppTestSupport.h"

#include <QWidget>

namespace {

class SplashWndTest : public ShellAppFixture {
protected:
    void SetUp() override {
        ShellAppFixture::SetUp();
        qunsetenv("POSTCARD_NOLOGO");
    }
    void TearDown() override {
        ShellAppFixture::TearDown();
        qputenv("POSTCARD_NOLOGO", "1");
    }
};

TEST_F(SplashWndTest, TheTitleShowsOverTheFrameAndTheFirstKeyClosesIt) {
    ASSERT_TRUE(Start());
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    QWidget* w = splash->GetOuterWidget();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), QSize(360, 216));
    const QString out = qEnvironmentVariable("POSTCARD_SHELL_OUT");
    if (!out.isEmpty()) w->grab().save(out + "/splash.png");
    // The key goes to the splash, not on to the frame.
    MSG key{};
    key.hwnd = app->m_pMainWnd->GetSafeHwnd();
    key.message = WM_KEYDOWN;
    key.wParam = 'A';
    EXPECT_TRUE(app->PreTranslateMessage(&key));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(app->PreTranslateMessage(&key));
}

TEST_F(SplashWndTest, ItsTimeEndsItAndASecondOneCanCome) {
    ASSERT_TRUE(Start());
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    CSplashWnd::Current()->SendMessage(WM_TIMER, 1);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    CSplashWnd::ShowSplash(app->m_pMainWnd);
    EXPECT_NE(CSplashWnd::Current(), nullptr);
    MSG click{};
    click.message = WM_LBUTTONDOWN;
    EXPECT_TRUE(CSplashWnd::PreTranslateSplash(&click));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(SplashWndTest, NoLogoOnTheCommandLineShowsNone) {
    ASSERT_TRUE(Start({"/nologo"}));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    MSG key{};
    key.message = WM_KEYDOWN;
    EXPECT_FALSE(CSplashWnd::PreTranslateSplash(&key));
}

} // namespace

/*
 * Shows one splash window, held in g_pSplash, and ends it through HideSplash on the timer, a key
 * or a mouse press. EnableSplash has to come before ShowSplash, which otherwise does nothing. The
 * window owns its object: destroying it leads to PostNcDestroy, which deletes the object, and the
 * destructor clears g_pSplash.
 */
#include "shell/SplashWnd.h"

#include "platform/ui/PaintDC.h"
#include "platform/ui/WinApp.h"

#include <QWidget>

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_PALETTECHANGED()
ON_WM_QUERYNEWPALETTE()
END_MESSAGE_MAP()

namespace {
// Presses on the frame of a window.
constexpr UINT kNcLButtonDown = 0x00A1, kNcRButtonDown = 0x00A4, kNcMButtonDown = 0x00A7;
BOOL g_bSplashEnabled = FALSE;
CSplashWnd* g_pSplash = nullptr;
} // namespace

CSplashWnd::CSplashWnd() : m_palette(this) {}

CSplashWnd::~CSplashWnd() {
    if (g_pSplash == this) g_pSplash = nullptr;
}

void CSplashWnd::EnableSplash(BOOL bEnable) {
    g_bSplashEnabled = bEnable;
}

CSplashWnd* CSplashWnd::Current() {
    return g_pSplash;
}

void CSplashWnd::ShowSplash(CWnd* pMainFrame) {
    if (!g_bSplashEnabled || g_pSplash) return;
    g_pSplash = new CSplashWnd;
    if (!g_pSplash->Create(pMainFrame)) {
        // The global is read again here: if a failed creation has already deleted the object, the
        // destructor has set it to null and this delete does nothing.
        delete g_pSplash;
        g_pSplash = nullptr;
        return;
    }
    // Paints at once instead of waiting for the message loop.
    g_pSplash->UpdateWindow();
}

BOOL CSplashWnd::PreTranslateSplash(const MSG* pMsg) {
    if (!g_pSplash || !pMsg) return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case kNcLButtonDown:
    case kNcRButtonDown:
    case kNcMButtonDown:
        HideSplash();
        return TRUE;
    default:
        return FALSE;
    }
}

void CSplashWnd::HideSplash() {
    if (!g_pSplash) return;
    g_pSplash->DestroyWindow();
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

BOOL CSplashWnd::Create(CWnd* pParentWnd) {
    // Loaded only for its size, and so that a missing picture fails before a window exists;
    // OnCreate loads the one that is painted.
    CKstDIB probe;
    if (!KsdCreateDIBFromResource(kPicture, &probe)) return FALSE;
    return CreateEx(0, "PostcardSplash", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, probe.GetWidth(),
                    probe.GetHeight(), CWnd::SafeHwnd(pParentWnd), 0);
}

QWidget* CSplashWnd::CreateWidget(QWidget* parent, const CREATESTRUCT&) {
    // A window of its own over the frame, without a frame or a task-bar entry.
    auto* w = new QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    return w;
}

void CSplashWnd::PostNcDestroy() {
    delete this;
}

int CSplashWnd::OnCreate(LPCREATESTRUCT lpcs) {
    // Returning -1 here or below makes the creation fail.
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    if (KsdGetSystemPaletteEntryCount() != 0) m_palette.CreateHalftonePalette();
    if (!KsdCreateDIBFromResource(kPicture, &m_dib)) return -1;
    CenterWindow(nullptr);
    SetTimer(1, kShowMilliseconds, nullptr);
    return 0;
}

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    m_palette.SelectPalette(&dc, FALSE);
    m_dib.BltFast(&dc, 0, 0, m_dib.GetWidth(), m_dib.GetHeight());
    m_palette.UnSelectPalette(&dc);
}

void CSplashWnd::OnTimer(UINT_PTR) {
    // This deletes the object, so no member may be used after it.
    HideSplash();
}

void CSplashWnd::OnPaletteChanged(CWnd* pFocusWnd) {
    if (m_palette.OnPaletteChanged(pFocusWnd)) Invalidate(FALSE);
}

BOOL CSplashWnd::OnQueryNewPalette() {
    const BOOL changed = m_palette.OnQueryNewPalette();
    if (changed) Invalidate(FALSE);
    return changed;
}

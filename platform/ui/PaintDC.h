#pragma once
// Device contexts of windows, over the drawing layer's CDC. CPaintDC draws on the
// window while it handles WM_PAINT (the only time Qt lets a widget be painted);
// CClientDC and CWindowDC measure with the window's resolution and draw on an image
// of the client area that never reaches the screen (draw in OnPaint instead).
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

#include <QImage>
#include <memory>

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint{};
};

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd = nullptr;
    std::unique_ptr<QPainter> m_windowPainter;
    QImage m_fallback;
};

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd = nullptr;
    QImage m_image;
};

class CWindowDC : public CClientDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd) {}
};

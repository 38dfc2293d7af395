#pragma once
// The logical-to-device mapping of a device context: mapping mode, window and
// viewport origins and extents, with the integer arithmetic of Windows.
#include "platform/gdi/GdiTypes.h"

#include <QTransform>

// Device coordinates stay within 27 bits either side of zero, as on Windows;
// nothing beyond them draws. Readers of stored coordinates refuse larger ones,
// so that sums and differences of two coordinates always fit in a LONG.
constexpr LONG kDeviceCoordLimit = LONG(1) << 27;

class CMapping {
public:
    // dpiX, dpiY: the device's pixels per inch (the fixed modes scale by them).
    explicit CMapping(int dpiX = 96, int dpiY = 96);
    void SetDeviceResolution(int dpiX, int dpiY);

    int GetMapMode() const { return m_mode; }
    int SetMapMode(int mode); // the previous mode, 0 for an unknown one
    CPoint GetWindowOrg() const { return m_windowOrg; }
    CPoint GetViewportOrg() const { return m_viewportOrg; }
    CSize GetWindowExt() const { return m_windowExt; }
    CSize GetViewportExt() const { return m_viewportExt; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetViewportOrg(int x, int y);
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint OffsetViewportOrg(int dx, int dy);
    // Extents change only in the isotropic and anisotropic modes (else the
    // previous extent is answered and nothing changes); a zero extent is refused.
    CSize SetWindowExt(int cx, int cy);
    CSize SetViewportExt(int cx, int cy);
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);

    // Points round to the nearest device unit, halves upwards.
    CPoint LPtoDP(POINT p) const;
    CPoint DPtoLP(POINT p) const;
    // Sizes as the framework's CDC::LPtoDP(LPSIZE): magnitudes, rounded.
    CSize LPtoDP(SIZE s) const;
    CSize DPtoLP(SIZE s) const;
    // Exact (unrounded) conversions, for text and curves.
    double LPtoDPX(double x) const;
    double LPtoDPY(double y) const;
    double ScaleX() const; // device units per logical unit, signed
    double ScaleY() const;
    QTransform Transform() const;

    bool operator==(const CMapping& o) const = default;

private:
    void FixIsotropic();

    int m_mode = MM_TEXT;
    int m_dpiX, m_dpiY;
    CPoint m_windowOrg, m_viewportOrg;
    CSize m_windowExt{1, 1}, m_viewportExt{1, 1};
};

// a * b / c rounded half away from zero, as MulDiv; -1 when c is 0.
int MulDiv(int a, int b, int c);

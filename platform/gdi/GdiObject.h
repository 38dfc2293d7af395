#pragma once
// Drawing objects: handles with their data, and the framework's wrappers.
#include "platform/core/Object.h"
#include "platform/gdi/GdiTypes.h"

#include <QImage>
#include <QRegion>

#include <memory>
#include <vector>

struct CFontSpec;

// What a handle stands for. Selected objects keep a reference, so deleting an
// object that a device context still holds never leaves it dangling.
struct GdiHandleData {
    int type = 0; // OBJ_PEN ...
    int refs = 1;
    bool stock = false;
    bool deleted = false;
    class CGdiObject* wrapper = nullptr; // the permanent object attached, if any
    std::unique_ptr<class CGdiObject> temporary;
    LOGPEN pen;
    LOGBRUSH brush;
    QImage pattern; // BS_PATTERN brushes: the pattern; bitmaps: the pixels
    int bitsPixel = 32;
    LOGFONT font;
    std::shared_ptr<const CFontSpec> spec; // resolved on first use
    QRegion region;
    std::vector<PALETTEENTRY> palette;
    class CDC* selectedInto = nullptr; // the memory DC a bitmap is selected into
    // A DIB section: the caller's rows, kept alike with the pixels drawn on.
    std::unique_ptr<struct CPackedDib> dib;

    GdiHandleData();
    ~GdiHandleData();
};
struct HPEN__ : GdiHandleData {};
struct HBRUSH__ : GdiHandleData {};
struct HFONT__ : GdiHandleData {};
struct HBITMAP__ : GdiHandleData {};
struct HRGN__ : GdiHandleData {};
struct HPALETTE__ : GdiHandleData {};

namespace Gdi {
// A handle that has not been deleted (or is a stock object).
bool IsLive(HGDIOBJ h);
void AddRef(HGDIOBJ h);
void Release(HGDIOBJ h);
// The resolved font of a font handle; handles of the same LOGFONT share it.
const CFontSpec& FontSpec(HFONT h);
const std::shared_ptr<const CFontSpec>& SharedFontSpec(HFONT h);
} // namespace Gdi

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int index, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirect(const LOGFONT* lf);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapFromImage(const QImage& image, int bitsPixel = 32);
HRGN CreateRectRgn(int l, int t, int r, int b);
HRGN CreateEllipticRgn(int l, int t, int r, int b);
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode);
HPALETTE CreatePalette(const LOGPALETTE* lp);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ h);
int GetObjectType(HGDIOBJ h);
int GetObject(HGDIOBJ h, int size, void* out);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
// The pixels of a bitmap handle, shared with the handle (nullptr for others).
QImage* BitmapImage(HBITMAP h);
// A bitmap whose rows (1, 4, 8, 24 or 32 bits, BI_RGB) the caller reads and
// writes through *bits while device contexts draw on it.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                         void* section = nullptr, DWORD offset = 0);
namespace Gdi {
// The caller's rows into the pixels drawn on, and back.
void DibToImage(HBITMAP h);
void ImageToDib(HBITMAP h);
} // namespace Gdi
// Makes what was drawn visible in the rows of every DIB section.
BOOL GdiFlush();

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // The object attached to the handle, or a temporary one of the handle's
    // class that lives as long as the handle; null for a null handle.
    static CGdiObject* FromHandle(HGDIOBJ h);
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* out) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int index);
    BOOL UnrealizeObject() { return m_hObject != nullptr; }
    BOOL operator==(const CGdiObject& o) const { return m_hObject == o.m_hObject; }
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* lp);
    int GetLogPen(LOGPEN* lp) const { return GetObject(sizeof(LOGPEN), lp); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int index, COLORREF color);
    BOOL CreatePatternBrush(class CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb);
    BOOL CreateSysColorBrush(int index);
    int GetLogBrush(LOGBRUSH* lb) const { return GetObject(sizeof(LOGBRUSH), lb); }
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCTSTR face);
    // Height in tenths of a point, converted for the device (or 72 dpi units
    // of the screen when pDC is null), as the framework does.
    BOOL CreatePointFont(int pointSize, LPCTSTR face, class CDC* pDC = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lf, class CDC* pDC = nullptr);
    int GetLogFont(LOGFONT* lf) const { return GetObject(sizeof(LOGFONT), lf); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* FromHandle(HBITMAP h) {
        return static_cast<CBitmap*>(CGdiObject::FromHandle(h));
    }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
    BOOL CreateCompatibleBitmap(class CDC* pDC, int width, int height);
    BOOL CreateFromImage(const QImage& image, int bitsPixel = 32);
    int GetBitmap(BITMAP* bm) const { return GetObject(sizeof(BITMAP), bm); }
    CSize GetBitmapDimension() const;
    QImage* Image() const { return BitmapImage(*this); }
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateRectRgnIndirect(LPCRECT rc) {
        return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
    }
    BOOL CreateEllipticRgn(int l, int t, int r, int b);
    BOOL CreateEllipticRgnIndirect(LPCRECT rc) {
        return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
    }
    BOOL CreatePolygonRgn(const POINT* pts, int count, int fillMode);
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* other) const;
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT rc) const;
    int GetRgnBox(LPRECT rc) const;
    void SetRectRgn(int l, int t, int r, int b);
    const QRegion& Region() const;
};

// Palettes are kept for the calls; true-colour devices draw without them.
class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    static CPalette* FromHandle(HPALETTE h) {
        return static_cast<CPalette*>(CGdiObject::FromHandle(h));
    }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    BOOL CreatePalette(const LOGPALETTE* lp);
    BOOL CreateHalftonePalette(class CDC* pDC);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* in);
    UINT GetNearestPaletteIndex(COLORREF color) const;
    BOOL ResizePalette(UINT count);
};

// Colours as Qt draws them (a PALETTERGB or palette index falls back to its RGB).
inline QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline COLORREF FromQRgb(QRgb c) {
    return RGB(BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c)));
}

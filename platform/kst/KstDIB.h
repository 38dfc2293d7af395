#pragma once
// CKstDIB: the maker's device-independent bitmap (1 or 24 bits per pixel,
// bottom-up BGR rows) with drawing onto device contexts, and the bitmap
// functions around it: load from a file, an archive or a resource, copy,
// mask, blurred mask, rotate.
#include "platform/core/Object.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PackedDib.h"

#include <memory>

class CArchive;
class CKstPalette;

// One transfer of CKstDIB::Blt.
struct KSTDIBBLT {
    DWORD dwFlags = 0;  // KSTDIBBLT_COLORS: use pColors for the bitmap's colour table
    CDC* pDC = nullptr; // target
    int nMode = 1;      // 1 stretch to rcDst
    RECT rcSrc;         // pixels of the bitmap, top-down
    RECT rcDst;         // logical units of the target
    DWORD dwRop = SRCCOPY;
    const RGBQUAD* pColors = nullptr; // two entries for a one-bit bitmap
};
constexpr DWORD KSTDIBBLT_COLORS = 0x00000002;

class CKstDIB : public CObject {
    DECLARE_DYNAMIC(CKstDIB)
public:
    // mode: the bitmap mode of the holder (a device-bitmap cache on Windows);
    // drawing is the same either way.
    explicit CKstDIB(int mode = 0);
    ~CKstDIB() override;
    CKstDIB(const CKstDIB&) = delete;
    CKstDIB& operator=(const CKstDIB&) = delete;

    // A new bitmap: white for 24 bits, black and white colours for one bit.
    BOOL Create(int width, int height, int bitCount = 24, CKstPalette* palette = nullptr);
    BOOL CreateFromPacked(const CPackedDib& dib);
    BOOL CreateFromImage(const QImage& image, int bitCount = 24);
    void Destroy();
    BOOL IsEmpty() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetBitCount() const;
    CSize GetSize() const { return CSize(GetWidth(), GetHeight()); }
    int GetRowBytes() const;
    BYTE* GetBits();
    const BITMAPINFOHEADER* GetInfoHeader() const;
    RGBQUAD* GetColors();
    int GetColorCount() const;
    void SetColors(const RGBQUAD* colors, int count);
    const CPackedDib& Packed() const;
    QImage ToImage() const;
    void Fill(COLORREF color);
    CKstPalette* GetPalette() const { return m_palette; }
    void SetPalette(CKstPalette* palette) { m_palette = palette; }
    int GetMode() const { return m_mode; }

    // A device context drawing into the bitmap; its pixels come back to the
    // bitmap on ReleaseDC (and before the bitmap is read or drawn).
    CDC* GetDC();
    void ReleaseDC();

    // The whole bitmap stretched into a logical rectangle with SRCCOPY.
    BOOL BltFast(CDC* pDC, int x, int y, int cx, int cy, BOOL screen = TRUE);
    BOOL Blt(const KSTDIBBLT* blt);
    BOOL Copy(const CKstDIB& source);

    // BMP files, and the BMP form inside archives.
    BOOL LoadFile(LPCTSTR path);
    BOOL SaveFile(LPCTSTR path);
    void Serialize(CArchive& ar) override;

private:
    void Sync() const;

    int m_mode;
    mutable CPackedDib m_dib;
    CKstPalette* m_palette = nullptr;
    std::unique_ptr<CDC> m_dc;
    std::unique_ptr<CBitmap> m_bitmap;
};

BOOL KsdCreateDIBFromFile(LPCTSTR path, CKstDIB* dib);
BOOL KsdCreateDIBFromArchive(CArchive& ar, CKstDIB* dib);
// A bitmap resource ":/bitmaps/<name>.bmp" (or the number as the name).
BOOL KsdCreateDIBFromResource(LPCTSTR name, CKstDIB* dib);
BOOL KsdCreateDIBFromResource(UINT id, CKstDIB* dib);
// A copy at the given depth (0: the source's), carrying the palette.
BOOL KsdCopyDIB(CKstDIB* dest, const CKstDIB* source, int bitCount = 0,
                CKstPalette* palette = nullptr);
// A one-bit mask: white where the source has the transparent colour, black elsewhere.
BOOL KsdCreateMaskDIB(const CKstDIB* source, CKstDIB* mask, COLORREF transparent);
// Softens the mask's edge inwards over `amount` pixels: the mask becomes a
// 24-bit grey ramp from black at the edge to white, so the AND and OR of the
// callers fade the picture out towards the edge.
BOOL KsdBokashiMaskDIB(CKstDIB* picture, CKstDIB* mask, int amount);
// The bitmap turned by quarter turns counter-clockwise (1: 90 degrees).
BOOL KsdRollingDIB(const CKstDIB* source, CKstDIB* dest, int quarterTurns = 1);

#pragma once
// CDIBFile: one device-independent bitmap in a movable memory block laid out as
// a packed DIB (info header, colour table or the three colour masks of a
// bit-field bitmap, pixel rows), read and written as a BMP file through an
// archive. CDisplayDIB adds the logical palette of its colours and drawing
// onto a device context. The design clipboard turns another program's bitmap
// into a BMP file with them.
#include "platform/core/Object.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Clipboard.h"

#include <memory>

class CArchive;
class CDC;
class CFile;

class CDIBFile : public CObject {
    DECLARE_DYNAMIC(CDIBFile)
public:
    CDIBFile();
    ~CDIBFile() override;
    CDIBFile(const CDIBFile&) = delete;
    CDIBFile& operator=(const CDIBFile&) = delete;

    // BMP file: written with an info header; read with an info or a core
    // header, bit fields only with the standard masks of 16 and 32 bits.
    // Damaged files raise CArchiveException or CFileException::endOfFile.
    void Serialize(CArchive& ar) override;
    virtual void Free();
    // A new, zeroed bitmap of the header's size; the old one is freed. Sizes
    // beyond what any reader accepts are refused (FALSE); a failed allocation
    // raises the memory exception.
    virtual BOOL Create(const BITMAPINFOHEADER* pHeader);

    void SaveToFile(CFile* pFile);
    // Copies a packed DIB (info or core header) whose colours and pixels the
    // block holds; FALSE for anything else.
    BOOL LoadFromPackedDIB(HGLOBAL hPacked);

    BOOL IsEmpty() const { return m_pInfo == nullptr; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetColorCount() const;
    const BITMAPINFOHEADER* GetInfo() const { return m_pInfo; }
    RGBQUAD* GetColors() const;
    const BYTE* GetBits() const { return m_pBits; }
    // The block itself (header, colours, pixels), as a packed DIB.
    HGLOBAL GetHandle() const { return m_hDIB; }
    size_t GetBlockSize() const;

    // Colours of a bit depth: 2, 16, 256, else 0.
    static int ColorsOfDepth(int nBitCount);
    // |height| × the row of 32-bit units.
    static DWORD ImageSizeOf(const BITMAPINFOHEADER& header);

protected:
    HGLOBAL m_hDIB = nullptr;
    int m_nLocks = 0;
    BOOL m_bOwner = FALSE;
    BITMAPINFOHEADER* m_pInfo = nullptr;
    BYTE* m_pBits = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nHeaderSize = 0;

private:
    // The pixel bytes of a bitmap of the header; false for a size or depth
    // that no reader accepts.
    static bool PlanImage(const BITMAPINFOHEADER& h, DWORD* pImage);
    void Read(CArchive& ar);
    void Write(CArchive& ar) const;
};

class CDisplayDIB : public CDIBFile {
    DECLARE_DYNAMIC(CDisplayDIB)
public:
    CDisplayDIB();
    // Bitmap mode: the bitmap is also kept as a device bitmap compatible with
    // the reference device context, made again whenever the bits or the
    // palette change, and drawn from it (never into a metafile).
    explicit CDisplayDIB(CDC* pReference);
    ~CDisplayDIB() override;

    void Serialize(CArchive& ar) override;
    void Free() override;
    BOOL Create(const BITMAPINFOHEADER* pHeader) override;
    // The palette of the bitmap: from pPalette (whose colours then become the
    // colour table), else from the colour table; a bitmap without one gets the
    // display's palette size of default colours, none on a true-colour display.
    virtual BOOL SetPalette(const LOGPALETTE* pPalette, BOOL bForce = FALSE);

    // The whole bitmap drawn into the rectangle, or at its own size from the
    // device context's origin without one.
    virtual BOOL RenderTo(CDC* pDC, const RECT* pDst);
    // The palette of the display that bitmap mode draws with (a copy is
    // kept); null gives the bitmap's own palette back.
    virtual BOOL SetDisplayPalette(const CPalette* pPalette);

    BOOL CreateFromPackedDIB(HGLOBAL hPacked);
    // The source rectangle (pixels, both edges inclusive without a target)
    // copied into the target, or to the same place without one.
    BOOL Draw(CDC* pDC, const RECT* pSrc, const RECT* pDst);

    BOOL IsBitmapMode() const { return m_pMemDC != nullptr; }
    // The device bitmap of bitmap mode (null outside it or without bits).
    CBitmap* GetDeviceBitmap() const { return m_pDeviceBitmap.get(); }
    CPalette* GetPalette() const { return m_pPalette.get(); }
    CPalette* GetDisplayPalette() const { return m_pDisplayPalette.get(); }
    // The palette drawing selects: the display palette in bitmap mode when one
    // is set, else the bitmap's.
    CPalette* GetPaletteInUse() const;
    int GetRowBytes() const { return m_nRowBytes; }
    int GetResolutionX() const { return m_nDpiX; }
    int GetResolutionY() const { return m_nDpiY; }

    // The default colours of a palette of 2, 16 or 256 entries (the twenty
    // static colours first); false for any other count.
    static bool DefaultColors(int nEntries, PALETTEENTRY* pOut);

private:
    void RefreshDeviceBitmap();

    std::unique_ptr<CPalette> m_pPalette;
    std::unique_ptr<CDC> m_pMemDC;
    std::unique_ptr<CBitmap> m_pDeviceBitmap;
    std::unique_ptr<CPalette> m_pDisplayPalette;
    int m_nDeviceBits = 32;
    int m_nRowBytes = 0;
    int m_nDpiX = 0;
    int m_nDpiY = 0;
};

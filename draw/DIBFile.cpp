/*
 * Keeps a bitmap in one locked global block, fills it from BMP archives or packed DIBs, writes it
 * out as BMP and draws it through GDI. Both ways in work out an info header and pass it to the
 * virtual Create, which sizes the block and sets the cached pointers; colours and pixels are
 * copied in afterwards. In the drawing class the palette and device bitmap therefore match the new
 * bits only after SetPalette has run, which Serialize and CreateFromPackedDIB take care of. Free
 * drops the block with what was derived from it, and Create calls it before taking a new one.
 */
#include "draw/DIBFile.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/PackedDib.h"
#include "platform/ui/Clipboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CDIBFile, CObject)
IMPLEMENT_DYNAMIC(CDisplayDIB, CDIBFile)

namespace {

constexpr WORD kBmpType = 0x4D42; // "BM"
constexpr DWORD kInfoSize = 40;
constexpr DWORD kCoreSize = 12;
constexpr DWORD kFileHeaderSize = 14;
constexpr UINT kPiece = 1024;

bool KnownDepth(int nBitCount) {
    switch (nBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// Bytes the header of a packed DIB takes before its pixels: the info header,
// its colours, and the three masks of a bit-field bitmap.
DWORD TableBytes(const BITMAPINFOHEADER& h, int nColors) {
    // A 256-colour bitmap takes 40 + 4 * 256 = 1064 bytes here, a bit-field one without colours 40
    // + 12 = 52.
    return kInfoSize + 4 * DWORD(nColors) + (h.biCompression == BI_BITFIELDS ? 12 : 0);
}

// Fills the whole buffer or throws: a short read means the archive has ended, so callers never go
// on with half an entry or row.
void ReadExactly(CArchive& ar, void* p, UINT n) {
    auto* out = static_cast<BYTE*>(p);
    while (n > 0) {
        const UINT piece = std::min(n, kPiece);
        if (ar.Read(out, piece) != piece) AfxThrowArchiveException(CArchiveException::endOfFile);
        out += piece;
        n -= piece;
    }
}

// DefaultColors depends on this order. Its sixteen-colour set leaves out entries 8 to 11, and its
// 256-colour palette puts the first ten entries at the start and the last ten at the end.
const PALETTEENTRY kStatic20[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

} // namespace

// ------------------------------------------------------------------ CDIBFile

CDIBFile::CDIBFile() = default;

// A destructor does not reach a derived override, so the call names this class's version;
// CDisplayDIB has released its own additions in its destructor by then.
CDIBFile::~CDIBFile() {
    CDIBFile::Free();
}

int CDIBFile::ColorsOfDepth(int nBitCount) {
    switch (nBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Bits are rounded up to bytes, then bytes to a multiple of four: 5 pixels of 24 bits are 120
// bits, 15 bytes, stored as 16. A negative height marks top-down rows and counts by its absolute
// value. The steps use 64 bits because width times depth can exceed an int.
DWORD CDIBFile::ImageSizeOf(const BITMAPINFOHEADER& h) {
    const qint64 row = ((qint64(h.biBitCount) * h.biWidth + 7) / 8 + 3) / 4 * 4;
    return DWORD(std::abs(qint64(h.biHeight)) * row);
}

// Derived from the size of the block's header part: 1064 gives (1064 - 40) / 4 = 256 colours, and
// a bit-field header of 52 gives 3 - 3 = 0, so masks never count as colours.
int CDIBFile::GetColorCount() const {
    if (!m_pInfo) return 0;
    return int((DWORD(m_nHeaderSize) - kInfoSize) / 4) -
           (m_pInfo->biCompression == BI_BITFIELDS ? 3 : 0);
}

// In a bit-field bitmap this address holds the three masks, and Read and LoadFromPackedDIB store
// them through it.
RGBQUAD* CDIBFile::GetColors() const {
    return m_pInfo ? reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(m_pInfo) + kInfoSize)
                   : nullptr;
}

// GlobalSize may report more than was asked for, so this can exceed header plus pixels.
size_t CDIBFile::GetBlockSize() const {
    return m_hDIB ? GlobalSize(m_hDIB) : 0;
}

// Locks are undone before the block is released, and only an owned block is released. With the
// members cleared, a second call does nothing.
void CDIBFile::Free() {
    if (m_hDIB && m_bOwner) {
        for (; m_nLocks > 0; --m_nLocks)
            GlobalUnlock(m_hDIB);
        GlobalFree(m_hDIB);
    }
    m_hDIB = nullptr;
    m_nLocks = 0;
    m_bOwner = FALSE;
    m_pInfo = nullptr;
    m_pBits = nullptr;
    m_nWidth = m_nHeight = m_nHeaderSize = 0;
}

bool CDIBFile::PlanImage(const BITMAPINFOHEADER& h, DWORD* pImage) {
    const qint64 height = std::abs(qint64(h.biHeight));
    // Sizes come from files and other programs: nothing is allocated for a
    // picture no reader accepts.
    if (!KnownDepth(h.biBitCount) || !BmpFile::PixelsAllowed(h.biWidth, height)) return false;
    if (h.biCompression == BI_BITFIELDS && h.biBitCount != 16 && h.biBitCount != 32) return false;
    const DWORD computed = ImageSizeOf(h);
    *pImage = computed;
    // Plain and bit-field bitmaps use the computed size whatever the header states. Compressed
    // rows cannot be sized from the dimensions, so their stated size is taken within a limit: for
    // 100 by 100 pixels of 8 bits, computed as 10000 bytes, up to 24096.
    if (h.biSizeImage != 0 && h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) {
        // Run-length rows can grow past the plain ones by their escapes only.
        if (qint64(h.biSizeImage) > 2 * qint64(computed) + 4096) return false;
        *pImage = h.biSizeImage;
    }
    return true;
}

// A refused header leaves the present bitmap as it was, since Free runs only after the plan has
// passed. The header is copied first, so pHeader may even point into the block that is about to be
// freed.
BOOL CDIBFile::Create(const BITMAPINFOHEADER* pHeader) {
    if (!pHeader) return FALSE;
    BITMAPINFOHEADER h = *pHeader;
    DWORD image = 0;
    if (!PlanImage(h, &image)) return FALSE;
    // Zero stands for the full table of the depth. An 8-bit header with 0 gets 256 entries, a
    // 4-bit one stating 200 is cut to 16, and a 24-bit one keeps a stated count up to 256.
    int colors = h.biClrUsed ? int(std::min<DWORD>(h.biClrUsed, 256)) : ColorsOfDepth(h.biBitCount);
    if (h.biBitCount <= 8) colors = std::min(colors, ColorsOfDepth(h.biBitCount));
    // Bit-field bitmaps keep their three masks where the colours would stand.
    if (h.biCompression == BI_BITFIELDS) colors = 0;
    // Being virtual, this also drops the palette, device bitmap and cached figures of a
    // CDisplayDIB; a derived Create has to set its values after the base one returns.
    Free();
    const DWORD table = TableBytes(h, colors);
    const size_t total = size_t(table) + image;
    m_hDIB = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, total);
    if (!m_hDIB) AfxThrowMemoryException();
    m_bOwner = TRUE;
    // The lock stays until Free. The memory is movable, and m_pInfo and m_pBits remain valid only
    // while it is locked.
    auto* p = static_cast<BYTE*>(GlobalLock(m_hDIB));
    if (!p) {
        Free();
        AfxThrowMemoryException();
    }
    ++m_nLocks;
    // The stored header describes the block as built, not as passed in; Write and the copying
    // loops rely on its biSizeImage to stay within the pixels.
    h.biSize = kInfoSize;
    h.biSizeImage = image;
    h.biClrUsed = DWORD(colors);
    std::memcpy(p, &h, kInfoSize);
    m_pInfo = reinterpret_cast<BITMAPINFOHEADER*>(p);
    m_nHeaderSize = int(table);
    m_pBits = p + table;
    m_nWidth = h.biWidth;
    // The sign is kept, so code that needs a row count takes the absolute value.
    m_nHeight = h.biHeight;
    return TRUE;
}

void CDIBFile::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        Write(ar);
    else
        Read(ar);
}

// Parses the whole file into local variables and calls Create last, so a short or damaged file
// throws while the old bitmap is still in place. The archive is only read forward; consumed tracks
// the position in the file so that the pixel offset can be reached by skipping.
void CDIBFile::Read(CArchive& ar) {
    WORD type = 0, reserved1 = 0, reserved2 = 0;
    DWORD fileSize = 0, offset = 0, headerSize = 0;
    ar >> type >> fileSize >> reserved1 >> reserved2 >> offset;
    if (type != kBmpType) AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> headerSize;
    BITMAPINFOHEADER h{};
    // The file header and the size field make 18 bytes; the rest of an info header brings this to
    // 54, that of a core header to 26.
    DWORD consumed = kFileHeaderSize + 4;
    bool core = false;
    if (headerSize == kInfoSize) {
        LONG width = 0, height = 0;
        WORD planes = 0, bits = 0;
        ar >> width >> height >> planes >> bits;
        ar >> h.biCompression >> h.biSizeImage;
        LONG xppm = 0, yppm = 0;
        ar >> xppm >> yppm >> h.biClrUsed >> h.biClrImportant;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = planes;
        h.biBitCount = bits;
        h.biXPelsPerMeter = xppm;
        h.biYPelsPerMeter = yppm;
        consumed += kInfoSize - 4;
    } else {
        WORD width = 0, height = 0, planes = 0, bits = 0;
        ar >> width >> height >> planes >> bits;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = WORD(planes * bits);
        h.biCompression = BI_RGB;
        consumed += kCoreSize - 4;
        core = true;
    }
    h.biSize = kInfoSize;
    DWORD masks[3] = {0, 0, 0};
    if (h.biCompression == BI_BITFIELDS) {
        ar >> masks[0] >> masks[1] >> masks[2];
        consumed += 12;
        if (!BmpFile::StandardMasks(h.biBitCount, masks))
            AfxThrowArchiveException(CArchiveException::badIndex);
    }
    // The count is not cut to the depth here, because the stated entries stand in the file and
    // must be read past. A 4-bit file stating 200 colours has all 200 read, and the copy after
    // Create keeps the first 16.
    const int nColors =
        h.biCompression == BI_BITFIELDS
            ? 0
            : (h.biClrUsed ? int(std::min<DWORD>(h.biClrUsed, 256)) : ColorsOfDepth(h.biBitCount));
    std::vector<RGBQUAD> colors;
    for (int i = 0; i < nColors; ++i) {
        BYTE entry[4] = {0, 0, 0, 0};
        // Colours behind a core header are three bytes each, without the fourth filler byte.
        const UINT n = core ? 3 : 4;
        ReadExactly(ar, entry, n);
        colors.push_back(RGBQUAD{entry[0], entry[1], entry[2], 0});
        consumed += n;
    }
    // The pixels start at the stated offset, never inside what was read.
    if (offset < consumed) AfxThrowArchiveException(CArchiveException::badIndex);
    for (BYTE skip[kPiece]; consumed < offset;) {
        const UINT n = UINT(std::min<DWORD>(offset - consumed, kPiece));
        ReadExactly(ar, skip, n);
        consumed += n;
    }
    // A picture of a size or depth no reader takes is a damaged file too.
    DWORD image = 0;
    if (!PlanImage(h, &image)) AfxThrowArchiveException(CArchiveException::badIndex);
    // The pixels are read in pieces into a buffer that grows only with the
    // bytes the file holds, so a stated size past its end allocates nothing.
    std::vector<BYTE> pixels;
    for (DWORD done = 0; done < image;) {
        const UINT n = UINT(std::min<DWORD>(image - done, kPiece));
        pixels.resize(pixels.size() + n);
        ReadExactly(ar, pixels.data() + done, n);
        done += n;
    }
    // The new block has an empty colour table and zeroed pixels until the copies below. A device
    // bitmap made during this call shows those zeros, which is why CDisplayDIB::Serialize calls
    // SetPalette afterwards.
    if (!Create(&h)) AfxThrowArchiveException(CArchiveException::badIndex);
    if (h.biCompression == BI_BITFIELDS) std::memcpy(GetColors(), masks, sizeof masks);
    std::copy_n(colors.begin(), std::min<size_t>(colors.size(), size_t(GetColorCount())),
                GetColors());
    std::memcpy(m_pBits, pixels.data(), std::min<size_t>(pixels.size(), m_pInfo->biSizeImage));
}

void CDIBFile::Write(CArchive& ar) const {
    if (!m_pInfo) AfxThrowArchiveException(CArchiveException::generic);
    const BITMAPINFOHEADER& h = *m_pInfo;
    const DWORD header = DWORD(m_nHeaderSize);
    // The pixel offset is the block's header part plus 14, so 1064 + 14 = 1078 for 256 colours.
    ar << kBmpType << DWORD(h.biSizeImage + header + kFileHeaderSize) << WORD(0) << WORD(0)
       << DWORD(header + kFileHeaderSize);
    ar << h.biSize << LONG(h.biWidth) << LONG(h.biHeight) << WORD(h.biPlanes) << WORD(h.biBitCount)
       << h.biCompression << h.biSizeImage << LONG(h.biXPelsPerMeter) << LONG(h.biYPelsPerMeter)
       << h.biClrUsed << h.biClrImportant;
    // The colours or masks already lie in the file's layout behind the info header and go out
    // unchanged.
    const BYTE* p = reinterpret_cast<const BYTE*>(m_pInfo) + kInfoSize;
    ar.Write(p, header - kInfoSize);
    for (DWORD done = 0; done < h.biSizeImage;) {
        const UINT n = UINT(std::min<DWORD>(h.biSizeImage - done, kPiece));
        ar.Write(m_pBits + done, n);
        done += n;
    }
}

void CDIBFile::SaveToFile(CFile* pFile) {
    CArchive ar(pFile, CArchive::store, 4096);
    Serialize(ar);
    ar.Close();
}

// Both header kinds are turned into one info header, while colors points behind the original one.
// That pointer also tells whether a header was recognised: a block under four bytes or with
// another header size leaves it null, and the result is FALSE with the present bitmap kept.
BOOL CDIBFile::LoadFromPackedDIB(HGLOBAL hPacked) {
    if (!hPacked) return FALSE;
    const auto* p = static_cast<const BYTE*>(GlobalLock(hPacked));
    if (!p) return FALSE;
    const size_t size = GlobalSize(hPacked);
    BOOL ok = FALSE;
    try {
        DWORD first = 0;
        if (size >= 4) std::memcpy(&first, p, 4);
        BITMAPINFOHEADER h{};
        const BYTE* colors = nullptr;
        size_t entry = 4;
        if (first == kInfoSize && size >= kInfoSize) {
            std::memcpy(&h, p, kInfoSize);
            colors = p + kInfoSize;
        } else if (first == kCoreSize && size >= kCoreSize) {
            BITMAPCOREHEADER c{};
            std::memcpy(&c, p, kCoreSize);
            h.biSize = kInfoSize;
            h.biWidth = c.bcWidth;
            h.biHeight = c.bcHeight;
            h.biPlanes = 1;
            h.biBitCount = WORD(c.bcPlanes * c.bcBitCount);
            h.biClrUsed = DWORD(ColorsOfDepth(h.biBitCount));
            colors = p + kCoreSize;
            entry = 3;
        }
        // The block must hold the colours and pixels its header announces.
        if (colors && Create(&h)) {
            const int n = GetColorCount();
            const size_t tableIn = entry * size_t(n) + (h.biCompression == BI_BITFIELDS ? 12 : 0);
            const size_t start = size_t(colors - p) + tableIn;
            // A 24-bit picture of 10 by 10 needs 40 header bytes and 10 rows of 32, so a block
            // under 360 bytes is turned down. Create has replaced the old bitmap by now, and the
            // object ends up empty.
            if (start + m_pInfo->biSizeImage <= size) {
                RGBQUAD* out = GetColors();
                if (h.biCompression == BI_BITFIELDS) std::memcpy(out, colors, 12);
                for (int i = 0; i < n; ++i) {
                    const BYTE* c = colors + entry * size_t(i);
                    out[i] = RGBQUAD{c[0], c[1], c[2], 0};
                }
                std::memcpy(m_pBits, p + start, m_pInfo->biSizeImage);
                ok = TRUE;
            } else {
                Free();
            }
        }
    } catch (CException* e) {
        // Create throws when memory runs out; callers get FALSE instead, and the source block is
        // still unlocked below.
        e->Delete();
        Free();
    }
    GlobalUnlock(hPacked);
    return ok;
}

// ------------------------------------------------------------------ CDisplayDIB

CDisplayDIB::CDisplayDIB() = default;

// Without a usable reference m_pMemDC stays null and the object behaves as if made by the default
// constructor: Draw works from the bits.
CDisplayDIB::CDisplayDIB(CDC* pReference) {
    if (!pReference || pReference->GetKind() == CDC::kMetafile) return;
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateCompatibleDC(pReference)) return;
    m_pMemDC = std::move(dc);
    // The device bitmap has the reference's pixels (a new memory device
    // context holds a one-bit bitmap until another is selected).
    m_nDeviceBits = pReference->GetDeviceCaps(BITSPIXEL) * pReference->GetDeviceCaps(PLANES);
}

// Free comes first so that the device bitmap goes before the memory device context. The display
// palette is released here and not in Free, because it stays in force from one bitmap to the next.
CDisplayDIB::~CDisplayDIB() {
    CDisplayDIB::Free();
    m_pDisplayPalette.reset();
    m_pMemDC.reset();
}

void CDisplayDIB::Free() {
    // The device bitmap goes with the bits; the mode stays for the next ones.
    m_pDeviceBitmap.reset();
    m_pPalette.reset();
    m_nRowBytes = m_nDpiX = m_nDpiY = 0;
    CDIBFile::Free();
}

CPalette* CDisplayDIB::GetPaletteInUse() const {
    if (IsBitmapMode() && m_pDisplayPalette) return m_pDisplayPalette.get();
    return m_pPalette.get();
}

// The bits, the colour table and the palette in use must be final before this call, as the device
// bitmap is a converted copy of them. On failure the pointer stays null and Draw falls back to the
// bits.
void CDisplayDIB::RefreshDeviceBitmap() {
    m_pDeviceBitmap.reset();
    if (!m_pMemDC || !m_pInfo || !m_pBits || m_nWidth <= 0) return;
    const int height = std::abs(m_nHeight);
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateBitmap(m_nWidth, height, 1, UINT(m_nDeviceBits), nullptr)) return;
    CBitmap* old = m_pMemDC->SelectObject(bitmap.get());
    CPalette* palette = GetPaletteInUse();
    CPalette* oldPalette = palette ? m_pMemDC->SelectPalette(palette, TRUE) : nullptr;
    // Colours are matched against the realized palette while the bits are converted, so this must
    // precede the transfer.
    if (palette) m_pMemDC->RealizePalette();
    const int rows = m_pMemDC->SetDIBitsToDevice(
        0, 0, DWORD(m_nWidth), DWORD(height), 0, 0, 0, UINT(height), m_pBits,
        reinterpret_cast<const BITMAPINFO*>(m_pInfo), DIB_RGB_COLORS);
    if (oldPalette) m_pMemDC->SelectPalette(oldPalette, TRUE);
    // The bitmap is selected out again here, as in Draw, because GDI objects must not be deleted
    // while a device context holds them.
    m_pMemDC->SelectObject(old);
    if (rows > 0) m_pDeviceBitmap = std::move(bitmap);
}

BOOL CDisplayDIB::SetDisplayPalette(const CPalette* pPalette) {
    m_pDisplayPalette.reset();
    if (pPalette) {
        const int n = pPalette->GetEntryCount();
        if (n <= 0) return FALSE;
        // LOGPALETTE already contains one entry, so this leaves room for one more than n.
        std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(n), 0);
        auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(n);
        pPalette->GetPaletteEntries(0, UINT(n), lp->palPalEntry);
        auto copy = std::make_unique<CPalette>();
        if (!copy->CreatePalette(lp)) return FALSE;
        m_pDisplayPalette = std::move(copy);
    }
    // Runs for a null palette too, so that the device bitmap returns to the bitmap's own colours.
    RefreshDeviceBitmap();
    return TRUE;
}

BOOL CDisplayDIB::RenderTo(CDC* pDC, const RECT* pDst) {
    if (!m_pInfo) return FALSE;
    // Without a target Draw takes the right and bottom edges as the last pixels included, with one
    // as lying just past the end: a bitmap 100 wide passes 99 here and 100 below.
    const CRect whole(0, 0, m_nWidth - 1, std::abs(m_nHeight) - 1);
    if (!pDst) return Draw(pDC, &whole, nullptr);
    const CRect source(0, 0, m_nWidth, std::abs(m_nHeight));
    return Draw(pDC, &source, pDst);
}

BOOL CDisplayDIB::Create(const BITMAPINFOHEADER* pHeader) {
    // Row size and resolutions were zeroed by Free inside this call, so a header without a
    // resolution leaves them at 0.
    if (!CDIBFile::Create(pHeader)) return FALSE;
    m_nRowBytes = int(((qint64(m_pInfo->biBitCount) * m_nWidth + 7) / 8 + 3) / 4 * 4);
    // Pixels per metre become pixels per inch: 3780 * 0.0254 = 96.012, rounded to 96.
    auto dpi = [](LONG perMetre) { return int(std::lround(perMetre * 0.0254)); };
    if (m_pInfo->biXPelsPerMeter) m_nDpiX = dpi(m_pInfo->biXPelsPerMeter);
    if (m_pInfo->biYPelsPerMeter) m_nDpiY = dpi(m_pInfo->biYPelsPerMeter);
    RefreshDeviceBitmap();
    return TRUE;
}

void CDisplayDIB::Serialize(CArchive& ar) {
    CDIBFile::Serialize(ar);
    // The palette, and in bitmap mode the device bitmap, of the bits read.
    if (ar.IsLoading()) SetPalette(nullptr);
}

bool CDisplayDIB::DefaultColors(int nEntries, PALETTEENTRY* pOut) {
    switch (nEntries) {
    case 2:
        pOut[0] = PALETTEENTRY{0, 0, 0, 0};
        pOut[1] = PALETTEENTRY{255, 255, 255, 0};
        return true;
    case 16: {
        // The sixteen colours of the VGA: black, the dark ones, silver, gray,
        // the bright ones, white.
        const int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 16, 17, 18, 19};
        for (int i = 0; i < 16; ++i)
            pOut[i] = kStatic20[order[i]];
        return true;
    }
    case 256: {
        // The first ten static colours, a colour cube of six levels, a grey
        // ramp, the last ten static colours.
        int n = 0;
        for (int i = 0; i < 10; ++i)
            pOut[n++] = kStatic20[i];
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    pOut[n++] = PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0};
        // Ten static and 216 cube colours fill entries 0 to 225. Twenty greys from 8 to 8 + 19 *
        // 12 = 236 take 226 to 245, which leaves exactly ten places.
        while (n < 246) {
            const BYTE grey = BYTE(8 + (n - 226) * 12);
            pOut[n++] = PALETTEENTRY{grey, grey, grey, 0};
        }
        for (int i = 10; i < 20; ++i)
            pOut[n++] = kStatic20[i];
        return true;
    }
    default:
        return false;
    }
}

// The new palette is created before the colour table or m_pPalette is touched, so when that fails
// both keep their old contents.
BOOL CDisplayDIB::SetPalette(const LOGPALETTE* pPalette, BOOL) {
    if (!m_pInfo) return FALSE;
    // Declared outside the block that fills it, because pPalette may point into it until the
    // colours have been copied below.
    std::vector<BYTE> storage;
    const int nTable = GetColorCount();
    if (!pPalette) {
        int entries = nTable;
        if (entries == 0) {
            // Only a display of palette colours needs one for a true-colour bitmap.
            CDC screen;
            if (screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr) &&
                (screen.GetDeviceCaps(RASTERCAPS) & RC_PALETTE))
                entries = screen.GetDeviceCaps(SIZEPALETTE);
        }
        // A bitmap without a table on a true-colour display ends here. That counts as success, and
        // the device bitmap is still made again since the bits may be new.
        if (entries <= 0) {
            m_pPalette.reset();
            RefreshDeviceBitmap();
            return TRUE;
        }
        storage.assign(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(entries), 0);
        auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(entries);
        if (nTable > 0) {
            const RGBQUAD* c = GetColors();
            for (int i = 0; i < entries; ++i)
                lp->palPalEntry[i] = PALETTEENTRY{c[i].rgbRed, c[i].rgbGreen, c[i].rgbBlue, 0};
        } else if (!DefaultColors(entries, lp->palPalEntry)) {
            m_pPalette.reset();
            RefreshDeviceBitmap();
            return TRUE;
        }
        pPalette = lp;
    }
    auto palette = std::make_unique<CPalette>();
    if (!palette->CreatePalette(pPalette)) return FALSE;
    RGBQUAD* c = GetColors();
    // PALETTEENTRY starts with red, RGBQUAD with blue. Without a colour table nTable is 0 and
    // nothing is written, which keeps the masks or pixels at that address intact; a palette
    // shorter than the table changes only its first entries.
    for (int i = 0; i < std::min<int>(nTable, pPalette->palNumEntries); ++i) {
        const PALETTEENTRY& e = pPalette->palPalEntry[i];
        c[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
    m_pPalette = std::move(palette);
    RefreshDeviceBitmap();
    return TRUE;
}

// LoadFromPackedDIB alone leaves a CDisplayDIB without a palette and with a device bitmap made
// before the pixels arrived; SetPalette completes both.
BOOL CDisplayDIB::CreateFromPackedDIB(HGLOBAL hPacked) {
    try {
        if (!LoadFromPackedDIB(hPacked)) return FALSE;
        // The cached sizes follow the bitmap just copied.
        m_nRowBytes = int(((qint64(m_pInfo->biBitCount) * m_nWidth + 7) / 8 + 3) / 4 * 4);
        return SetPalette(nullptr);
    } catch (CException* e) {
        e->Delete();
        Free();
        return FALSE;
    }
}

// Takes one of four routes: from the device bitmap or from the bits, each stretched into a target
// or copied to the same place. The result is FALSE when GDI reports nothing drawn.
BOOL CDisplayDIB::Draw(CDC* pDC, const RECT* pSrc, const RECT* pDst) {
    if (!pDC || !m_pInfo || !m_pBits) return FALSE;
    const int saved = pDC->SaveDC();
    const bool metafile = pDC->GetKind() == CDC::kMetafile;
    // A metafile keeps the palette it was given: it gets a copy of its own.
    CPalette* palette = GetPaletteInUse();
    std::unique_ptr<CPalette> copy;
    if (palette && metafile) {
        const int n = palette->GetEntryCount();
        std::vector<BYTE> storage(
            sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(std::max(n, 1)), 0);
        auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(n);
        palette->GetPaletteEntries(0, UINT(n), lp->palPalEntry);
        copy = std::make_unique<CPalette>();
        // If the copy cannot be made, the picture is recorded without a palette.
        palette = copy->CreatePalette(lp) ? copy.get() : nullptr;
    }
    CPalette* old = palette ? pDC->SelectPalette(palette, TRUE) : nullptr;
    if (palette) pDC->RealizePalette();
    // When shrinking, this mode drops surplus rows and columns; the default one combines their
    // values bitwise, which spoils colours.
    pDC->SetStretchBltMode(COLORONCOLOR);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(m_pInfo);
    const int height = std::abs(m_nHeight);
    CRect src = pSrc ? CRect(pSrc) : CRect(0, 0, m_nWidth - 1, height - 1);
    int done = 0;
    if (m_pDeviceBitmap && m_pMemDC && !metafile) {
        CBitmap* oldBitmap = m_pMemDC->SelectObject(m_pDeviceBitmap.get());
        CPalette* oldMemPalette = palette ? m_pMemDC->SelectPalette(palette, TRUE) : nullptr;
        if (pDst) {
            const CRect dst(pDst);
            done = pDC->StretchBlt(dst.left, dst.top, dst.Width(), dst.Height(), m_pMemDC.get(),
                                   src.left, src.top, src.Width(), src.Height(), SRCCOPY);
        } else {
            done = pDC->BitBlt(src.left, src.top, src.Width() + 1, src.Height() + 1, m_pMemDC.get(),
                               src.left, src.top, SRCCOPY);
        }
        if (oldMemPalette) m_pMemDC->SelectPalette(oldMemPalette, TRUE);
        m_pMemDC->SelectObject(oldBitmap);
    } else if (pDst) {
        // The source cut to the bitmap; rows count from the bitmap's bottom edge.
        src.IntersectRect(src, CRect(0, 0, m_nWidth, height));
        const CRect dst(pDst);
        // A source wholly outside the bitmap draws nothing, so done stays 0 and the caller gets
        // FALSE.
        if (!src.IsRectEmpty())
            done = pDC->StretchDIBits(dst.left, dst.top, dst.Width(), dst.Height(), src.left,
                                      height - src.bottom, src.Width(), src.Height(), m_pBits, info,
                                      DIB_RGB_COLORS, SRCCOPY);
    } else {
        // Both edges are included: rows 10 to 29 of a bitmap 100 high are 20 rows, beginning 100 -
        // 29 - 1 = 70 rows above its bottom edge.
        const int w = src.Width() + 1, h = src.Height() + 1;
        done = pDC->SetDIBitsToDevice(src.left, src.top, DWORD(w), DWORD(h), src.left,
                                      height - src.bottom - 1, 0, UINT(height), m_pBits, info,
                                      DIB_RGB_COLORS);
    }
    // The old palette goes back before the function ends, since the metafile's copy is destroyed
    // there and must no longer be selected.
    if (old) pDC->SelectPalette(old, TRUE);
    pDC->RestoreDC(saved);
    return done != 0;
}

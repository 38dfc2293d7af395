#pragma once
// A device-independent bitmap as Windows keeps it in memory: the info header,
// the colour table and the pixel rows (bottom-up unless the height is
// negative, each row padded to 32 bits), with the BMP file form around it.
#include "platform/gdi/GdiTypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

struct CPackedDib {
    BITMAPINFOHEADER header;
    std::vector<RGBQUAD> colors;
    DWORD masks[3] = {0, 0, 0}; // bit fields of 16- and 32-bit BI_BITFIELDS
    std::vector<BYTE> bits;

    bool IsEmpty() const { return bits.empty(); }
    int Width() const { return header.biWidth; }
    int Height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
    int BitCount() const { return header.biBitCount; }
    int RowBytes() const { return DibRowBytes(header.biWidth, header.biBitCount); }
    // The row of the picture's top-to-bottom index y.
    BYTE* Row(int y);
    const BYTE* Row(int y) const;

    // A blank DIB of 1, 4, 8, 24 or 32 bits; 1 bit gets black and white.
    static bool Create(CPackedDib& out, int width, int height, int bitCount);
    // The packed form: header, colours (and masks), rows.
    QByteArray ToPacked() const;
    static bool FromPacked(const BYTE* data, size_t size, CPackedDib& out,
                           QString* error = nullptr);

    QImage ToImage() const;
    // 1 bit: dark pixels black; 8 bits: grey levels; 24 or 32 bits: colour.
    static CPackedDib FromImage(const QImage& image, int bitCount = 24);
};

namespace BmpFile {

// Reads a BMP file: info (40 or more bytes) or core (12) headers, colour
// tables of four or three bytes, bit fields of 16 and 32 bits with the
// standard masks only, uncompressed or RLE rows. A damaged file gives false
// and a reason, never a crash or a huge allocation.
bool Read(const QByteArray& file, CPackedDib& out, QString* error = nullptr);
// The masks of bit-field bitmaps that readers accept: 5-5-5 and 5-6-5 for
// 16 bits, 8-8-8 for 32.
bool StandardMasks(int bitCount, const DWORD masks[3]);
// Writes a BMP file with an info header.
QByteArray Write(const CPackedDib& dib);
// Limits of what is read.
constexpr int kMaxSide = 32768;
constexpr qint64 kMaxBytes = qint64(512) * 1024 * 1024;
// The largest picture any reader of outside bytes accepts (BMP files, DIBs in
// archives, metafiles and on the clipboard, and every image file the image
// filter opens): 100 megapixels, width times height, checked before the
// pixels are allocated. Two 400-megabyte images at most are made of it.
constexpr qint64 kMaxPixels = 100'000'000;
inline bool PixelsAllowed(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxPixels / height;
}

} // namespace BmpFile

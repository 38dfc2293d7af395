/*
 * Converts bitmaps between BMP files, packed DIBs in memory and QImage, with CPackedDib as the
 * form in the middle. Parsing and size checks sit in BmpFile::Read: FromPacked puts a file header
 * in front of its block and hands it there, and Write does the reverse around ToPacked. Read
 * expands run-length data and leaves plain rows, so ToImage only has to deal with pixel depths and
 * masks. ToImage and FromImage reach pixels through Row, which hides whether the rows are stored
 * bottom-up or top-down.
 */
#include "platform/gdi/PackedDib.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian reader over a borrowed buffer of n bytes. A read past the end returns 0 and clears
// ok, which is never set again, so several fields can be read in a row and ok tested once
// afterwards.
struct In {
    const BYTE* d;
    size_t n;
    bool ok = true;
    DWORD U32(size_t at) {
        if (at + 4 > n) return ok = false, 0;
        return DWORD(d[at]) | DWORD(d[at + 1]) << 8 | DWORD(d[at + 2]) << 16 |
               DWORD(d[at + 3]) << 24;
    }
    WORD U16(size_t at) {
        if (at + 2 > n) return ok = false, 0;
        return WORD(d[at] | d[at + 1] << 8);
    }
};

void Put16(QByteArray& out, WORD v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}
void Put32(QByteArray& out, DWORD v) {
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// Number of colour table entries: biClrUsed capped at 256 when it is set, otherwise the full table
// for the depth, so 4 bits give 16 and 24 bits give none. A 24-bit image with biClrUsed set still
// has a table that must be stepped over.
int ColourCount(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed) return int(std::min<DWORD>(h.biClrUsed, 256));
    return h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
}

// Returns false so that callers can report and leave in one statement; error may be null.
bool Fail(QString* error, const char* why) {
    if (error) *error = QString::fromUtf8(why);
    return false;
}

using BmpFile::StandardMasks;

// Expands RLE8 or RLE4 rows into uncompressed ones.
bool DecodeRle(const BYTE* src, size_t size, CPackedDib& dib, bool four) {
    // The sizes come from dib's header, so the caller must have set the header and allocated
    // zeroed bits before this runs.
    int w = dib.Width(), h = dib.Height();
    int x = 0, y = 0; // y counts from the bottom row
    size_t i = 0;
    // Drops pixels outside the picture, so damaged runs cannot write beyond the buffer. The row
    // index is used as it stands because storage is bottom-up too. With four bits, even columns
    // take the high half of the byte and odd columns the low half.
    auto set = [&](int px, int py, BYTE v) {
        if (px < 0 || px >= w || py < 0 || py >= h) return;
        BYTE* row = dib.bits.data() + size_t(py) * size_t(dib.RowBytes());
        if (four)
            row[px / 2] =
                BYTE(px % 2 ? (row[px / 2] & 0xF0) | (v & 0x0F) : (row[px / 2] & 0x0F) | (v << 4));
        else
            row[px] = v;
    };
    while (i + 1 < size) {
        BYTE count = src[i], value = src[i + 1];
        i += 2;
        // Encoded run: count pixels from one value byte. In RLE4 the two halves alternate, so
        // count 3 with value 0x5A gives 5, A, 5.
        if (count) {
            for (int k = 0; k < count; ++k)
                set(x++, y, four ? ((k % 2) ? value & 0x0F : value >> 4) : value);
            // Pixels past the end of a row are dropped, so x need not grow beyond it.
            x = std::min(x, w);
            continue;
        }
        // A zero count makes the second byte an escape: 0 ends the row, 1 ends the picture, 2
        // moves the position, and 3 or more is the length of a literal run.
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (i + 1 >= size) return false;
            // The move is right and up. Pixels jumped over keep the zero they were allocated with.
            x += src[i];
            y += src[i + 1];
            i += 2;
        } else {
            size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (i + bytes > size) return false;
            for (int k = 0; k < value; ++k) {
                BYTE v =
                    four ? ((k % 2) ? src[i + size_t(k / 2)] & 0x0F : src[i + size_t(k / 2)] >> 4)
                         : src[i + size_t(k)];
                set(x++, y, v);
            }
            // Literal runs are padded to an even length: five RLE4 pixels take 3 bytes and advance
            // i by 4.
            i += (bytes + 1) & ~size_t(1);
        }
        x = std::min(x, w);
        // Rows beyond the top have nothing left to draw, so decoding stops and still counts as
        // success.
        if (y > h) return true;
    }
    // Data that ends without an end marker is accepted, with the remaining pixels left at zero.
    return true;
}

} // namespace

// Takes y counted from the top of the picture. A negative biHeight means the top row is stored
// first; otherwise, in a picture 10 high, y 0 is stored row 9. There is no range check on y.
BYTE* CPackedDib::Row(int y) {
    int row = header.biHeight < 0 ? y : Height() - 1 - y;
    return bits.data() + size_t(row) * size_t(RowBytes());
}

const BYTE* CPackedDib::Row(int y) const {
    return const_cast<CPackedDib*>(this)->Row(y);
}

// Makes a zero-filled bottom-up bitmap with a default palette. Out is left as it was when the size
// or depth is refused; 16 bits is not among the accepted depths.
bool CPackedDib::Create(CPackedDib& out, int width, int height, int bitCount) {
    if (width <= 0 || height <= 0 || width > BmpFile::kMaxSide || height > BmpFile::kMaxSide)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    out = CPackedDib();
    out.header.biWidth = width;
    out.header.biHeight = height;
    out.header.biBitCount = WORD(bitCount);
    out.header.biSizeImage = DWORD(DibRowBytes(width, bitCount)) * DWORD(height);
    out.bits.assign(out.header.biSizeImage, 0);
    if (bitCount == 1) out.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    if (bitCount == 8)
        for (int i = 0; i < 256; ++i)
            out.colors.push_back(RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0});
    // Sixteen even greys: a step of 17 takes index 15 to exactly 255.
    if (bitCount == 4)
        for (int i = 0; i < 16; ++i)
            out.colors.push_back(RGBQUAD{BYTE(i * 17), BYTE(i * 17), BYTE(i * 17), 0});
    out.header.biClrUsed = DWORD(out.colors.size());
    return true;
}

// Lays out the header, then masks if the compression uses them, then colours, then pixels. The
// size and count fields are rewritten from the actual vectors, so they agree with what follows
// even if the stored header is stale.
QByteArray CPackedDib::ToPacked() const {
    QByteArray out;
    BITMAPINFOHEADER h = header;
    h.biSize = 40;
    h.biClrUsed = DWORD(colors.size());
    h.biSizeImage = DWORD(bits.size());
    out.append(reinterpret_cast<const char*>(&h), 40);
    if (h.biCompression == BI_BITFIELDS)
        for (DWORD m : masks)
            Put32(out, m);
    for (const RGBQUAD& q : colors)
        out.append(reinterpret_cast<const char*>(&q), 4);
    out.append(reinterpret_cast<const char*>(bits.data()), qsizetype(bits.size()));
    return out;
}

bool CPackedDib::FromPacked(const BYTE* data, size_t size, CPackedDib& out, QString* error) {
    // A packed DIB is a BMP file without its 14-byte file header.
    QByteArray file;
    Put16(file, BMP_SIGNATURE);
    // The file header's 14 bytes come first, in field order: signature, total size, four reserved
    // bytes, then the pixel offset, which needs the colour table size worked out below.
    Put32(file, DWORD(size + 14));
    Put32(file, 0);
    In in{data, size};
    DWORD hs = in.U32(0);
    if (!in.ok) return Fail(error, "too short");
    BITMAPINFOHEADER h;
    size_t colourBytes = 0;
    if (hs == 12) {
        WORD bpp = in.U16(10);
        // Core headers have no used-colours field, so the table is always full, at three bytes a
        // colour: 8 bits give 768.
        colourBytes = bpp <= 8 ? size_t(3) << bpp : 0;
    } else {
        if (size < 40) return Fail(error, "too short");
        std::memcpy(&h, data, 40);
        colourBytes = size_t(ColourCount(h)) * 4 + (h.biCompression == BI_BITFIELDS ? 12 : 0);
    }
    Put32(file, DWORD(14 + hs + colourBytes));
    file.append(reinterpret_cast<const char*>(data), qsizetype(size));
    return BmpFile::Read(file, out, error);
}

// An empty bitmap gives a null image. Depths up to 8 set index and are looked up after the switch;
// deeper ones write the pixel directly.
QImage CPackedDib::ToImage() const {
    if (IsEmpty()) return QImage();
    int w = Width(), h = Height(), bpp = BitCount();
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        const BYTE* r = Row(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int index = -1;
            switch (bpp) {
            case 1:
                index = (r[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                index = (r[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                break;
            case 8:
                index = r[x];
                break;
            case 16: {
                WORD v = WORD(r[x * 2] | r[x * 2 + 1] << 8);
                // Read lets through only two 16-bit mask sets, so the green mask alone tells 5-6-5
                // from 5-5-5. Scaling by 255/31 or 255/63 maps the largest field value to full
                // 255.
                bool six = header.biCompression == BI_BITFIELDS && masks[1] == 0x7E0;
                if (six)
                    out[x] =
                        qRgb((v >> 11) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31);
                else
                    out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31,
                                  (v & 31) * 255 / 31);
                break;
            }
            case 24:
                out[x] = qRgb(r[x * 3 + 2], r[x * 3 + 1], r[x * 3]);
                break;
            case 32:
                // Stored order is blue, green, red; the fourth byte is ignored and the pixel is
                // opaque.
                out[x] = qRgb(r[x * 4 + 2], r[x * 4 + 1], r[x * 4]);
                break;
            default:
                out[x] = 0xFF000000;
            }
            if (index >= 0) {
                // An index beyond a short colour table is drawn black instead of reading past its
                // end.
                RGBQUAD q = size_t(index) < colors.size() ? colors[size_t(index)] : RGBQUAD{};
                out[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
        }
    }
    if (header.biXPelsPerMeter > 0) image.setDotsPerMeterX(header.biXPelsPerMeter);
    if (header.biYPelsPerMeter > 0) image.setDotsPerMeterY(header.biYPelsPerMeter);
    return image;
}

// Depths other than 1, 8 and 32 become 24. A null or oversized source returns an empty bitmap.
CPackedDib CPackedDib::FromImage(const QImage& source, int bitCount) {
    CPackedDib dib;
    if (source.isNull() ||
        !Create(dib, source.width(), source.height(),
                bitCount == 1 || bitCount == 8 || bitCount == 32 ? bitCount : 24))
        return dib;
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < dib.Height(); ++y) {
        BYTE* r = dib.Row(y);
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < dib.Width(); ++x) {
            QRgb c = in[x];
            switch (dib.BitCount()) {
            case 1:
                // Bits start at zero, so only light pixels need setting; index 1 is white in the
                // palette Create made. The leftmost pixel is the top bit.
                if (qGray(c) >= 128) r[x / 8] |= BYTE(0x80 >> (x % 8));
                break;
            case 8:
                // The 8-bit palette from Create is a grey ramp, so the grey level is itself the
                // index.
                r[x] = BYTE(qGray(c));
                break;
            case 24:
                r[x * 3] = BYTE(qBlue(c)), r[x * 3 + 1] = BYTE(qGreen(c)),
                      r[x * 3 + 2] = BYTE(qRed(c));
                break;
            case 32:
                r[x * 4] = BYTE(qBlue(c)), r[x * 4 + 1] = BYTE(qGreen(c)),
                      r[x * 4 + 2] = BYTE(qRed(c));
                break;
            }
        }
    }
    if (source.dotsPerMeterX() > 0) dib.header.biXPelsPerMeter = source.dotsPerMeterX();
    if (source.dotsPerMeterY() > 0) dib.header.biYPelsPerMeter = source.dotsPerMeterY();
    return dib;
}

namespace BmpFile {

// Parses and checks a whole BMP. Out is reset only once the header has passed, and a later failure
// can leave it partly filled, so use it only when this returns true.
bool Read(const QByteArray& file, CPackedDib& out, QString* error) {
    In in{reinterpret_cast<const BYTE*>(file.constData()), size_t(file.size())};
    if (in.U16(0) != BMP_SIGNATURE || !in.ok) return Fail(error, "not a BMP file");
    DWORD offBits = in.U32(10);
    DWORD hs = in.U32(14);
    if (!in.ok) return Fail(error, "truncated header");
    BITMAPINFOHEADER h;
    size_t colourSize = 4;
    if (hs == 12) {
        // The core header: 16-bit sizes, three-byte colours.
        h.biWidth = in.U16(18);
        h.biHeight = in.U16(20);
        h.biPlanes = 1;
        // Planes times bits is checked before it is narrowed to 16 bits, where a large product
        // could wrap to a valid depth.
        const DWORD depth = DWORD(in.U16(22)) * in.U16(24);
        if (depth > 32) return Fail(error, "unsupported depth");
        h.biBitCount = WORD(depth);
        h.biCompression = BI_RGB;
        colourSize = 3;
    } else if (hs >= 40 && hs < 1024) {
        if (size_t(file.size()) < 54) return Fail(error, "truncated header");
        std::memcpy(&h, file.constData() + 14, 40);
    } else {
        return Fail(error, "unknown header size");
    }
    if (!in.ok) return Fail(error, "truncated header");
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return Fail(error, "unsupported depth");
    // Must come before the negation below, since the most negative height has no positive
    // counterpart.
    if (h.biHeight < -kMaxSide) return Fail(error, "bad size");
    int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return Fail(error, "bad size");
    qint64 rowBytes = DibRowBytes(width, bpp);
    // The product is taken in 64 bits so that it cannot wrap before the limit is compared.
    if (rowBytes * height > kMaxBytes || !PixelsAllowed(width, height))
        return Fail(error, "too large");
    size_t at = 14 + hs;
    out = CPackedDib();
    if (h.biCompression == BI_BITFIELDS) {
        for (int i = 0; i < 3; ++i)
            out.masks[i] = in.U32(at + size_t(i) * 4);
        if (!in.ok || !StandardMasks(bpp, out.masks)) return Fail(error, "unsupported bit fields");
        if (hs == 40) at += 12;
    } else if (h.biCompression == BI_RLE8   ? bpp != 8
               : h.biCompression == BI_RLE4 ? bpp != 4
                                            : h.biCompression != BI_RGB) {
        return Fail(error, "unsupported compression");
    }
    int colours = hs == 12 ? (bpp <= 8 ? 1 << bpp : 0) : ColourCount(h);
    for (int i = 0; i < colours; ++i) {
        size_t c = at + size_t(i) * colourSize;
        if (c + colourSize > size_t(file.size())) return Fail(error, "truncated colour table");
        const BYTE* p = in.d + c;
        out.colors.push_back(RGBQUAD{p[0], p[1], p[2], 0});
    }
    h.biSize = 40;
    h.biClrUsed = DWORD(colours);
    h.biPlanes = 1;
    size_t image = size_t(rowBytes) * size_t(height);
    size_t pixelsAt = offBits;
    // A missing or impossible offset falls back to the end of the colour table: a 40-byte header
    // with two colours puts the pixels at 14 + 40 + 8 = 62.
    if (pixelsAt == 0 || pixelsAt > size_t(file.size()))
        pixelsAt = at + size_t(colours) * colourSize;
    // Also a header that claims more than the file holds lands here.
    if (pixelsAt > size_t(file.size())) return Fail(error, "truncated pixels");
    const BYTE* src = in.d + pixelsAt;
    size_t available = size_t(file.size()) - pixelsAt;
    const bool rle = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
    // The pixels must be there before room is made for them; a short last row
    // is common, a missing picture is not.
    if (!rle && available + size_t(rowBytes) < image) return Fail(error, "truncated pixels");
    out.bits.assign(image, 0);
    if (rle) {
        // The decoder reads its size and depth from out.header, so this has to be set before the
        // call, unlike the plain path.
        out.header = h;
        out.header.biHeight = height; // RLE rows are bottom-up
        if (!DecodeRle(src, available, out, h.biCompression == BI_RLE4))
            return Fail(error, "damaged run-length data");
        // The rows are now expanded, so the header must no longer announce run-length data to
        // ToPacked or ToImage.
        out.header.biCompression = BI_RGB;
    } else {
        std::memcpy(out.bits.data(), src, std::min(available, image));
        out.header = h;
    }
    out.header.biSizeImage = DWORD(image);
    return true;
}

QByteArray Write(const CPackedDib& dib) {
    QByteArray packed = dib.ToPacked();
    QByteArray out;
    Put16(out, BMP_SIGNATURE);
    Put32(out, DWORD(14 + packed.size()));
    Put16(out, 0);
    Put16(out, 0);
    // Pixels are the last part of the packed block, so their file offset is the total length less
    // their own size.
    Put32(out, DWORD(14 + packed.size() - qsizetype(dib.bits.size())));
    out.append(packed);
    return out;
}

} // namespace BmpFile

// Accepts the 5-5-5 and 5-6-5 layouts at 16 bits and plain blue-green-red order at 32. ToImage
// decodes just these, so a new mask set needs a matching case there.
bool BmpFile::StandardMasks(int bpp, const DWORD m[3]) {
    if (bpp == 16)
        return (m[0] == 0x7C00 && m[1] == 0x3E0 && m[2] == 0x1F) ||
               (m[0] == 0xF800 && m[1] == 0x7E0 && m[2] == 0x1F);
    if (bpp == 32) return m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF;
    return false;
}

/*
 * Feeds hand-built and random BMP files to BmpFile::Read and bare DIBs to CPackedDib::FromPacked,
 * then checks either the decoded pixels or the refusal. Bytes writes fields one after another, so
 * the order of calls is the file layout: file header, info header, colours or masks, pixels. Two
 * later tests also watch allocation sizes, since a damaged header must be turned away before
 * memory is taken for the pixels it promises.
 */
#include "platform/gdi/PackedDib.h"
#include "tests/AllocationWatch.h"

#include <gtest/gtest.h>

namespace {

// Little-endian bytes of hand-made files.
struct Bytes {
    QByteArray b;
    // Each call returns the object itself, so fields chain in file order. The wider forms write
    // the low half first: u16(0x4D42) appends 0x42 and then 0x4D, the letters BM.
    Bytes& u8(int v) { return b.append(char(v)), *this; }
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(DWORD v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
};

// A BMP file header with an info header of the given fields.
Bytes InfoBmp(int w, int h, int bpp, DWORD compression, DWORD colours, DWORD offBits) {
    Bytes f;
    // The file header takes 2 + 4 + 4 + 4 = 14 bytes. The file size is left at 0, which the reader
    // accepts; offBits counts from the start of the file.
    f.u16(0x4D42).u32(0).u32(0).u32(offBits);
    f.u32(40)
        .u32(DWORD(w))
        .u32(DWORD(h))
        .u16(1)
        .u16(bpp)
        .u32(compression)
        .u32(0)
        .u32(2835)
        .u32(2835)
        .u32(colours)
        .u32(0);
    return f;
}

TEST(PackedDib, OneBitInfoHeader) {
    Bytes f = InfoBmp(3, 2, 1, BI_RGB, 2, 14 + 40 + 8);
    f.u32(0x000000).u32(0xFFFFFF);
    // Rows are stored bottom first and padded to four bytes. 0xA0 is 1010 0000, so its three
    // pixels are colours 1, 0 and 1.
    f.u8(0xA0).u8(0).u8(0).u8(0); // bottom row: white, black, white
    f.u8(0x40).u8(0).u8(0).u8(0); // top row: black, white, black
    CPackedDib dib;
    QString why;
    ASSERT_TRUE(BmpFile::Read(f.b, dib, &why)) << why.toStdString();
    QImage image = dib.ToImage();
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
}

TEST(PackedDib, CoreHeaderWithEightBitsGetsFourByteColours) {
    Bytes f;
    // Colours after a core header have three bytes, 768 in total; reading widens them to four with
    // the reserved byte at 0. Entry 200 has blue 200 and red 55, which pixel (1, 0) must show.
    f.u16(0x4D42).u32(0).u32(0).u32(14 + 12 + 768);
    f.u32(12).u16(2).u16(1).u16(1).u16(8);
    for (int i = 0; i < 256; ++i)
        f.u8(i).u8(0).u8(255 - i); // blue, green, red
    f.u8(7).u8(200).u8(0).u8(0);
    CPackedDib dib;
    ASSERT_TRUE(BmpFile::Read(f.b, dib));
    ASSERT_EQ(dib.colors.size(), 256u);
    EXPECT_EQ(dib.header.biSize, 40u);
    EXPECT_EQ(dib.colors[7].rgbBlue, 7);
    EXPECT_EQ(dib.colors[7].rgbRed, 248);
    EXPECT_EQ(dib.colors[7].rgbReserved, 0);
    EXPECT_EQ(dib.ToImage().pixel(1, 0), qRgb(255 - 200, 0, 200));
}

struct MaskCase {
    int bpp;
    DWORD r, g, b;
    bool accepted;
};
const MaskCase kMasks[] = {
    {16, 0x7C00, 0x3E0, 0x1F, true},     {16, 0xF800, 0x7E0, 0x1F, true},
    {32, 0xFF0000, 0xFF00, 0xFF, true},  {16, 0xF00, 0xF0, 0xF, false},
    {32, 0xFF, 0xFF00, 0xFF0000, false},
};

TEST(PackedDib, OnlyTheStandardBitFieldsAreRead) {
    for (const MaskCase& c : kMasks) {
        // The three masks take 12 bytes between header and pixels. Of the two refused sets, one is
        // 4-4-4 and the other has red and blue exchanged.
        Bytes f = InfoBmp(1, 1, c.bpp, BI_BITFIELDS, 0, 14 + 40 + 12);
        f.u32(c.r).u32(c.g).u32(c.b).u32(0xFFFFFFFF);
        CPackedDib dib;
        EXPECT_EQ(BmpFile::Read(f.b, dib), c.accepted) << c.bpp << " " << std::hex << c.r;
    }
    Bytes f = InfoBmp(1, 1, 16, BI_BITFIELDS, 0, 14 + 40 + 12);
    // In the 5-6-5 layout 0xF800 sets just the five red bits, and 31 out of 31 widens to 255. The
    // final zero word pads the row to four bytes.
    f.u32(0xF800).u32(0x7E0).u32(0x1F).u16(0xF800).u16(0);
    CPackedDib dib;
    ASSERT_TRUE(BmpFile::Read(f.b, dib));
    EXPECT_EQ(dib.ToImage().pixel(0, 0), qRgb(255, 0, 0));
}

TEST(PackedDib, DamagedFilesAreRefused) {
    CPackedDib dib;
    EXPECT_FALSE(BmpFile::Read(QByteArray("GIF89a"), dib));
    EXPECT_FALSE(BmpFile::Read(InfoBmp(100, 100, 24, BI_RGB, 0, 54).b, dib)); // no pixels
    // These pixels would take 30,000,000,000 bytes, more than 32 bits can count.
    EXPECT_FALSE(BmpFile::Read(InfoBmp(100000, 100000, 24, BI_RGB, 0, 54).b, dib));
    EXPECT_FALSE(BmpFile::Read(InfoBmp(4, 4, 7, BI_RGB, 0, 54).b, dib));
    EXPECT_FALSE(BmpFile::Read(InfoBmp(4, 4, 24, 5, 0, 54).b, dib)); // JPEG inside
}

TEST(PackedDib, RunLengthRowsExpand) {
    Bytes f = InfoBmp(4, 2, 8, BI_RLE8, 2, 14 + 40 + 8);
    f.u32(0xFF0000).u32(0x00FF00);         // red, green (blue, green, red, 0 bytes)
    f.u8(4).u8(0).u8(0).u8(0);             // bottom row: four of colour 0, end of line
    f.u8(0).u8(4).u8(1).u8(0).u8(1).u8(0); // top row: absolute run 1, 0, 1, 0
    f.u8(0).u8(1);
    CPackedDib dib;
    ASSERT_TRUE(BmpFile::Read(f.b, dib));
    QImage image = dib.ToImage();
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(255, 0, 0));
}

TEST(PackedDib, WritesWhatItReads) {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(4, 2, qRgb(200, 100, 50));
    CPackedDib dib = CPackedDib::FromImage(image, 24);
    // Five pixels take 15 bytes, rounded up to 16 for alignment.
    EXPECT_EQ(dib.RowBytes(), 16);
    QByteArray file = BmpFile::Write(dib);
    EXPECT_EQ(file.size(), 14 + 40 + 16 * 3);
    CPackedDib back;
    ASSERT_TRUE(BmpFile::Read(file, back));
    EXPECT_EQ(back.ToImage(), dib.ToImage());
    EXPECT_EQ(back.ToImage().pixel(4, 2), qRgb(200, 100, 50));
    // The packed form reads back as well.
    QByteArray packed = dib.ToPacked();
    CPackedDib fromPacked;
    ASSERT_TRUE(CPackedDib::FromPacked(reinterpret_cast<const BYTE*>(packed.constData()),
                                       size_t(packed.size()), fromPacked));
    EXPECT_EQ(fromPacked.ToImage(), dib.ToImage());
}

} // namespace

#include <random>

namespace {

TEST(PackedDib, RandomHeadersNeverCrash) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        // Widths run from -100 to 2899, heights from -1500 to 1499 and depths from 0 to 39, with
        // at most 599 bytes after the headers, so many headers promise more than is there.
        Bytes f =
            InfoBmp(int(random() % 3000) - 100, int(random() % 3000) - 1500, int(random() % 40),
                    DWORD(random() % 6), DWORD(random() % 300), DWORD(random() % 2000));
        for (int i = 0, n = int(random() % 600); i < n; ++i)
            f.u8(int(random()));
        CPackedDib dib;
        if (BmpFile::Read(f.b, dib)) {
            EXPECT_LE(dib.bits.size(), size_t(BmpFile::kMaxBytes));
            dib.ToImage();
        }
    }
}

} // namespace

// Damaged and hostile files and packed DIBs: refused with a reason, never read
// past the bytes given, never allocating for pixels that are not there.
namespace {
// An info header of headerSize bytes claimed (only 40 written).
Bytes InfoHeader(DWORD headerSize, int w, int h, int bpp, DWORD compression, DWORD colours) {
    // There is no file header here, so the same bytes can go to FromPacked directly or to Read
    // through FileOf.
    Bytes f;
    f.u32(headerSize).u32(DWORD(w)).u32(DWORD(h)).u16(1).u16(bpp).u32(compression).u32(0);
    f.u32(2835).u32(2835).u32(colours).u32(0);
    return f;
}

QByteArray FileOf(const Bytes& packed, DWORD offBits) {
    Bytes f;
    f.u16(0x4D42).u32(DWORD(14 + packed.b.size())).u32(0).u32(offBits);
    return f.b + packed.b;
}

} // namespace

// A header size reaching past the end of the data leaves no place for the
// pixels; the length left must not wrap around.
TEST(DamagedBmp, HeaderSizePastTheDataIsRefused) {
    for (int bpp : {16, 24, 32}) {
        // 44 bytes are given while the header claims 1000; 44 - 1000 in unsigned arithmetic would
        // be a huge length. Offset 0 leaves the reader to work out where the pixels start, and
        // 5000 points past the end.
        Bytes packed = InfoHeader(1000, 1, 1, bpp, BI_RGB, 0);
        packed.u32(0x00FFFFFF);
        CPackedDib dib;
        QString why;
        EXPECT_FALSE(BmpFile::Read(FileOf(packed, 0), dib, &why)) << bpp;
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(BmpFile::Read(FileOf(packed, 5000), dib)) << bpp;
        EXPECT_FALSE(CPackedDib::FromPacked(reinterpret_cast<const BYTE*>(packed.b.constData()),
                                            size_t(packed.b.size()), dib))
            << bpp;
    }
}

TEST(DamagedBmp, RunLengthPixelsBehindALongHeaderAreRefused) {
    Bytes packed = InfoHeader(1000, 4, 4, 8, BI_RLE8, 1);
    packed.u8(0).u8(1);
    CPackedDib dib;
    EXPECT_FALSE(CPackedDib::FromPacked(reinterpret_cast<const BYTE*>(packed.b.constData()),
                                        size_t(packed.b.size()), dib));
}

// Planes times bits of the core header, in arithmetic that cannot overflow.
TEST(DamagedBmp, CoreHeaderDepthIsCheckedWhole) {
    // 0xFFFF squared does not fit a signed 32-bit int, and 2 * 0x8004 = 0x10008 would become a
    // valid depth of 8 if cut to 16 bits. The case of one plane and one bit shows that the rest of
    // the file reads.
    struct Case {
        int planes, bits;
        bool reads;
    } cases[] = {
        {0xFFFF, 0xFFFF, false}, {0x8000, 0x8000, false}, {2, 0x8004, false}, {1, 1, true}};
    for (const Case& c : cases) {
        Bytes f;
        f.u16(0x4D42).u32(0).u32(0).u32(0);
        f.u32(12).u16(8).u16(1).u16(c.planes).u16(c.bits);
        f.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255); // two colours
        f.u32(0);
        CPackedDib dib;
        EXPECT_EQ(BmpFile::Read(f.b, dib), c.reads) << c.planes << " x " << c.bits;
    }
}

TEST(DamagedBmp, OneHundredMegapixelsIsTheLimit) {
    EXPECT_TRUE(BmpFile::PixelsAllowed(10000, 10000));
    EXPECT_TRUE(BmpFile::PixelsAllowed(1, BmpFile::kMaxPixels));
    // One column more gives 100,010,000 pixels. 32768 squared is 2^30, still within a signed
    // 32-bit int, so the limit refuses it and not an overflow.
    EXPECT_FALSE(BmpFile::PixelsAllowed(10001, 10000));
    EXPECT_FALSE(BmpFile::PixelsAllowed(32768, 32768));
    EXPECT_FALSE(BmpFile::PixelsAllowed(0, 10));
}

// A few hundred bytes of run-length data declaring 16384 x 28420 pixels.
TEST(DamagedBmp, RunLengthFileBeyondThePixelLimitIsRefused) {
    Bytes packed = InfoHeader(40, 16384, 28420, 8, BI_RLE8, 1);
    packed.u32(0);
    for (int i = 0; i < 160; ++i)
        packed.u8(0).u8(2).u8(255).u8(255); // skip right and down
    packed.u8(0).u8(1);
    CPackedDib dib;
    QString why;
    size_t largest = AllocationWatch::Largest(
        [&] { EXPECT_FALSE(BmpFile::Read(FileOf(packed, 14 + 44), dib, &why)); });
    EXPECT_EQ(why, QStringLiteral("too large"));
    // The refusal and its reason are checked in any build, the bound of 1 MiB just where
    // allocations can be watched.
    if (AllocationWatch::Available()) {
        EXPECT_LT(largest, size_t(1) << 20);
    }
}

// An uncompressed picture of 100 megabytes whose pixels are missing.
TEST(DamagedBmp, MissingPixelsAreFoundBeforeAllocating) {
    if (!AllocationWatch::Available())
        GTEST_SKIP() << "allocations are seen only under the sanitizer";
    // Exactly 100,000,000 pixels, so the pixel limit lets it through and the missing data is what
    // refuses it; four pixel bytes are given.
    Bytes packed = InfoHeader(40, 10000, 10000, 8, BI_RGB, 2);
    packed.u32(0).u32(0x00FFFFFF);
    packed.u32(0);
    CPackedDib dib;
    QString why;
    size_t largest = AllocationWatch::Largest(
        [&] { EXPECT_FALSE(BmpFile::Read(FileOf(packed, 14 + 48), dib, &why)); });
    EXPECT_EQ(why, QStringLiteral("truncated pixels"));
    EXPECT_LT(largest, size_t(1) << 20);
}

TEST(DamagedBmp, HeightOfTheSmallestIntIsRefused) {
    // A negative height marks rows stored top first, and the smallest int has no positive
    // counterpart in an int.
    Bytes packed = InfoHeader(40, 1, int(0x80000000u), 24, BI_RGB, 0);
    packed.u32(0);
    CPackedDib dib;
    EXPECT_FALSE(BmpFile::Read(FileOf(packed, 14 + 40), dib));
}

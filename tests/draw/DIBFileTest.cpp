/*
 * Checks that a bitmap file or packed block is read, written back and drawn with the same pixels
 * and colours, and that damaged input is turned down. The input is put together from FileHeader,
 * InfoHeader, a colour table and pixel rows padded to four bytes, so in a good file the offset
 * given to FileHeader has to equal the length of everything before the pixels. Read turns the
 * exception of a refused file into false, and Stored collects what the bitmap writes. Rows stand
 * in file order, the bottom one first.
 */
#include "AllocationLimit.h"
#include "DrawTestSupport.h"

#include "draw/DIBFile.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Clipboard.h"

#include <QImage>

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace DrawTest;

namespace {

// The file header of a BMP whose pixels start at offset.
QByteArray FileHeader(int offset) {
    // These are 14 bytes. The file size field is left 0, so the reader has to accept good files
    // without it; the writer does fill it in.
    return QByteArray("BM") + Le32({0}) + Le16({0, 0}) + Le32({offset});
}

QByteArray InfoHeader(int w, int h, int bits, int compression = 0, int colors = 0) {
    // 2835 pixels per metre are 72 per inch (2835 * 0.0254 = 72.01), which the resolution check
    // relies on. With colors at 0 the depth decides the number of colours.
    return Le32({40, w, h}) + Le16({1, bits}) + Le32({compression, 0, 2835, 2835, colors, 0});
}

// Reads a BMP file; false when the reader refused it.
bool Read(CDisplayDIB& dib, const QByteArray& file) {
    try {
        Load(file, [&](CArchive& ar) { dib.Serialize(ar); });
        return true;
    } catch (CException* e) {
        // The exception is caught by pointer and has to be released with Delete. An exception of
        // another type passes through and fails the test.
        e->Delete();
        return false;
    }
}

HGLOBAL Block(const QByteArray& bytes) {
    // A moveable block has no fixed address, so it is locked for the copy. The caller frees it.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size_t(bytes.size()));
    std::memcpy(GlobalLock(h), bytes.constData(), size_t(bytes.size()));
    GlobalUnlock(h);
    return h;
}

TEST(DIBFile, ATrueColourBitmapIsWrittenAndReadBackWhole) {
    CDisplayDIB dib;
    // Two rows of three pixels in blue, green, red order: 9 bytes each, padded to 12. The first
    // row, red, green and blue, is the bottom of the picture.
    const QByteArray pixels = QByteArray::fromHex("0000ff00ff00ff000000"
                                                  "0000"
                                                  "ffffff000000808080"
                                                  "000000");
    const QByteArray file = FileHeader(54) + InfoHeader(3, 2, 24) + pixels;
    ASSERT_TRUE(Read(dib, file));
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.GetColorCount(), 0);
    EXPECT_EQ(dib.GetResolutionX(), 72);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(dib.GetBits()), 24), pixels);

    const QByteArray written = Stored([&](CArchive& ar) { dib.Serialize(ar); });
    ASSERT_EQ(written.size(), 14 + 40 + 2 * 12);
    EXPECT_EQ(written.left(2), QByteArray("BM"));
    // Unlike the input, the written header carries the real file size: 14 + 40 + 24 = 78.
    EXPECT_EQ(written.mid(2, 4), Le32({78}));
    EXPECT_EQ(written.mid(10, 4), Le32({54}));
    EXPECT_EQ(written.mid(54), pixels);
    CDisplayDIB again;
    ASSERT_TRUE(Read(again, written));
    EXPECT_EQ(Stored([&](CArchive& ar) { again.Serialize(ar); }), written);

    // Drawn at twice its size: the bottom row of the file is the lower row.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The block ends the DC before the pixels of the image are read.
        CDC dc;
        dc.AttachDevice(&image);
        const RECT src{0, 0, 3, 2}, dst{0, 0, 6, 4};
        EXPECT_TRUE(dib.Draw(&dc, &src, &dst));
    }
    EXPECT_EQ(image.pixel(0, 3), qRgb(255, 0, 0));
    // Each source pixel covers two by two target pixels, so x = 2 is already the second, green
    // one.
    EXPECT_EQ(image.pixel(2, 3), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(DIBFile, ACoreHeaderGetsAFullColourTableOfFourByteEntries) {
    QByteArray table;
    // Entry i is blue i, green 255 - i and red 7, in three bytes as a core header has them. Entry
    // 5 must come out as 5, 250, 7 with the added fourth byte 0.
    for (int i = 0; i < 256; ++i)
        table += QByteArray(1, char(i)) + QByteArray(1, char(255 - i)) + QByteArray(1, char(7));
    const QByteArray file = FileHeader(14 + 12 + 768) + Le32({12}) + Le16({2, 1, 1, 8}) + table +
                            QByteArray::fromHex("05ff0000");
    CDisplayDIB dib;
    ASSERT_TRUE(Read(dib, file));
    ASSERT_EQ(dib.GetColorCount(), 256);
    const RGBQUAD c = dib.GetColors()[5];
    EXPECT_EQ(c.rgbBlue, 5);
    EXPECT_EQ(c.rgbGreen, 250);
    EXPECT_EQ(c.rgbRed, 7);
    EXPECT_EQ(c.rgbReserved, 0);
    ASSERT_TRUE(dib.GetPalette());
    EXPECT_EQ(dib.GetPalette()->GetEntryCount(), 256);
    EXPECT_EQ(dib.GetBits()[1], 0xff);
}

TEST(DIBFile, OnlyTheStandardBitFieldsAreAccepted) {
    struct Case {
        int bits;
        std::initializer_list<int> masks;
        bool accepted;
    } cases[] = {
        {16, {0xF800, 0x7E0, 0x1F}, true},    {16, {0x7C00, 0x3E0, 0x1F}, true},
        {32, {0xFF0000, 0xFF00, 0xFF}, true}, {16, {0xF00, 0xF0, 0xF}, false},
        {32, {0xF800, 0x7E0, 0x1F}, false},
    };
    for (const Case& c : cases) {
        // Two pixels take 4 bytes at 16 bits and 8 at 32, both already multiples of four. The
        // pixels start at 14 + 40 + 12 = 66, after the three masks.
        const int row = c.bits == 16 ? 4 : 8;
        const QByteArray file =
            FileHeader(66) + InfoHeader(2, 1, c.bits, 3) + Le32(c.masks) + QByteArray(row, '\x11');
        CDisplayDIB dib;
        // A mask set is judged together with the depth: 0xF800, 0x7E0, 0x1F passes at 16 bits and
        // fails at 32.
        EXPECT_EQ(Read(dib, file), c.accepted) << c.bits << " " << *c.masks.begin();
        if (c.accepted) {
            // The masks go back out with the bitmap.
            const QByteArray written = Stored([&](CArchive& ar) { dib.Serialize(ar); });
            EXPECT_EQ(written.mid(54, 12), Le32(c.masks));
            EXPECT_EQ(written.mid(10, 4), Le32({66}));
        }
    }
}

TEST(DIBFile, DamagedFilesAreRefusedBeforeTheyAllocate) {
    // The intact file has 70 bytes: 14 and 40 of headers, 8 of colours up to 62, and two rows of
    // one byte padded to four. The cuts at 10, 30, 58 and 66 each end inside a different one of
    // these parts.
    const QByteArray good = FileHeader(62) + InfoHeader(8, 2, 1) +
                            QByteArray::fromHex("00000000ffffff00") + QByteArray(8, '\x5a');
    struct Case {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"not BM", QByteArray("MB") + good.mid(2)},
        {"cut in the file header", good.left(10)},
        {"cut in the info header", good.left(30)},
        {"cut in the colours", good.left(58)},
        {"cut in the pixels", good.left(66)},
        {"pixels before the colours", good.left(10) + Le32({20}) + good.mid(14)},
        {"depth 7", FileHeader(54) + InfoHeader(8, 2, 7) + QByteArray(8, 0)},
        {"huge and short", FileHeader(54) + InfoHeader(30000, 3000, 24) + QByteArray(64, 0)},
        {"too many pixels", FileHeader(54) + InfoHeader(60000, 60000, 1) + QByteArray(64, 0)},
        {"offset past the end", good.left(10) + Le32({0x7fffffff}) + good.mid(14)},
    };
    {
        // The undamaged file has to load first, or the refusals below would prove nothing about
        // the damage.
        CDisplayDIB dib;
        ASSERT_TRUE(Read(dib, good));
        EXPECT_EQ(dib.GetColorCount(), 2);
    }
    for (const Case& c : cases) {
        // One megabyte is far below the 270,000,000 bytes that 30000 by 3000 pixels at 24 bits
        // claim. A count of 0 refused allocations shows that the reader gave up before it asked
        // for such a block.
        AllocationLimit limit(1 << 20);
        CDisplayDIB dib;
        EXPECT_FALSE(Read(dib, c.file)) << c.name;
        EXPECT_EQ(limit.Refused(), 0u) << c.name;
    }
}

TEST(DIBFile, PackedBitmapsAreCopiedOnlyWhenTheBlockHoldsThem) {
    // One bit per pixel under a core header: 12 header bytes, 6 colour bytes.
    const QByteArray core = Le32({12}) + Le16({8, 2, 1, 1}) + QByteArray::fromHex("000000ffffff") +
                            QByteArray::fromHex("80000000"
                                                "01000000");
    // The block has 26 bytes: 12 of header, 6 of colours and two rows of one byte padded to four.
    // The second row therefore starts at GetBits()[4].
    HGLOBAL h = Block(core);
    CDisplayDIB dib;
    ASSERT_TRUE(dib.CreateFromPackedDIB(h));
    EXPECT_EQ(dib.GetColorCount(), 2);
    EXPECT_EQ(dib.GetColors()[1].rgbRed, 255);
    EXPECT_EQ(dib.GetBits()[0], 0x80);
    EXPECT_EQ(dib.GetBits()[4], 0x01);
    GlobalFree(h);

    // 200 colours of four bytes and two rows of 8 bytes. The count in the header replaces the 256
    // that the depth allows.
    const QByteArray info = InfoHeader(8, 2, 8, 0, 200) + QByteArray(800, 0) + QByteArray(16, 1);
    // The first two cuts end inside the pixels, with 2 of 8 and 10 of 16 bytes left. The third is
    // shorter than the header's own size field.
    for (const QByteArray& cut : {core.left(20), info.left(40 + 4 * 200 + 10), core.left(3)}) {
        AllocationLimit limit(1 << 20);
        HGLOBAL block = Block(cut);
        CDisplayDIB broken;
        EXPECT_FALSE(broken.CreateFromPackedDIB(block)) << cut.size();
        EXPECT_TRUE(broken.IsEmpty());
        // A failed call leaves the block with the caller, as a successful one does.
        GlobalFree(block);
    }
    HGLOBAL whole = Block(info);
    ASSERT_TRUE(dib.CreateFromPackedDIB(whole));
    EXPECT_EQ(dib.GetColorCount(), 200);
    GlobalFree(whole);
}

TEST(DIBFile, DefaultPalettesStartWithTheStaticColours) {
    PALETTEENTRY p[256];
    ASSERT_TRUE(CDisplayDIB::DefaultColors(16, p));
    EXPECT_EQ(p[1].peRed, 128);
    EXPECT_EQ(p[9].peRed, 255);
    EXPECT_EQ(p[15].peBlue, 255);
    ASSERT_TRUE(CDisplayDIB::DefaultColors(256, p));
    EXPECT_EQ(p[7].peGreen, 192);
    EXPECT_EQ(p[255].peRed, 255);
    EXPECT_EQ(p[255].peBlue, 255);
    EXPECT_FALSE(CDisplayDIB::DefaultColors(3, p));
}

// Bitmap mode keeps a device bitmap of the bits and draws from it what the
// bits draw; a new palette recolours both; a display palette is the one in
// use only in bitmap mode.
TEST(DIBFile, BitmapModeDrawsWhatTheBitsDraw) {
    // The picture of 4 by 2 is drawn at twice its size. Its row byte 0x30 is 0011 in the first
    // four bits, so x = 1 falls in the red half and x = 6 in the blue one.
    QImage screen(8, 4, QImage::Format_RGB32);
    CDC reference;
    reference.AttachDevice(&screen);
    // One bit a pixel, 4 x 2: colour 0 red on the left, colour 1 blue on the right.
    const QByteArray file = FileHeader(14 + 40 + 8) + InfoHeader(4, 2, 1, 0, 2) +
                            QByteArray::fromHex("0000ff00ff000000") +
                            QByteArray::fromHex("3000000030000000");
    PALETTEENTRY green[2] = {{0, 200, 0, 0}, {0, 0, 0, 0}};
    // LOGPALETTE already holds one entry, so adding both leaves room to spare. The storage must
    // live on, because SetPalette reads lp again in each round.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(green));
    auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 2;
    std::memcpy(lp->palPalEntry, green, sizeof(green));
    CPalette display;
    ASSERT_TRUE(display.CreatePalette(lp));

    std::vector<QImage> pages;
    for (const bool bitmapMode : {false, true}) {
        auto dib = bitmapMode ? std::make_unique<CDisplayDIB>(&reference)
                              : std::make_unique<CDisplayDIB>();
        ASSERT_TRUE(Read(*dib, file));
        EXPECT_EQ(dib->IsBitmapMode(), bitmapMode);
        EXPECT_EQ(dib->GetDeviceBitmap() != nullptr, bitmapMode);
        // dib is captured by reference, so a later call draws with whatever palette has been set
        // by then.
        auto draw = [&] {
            QImage page(8, 4, QImage::Format_RGB32);
            page.fill(Qt::white);
            CDC dc;
            dc.AttachDevice(&page);
            const RECT whole{0, 0, 8, 4};
            EXPECT_TRUE(dib->RenderTo(&dc, &whole));
            return page;
        };
        const QImage page = draw();
        EXPECT_EQ(QColor(page.pixel(1, 1)), QColor(255, 0, 0)) << bitmapMode;
        EXPECT_EQ(QColor(page.pixel(6, 1)), QColor(0, 0, 255)) << bitmapMode;
        pages.push_back(page);

        ASSERT_TRUE(dib->SetDisplayPalette(&display));
        EXPECT_EQ(dib->GetPaletteInUse() == dib->GetDisplayPalette(), bitmapMode);
        ASSERT_TRUE(dib->SetDisplayPalette(nullptr));
        // Taking the display palette away puts the bitmap's own palette back in use in both modes.
        EXPECT_EQ(dib->GetPaletteInUse(), dib->GetPalette());

        ASSERT_TRUE(dib->SetPalette(lp));
        EXPECT_EQ(QColor(draw().pixel(1, 1)), QColor(0, 200, 0)) << bitmapMode;
        // A new bitmap keeps the mode.
        ASSERT_TRUE(Read(*dib, file));
        EXPECT_EQ(dib->GetDeviceBitmap() != nullptr, bitmapMode);
    }
    EXPECT_EQ(pages[0], pages[1]);
}

} // namespace

/*
 * Exercises the drawing side of the device context on small in-memory images, where single pixels
 * can be worked out by hand. Raster operations are tried first as plain arithmetic on colours,
 * then through blits between contexts. Other tests cover regions, shape edges, saved states, a DIB
 * section whose memory the caller shares, and a context laid over a QPainter it does not own.
 * Results are read back through GetPixel or straight from the image or its rows.
 */
#include "platform/gdi/DC.h"
#include "platform/gdi/RasterOp.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct RopCase {
    DWORD rop;
    // Colours are 0xRRGGBB with the top byte clear, and the result must keep it clear: inverting
    // 0x00FF00 gives 0xFF00FF, not 0xFFFF00FF.
    QRgb pattern, source, dest, expected;
};

const RopCase kRops[] = {
    {SRCCOPY, 0, 0x123456, 0xABCDEF, 0x123456},    {SRCAND, 0, 0x00FF00, 0xFFFFFF, 0x00FF00},
    {SRCPAINT, 0, 0x0000FF, 0xFF0000, 0xFF00FF},   {SRCINVERT, 0, 0xFFFFFF, 0x123456, 0xEDCBA9},
    {BLACKNESS, 0, 0, 0xABCDEF, 0x000000},         {WHITENESS, 0, 0, 0xABCDEF, 0xFFFFFF},
    {PATCOPY, 0x00AA00, 0, 0x123456, 0x00AA00},    {DSTINVERT, 0, 0, 0x00FF00, 0xFF00FF},
    {0x00220326, 0, 0x0000FF, 0xFFFFFF, 0xFFFF00}, // destination AND NOT source
    {0x008800C6, 0, 0x0F0F0F, 0xFF00FF, 0x0F000F}, {0x00EE0086, 0, 0x0F0F0F, 0xF00000, 0xFF0F0F},
};

TEST(RasterOp, TruthTablesOfTheNamedOperations) {
    for (const RopCase& c : kRops)
        EXPECT_EQ(RasterOp::Apply(RasterOp::Code(c.rop), c.pattern, c.source, c.dest), c.expected)
            << std::hex << c.rop;
    EXPECT_TRUE(RasterOp::UsesSource(SRCAND));
    EXPECT_FALSE(RasterOp::UsesSource(PATCOPY));
    EXPECT_TRUE(RasterOp::UsesPattern(PATINVERT));
    EXPECT_FALSE(RasterOp::UsesPattern(SRCCOPY));
}

// The classic transparent blit: XOR the picture, AND the mask, XOR again.
TEST(RasterOp, MaskedBlitThroughMemoryContexts) {
    QImage page(8, 8, QImage::Format_RGB32);
    page.fill(qRgb(0, 0, 255));
    CDC dc;
    dc.AttachDevice(&page);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap picture, mask;
    picture.CreateCompatibleBitmap(&dc, 8, 8);
    mask.CreateBitmap(8, 8, 1, 1, nullptr);
    EXPECT_EQ(mem.GetDeviceCaps(BITSPIXEL), 32);
    CBitmap* old = mem.SelectObject(&picture);
    mem.FillSolidRect(0, 0, 8, 8, RGB(0, 0, 0));
    mem.FillSolidRect(2, 2, 4, 4, RGB(255, 0, 0));
    // Colour to monochrome: the background colour becomes white.
    CDC maskDC;
    maskDC.CreateCompatibleDC(&dc);
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    // Colour turns to monochrome by the source's background colour: black pixels of mem become
    // white in the mask, and the red square, being another colour, becomes black.
    mem.SetBkColor(RGB(0, 0, 0));
    maskDC.BitBlt(0, 0, 8, 8, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(maskDC.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(maskDC.GetPixel(3, 3), RGB(0, 0, 0));
    // On the way back white mask pixels take dc's background colour and black ones its text
    // colour, so these two settings make the AND keep the surroundings and blacken the square.
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 255, 255));
    // Outside the square, blue XOR black, AND white, XOR black stays blue. Inside, blue XOR red is
    // magenta, AND black gives 0, and XOR red leaves red.
    dc.BitBlt(0, 0, 8, 8, &mem, 0, 0, SRCINVERT);
    dc.BitBlt(0, 0, 8, 8, &maskDC, 0, 0, SRCAND);
    dc.BitBlt(0, 0, 8, 8, &mem, 0, 0, SRCINVERT);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(255, 0, 0));
    maskDC.SelectObject(oldMask);
    // picture is declared after mem and so destroyed before it; deselecting first keeps mem from
    // holding a bitmap that is gone.
    mem.SelectObject(old);
}

// A picture copied onto pages of every pixel layout keeps its colours and
// leaves the pixels around it alone (a 24-bit page is what an export renders).
TEST(RasterOp, PicturesKeepTheirColoursOnPagesOfEveryLayout) {
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 90));
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
        QImage page(16, 8, format);
        page.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&page);
        EXPECT_TRUE(dc.DrawImage(picture, picture.rect(), 4, 2, 6, 4, SRCCOPY, 32));
        dc.DeleteDC();
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const bool inside = x >= 4 && x < 10 && y >= 2 && y < 6;
                ASSERT_EQ(page.pixel(x, y) & 0xFFFFFF, inside ? 0xC81E5Au : 0xFFFFFFu)
                    << format << " " << x << "," << y;
            }
    }
}

TEST(RasterOp, RegionsCombineAndClip) {
    CRgn a, b, c;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into a region that already exists, so c starts as an empty one.
    c.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    RECT box;
    c.GetRgnBox(&box);
    EXPECT_EQ(CRect(box), CRect(5, 5, 10, 10));
    EXPECT_EQ(c.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(c.PtInRegion(12, 12));
    // (12, 2) is inside the bounding box of the union but in neither square.
    EXPECT_FALSE(c.PtInRegion(12, 2));
    EXPECT_EQ(c.CombineRgn(&a, &a, RGN_DIFF), NULLREGION);

    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    dc.SelectClipRgn(&b);
    CBrush black(RGB(0, 0, 0));
    RECT all{0, 0, 20, 20};
    dc.FillRect(&all, &black);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(7, 7), RGB(0, 0, 0));
    RECT clip;
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    EXPECT_EQ(CRect(clip), CRect(5, 5, 15, 15));
}

TEST(RasterOp, ShapesCoverWindowsPixels) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    CBrush red(RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.Rectangle(2, 2, 12, 8); // outline from 2 to 11, 2 to 7
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(11, 7), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(12, 7), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
    // A null pen fills one pixel less.
    dc.SelectStockObject(NULL_PEN);
    // Right and bottom are exclusive, and without a pen one more column and row are lost: x runs
    // from 2 to 10, y from 10 to 14.
    dc.Rectangle(2, 10, 12, 16);
    EXPECT_EQ(dc.GetPixel(10, 14), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(11, 14), RGB(255, 255, 255));
    // A line leaves out its end point.
    dc.SelectStockObject(BLACK_PEN);
    dc.MoveTo(14, 1);
    dc.LineTo(18, 1);
    EXPECT_EQ(dc.GetPixel(17, 1), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(18, 1), RGB(255, 255, 255));
}

TEST(RasterOp, SavedStatesComeBack) {
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc;
    dc.AttachDevice(&image);
    CPen red(PS_SOLID, 3, RGB(255, 0, 0));
    int saved = dc.SaveDC();
    CPen* old = dc.SelectObject(&red);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetTextColor(RGB(1, 2, 3));
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetCurrentPen(), old);
    // Just one state was saved, and it has been taken back, so level 5 does not exist.
    EXPECT_FALSE(dc.RestoreDC(5));
    // An object deleted while selected leaves the context usable.
    {
        CPen temporary(PS_SOLID, 1, RGB(0, 0, 255));
        dc.SelectObject(&temporary);
    }
    dc.MoveTo(0, 0);
    dc.LineTo(5, 0);
    // The blue pen's object is gone by now, yet its colour must still draw.
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 255));
}

} // namespace

namespace {

// A DIB section: drawing shows in the caller's rows, and the caller's rows in
// what is copied from it.
TEST(RasterOp, DibSectionRowsAndDrawingAgree) {
    BITMAPINFO info;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    CBitmap band;
    ASSERT_TRUE(band.Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)));
    ASSERT_NE(bits, nullptr);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* old = mem.SelectObject(&band);
    mem.SetPixel(0, 0, RGB(255, 0, 0)); // the top row is the last in memory
    auto* rows = static_cast<BYTE*>(bits);
    // A row is 4 * 3 = 12 bytes, already a multiple of four, and rows run bottom-up, so the top
    // row starts at byte 12. Pixels are stored blue, green, red, which puts red at 12 + 2.
    EXPECT_EQ(rows[12 + 2], 255);
    EXPECT_EQ(rows[12 + 0], 0);
    rows[0] = 255; // bottom-left pixel blue, written by the caller
    QImage page(4, 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&page);
    dc.BitBlt(0, 0, 4, 2, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(page.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixel(0, 0), qRgb(255, 0, 0));
    mem.SelectObject(old);
    BITMAPINFO huge = info;
    // 30000 rows of 90000 bytes make 2,700,000,000 bytes, more than a signed 32-bit size can hold;
    // the call must fail with null.
    huge.bmiHeader.biWidth = huge.bmiHeader.biHeight = 30000;
    EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

} // namespace

namespace {

// A window's painter (no image of our own) still inverts, as rubber bands do.
TEST(RasterOp, InvertOnAPainterOfTheWindowLayer) {
    QImage backing(10, 10, QImage::Format_RGB32);
    backing.fill(qRgb(0, 255, 0));
    QPainter painter(&backing);
    CDC dc;
    // The context gets a painter and no image, so the size is passed separately. The painter stays
    // the caller's: DeleteDC comes first, then end() on the painter, then the pixels are read.
    ASSERT_TRUE(dc.AttachPainter(&painter, backing.size()));
    RECT r{2, 2, 6, 6};
    dc.InvertRect(&r);
    dc.DeleteDC();
    painter.end();
    EXPECT_EQ(backing.pixel(3, 3), qRgb(255, 0, 255));
    EXPECT_EQ(backing.pixel(7, 7), qRgb(0, 255, 0));
}

} // namespace

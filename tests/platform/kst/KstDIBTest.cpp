/*
 * Draws into bitmaps of a few pixels and reads back bytes or pixels to pin down how the bitmap,
 * palette and gradient classes behave. Bitmaps are filled, or drawn on through their device
 * context, which is released before the result is read; they are then blitted, saved, archived or
 * converted. QImage serves both as the page to draw on and as the common form for comparing
 * pictures. The tests share no objects, but those that write files use the same test folder, so
 * their file names must stay different.
 */
#include "platform/kst/KstDIB.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/kst/KstPalette.h"
#include "tests/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(KstDIB, CreatesBottomUpBgrRows) {
    CKstDIB dib;
    ASSERT_TRUE(dib.Create(3, 2, 24));
    // Three pixels of 3 bytes make 9, padded to the next multiple of 4, so a row takes 12.
    EXPECT_EQ(dib.GetRowBytes(), 12);
    dib.Fill(RGB(10, 20, 30));
    const BYTE* bits = dib.GetBits();
    EXPECT_EQ(bits[0], 30); // blue first
    EXPECT_EQ(bits[2], 10);
    // Drawing through its device context lands in the rows, top row last.
    CDC* dc = dib.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->SetPixel(0, 0, RGB(255, 0, 0));
    dib.ReleaseDC();
    bits = dib.GetBits();
    // Rows are stored bottom-up, so the top one of two starts at 1 * 12, and red is the third byte
    // of its pixel.
    EXPECT_EQ(bits[12 + 2], 255);
    EXPECT_EQ(bits[12 + 0], 0);
    EXPECT_FALSE(dib.Create(0, 5, 24));
    // Too large is memory exhaustion, as the callers expect.
    bool thrown = false;
    try {
        // A row is 90000 bytes and 30000 rows make 2,700,000,000, beyond a signed 32-bit size.
        // This must throw, where a zero width or a depth of 8 just returns false.
        dib.Create(30000, 30000, 24);
    } catch (CMemoryException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(dib.Create(5, 5, 8));
}

TEST(KstDIB, MaskFromTheTransparentColourAndMaskedDrawing) {
    CKstDIB picture;
    picture.Create(4, 4, 24);
    picture.Fill(RGB(255, 255, 255));
    CDC* dc = picture.GetDC();
    dc->FillSolidRect(1, 1, 2, 2, RGB(0, 0, 255));
    picture.ReleaseDC();
    CKstDIB mask;
    ASSERT_TRUE(KsdCreateMaskDIB(&picture, &mask, RGB(255, 255, 255)));
    EXPECT_EQ(mask.GetBitCount(), 1);
    QImage m = mask.ToImage();
    // White marks pixels of the transparent colour and black the drawn square.
    EXPECT_EQ(m.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(m.pixel(1, 1), qRgb(0, 0, 0));

    // Clear the transparent pixels, then AND the mask and OR the picture.
    CDC* pdc = picture.GetDC();
    KSTDIBBLT clear;
    clear.pDC = pdc;
    clear.rcSrc = RECT{0, 0, 4, 4};
    clear.rcDst = RECT{0, 0, 4, 4};
    // The white surround of the picture has to turn black here, or the later OR would paint it
    // white over the page.
    clear.dwRop = 0x00220326;
    ASSERT_TRUE(mask.Blt(&clear));
    picture.ReleaseDC();
    QImage page(8, 8, QImage::Format_RGB32);
    page.fill(qRgb(0, 200, 0));
    CDC target;
    target.AttachDevice(&page);
    target.SetTextColor(RGB(0, 0, 0));
    target.SetBkColor(RGB(255, 255, 255));
    KSTDIBBLT andBlt;
    andBlt.pDC = &target;
    andBlt.rcSrc = RECT{0, 0, 4, 4};
    // Drawing 4 x 4 onto 8 x 8 doubles each pixel, so page pixel (3, 3) comes from picture pixel
    // (1, 1).
    andBlt.rcDst = RECT{0, 0, 8, 8};
    andBlt.dwRop = SRCAND;
    ASSERT_TRUE(mask.Blt(&andBlt));
    KSTDIBBLT orBlt = andBlt;
    orBlt.dwRop = SRCPAINT;
    ASSERT_TRUE(picture.Blt(&orBlt));
    target.DeleteDC();
    EXPECT_EQ(page.pixel(0, 0), qRgb(0, 200, 0));
    // The AND with black clears the green and the OR then puts in pure blue; at (0, 0) an AND with
    // white and an OR with black leave the page as it was.
    EXPECT_EQ(page.pixel(3, 3), qRgb(0, 0, 255));
}

TEST(KstDIB, ColourTableOfABlt) {
    // A one-bit glyph drawn in a colour: AND with (white, black), OR with (black, colour).
    CKstDIB glyph;
    glyph.Create(2, 1, 1);
    BYTE* bits = glyph.GetBits();
    // The leftmost pixel is the highest bit, 0x80, so 0x40 is the one after it.
    bits[0] = 0x40; // second pixel set
    QImage page(2, 1, QImage::Format_RGB32);
    page.fill(qRgb(200, 200, 200));
    CDC target;
    target.AttachDevice(&page);
    const RGBQUAD whiteBlack[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    const RGBQUAD blackRed[2] = {{0, 0, 0, 0}, {0, 0, 255, 0}};
    KSTDIBBLT blt;
    blt.dwFlags = 0x10000002;
    blt.pDC = &target;
    blt.rcSrc = RECT{0, 0, 2, 1};
    blt.rcDst = RECT{0, 0, 2, 1};
    blt.dwRop = SRCAND;
    blt.pColors = whiteBlack;
    ASSERT_TRUE(glyph.Blt(&blt));
    blt.dwRop = SRCPAINT;
    blt.pColors = blackRed;
    ASSERT_TRUE(glyph.Blt(&blt));
    target.DeleteDC();
    EXPECT_EQ(page.pixel(0, 0), qRgb(200, 200, 200));
    EXPECT_EQ(page.pixel(1, 0), qRgb(255, 0, 0));
}

TEST(KstDIB, FilesArchivesCopiesAndTurns) {
    CKstDIB dib;
    dib.Create(3, 2, 24);
    CDC* dc = dib.GetDC();
    dc->SetPixel(2, 0, RGB(1, 2, 3));
    dib.ReleaseDC();
    QString path = TestSupport::TempDir() + "/dib.bmp";
    ASSERT_TRUE(dib.SaveFile(path.toUtf8().constData()));
    CKstDIB back;
    ASSERT_TRUE(KsdCreateDIBFromFile(path.toUtf8().constData(), &back));
    EXPECT_EQ(back.ToImage(), dib.ToImage());

    QString arc = TestSupport::TempDir() + "/dib.bin";
    {
        CFile f(arc.toUtf8().constData(), CFile::modeCreate | CFile::modeWrite);
        // The archive is declared after the file and so is destroyed first, which finishes its
        // writing while the file is still open.
        CArchive ar(&f, CArchive::store);
        dib.Serialize(ar);
        ar << DWORD(0x12345678); // what follows the picture stays readable
    }
    {
        CFile f(arc.toUtf8().constData(), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        CKstDIB loaded;
        ASSERT_TRUE(KsdCreateDIBFromArchive(ar, &loaded));
        DWORD after = 0;
        ar >> after;
        // The marker comes back only if loading took exactly the bytes that storing wrote.
        EXPECT_EQ(after, 0x12345678u);
        EXPECT_EQ(loaded.ToImage(), dib.ToImage());
    }

    CKstDIB turned;
    ASSERT_TRUE(KsdRollingDIB(&dib, &turned));
    EXPECT_EQ(turned.GetSize(), CSize(2, 3));
    // Counter-clockwise: the top right corner comes to the top left.
    EXPECT_EQ(turned.ToImage().pixel(0, 0), qRgb(1, 2, 3));

    CKstDIB mono;
    ASSERT_TRUE(KsdCopyDIB(&mono, &dib, 1));
    EXPECT_EQ(mono.GetBitCount(), 1);
    EXPECT_FALSE(KsdCreateDIBFromResource("no such bitmap", &mono));
}

TEST(KstDIB, BlurredMaskFadesInwards) {
    CKstDIB mask;
    mask.Create(21, 21, 24);
    mask.Fill(RGB(255, 255, 255));
    CDC* dc = mask.GetDC();
    dc->FillSolidRect(0, 0, 21, 1, RGB(0, 0, 0)); // a black top edge
    mask.ReleaseDC();
    // With a width of 10, row 0 stays black, row 5 is grey and row 15 lies beyond the fade and
    // stays white.
    ASSERT_TRUE(KsdBokashiMaskDIB(nullptr, &mask, 10));
    QImage m = mask.ToImage();
    EXPECT_EQ(qGray(m.pixel(10, 0)), 0);
    EXPECT_GT(qGray(m.pixel(10, 5)), 0);
    EXPECT_LT(qGray(m.pixel(10, 5)), 255);
    EXPECT_EQ(qGray(m.pixel(10, 15)), 255);
}

TEST(KstPalette, KeepsItsColoursAndSelects) {
    CKstPalette palette;
    ASSERT_TRUE(palette.CreateHalftonePalette());
    EXPECT_EQ(palette.GetEntryCount(), 216);
    CKstPalette copy;
    ASSERT_TRUE(copy.Copy(palette));
    EXPECT_EQ(copy.GetEntryCount(), 216);
    QImage image(2, 2, QImage::Format_RGB32);
    CDC dc;
    dc.AttachDevice(&image);
    CPalette* before = dc.GetCurrentPalette();
    EXPECT_TRUE(palette.SelectPalette(&dc, FALSE));
    palette.UnSelectPalette(&dc);
    EXPECT_EQ(dc.GetCurrentPalette(), before);
    EXPECT_FALSE(palette.OnQueryNewPalette());
    EXPECT_EQ(KsdGetSystemPaletteEntryCount(), 0);
}

} // namespace

#include "platform/kst/KsdGradData.h"

namespace {

TEST(KsdGradData, DrawsAndStoresItsColours) {
    CKsdGradData grad(RGB(0, 0, 0), RGB(200, 100, 0), CKsdGradData::kLeftToRight);
    EXPECT_EQ(grad.ColorAt(0.5), RGB(100, 50, 0));
    QImage image(100, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    RECT r{0, 0, 100, 10};
    grad.Draw(&dc, &r);
    dc.DeleteDC();
    // Red climbs by 200 over 100 pixels, about 2 a pixel; the margins leave room for where in a
    // pixel the colour is sampled.
    EXPECT_LT(qRed(image.pixel(0, 5)), 5);
    EXPECT_GT(qRed(image.pixel(99, 5)), 195);
    EXPECT_NEAR(qRed(image.pixel(50, 5)), 100, 3);

    QString path = TestSupport::TempDir() + "/grad.bin";
    {
        CFile f(path.toUtf8().constData(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        grad.Serialize(ar);
    }
    CFile f(path.toUtf8().constData(), CFile::modeRead);
    // The length pins the stored form, so a field added to Serialize or widened shows here.
    EXPECT_EQ(f.GetLength(), 13u);
    CArchive ar(&f, CArchive::load);
    CKsdGradData back;
    back.Serialize(ar);
    EXPECT_TRUE(back.IsEqual(grad));
}

} // namespace

// Files the fuzzers found faults with, kept as fixtures: each plays without a
// fault now. (fuzz/wmf.cpp and fuzz/emf.cpp play them the same way.)
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaFile.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {
QByteArray Fixture(const char* name) {
    QFile file(TestSupport::SourcePath(QStringLiteral("tests/platform/gdi/fixtures/") +
                                       QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

const BYTE* Data(const QByteArray& bytes) {
    return reinterpret_cast<const BYTE*>(bytes.constData());
}

// A small picture to play into: the logical page of a Windows metafile is
// 1000 units square, an enhanced one is fitted to the whole picture.
class Canvas {
public:
    Canvas() : m_image(64, 64, QImage::Format_RGB32) {
        m_image.fill(Qt::white);
        dc.AttachDevice(&m_image);
    }
    ~Canvas() { dc.DeleteDC(); }
    BOOL Play(HMETAFILE mf) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1000, 1000);
        dc.SetViewportExt(64, 64);
        return dc.PlayMetaFile(mf);
    }
    BOOL Play(HENHMETAFILE emf) {
        const RECT bounds{0, 0, 64, 64};
        return dc.PlayMetaFile(emf, &bounds);
    }
    CDC dc;

private:
    QImage m_image;
};
} // namespace

// A font 8192 units wide and 16 high: the stretch is held to what the glyph
// rasteriser can make instead of crashing it.
TEST(FuzzFindings, WmfTextOfAnExtremelyWideFontPlays) {
    const QByteArray bytes = Fixture("wide-font-text.wmf");
    HMETAFILE mf = SetMetaFileBitsEx(UINT(bytes.size()), Data(bytes));
    ASSERT_NE(mf, nullptr);
    Canvas canvas;
    EXPECT_TRUE(canvas.Play(mf));
    DeleteMetaFile(mf);
}

// Text under a mapping that stretches it seven thousand times across and
// shrinks it below a pixel's height, played and then converted to an enhanced
// metafile and played: the glyphs are filled as outlines instead of crashing
// Qt's glyph cache.
TEST(FuzzFindings, WmfTextStretchedFarAcrossPlaysAsEnhancedMetafile) {
    const QByteArray bytes = Fixture("stretched-text.wmf");
    HMETAFILE mf = SetMetaFileBitsEx(UINT(bytes.size()), Data(bytes));
    ASSERT_NE(mf, nullptr);
    Canvas canvas;
    canvas.Play(mf);
    const METAFILEPICT picture{MM_ANISOTROPIC, 1000, 1000, nullptr};
    HENHMETAFILE emf = SetWinMetaFileBits(UINT(bytes.size()), Data(bytes), nullptr, &picture);
    ASSERT_NE(emf, nullptr);
    canvas.Play(emf);
    DeleteEnhMetaFile(emf);
    DeleteMetaFile(mf);
}

// Text of an enhanced metafile whose frame, fitted to the picture, stretches it
// two and a half thousand times across and moves it 10^11 pixels away: filled
// as outlines too.
TEST(FuzzFindings, EmfTextStretchedByItsFramePlays) {
    const QByteArray bytes = Fixture("frame-stretched-text.emf");
    HENHMETAFILE emf = SetEnhMetaFileBits(UINT(bytes.size()), Data(bytes));
    ASSERT_NE(emf, nullptr);
    Canvas canvas;
    canvas.Play(emf);
    DeleteEnhMetaFile(emf);
}

// A header whose frame times the device size passes the int range.
TEST(FuzzFindings, EmfWithAHugeFrameIsPlacedWithoutOverflow) {
    const QByteArray bytes = Fixture("huge-frame.emf");
    HENHMETAFILE emf = SetEnhMetaFileBits(UINT(bytes.size()), Data(bytes));
    ASSERT_NE(emf, nullptr);
    Canvas canvas;
    canvas.Play(emf);
    DeleteEnhMetaFile(emf);
}

// A stretched bitmap whose source rectangle covers billions of pixels of a
// small bitmap: refused before anything of that size is allocated.
TEST(FuzzFindings, EmfBitmapWithAHugeSourceRectangleIsRefused) {
    const QByteArray bytes = Fixture("huge-source-rect.emf");
    HENHMETAFILE emf = SetEnhMetaFileBits(UINT(bytes.size()), Data(bytes));
    ASSERT_NE(emf, nullptr);
    Canvas canvas;
    canvas.Play(emf);
    DeleteEnhMetaFile(emf);

    QImage small(2, 2, QImage::Format_RGB32);
    small.fill(Qt::black);
    EXPECT_FALSE(canvas.dc.DrawImage(small, QRect(0, 0, 65536, 65536), 0, 0, 8, 8, SRCCOPY));
    EXPECT_TRUE(canvas.dc.DrawImage(small, QRect(0, 0, 2, 2), 0, 0, 8, 8, SRCCOPY));
}

// Bitmap records that are skipped: an offset and length that add up past 4 GB,
// wrapping around to a small number, and a source row two billion pixels away.
TEST(FuzzFindings, EmfBitmapsOutsideTheirRecordOrTheDeviceRangeAreSkipped) {
    for (const char* name : {"wrapping-bitmap-offset.emf", "far-bitmap-source.emf"}) {
        const QByteArray bytes = Fixture(name);
        HENHMETAFILE emf = SetEnhMetaFileBits(UINT(bytes.size()), Data(bytes));
        ASSERT_NE(emf, nullptr) << name;
        Canvas canvas;
        canvas.Play(emf);
        DeleteEnhMetaFile(emf);
    }
}

// A metafile that saves the device's state and never restores it: the saved
// state's objects are let go of when the device is deleted.
TEST(FuzzFindings, StatesSavedAndNotRestoredHoldNoObjectsPastTheDevice) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    Gdi::AddRef(pen); // the test's own hold, to look at the count after
    {
        Canvas canvas;
        canvas.dc.SelectObject(pen);
        canvas.dc.SaveDC();
        canvas.dc.SaveDC();
        canvas.dc.SelectObject(GetStockObject(BLACK_PEN));
    }
    DeleteObject(pen);
    EXPECT_EQ(pen->refs, 1);
    Gdi::Release(pen);
}

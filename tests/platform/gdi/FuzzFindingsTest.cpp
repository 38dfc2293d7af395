// Files the fuzzers found faults with, kept as fixtures: each plays without a
// fault now. (fuzz/wmf.cpp and fuzz/emf.cpp play them the same way.)
#include "platform/gdi/DC.h"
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
} // namespace

// A font 8192 units wide and 16 high: the stretch is held to what the glyph
// rasteriser can make instead of crashing it.
TEST(FuzzFindings, WmfTextOfAnExtremelyWideFontPlays) {
    const QByteArray bytes = Fixture("wide-font-text.wmf");
    HMETAFILE mf =
        SetMetaFileBitsEx(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
    ASSERT_NE(mf, nullptr);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(64, 64);
    EXPECT_TRUE(dc.PlayMetaFile(mf));
    dc.DeleteDC();
    DeleteMetaFile(mf);
}

// A header whose frame times the device size passes the int range.
TEST(FuzzFindings, EmfWithAHugeFrameIsPlacedWithoutOverflow) {
    const QByteArray bytes = Fixture("huge-frame.emf");
    HENHMETAFILE emf =
        SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
    ASSERT_NE(emf, nullptr);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    const RECT bounds{0, 0, 64, 64};
    dc.PlayMetaFile(emf, &bounds);
    dc.DeleteDC();
    DeleteEnhMetaFile(emf);
}

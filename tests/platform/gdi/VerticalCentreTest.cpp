// Turned and upright glyphs of a vertical line share the column's centre, as
// an independent renderer (HarfBuzz's hb-view, top to bottom) sets them.
#include "platform/gdi/DC.h"
#include "platform/gdi/FaceTable.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
constexpr int kEm = 400;

// Mean x of the dark pixels between rows y0 and y1.
double InkCentre(const QImage& image, int y0, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                sum += x;
                ++n;
            }
    return n ? sum / n : -1;
}
} // namespace

TEST(VerticalCentre, EllipsisStandsInLineWithTheProlongedSoundMark) {
    QImage image(700, 2 * kEm + 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    LOGFONT lf;
    lf.lfHeight = -kEm;
    lf.lfEscapement = lf.lfOrientation = 2700;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName("@ＭＳ 明朝");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    dc.SelectObject(&font);
    dc.TextOut(600, 50, CString("ー…"));
    dc.DeleteDC();
    const double bar = InkCentre(image, 50, 50 + kEm);
    const double dots = InkCentre(image, 50 + kEm, 50 + 2 * kEm);
    ASSERT_GT(bar, 0);
    ASSERT_GT(dots, 0);
    EXPECT_NEAR(dots, bar, 0.01 * kEm);

    const QString hbView = QStandardPaths::findExecutable("hb-view");
    if (hbView.isEmpty()) return;
    // The same face set by hb-view: the offset of the dots from the bar in
    // em agrees.
    const QString file("/usr/share/fonts/opentype/ipaexfont-mincho/ipaexm.ttf");
    if (FaceTable::InstalledFamily(QString::fromUtf8("ＭＳ 明朝")) != "IPAexMincho" ||
        !QFile::exists(file))
        return;
    const QString png = TestSupport::TempDir() + "/hb-ttb.png";
    QProcess hb;
    hb.start(hbView, {"--direction=ttb", QString("--font-size=%1").arg(kEm), "-O", "png", "-o", png,
                      file, QString::fromUtf8("ー…")});
    ASSERT_TRUE(hb.waitForFinished(30000));
    QImage reference(png);
    ASSERT_FALSE(reference.isNull());
    const int half = reference.height() / 2;
    const double hbBar = InkCentre(reference, 0, half);
    const double hbDots = InkCentre(reference, half, reference.height());
    EXPECT_NEAR((dots - bar) / kEm, (hbDots - hbBar) / kEm, 0.01);
}

// Glyphs blended straight into the page come out as Qt's own glyph runs do,
// to the last bit, and are left to Qt wherever that cannot be promised.
#include "platform/gdi/GlyphBlit.h"
#include "platform/gdi/FaceTable.h"
#include "platform/gdi/FontFace.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A ground that is not one colour, so that every blend of partial coverage shows.
QImage Ground(QImage::Format format) {
    // qRgb sets alpha to 255, so the same values are valid in RGB32 and in premultiplied ARGB32,
    // and one ground serves both formats in the table. Blue stays between 128 and 255, while red
    // and green run through the whole byte.
    QImage image(420, 160, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 13 + x) & 0xff, 255 - ((x + y) & 0x7f)));
    return image;
}

// The same glyphs and positions feed both ways of drawing, so a difference comes from the blending
// and not from the layout. positions[i] belongs to glyphs[i].
struct Glyphs {
    CFontFace* face;
    QRawFont font;
    std::vector<quint32> glyphs;
    QList<QPointF> positions;
};

// The glyphs of text at pixel size px from (x, y), each placed at a step of
// less than its advance (neighbours overlap) with a fraction of a pixel
// more each time.
Glyphs MakeRun(CFontFace* face, double px, const char* text, double x, double y) {
    Glyphs run{face, face->RawFont(px), {}, {}};
    const ShapedRun& shaped = face->Shape(QString::fromUtf8(text), false);
    // The advances are in font units and need this factor to become pixels: an advance of one em
    // at size 12 is 12 pixels.
    const double scale = px / face->UnitsPerEm();
    double pen = x;
    for (size_t i = 0; i < shaped.glyphs.size(); ++i) {
        run.glyphs.push_back(shaped.glyphs[i]);
        run.positions.append(QPointF(pen, y + 0.23 * double(i % 5)));
        // An em-wide glyph at size 12 moves the pen by 9.6 + 0.37 = 9.97, plus 0, 1/64 or 2/64, so
        // neighbours overlap and the subpixel phase keeps changing. The vertical offsets cycle
        // through 0, 0.23, 0.46, 0.69 and 0.92.
        pen += shaped.advances[i] * scale * 0.8 + 0.37 + 1.0 / 64 * double(i % 3);
    }
    return run;
}

struct Case {
    bool mincho;
    double px;
    QRgb colour;
    QImage::Format format;
    QPointF shift; // the painter's translation
    QPointF origin;
};

// Several positions sit close to a rounding boundary: 4.984375 is 1/64 short of 5, 6.999999 lies
// just below 7, and 44.5 with a shift of 0.49999 stays just below 45. Rounding that differs from
// Qt's by a hair can then show up as different pixels.
const Case kCases[] = {
    {true, 37.5625, 0xff000000, QImage::Format_RGB32, {0, 0}, {8, 50}},
    {true, 12, 0xff000000, QImage::Format_RGB32, {0.5, 0.5}, {3.25, 20.5}},
    {false, 9.5, 0xffe01010, QImage::Format_RGB32, {0.3, 0.7}, {4.984375, 30.015625}},
    {true, 17.3, 0xff2040c0, QImage::Format_ARGB32_Premultiplied, {11, -3}, {0.5, 40}},
    {false, 24, 0xff10a050, QImage::Format_RGB32, {0, 0.49999}, {6.999999, 44.5}},
    {true, 50, 0xffffffff, QImage::Format_ARGB32_Premultiplied, {-0.125, 0}, {2, 70}},
    {false, 64, 0xff8040ff, QImage::Format_RGB32, {0, 0}, {-10.4, 60.6}},
    {true, 58.3281, 0xff141478, QImage::Format_RGB32, {0, 0}, {8, 80.3}},
    {true, 58.3281, 0xff000000, QImage::Format_RGB32, {0, 0}, {8, 80.3}},
    // Cut at the top, the bottom and the right edge.
    {true, 37.5625, 0xff000000, QImage::Format_RGB32, {0, 0}, {250.3, 12.2}},
    {false, 40, 0xff303030, QImage::Format_RGB32, {0.75, 0}, {200.1, 165.7}},
};

const char kText[] = "謹賀新年、「本年」もよろしく。あア ABg 2026";

} // namespace

TEST(GlyphBlit, BlendsGlyphsAsQtDoesToTheLastBit) {
    for (const Case& c : kCases) {
        CFontFace* face = CFontFace::Get(FaceTable::DefaultFamily(c.mincho));
        ASSERT_NE(face, nullptr);
        const Glyphs run = MakeRun(face, c.px, kText, c.origin.x(), c.origin.y());
        QGlyphRun glyphRun;
        glyphRun.setRawFont(run.font);
        glyphRun.setGlyphIndexes(QList<quint32>(run.glyphs.begin(), run.glyphs.end()));
        glyphRun.setPositions(run.positions);
        // The second pass moves the run by px / 32, which is 0.375 pixels at size 12 but exactly 2
        // at size 64, so the draw offset is tested both as a fraction and as a whole step.
        for (const QPointF at : {QPointF(0, 0), QPointF(c.px / 32, 0)}) {
            // QImage shares its pixels until one copy is painted on, so both images start from the
            // same ground and part at the first painter.
            QImage ours = Ground(c.format), qts = ours;
            // One lambda sets the painter up for both ways, so hint, translation and pen cannot
            // drift apart; just the last call differs. Its result is whether the glyphs were
            // drawn.
            auto paint = [&](QImage& image, bool blit) {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::TextAntialiasing, true);
                painter.setWorldTransform(QTransform::fromTranslate(c.shift.x(), c.shift.y()));
                painter.setPen(QColor::fromRgba(c.colour));
                if (!blit) {
                    painter.drawGlyphRun(at, glyphRun);
                    return true;
                }
                return GlyphBlit::Draw(painter, face, run.font, run.glyphs.data(),
                                       run.positions.constData(), int(run.glyphs.size()), at,
                                       QColor::fromRgba(c.colour));
            };
            ASSERT_TRUE(paint(ours, true)) << c.px;
            paint(qts, false);
            int differing = 0, largest = 0;
            for (int y = 0; y < ours.height(); ++y)
                for (int x = 0; x < ours.width(); ++x) {
                    // Whole pixels are compared, alpha included, while the figure for the message
                    // looks at the colour channels alone.
                    const QRgb a = ours.pixel(x, y), b = qts.pixel(x, y);
                    if (a == b) continue;
                    ++differing;
                    largest =
                        std::max({largest, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                }
            EXPECT_EQ(differing, 0) << "size " << c.px << " colour " << std::hex << c.colour
                                    << std::dec << ", largest difference " << largest;
            // Equal images would also result if neither way drew anything, so the ground must have
            // changed.
            EXPECT_NE(ours, Ground(c.format)) << c.px;
        }
    }
}

TEST(GlyphBlit, LeavesToQtWhatItCannotDrawTheSame) {
    CFontFace* face = CFontFace::Get(FaceTable::DefaultFamily(true));
    ASSERT_NE(face, nullptr);
    // Each entry departs in one respect from a plain case: opaque black at 20 pixels on RGB32 with
    // the painter otherwise untouched. Size 80 lies above 64, the largest size the other test
    // expects to be drawn.
    struct Refusal {
        const char* what;
        QImage::Format format;
        double px;
        QColor colour;
        std::function<void(QPainter&)> set;
    };
    const Refusal refusals[] = {
        {"turned", QImage::Format_RGB32, 20, Qt::black, [](QPainter& p) { p.rotate(90); }},
        {"scaled", QImage::Format_RGB32, 20, Qt::black, [](QPainter& p) { p.scale(2, 1); }},
        {"clipped", QImage::Format_RGB32, 20, Qt::black,
         [](QPainter& p) { p.setClipRect(0, 0, 100, 100); }},
        {"half opaque", QImage::Format_RGB32, 20, Qt::black,
         [](QPainter& p) { p.setOpacity(0.5); }},
        {"translucent ink", QImage::Format_RGB32, 20, QColor(0, 0, 0, 128), [](QPainter&) {}},
        {"other composition", QImage::Format_RGB32, 20, Qt::black,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
        {"not premultiplied", QImage::Format_ARGB32, 20, Qt::black, [](QPainter&) {}},
        {"16 bits", QImage::Format_RGB16, 20, Qt::black, [](QPainter&) {}},
        {"beyond the glyph cache", QImage::Format_RGB32, 80, Qt::black, [](QPainter&) {}},
        {"without antialiasing", QImage::Format_RGB32, 20, Qt::black,
         [](QPainter& p) { p.setRenderHint(QPainter::TextAntialiasing, false); }},
    };
    for (const Refusal& r : refusals) {
        const Glyphs run = MakeRun(face, r.px, "見本", 10, 40);
        QImage image(200, 100, r.format);
        image.fill(Qt::white);
        const QImage before = image;
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // Runs after antialiasing is switched on, so that the last entry can switch it off again.
        r.set(painter);
        EXPECT_FALSE(GlyphBlit::Draw(painter, face, run.font, run.glyphs.data(),
                                     run.positions.constData(), int(run.glyphs.size()),
                                     QPointF(0, 0), r.colour))
            << r.what;
        // Painting has to be finished before the image is compared. A refusal must leave the
        // pixels alone, since Qt would then draw over them.
        painter.end();
        EXPECT_EQ(image, before) << r.what;
    }
}

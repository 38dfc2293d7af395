/*
 * Holds the direct polygon fill to Qt's own pixels. A path is painted on two equal white pages,
 * once by QPainter and once by Gdi::FillPolygonPath, and the images are compared pixel by pixel.
 * Where the direct fill returns false, the helper checks that the page is still blank and hands
 * back Qt's image, so equality alone would prove little; a counter of taken fills closes that gap.
 * Further tests cover paths that must be refused and pages drawn through a CDC.
 */
#include "platform/gdi/PolygonFill.h"
#include "ShapePage.h"
#include "platform/gdi/DC.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr QRgb kInk = 0xFFC04020u, kPaper = 0xFFFFFFFFu;
const QSize kSize(160, 120);

QImage Paper(QImage::Format format = QImage::Format_RGB32) {
    QImage image(kSize, format);
    image.fill(kPaper);
    return image;
}

QImage ByQt(const QPainterPath& path, QPoint offset, const QRegion* clip) {
    QImage image = Paper();
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kInk));
    p.translate(offset);
    // The painter is already moved by offset and reads a clip in its own coordinates, while clip
    // is given in page coordinates. A region starting at x 10 with offset 3 is set at 7 and lands
    // on 10 again.
    if (clip) p.setClipRegion(clip->translated(-offset));
    p.drawPath(path);
    return image;
}

// What the direct fill paints; where it leaves the path to Qt, Qt's pixels
// after checking that it painted none.
QImage Ours(const QPainterPath& path, QPoint offset, const QRegion* clip, int* taken = nullptr) {
    QImage image = Paper();
    if (Gdi::FillPolygonPath(image, path, offset, kInk, clip)) {
        // Counts the fills the direct code made, so a caller can tell them from the fallback to
        // Qt, which matches by construction.
        if (taken) ++*taken;
        return image;
    }
    EXPECT_EQ(image, Paper());
    return ByQt(path, offset, clip);
}

QPainterPath Polygon(std::initializer_list<QPoint> points, Qt::FillRule rule) {
    QPolygonF poly;
    for (QPoint p : points)
        poly << p;
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    path.setFillRule(rule);
    return path;
}

int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

int Inked(const QImage& a) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) == kInk;
    return n;
}

TEST(PolygonFill, ShapesMatchQtToThePixel) {
    struct Case {
        const char* what;
        QPainterPath path;
    };
    std::vector<Case> cases;
    for (Qt::FillRule rule : {Qt::OddEvenFill, Qt::WindingFill}) {
        cases.push_back({"triangle", Polygon({{10, 10}, {120, 30}, {40, 100}}, rule)});
        cases.push_back({"rectangle", Polygon({{20, 15}, {90, 15}, {90, 70}, {20, 70}}, rule)});
        cases.push_back(
            {"star", Polygon({{80, 5}, {105, 110}, {15, 40}, {145, 40}, {55, 110}}, rule)});
        cases.push_back({"bow tie", Polygon({{10, 10}, {150, 100}, {150, 10}, {10, 100}}, rule)});
        cases.push_back({"steep and flat", Polygon({{3, 2}, {4, 118}, {157, 117}, {5, 1}}, rule)});
        // The edges from (0, 0) to (60, 60) and on to (120, 0) run exactly through pixel centres
        // such as (0.5, 0.5), where inside or outside is a tie that must fall as Qt's does.
        cases.push_back({"diagonals through centres",
                         Polygon({{0, 0}, {60, 60}, {120, 0}, {120, 120}, {0, 120}}, rule)});
        cases.push_back(
            {"cut by top and bottom", Polygon({{30, -40}, {130, 60}, {40, 190}}, rule)});
        // Upright sides may lie outside the columns, here at x -30 and 200, and the fill must
        // still be taken; a sloped edge out there is refused, as LeavesToQtWhatItDoesNotTake
        // shows.
        cases.push_back({"upright sides off the page",
                         Polygon({{-30, 20}, {200, 20}, {200, 90}, {-30, 90}}, rule)});
        cases.push_back({"no area", Polygon({{10, 10}, {50, 50}, {90, 90}}, rule)});
        // Two figures, one inside the other, drawn both ways round.
        QPainterPath holes = Polygon({{10, 10}, {150, 10}, {150, 110}, {10, 110}}, rule);
        // This inner rectangle runs against the outer one, so the winding count falls from 1 to 0
        // and it is a hole under either rule. The small triangle added next runs with the outer
        // one and is filled again.
        holes.addPolygon(
            QPolygonF({QPointF(40, 30), QPointF(40, 90), QPointF(120, 90), QPointF(120, 30)}));
        holes.closeSubpath();
        holes.addPolygon(QPolygonF({QPointF(50, 40), QPointF(70, 40), QPointF(70, 60)}));
        cases.push_back({"figures inside figures", holes});
        // A figure left open is closed as Qt closes it.
        QPainterPath open;
        open.moveTo(20, 20);
        open.lineTo(140, 50);
        open.lineTo(60, 100);
        open.moveTo(100, 5);
        open.lineTo(150, 5);
        open.lineTo(150, 40);
        open.setFillRule(rule);
        cases.push_back({"open figures", open});
    }
    const QRegion clip = QRegion(10, 8, 70, 50) | QRegion(60, 50, 90, 60);
    int taken = 0, unclipped = 0;
    for (const Case& c : cases)
        for (QPoint offset : {QPoint(0, 0), QPoint(3, -7)})
            for (const QRegion* cl : {static_cast<const QRegion*>(nullptr), &clip}) {
                const QImage qt = ByQt(c.path, offset, cl);
                // Clipped runs must match too but are not counted, so the direct fill may leave
                // them to Qt. The 22 cases at two offsets give 44 unclipped runs, and taken has to
                // reach that number.
                EXPECT_EQ(Differing(qt, Ours(c.path, offset, cl, cl ? nullptr : &taken)), 0)
                    << c.what << " rule " << c.path.fillRule() << " offset " << offset.x()
                    << " clipped " << (cl != nullptr);
                unclipped += !cl;
            }
    // Unclipped, every one of them lies within the columns of the page.
    EXPECT_EQ(taken, unclipped);
}

TEST(PolygonFill, RandomSelfCrossingPolygonsMatchQtToThePixel) {
    QRandomGenerator rng(1481);
    int inked = 0, taken = 0, unclipped = 0;
    for (int round = 0; round < 240; ++round) {
        QPainterPath path;
        path.setFillRule(round % 2 ? Qt::WindingFill : Qt::OddEvenFill);
        const int figures = 1 + round % 3, points = 3 + (round * 7) % 60;
        for (int f = 0; f < figures; ++f) {
            QPolygonF poly;
            // x stays within 0 to 159, since a sloped edge off the side would be refused and upset
            // the count; y may pass the top and bottom by about ten rows.
            for (int k = 0; k < points; ++k)
                poly << QPointF(rng.bounded(0, kSize.width()),
                                rng.bounded(-10, kSize.height() + 10));
            path.addPolygon(poly);
            path.closeSubpath();
        }
        const QRegion clip(rng.bounded(0, 60), rng.bounded(0, 40), 90, 70);
        // Rounds 4, 9 and so on are clipped, 48 of the 240, which leaves 192 that the direct fill
        // must take.
        const QRegion* cl = round % 5 == 4 ? &clip : nullptr;
        const QImage qt = ByQt(path, QPoint(), cl);
        inked += Inked(qt);
        ASSERT_EQ(Differing(qt, Ours(path, QPoint(), cl, cl ? nullptr : &taken)), 0) << round;
        unclipped += !cl;
    }
    EXPECT_EQ(taken, unclipped);
    EXPECT_GT(inked, 240 * 2000);
}

TEST(PolygonFill, LeavesToQtWhatItDoesNotTake) {
    QPainterPath curve;
    curve.moveTo(10, 10);
    curve.lineTo(100, 10);
    curve.quadTo(120, 60, 10, 100);
    QPainterPath half = Polygon({{10, 10}, {100, 10}, {50, 80}}, Qt::OddEvenFill);
    half.translate(0.5, 0);
    const QPainterPath sloped = Polygon({{-20, 10}, {100, 10}, {50, 80}}, Qt::OddEvenFill);
    const QPainterPath far = Polygon({{10, 10}, {100, 10}, {50, 90000}}, Qt::OddEvenFill);
    // Each path has one feature that is refused: a curve, corners on half pixels, a sloped edge
    // reaching x -20, and a corner 90000 rows down. A refusal must leave no ink, since Ours relies
    // on a blank page before it turns to Qt.
    for (const QPainterPath& path : {curve, half, sloped, far}) {
        QImage image = Paper();
        EXPECT_FALSE(Gdi::FillPolygonPath(image, path, QPoint(), kInk, nullptr));
        EXPECT_EQ(Inked(image), 0);
    }
    // Moved off the side by the offset, a sloped edge is Qt's too.
    const QPainterPath inside = Polygon({{10, 10}, {100, 10}, {50, 80}}, Qt::OddEvenFill);
    QImage image = Paper();
    EXPECT_FALSE(Gdi::FillPolygonPath(image, inside, QPoint(-30, 0), kInk, nullptr));
    QImage indexed(10, 10, QImage::Format_Indexed8);
    EXPECT_FALSE(Gdi::FillPolygonPath(indexed, inside, QPoint(), kInk, nullptr));
}

// A page of filled shapes drawn through a device context: on a 32-bit page
// the fills take the direct way, on a 24-bit one Qt's; the pages are equal.
void DrawFills(CDC& dc) {
    dc.SelectStockObject(NULL_PEN);
    for (int k = 0; k < 6; ++k) {
        CBrush brush(RGB(40 * k, 255 - 30 * k, 128));
        CBrush* old = dc.SelectObject(&brush);
        dc.SetPolyFillMode(k % 2 ? WINDING : ALTERNATE);
        const int x = k * 55;
        dc.Rectangle(x, 10, x + 60, 90);
        POINT star[17];
        // Steps of 7 and 13 taken modulo 60 scatter the corners over a 60 by 60 square, point 9 at
        // (3, 57) within it, so the outline crosses itself and the fill mode matters.
        for (int i = 0; i < 17; ++i)
            star[i] = POINT{x + (i * 7) % 60, 110 + (i * 13) % 60};
        dc.Polygon(star, 17);
        // The second triangle lies inside the first and runs the same way round, so ALTERNATE
        // leaves it empty and WINDING fills it.
        const POINT two[] = {{x, 190},      {x + 50, 190}, {x + 25, 240},
                             {x + 10, 200}, {x + 40, 200}, {x + 25, 225}};
        const int counts[] = {3, 3};
        dc.PolyPolygon(two, counts, 2);
        dc.SelectObject(old);
    }
}

TEST(PolygonFill, DeviceContextPagesAreThoseQtFills) {
    for (bool clipped : {false, true}) {
        const QImage direct = ShapePage::Draw(QImage::Format_RGB32, clipped, DrawFills);
        const QImage byQt = ShapePage::Draw(QImage::Format_RGB888, clipped, DrawFills);
        int inked = 0;
        for (int y = 0; y < byQt.height(); ++y)
            for (int x = 0; x < byQt.width(); ++x)
                inked += byQt.pixel(x, y) != 0xFFFFFFFFu;
        EXPECT_GT(inked, 20000) << clipped;
        EXPECT_EQ(direct, byQt) << clipped;
    }
}

} // namespace

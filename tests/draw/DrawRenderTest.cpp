/*
 * Draws strokes into a QImage through a CDC and checks single pixels of the result. The first test
 * builds shapes by mouse tracking or from point lists, changes some by mirroring, rotating or
 * point editing, then paints them all into one picture at separate places. The second passes the
 * device to the tracking calls themselves, to see the rubber bands appear and vanish. Both release
 * the CDC before judging the final image and save a picture for viewing.
 */
#include "DrawTestSupport.h"
#include "tests/TestSupport.h"

#include "draw/PolygonStroke.h"
#include "draw/PolylineStroke.h"
#include "draw/RectStroke.h"
#include "draw/RoundRectStroke.h"
#include "platform/gdi/DC.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace DrawTest;

namespace {
// Creates the shape as the mouse would: press at the top left, move and release at the bottom
// right. The null device means no rubber band is painted. Pen and brush are set after the drag.
template <class T> std::unique_ptr<T> Dragged(RECT r, LOGPEN pen, LOGBRUSH brush) {
    FakeView view;
    auto s = std::make_unique<T>();
    s->BeginTrack(0, r.left, r.top, nullptr, view.View());
    s->TrackMove(0, r.right, r.bottom, nullptr, view.View());
    s->EndTrack(0, r.right, r.bottom, nullptr, view.View());
    s->SetLogPen(&pen);
    s->SetLogBrush(&brush);
    return s;
}

// Saves the picture where a person can look at it: $POSTCARD_DRAW_PNG_DIR, else
// the test run's folder.
void Keep(const QImage& image, const char* name) {
    QString dir = qEnvironmentVariable("POSTCARD_DRAW_PNG_DIR", TestSupport::TempDir());
    image.save(dir + u'/' + QString::fromUtf8(name), "PNG");
}

// Drops the alpha byte, so expected values read 0xRRGGBB. The RGB macro packs red lowest instead:
// RGB(255, 200, 0) is compared with 0xFFC800.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}
} // namespace

TEST(DrawRender, ShapesWithTheirPensAndBrushes) {
    QImage image(420, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));

    const LOGPEN thick{PS_SOLID, {5, 5}, RGB(0, 0, 0)};
    const LOGPEN thin{PS_SOLID, {1, 1}, RGB(0, 0, 160)};
    auto rect = Dragged<CRectStroke>({10, 10, 110, 80}, thick, {BS_SOLID, RGB(255, 0, 0), 0});
    auto ellipse =
        Dragged<CEllipseStroke>({130, 10, 260, 80}, thin, {BS_HATCHED, RGB(0, 128, 0), HS_CROSS});
    auto mirrored = Dragged<CRectStroke>({280, 10, 400, 80}, thin, {BS_SOLID, RGB(255, 200, 0), 0});
    // Swapping left and right in the target rectangle mirrors the shape about x = 340 and leaves
    // its area the same, so the fill is still found at (340, 45).
    mirrored->MapRect(RECT{280, 10, 400, 80}, RECT{400, 10, 280, 80}, 3);

    FakeView view;
    CRoundRectStroke round;
    round.BeginTrack(0, 10, 100, nullptr, view.View());
    round.TrackMove(0, 130, 180, nullptr, view.View());
    round.EndTrack(0, 130, 180, nullptr, view.View());
    // This shape takes a second move and release after the first EndTrack, without another
    // BeginTrack.
    round.TrackMove(0, 100, 150, nullptr, view.View());
    round.EndTrack(0, 100, 150, nullptr, view.View());
    round.SetLogPen(&thin);
    LOGBRUSH blue{BS_SOLID, RGB(120, 160, 255), 0};
    round.SetLogBrush(&blue);

    std::vector<POINT> star = {{200, 100}, {230, 180}, {160, 130}, {240, 130}, {170, 180}};
    CPolygonStroke polygon;
    LOGBRUSH purple{BS_SOLID, RGB(200, 0, 200), 0};
    polygon.Init(star.data(), int(star.size()), &thin, &purple, FALSE);

    std::vector<POINT> zigzag = {{270, 100}, {300, 180}, {330, 100}, {360, 180}, {390, 100}};
    CPolylineStroke polyline;
    polyline.Init(zigzag.data(), int(zigzag.size()), &thick, nullptr, TRUE);

    CLineStroke line;
    POINT ends[2] = {{10, 200}, {400, 210}};
    const LOGPEN dashed{PS_DASH, {1, 1}, RGB(0, 0, 0)};
    line.Init(ends, 2, &dashed, nullptr, TRUE);

    std::vector<POINT> edited = {{20, 230}, {120, 230}, {70, 290}};
    CPolygonStroke editing;
    editing.Init(edited.data(), 3, &thin, &purple, FALSE);
    // Puts the triangle into point editing before it is drawn; its purple brush must then leave no
    // trace at (70, 250), which lies inside it.
    editing.Edit(nullptr);

    // A rotated rectangle: converted to a polygon and turned about its centre.
    auto turned = Dragged<CRectStroke>({200, 230, 300, 270}, thin, {BS_SOLID, RGB(0, 180, 180), 0});
    POINT centre{250, 250};
    // Rotate returns a separate stroke that the caller owns. The pivot is the midpoint of 200 to
    // 300 and 230 to 270, so that pixel stays covered whatever the angle.
    std::unique_ptr<CStroke> rotated(turned->Rotate(0.4, &centre));

    for (CStroke* s :
         std::initializer_list<CStroke*>{rect.get(), ellipse.get(), mirrored.get(), &round,
                                         &polygon, &polyline, &line, &editing, rotated.get()})
        s->Draw(&dc);
    dc.DeleteDC();
    Keep(image, "strokes.png");

    EXPECT_EQ(At(image, 60, 45), 0xFF0000u) << "rectangle filled red";
    EXPECT_EQ(At(image, 10, 45), 0x000000u) << "its thick black outline";
    EXPECT_EQ(At(image, 340, 45), 0xFFC800u) << "a mirrored rectangle draws the same";
    // At y = 170 the two lines of the first V pass 3.75 pixels left and right of x = 300. The pen
    // reaches 2.5 pixels from its line, so the point shows the fill or its absence.
    EXPECT_EQ(At(image, 300, 170), 0xFFFFFFu) << "the polyline is not filled";
    EXPECT_EQ(At(image, 250, 250), 0x00B4B4u) << "the rotated rectangle's centre";
    EXPECT_EQ(At(image, 70, 250), 0xFFFFFFu) << "a polygon in point editing shows its outline only";
}

TEST(DrawRender, RubberBandsEraseThemselves) {
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    FakeView view;
    CEllipseStroke ellipse;
    CRectStroke rect;
    ellipse.BeginTrack(0, 10, 10, &dc, view.View());
    rect.BeginTrack(0, 100, 10, &dc, view.View());
    // Three moves make each later band replace an earlier one. A band that failed to erase its
    // predecessor would leave marks for the final comparison to find.
    for (int x : {40, 60, 90}) {
        ellipse.TrackMove(0, x, 100, &dc, view.View());
        rect.TrackMove(0, x + 100, 100, &dc, view.View());
    }
    // A deep copy taken while both bands are still visible; EndTrack changes the original
    // afterwards.
    QImage during = image.copy();
    ellipse.EndTrack(0, 90, 100, &dc, view.View());
    rect.EndTrack(0, 190, 100, &dc, view.View());
    dc.DeleteDC();
    Keep(during, "bands.png");
    // The last ellipse spans 10 to 90 by 10 to 100, so its leftmost point is at y = 55. The
    // rectangle's top edge runs from x = 100 to 190 at y = 10.
    EXPECT_EQ(At(during, 10, 55), 0x000000u) << "the ellipse band";
    EXPECT_EQ(At(during, 150, 10), 0x000000u) << "the rectangle band";
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    EXPECT_EQ(image, white) << "the last band drawn is erased when creation ends";
}

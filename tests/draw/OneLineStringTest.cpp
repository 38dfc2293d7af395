/*
 * Checks a single line of text that is set in a rectangle or along a line, arc or polyline: its
 * stored form, its drawing and the mouse gestures that build its path. OneLine makes each stroke
 * with fixed fonts and colours, and the tests then add points, angle or frame. Drawing is judged
 * by counting dark pixels with Ink, because exact glyph shapes depend on the font. The gesture
 * tests start from an empty path and feed the tracking calls in the order a user would cause them.
 */
#include "DrawTestSupport.h"
#include "tests/TestSupport.h"

#include "draw/OneLineStringStroke.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using namespace DrawTest;

namespace {
std::unique_ptr<COneLineStringStroke> OneLine(const char* text, BYTE kind, RECT path,
                                              BYTE direction = COneLineStringStroke::kHorizontal) {
    // The text and frame colours are both dark enough to count in Ink: their grey values are about
    // 47 and 95, below its limit of 160.
    auto s = std::make_unique<COneLineStringStroke>();
    s->m_strText = CString(text);
    s->m_nPathKind = kind;
    s->m_rcPath = path;
    s->m_nDirection = direction;
    s->m_lf.SetFaceName("ＭＳ 明朝");
    s->m_lf.lfCharSet = SHIFTJIS_CHARSET;
    s->m_lf.lfWeight = FW_NORMAL;
    s->m_crText = RGB(30, 30, 140);
    s->m_crFrame = RGB(200, 40, 40);
    s->m_bFrameInTextColour = 0;
    s->SetNormalRect(&path);
    return s;
}

// QRect's right() and bottom() are inclusive, hence the <= in both loops. The area is clamped to
// the image, so a rectangle reaching past the edge is counted for the part that is visible.
int Ink(const QImage& image, QRect r) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(image.width() - 1, r.right()); ++x)
            if (qGray(image.pixel(x, y)) < 160) ++n;
    return n;
}
} // namespace

TEST(OneLineString, StoresEveryValue) {
    auto s = OneLine("春の便り", COneLineStringStroke::kPolyline, {100, 100, 700, 400});
    // Points are relative to the path's top left corner. The path is 600 wide with an exclusive
    // right edge, so the last point has x 599.
    s->m_points = {{0, 0}, {300, 200}, {599, 0}};
    s->m_nArcAngle = 120;
    s->m_dwReserved = 7;
    const QByteArray bytes = StoredObject(s.get());
    std::unique_ptr<CStroke> back(LoadStroke(bytes));
    auto* t = dynamic_cast<COneLineStringStroke*>(back.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(StoredObject(t), bytes);
    EXPECT_EQ(t->m_points.size(), 3u);
    EXPECT_EQ(t->GetStrokeType(), 25);
    EXPECT_EQ(t->GetTypeName().q().toStdString(), "１行文字列");

    // This is the offset of the string's own version byte, behind the class tag and the 25 bytes
    // that come before it. The replaced forms keep everything else, so version 1 with its extra
    // byte is one byte longer than the original.
    const int at = int(StoredClassTag("COneLineStringStroke").size()) + 1 + 16 + 8;
    // Version 1 is followed by a byte that must be 1; version 3 is unknown.
    for (const QByteArray& bad : {bytes.left(at) + QByteArray("\x01\x02", 2) + bytes.mid(at + 1),
                                  bytes.left(at) + QByteArray("\x03", 1) + bytes.mid(at + 1)}) {
        try {
            // If the damaged bytes were read after all, the delete frees the stroke and the next
            // line reports it. The exception arrives as a pointer and has to be released with
            // Delete.
            delete LoadStroke(bad);
            ADD_FAILURE() << "read";
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
            e->Delete();
        }
    }
    std::unique_ptr<CStroke> v1(
        LoadStroke(bytes.left(at) + QByteArray("\x01\x01", 2) + bytes.mid(at + 1)));
    EXPECT_TRUE(v1);
}

TEST(OneLineString, DrawsInARectangleAndAlongPaths) {
    QImage image(1200, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    ASSERT_TRUE(dc.AttachDevice(&image));
    // 254 logical units become 300 pixels, so a path reaching to 1000 ends at pixel 1181 and still
    // fits the image. The px helper below repeats this scaling to find each stroke in the image.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(254, 254);
    dc.SetViewportExt(300, 300);
    auto rect = OneLine("謹賀新年", COneLineStringStroke::kRect, {20, 20, 420, 140});
    rect->m_nFrameKind = COneLineStringStroke::kDouble;
    auto bars = OneLine("迎春", COneLineStringStroke::kRect, {20, 170, 420, 270});
    bars->m_nFrameKind = COneLineStringStroke::kBars;
    auto tall = OneLine("ラーメン－店", COneLineStringStroke::kRect, {450, 20, 550, 560});
    tall->m_nFrameKind = COneLineStringStroke::kNoFrame;
    auto line = OneLine("まっすぐな道", COneLineStringStroke::kLine, {600, 40, 980, 200});
    line->m_points = {{0, 0}, {379, 159}};
    line->m_nFrameKind = COneLineStringStroke::kNoFrame;
    auto arc = OneLine("あけましておめでとう", COneLineStringStroke::kArcUp, {580, 260, 1000, 560});
    arc->m_nArcAngle = 160;
    arc->m_nFrameKind = COneLineStringStroke::kNoFrame;
    // Points and angle were set after OneLine had fixed the bounds, so the layout of these two is
    // worked out again before they are drawn and asked for their rectangle.
    for (auto* s : {line.get(), arc.get()})
        s->RecalcLayout();
    for (auto* s : {rect.get(), bars.get(), tall.get(), line.get(), arc.get()})
        s->Draw(&dc);
    dc.DeleteDC();
    KeepPng(image, "one-line-text.png");
    auto px = [](RECT r) {
        return QRect(r.left * 300 / 254, r.top * 300 / 254, (r.right - r.left) * 300 / 254,
                     (r.bottom - r.top) * 300 / 254);
    };
    for (auto* s : {rect.get(), bars.get(), tall.get(), line.get(), arc.get()}) {
        RECT b;
        s->GetRect(&b);
        // The path with the bars covers about 472 by 118 pixels, so 300 dark ones prove that
        // something was drawn, not that it looks right.
        EXPECT_GT(Ink(image, px(b)), 300) << s->m_strText.q().toStdString();
    }
    // The covered bounds of a path hold the whole path.
    RECT b;
    arc->GetRect(&b);
    EXPECT_LE(b.left, 580);
    EXPECT_GE(b.right, 1000);
}

TEST(OneLineString, GesturesDrawEachKindOfPath) {
    // Every gesture answers "more input": the stroke joins the design only
    // when its entry ends.
    struct Case {
        BYTE kind;
        std::vector<std::pair<char, POINT>> steps; // d(own), m(ove), u(p), c (double click)
        RECT path;
        BYTE direction;
        WORD angle;
        size_t points;
    };
    const Case cases[] = {
        {COneLineStringStroke::kRect,
         {{'d', {100, 100}}, {'m', {500, 200}}, {'u', {500, 200}}},
         {100, 100, 500, 200},
         COneLineStringStroke::kHorizontal,
         180,
         0},
        {COneLineStringStroke::kRect,
         {{'d', {100, 100}}, {'m', {200, 600}}, {'u', {200, 600}}},
         {100, 100, 200, 600},
         COneLineStringStroke::kVertical,
         180,
         0},
        {COneLineStringStroke::kLine,
         {{'d', {100, 300}}, {'m', {400, 350}}, {'m', {700, 400}}, {'u', {700, 400}}},
         {100, 300, 701, 401},
         COneLineStringStroke::kHorizontal,
         180,
         2},
        // The arc: the ellipse first, then the point that fixes its sweep
        // (level with the centre: half the ellipse).
        {COneLineStringStroke::kArcUp,
         {{'d', {100, 100}},
          {'m', {700, 500}},
          {'u', {700, 500}},
          {'m', {750, 300}},
          {'d', {750, 300}},
          {'u', {750, 300}}},
         {100, 100, 700, 500},
         COneLineStringStroke::kHorizontal,
         180,
         0},
        {COneLineStringStroke::kPolyline,
         {{'d', {100, 100}},
          {'u', {100, 100}},
          {'m', {300, 200}},
          {'d', {300, 200}},
          {'u', {300, 200}},
          {'m', {500, 100}},
          {'c', {500, 100}}},
         {100, 100, 501, 201},
         COneLineStringStroke::kHorizontal,
         180,
         3},
    };
    // The direction follows the shape of the drag: 400 by 100 gives horizontal text, 100 by 500
    // vertical. Lines and polylines get a path one unit past their last point, as 700 becomes 701,
    // while rectangles and arcs keep the dragged corners. The double click adds the polyline's
    // third point itself.
    for (const Case& c : cases) {
        auto s = OneLine("春", c.kind, RECT{0, 0, 0, 0});
        for (const auto& [what, pt] : c.steps) {
            if (what == 'd') s->BeginTrack(0, pt.x, pt.y, nullptr, nullptr);
            if (what == 'm') s->TrackMove(0, pt.x, pt.y, nullptr, nullptr);
            if (what == 'u') {
                EXPECT_EQ(s->EndTrack(0, pt.x, pt.y, nullptr, nullptr), 4);
            }
            if (what == 'c') {
                EXPECT_EQ(s->TrackDblClk(0, pt.x, pt.y, nullptr, nullptr), 4);
            }
        }
        SCOPED_TRACE(int(c.kind));
        EXPECT_EQ(RECT(s->m_rcPath), c.path);
        EXPECT_EQ(s->m_nDirection, c.direction);
        EXPECT_EQ(s->m_nArcAngle, c.angle);
        EXPECT_EQ(s->m_points.size(), c.points);
        RECT bounds;
        EXPECT_FALSE(IsRectEmpty(s->GetBoundRect(&bounds)));
    }
}

TEST(OneLineString, ATallerArcPointSweepsFurther) {
    auto s = OneLine("春", COneLineStringStroke::kArcUp, RECT{0, 0, 0, 0});
    // The first drag sets an ellipse with its centre at y 200. A point level with that would give
    // 180 degrees; this one, at y 300, lies below it and must give more without closing the full
    // circle.
    s->BeginTrack(0, 0, 0, nullptr, nullptr);
    s->TrackMove(0, 400, 400, nullptr, nullptr);
    s->EndTrack(0, 400, 400, nullptr, nullptr);
    // Below the centre: more than half of the ellipse.
    s->TrackMove(0, 400, 300, nullptr, nullptr);
    s->EndTrack(0, 400, 300, nullptr, nullptr);
    EXPECT_GT(s->m_nArcAngle, 180);
    EXPECT_LT(s->m_nArcAngle, 360);
}

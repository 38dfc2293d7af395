// Stamp marks of the address side: stored bytes, the shapes drawn on screen
// and on paper, the pictures of the stamp kinds, and layouts that keep them.
#include "layout/SttStroke.h"
#include "draw/RectStroke.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/gdi/DC.h"
#include "tests/TestSupport.h"
#include "tests/layout/LayoutFixture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using TestSupport::Stored;

// Checks stamp strokes on three levels: the bytes they serialize to, the pixels they draw, and the
// layouts that carry them. LoadCause plays bytes back through a memory archive and turns the
// outcome into a number, -1 for a clean load and the archive exception's cause otherwise. The
// drawing tests render one stroke at a time onto a 200 x 200 image and compare single pixels or
// count them. The last two tests send whole layouts through an archive, one that must come back
// with its stamp and one that must be refused.
int LoadCause(const QByteArray& bytes, CSttStroke& into) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    file.SeekToBegin();
    try {
        CArchive ar(&file, CArchive::load);
        into.Serialize(ar);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(SttStroke, BytesAfterTheStrokePartAndBack) {
    CSttStroke s(CSttStroke::kindFilledEllipse);
    s.SetBounds(CRect(10, 20, 110, 220));
    s.SetColor(RGB(0, 128, 255));
    // Copying the stamp into a plain CStroke and storing that gives the length of the base part,
    // so the offsets below follow head.size() instead of a fixed number.
    CStroke base;
    base.CopyFrom(&s);
    const QByteArray head = Stored([&](CArchive& ar) { base.Serialize(ar); });
    const QByteArray bytes = Stored([&](CArchive& ar) { s.Serialize(ar); });
    // The stamp adds seven bytes to the base part. The last four are the colour with its low byte
    // first, so RGB(0, 128, 255) ends as 00 80 ff 00.
    EXPECT_EQ(bytes.toHex().toStdString(),
              (head + QByteArray::fromHex("000e000080ff00")).toHex().toStdString());
    CSttStroke back;
    EXPECT_EQ(LoadCause(bytes, back), -1);
    EXPECT_EQ(back.GetKind(), CSttStroke::kindFilledEllipse);
    EXPECT_EQ(back.GetColor(), RGB(0, 128, 255));

    QByteArray later = bytes;
    // The first byte after the base part is 0 in a good file, and a load that meets 1 there must
    // throw.
    later[head.size()] = 1;
    EXPECT_EQ(LoadCause(later, back), CArchiveException::badIndex);
    QByteArray unknown = bytes;
    // The next byte carries the kind. The highest kind in the picture tables of these tests is 22,
    // so 23 is the first value past them.
    unknown[head.size() + 1] = 23;
    EXPECT_EQ(LoadCause(unknown, back), CArchiveException::badIndex);
}

TEST(SttStroke, NewStampsAreGreyFrames) {
    const CSttStroke s;
    EXPECT_EQ(s.GetKind(), CSttStroke::kindFrame);
    // The high byte 02 is the Windows palette-relative mark of a COLORREF. The low three bytes are
    // the grey that the pixel checks below look for.
    EXPECT_EQ(s.GetColor(), COLORREF(0x02C0C0C0));
    EXPECT_TRUE(s.IsLayoutStroke());
    // Kinds 9 and 15 have no bitmap and answer 0. Kind 16 has two pictures, told apart by the
    // variant.
    struct Row {
        int kind, variant, bitmap;
    } rows[] = {{0, 0, 3060},  {4, 0, 3059},  {8, 0, 3056},  {9, 0, 0},    {15, 0, 0},
                {16, 0, 3122}, {16, 1, 3123}, {17, 0, 3128}, {22, 0, 3135}};
    for (const Row& r : rows)
        EXPECT_EQ(CSttStroke::BitmapOfKind(r.kind, r.variant), r.bitmap) << r.kind;
}

class SttDrawTest : public LayoutFixture {
protected:
    // The stroke drawn over a pale blue ground with the handler in a view mode.
    QImage Render(CSttStroke& s, int viewMode) {
        handler->SetViewMode(viewMode);
        // The stroke borrows the fixture's document for this one drawing and is detached before
        // the return, so it keeps no pointer to it.
        s.SetDocument(design.get());
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(QColor(200, 220, 255));
        CDC dc;
        dc.AttachDevice(&image);
        s.Draw(&dc);
        s.SetDocument(nullptr);
        return image;
    }
    // The mask drops the alpha byte, which an RGB32 image reports as FF, so pixels compare
    // directly with values such as 0xC0C0C0. Point (100, 100) is the centre of the 20 to 180
    // square the tests draw.
    static QRgb Inside(const QImage& i) { return i.pixel(100, 100) & 0xFFFFFF; }
    static QRgb Edge(const QImage& i) { return i.pixel(20, 100) & 0xFFFFFF; }
};

TEST_F(SttDrawTest, ShapesOnScreenAndOnPaper) {
    constexpr QRgb ground = 0xC8DCFF, grey = 0xC0C0C0, white = 0xFFFFFF;
    // The inside of a frame depends on the view mode: the ground shows through in mode 0 and is
    // covered with white in mode 1. An ellipse leaves the ground visible in both.
    struct Row {
        int kind, viewMode;
        QRgb inside;
    } rows[] = {
        {CSttStroke::kindFrame, 0, ground},       {CSttStroke::kindFrame, 1, white},
        {CSttStroke::kindRoundFrame, 2, white},   {CSttStroke::kindEllipse, 0, ground},
        {CSttStroke::kindEllipse, 1, ground},     {CSttStroke::kindFilledFrame, 0, grey},
        {CSttStroke::kindFilledEllipse, 1, grey},
    };
    for (const Row& r : rows) {
        CSttStroke s(r.kind);
        s.SetBounds(CRect(20, 20, 180, 180));
        const QImage image = Render(s, r.viewMode);
        EXPECT_EQ(Inside(image), r.inside) << r.kind << " in mode " << r.viewMode;
    }
    CSttStroke frame(CSttStroke::kindFrame);
    frame.SetBounds(CRect(20, 20, 180, 180));
    EXPECT_EQ(Edge(Render(frame, 0)), grey);

    // The cross: two lines through the centre and nothing in the quarters.
    CSttStroke cross(CSttStroke::kindCross);
    // The centre lines of this square run at x = 100 and y = 100. Point (60, 60) lies on its
    // diagonal, so finding the ground there also rules out a cross drawn from corner to corner.
    cross.SetBounds(CRect(20, 20, 180, 180));
    const QImage c = Render(cross, 0);
    EXPECT_EQ(c.pixel(100, 40) & 0xFFFFFF, grey);
    EXPECT_EQ(c.pixel(40, 100) & 0xFFFFFF, grey);
    EXPECT_EQ(c.pixel(60, 60) & 0xFFFFFF, ground);
}

TEST_F(SttDrawTest, EveryStampKindDrawsItsPicture) {
    // Each kind with a picture, drawn side by side on one sheet.
    const std::pair<int, int> kinds[] = {{0, 0},  {1, 0},  {2, 0},  {3, 0},  {4, 0},  {5, 0},
                                         {6, 0},  {7, 0},  {8, 0},  {16, 0}, {16, 1}, {17, 0},
                                         {18, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}};
    QImage sheet(9 * 110, 2 * 230, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    int n = 0;
    for (const auto& [kind, variant] : kinds) {
        CSttStroke s(kind);
        s.SetVariant(variant);
        ASSERT_TRUE(s.HasPicture()) << kind << "/" << variant;
        s.SetBounds(CRect(20, 20, 180, 180));
        const QImage image = Render(s, 1);
        // A single pixel of the default grey fails the kind, since that would be a plain shape in
        // place of the picture. More than 200 of the 25600 pixels must be darker than middle grey.
        int ink = 0, grey = 0;
        for (int y = 20; y < 180; ++y)
            for (int x = 20; x < 180; ++x) {
                const QRgb p = image.pixel(x, y) & 0xFFFFFF;
                if (p == 0xC0C0C0) ++grey;
                if (qGray(p) < 128) ++ink;
            }
        EXPECT_EQ(grey, 0) << kind << "/" << variant << ": no grey stand-in";
        EXPECT_GT(ink, 200) << kind << "/" << variant;
        CSttStroke onSheet(kind);
        onSheet.SetVariant(variant);
        // Nine stamps fill a row. For n = 10 the column and row are both 1, giving (115, 235, 215,
        // 455). Kind 16 in variant 0 gets a box 40 high instead of 220.
        onSheet.SetBounds(CRect(n % 9 * 110 + 5, n / 9 * 230 + 5, n % 9 * 110 + 105,
                                n / 9 * 230 + (kind == 16 && variant == 0 ? 45 : 225)));
        onSheet.SetDocument(design.get());
        CDC dc;
        dc.AttachDevice(&sheet);
        onSheet.Draw(&dc);
        onSheet.SetDocument(nullptr);
        ++n;
    }
    KeepPng(sheet, "stamp-marks.png");
}

TEST_F(SttDrawTest, ALayoutKeepsItsStampsAndDrawsThemAtTheCell) {
    ASSERT_TRUE(Load("PVFD_001.kit"));
    auto* stamp = new CSttStroke(CSttStroke::kindFilledFrame);
    stamp->SetBounds(CRect(60, 60, 300, 330));
    handler->AddLayoutStroke(stamp);
    const QByteArray bytes = design->SaveToBytes();
    CZaveveDoc again(CLayoutHandler::kindAddress);
    again.SetInteractive(FALSE);
    ASSERT_TRUE(again.LoadFromBytes(bytes));
    auto* h = static_cast<CVavezHandler*>(again.GetVavezHandler());
    ASSERT_EQ(h->GetLayoutStrokeCount(), 1);
    auto* back = dynamic_cast<CSttStroke*>(h->GetLayoutStroke(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetKind(), CSttStroke::kindFilledFrame);

    QImage image(1000, 1480, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    // The offset moves the stamp from x 60..300 to 160..400. Point (300, 200) is now inside it,
    // while (120, 200), inside the unmoved stamp, must stay white.
    h->DrawLayout(&dc, CPoint(100, 0));
    EXPECT_EQ(image.pixel(300, 200) & 0xFFFFFF, QRgb(0xC0C0C0));
    EXPECT_EQ(image.pixel(120, 200) & 0xFFFFFF, QRgb(0xFFFFFF));
}

TEST_F(SttDrawTest, ALayoutWithADrawingStrokeAmongItsMarksIsRefused) {
    CVavezHandler source(nullptr, CLayoutHandler::kindAddress);
    source.AddLayoutStroke(new CSttStroke);
    auto* rect = new CRectStroke;
    const RECT rc{10, 10, 300, 200};
    rect->SetNormalRect(&rc);
    source.AddLayoutStroke(rect);
    const QByteArray bytes = Stored([&](CArchive& ar) { source.Serialize(ar); });
    CVavezHandler target(nullptr, CLayoutHandler::kindAddress);
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    file.SeekToBegin();
    int cause = -1;
    try {
        CArchive ar(&file, CArchive::load);
        target.Serialize(ar);
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::badClass);
    // The valid stamp comes before the rectangle in the bytes, so a count of 0 shows that strokes
    // read ahead of the refusal are not kept either.
    EXPECT_EQ(target.GetLayoutStrokeCount(), 0);
}

} // namespace

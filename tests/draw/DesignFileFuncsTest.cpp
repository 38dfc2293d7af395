/*
 * Checks the functions that measure, draw and convert design files and metafiles, and the
 * rectangle a drag gives. The tests write small designs and metafiles to the temporary directory
 * or record them in memory, then look at single pixels, stroke rectangles or saved document bytes.
 * Render supplies a white image and passes on the drawing function's result, so that a refusal can
 * be told from a blank picture. The editing test also needs its message box answers queued before
 * Edit is called.
 */
#include "DrawTestSupport.h"

#include "draw/DesignFileFuncs.h"
#include "draw/GroupStroke.h"
#include "draw/ImageFileStroke.h"
#include "draw/PolylineStroke.h"
#include "draw/RectStroke.h"
#include "draw/ZaveveDoc.h"
#include "platform/core/CollArrays.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaFile.h"
#include "platform/kst/ImageFilter.h"
#include "platform/ui/MessageBox.h"
#include "support/PictureHolder.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

using namespace DrawTest;

namespace {

// Without an outline the red fill alone decides which pixels are coloured.
const LOGPEN kNoPen{PS_NULL, {0, 0}, RGB(0, 0, 0)};
const LOGBRUSH kRed{BS_SOLID, RGB(255, 0, 0), 0};

QString WriteFile(const char* name, const QByteArray& bytes) {
    const QString path = TestSupport::TempDir() + "/" + name;
    QFile file(path);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The file is
    // closed on return, so its bytes are written out before the caller opens the path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A design of one red rectangle twice as wide as it is high.
QString RedDesign() {
    CZaveveDoc doc;
    auto* rect = new CRectStroke;
    // The stroke gets its size as from a mouse drag from (100, 100) to (500, 300), which makes it
    // 400 by 200.
    rect->BeginTrack(0, 100, 100, nullptr, nullptr);
    rect->TrackMove(0, 500, 300, nullptr, nullptr);
    rect->EndTrack(0, 500, 300, nullptr, nullptr);
    rect->SetLogPen(&kNoPen);
    rect->SetLogBrush(&kRed);
    doc.AddStroke(rect);
    return WriteFile("red.kxb", doc.SaveToBytes());
}

QImage Render(const std::function<BOOL(CDC*)>& draw, BOOL* result, int w = 200, int h = 200) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The DC ends with this block, before the image is handed back.
        CDC dc;
        dc.AttachDevice(&image);
        *result = draw(&dc);
    }
    return image;
}

TEST(DesignFileFuncs, APictureHolderShowsADesignFile) {
    const QString path = RedDesign();
    const QByteArray name = path.toUtf8();
    EXPECT_EQ(GetFileFilterType(name.constData()), KIF_TYPE_DESIGN);
    SIZE size{0, 0};
    ASSERT_TRUE(GetDesignFilePaperSize(&size, name.constData(), FALSE));
    // With FALSE the size is that of the drawn content, 2 to 1. With TRUE it is the paper, which
    // has to reach at least to the rectangle's far corner (500, 300).
    EXPECT_EQ(size.cx, 2 * size.cy);
    SIZE paper{0, 0};
    ASSERT_TRUE(GetDesignFilePaperSize(&paper, name.constData(), TRUE));
    EXPECT_GE(paper.cx, 500);
    EXPECT_GE(paper.cy, 300);

    CPictureHolder holder;
    holder.LoadFile(name.constData());
    EXPECT_EQ(holder.GetFilterType(), KIF_TYPE_DESIGN);
    EXPECT_EQ(holder.GetPictureSize(), CSize(size));
    holder.m_rcDisplay = CRect(0, 0, 200, 200);
    BOOL drawn = FALSE;
    const QImage image = Render([&](CDC* dc) { return holder.Draw(dc); }, &drawn);
    KeepPng(image, "picture-holder-design.png");
    EXPECT_TRUE(drawn);
    // The 2 to 1 design is fitted into 200 by 200 without distortion and centred: it fills the
    // full width and y from 50 to 150. So y = 40 and y = 160 stay white while x = 5 is red.
    EXPECT_EQ(image.pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(100, 40), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(100, 160), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 100), qRgb(255, 0, 0));

    // The bytes are no design, so both measuring and drawing must report failure. drawn is still
    // TRUE from above and has to be overwritten.
    const QByteArray broken = WriteFile("broken.kxb", QByteArray(100, 'z')).toUtf8();
    EXPECT_FALSE(GetDesignFilePaperSize(&size, broken.constData(), FALSE));
    Render(
        [&](CDC* dc) {
            const CRect rc(0, 0, 50, 50);
            return DrawDesignFile(dc, &rc, broken.constData(), TRUE);
        },
        &drawn);
    EXPECT_FALSE(drawn);
}

QByteArray RedMetafile() {
    return RecordedMetafile([](CMetaFileDC& rec) {
        rec.SetMapMode(MM_ANISOTROPIC);
        rec.SetWindowExt(100, 100);
        CBrush red(RGB(255, 0, 0));
        CPen none(PS_NULL, 0, RGB(0, 0, 0));
        rec.SelectObject(&red);
        rec.SelectObject(&none);
        // This is the left half of the window of 100 by 100.
        rec.Rectangle(0, 0, 50, 100);
    });
}

TEST(DesignFileFuncs, MetafileFilesAreDrawnIntoTheRectangle) {
    const QByteArray bits = RedMetafile();
    QByteArray third = bits;
    // The first byte is the low byte of the header's type field, where 1 and 2 are the valid
    // values.
    third[0] = 3;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool drawn;
    } cases[] = {
        {"plain.wmf", bits, true},
        {"type3.wmf", third, false},
        {"cut.wmf", bits.left(30), false},
        {"tiny.wmf", bits.left(10), false},
    };
    // A metafile header has 18 bytes, so the cut at 10 falls inside it and the cut at 30 falls
    // among the records.
    for (const Case& c : cases) {
        const QByteArray path = WriteFile(c.name, c.bytes).toUtf8();
        BOOL drawn = FALSE;
        const QImage image = Render(
            [&](CDC* dc) {
                const CRect rc(0, 0, 200, 100);
                return DrawMetaFileFromFile(dc, &rc, path.constData());
            },
            &drawn);
        EXPECT_EQ(bool(drawn), c.drawn) << c.name;
        if (c.drawn) {
            // Without a placeable header the box is the target rectangle.
            EXPECT_EQ(image.pixel(10, 50), qRgb(255, 0, 0)) << c.name;
            EXPECT_EQ(image.pixel(150, 50), qRgb(255, 255, 255)) << c.name;
        }
    }
}

// A line from (0, 0) over (50, 0) to (50, 50) and a rectangle, drawn in a
// window of 100 by 100 with a pen 100 thousandths of an inch wide.
QByteArray ShapesMetafile() {
    return RecordedMetafile([](CMetaFileDC& rec) {
        rec.SetMapMode(MM_ANISOTROPIC);
        rec.SetWindowExt(100, 100);
        CPen pen(PS_SOLID, 100, RGB(0, 0, 255));
        CBrush green(RGB(0, 255, 0));
        rec.SelectObject(&pen);
        rec.SelectObject(&green);
        rec.MoveTo(0, 0);
        rec.LineTo(50, 0);
        rec.LineTo(50, 50);
        rec.Rectangle(10, 20, 60, 80);
    });
}

TEST(DesignFileFuncs, MetafileShapesBecomeStrokesInTheTarget) {
    const QByteArray bits = ShapesMetafile();
    HMETAFILE mf = SetMetaFileBitsEx(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.data()));
    ASSERT_TRUE(mf);
    CObArray strokes;
    const RECT target{1000, 2000, 1200, 2400}; // twice as wide, four times as high
    // Each LineTo becomes a line stroke of its own and the rectangle a third stroke; MoveTo only
    // sets the start.
    ASSERT_EQ(MetafileToStrokes(nullptr, mf, strokes, &target), 3);
    auto* first = dynamic_cast<CLineStroke*>(strokes[0]);
    auto* second = dynamic_cast<CLineStroke*>(strokes[1]);
    auto* rect = dynamic_cast<CRectStroke*>(strokes[2]);
    ASSERT_TRUE(first && second && rect);
    RECT rc;
    // x is doubled and y multiplied by four, then the target's corner is added. (50, 0) becomes
    // (1100, 2000), and a line's rectangle reaches one unit past its end points.
    EXPECT_EQ(*first->GetRect(&rc), (RECT{1000, 2000, 1101, 2001}));
    EXPECT_EQ(*second->GetRect(&rc), (RECT{1100, 2000, 1101, 2201}));
    // A rectangle gets no such extra unit: 10, 20, 60, 80 become 1020, 2080, 1120, 2320.
    EXPECT_EQ(*rect->GetRect(&rc), (RECT{1020, 2080, 1120, 2320}));
    LOGPEN pen{};
    ASSERT_TRUE(rect->GetLogPen(&pen));
    // A tenth of an inch is 25.4 tenths of a millimetre, cut to 25. The pen width does not follow
    // the stretching of the target.
    EXPECT_EQ(pen.lopnWidth.x, 25); // 100 thousandths of an inch
    EXPECT_EQ(pen.lopnColor, RGB(0, 0, 255));
    LOGBRUSH brush{};
    ASSERT_TRUE(rect->GetLogBrush(&brush));
    EXPECT_EQ(brush.lbColor, RGB(0, 255, 0));
    ASSERT_TRUE(first->GetLogPen(&pen));
    EXPECT_EQ(pen.lopnWidth.x, 25);
    // The array holds plain pointers and does not delete them, so the strokes are freed here.
    for (INT_PTR i = 0; i < strokes.GetSize(); ++i)
        delete strokes[i];
    DeleteMetaFile(mf);
}

TEST(DesignFileFuncs, EditingAMetafilePictureTurnsItIntoOneGroupOfShapes) {
    CZaveveDoc doc;
    doc.OnNewDocument();
    auto* picture = new CImageFileStroke(&doc);
    ASSERT_TRUE(picture->LoadFile(WriteFile("shapes.wmf", ShapesMetafile()).toUtf8().constData()));
    RECT own;
    picture->GetRect(&own);
    const RECT place{100, 100, 300, 300};
    // Moves the picture from its natural rectangle to a square of 200 by 200, so that one window
    // unit becomes two document units.
    picture->MapRect(own, place, 0);
    doc.AddStroke(picture);
    const int count = doc.GetStrokeCount();
    const QByteArray before = doc.SaveToBytes();

    ScriptedMessageBoxes boxes;
    // Edit asks its question at once, so the answer has to be waiting. After No the document must
    // be the same byte for byte.
    boxes.Answer(IDNO);
    EXPECT_FALSE(picture->Edit(nullptr));
    EXPECT_EQ(doc.SaveToBytes(), before);

    boxes.Answer(IDYES);
    // Edit returns FALSE after Yes as well, so the result does not tell whether the conversion
    // took place. picture must not be used from here on.
    EXPECT_FALSE(picture->Edit(nullptr)); // the picture is gone now
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[1].text, CString("ﾒﾀﾌｧｲﾙを編集するために文面ﾃﾞｰﾀに変換しますか？"));
    // One group takes the place of one picture, so the number of strokes stays the same.
    ASSERT_EQ(doc.GetStrokeCount(), count);
    auto* group = dynamic_cast<CGroupStroke*>(doc.GetStrokeAt(doc.GetLastStrokePosition()));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetChildCount(), 3);
    RECT rc;
    // The group is as large as its shapes, not as the picture was: they reach to (60, 80) in the
    // window, which gives 100 + 120 and 100 + 160.
    EXPECT_EQ(*group->GetRect(&rc), (RECT{100, 100, 220, 260}));

    // One step brings the picture back.
    doc.UndoRedo(CZaveveDoc::undoMode);
    EXPECT_EQ(doc.SaveToBytes(), before);
    doc.UndoRedo(CZaveveDoc::redoMode);
    EXPECT_TRUE(dynamic_cast<CGroupStroke*>(doc.GetStrokeAt(doc.GetLastStrokePosition())));
}

TEST(DesignFileFuncs, DragRectangles) {
    struct Case {
        UINT flags;
        RECT expected;
    } cases[] = {
        {0, {100, 100, 160, 130}},
        {1, {100, 100, 160, 160}},
        {3, {40, 40, 160, 160}},
        {2, {40, 70, 160, 130}},
    };
    for (const Case& c : cases) {
        RECT out{};
        // Flag 1 makes the sides equal by the longer one, so 60 by 30 becomes 60 by 60. Flag 2
        // takes the start as the centre: 100 - 60 to 100 + 60 across and 100 - 30 to 100 + 30
        // down. 3 does both.
        CKxbGetEditRect::GetEditRect(&out, 100, 100, 160, 130, c.flags);
        EXPECT_EQ(out, c.expected) << c.flags;
    }
    RECT up{};
    // Dragged up and to the left by 30 and 10, the square has side 30, grows away from the start
    // and still comes out with left below right and top below bottom in value.
    CKxbGetEditRect::GetEditRect(&up, 100, 100, 70, 90, 1);
    EXPECT_EQ(up, (RECT{70, 70, 100, 100}));
}

} // namespace

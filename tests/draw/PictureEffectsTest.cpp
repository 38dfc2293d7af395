/*
 * Checks the effects a picture can carry, namely a clip, a transparent colour and a frame, and how
 * pictures are loaded, stored, shrunk and reported when they cannot be printed. The helpers build
 * small inputs with known colours: a photo, an ellipse as clip shape and a frame file. PhotoStroke
 * scales the photo to 400 by 400 and Drawn paints it one to one on a blue ground, so a pixel tells
 * which layer is on top there. Stored forms are loaded and stored again, and the bytes must match.
 */
#include "DrawTestSupport.h"

#include "draw/GroupStroke.h"
#include "draw/ImageFileStroke.h"
#include "draw/PictureEffects.h"
#include "draw/RectStroke.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaFile.h"
#include "platform/gdi/PrintDevice.h"
#include "platform/kst/ImageFilter.h"
#include "platform/ui/MessageBox.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace DrawTest;

namespace {

// The alpha byte is set because pixel() on an RGB32 image returns opaque values, and the tests
// compare all 32 bits.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// White with a red square in the middle half.
QImage Photo() {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The painter is a temporary and ends with this statement, so it is no longer active on the
    // image when the image is returned.
    QPainter(&image).fillRect(10, 10, 20, 20, Qt::red);
    return image;
}

QByteArray Ellipse() {
    return RecordedMetafile([](CMetaFileDC& rec) {
        rec.SetMapMode(MM_ANISOTROPIC);
        rec.SetWindowExt(100, 100);
        CBrush brush(RGB(0, 0, 0));
        rec.SelectObject(&brush);
        rec.Ellipse(0, 0, 100, 100);
    });
}

std::unique_ptr<CImageFileStroke> PhotoStroke(const char* format = "PNG") {
    auto stroke = std::make_unique<CImageFileStroke>();
    EXPECT_TRUE(stroke->LoadBytes(Encoded(Photo(), format)));
    // Forty pixels become 400 units, ten units a pixel, so the red square covers 100 to 300 both
    // ways. The pixel positions in the drawing test are chosen from this.
    const RECT place{0, 0, 400, 400};
    stroke->SetRectEx(&place, 0);
    return stroke;
}

// A frame picture: black with a green window in the middle.
QByteArray FrameFile(DWORD version = 0x00010000) {
    QImage frame(40, 40, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter(&frame).fillRect(10, 10, 20, 20, QColor(0, 255, 0));
    // The header names green as the colour of the window. It must match the fill above exactly, or
    // the picture would not show through there.
    return QByteArray("KXPF") + Le32({int(version), int(RGB(0, 255, 0)), 0}) +
           Encoded(frame, "PNG");
}

QImage Drawn(CStroke& stroke, QRgb background = kBlue) {
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(background);
    {
        CDC dc;
        dc.AttachDevice(&image);
        stroke.Draw(&dc);
    }
    return image;
}

TEST(PictureEffects, ShrinkSchedule) {
    // The percentage falls by tens from 100 at step 0 to 10 at step 9, then by ones from 10 at
    // step 10 to 1 at step 19. From step 20 on the picture is back at full size.
    const int expected[][2] = {{0, 100}, {1, 90}, {9, 10},   {10, 10},
                               {11, 9},  {19, 1}, {20, 100}, {25, 100}};
    for (const auto& e : expected)
        EXPECT_EQ(PictureShrinkPercent(e[0]), e[1]) << e[0];
    // One percent of a height of 3 rounds down to 0. With TRUE the size is held at 1 or more, with
    // FALSE the 0 is returned.
    EXPECT_EQ(PictureShrinkSize(SIZE{50, 3}, 19, TRUE).cy, 1);
    EXPECT_EQ(PictureShrinkSize(SIZE{50, 3}, 19, FALSE).cy, 0);
}

TEST(ImageFileStroke, PicturesComeInAtTheirSize) {
    auto stroke = std::make_unique<CImageFileStroke>();
    ASSERT_TRUE(stroke->LoadBytes(Encoded(Photo(), "PNG")));
    EXPECT_EQ(stroke->GetPixelSize().cx, 40);
    SIZE stored{};
    stroke->GetStoredSize(&stored);
    RECT rc{};
    stroke->GetRect(&rc);
    EXPECT_EQ(rc, (RECT{0, 0, stored.cx, stored.cy}));
    EXPECT_GT(stored.cx, 0);
    // A PNG leaves no kept bytes, unlike the JPEG in the next test. A failed load also drops the
    // picture that was there before, which the last check relies on.
    EXPECT_TRUE(stroke->GetKeptBytes().isEmpty());
    EXPECT_FALSE(stroke->LoadBytes("not a picture"));
    EXPECT_EQ(stroke->GetImage(), nullptr);
}

TEST(ImageFileStroke, AJpegIsSavedAsItWasRead) {
    const QByteArray jpeg = Encoded(Photo(), "JPEG");
    auto stroke = PhotoStroke("JPEG");
    EXPECT_EQ(stroke->GetKeptBytes(), jpeg);
    const QByteArray stored = StoredObject(stroke.get());
    // The file's own bytes must appear unchanged in the stored form, since encoding a JPEG again
    // would lose quality with each save.
    EXPECT_TRUE(stored.contains(jpeg));
    std::unique_ptr<CStroke> back(LoadStroke(stored));
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<CImageFileStroke*>(back.get())->GetKeptBytes(), jpeg);
    EXPECT_EQ(StoredObject(back.get()), stored);
}

TEST(ImageFileStroke, EffectsAreStoredAndReadBack) {
    auto stroke = PhotoStroke();
    const QByteArray shape = Ellipse();
    // A null rectangle lets the stroke place the clip itself: a tenth of 400 is 40, which gives 40
    // to 360.
    stroke->SetClip(reinterpret_cast<const BYTE*>(shape.constData()), UINT(shape.size()), "丸", 1,
                    nullptr);
    RECT clip{};
    stroke->GetClipRect(&clip);
    EXPECT_EQ(clip, (RECT{40, 40, 360, 360})); // a tenth inside the bounds
    stroke->SetTransparentColor(RGB(255, 255, 255));
    CFrameMaskData frame;
    const QString path = TestSupport::TempDir() + "/frame.kpf";
    {
        // The inner block closes the file, so its content is on disk before LoadFrameFile opens it
        // by name.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FrameFile());
    }
    ASSERT_TRUE(frame.LoadFrameFile(path.toUtf8().constData()));
    frame.SetStoredSize(SIZE{400, 400});
    stroke->SetFrame(&frame);
    const QByteArray stored = StoredObject(stroke.get());
    std::unique_ptr<CStroke> back(LoadStroke(stored));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->HasClip() && back->HasTransparentColor() && back->HasFrame());
    EXPECT_EQ(back->GetClipBlur(), 1);
    CString name;
    EXPECT_TRUE(back->GetClipName(&name));
    EXPECT_EQ(name, CString("丸"));
    EXPECT_EQ(StoredObject(back.get()), stored);

    // Released one at a time: clip, then transparent colour, then frame.
    back->ReleaseMask();
    EXPECT_TRUE(!back->HasClip() && back->HasTransparentColor() && back->HasFrame());
    back->ReleaseMask();
    EXPECT_TRUE(!back->HasTransparentColor() && back->HasFrame());
    back->ReleaseMask();
    EXPECT_FALSE(back->HasFrame());

    // Cut short anywhere: refused, never a crash.
    for (qsizetype n = 40; n < stored.size(); n += 97) {
        // Each shortened form must raise an exception. A load that returns a stroke leaves the
        // flag false, and the message then names the length that got through.
        bool refused = false;
        try {
            delete LoadStroke(stored.left(n));
        } catch (CException* e) {
            refused = true;
            e->Delete();
        }
        EXPECT_TRUE(refused) << n;
    }
}

TEST(ImageFileStroke, FrameFilesOfAnotherVersionAreRefused) {
    const QString path = TestSupport::TempDir() + "/old.kpf";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FrameFile(0x00020000));
    }
    CFrameMaskData frame;
    EXPECT_FALSE(frame.LoadFrameFile(path.toUtf8().constData()));
    EXPECT_FALSE(frame.HasImage());
    EXPECT_EQ(frame.GetScaleX(), 100);
}

TEST(ImageFileStroke, EffectsAreDrawn) {
    // Transparent white: the background shows around the red square.
    auto transparent = PhotoStroke();
    transparent->SetTransparentColor(RGB(255, 255, 255));
    QImage image = Drawn(*transparent);
    KeepPng(image, "picture-transparent.png");
    EXPECT_EQ(image.pixel(20, 20), kBlue);
    EXPECT_EQ(image.pixel(200, 200), kRed);

    // Clipped to the ellipse: the corners keep the background.
    auto clipped = PhotoStroke();
    const QByteArray shape = Ellipse();
    const RECT all{0, 0, 400, 400};
    // The rectangle is passed here so that the ellipse fills the whole picture and is not inset by
    // a tenth.
    clipped->SetClip(reinterpret_cast<const BYTE*>(shape.constData()), UINT(shape.size()), "丸", 0,
                     &all);
    clipped->SetTransparentColor(RGB(255, 255, 255)); // the clip alone is drawn
    image = Drawn(*clipped);
    KeepPng(image, "picture-clipped.png");
    EXPECT_EQ(image.pixel(5, 5), kBlue);
    EXPECT_EQ(image.pixel(200, 200), kRed);
    // This point is inside the ellipse and above the red square. It stays white although white is
    // set as transparent, so the clip takes precedence over the transparent colour.
    EXPECT_EQ(image.pixel(200, 60), kWhite);

    // Behind a frame: black frame, the picture through the green window.
    auto framed = PhotoStroke();
    CFrameMaskData frame;
    const QString path = TestSupport::TempDir() + "/draw.kpf";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FrameFile());
    }
    ASSERT_TRUE(frame.LoadFrameFile(path.toUtf8().constData()));
    framed->SetFrame(&frame);
    image = Drawn(*framed);
    KeepPng(image, "picture-framed.png");
    EXPECT_EQ(qGray(image.pixel(20, 20)), 0);
    // The window spans 100 to 300 in the drawing, so the centre shows the photo's red, while (20,
    // 20) and (50, 200) fall on the black border.
    EXPECT_EQ(image.pixel(200, 200), kRed);
    EXPECT_EQ(qGray(image.pixel(50, 200)), 0);
}

TEST(GroupStroke, KeepsItsFrameAndTransparentColour) {
    CGroupStroke group;
    auto* rect = new CRectStroke;
    rect->BeginTrack(0, 0, 0, nullptr, nullptr);
    rect->EndTrack(0, 100, 100, nullptr, nullptr);
    // The group takes part in storing through its child, and nothing here deletes the rectangle
    // after it has been handed over.
    group.AddChild(rect, FALSE);
    const QString path = TestSupport::TempDir() + "/group.kpf";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FrameFile());
    }
    CFrameMaskData frame;
    ASSERT_TRUE(frame.LoadFrameFile(path.toUtf8().constData()));
    group.SetFrame(&frame);
    group.SetTransparentColor(RGB(1, 2, 3));
    const QByteArray stored = StoredObject(&group);
    std::unique_ptr<CStroke> back(LoadStroke(stored));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->HasFrame());
    EXPECT_EQ(back->GetTransparentColor(nullptr), RGB(1, 2, 3));
    EXPECT_EQ(StoredObject(back.get()), stored);
}

} // namespace

namespace {
TEST(PictureEffects, PicturesThatCannotBePrintedAreToldOnceAJob) {
    ScriptedMessageBoxes boxes;
    DEVMODE dm;
    dm.dmPaperSize = DMPAPER_JAPANESE_POSTCARD;
    CDC dc;
    const QString pdf = TestSupport::TempDir() + "/failing.pdf";
    ASSERT_TRUE(dc.CreateDC(nullptr, PrintDevice::kPdfPrinter, pdf.toUtf8().constData(), &dm));
    dc.StartDoc("pictures");
    dc.StartPage();
    const QByteArray shape = Ellipse();
    // Declared outside the inner block, so the strokes are still alive when the report closes.
    std::vector<std::unique_ptr<CImageFileStroke>> empty;
    {
        // Failures are collected while this object lives and told when it goes out of scope. That
        // is why two are noted and no message has appeared inside the block, and exactly one
        // message exists after it.
        CPictureFailureReport job;
        for (int i = 0; i < 2; ++i) {
            auto stroke = std::make_unique<CImageFileStroke>(); // no picture to draw
            const RECT place{100 * i, 0, 100 * i + 80, 80};
            stroke->SetRectEx(&place, 0);
            stroke->SetClip(reinterpret_cast<const BYTE*>(shape.constData()), UINT(shape.size()),
                            "丸", 0, nullptr);
            stroke->Draw(&dc);
            empty.push_back(std::move(stroke));
        }
        EXPECT_EQ(CPictureFailureReport::NotedCount(), 2);
        EXPECT_EQ(boxes.Count(), 0);
    }
    dc.EndPage();
    dc.EndDoc();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Shown()[0].text.q().startsWith("印刷できません。"));
    // The single message names the kind of picture once for each of the two failures.
    EXPECT_EQ(boxes.Shown()[0].text.q().count("ｲﾒｰｼﾞﾌｧｲﾙ"), 2);
}
} // namespace

/*
 * Exercises the free helper functions of the drawing code with real input: strings for line breaks
 * and extensions, files in the test folder for the BMP check and temporary names, and QImage or
 * PDF devices for the bands. Results are judged by returned values, by the messages a
 * ScriptedMessageBoxes object collects, or by reading pixels back. Some helpers depend on
 * process-wide state, namely the TMPDIR variable and the reference resolution, so the tests that
 * change it set it again before they end.
 */
#include "tests/TestSupport.h"

#include "draw/DesignUtil.h"
#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaFile.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {
// The local QFile closes when the function returns, so the bytes are on disk before the caller
// hands the path to the code under test.
QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = TestSupport::TempDir() + u'/' + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
} // namespace

// A lone carriage return gains a line feed and an existing pair stays as it is, so a second pass
// changes nothing. Two returns in a row count as two breaks.
TEST(DesignUtil, NormalizeLineBreaksAddsMissingLineFeeds) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"a\rb", u"a\r\nb"}, {u"a\r\nb", u"a\r\nb"}, {u"ab", u"ab"},
        {u"\rx", u"\r\nx"},   {u"x\r", u"x\r\n"},     {u"漢\r\r字", u"漢\r\n\r\n字"},
    };
    for (const Case& c : cases) {
        CString s(QString::fromUtf16(c.in));
        NormalizeLineBreaks(s);
        EXPECT_EQ(s.q(), QString::fromUtf16(c.out));
    }
}

TEST(DesignUtil, IsBmpFileLooksAtTheExtension) {
    struct Case {
        const char* path;
        BOOL bmp;
    } cases[] = {
        {"a.bmp", TRUE}, {"dir/A.BMP", TRUE}, {"a.bmpx", FALSE}, {"bmp", FALSE}, {"a.png", FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(IsBmpFile(c.path), c.bmp) << c.path;
}

TEST(DesignUtil, CheckBmpFileReadsHeadersAndTellsWhatIsWrong) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString good = TestSupport::TempDir() + "/good.bmp";
    ASSERT_TRUE(image.save(good, "BMP"));
    // The length is given because the array is binary data: 8 signature bytes and 20 filler bytes
    // make 28. The name ends in .bmp, so the refusal must come from the content.
    const QString png =
        WriteFile("not.bmp", QByteArray("\x89PNG\r\n\x1a\n....................", 28));
    // Without the explicit 4 the array would end at the first NUL and hold two bytes.
    const QString shortFile = WriteFile("short.bmp", QByteArray("BM\0\0", 4));
    const QString missing = TestSupport::TempDir() + "/missing.bmp";

    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(CheckBmpFile(good.toUtf8(), "cap"));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(CheckBmpFile(png.toUtf8(), "cap"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].text.q(), png + "はﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙではありません");
    EXPECT_EQ(boxes.Shown()[0].caption.q(), "cap");
    EXPECT_FALSE(CheckBmpFile(missing.toUtf8(), "cap"));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[1].text.q(), missing + "ﾌｧｲﾙが見つかりません");
    EXPECT_FALSE(CheckBmpFile(shortFile.toUtf8(), "cap"));
    EXPECT_EQ(boxes.Count(), 2) << "a short file fails without a message";
}

// The number is searched for per extension: KXB0000.TMP exists, so the default extension moves on
// to 0001, while "kxb" still gets 0000. The returned name is also reserved by creating an empty
// file.
TEST(DesignUtil, MakeTempFileNameTakesTheNextFreeNumber) {
    const QString dir = TestSupport::TempDir() + "/tmp";
    QDir().mkpath(dir);
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", dir.toUtf8());
    QFile(dir + "/KXB0000.TMP").open(QIODevice::WriteOnly);
    CString name = MakeTempFileName(nullptr);
    EXPECT_EQ(name.q(), dir + "/KXB0001.TMP");
    EXPECT_TRUE(QFile::exists(name.q()));
    EXPECT_EQ(QFileInfo(name.q()).size(), 0);
    EXPECT_EQ(MakeTempFileName("kxb").q(), dir + "/KXB0000.kxb");
    qputenv("TMPDIR", oldTmp);
}

// The result is size * 254 / dpi, in tenths of a millimetre. The first check relies on a reference
// of 1 dpi; at 600 dpi, 301 gives 76454 / 600 = 127.4, cut to 127. Setting 0 yields 1, which keeps
// the divisor from being zero and restores the starting state.
TEST(DesignUtil, DeviceToDesignSizeUsesTheReferencePrinter) {
    SIZE size{600, 300};
    DeviceToDesignSize(&size);
    EXPECT_EQ(size.cx, 600 * 254);
    SetReferenceDpi(600);
    size = SIZE{600, 301};
    DeviceToDesignSize(&size);
    EXPECT_EQ(size.cx, 254);
    EXPECT_EQ(size.cy, 127);
    SetReferenceDpi(0);
    EXPECT_EQ(GetReferenceDpi(), 1u);
}

// The height actually used comes back through the size argument, so callers must read it after the
// call. For the printer 400 becomes 100, two halvings; the image device keeps 400.
TEST(DesignUtil, BandDibsAreHalvedForPrinters) {
    CDC printer;
    const QString pdf = TestSupport::TempDir() + "/band.pdf";
    ASSERT_TRUE(printer.CreateDC(nullptr, "PDF", pdf.toUtf8(), nullptr));
    CBitmap bitmap;
    SIZE size{200, 400};
    EXPECT_TRUE(CreateBandDib(&printer, &bitmap, &size));
    EXPECT_EQ(size.cy, 100);
    EXPECT_TRUE(bitmap.GetSafeHandle());

    QImage image(10, 10, QImage::Format_RGB32);
    CDC screen;
    screen.AttachDevice(&image);
    CBitmap big;
    SIZE whole{200, 400};
    EXPECT_TRUE(CreateBandDib(&screen, &big, &whole));
    EXPECT_EQ(whole.cy, 400);
}

TEST(DesignUtil, MaskedBandPaintsOnlyInsideTheClipShape) {
    // The clip shape: an ellipse filling a 100 x 100 frame.
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.Create());
    recorder.SetWindowOrg(0, 0);
    recorder.SetWindowExt(100, 100);
    CBrush shapeBrush(RGB(10, 20, 30));
    recorder.SelectObject(&shapeBrush);
    recorder.SelectStockObject(NULL_PEN);
    recorder.Ellipse(0, 0, 100, 100);
    HMETAFILE hmf = recorder.Close();
    ASSERT_TRUE(hmf);
    // The first call, without a buffer, returns the size needed; the second fills the vector. The
    // bits are a copy, so the metafile handle can be deleted before they are used.
    std::vector<BYTE> bits(GetMetaFileBitsEx(hmf, 0, nullptr));
    GetMetaFileBitsEx(hmf, UINT(bits.size()), bits.data());
    DeleteMetaFile(hmf);

    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC target;
    ASSERT_TRUE(target.AttachDevice(&image));
    CDC band;
    ASSERT_TRUE(band.CreateCompatibleDC(&target));
    CBitmap picture;
    SIZE size{100, 100};
    ASSERT_TRUE(CreateBandDib(&target, &picture, &size));
    CBitmap* pOld = band.SelectObject(&picture);
    band.FillSolidRect(0, 0, 100, 100, RGB(255, 0, 0));

    // The 100 x 100 band lands on 50 to 150 in both directions. Its centre is (100, 100), and (53,
    // 53) is inside the band but in the corner the ellipse leaves free.
    DrawMaskedBand(&target, &band, 50, 50, RECT{0, 0, 100, 100}, 100, 100, 0, bits.data(),
                   UINT(bits.size()));
    // The old bitmap goes back first so that the picture is no longer selected when it is
    // destroyed.
    band.SelectObject(pOld);
    target.DeleteDC();
    image.save(TestSupport::TempDir() + "/masked.png");
    if (!qEnvironmentVariable("POSTCARD_DRAW_PNG_DIR").isEmpty())
        image.save(qEnvironmentVariable("POSTCARD_DRAW_PNG_DIR") + "/masked.png");
    EXPECT_EQ(image.pixel(100, 100) & 0xFFFFFF, 0xFF0000u) << "inside the shape";
    EXPECT_EQ(image.pixel(53, 53) & 0xFFFFFF, 0xFFFFFFu) << "the frame's corner lies outside";
    EXPECT_EQ(image.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu) << "beside the band";
    // The exception arrives as a pointer that the catcher must delete. It is therefore caught and
    // freed here, and an int is thrown in its place for the macro to match.
    EXPECT_THROW(
        {
            try {
                DrawMaskedBand(&band, &band, 0, 0, RECT{0, 0, 1, 1}, 1, 1, 0, nullptr, 0);
            } catch (CMemoryException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

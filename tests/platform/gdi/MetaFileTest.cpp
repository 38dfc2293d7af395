/*
 * Builds small metafiles, through libuemf, through CMetaFileDC or byte by byte, and plays them
 * into images whose pixels are then sampled. The Windows and enhanced variants draw the same two
 * shapes in 1000 by 1000 units, so one set of pixel checks serves both after playing into the
 * square from 100 to 300. Handles from loading, recording or converting belong to the test, which
 * deletes them after use. A device context draws straight into the image attached to it, so it is
 * released before that image is handed on.
 */
#include "platform/gdi/MetaFile.h"

#include "platform/core/Cp932.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

extern "C" {
#include <uemf.h>
#include <uwmf.h>
}

namespace {

U_POINT16 P16(int x, int y) {
    return U_POINT16{int16_t(x), int16_t(y)};
}
U_RECT16 R16(int l, int t, int r, int b) {
    return U_RECT16{int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
}

// A metafile of 1000 by 1000 units: a red square at the top left, a green
// disc at the bottom right, "見本" in Shift-JIS near the top right.
QString MakeWmf(bool placeable) {
    QString path = TestSupport::TempDir() + (placeable ? "/shapes_p.wmf" : "/shapes.wmf");
    WMFTRACK* wt = nullptr;
    WMFHANDLES* wht = nullptr;
    EXPECT_EQ(wmf_start(path.toUtf8().constData(), 4096, 4096, &wt), 0);
    wmf_htable_create(128, 128, &wht);
    U_PAIRF size{1.0f, 1.0f};
    // A size of one inch at 1000 units per inch gives the placeable header a box of 1000 by 1000;
    // with a null size that header is left out.
    wmf_header_append(
        reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(placeable ? &size : nullptr, 1000)), wt, 1);
    // The final 1 makes the append free the record, so a builder's result can be passed straight
    // in and must not be used afterwards.
    auto add = [&](char* rec) { wmf_append(reinterpret_cast<U_METARECORD*>(rec), wt, 1); };
    add(U_WMRSETWINDOWORG_set(P16(0, 0)));
    add(U_WMRSETWINDOWEXT_set(P16(1000, 1000)));
    uint32_t pen = 0, red = 0, green = 0, font = 0;
    // Without an outline the filled shapes keep their own colour up to the edge. The handle
    // numbers come from wht, so an object is created through it before it is selected.
    add(wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_NULL, 0, U_RGB(0, 0, 0))));
    add(wselectobject_set(pen, wht));
    add(wcreatebrushindirect_set(&red, wht, U_WLOGBRUSH_set(U_BS_SOLID, U_RGB(255, 0, 0), 0)));
    add(wselectobject_set(red, wht));
    add(U_WMRRECTANGLE_set(R16(0, 0, 500, 500)));
    add(wcreatebrushindirect_set(&green, wht, U_WLOGBRUSH_set(U_BS_SOLID, U_RGB(0, 160, 0), 0)));
    add(wselectobject_set(green, wht));
    add(U_WMRELLIPSE_set(R16(500, 500, 1000, 1000)));
    // The records store the face name and the text as bytes in the font's character set, hence the
    // encoding to Shift-JIS before they are written.
    QByteArray face = Cp932::EncodeLenient(QString::fromUtf8("ＭＳ 明朝"));
    // A negative height asks for the character height: 200 units, or 40 pixels at the 0.2 pixels
    // per unit used in playback.
    U_FONT* uf = U_FONT_set(-200, 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0, face.data());
    add(wcreatefontindirect_set(&font, wht, uf));
    free(uf);
    add(wselectobject_set(font, wht));
    add(U_WMRSETBKMODE_set(U_TRANSPARENT));
    add(U_WMRSETTEXTCOLOR_set(U_RGB(0, 0, 255)));
    QByteArray text = Cp932::EncodeLenient(QString::fromUtf8("見本"));
    add(U_WMRTEXTOUT_set(P16(550, 50), text.data()));
    add(U_WMREOF_set());
    EXPECT_EQ(wmf_finish(wt), 0);
    wmf_free(&wt);
    wmf_htable_free(&wht);
    return path;
}

QString MakeEmf() {
    QString path = TestSupport::TempDir() + "/shapes.emf";
    EMFTRACK* et = nullptr;
    EMFHANDLES* eht = nullptr;
    EXPECT_EQ(emf_start(path.toUtf8().constData(), 4096, 4096, &et), 0);
    htable_create(128, 128, &eht);
    // 1000 device pixels on 100 mm: the frame holds 1000 by 1000 units.
    U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(999, 999));
    // Frames are measured in hundredths of a millimetre, so 10000 is the 100 mm that the reference
    // device covers with its 1000 pixels.
    U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(10000, 10000));
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRHEADER_set(bounds, frame, nullptr, 0,
                                                                  nullptr, sizel_set(1000, 1000),
                                                                  sizel_set(100, 100), 0)),
               et, 1);
    auto add = [&](char* rec) { emf_append(reinterpret_cast<U_ENHMETARECORD*>(rec), et, 1); };
    uint32_t pen = 0, red = 0, green = 0;
    add(createpen_set(&pen, eht, logpen_set(U_PS_NULL, point32_set(0, 0), U_RGB(0, 0, 0))));
    add(selectobject_set(pen, eht));
    add(createbrushindirect_set(&red, eht, logbrush_set(U_BS_SOLID, U_RGB(255, 0, 0), 0)));
    add(selectobject_set(red, eht));
    add(U_EMRRECTANGLE_set(rectl_set(pointl_set(0, 0), pointl_set(500, 500))));
    add(createbrushindirect_set(&green, eht, logbrush_set(U_BS_SOLID, U_RGB(0, 160, 0), 0)));
    add(selectobject_set(green, eht));
    add(U_EMRELLIPSE_set(rectl_set(pointl_set(500, 500), pointl_set(1000, 1000))));
    add(U_EMREOF_set(0, nullptr, et));
    EXPECT_EQ(emf_finish(et, eht), 0);
    emf_free(&et);
    htable_free(&eht);
    return path;
}

// Plays a metafile into (100, 100)-(300, 300) of a white 400 by 400 image, as
// the system's picture drawing does.
QImage PlayWmf(HMETAFILE mf, RECT box) {
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    int saved = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    // With the 200 pixel viewport below, a box of 1000 units gives 0.2 pixels per unit. The
    // absolute values let a box with swapped edges give positive extents.
    dc.SetWindowExt(std::abs(box.right - box.left), std::abs(box.bottom - box.top));
    dc.SetViewportExt(200, 200);
    dc.SetViewportOrg(100, 100);
    EXPECT_TRUE(dc.PlayMetaFile(mf));
    dc.RestoreDC(saved);
    // The device context must let go of the image before it is returned.
    dc.DeleteDC();
    return image;
}

// At 0.2 pixels per unit the square covers 100 to 200 and the disc 200 to 300 on both axes. The
// disc has its centre at (250, 250) and a radius of 50; (295, 295) lies about 63.6 from it, inside
// the bounding box but outside the curve.
void ExpectShapesInPlace(const QImage& image) {
    EXPECT_EQ(image.pixel(150, 150), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(250, 250), qRgb(0, 160, 0));
    EXPECT_EQ(image.pixel(95, 150), qRgb(255, 255, 255));  // left of the target
    EXPECT_EQ(image.pixel(150, 95), qRgb(255, 255, 255));  // above it
    EXPECT_EQ(image.pixel(305, 250), qRgb(255, 255, 255)); // right of it
    EXPECT_EQ(image.pixel(295, 295), qRgb(255, 255, 255)); // outside the disc
}

TEST(MetaFile, WmfWithPlaceableHeaderPlaysIntoRectangle) {
    RECT box{};
    WORD unitsPerInch = 0;
    HMETAFILE mf = GetMetaFile(MakeWmf(true).toUtf8().constData(), &box, &unitsPerInch);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(unitsPerInch, 1000);
    EXPECT_EQ(box.right - box.left, 1000);
    QImage image = PlayWmf(mf, box);
    if (qEnvironmentVariableIsSet("POSTCARD_KEEP_RENDER")) image.save("/tmp/h5_wmf.png");
    ExpectShapesInPlace(image);
    // Blue text in the upper right quarter, decoded from Shift-JIS.
    int blue = 0;
    // The text starts at unit (550, 50), which is pixel (210, 110), and two characters of 40
    // pixels end near 290. Asking for little red keeps the white ground out of the count.
    for (int y = 100; y < 200; ++y)
        for (int x = 200; x < 300; ++x)
            if (qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 100) ++blue;
    EXPECT_GT(blue, 100);
    DeleteMetaFile(mf);
}

TEST(MetaFile, WmfWithoutHeaderUsesTheTargetAsItsBox) {
    RECT box{-1, -1, -1, -1};
    HMETAFILE mf = GetMetaFile(MakeWmf(false).toUtf8().constData(), &box);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(box.left, -1); // untouched without the header
    ExpectShapesInPlace(PlayWmf(mf, RECT{0, 0, 1000, 1000}));
    DeleteMetaFile(mf);
}

TEST(MetaFile, EmfPlaysIntoRectangle) {
    HENHMETAFILE emf = GetEnhMetaFile(MakeEmf().toUtf8().constData());
    ASSERT_NE(emf, nullptr);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    RECT target{100, 100, 300, 300};
    // The enhanced form carries its own frame, which is fitted to the target, so no mapping is set
    // up here.
    EXPECT_TRUE(dc.PlayMetaFile(emf, &target));
    dc.DeleteDC();
    ExpectShapesInPlace(image);
    DeleteEnhMetaFile(emf);
}

TEST(MetaFile, RecordedDrawingPlaysBack) {
    // The recorder is drawn on like a device context, and Close turns the calls into a handle. The
    // window extents match the box given to PlayWmf, so the same pixel checks apply.
    CMetaFileDC rec;
    ASSERT_TRUE(rec.Create());
    rec.SetWindowExt(1000, 1000);
    CPen none(PS_NULL, 0, 0);
    CBrush red(RGB(255, 0, 0)), green(RGB(0, 160, 0));
    rec.SelectObject(&none);
    rec.SelectObject(&red);
    rec.Rectangle(0, 0, 500, 500);
    rec.SelectObject(&green);
    rec.Ellipse(500, 500, 1000, 1000);
    HMETAFILE mf = rec.Close();
    ASSERT_NE(mf, nullptr);
    ExpectShapesInPlace(PlayWmf(mf, RECT{0, 0, 1000, 1000}));
    DeleteMetaFile(mf);
}

TEST(MetaFile, RecordWalkSeesEveryRecordInOrder) {
    CMetaFileDC rec;
    rec.Create();
    rec.MoveTo(10, 10);
    rec.LineTo(100, 10);
    rec.LineTo(100, 100);
    rec.Rectangle(0, 0, 50, 50);
    HMETAFILE mf = rec.Close();
    std::vector<WORD> functions;
    CDC dc;
    dc.CreateReferenceDC();
    // The callback is a plain function, so the lambda captures nothing and gets the vector through
    // the LPARAM. Returning 1 continues the walk; 0 would end it. The expected list shows that the
    // closing end record is not handed on.
    EnumMetaFile(
        dc, mf,
        [](HDC, HANDLETABLE*, METARECORD* r, int, LPARAM p) {
            reinterpret_cast<std::vector<WORD>*>(p)->push_back(r->rdFunction);
            return 1;
        },
        reinterpret_cast<LPARAM>(&functions));
    std::vector<WORD> expected = {META_MOVETO, META_LINETO, META_LINETO, META_RECTANGLE};
    EXPECT_EQ(functions, expected);
    DeleteMetaFile(mf);
}

TEST(MetaFile, DamagedDataIsRefused) {
    const BYTE junk[20] = {3, 0, 9, 0};
    EXPECT_EQ(SetMetaFileBitsEx(sizeof junk, junk), nullptr); // type 3
    // The header is well formed: type 1, nine words long, version 0x0300, 20 words in total. The
    // damage sits in the first record, which claims 2000 bytes where 22 remain, so loading
    // succeeds and playing reports failure.
    BYTE truncated[40] = {1, 0, 9, 0, 0, 3, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          // a record claiming 1000 words
                          0xE8, 0x03, 0, 0, 0x1B, 0x04};
    HMETAFILE mf = SetMetaFileBitsEx(sizeof truncated, truncated);
    ASSERT_NE(mf, nullptr);
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc;
    dc.AttachDevice(&image);
    EXPECT_FALSE(dc.PlayMetaFile(mf));
    dc.DeleteDC();
    DeleteMetaFile(mf);
}

TEST(MetaFile, TextDecodesByCharacterSet) {
    // The sample mixes two-byte kanji with a half-width katakana of one byte, so decoding with a
    // fixed width would fail.
    QByteArray sjis = Cp932::EncodeLenient(QString::fromUtf8("東京ｱ"));
    EXPECT_EQ(DecodeMetaText(sjis, SHIFTJIS_CHARSET), QString::fromUtf8("東京ｱ"));
    EXPECT_EQ(DecodeMetaText(QByteArray("\xE9t\xE9", 3), ANSI_CHARSET), QString::fromUtf8("été"));
}

} // namespace

namespace {

// The walk of the design side: each record is looked at, then played, and
// selected objects are read back from the handle table.
TEST(MetaFile, WalkWithPlaybackKeepsTheHandleTable) {
    CMetaFileDC rec;
    rec.Create();
    CPen pen(PS_DASH, 0, RGB(10, 20, 30));
    rec.SelectObject(&pen);
    rec.Rectangle(0, 0, 10, 10);
    HMETAFILE mf = rec.Close();
    struct Walk {
        CDC* dc;
        COLORREF penColor = CLR_INVALID;
        int rectangles = 0;
    } walk;
    QImage image(20, 20, QImage::Format_RGB32);
    CDC dc;
    dc.AttachDevice(&image);
    walk.dc = &dc;
    EnumMetaFile(
        dc, mf,
        [](HDC hdc, HANDLETABLE* table, METARECORD* r, int n, LPARAM p) {
            auto* w = reinterpret_cast<Walk*>(p);
            // The record is played first, because playing a create record is what puts the object
            // into the table that a later select record refers to by index.
            PlayMetaFileRecord(hdc, table, r, UINT(n));
            // n is the number of table entries, so the index is checked before use. GetObject
            // returns sizeof lp when it has filled in a full LOGPEN.
            if (r->rdFunction == META_SELECTOBJECT && r->rdParm[0] < n) {
                LOGPEN lp;
                if (GetObject(table->objectHandle[r->rdParm[0]], sizeof lp, &lp) == sizeof lp)
                    w->penColor = lp.lopnColor;
            }
            if (r->rdFunction == META_RECTANGLE) ++w->rectangles;
            return 1;
        },
        reinterpret_cast<LPARAM>(&walk));
    EXPECT_EQ(walk.penColor, RGB(10, 20, 30));
    EXPECT_EQ(walk.rectangles, 1);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(10, 20, 30)); // the dashed outline's first dash
    dc.DeleteDC();
    DeleteMetaFile(mf);
}

} // namespace

#include <random>

namespace {

// Damaged metafiles of every shape play without a crash or a runaway
// allocation; whatever they draw stays on the device.
TEST(MetaFile, RandomRecordsNeverCrash) {
    // The fixed seed repeats the same 300 rounds on each run, so a crash can be reproduced.
    std::mt19937 random(4);
    QImage image(64, 64, QImage::Format_RGB32);
    CDC dc;
    dc.AttachDevice(&image);
    static constexpr WORD functions[] = {
        META_RECTANGLE,    META_POLYGON,      META_POLYPOLYGON,
        META_TEXTOUT,      META_EXTTEXTOUT,   META_CREATEFONTINDIRECT,
        META_SELECTOBJECT, META_DELETEOBJECT, META_STRETCHDIB,
        META_DIBBITBLT,    META_SETWINDOWEXT, META_CREATEBRUSHINDIRECT,
        META_ARC,          META_RESTOREDC,    META_SAVEDC};
    for (int round = 0; round < 300; ++round) {
        // An 18-byte header: type 1, nine words, version 0x0300, and 0 to 3 object slots, so that
        // records creating objects can run out of slots.
        QByteArray bits(18, '\0');
        bits[0] = 1;
        bits[2] = 9;
        bits[5] = 3;
        bits[10] = char(random() % 4);
        int records = 1 + int(random() % 8);
        for (int r = 0; r < records; ++r) {
            int words = 3 + int(random() % 12);
            QByteArray rec(words * 2, '\0');
            for (int i = 6; i < rec.size(); ++i)
                rec[i] = char(random());
            // About a quarter of the records claim a random length, which can send the walk far
            // past the data; the others state their true size in words.
            DWORD claimed = random() % 4 == 0 ? DWORD(random()) : DWORD(words);
            std::memcpy(rec.data(), &claimed, 4);
            WORD f = functions[random() % std::size(functions)];
            std::memcpy(rec.data() + 4, &f, 2);
            bits += rec;
        }
        HMETAFILE mf =
            SetMetaFileBitsEx(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
        ASSERT_NE(mf, nullptr);
        // The play results are ignored here and below, since failing is a valid outcome; coming
        // back from the call is the test.
        dc.PlayMetaFile(mf);
        DeleteMetaFile(mf);

        QByteArray emf(88, '\0');
        DWORD one = 1, size = 88, sig = 0x464D4520;
        std::memcpy(emf.data(), &one, 4);
        std::memcpy(emf.data() + 4, &size, 4);
        std::memcpy(emf.data() + 40, &sig, 4);
        // These bytes are the right and bottom edges of bounds and frame, and the device size in
        // pixels and millimetres. Values from 1 to 100 keep them above zero, so the header gives a
        // usable scale while the records are random.
        for (int i : {16, 20, 32, 36, 72, 76, 80, 84})
            emf[i] = char(1 + random() % 100);
        for (int r = 0; r < records; ++r) {
            QByteArray rec(8 + 4 * int(random() % 30), '\0');
            for (int i = 8; i < rec.size(); ++i)
                rec[i] = char(random());
            DWORD type = 1 + random() % 100,
                  length = random() % 5 == 0 ? DWORD(random()) : DWORD(rec.size());
            std::memcpy(rec.data(), &type, 4);
            std::memcpy(rec.data() + 4, &length, 4);
            emf += rec;
        }
        HENHMETAFILE e =
            SetEnhMetaFileBits(UINT(emf.size()), reinterpret_cast<const BYTE*>(emf.constData()));
        ASSERT_NE(e, nullptr);
        RECT target{0, 0, 64, 64};
        dc.PlayMetaFile(e, &target);
        DeleteEnhMetaFile(e);
    }
    dc.DeleteDC();
}

} // namespace

namespace {

// The metafile strokes play a Windows metafile as an enhanced one.
TEST(MetaFile, WindowsMetafileAsEnhancedPlaysIntoBounds) {
    HMETAFILE mf = GetMetaFile(MakeWmf(false).toUtf8().constData());
    ASSERT_NE(mf, nullptr);
    // The first call, with no buffer, returns the size; the second copies the bytes.
    QByteArray bits(int(GetMetaFileBitsEx(mf, 0, nullptr)), Qt::Uninitialized);
    GetMetaFileBitsEx(mf, UINT(bits.size()), bits.data());
    // No METAFILEPICT is passed, so the conversion gets no picture size from the caller, and the
    // metafile's own window of 1000 units has to carry the scale.
    HENHMETAFILE emf = SetWinMetaFileBits(
        UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()), nullptr, nullptr);
    ASSERT_NE(emf, nullptr);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    RECT target{100, 100, 300, 300};
    EXPECT_TRUE(dc.PlayMetaFile(emf, &target));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT); // the device context is as it was
    dc.DeleteDC();
    ExpectShapesInPlace(image);
    DeleteEnhMetaFile(emf);
    DeleteMetaFile(mf);
}

} // namespace

// Enhanced metafiles, played into a picture.
#include "fuzz/FuzzSupport.h"
#include "fuzz/Pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <uemf.h>

// Turns the input into an enhanced metafile handle and plays it into a 64 by 64 picture; bytes
// that SetEnhMetaFileBits refuses end the run at once. The seed writer builds one well-formed
// metafile record by record in a scratch file, then reads that file back and adds its bytes as the
// seed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HENHMETAFILE emf = SetEnhMetaFileBits(UINT(size), data);
    if (!emf) return 0;
    ENHMETAHEADER header;
    GetEnhMetaFileHeader(emf, sizeof header, &header);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    const RECT bounds{0, 0, 64, 64};
    dc.PlayMetaFile(emf, &bounds);
    dc.DeleteDC();
    DeleteEnhMetaFile(emf);
    return 0;
}

// The program writes no enhanced metafiles of its own; the seed is made with
// the metafile library the tests use, drawing what the Windows metafile seed
// draws.
void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    const QString path = QDir(Fuzz::ScratchFolder()).filePath(QStringLiteral("seed.emf"));
    EMFTRACK* et = nullptr;
    EMFHANDLES* eht = nullptr;
    if (emf_start(path.toUtf8().constData(), 4096, 4096, &et) != 0) return;
    htable_create(128, 128, &eht);
    const U_RECTL bounds = rectl_set(pointl_set(0, 0), pointl_set(999, 999));
    const U_RECTL frame = rectl_set(pointl_set(0, 0), pointl_set(10000, 10000));
    // The last argument makes emf_append free the record once it is stored, so the results of the
    // setters are passed straight in and never freed here.
    auto add = [&](char* rec) { emf_append(reinterpret_cast<U_ENHMETARECORD*>(rec), et, 1); };
    add(U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, sizel_set(1000, 1000),
                        sizel_set(100, 100), 0));
    uint32_t pen = 0, red = 0;
    // Creating the pen stores its handle index in pen, which the selection on the next line needs;
    // the brush below follows the same order.
    add(createpen_set(&pen, eht, logpen_set(U_PS_SOLID, point32_set(5, 5), U_RGB(0, 0, 255))));
    add(selectobject_set(pen, eht));
    add(createbrushindirect_set(&red, eht, logbrush_set(U_BS_SOLID, U_RGB(255, 0, 0), 0)));
    add(selectobject_set(red, eht));
    add(U_EMRRECTANGLE_set(rectl_set(pointl_set(0, 0), pointl_set(500, 500))));
    add(U_EMRELLIPSE_set(rectl_set(pointl_set(500, 500), pointl_set(1000, 1000))));
    const U_POINTL pts[] = {pointl_set(10, 10), pointl_set(300, 50), pointl_set(200, 300)};
    add(U_EMRPOLYGON_set(bounds, 3, pts));
    add(U_EMRPOLYLINE_set(bounds, 3, pts));
    const U_POINT16 small[] = {point16_set(1, 1), point16_set(90, 9), point16_set(40, 80)};
    add(U_EMRPOLYGON16_set(bounds, 3, small));
    // A 2 x 2 picture of 24 bits, stretched.
    char px[16] = {0,         0, char(255), 0,         char(255), 0,         0, 0,
                   char(255), 0, 0,         char(255), char(255), char(255), 0, 0};
    // A row of two 24-bit pixels takes 6 bytes and is padded to 8, so two rows give the 16 bytes
    // of px that are named here and in the record.
    PU_BITMAPINFO bmi =
        bitmapinfo_set(bitmapinfoheader_set(2, 2, 1, 24, U_BI_RGB, 16, 0, 0, 0, 0), nullptr);
    add(U_EMRSTRETCHDIBITS_set(bounds, pointl_set(600, 600), pointl_set(200, 200), pointl_set(0, 0),
                               pointl_set(2, 2), U_DIB_RGB_COLORS, U_SRCCOPY, bmi, 16, px));
    free(bmi);
    add(U_EMREOF_set(0, nullptr, et));
    // Completes the header's totals and closes the file, so it has to follow the end record and
    // precede the reading below.
    emf_finish(et, eht);
    emf_free(&et);
    htable_free(&eht);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) seeds.Add(QStringLiteral("shapes.emf"), file.readAll());
}

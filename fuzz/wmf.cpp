// Windows metafiles, played into a picture and walked record by record, and
// their conversion into an enhanced metafile.
#include "fuzz/FuzzSupport.h"
#include "fuzz/Pictures.h"

#include <QImage>

// Turns the input into a metafile and stops if that fails. The metafile is drawn into a 64 by 64
// picture and enumerated, then the same raw bytes go through the enhanced conversion, whose result
// is drawn and deleted on its own. Both drawings share one device context.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HMETAFILE mf = SetMetaFileBitsEx(UINT(size), data);
    if (!mf) return 0;
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDC dc;
    dc.AttachDevice(&image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(64, 64);
    dc.PlayMetaFile(mf);
    int records = 0;
    EnumMetaFile(
        nullptr, mf,
        [](HDC, HANDLETABLE*, METARECORD*, int, LPARAM p) {
            // The record count comes in through the LPARAM; returning 1 afterwards makes the
            // enumeration go on to the next record.
            ++*reinterpret_cast<int*>(p);
            return 1;
        },
        reinterpret_cast<LPARAM>(&records));
    const METAFILEPICT picture{MM_ANISOTROPIC, 1000, 1000, nullptr};
    if (HENHMETAFILE emf = SetWinMetaFileBits(UINT(size), data, nullptr, &picture)) {
        const RECT bounds{0, 0, 64, 64};
        dc.PlayMetaFile(emf, &bounds);
        DeleteEnhMetaFile(emf);
    }
    dc.DeleteDC();
    DeleteMetaFile(mf);
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    const QByteArray wmf = Fuzz::SampleMetafile();
    seeds.Add(QStringLiteral("shapes.wmf"), wmf);
}

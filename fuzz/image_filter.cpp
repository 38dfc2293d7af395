// Picture files through the image filter, as a user opens them: the type is
// detected from the bytes (BMP, WMF with or without its placeable header, EMF,
// JPEG, PNG, TIFF, GIF, WebP, Targa where Qt reads them).
#include "fuzz/FuzzSupport.h"
#include "fuzz/Pictures.h"
#include "platform/core/File.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"

#include <QBuffer>
#include <QImageWriter>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemFile file;
    file.Write(data, UINT(size));
    file.SeekToBegin();
    CKstDefaultFilterCB filter;
    if (!filter.ReadFile(&file)) return 0;
    filter.GetExtent();
    if (CKstDIB* dib = filter.GetDIB()) dib->ToImage();
    CMemFile out;
    filter.WriteFile(&out);
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    CKstDefaultFilterCB filter;
    for (const CPackedDib& dib : Fuzz::SampleDibs()) {
        CKstDIB picture;
        if (!picture.CreateFromPacked(dib)) continue;
        filter.SetImage(&picture);
        CMemFile out;
        if (filter.WriteFile(&out, KIF_TYPE_BMP))
            seeds.Add(QStringLiteral("%1bit.bmp").arg(dib.BitCount()), Fuzz::Contents(out));
    }
    const QByteArray wmf = Fuzz::SampleMetafile();
    seeds.Add(QStringLiteral("plain.wmf"), wmf);
    seeds.Add(QStringLiteral("placeable.wmf"), Fuzz::PlaceableHeader(1000, 1000) + wmf);
    // Formats Qt writes, through the filter's own writer.
    const QImage image = Fuzz::SamplePicture(17, 9);
    for (int type : {KIF_TYPE_JPEG, KIF_TYPE_PNG, KIF_TYPE_TIFF, KIF_TYPE_WEBP}) {
        CKstDIB picture;
        if (!picture.CreateFromImage(image, 24)) continue;
        filter.SetImage(&picture);
        CMemFile out;
        if (filter.WriteFile(&out, type))
            seeds.Add(QStringLiteral("picture-%1").arg(type), Fuzz::Contents(out));
    }
}

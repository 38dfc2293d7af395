// BMP files, and the packed DIBs that archives, metafiles and the clipboard
// hold. The first byte chooses.
#include "fuzz/FuzzSupport.h"
#include "fuzz/Pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CPackedDib dib;
    QString why;
    bool read = data[0] & 1 ? CPackedDib::FromPacked(data + 1, size - 1, dib, &why)
                            : BmpFile::Read(Fuzz::Bytes(data + 1, size - 1), dib, &why);
    if (!read) return 0;
    const QImage image = dib.ToImage();
    CPackedDib back;
    if (!BmpFile::Read(BmpFile::Write(dib), back)) __builtin_trap();
    CPackedDib::FromImage(image, 1);
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    Fuzz::AddDibSeeds(seeds);
}

// The design side's bitmap holder: BMP files read through an archive and the
// packed DIBs another program puts on the clipboard. The first byte chooses.
#include "fuzz/FuzzSupport.h"
#include "fuzz/Pictures.h"

#include "draw/DIBFile.h"
#include "platform/core/Archive.h"
#include "platform/ui/Clipboard.h"

#include <cstring>

namespace {

HGLOBAL Block(const uint8_t* data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (h && size) {
        std::memcpy(GlobalLock(h), data, size);
        GlobalUnlock(h);
    }
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CDisplayDIB dib;
    if (data[0] & 1) {
        HGLOBAL h = Block(data + 1, size - 1);
        const BOOL taken = h && dib.CreateFromPackedDIB(h);
        if (h) GlobalFree(h);
        if (!taken) return 0;
    } else {
        bool read = false;
        Fuzz::Refusable([&] {
            CMemFile file(const_cast<BYTE*>(data + 1), UINT(size - 1));
            CArchive ar(&file, CArchive::load);
            dib.Serialize(ar);
            ar.Close();
            read = true;
        });
        if (!read) return 0;
    }
    // What was read is written and read back whole.
    CMemFile out(4096);
    dib.SaveToFile(&out);
    const QByteArray written = Fuzz::Contents(out);
    CDisplayDIB again;
    CMemFile in(reinterpret_cast<BYTE*>(const_cast<char*>(written.constData())),
                UINT(written.size()));
    CArchive ar(&in, CArchive::load);
    again.Serialize(ar);
    ar.Close();
    if (again.GetWidth() != dib.GetWidth() || again.GetHeight() != dib.GetHeight())
        __builtin_trap();
    QImage image(8, 8, QImage::Format_RGB32);
    CDC dc;
    dc.AttachDevice(&image);
    const RECT dst{0, 0, 8, 8};
    dib.Draw(&dc, nullptr, &dst);
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    Fuzz::AddDibSeeds(seeds);
}

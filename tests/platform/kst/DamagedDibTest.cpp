// Pictures in archives and image files that claim more than they hold.
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"
#include "tests/AllocationWatch.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {
// Loads dib from bytes and returns the cause of the archive exception, or -1 when none was thrown.
// Exceptions of other types pass through to the caller.
int SerializeCause(const QByteArray& bytes, CKstDIB& dib) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    try {
        dib.Serialize(ar);
    } catch (CArchiveException* e) {
        // The cause is copied first because Delete frees the exception.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// One bit per pixel keeps even the 20000 x 6000 picture at 15,000,000 bytes in memory here.
QByteArray Png(int w, int h) {
    QImage image(w, h, QImage::Format_Mono);
    image.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

BOOL ReadPicture(CKstDefaultFilterCB& filter, const QByteArray& bytes) {
    CMemFile file;
    file.Write(bytes.constData(), UINT(bytes.size()));
    file.SeekToBegin();
    return filter.ReadFile(&file, KIF_TYPE_PNG);
}
} // namespace

// Fifteen bytes claiming a 512-megabyte bitmap.
TEST(DamagedDib, ArchiveSizeIsCheckedBeforeAllocating) {
    // The size field 00 00 00 20 is little-endian for 0x20000000, or 536,870,912 bytes, while the
    // data ends after one byte of the info header.
    QByteArray bytes = QByteArray::fromHex("424d"
                                           "00000020"
                                           "00000000"
                                           "36000000"
                                           "28");
    CKstDIB dib;
    // Differs from the -1 of SerializeCause, so a callback that never ran can be told from a load
    // that threw nothing.
    int cause = -2;
    size_t largest = AllocationWatch::Largest([&] { cause = SerializeCause(bytes, dib); });
    EXPECT_EQ(cause, CArchiveException::endOfFile);
    EXPECT_TRUE(dib.IsEmpty());
    if (AllocationWatch::Available()) {
        EXPECT_LT(largest, size_t(1) << 20);
    }
}

// An image file whose picture is larger than every reader accepts.
TEST(DamagedDib, ImageFilesBeyondThePixelLimitAreRefused) {
    CKstDefaultFilterCB filter;
    EXPECT_FALSE(ReadPicture(filter, Png(20000, 6000)));
    // The same kind of picture at 12,000 pixels is read, so the refusal above comes from the size.
    EXPECT_TRUE(ReadPicture(filter, Png(200, 60)));
}

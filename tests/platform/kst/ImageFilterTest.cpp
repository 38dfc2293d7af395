/*
 * Exercises the image filters on pictures held in memory and in temporary files: detection by
 * leading bytes, the filter list, copying, reading from the middle of a stream and damaged input.
 * Several tests encode the small picture from Sample, put the bytes into a CMemFile and read them
 * back with CKstDefaultFilterCB. The file position is part of what is checked: a successful read
 * ends right behind its picture, so another can follow, and a failed one leaves the position where
 * it was.
 */
#include "platform/kst/ImageFilter.h"

#include "platform/core/File.h"
#include "tests/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

// A failed write marks the test as failed but does not stop it, so the caller still gets whatever
// bytes were written.
QByteArray Encode(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return out;
}

// The unequal sides would show up a swap of width and height, and the single colour lets a test
// compare whichever pixel it likes.
QImage Sample() {
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(qRgb(200, 30, 30));
    return image;
}

struct DetectCase {
    QByteArray head;
    int type;
};

TEST(ImageFilter, DetectsFormatsByContent) {
    // Lengths are given where the bytes contain NULs: without one, QByteArray would stop at the
    // first NUL and cut the 18-byte BMP head to 3 bytes.
    const DetectCase cases[] = {
        {QByteArray("BM\x36\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18), KIF_TYPE_BMP},
        {QByteArray("\xD7\xCD\xC6\x9A\0\0", 6), KIF_TYPE_WMF},
        {QByteArray("\x01\0\x09\0\0\x03", 6), KIF_TYPE_WMF},
        {QByteArray("\xFF\xD8\xFF\xE0", 4), KIF_TYPE_JPEG},
        {QByteArray("\x89PNG\r\n\x1A\n", 8), KIF_TYPE_PNG},
        {QByteArray("GIF89a", 6), KIF_TYPE_GIF},
        {QByteArray("TOMU ZORAREFILE"), KIF_TYPE_NONE},
        {QByteArray(), KIF_TYPE_NONE},
    };
    for (const DetectCase& c : cases)
        EXPECT_EQ(CKstImageFilterManager::DetectType(
                      reinterpret_cast<const BYTE*>(c.head.constData()), size_t(c.head.size())),
                  c.type)
            << c.head.toHex().toStdString();
}

TEST(ImageFilter, FiltersAndTheirEntries) {
    CKstImageFilterManager manager;
    manager.InitializeKIF();
    EXPECT_EQ(manager.CreateFilter(KIF_TYPE_DESIGN), nullptr);
    EXPECT_EQ(manager.CreateFilter(3), nullptr);
    CKstImageFilter* bmp = manager.CreateFilter(KIF_TYPE_BMP);
    ASSERT_NE(bmp, nullptr);
    CStringArray ext;
    bmp->GetExtensions(ext);
    ASSERT_EQ(ext.GetSize(), 2);
    EXPECT_EQ(ext[0], CString("bmp"));
    KIFFILTERINFO info;
    ASSERT_TRUE(bmp->GetInfo(&info, 8));
    EXPECT_EQ(info.cbSize, 36u);
    EXPECT_TRUE(info.dwFlags & KIF_CAN_WRITE);
    manager.DeleteFilter(bmp);
    CString filter;
    manager.AppendKIFilter(KIF_TYPE_BMP, filter, "|");
    // An entry is the name, the separator, the patterns and the separator again, so further
    // entries can be appended directly behind it.
    EXPECT_EQ(filter, CString("Windows ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp;*.dib)|*.bmp;*.dib|"));
    std::vector<int> types;
    manager.EnumFilterInfo(types);
    EXPECT_EQ(types.front(), KIF_TYPE_BMP);
    EXPECT_NE(std::find(types.begin(), types.end(), KIF_TYPE_JPEG), types.end());
}

// JPEG is lossy, so encoding the picture again could change the bytes. The equal copy shows that
// the reader keeps the source bytes and WriteFile puts out those.
TEST(ImageFilter, JpegKeptByteForByte) {
    QByteArray jpeg = Encode(Sample(), "jpeg");
    QString path = TestSupport::TempDir() + "/photo.jpg";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg);
    // Closing flushes the data, which the manager and the reader then open by path.
    f.close();
    CKstImageFilterManager manager;
    EXPECT_EQ(manager.GetFilterType(path.toUtf8().constData()), KIF_TYPE_JPEG);
    CKstDefaultFilterCB reader(&manager);
    ASSERT_TRUE(reader.ReadFile(path.toUtf8().constData()));
    EXPECT_EQ(reader.GetKind(), KIF_IMAGE_DIB);
    EXPECT_EQ(reader.GetFilterType(), KIF_TYPE_JPEG);
    EXPECT_EQ(reader.GetExtent(), CSize(16, 8));
    EXPECT_EQ(reader.SourceBytes(), jpeg);
    QString copy = TestSupport::TempDir() + "/copy.jpg";
    ASSERT_TRUE(reader.WriteFile(copy.toUtf8().constData()));
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), jpeg);
}

// Pictures inside another file are read in place, and what follows stays.
TEST(ImageFilter, ReadsPicturesInPlace) {
    QByteArray jpeg = Encode(Sample(), "jpeg");
    CPackedDib dib = CPackedDib::FromImage(Sample(), 24);
    QByteArray bmp = BmpFile::Write(dib);
    QByteArray all = QByteArray("HEAD") + jpeg + bmp + QByteArray("TAIL");
    CMemFile file;
    file.Write(all.constData(), UINT(all.size()));
    // Skips the four bytes of HEAD, so the first read starts exactly on the JPEG.
    file.Seek(4, CFile::begin);
    CKstDefaultFilterCB first, second;
    // No type is named with -1; the content decides, as the BMP found by the second reader shows.
    ASSERT_TRUE(first.ReadFile(&file, -1));
    // If the read went past the JPEG's last byte, the second reader would start inside the BMP and
    // miss its head.
    EXPECT_EQ(file.GetPosition(), ULONGLONG(4 + jpeg.size()));
    ASSERT_TRUE(second.ReadFile(&file, -1));
    EXPECT_EQ(second.GetFilterType(), KIF_TYPE_BMP);
    char tail[4];
    ASSERT_EQ(file.Read(tail, 4), 4u);
    EXPECT_EQ(QByteArray(tail, 4), QByteArray("TAIL"));
    // Nothing readable: the position stays.
    file.Seek(0, CFile::begin);
    CKstDefaultFilterCB none;
    EXPECT_FALSE(none.ReadFile(&file, -1));
    EXPECT_EQ(file.GetPosition(), 0u);
}

// The extent of 800 x 400 differs from the 100 x 50 rectangle that was recorded, so it has to come
// from what SetMetaFile was given and not from the drawing.
TEST(ImageFilter, MetafilesTravelWithTheirExtent) {
    CMetaFileDC rec;
    rec.Create();
    rec.Rectangle(0, 0, 100, 50);
    HMETAFILE mf = rec.Close();
    CKstDefaultFilterCB writer;
    writer.SetMetaFile(mf, SIZE{800, 400});
    CMemFile file;
    ASSERT_TRUE(writer.WriteFile(&file, -1));
    // A second copy behind the first checks that a reader finds the end of its own metafile: b can
    // only succeed if a stopped at the right byte.
    ASSERT_TRUE(writer.WriteFile(&file, -1));
    file.Seek(0, CFile::begin);
    CKstDefaultFilterCB a, b;
    ASSERT_TRUE(a.ReadFile(&file));
    ASSERT_TRUE(b.ReadFile(&file));
    EXPECT_EQ(a.GetKind(), KIF_IMAGE_METAFILE);
    EXPECT_EQ(b.GetExtent(), CSize(800, 400));
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    // The handle still belongs to the test, which deletes it only after the last write through
    // writer.
    DeleteMetaFile(mf);
}

} // namespace

namespace {

// TIFF and WebP come from Qt's image-format plugins.
TEST(ImageFilter, TiffAndWebpThroughThePlugins) {
    CKstImageFilterManager manager;
    for (int type : {KIF_TYPE_TIFF, KIF_TYPE_WEBP, KIF_TYPE_PNG}) {
        // The caller owns the new filter; here unique_ptr deletes it, where the test of the
        // entries uses DeleteFilter.
        std::unique_ptr<CKstImageFilter> filter(manager.CreateFilter(type));
        ASSERT_NE(filter, nullptr) << type;
        EXPECT_TRUE(filter->CanRead());
    }
    QByteArray tiff = Encode(Sample(), "tiff");
    CMemFile file;
    file.Write(tiff.constData(), UINT(tiff.size()));
    file.Seek(0, CFile::begin);
    EXPECT_EQ(manager.GetFilterType(&file), KIF_TYPE_TIFF);
    CKstDefaultFilterCB reader(&manager);
    ASSERT_TRUE(reader.ReadFile(&file));
    // The exact colour can be expected because the TIFF round trip is lossless. For WebP, which
    // may be lossy, only type and extent are compared below.
    EXPECT_EQ(reader.GetDIB()->ToImage().pixel(3, 3), qRgb(200, 30, 30));
    CMemFile out;
    // Asking for another type than the one read makes this a conversion, unlike the plain copy of
    // the JPEG test.
    ASSERT_TRUE(reader.WriteFile(&out, KIF_TYPE_WEBP));
    out.Seek(0, CFile::begin);
    CKstDefaultFilterCB webp(&manager);
    ASSERT_TRUE(webp.ReadFile(&out));
    EXPECT_EQ(webp.GetFilterType(), KIF_TYPE_WEBP);
    EXPECT_EQ(webp.GetExtent(), CSize(16, 8));
}

} // namespace

#include <random>

namespace {

TEST(ImageFilter, DamagedPicturesAreRefusedSafely) {
    // The fixed seed gives the same inputs on every run, so a failing round can be repeated.
    std::mt19937 random(11);
    const QByteArray heads[] = {QByteArray("\xFF\xD8\xFF", 3),
                                QByteArray("\x89PNG\r\n\x1A\n", 8),
                                QByteArray("GIF89a"),
                                QByteArray("BM"),
                                QByteArray("\xD7\xCD\xC6\x9A", 4),
                                QByteArray("RIFF\0\0\0\0WEBP", 12)};
    for (int round = 0; round < 600; ++round) {
        // Six heads over 600 rounds give each head 100 tries; round 8, for example, takes head 2,
        // the GIF one.
        QByteArray data = heads[round % std::size(heads)];
        // Adds 0 to 399 random bytes; n is drawn once per round, before the first byte.
        for (int i = 0, n = int(random() % 400); i < n; ++i)
            data.append(char(random()));
        CMemFile file;
        file.Write(data.constData(), UINT(data.size()));
        file.Seek(0, CFile::begin);
        CKstDefaultFilterCB reader;
        if (!reader.ReadFile(&file)) {
            EXPECT_EQ(file.GetPosition(), 0u);
        } else {
            // Noise behind a valid head may happen to be accepted, so success is allowed, but the
            // reader must not claim more bytes than the file holds.
            EXPECT_LE(file.GetPosition(), ULONGLONG(data.size()));
        }
    }
}

} // namespace

/*
 * Tests how picture files are recognised and how CPictureHolder loads, places and draws them. Test
 * files are made on the spot by Write, Png and WithSignature; GetFileFilterType judges them by
 * content, and the holder reports that type after a load. Drawing goes into a white QImage through
 * a device context, so single pixels show where the picture landed. A failed load throws and
 * leaves the holder empty, even if it held a picture before.
 */
#include "support/PictureHolder.h"

#include "platform/core/Exception.h"
#include "platform/gdi/DC.h"
#include "platform/kst/ImageFilter.h"
#include "platform/kst/KstDIB.h"
#include "tests/TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTransform>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Replaces a file of the same name. The bytes are on disk when the path is returned, because the
// local QFile closes on leaving.
QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = TestSupport::TempDir() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray Png(int w, int h, QColor color) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds 96 bytes with the signature at offset 48. Exactly 16 bytes are copied from the literal;
// those used below have 15 characters, so the terminating null is the sixteenth.
QByteArray WithSignature(const char* sig16) {
    QByteArray bytes(48, 'x');
    bytes.append(sig16, 16);
    bytes.append(QByteArray(32, '\0'));
    return bytes;
}

int Detect(const QString& path) {
    return GetFileFilterType(path.toUtf8().constData());
}

// One wrong letter in the signature, or a file cut to 60 bytes and so inside it, must give no
// type. The old signature is written as two literals because the B after \xA0 would otherwise be
// read as another hex digit.
TEST(FileFilterType, TellsTheKindOfAFile) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int type;
    } cases[] = {
        {"red.png", Png(4, 3, Qt::red), KIF_TYPE_PNG},
        {"design.kxb", WithSignature("TOMU\xA0ZORAREFILE"), KIF_TYPE_DESIGN},
        {"old.kxb",
         WithSignature("TOMU\xA0"
                       "BUNF~WIN  "),
         KIF_TYPE_DESIGN},
        {"near.kxb", WithSignature("TOMU\xA0ZORAREFILX"), KIF_TYPE_NONE},
        {"short.kxb", WithSignature("TOMU\xA0ZORAREFILE").left(60), KIF_TYPE_NONE},
        {"empty.bin", QByteArray(), KIF_TYPE_NONE},
        {"text.txt", QByteArray("just some words"), KIF_TYPE_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Detect(Write(c.name, c.bytes)), c.type) << c.name;
    // A null or empty name, a missing file and a directory all give KIF_TYPE_NONE and no error.
    EXPECT_EQ(GetFileFilterType(nullptr), KIF_TYPE_NONE);
    EXPECT_EQ(GetFileFilterType(""), KIF_TYPE_NONE);
    EXPECT_EQ(Detect(TestSupport::TempDir() + "/missing.png"), KIF_TYPE_NONE);
    EXPECT_EQ(Detect(TestSupport::TempDir()), KIF_TYPE_NONE);
}

// Holds a write lock on the file, as a program writing it does, for a while.
class WriteLock {
public:
    explicit WriteLock(const QString& path) {
        m_fd = ::open(path.toUtf8().constData(), O_RDWR | O_CLOEXEC);
        // Zeroed so that the range starts at 0 and its length of 0 means up to the end of the
        // file.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        // The lock belongs to this open file and not to the process. An ordinary F_SETLK lock
        // would not conflict with a reader in the same process, and the test would never have to
        // wait.
        EXPECT_EQ(::fcntl(m_fd, F_OFD_SETLK, &lock), 0);
    }
    ~WriteLock() { Release(); }
    // Closing the descriptor drops the lock. Setting it to -1 lets the destructor run after an
    // explicit release without closing twice.
    void Release() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

TEST(FileFilterType, WaitsUpToTwoSecondsForAFileBeingWritten) {
    const QString path = Write("busy.png", Png(2, 2, Qt::blue));
    {
        WriteLock lock(path);
        // Frees the file after one second, inside the two-second limit, so the type is still
        // found. The second lock is never released during the call, and the result is
        // KIF_TYPE_NONE.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            lock.Release();
        });
        EXPECT_EQ(Detect(path), KIF_TYPE_PNG);
        // The thread uses the lock by reference and must finish before the scope destroys it.
        release.join();
    }
    WriteLock held(path);
    EXPECT_EQ(Detect(path), KIF_TYPE_NONE);
}

// Draws the holder on a white image of the given size. The inner scope ends the device context's
// use of the image before it is returned.
QImage Drawn(CPictureHolder& holder, int w, int h, BOOL* result = nullptr) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc;
        dc.AttachDevice(&image);
        const BOOL drawn = holder.Draw(&dc);
        if (result) *result = drawn;
    }
    return image;
}

TEST(PictureHolder, KeepsProportionsAndCentres) {
    CPictureHolder holder;
    holder.LoadFile(Write("wide.png", Png(200, 100, Qt::red)).toUtf8().constData());
    EXPECT_EQ(holder.GetFilterType(), KIF_TYPE_PNG);
    EXPECT_EQ(holder.GetContentKind(), CPictureHolder::contentBitmap);
    EXPECT_EQ(holder.GetPictureSize(), CSize(200, 100));
    // The 200 by 100 picture is halved to 100 by 50, and the 50 rows left over are split evenly,
    // giving 25 to 75. The bottom edge is exclusive: row 74 is red and row 75 is white.
    holder.m_rcDisplay = CRect(0, 0, 100, 100);
    EXPECT_EQ(holder.TargetRect(), CRect(0, 25, 100, 75));
    BOOL drawn = FALSE;
    const QImage image = Drawn(holder, 100, 100, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(image.pixel(50, 24), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 25), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50, 74), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(50, 75), qRgb(255, 255, 255));

    holder.m_bStretch = TRUE;
    EXPECT_EQ(holder.TargetRect(), CRect(0, 0, 100, 100));
    EXPECT_EQ(Drawn(holder, 100, 100).pixel(50, 5), qRgb(255, 0, 0));

    // With an empty display rectangle there is nowhere to draw, and Draw answers FALSE.
    holder.m_rcDisplay.SetRectEmpty();
    EXPECT_FALSE(Drawn(holder, 100, 100, &drawn).isNull());
    EXPECT_FALSE(drawn);
}

TEST(PictureHolder, AFailedLoadLeavesItEmpty) {
    // The two failures differ by stage. Plain words match no known type and raise
    // CNotSupportedException; the first 30 bytes of a PNG are still recognised, but decoding fails
    // and raises CResourceException.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool notSupported;
    } cases[] = {
        {"words.txt", QByteArray("no picture at all"), true},
        {"cut.png", Png(20, 20, Qt::green).left(30), false},
    };
    for (const Case& c : cases) {
        CPictureHolder holder;
        // Loaded first, so that the empty checks below prove the old picture, path and display
        // rectangle were cleared.
        holder.LoadFile(Write("good.png", Png(3, 3, Qt::red)).toUtf8().constData());
        holder.m_rcDisplay = CRect(0, 0, 10, 10);
        bool notSupported = false, resource = false;
        try {
            holder.LoadFile(Write(c.name, c.bytes).toUtf8().constData());
        } catch (CNotSupportedException* e) {
            notSupported = true;
            // These exceptions are thrown as pointers, and the handler that catches one has to
            // release it.
            e->Delete();
        } catch (CResourceException* e) {
            resource = true;
            e->Delete();
        }
        EXPECT_EQ(notSupported, c.notSupported) << c.name;
        EXPECT_EQ(resource, !c.notSupported) << c.name;
        EXPECT_TRUE(holder.IsEmpty()) << c.name;
        EXPECT_TRUE(holder.GetPath().IsEmpty()) << c.name;
        EXPECT_EQ(holder.GetBitmap(), nullptr) << c.name;
        EXPECT_TRUE(holder.m_rcDisplay.IsRectEmpty()) << c.name;
    }
}

TEST(PictureHolder, BitmapResourcesTurnOnRequest) {
    CPictureHolder upright, turned;
    ASSERT_NO_THROW(upright.LoadBitmapResource("6112"));
    ASSERT_NO_THROW(turned.LoadBitmapResource("6112", TRUE));
    EXPECT_EQ(upright.GetFilterType(), KIF_TYPE_BMP);
    EXPECT_EQ(upright.GetPictureSize(), CSize(48, 48));
    // The bitmap is square, so its size cannot reveal a turn and the pixels are compared. In Qt's
    // downward y axis, -90 degrees is a quarter turn anticlockwise.
    EXPECT_EQ(turned.GetBitmap()->ToImage(),
              upright.GetBitmap()->ToImage().transformed(QTransform().rotate(-90)));
    bool thrown = false;
    try {
        // The holder still has its earlier bitmap here, and the failed load must take that away
        // too.
        upright.LoadBitmapResource("no-such-bitmap");
    } catch (CResourceException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(upright.IsEmpty());
}

} // namespace

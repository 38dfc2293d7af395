// Files shown as pictures by name: the kind detection (image filter, design
// signature) and the picture holder's load and draw, as the card window and
// the picture dialogs use them.
#include "draw/RectStroke.h"
#include "draw/ZaveveDoc.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/Pictures.h"
#include "platform/gdi/DC.h"
#include "support/PictureHolder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace {
// The path is returned as UTF-8 bytes because the detection and the holder take a plain character
// string, while QFile gets it decoded again.
QByteArray ScratchPath() {
    return (Fuzz::ScratchFolder() + QStringLiteral("/picture")).toUtf8();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray path = ScratchPath();
    {
        // The file closes at the end of this block, so all the input is on disk before it is
        // opened again by name.
        QFile file(QString::fromUtf8(path));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // The kind is detected for every input that could be written, and the result does not decide
    // whether the holder loads the file.
    GetFileFilterType(path.constData());
    Fuzz::Refusable([&] {
        CPictureHolder holder;
        // The result of the load is not looked at, so a holder that returns from it without a
        // picture is drawn too.
        holder.LoadFile(path.constData());
        holder.m_rcDisplay = CRect(0, 0, 64, 48);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc;
        dc.AttachDevice(&image);
        holder.Draw(&dc);
    });
    return 0;
}

void FuzzWriteSeeds(Fuzz::Seeds& seeds) {
    const QByteArray wmf = Fuzz::SampleMetafile();
    seeds.Add(QStringLiteral("plain.wmf"), wmf);
    seeds.Add(QStringLiteral("placeable.wmf"), Fuzz::PlaceableHeader(1000, 1000) + wmf);
    for (const char* format : {"PNG", "BMP", "JPEG"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Fuzz::SamplePicture(17, 9).save(&buffer, format);
        seeds.Add(QStringLiteral("picture.%1").arg(QString::fromLatin1(format).toLower()), bytes);
    }
    CZaveveDoc doc;
    auto* rect = new CRectStroke;
    // The two calls act out a drag from (10, 10) to (200, 100), which gives the rectangle its size
    // before the document takes it.
    rect->BeginTrack(0, 10, 10, nullptr, nullptr);
    rect->EndTrack(0, 200, 100, nullptr, nullptr);
    doc.AddStroke(rect);
    seeds.Add(QStringLiteral("design.kxb"), doc.SaveToBytes());
}

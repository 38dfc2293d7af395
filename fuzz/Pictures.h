#pragma once
// Pictures for the seeds of the picture readers, made with the program's own
// writers: a DIB of each depth (BmpFile::Write) and a recorded Windows metafile
// (CMetaFileDC) that draws shapes, text and a bitmap.
#include "fuzz/FuzzSupport.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaFile.h"
#include "platform/gdi/PackedDib.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace Fuzz {

inline QImage SamplePicture(int w = 13, int h = 7) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(0, 128, 255));
    p.setPen(Qt::black);
    p.drawLine(0, h - 1, w - 1, 0);
    return image;
}

// Packed DIBs of 1, 8, 24 and 32 bits.
inline std::vector<CPackedDib> SampleDibs() {
    std::vector<CPackedDib> dibs;
    for (int bits : {1, 8, 24, 32})
        dibs.push_back(CPackedDib::FromImage(SamplePicture(), bits));
    return dibs;
}

inline QByteArray SampleMetafile() {
    CMetaFileDC rec;
    if (!rec.Create()) return QByteArray();
    rec.SetMapMode(MM_ANISOTROPIC);
    rec.SetWindowExt(1000, 1000);
    CPen pen(PS_SOLID, 5, RGB(0, 0, 255));
    CBrush red(RGB(255, 0, 0));
    rec.SelectObject(&pen);
    rec.SelectObject(&red);
    rec.Rectangle(0, 0, 500, 500);
    rec.Ellipse(500, 500, 1000, 1000);
    rec.RoundRect(100, 600, 400, 900, 50, 50);
    rec.Pie(600, 100, 900, 400, 900, 250, 600, 250);
    const POINT pts[] = {{10, 10}, {300, 50}, {200, 300}, {50, 250}};
    rec.Polygon(pts, 4);
    rec.Polyline(pts, 3);
    const int counts[] = {3, 1};
    rec.PolyPolygon(pts, counts, 2);
    CFont font;
    font.CreatePointFont(120, "IPAexGothic");
    rec.SelectObject(&font);
    rec.TextOut(100, 100, "はがき 123", -1);
    const QByteArray dib = SampleDibs()[2].ToPacked();
    rec.StretchDIBits(700, 700, 200, 100, 0, 0, 13, 7, dib.constData() + 40,
                      reinterpret_cast<const BITMAPINFO*>(dib.constData()), DIB_RGB_COLORS,
                      SRCCOPY);
    HMETAFILE mf = rec.Close();
    if (!mf) return QByteArray();
    QByteArray bits(qsizetype(GetMetaFileBitsEx(mf, 0, nullptr)), '\0');
    GetMetaFileBitsEx(mf, UINT(bits.size()), bits.data());
    DeleteMetaFile(mf);
    return bits;
}

// The placeable header that metafile files carry: key, box and units per inch.
inline QByteArray PlaceableHeader(short right, short bottom) {
    QByteArray h;
    auto put16 = [&h](int v) {
        h.append(char(v & 0xFF));
        h.append(char((v >> 8) & 0xFF));
    };
    put16(0xCDD7);
    put16(0x9AC6);
    put16(0);
    for (int v : {0, 0, int(right), int(bottom)})
        put16(v);
    put16(1000);
    put16(0);
    put16(0);
    WORD sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= WORD(uchar(h[i]) | uchar(h[i + 1]) << 8);
    put16(sum);
    return h;
}

// The sample DIBs as BMP files (first byte 0) and packed DIBs (first byte 1).
inline void AddDibSeeds(Seeds& seeds) {
    for (const CPackedDib& dib : SampleDibs()) {
        const QString name = QStringLiteral("%1bit").arg(dib.BitCount());
        seeds.Add(name + ".bmp", QByteArray(1, char(0)) + BmpFile::Write(dib));
        seeds.Add(name + ".dib", QByteArray(1, char(1)) + dib.ToPacked());
    }
}

} // namespace Fuzz

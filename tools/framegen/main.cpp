// framegen <folder>: paints the picture frames and writes them as frame files
// into the category folders below the folder (FANT, HEART, sonota). A frame
// file is "KXPF", the version 0x00010000, the window colour and a second
// value (32-bit little-endian each), then the frame picture as PNG; the
// pixels of the window colour are where the picture shows through.
#include "tools/ShapePaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <iterator>

namespace {
constexpr int kWidth = 300, kHeight = 400;
// The window colour: pure green, painted without smoothing so that every
// pixel of the window has exactly this colour.
const QColor kWindow(0, 255, 0);

// The tip lies s below c and the notch 0.6 s above it. The lobes bulge about 1.2 s to each side,
// so the heart is wider than size: size 200 gives a width of about 240.
QPainterPath Heart(QPointF c, double size) {
    QPainterPath p;
    const double s = size / 2;
    p.moveTo(c.x(), c.y() + s);
    p.cubicTo(c.x() - 2.2 * s, c.y() - 0.2 * s, c.x() - 0.9 * s, c.y() - 1.6 * s, c.x(),
              c.y() - 0.6 * s);
    p.cubicTo(c.x() + 0.9 * s, c.y() - 1.6 * s, c.x() + 2.2 * s, c.y() - 0.2 * s, c.x(), c.y() + s);
    p.closeSubpath();
    return p;
}

// Has to be the last step of a frame, since anything painted later would cover the window colour.
// Save and restore keep the caller's smoothing setting.
void Window(QPainter& p, const QPainterPath& window) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(window, kWindow);
    p.restore();
}

QPainterPath Oval(QRectF r) {
    QPainterPath p;
    p.addEllipse(r);
    return p;
}

QPainterPath Rounded(QRectF r, double radius) {
    QPainterPath p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

// Fantasy: a starry night around an oval.
void StarryNight(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(16, 24, 80));
    sky.setColorAt(1, QColor(70, 40, 120));
    p.fillRect(0, 0, kWidth, kHeight, sky);
    const QPointF stars[] = {{30, 30},  {270, 40},  {150, 18},  {20, 200}, {282, 210},
                             {40, 370}, {260, 372}, {150, 386}, {80, 60},  {222, 350}};
    // The remainders vary the stars: the outer radius is 12, 16 or 20 and the inner one 5 or 7.
    for (int i = 0; i < int(std::size(stars)); ++i)
        p.fillPath(ShapePaths::Star(stars[i], 12 + (i % 3) * 4, 5 + (i % 2) * 2),
                   QColor(255, 230, 90));
    p.setPen(QPen(QColor(255, 240, 180), 4));
    // The ring runs 6 outside the window. Its pen of 4 takes 2 of that, leaving 4 pixels of sky
    // between them.
    p.drawEllipse(QRectF(36, 46, 228, 308));
    Window(p, Oval(QRectF(42, 52, 216, 296)));
}

// Fantasy: clouds on a blue sky around a rounded window.
void Clouds(QPainter& p) {
    p.fillRect(0, 0, kWidth, kHeight, QColor(120, 190, 250));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The puffs are 60 wide and 46 apart, so they overlap into a continuous bank. They reach 44 in
    // from the edge, just where the window begins.
    for (int x = -10; x < kWidth + 20; x += 46) {
        p.drawEllipse(QPointF(x, 22), 30, 22);
        p.drawEllipse(QPointF(x + 20, kHeight - 22), 30, 22);
    }
    for (int y = 20; y < kHeight; y += 46) {
        p.drawEllipse(QPointF(18, y), 22, 28);
        p.drawEllipse(QPointF(kWidth - 18, y + 20), 22, 28);
    }
    Window(p, Rounded(QRectF(44, 44, 212, 312), 40));
}

// Fantasy: rainbow bands around an arched window.
void Rainbow(QPainter& p) {
    const QColor bands[] = {{230, 40, 40}, {245, 140, 30}, {245, 220, 40},
                            {60, 180, 70}, {40, 120, 220}, {110, 60, 180}};
    p.fillRect(0, 0, kWidth, kHeight, Qt::white);
    // Each smaller rectangle covers the middle of the one before, leaving a band 7 wide, so the
    // order must run from the outside in. The last one fills the whole middle, which is why white
    // is painted over it below.
    for (int i = 0; i < 6; ++i) {
        const int inset = i * 7;
        p.fillPath(Rounded(QRectF(inset, inset, kWidth - 2 * inset, kHeight - 2 * inset), 30),
                   bands[i]);
    }
    QPainterPath arch;
    arch.moveTo(50, 350);
    arch.lineTo(50, 150);
    // Qt counts angles anticlockwise from three o'clock. Starting at 180 and sweeping -180 goes
    // from (50, 150) over the top to (250, 150), where the right side continues.
    arch.arcTo(QRectF(50, 50, 200, 200), 180, -180);
    arch.lineTo(250, 350);
    arch.closeSubpath();
    p.fillRect(QRectF(44, 44, 212, 312), Qt::white);
    Window(p, arch);
}

// Hearts: a heart-shaped window among small hearts.
void BigHeart(QPainter& p) {
    p.fillRect(0, 0, kWidth, kHeight, QColor(255, 200, 220));
    // y / 50 numbers the rows, so every second row is shifted by half a step: y = 20 starts at x =
    // 20, y = 70 at x = 45.
    for (int y = 20; y < kHeight; y += 50)
        for (int x = 20 + (y / 50 % 2) * 25; x < kWidth; x += 50)
            p.fillPath(Heart(QPointF(x, y), 18), QColor(240, 90, 140));
    // The same heart slightly larger leaves a white rim round the window, 8 wide at the tip.
    p.fillPath(Heart(QPointF(150, 215), 216), QColor(255, 255, 255));
    Window(p, Heart(QPointF(150, 215), 200));
}

// Hearts: a red border of hearts around an oval.
void HeartBorder(QPainter& p) {
    p.fillRect(0, 0, kWidth, kHeight, QColor(200, 20, 60));
    for (int x = 15; x < kWidth; x += 30) {
        p.fillPath(Heart(QPointF(x, 16), 20), QColor(255, 220, 230));
        p.fillPath(Heart(QPointF(x, kHeight - 14), 20), QColor(255, 220, 230));
    }
    // The columns run from y = 45 to 345, leaving the corners to the rows above.
    for (int y = 45; y < kHeight - 30; y += 30) {
        p.fillPath(Heart(QPointF(16, y), 20), QColor(255, 220, 230));
        p.fillPath(Heart(QPointF(kWidth - 16, y), 20), QColor(255, 220, 230));
    }
    // Leaves a pale rim 8 wide around the window.
    p.fillPath(Oval(QRectF(34, 34, 232, 332)), QColor(255, 240, 245));
    Window(p, Oval(QRectF(42, 42, 216, 316)));
}

// Others: a wooden picture frame.
void Wood(QPainter& p) {
    QLinearGradient wood(0, 0, kWidth, kHeight);
    wood.setColorAt(0, QColor(150, 90, 40));
    wood.setColorAt(0.5, QColor(190, 130, 70));
    wood.setColorAt(1, QColor(120, 70, 30));
    p.fillRect(0, 0, kWidth, kHeight, wood);
    p.setPen(QPen(QColor(90, 50, 20), 2));
    // The lines are inset by 6, 14, 22 and 30. Each rectangle loses twice its inset in width and
    // height, which keeps it centred.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(6 + i * 8, 6 + i * 8, kWidth - 12 - i * 16, kHeight - 12 - i * 16));
    // The mat starts at 38 and the window at 46, so 8 pixels of it remain visible.
    p.fillRect(QRectF(38, 38, kWidth - 76, kHeight - 76), QColor(240, 230, 210));
    Window(p, Rounded(QRectF(46, 46, kWidth - 92, kHeight - 92), 0));
}

// Others: lace around a round window.
void Lace(QPainter& p) {
    p.fillRect(0, 0, kWidth, kHeight, QColor(250, 245, 230));
    p.setPen(QPen(QColor(210, 190, 150), 2));
    p.setBrush(Qt::NoBrush);
    // The rings shrink from radii of 170 by 190 to 62 by 82; the window, of radius 116, later
    // covers the inner ones.
    for (int r = 150; r > 40; r -= 12)
        p.drawEllipse(QPointF(150, 200), r + 20, r + 40);
    p.setBrush(QColor(255, 255, 255));
    // Dots 28 wide sit about 33 apart, so they do not touch. They reach in to radius 114, and the
    // window trims the last 2 pixels.
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2 * M_PI / 24;
        p.drawEllipse(QPointF(150 + 128 * std::cos(a), 200 + 128 * std::sin(a)), 14, 14);
    }
    Window(p, Oval(QRectF(34, 84, 232, 232)));
}

// Others: a strip of film.
void Film(QPainter& p) {
    p.fillRect(0, 0, kWidth, kHeight, QColor(30, 30, 30));
    // Holes 14 high repeat every 28, so hole and gap are equal; the last starts at 374 and ends at
    // 388, inside the picture.
    for (int y = 10; y < kHeight; y += 28) {
        p.fillRect(QRectF(8, y, 16, 14), QColor(230, 230, 230));
        p.fillRect(QRectF(kWidth - 24, y, 16, 14), QColor(230, 230, 230));
    }
    Window(p, Rounded(QRectF(40, 30, kWidth - 80, kHeight - 60), 0));
}

// Paints one frame in memory and returns the complete file: 16 bytes of header, then the PNG. PNG
// is lossless, so the window pixels keep their exact colour.
QByteArray FrameFile(const std::function<void(QPainter&)>& paint) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        paint(p);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray bytes("KXPF");
    // Shifting out the lowest byte first gives the same file on any host: 0x00010000 becomes 00 00
    // 01 00.
    auto le32 = [&bytes](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    };
    le32(0x00010000);
    // Red is in the lowest byte and blue in the third, so pure green is 0x0000FF00, stored as 00
    // FF 00 00.
    le32(quint32(kWindow.red()) | quint32(kWindow.green()) << 8 | quint32(kWindow.blue()) << 16);
    le32(0);
    return bytes + png;
}

// The path is relative to the output folder, and its first part is the category folder.
struct Frame {
    const char* path;
    void (*paint)(QPainter&);
};
const Frame kFrames[] = {
    {"FANT/FANT001.KPF", StarryNight},   {"FANT/FANT002.KPF", Clouds},
    {"FANT/FANT003.KPF", Rainbow},       {"HEART/HEART001.KPF", BigHeart},
    {"HEART/HEART002.KPF", HeartBorder}, {"sonota/SONOTA01.KPF", Wood},
    {"sonota/SONOTA02.KPF", Lace},       {"sonota/SONOTA03.KPF", Film},
};
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: framegen <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const Frame& f : kFrames) {
        const QString path = root.filePath(QString::fromLatin1(f.path));
        QFile file(path);
        const QByteArray bytes = FrameFile(f.paint);
        // The category folder must exist before the file can be opened, so the order of these
        // tests matters. The flush brings out errors of data still held in the file's buffer after
        // write has accepted it.
        if (!QDir().mkpath(QFileInfo(path).path()) ||
            !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size() || !file.flush()) {
            std::fprintf(stderr, "framegen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

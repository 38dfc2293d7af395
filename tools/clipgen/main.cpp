// clipgen <folder>: draws the clip shapes of pictures and writes each as a
// Windows metafile "<name>.KXC" into the folder: one black filled outline in a
// window of 1000 by 1000 units, which the picture is cut to.
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MetaFile.h"
#include "tools/ShapePaths.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <cstdio>
#include <vector>

namespace {
constexpr int kSize = 1000;

QPainterPath Star() {
    // A star reaches less far below its centre than above it, so the centre is lowered by 30: the
    // tip is at y = 30 and the lower points are near 935.
    return ShapePaths::Star(QPointF(500, 530), 500, 200);
}

QPainterPath Heart() {
    QPainterPath p;
    p.moveTo(500, 960);
    // Control points may lie outside the window because they only pull the curve: this side
    // reaches left to about x = 120. The next curve mirrors it about x = 500.
    p.cubicTo(-120, 520, 120, -40, 500, 260);
    p.cubicTo(880, -40, 1120, 520, 500, 960);
    p.closeSubpath();
    return p;
}

QPainterPath Circle() {
    QPainterPath p;
    p.addEllipse(QRectF(0, 0, kSize, kSize));
    return p;
}

QPainterPath Diamond() {
    QPainterPath p;
    p.moveTo(500, 0);
    p.lineTo(1000, 500);
    p.lineTo(500, 1000);
    p.lineTo(0, 500);
    p.closeSubpath();
    return p;
}

QPainterPath RoundedSquare() {
    QPainterPath p;
    p.addRoundedRect(QRectF(0, 0, kSize, kSize), 180, 180);
    return p;
}

QPainterPath Flower() {
    // Five petals round a middle.
    QPainterPath p;
    // With the odd-even rule the places where two petals overlap would become holes.
    p.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 2 * M_PI / 5;
        // 270 + 230 = 500, so the petals stay within the window; the top one reaches y = 20.
        p.addEllipse(QPointF(500 + 270 * std::cos(a), 520 + 270 * std::sin(a)), 230, 230);
    }
    p.addEllipse(QPointF(500, 520), 250, 250);
    return p.simplified();
}

QPainterPath Cloud() {
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    p.addEllipse(QPointF(300, 560), 230, 200);
    p.addEllipse(QPointF(520, 420), 280, 260);
    p.addEllipse(QPointF(750, 560), 230, 200);
    // The bar ends at y = 760, level with the two outer ellipses, and fills the gap under the
    // middle one, which ends at 680.
    p.addRoundedRect(QRectF(80, 560, 840, 200), 100, 100);
    return p.simplified();
}

QPainterPath Drop() {
    QPainterPath p;
    p.moveTo(500, 0);
    p.cubicTo(560, 250, 850, 420, 850, 650);
    p.cubicTo(850, 850, 690, 1000, 500, 1000);
    p.cubicTo(310, 1000, 150, 850, 150, 650);
    p.cubicTo(150, 420, 440, 250, 500, 0);
    p.closeSubpath();
    return p;
}

struct Shape {
    const char* name;
    QPainterPath (*make)();
};
const Shape kShapes[] = {
    {"ハート", Heart},           {"星", Star},   {"円", Circle}, {"ひし形", Diamond},
    {"角丸四角", RoundedSquare}, {"花", Flower}, {"雲", Cloud},  {"しずく", Drop}};

// Records the shape in a metafile in memory, then copies its bytes to the file. Returns false if
// the recording, the opening or the complete write fails.
bool Write(const QString& path, const QPainterPath& shape) {
    CMetaFileDC dc;
    if (!dc.Create(nullptr)) return false;
    // The mode must come before the extent, which GDI ignores in the fixed-scale modes.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(kSize, kSize);
    CBrush black(RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&black);
    dc.SelectObject(&pen);
    dc.SetPolyFillMode(WINDING);
    // A metafile polygon has straight edges only, so the curves are flattened here and the points
    // rounded to whole units.
    for (const QPolygonF& outline : shape.toFillPolygons()) {
        std::vector<POINT> points;
        for (const QPointF& pt : outline)
            points.push_back(POINT{LONG(std::lround(pt.x())), LONG(std::lround(pt.y()))});
        if (points.size() > 2) dc.Polygon(points.data(), int(points.size()));
    }
    HMETAFILE mf = dc.Close();
    if (!mf) return false;
    // The first call, without a buffer, only asks for the size.
    const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
    QByteArray bits(int(size), 0);
    GetMetaFileBitsEx(mf, size, bits.data());
    // The bytes are copied by now, so the handle can be freed before the file is opened, whatever
    // happens there.
    DeleteMetaFile(mf);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bits) == qint64(bits.size());
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipgen <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) return 1;
    // The first failure ends the run with 1; shapes written before it stay in the folder.
    for (const Shape& s : kShapes)
        if (!Write(QDir(folder).filePath(QString::fromUtf8(s.name) + QStringLiteral(".KXC")),
                   s.make())) {
            std::fprintf(stderr, "clipgen: cannot write %s\n", s.name);
            return 1;
        }
    return 0;
}

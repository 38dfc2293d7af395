#include "platform/gdi/RoundPen.h"

#include "platform/gdi/PixelSpan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Gdi {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Coordinates beyond this lie far outside any image; they are kept from
// overflowing the pixel arithmetic.
constexpr double kFar = 1e8;
// Pixels are sampled at their centres. A centre on the pen's edge counts as
// Qt's rasteriser counts it: on the right or bottom edge inside, on the left
// or top edge outside. Sampling a little up and left of the centre (well below
// the 1/64 pixel Qt keeps of a coordinate) does that.
constexpr double kCentre = 0.5 - 1.0 / 4096;

// One line of the path and what its pen covers: the body (the points beside
// the line, no farther than half the pen's width) and a disk at either end.
// At height y the body runs, in x, over the overlap of two ranges that move
// linearly with y (and so are kept as a start, an end and a slope): the strip
// along the line and the stretch between the normals at its ends.
struct Capsule {
    double x0, y0, x1, y1;
    double stripFrom, stripTo, stripSlope; // at y0; x moves by the slope per row
    double endsFrom, endsTo, endsSlope;
    double yFrom, yTo; // the rows the body can reach
    int firstRow, lastRow;
    // Rows beyond these lie more than a pixel beyond either disk.
    int near0From, near0To, near1From, near1To;
};

Capsule MakeCapsule(QPointF a, QPointF b, double r) {
    Capsule s;
    s.x0 = a.x();
    s.y0 = a.y();
    s.x1 = b.x();
    s.y1 = b.y();
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    s.yFrom = -kInf;
    s.yTo = kInf;
    if (dy == 0) {
        // Level: the strip is a band of rows.
        s.stripFrom = -kInf;
        s.stripTo = kInf;
        s.stripSlope = 0;
        s.yFrom = s.y0 - r;
        s.yTo = s.y0 + r;
    } else {
        const double half = r / std::abs(uy);
        s.stripFrom = s.x0 - half;
        s.stripTo = s.x0 + half;
        s.stripSlope = dx / dy;
    }
    if (dx == 0) {
        // Upright: the ends bound rows.
        s.endsFrom = -kInf;
        s.endsTo = kInf;
        s.endsSlope = 0;
        s.yFrom = std::max(s.yFrom, std::min(s.y0, s.y1));
        s.yTo = std::min(s.yTo, std::max(s.y0, s.y1));
    } else {
        const double reach = len / ux;
        s.endsFrom = s.x0 + std::min(0.0, reach);
        s.endsTo = s.x0 + std::max(0.0, reach);
        s.endsSlope = -uy / ux;
    }
    return s;
}

// The x range the capsule covers at the centre height y of `row` (it is
// convex: one range).
bool Span(const Capsule& s, double r2, int row, double y, double& lo, double& hi) {
    lo = kInf;
    hi = -kInf;
    auto disk = [&](double cx, double cy) {
        const double dy = y - cy, h2 = r2 - dy * dy;
        if (h2 < 0) return;
        const double h = std::sqrt(h2);
        lo = std::min(lo, cx - h);
        hi = std::max(hi, cx + h);
    };
    if (row >= s.near0From && row <= s.near0To) disk(s.x0, s.y0);
    if (row >= s.near1From && row <= s.near1To) disk(s.x1, s.y1);
    if (y >= s.yFrom && y <= s.yTo) {
        const double t = y - s.y0;
        const double a = std::max(s.stripFrom + s.stripSlope * t, s.endsFrom + s.endsSlope * t);
        const double b = std::min(s.stripTo + s.stripSlope * t, s.endsTo + s.endsSlope * t);
        if (a <= b) {
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        }
    }
    return lo <= hi;
}

// Whole pixels below and above a coordinate, kept from overflowing.
int Floor(double v) {
    v = std::clamp(v, -kFar, kFar);
    const int i = int(v);
    return i - (i > v);
}

int Ceil(double v) {
    v = std::clamp(v, -kFar, kFar);
    const int i = int(v);
    return i + (i < v);
}

} // namespace

bool RoundPenTarget(const QImage& image) {
    const QImage::Format f = image.format();
    return !image.isNull() && image.devicePixelRatio() == 1.0 &&
           (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 ||
            f == QImage::Format_ARGB32_Premultiplied);
}

bool FillRoundPenPath(QImage& image, const QPainterPath& path, QPointF offset, double width,
                      QRgb color, const QRegion* clip) {
    if (!RoundPenTarget(image) || !(width > 0) || !std::isfinite(width)) return false;
    const double r = width / 2, r2 = r * r;

    // The lines, each as a capsule; pixels are sampled at their centres.
    std::vector<Capsule> caps;
    caps.reserve(size_t(path.elementCount()));
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x + offset.x(), e.y + offset.y());
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
        if (e.isMoveTo()) {
            last = p;
            continue;
        }
        if (!e.isLineTo()) return false;
        // A line of no length adds nothing: a lone point draws nothing.
        if (p == last) continue;
        Capsule s = MakeCapsule(last, p, r);
        s.firstRow = Ceil(std::min(s.y0, s.y1) - r - kCentre);
        s.lastRow = Floor(std::max(s.y0, s.y1) + r - kCentre);
        s.near0From = Floor(s.y0 - r - 1 - kCentre);
        s.near0To = Ceil(s.y0 + r + 1 - kCentre);
        s.near1From = Floor(s.y1 - r - 1 - kCentre);
        s.near1To = Ceil(s.y1 + r + 1 - kCentre);
        caps.push_back(s);
        last = p;
    }

    // Where the pixels may change.
    std::vector<QRect> rects;
    const QRect bounds = image.rect();
    if (clip) {
        for (const QRect& rc : *clip)
            if (QRect in = rc & bounds; !in.isEmpty()) rects.push_back(in);
    } else {
        rects.push_back(bounds);
    }
    if (caps.empty() || rects.empty()) return true;
    int top = rects.front().top(), bottom = rects.front().bottom();
    for (const QRect& rc : rects) {
        top = std::min(top, rc.top());
        bottom = std::max(bottom, rc.bottom());
    }

    // Every pixel painted takes the same colour, so each capsule paints its
    // own rows, in any order: where capsules overlap a pixel is painted twice.
    const QRgb ink = color | 0xFF000000u;
    auto* bits = const_cast<uchar*>(image.constScanLine(0));
    const qsizetype stride = image.bytesPerLine();
    const int columns = image.width();
    const bool whole = !clip;
    for (const Capsule& s : caps) {
        const int from = std::max(s.firstRow, top), to = std::min(s.lastRow, bottom);
        for (int row = from; row <= to; ++row) {
            double lo, hi;
            if (!Span(s, r2, row, row + kCentre, lo, hi)) continue;
            const int a = Ceil(lo - kCentre), b = Floor(hi - kCentre);
            if (a > b) continue;
            auto* line = reinterpret_cast<QRgb*>(bits + qsizetype(row) * stride);
            if (whole) {
                const int x0 = std::max(a, 0), x1 = std::min(b + 1, columns);
                if (x0 < x1) FillSpan(line, x0, x1, ink);
                continue;
            }
            for (const QRect& rc : rects) {
                if (row < rc.top() || row > rc.bottom()) continue;
                const int x0 = std::max(a, rc.left()), x1 = std::min(b, rc.right());
                if (x0 <= x1) FillSpan(line, x0, x1 + 1, ink);
            }
        }
    }
    return true;
}

} // namespace Gdi

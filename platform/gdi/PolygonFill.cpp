#include "platform/gdi/PolygonFill.h"

#include "platform/gdi/PixelSpan.h"
#include "platform/gdi/RoundPen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Gdi {

namespace {

// Corners farther out than this are left to Qt, which cuts such outlines
// down before it scans them.
constexpr double kFar = 16000;

// Positions along a row are kept in 1/65536 pixel, as Qt keeps them, and an
// edge moves by a slope rounded the same way from one row to the next: the
// pixels then fall exactly where Qt puts them.
constexpr std::int64_t kOne = 1 << 16, kHalf = kOne / 2;

// How many rows ahead of the one painted the memory is asked for.
constexpr int kAhead = 3;

struct Edge {
    std::int64_t x; // where the edge crosses the centre line of the current row
    std::int64_t step;
    int top, bottom; // the rows whose centres lie on the edge's height
    int winding;
};

// The edge from a to b (whole pixels) over the rows from `first` to `last`;
// false when it has no row there.
bool MakeEdge(QPoint a, QPoint b, int first, int last, Edge& e) {
    e.winding = 1;
    if (a.y() > b.y()) {
        std::swap(a, b);
        e.winding = -1;
    }
    // Rows whose centres lie below a and at or above b.
    e.top = std::max(first, a.y());
    e.bottom = std::min(last, b.y() - 1);
    if (e.top > e.bottom) return false;
    const std::int64_t ax = kHalf + std::int64_t(a.x()) * kOne;
    if (a.x() == b.x()) {
        e.x = ax;
        e.step = 0;
        return true;
    }
    const double slope = double(b.x() - a.x()) / double(b.y() - a.y());
    e.step = std::int64_t(slope * double(kOne));
    // Down from a to the centre of the first row.
    const std::int64_t down = std::int64_t(e.top - a.y()) * kOne + kHalf;
    e.x = ax + ((e.step * down) >> 16);
    return true;
}

} // namespace

bool FillPolygonPath(QImage& image, const QPainterPath& path, QPoint offset, QRgb color,
                     const QRegion* clip) {
    if (!RoundPenTarget(image)) return false;

    // The pixels the scan covers, and within them those that may change.
    QRect area = image.rect();
    std::vector<QRect> rects;
    if (clip) {
        area &= clip->boundingRect();
        for (const QRect& rc : *clip)
            if (QRect in = rc & image.rect(); !in.isEmpty()) rects.push_back(in);
    } else {
        rects.push_back(area);
    }

    // The corners, in whole pixels, each figure closed back to its start.
    std::vector<Edge> edges;
    edges.reserve(size_t(path.elementCount()) + 1);
    const int first = area.top(), last = area.bottom();
    const std::int64_t left = std::int64_t(area.left()) * kOne,
                       right = std::int64_t(area.right() + 1) * kOne;
    QPoint start, at;
    bool open = false;
    auto line = [&](QPoint a, QPoint b) {
        Edge e;
        if (!MakeEdge(a, b, first, last, e)) return true;
        // An upright edge outside the columns stands on their border, as in
        // Qt; any other must lie inside, as it does when both ends do.
        if (e.step == 0) {
            e.x = std::clamp(e.x, left, right);
            edges.push_back(e);
            return true;
        }
        const std::int64_t end = e.x + e.step * (e.bottom - e.top);
        if (std::min(e.x, end) < left || std::max(e.x, end) > right) return false;
        edges.push_back(e);
        return true;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element el = path.elementAt(i);
        const double x = el.x + offset.x(), y = el.y + offset.y();
        if (!(std::abs(x) <= kFar && std::abs(y) <= kFar)) return false;
        const QPoint p(static_cast<int>(x), static_cast<int>(y));
        if (p.x() != x || p.y() != y) return false;
        if (el.isMoveTo()) {
            if (open && at != start && !line(at, start)) return false;
            start = at = p;
            open = true;
            continue;
        }
        if (!el.isLineTo()) return false;
        if (!line(at, p)) return false;
        at = p;
    }
    if (open && at != start && !line(at, start)) return false;
    if (edges.empty() || rects.empty()) return true;

    // Row by row, the edges that cross it in order of x; between two of them
    // the pixels are inside when the windings so far say so.
    const int mask = path.fillRule() == Qt::WindingFill ? ~0 : 1;
    const QRgb ink = color | 0xFF000000u;
    auto* bits = const_cast<uchar*>(image.constScanLine(0));
    const qsizetype stride = image.bytesPerLine();
    const bool whole = !clip;
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.top < b.top; });
    std::vector<Edge*> active;
    size_t next = 0;
    for (int row = edges.front().top;; ++row) {
        if (active.empty()) {
            if (next == edges.size()) break;
            row = edges[next].top;
        }
        while (next < edges.size() && edges[next].top == row) {
            // Into place by x, the others being in order already.
            Edge* e = &edges[next++];
            active.push_back(e);
            for (size_t j = active.size() - 1; j > 0 && e->x < active[j - 1]->x; --j)
                std::swap(active[j], active[j - 1]);
        }
        auto* pixels = reinterpret_cast<QRgb*>(bits + qsizetype(row) * stride);
        if (row + kAhead <= last)
            PrefetchSpan(reinterpret_cast<const QRgb*>(bits + qsizetype(row + kAhead) * stride),
                         int(active.front()->x >> 16), int(active.back()->x >> 16));
        int winding = 0, from = 0;
        for (const Edge* e : active) {
            const int x = int(e->x >> 16);
            if ((winding & mask) && x > from) {
                if (whole) {
                    FillSpan(pixels, from, x, ink);
                } else {
                    for (const QRect& rc : rects) {
                        if (row < rc.top() || row > rc.bottom()) continue;
                        const int a = std::max(from, rc.left()), b = std::min(x, rc.right() + 1);
                        if (a < b) FillSpan(pixels, a, b, ink);
                    }
                }
            }
            from = x;
            winding += e->winding;
        }
        // Edges that end here leave; the others move on to the next row and
        // are put back in order of x.
        size_t kept = 0;
        for (Edge* e : active) {
            if (e->bottom == row) continue;
            e->x += e->step;
            size_t j = kept++;
            for (; j > 0 && e->x < active[j - 1]->x; --j)
                active[j] = active[j - 1];
            active[j] = e;
        }
        active.resize(kept);
    }
    return true;
}

} // namespace Gdi

#pragma once
// Outlines that more than one build-time tool draws.
#include <QPainterPath>
#include <QPointF>

#include <cmath>

namespace ShapePaths {

// A five-pointed star round c, its first point straight up.
inline QPainterPath Star(QPointF c, double outer, double inner) {
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

} // namespace ShapePaths

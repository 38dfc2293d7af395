#pragma once
// The mapping of a coordinate from an old frame edge pair (a, c) onto a new one
// (e, g) that resizes use: e + (v - a) * (g - e) / (c - a), truncated toward
// zero. The product is formed in 64 bits, so that damaged coordinates cannot
// overflow; c must differ from a.
#include "platform/core/Geometry.h"
#include "platform/core/Types.h"

inline LONG MapFrameCoord(LONG v, LONG a, LONG c, LONG e, LONG g) {
    long long q = (static_cast<long long>(v) - a) * (static_cast<long long>(g) - e) /
                  (static_cast<long long>(c) - a);
    return LONG(e + q);
}

// A rectangle mapped edge by edge from the old frame onto the new one, a zero
// width or height widened to one unit, not normalised (a flipped frame mirrors
// it). The old frame must have a width and a height.
inline CRect MapFrameRect(const RECT& rc, const RECT& a, const RECT& n) {
    CRect r(MapFrameCoord(rc.left, a.left, a.right, n.left, n.right),
            MapFrameCoord(rc.top, a.top, a.bottom, n.top, n.bottom),
            MapFrameCoord(rc.right, a.left, a.right, n.left, n.right),
            MapFrameCoord(rc.bottom, a.top, a.bottom, n.top, n.bottom));
    if (r.right == r.left) r.right = r.left + 1;
    if (r.bottom == r.top) r.bottom = r.top + 1;
    return r;
}

// The rectangle mapped axis by axis from the old frame onto the new one and
// normalised; an axis on which the old frame has no extent takes the new
// frame's edges.
inline void MapRectAxes(CRect& rc, const RECT& a, const RECT& n) {
    auto axis = [](LONG& lo, LONG& hi, LONG a0, LONG a1, LONG e0, LONG e1) {
        if (a1 == a0) {
            lo = e0;
            hi = e1;
            return;
        }
        lo = MapFrameCoord(lo, a0, a1, e0, e1);
        hi = MapFrameCoord(hi, a0, a1, e0, e1);
    };
    axis(rc.left, rc.right, a.left, a.right, n.left, n.right);
    axis(rc.top, rc.bottom, a.top, a.bottom, n.top, n.bottom);
    rc.NormalizeRect();
}

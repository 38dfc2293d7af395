#include "draw/TransformMatrix.h"

#include <cmath>

namespace {
void Identity(double m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
}
} // namespace

CTransformMatrix::CTransformMatrix() {
    Identity(m);
}

void CTransformMatrix::Multiply(const double o[4][4]) {
    double r[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[i][k] * o[k][j];
            r[i][j] = s;
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[i][j] = r[i][j];
}

void CTransformMatrix::Translate(double dx, double dy, double dz) {
    double t[4][4];
    Identity(t);
    t[3][0] = dx;
    t[3][1] = dy;
    t[3][2] = dz;
    Multiply(t);
}

void CTransformMatrix::RotateXYZ(double ax, double ay, double az) {
    const double cx = std::cos(ax), sx = std::sin(ax);
    const double cy = std::cos(ay), sy = std::sin(ay);
    const double cz = std::cos(az), sz = std::sin(az);
    const double rx[4][4] = {{1, 0, 0, 0}, {0, cx, sx, 0}, {0, -sx, cx, 0}, {0, 0, 0, 1}};
    const double ry[4][4] = {{cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {0, 0, 0, 1}};
    const double rz[4][4] = {{cz, sz, 0, 0}, {-sz, cz, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Multiply(rx);
    Multiply(ry);
    Multiply(rz);
}

void CTransformMatrix::RotateZ(double angle) {
    RotateXYZ(0, 0, angle);
}

void CTransformMatrix::Skew(double sx, double sy) {
    double t[4][4];
    Identity(t);
    t[0][1] = sx;
    t[1][0] = sy;
    Multiply(t);
}

namespace {
// Truncated toward zero and kept within the 32-bit range.
LONG ToCoord(double v) {
    if (!(v > -2147483648.0)) return LONG(-2147483647 - 1);
    if (!(v < 2147483647.0)) return LONG(2147483647);
    return LONG(v);
}
} // namespace

void CTransformMatrix::TransformPoints(POINT* pts, int n) const {
    for (int i = 0; i < n; ++i) {
        double x = pts[i].x, y = pts[i].y;
        pts[i].x = ToCoord(x * m[0][0] + y * m[1][0] + m[3][0]);
        pts[i].y = ToCoord(x * m[0][1] + y * m[1][1] + m[3][1]);
    }
}

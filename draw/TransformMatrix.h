#pragma once
// CTransformMatrix: a 4 x 4 matrix used with row vectors ((x, y, 0, 1) times the
// matrix), for rotating and skewing point strokes.
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"

class CTransformMatrix : public CObject {
public:
    CTransformMatrix();

    // this = this x M.
    void Multiply(const double m[4][4]);
    void Multiply(const CTransformMatrix& m) { Multiply(m.m); }
    void Translate(double dx, double dy, double dz);
    void RotateXYZ(double ax, double ay, double az);
    void RotateZ(double angle);
    void Skew(double sx, double sy);
    // Each coordinate truncated toward zero.
    void TransformPoints(POINT* pts, int n) const;

    double m[4][4];
};

// The host's affine matrix: x' = a x + c y + tx, y' = b x + d y + ty.
// Concatenation reads left to right: (m * n) applies m first, then n.
#pragma once

#include "Platform/Public/ZelGeometry.h"

#include <algorithm>
#include <cmath>

struct ZelMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static ZelMatrix Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static ZelMatrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

    ZelPoint Transform(const ZelPoint& p) const
    {
        const double x = p.x, y = p.y;
        return {a * x + c * y + tx, b * x + d * y + ty};
    }
    // The bounding box of the transformed corners.
    ZelRect TransformRect(const ZelRect& r) const
    {
        const ZelPoint pts[4] = {Transform({r.left, r.top}), Transform({r.right, r.top}), Transform({r.right, r.bottom}),
                                 Transform({r.left, r.bottom})};
        double l = pts[0].x, t = pts[0].y, rr = l, bb = t;
        for (const ZelPoint& p : pts) {
            l = std::min(l, double(p.x)), rr = std::max(rr, double(p.x));
            t = std::min(t, double(p.y)), bb = std::max(bb, double(p.y));
        }
        return {l, t, rr, bb};
    }
    // m first, then n.
    friend ZelMatrix operator*(const ZelMatrix& m, const ZelMatrix& n)
    {
        return {m.a * n.a + m.b * n.c,         m.a * n.b + m.b * n.d,        m.c * n.a + m.d * n.c,
                m.c * n.b + m.d * n.d,         m.tx * n.a + m.ty * n.c + n.tx, m.tx * n.b + m.ty * n.d + n.ty};
    }
    double Determinant() const { return a * d - b * c; }
    // The identity for a singular matrix.
    ZelMatrix Inverse() const
    {
        const double det = Determinant();
        if (std::fabs(det) < 1e-300)
            return {};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    double XScale() const { return std::hypot(a, b); }

    // The operations below post-concatenate: m.Rotate(r) is m followed by a
    // turn of r degrees (x towards y: clockwise on the page, whose y grows
    // downwards), so a sequence of calls applies in the order written.
    void Rotate(double degrees)
    {
        const double r = degrees * 3.14159265358979323846 / 180.0;
        const double cs = std::cos(r), sn = std::sin(r);
        *this = *this * ZelMatrix{cs, sn, -sn, cs, 0, 0};
    }
    void Scale(double sx, double sy) { *this = *this * Scaling(sx, sy); }
    // A shear of x by y (xDegrees) and of y by x (yDegrees): x' = x + tan(xDegrees) y.
    void Skew(double xDegrees, double yDegrees)
    {
        constexpr double kRad = 3.14159265358979323846 / 180.0;
        *this = *this * ZelMatrix{1, std::tan(yDegrees * kRad), std::tan(xDegrees * kRad), 1, 0, 0};
    }
    void Translate(double x, double y) { *this = *this * Translation(x, y); }
    // The angle in degrees [0, 360) that the matrix turns the x axis by.
    double RotationAngle() const;
    double YScale() const { return std::hypot(c, d); }
    bool operator==(const ZelMatrix&) const = default;
};

// The direction of a vector in degrees, [0, 360): 0 along +x, 90 along +y
// (downwards on the page). The null vector answers 0.
inline double VectorAngle(const ZelPoint& v)
{
    const double x = v.x, y = v.y;
    if (x == 0 && y == 0)
        return 0;
    double deg = std::atan2(y, x) * 180.0 / 3.14159265358979323846;
    if (deg < 0)
        deg += 360.0;
    return deg >= 360.0 ? deg - 360.0 : deg;
}

inline double ZelMatrix::RotationAngle() const { return VectorAngle(ZelPoint{a, b}); }

inline bool RectIsEmpty(const ZelRect& r) { return !(r.right > r.left) || !(r.bottom > r.top); }

// The smallest rectangle holding both; an empty one counts as nothing.
inline ZelRect RectUnion(const ZelRect& r, const ZelRect& s)
{
    if (RectIsEmpty(r))
        return s;
    if (RectIsEmpty(s))
        return r;
    return {std::min(double(r.left), double(s.left)), std::min(double(r.top), double(s.top)),
            std::max(double(r.right), double(s.right)), std::max(double(r.bottom), double(s.bottom))};
}

inline bool RectsIntersect(const ZelRect& r, const ZelRect& s)
{
    return r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom;
}

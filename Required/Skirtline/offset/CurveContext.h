// The curve context: what the offsetter asks about its current cubic
// segment, computed once per segment (derivatives, power forms) or on first
// use (the cross polynomial, the curvature extrema), and the pieces of the
// segment that the fit works on. Parameters run over 0..1 for the whole
// segment; a piece keeps its range there and its own sub-curve over 0..1.
#pragma once

#include "Required/Skirtline/offset/Polynomial.h"

#include <cstdint>

namespace skirtline::offset {

struct Vec {
    double x = 0;
    double y = 0;
};

inline Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b)
{
    return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(double s, Vec a)
{
    return {s * a.x, s * a.y};
}
inline Vec operator-(Vec a)
{
    return {-a.x, -a.y};
}
inline double cross(Vec a, Vec b)
{
    return a.x * b.y - a.y * b.x;
}
inline double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y;
}
double length(Vec a);
double distance(Vec a, Vec b);
// distance (a, b) <= e, without the root when a coordinate alone is too far.
bool within(Vec a, Vec b, double e);
// The offset normal of a unit tangent: (T.y, -T.x).
inline Vec normalOf(Vec t)
{
    return {t.y, -t.x};
}

// The cubic with control points p0..p3.
inline BezierPair cubicOf(Vec p0, Vec p1, Vec p2, Vec p3)
{
    return {{3, {p0.x, p1.x, p2.x, p3.x}}, {3, {p0.y, p1.y, p2.y, p3.y}}};
}

inline constexpr double kCurvatureLimit = 1e10;

class CurveContext {
public:
    // Binds a segment (degree 3, not owned) and clears the cached values.
    void bind(const BezierPair* curve);
    const BezierPair& curve() const { return *m_curve; }

    Vec pointAt(double t) const;
    // The unit tangent at a, pointing from a towards b.
    Vec tangentAt(double a, double b) const;
    const Polynomial& crossPolynomial();
    double curvature(double t);
    // curvature (a); a saturated value takes its sign from the middle of
    // a..b. *positive receives the sign.
    double signedCurvature(double a, double b, bool* positive);
    // The cached curvature extrema strictly between a and b; answers their
    // number.
    int32_t curvatureExtrema(double a, double b, double* out);
    // The signed radii of curvature at the most and the least curved point of
    // a..b.
    void radii(double a, double b, double* most, double* least);
    // The sub-curve over a..b. The last one is kept: the cuts hand one range
    // through their passes, each asking for it again.
    const BezierPair& subCurve(double a, double b);

    const Polynomial& x() const { return m_x; }
    const Polynomial& y() const { return m_y; }
    const Polynomial& dx() const { return m_dx; }
    const Polynomial& dy() const { return m_dy; }

private:
    enum Flags : int32_t {
        kCrossValid = 1,
        kExtremaValid = 2,
        kPieceValid = 4,
    };

    int32_t m_flags = 0;
    const BezierPair* m_curve = nullptr;
    BezierPair m_first;  // degree 2
    BezierPair m_second; // degree 1
    Polynomial m_x, m_y, m_dx, m_dy;
    Polynomial m_cross;
    Polynomial m_curvatureNumerator;
    double m_extrema[5] = {};
    int32_t m_extremaCount = 0;
    double m_pieceA = 0, m_pieceB = 0;
    BezierPair m_piece;
};

// A part t0..t1 of the context's segment, with its sub-curve.
struct CurvePiece {
    CurveContext* context = nullptr;
    double t0 = 0;
    double t1 = 1;
    BezierPair sub;

    Vec start() const { return {sub.x.b[0], sub.y.b[0]}; }
    Vec end() const { return {sub.x.b[3], sub.y.b[3]}; }
};

// Whether P0, P1 and P2 lie within e of the midpoint of P0 and P3 (given back
// in *mid when asked).
bool nearPoint(const BezierPair& pair, double e, Vec* mid = nullptr);
CurvePiece pieceOf(CurveContext& context, double t0, double t1);
// Splits at an absolute parameter of the segment.
void splitPieceAt(const CurvePiece& piece, double t, CurvePiece* first, CurvePiece* second);
void splitPieceAtFraction(const CurvePiece& piece, double s, CurvePiece* first, CurvePiece* second);
double chord(const CurvePiece& piece);
bool tinyPiece(CurveContext& context, double a, double b, double e);

} // namespace skirtline::offset

// The offsetter's numeric toolbox for one cubic segment at a time, all in
// double: polynomials of degree up to 6 in powers of t with their roots, and
// one coordinate of a Bezier curve with its derivative, evaluation, splits
// and power form. Checks fail with the sweep layer's assertion (code 0).
//
// Root finding hands the polynomial and its derivative to the root finder as
// arguments, so it is re-entrant.
#pragma once

#include <cstdint>

namespace skirtline::offset {

inline constexpr int32_t kMaxDegree = 6;

// c0 + c1 t + ... ; a negative degree is the empty polynomial. Coefficients
// above the degree are 0.
struct Polynomial {
    int32_t degree = -1;
    double c[kMaxDegree + 1] = {};
};

void zero(Polynomial& p);
double evaluate(const Polynomial& p, double t);
Polynomial derivative(const Polynomial& p);
Polynomial sum(const Polynomial& p, const Polynomial& q);
Polynomial scale(const Polynomial& p, double s);
Polynomial addScaled(const Polynomial& p, const Polynomial& q, double s);
// The degrees must add up to at most 5.
Polynomial product(const Polynomial& p, const Polynomial& q);
// A bound of |p| over [a, b] from its positive and negative parts (a <= b):
// the scale of the value tolerance of root finding.
double bound(const Polynomial& p, double a, double b);
bool signChange(double u, double v);

// The roots of p in [a, b], ascending (tol > 0). With endsCount, an interval
// end where |p| < tol counts as a root. Answers their number (at most the
// degree) written to out.
int32_t roots(const Polynomial& p, double a, double b, double tol, bool endsCount, double* out);
// One root in [a, b]; *found tells whether the root finder bracketed one.
double root(const Polynomial& p, double a, double b, double tol, bool* found);

// One coordinate of a Bezier curve of degree 0 to 3.
struct BezierCoord {
    int32_t degree = 3;
    double b[4] = {};
};

// x first, then y.
struct BezierPair {
    BezierCoord x, y;
};

BezierCoord derivative(const BezierCoord& b);
double evaluate(const BezierCoord& b, double t);
Polynomial toPolynomial(const BezierCoord& b);
void split(const BezierCoord& b, double s, BezierCoord* left, BezierCoord* right);
// The part between a and c (a < c), with its own parameter over 0..1.
BezierCoord subRange(const BezierCoord& b, double a, double c);

} // namespace skirtline::offset

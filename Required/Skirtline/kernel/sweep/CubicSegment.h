// Cubic segments with integer control points: evaluation in floating point,
// the exact detection of interior extrema, the cut into pieces monotone in x
// and y, the flattening depth for a tolerance, sub-curves between two
// parameters, and the root finder of the curve work. A straight line is a
// cubic whose inner controls sit on its ends.
#pragma once

#include "Required/Skirtline/kernel/sweep/ExactMath.h"

#include <cstdint>

namespace skirtline::sweep {

struct RealPoint {
    double x = 0;
    double y = 0;
};

// Nearest integer, halves upward (floor of value + 0.5).
int32_t roundHalfUp(double v);

struct CubicSegment {
    IntPoint p0, p1, p2, p3;

    // Every coordinate times f, truncated toward zero.
    void scale(double f);
    void reverse();
    // A closed segment whose controls stay within 4 units of its ends.
    bool isTinyLoop() const;
    bool isStraight() const { return p1 == p0 && p2 == p3; }
    RealPoint pointAt(double t) const;
    // The derivative divided by 3.
    RealPoint tangentAt(double t) const;
    // Halvings after which 2^k + 1 even steps stay within the tolerance.
    int32_t flatnessDepth(double tolerance) const;
    // 2: y has a sign-changing extremum inside; 0 upward (y0 < y3, or y0 = y3
    // and x0 < x3); 1 downward; 3 closed (p0 = p3).
    int classifyPiece() const;
    // The cubic from t0 to t1 with the given integer ends; straight stays
    // straight. t0 > t1 runs backwards.
    CubicSegment subCurve(double t0, double t1, IntPoint start, IntPoint end) const;
};

enum MonotonePieceFlags : uint8_t {
    kPieceEndsAtYExtremum = 1,
    kPieceEndsAtXExtremum = 2,
    kPieceSpansFifth = 4, // spans at least 0.19 of the source parameters
};

struct MonotonePiece {
    CubicSegment cubic;
    double endParameter = 1;
    uint8_t flags = 0;
};

inline constexpr int kMaxMonotonePieces = 5;

// Cuts segment at its extrema; answers the number of pieces (at most 5), each
// monotone in x and in y. A segment without extrema whose ends coincide fails
// the assertion.
int splitMonotone(const CubicSegment& segment, MonotonePiece* pieces);

// Interior extrema of one coordinate from the differences a = d0, b = d1,
// c = d2: up to two parameters in increasing order; *doubleRoot tells a
// touching (not sign-changing) extremum.
int interiorExtrema(int64_t a, int64_t b, int64_t c, double* roots, bool* doubleRoot);

// Moves the inner controls of one coordinate so the cubic is monotone in it;
// answers the size of the correction.
int64_t makeMonotone(int32_t s, int32_t& c1, int32_t& c2, int32_t e);

// Bracketing root finder over [a, b]: bisection and Newton steps, at most
// 16000 rounds (more fail the assertion). Without a bracket *found is cleared
// and the answer lies a tenth of the interval beyond the end with the smaller
// value; *found is otherwise left as the caller set it.
using RealFunction = double (*)(void* user, double t);
double findRoot(RealFunction f, RealFunction df, void* user, double a, double b, double valueTolerance,
                double parameterTolerance, bool* found);

} // namespace skirtline::sweep

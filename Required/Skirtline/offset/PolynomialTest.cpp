// Polynomials, Bezier coordinates and the curve context on the cases where a
// slip shows: exact ends, degenerate segments, tangents at zero speed, roots
// at the interval's ends, and curvature extrema of a known curve.
#include "Required/Skirtline/offset/CurveContext.h"

#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace skirtline::offset {
namespace {

// Builds a polynomial from coefficients in ascending powers, so {-0.25, 1} is t - 0.25. At most
// seven values fit; an empty list would give degree -1.
Polynomial Poly(std::initializer_list<double> c)
{
    Polynomial p;
    p.degree = static_cast<int32_t>(c.size()) - 1;
    int i = 0;
    for (double v : c)
        p.c[i++] = v;
    return p;
}

TEST(Polynomial, EndsAreExactAndInteriorFollowsHorner)
{
    // 0.1 + 0.2 + 0.3 summed is not what Horner's rule gives at t = 1.
    const Polynomial p = Poly({0.1, 0.2, 0.3, 1e-17});
    EXPECT_EQ(evaluate(p, 0), 0.1);
    // Exact equality holds because evaluate adds in this same left-to-right order at t = 1.
    EXPECT_EQ(evaluate(p, 1), 0.1 + 0.2 + 0.3 + 1e-17);
    // Interior values come from Horner's rule, so only closeness is asked. The cubic term adds
    // about 1e-18 here, far below the rounding of 0.275.
    EXPECT_DOUBLE_EQ(evaluate(p, 0.5), 0.1 + 0.1 + 0.075);
    EXPECT_EQ(evaluate(Polynomial{}, 0.5), 0) << "the empty polynomial";

    const Polynomial d = derivative(Poly({5, 3, 2, 1}));
    EXPECT_EQ(d.degree, 2);
    EXPECT_EQ(d.c[0], 3);
    EXPECT_EQ(d.c[1], 4);
    EXPECT_EQ(d.c[2], 3);
    // A constant's derivative stays at degree 0 rather than turning into the empty polynomial.
    EXPECT_EQ(derivative(Poly({7})).degree, 0);

    const Polynomial q = product(Poly({1, 1}), Poly({-1, 1})); // t^2 - 1
    EXPECT_EQ(q.degree, 2);
    EXPECT_EQ(q.c[0], -1);
    EXPECT_EQ(q.c[1], 0);
    EXPECT_EQ(q.c[2], 1);
    // Degrees 2 and 4 give 6, one past the largest sum product accepts.
    EXPECT_THROW(product(Poly({1, 1, 1}), Poly({1, 1, 1, 1, 1})), sweep::KernelFailure) << "degree 6";
}

TEST(Polynomial, RootsInsideAndAtTheEnds)
{
    double r[6];
    // (t - 0.25)(t - 0.5)(t - 0.75)
    const Polynomial p = product(product(Poly({-0.25, 1}), Poly({-0.5, 1})), Poly({-0.75, 1}));
    // The values at 0 and 1 are -0.09375 and 0.09375, so no root sits on an end and leaving ends
    // out loses nothing.
    ASSERT_EQ(roots(p, 0, 1, 1e-12, false, r), 3);
    EXPECT_NEAR(r[0], 0.25, 1e-9);
    EXPECT_NEAR(r[1], 0.5, 1e-9);
    EXPECT_NEAR(r[2], 0.75, 1e-9);

    // Zero at the range's start: reported only when ends count.
    const Polynomial q = product(Poly({0, 1}), Poly({-0.6, 1})); // t (t - 0.6)
    // q turns at 0.3, so the intervals are [0, 0.3] and [0.3, 1]. The first reports its lower end
    // as it stands, hence the exact comparison with 0; the second is solved.
    ASSERT_EQ(roots(q, 0, 1, 1e-9, true, r), 2);
    EXPECT_EQ(r[0], 0);
    EXPECT_NEAR(r[1], 0.6, 1e-9);
    // From 0 to -0.09 is no strict sign change, so the first interval now gives nothing.
    ASSERT_EQ(roots(q, 0, 1, 1e-9, false, r), 1);
    EXPECT_NEAR(r[0], 0.6, 1e-9);

    // The derivative 2t is 0 at the range's start without changing sign, so [0, 1] stays whole and
    // p runs from 1 to 2.
    EXPECT_EQ(roots(Poly({1, 0, 1}), 0, 1, 1e-9, true, r), 0) << "t^2 + 1";
    EXPECT_THROW(roots(q, 0, 1, 0, true, r), sweep::KernelFailure) << "tolerance 0";

    bool found = false;
    // The bound over [0, 1] is 1 and the slope is 1, so a value tolerance of 1e-12 is the same
    // tolerance in t.
    EXPECT_NEAR(root(Poly({-0.3, 1}), 0, 1, 1e-12, &found), 0.3, 1e-12);
    EXPECT_TRUE(found);
    // 2 + t runs from 2 to 3 without a root; only the flag counts, and the returned value is
    // ignored.
    root(Poly({2, 1}), 0, 1, 1e-12, &found);
    EXPECT_FALSE(found);
}

TEST(Bezier, SplitsAndRangesMeetTheCurve)
{
    BezierCoord b;
    b.b[0] = 0;
    b.b[1] = 10;
    b.b[2] = -4;
    b.b[3] = 7;
    BezierCoord left, right;
    split(b, 0.3, &left, &right);
    EXPECT_DOUBLE_EQ(left.b[3], evaluate(b, 0.3));
    EXPECT_DOUBLE_EQ(right.b[0], evaluate(b, 0.3));
    // Both parts run over their own 0..1: the left middle is 0.3 / 2 = 0.15 of the curve, the
    // right one 0.3 + 0.7 / 2 = 0.65.
    EXPECT_NEAR(evaluate(left, 0.5), evaluate(b, 0.15), 1e-12);
    EXPECT_NEAR(evaluate(right, 0.5), evaluate(b, 0.65), 1e-12);
    const BezierCoord mid = subRange(b, 0.2, 0.7);
    EXPECT_NEAR(mid.b[0], evaluate(b, 0.2), 1e-12);
    EXPECT_NEAR(mid.b[3], evaluate(b, 0.7), 1e-12);
    // The middle of the range from 0.2 to 0.7 is 0.45.
    EXPECT_NEAR(evaluate(mid, 0.5), evaluate(b, 0.45), 1e-12);
    const Polynomial p = toPolynomial(b);
    // Compares two separate ways of evaluating, power form and repeated interpolation. The values
    // 0 and 1 take evaluate's special branches for polynomials.
    for (double t : {0.0, 0.1, 0.5, 0.9, 1.0})
        EXPECT_NEAR(evaluate(p, t), evaluate(b, t), 1e-12);
}

TEST(CurveContext, StraightSegmentHasNoCurvature)
{
    // Handles that coincide with the end points make the speed 0 at both ends. The chord has
    // length 500, so its direction is (0.6, 0.8).
    const BezierPair line = cubicOf({0, 0}, {0, 0}, {300, 400}, {300, 400});
    CurveContext c;
    c.bind(&line);
    const Polynomial& x = c.crossPolynomial();
    for (int i = 0; i <= x.degree; ++i)
        EXPECT_EQ(x.c[i], 0);
    EXPECT_EQ(c.curvature(0.5), 0);
    double e[5];
    EXPECT_EQ(c.curvatureExtrema(0, 1, e), 0);
    // Zero speed at the start: the tangent comes from the second derivative.
    const Vec t = c.tangentAt(0, 1);
    EXPECT_NEAR(t.x, 0.6, 1e-12);
    EXPECT_NEAR(t.y, 0.8, 1e-12);
    const Vec back = c.tangentAt(1, 0);
    EXPECT_NEAR(back.x, 0.6, 1e-12) << "the end tangent points along the travel too";
    // Evenly parametrised, a line is curved nowhere: its radii are the
    // limit.
    const BezierPair even = cubicOf({0, 0}, {100, 0}, {200, 0}, {300, 0});
    CurveContext e2;
    e2.bind(&even);
    double most, least;
    e2.radii(0, 1, &most, &least);
    // The radii carry a sign; for a straight line only their size is checked.
    EXPECT_EQ(std::fabs(most), kCurvatureLimit);
    EXPECT_EQ(std::fabs(least), kCurvatureLimit);
}

TEST(CurveContext, PointSegmentHasNoTangent)
{
    // With four equal points all derivatives vanish, so not even the second one can supply a
    // direction.
    const BezierPair dot = cubicOf({5, 5}, {5, 5}, {5, 5}, {5, 5});
    CurveContext c;
    c.bind(&dot);
    EXPECT_THROW(c.tangentAt(0, 1), sweep::KernelFailure);
    EXPECT_TRUE(nearPoint(dot, 0));
}

TEST(CurveContext, CircleArcHasItsRadiusAndSymmetricExtremum)
{
    // A quarter of a circle of radius 100 (handle 55.23), anticlockwise.
    const double k = 100 * 4.0 / 3.0 * std::tan(M_PI / 8);
    const BezierPair arc = cubicOf({100, 0}, {100, k}, {k, 100}, {0, 100});
    CurveContext c;
    c.bind(&arc);
    double most, least;
    c.radii(0, 1, &most, &least);
    // The cubic's curvature strays a little from the circle's.
    EXPECT_NEAR(most, 100, 3);
    EXPECT_NEAR(least, 100, 3);
    // The stronger curvature goes with the smaller radius. Strictly less, since the cubic's
    // curvature is not constant.
    EXPECT_LT(most, least);
    EXPECT_GT(c.curvature(0.5), 0) << "anticlockwise turns are positive";
    double e[5];
    const int32_t n = c.curvatureExtrema(0, 1, e);
    // Symmetry guarantees an extremum at 0.5 but does not rule out others, so the list is searched
    // instead of compared with a fixed count.
    ASSERT_GE(n, 1);
    bool middle = false;
    for (int32_t i = 0; i < n; ++i)
        middle |= std::fabs(e[i] - 0.5) < 1e-6;
    EXPECT_TRUE(middle) << "the symmetric arc's curvature is extreme in its middle";
    const CurvePiece piece = pieceOf(c, 0.25, 0.75);
    EXPECT_NEAR(piece.start().x, c.pointAt(0.25).x, 1e-9);
    EXPECT_NEAR(piece.end().y, c.pointAt(0.75).y, 1e-9);
    CurvePiece a, b;
    splitPieceAt(piece, 0.5, &a, &b);
    // The two halves must share the cut parameter exactly, leaving no gap or overlap between them;
    // points are compared only to 1e-9.
    EXPECT_EQ(a.t1, 0.5);
    EXPECT_EQ(b.t0, 0.5);
    EXPECT_NEAR(a.end().x, c.pointAt(0.5).x, 1e-9);
}

} // namespace
} // namespace skirtline::offset

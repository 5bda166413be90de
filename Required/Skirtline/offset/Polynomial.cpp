// Polynomials and Bezier coordinates. The roots of a polynomial are found
// between the roots of its derivative, where it is monotone: a sign change
// there is one root, solved by the kernel's bracketing root finder.
#include "Required/Skirtline/offset/Polynomial.h"

#include "Required/Skirtline/kernel/sweep/CubicSegment.h"
#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <algorithm>
#include <cmath>

namespace skirtline::offset {

using sweep::kernelAssert;

namespace {

// The root finder's view of a polynomial and its derivative.
struct RootProblem {
    // Both pointers are borrowed, so the two polynomials must outlive the findRoot call that gets
    // this struct as its void* argument.
    const Polynomial* p;
    const Polynomial* dp;
};

double Value(void* user, double t)
{
    return evaluate(*static_cast<RootProblem*>(user)->p, t);
}

double Slope(void* user, double t)
{
    return evaluate(*static_cast<RootProblem*>(user)->dp, t);
}

} // namespace

// Clears the coefficients but keeps the degree, so the result is a zero-valued polynomial of the
// same degree, not the empty one.
void zero(Polynomial& p)
{
    std::fill(std::begin(p.c), std::end(p.c), 0.0);
}

double evaluate(const Polynomial& p, double t)
{
    if (p.degree < 0)
        return 0;
    if (t == 0)
        return p.c[0];
    // At t = 1 the coefficients are added in ascending order. Horner's rule adds from the top down
    // and can round differently in the last bits.
    if (t == 1) {
        double s = 0;
        for (int32_t i = 0; i <= p.degree; ++i)
            s += p.c[i];
        return s;
    }
    // Horner's rule: for 1 + 2t + 3t^2 at t = 2, v goes 3, 3 * 2 + 2 = 8, 8 * 2 + 1 = 17.
    double v = p.c[p.degree];
    for (int32_t i = p.degree - 1; i >= 0; --i)
        v = v * t + p.c[i];
    return v;
}

Polynomial derivative(const Polynomial& p)
{
    Polynomial q;
    if (p.degree >= 1) {
        q.degree = p.degree - 1;
        for (int32_t i = 0; i < p.degree; ++i)
            q.c[i] = (i + 1) * p.c[i + 1];
    } else {
        // Constants and the empty polynomial both give the constant 0 of degree 0, so the result
        // is never empty.
        q.degree = 0;
    }
    return q;
}

Polynomial sum(const Polynomial& p, const Polynomial& q)
{
    Polynomial r;
    // The degree is not lowered when leading terms cancel; the top coefficient may then be 0. Two
    // empty polynomials give an empty one, as the loop does not run.
    r.degree = std::max(p.degree, q.degree);
    for (int32_t i = 0; i <= r.degree; ++i)
        r.c[i] = (i <= p.degree ? p.c[i] : 0) + (i <= q.degree ? q.c[i] : 0);
    return r;
}

Polynomial scale(const Polynomial& p, double s)
{
    Polynomial r = p;
    for (double& c : r.c)
        c *= s;
    return r;
}

Polynomial addScaled(const Polynomial& p, const Polynomial& q, double s)
{
    return sum(p, scale(q, s));
}

Polynomial product(const Polynomial& p, const Polynomial& q)
{
    // The comparison is strict: degrees 2 and 4 add up to 6 and are refused, although c has room
    // for a t^6 term. The check must come before the loops, which index c by i + j.
    kernelAssert(p.degree + q.degree < kMaxDegree, "polynomial product degree");
    Polynomial r;
    if (p.degree < 0 || q.degree < 0)
        return r;
    r.degree = p.degree + q.degree;
    for (int32_t i = 0; i <= p.degree; ++i) {
        for (int32_t j = 0; j <= q.degree; ++j)
            r.c[i + j] += p.c[i] * q.c[j];
    }
    return r;
}

double bound(const Polynomial& p, double a, double b)
{
    kernelAssert(a <= b, "polynomial bound range");
    auto part = [&](double t, bool positive) {
        double v = 0, power = 1;
        for (int32_t i = 0; i <= p.degree; ++i) {
            if ((p.c[i] > 0) == positive && p.c[i] != 0)
                v += p.c[i] * power;
            power *= t;
        }
        return v;
    };
    double result = 0;
    if (a < 0)
        result = std::max({result, -part(a, true), part(a, false)});
    // Over [0, b] the powers of t grow with t, so the positive terms reach at most their sum at b
    // and the negative ones at least theirs. The larger magnitude bounds |p|: for 2 - 3t over [0,
    // 2] the parts are 2 and -6, giving 6.
    if (b > 0)
        result = std::max({result, -part(b, false), part(b, true)});
    return result;
}

// Strict on both sides: a value of exactly 0 is no sign change. Comparing signs also avoids a
// product of two tiny values, which could underflow to 0.
bool signChange(double u, double v)
{
    return (u < 0 && v > 0) || (u > 0 && v < 0);
}

double root(const Polynomial& p, double a, double b, double tol, bool* found)
{
    const Polynomial dp = derivative(p);
    RootProblem problem{&p, &dp};
    *found = true;
    // Multiplying tol by the bound makes the value tolerance relative to the polynomial's size on
    // the interval. As found starts true, a false can only come from the root finder.
    return sweep::findRoot(&Value, &Slope, &problem, a, b, tol * bound(p, a, b), 0, found);
}

int32_t roots(const Polynomial& p, double a, double b, double tol, bool endsCount, double* out)
{
    kernelAssert(tol > 0, "polynomial root tolerance");
    // Constants have no isolated roots, so even the polynomial that is 0 everywhere answers 0.
    if (p.degree <= 0)
        return 0;
    if (p.degree == 1) {
        if (p.c[1] == 0 || !signChange(evaluate(p, a), evaluate(p, b)))
            return 0;
        out[0] = -p.c[0] / p.c[1];
        return 1;
    }
    const Polynomial dp = derivative(p);
    // Room for both interval ends and the derivative's roots: at degree 6 that is at most 5 + 2 =
    // 7 of the 8 slots.
    double cuts[kMaxDegree + 2];
    // Recursion ends at degree 1. The results go in from slot 1, leaving slot 0 for a. Ends are
    // not counted here because a and b become cuts anyway, and a derivative root without a sign
    // change is no turning point, so missing it keeps p monotone. For roots 0.25, 0.5 and 0.75
    // over [0, 1] the cuts are 0, about 0.356, about 0.644 and 1, with one root in each interval.
    const int32_t inner = roots(dp, a, b, tol, false, cuts + 1);
    cuts[0] = a;
    cuts[inner + 1] = b;
    int32_t n = 0;
    for (int32_t i = 0; i <= inner; ++i) {
        const double lo = cuts[i], hi = cuts[i + 1];
        const double vlo = evaluate(p, lo), vhi = evaluate(p, hi);
        // This test uses tol as an absolute value, unlike the scaled tolerance given to the root
        // finder below.
        if (endsCount && std::fabs(vlo) < tol) {
            out[n++] = lo;
        } else if (endsCount && inner == 1 && std::fabs(vhi) < tol) {
            out[n++] = hi;
        } else if (signChange(vlo, vhi)) {
            if (std::fabs(vhi - vlo) > tol) {
                RootProblem problem{&p, &dp};
                bool found = true;
                const double r = sweep::findRoot(&Value, &Slope, &problem, lo, hi, tol * bound(p, lo, hi), 0, &found);
                // The signs at lo and hi were just found opposite, so a failure to bracket is an
                // inconsistency, not a missing root.
                kernelAssert(found, "polynomial root not bracketed");
                out[n++] = r;
            } else {
                // The values are too close together for the root finder, so the chord's zero is
                // taken: -1e-10 and 3e-10 put it a quarter of the way from lo to hi. Opposite
                // signs keep the divisor from being 0.
                out[n++] = lo + vlo / (vlo - vhi) * (hi - lo);
            }
        }
        // Keeps the output within p.degree entries, which callers, and the recursion writing into
        // cuts, rely on for their array sizes.
        if (n >= p.degree)
            break;
    }
    return n;
}

BezierCoord derivative(const BezierCoord& b)
{
    BezierCoord d;
    if (b.degree >= 1) {
        d.degree = b.degree - 1;
        // The control values of the derivative are the differences times the degree: 0, 10, -4, 7
        // becomes 30, -42, 33.
        for (int32_t i = 0; i < b.degree; ++i)
            d.b[i] = b.degree * (b.b[i + 1] - b.b[i]);
    } else {
        d.degree = 0;
    }
    return d;
}

double evaluate(const BezierCoord& b, double t)
{
    double v[4];
    std::copy(b.b, b.b + 4, v);
    for (int32_t level = b.degree; level > 0; --level) {
        // De Casteljau's scheme in place. Going upwards matters, since v[i + 1] must still hold
        // the previous level's value when v[i] is replaced.
        for (int32_t i = 0; i < level; ++i)
            v[i] = v[i] + t * (v[i + 1] - v[i]);
    }
    return v[0];
}

Polynomial toPolynomial(const BezierCoord& b)
{
    Polynomial p;
    p.degree = b.degree;
    const double* v = b.b;
    switch (b.degree) {
    case 0:
        p.c[0] = v[0];
        break;
    case 1:
        p.c[0] = v[0];
        p.c[1] = v[1] - v[0];
        break;
    case 2:
        p.c[0] = v[0];
        p.c[1] = 2 * (v[1] - v[0]);
        p.c[2] = v[2] - 2 * v[1] + v[0];
        break;
    case 3:
        // For 0, 10, -4, 7 this gives 0, 30, -72, 49, whose sum 7 is the end value at t = 1.
        p.c[0] = v[0];
        p.c[1] = 3 * (v[1] - v[0]);
        p.c[2] = 3 * (v[2] - 2 * v[1] + v[0]);
        p.c[3] = v[3] - 3 * v[2] + 3 * v[1] - v[0];
        break;
    default:
        kernelAssert(false, "Bezier degree");
    }
    return p;
}

void split(const BezierCoord& b, double s, BezierCoord* left, BezierCoord* right)
{
    const int32_t n = b.degree;
    double v[4];
    std::copy(b.b, b.b + 4, v);
    BezierCoord l, r;
    l.degree = r.degree = n;
    l.b[0] = v[0];
    r.b[n] = v[n];
    for (int32_t level = 1; level <= n; ++level) {
        for (int32_t i = 0; i + level <= n; ++i)
            v[i] = v[i] + s * (v[i + 1] - v[i]);
        // After a level, the first value belongs to the left part and the last valid one to the
        // right part, which therefore fills from its top index down.
        l.b[level] = v[0];
        r.b[n - level] = v[n - level];
    }
    // Results are stored only after b has been read, so an output may be b itself, as subRange
    // does. A null output is skipped.
    if (left != nullptr)
        *left = l;
    if (right != nullptr)
        *right = r;
}

BezierCoord subRange(const BezierCoord& b, double a, double c)
{
    BezierCoord r = b;
    if (c < 1) {
        // The left part at c, interpolated from the top end with 1 - c.
        const int32_t n = r.degree;
        double v[4];
        std::copy(r.b, r.b + 4, v);
        BezierCoord left;
        left.degree = n;
        left.b[0] = v[0];
        const double f = 1 - c;
        for (int32_t level = 1; level <= n; ++level) {
            for (int32_t i = 0; i + level <= n; ++i)
                v[i] = v[i + 1] + f * (v[i] - v[i + 1]);
            left.b[level] = v[0];
        }
        r = left;
    }
    // The cut at c must come first: the remaining curve has its parameter 1 at c, so a now lies at
    // a / c. For 0.2 to 0.7 that is about 0.286.
    if (a > 0)
        split(r, c > 0 ? a / c : 0, nullptr, &r);
    return r;
}

} // namespace skirtline::offset

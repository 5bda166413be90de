// Cubic segments. Which extrema lie inside (0, 1) is decided exactly on the
// integer differences; only the values of the roots are computed in floating
// point. Pieces are rebuilt with integer controls from rounded points and
// tangents, then nudged monotone: the flattening of a chain needs a curve that
// never turns back.
#include "Required/Skirtline/kernel/sweep/CubicSegment.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace skirtline::sweep {
namespace {

// Its arguments are differences of 32-bit values widened first, so the negation has room.
int64_t Abs64(int64_t v)
{
    return v < 0 ? -v : v;
}

// Square of an exact difference, as an unsigned product that cannot wrap for
// accepted coordinates.
int64_t Square(int64_t v)
{
    return v * v;
}

// The legs of one coordinate of a cubic, monotone towards e; answers whether
// the curve in that coordinate is monotone (its derivative never changes
// sign).
bool CurveMonotone(int64_t l1, int64_t l2, int64_t l3)
{
    // The outer legs give the derivative's sign at t = 0 and t = 1, so a negative one already
    // means a turn back.
    if (l1 < 0 || l3 < 0)
        return false;
    if (l2 >= 0)
        return true;
    // With l2 negative, l1 (1-t)^2 + 2 l2 t (1-t) + l3 t^2 stays at or above zero exactly when
    // l2^2 <= l1 l3. Legs 4, -2, 1 pass with 4 >= 4: the derivative touches zero at t = 2/3
    // without crossing it.
    return l1 * l3 >= l2 * l2;
}

} // namespace

// 2.5 becomes 3 and -2.5 becomes -2. The rounded value must fit 32 bits, because the cast does not
// clamp.
int32_t roundHalfUp(double v)
{
    return static_cast<int32_t>(std::floor(v + 0.5));
}

void CubicSegment::scale(double f)
{
    for (IntPoint* p : {&p0, &p1, &p2, &p3}) {
        p->x = static_cast<int32_t>(std::trunc(p->x * f));
        p->y = static_cast<int32_t>(std::trunc(p->y * f));
    }
}

// Both pairs have to swap: the curve stays the same and its point at t becomes the point at 1 - t.
void CubicSegment::reverse()
{
    std::swap(p0, p3);
    std::swap(p1, p2);
}

bool CubicSegment::isTinyLoop() const
{
    if (!(p0 == p3))
        return false;
    const int64_t dx = std::max(Abs64(int64_t{p0.x} - p1.x), Abs64(int64_t{p3.x} - p2.x));
    const int64_t dy = std::max(Abs64(int64_t{p0.y} - p1.y), Abs64(int64_t{p3.y} - p2.y));
    return dx < 5 && dy < 5;
}

RealPoint CubicSegment::pointAt(double t) const
{
    auto lerp = [](double a, double b, double s) { return a + (b - a) * s; };
    double ax = lerp(p0.x, p1.x, t), bx = lerp(p1.x, p2.x, t), cx = lerp(p2.x, p3.x, t);
    double ay = lerp(p0.y, p1.y, t), by = lerp(p1.y, p2.y, t), cy = lerp(p2.y, p3.y, t);
    // ax is renewed before bx is overwritten, since both second-level values need the old bx. At t
    // = 0 and t = 1 the steps give p0 and p3 exactly.
    ax = lerp(ax, bx, t);
    bx = lerp(bx, cx, t);
    ay = lerp(ay, by, t);
    by = lerp(by, cy, t);
    return {lerp(ax, bx, t), lerp(ay, by, t)};
}

// Without the factor 3, a caller multiplies the result by a parameter span and has the control
// offset directly; subCurve and splitMonotone rely on that.
RealPoint CubicSegment::tangentAt(double t) const
{
    const double u = 1 - t;
    const double w0 = u * u, w1 = 2 * t * u, w2 = t * t;
    const double d0x = double(p1.x) - p0.x, d1x = double(p2.x) - p1.x, d2x = double(p3.x) - p2.x;
    const double d0y = double(p1.y) - p0.y, d1y = double(p2.y) - p1.y, d2y = double(p3.y) - p2.y;
    return {d0x * w0 + d1x * w1 + d2x * w2, d0y * w0 + d1y * w1 + d2y * w2};
}

int32_t CubicSegment::flatnessDepth(double tolerance) const
{
    const IntPoint d0 = p1 - p0, d1 = p2 - p1, d2 = p3 - p2;
    const int zeroLegs = int(d0 == IntPoint{}) + int(d1 == IntPoint{}) + int(d2 == IntPoint{});
    // Two zero legs leave one straight leg, so a single step from end to end is exact whatever its
    // length.
    if (zeroLegs >= 2)
        return 0;
    const double ax = double(p0.x) - 2.0 * p1.x + p2.x, ay = double(p0.y) - 2.0 * p1.y + p2.y;
    const double bx = double(p1.x) - 2.0 * p2.x + p3.x, by = double(p1.y) - 2.0 * p2.y + p3.y;
    const double m = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
    // n even steps stray at most 0.75 m / n^2 from the curve, m being the larger second
    // difference, so v is the n^2 that is needed. The tolerance must be above zero.
    const double v = 0.75 * m / tolerance;
    int32_t k = 0;
    if (v > 2147483647.0) {
        // v is brought into 32-bit range by 2^-31 and the 31 is added back to the logarithm: v =
        // 2^33 gives 4, then 2 + 31 = 33.
        const double scaled = std::ceil(v * std::ldexp(1.0, -31));
        kernelAssert(scaled <= 2147483647.0);
        k = ceilLog2(static_cast<int32_t>(scaled)) + 31;
    } else {
        k = ceilLog2(static_cast<int32_t>(std::ceil(v)));
    }
    // k belongs to n^2, so the halvings are half of it, rounded up: k = 5 gives 3, and 8 steps
    // squared are 64 >= 32.
    return (k + 1) / 2;
}

int CubicSegment::classifyPiece() const
{
    double roots[2];
    bool doubleRoot = false;
    const int n = interiorExtrema(int64_t{p1.y} - p0.y, int64_t{p2.y} - p1.y, int64_t{p3.y} - p2.y, roots, &doubleRoot);
    // This comes before the closed case, so a loop that moves in y answers 2. Answer 3 is left for
    // closed segments of constant y.
    if (n > 0 && !doubleRoot)
        return 2;
    if (p0 == p3)
        return 3;
    if (p0.y < p3.y || (p0.y == p3.y && p0.x < p3.x))
        return 0;
    return 1;
}

// start and end are used as given and not compared with the curve at t0 and t1. Rounded controls
// may turn back slightly, and no makeMonotone follows here.
CubicSegment CubicSegment::subCurve(double t0, double t1, IntPoint start, IntPoint end) const
{
    if (isStraight())
        return {start, start, end, end};
    // A negative span flips both control offsets, which is what makes t0 > t1 run backwards.
    const double span = t1 - t0;
    auto tangent = [this](double t) -> RealPoint {
        if (t == 0)
            return {double(p1.x) - p0.x, double(p1.y) - p0.y};
        if (t == 1)
            return {double(p3.x) - p2.x, double(p3.y) - p2.y};
        return tangentAt(t);
    };
    const RealPoint a = tangent(t0), b = tangent(t1);
    CubicSegment out;
    out.p0 = start;
    // For the arch (0,0) (0,100) (100,100) (100,0) from 0 to 0.5 the tangents are (0,100) and
    // (50,0); half of each gives p1 = (0,50) and, with end (50,75), p2 = (25,75).
    out.p1 = {start.x + roundHalfUp(span * a.x), start.y + roundHalfUp(span * a.y)};
    out.p2 = {end.x - roundHalfUp(span * b.x), end.y - roundHalfUp(span * b.y)};
    out.p3 = end;
    return out;
}

int interiorExtrema(int64_t a, int64_t b, int64_t c, double* roots, bool* doubleRoot)
{
    *doubleRoot = false;
    // Legs of one sign cannot make the derivative change sign. Zeros count for either side, so an
    // extremum right at an end is not reported.
    if ((a <= 0 && b <= 0 && c <= 0) || (a >= 0 && b >= 0 && c >= 0))
        return 0;
    // The derivative over 3 is A t^2 - 2 D t + a, hence the roots (D -+ sqrt(D^2 - a A)) / A.
    int64_t A = a - 2 * b + c;
    int64_t D = a - b;
    if (A == 0) {
        if (a == b)
            return 0;
        // t = a / (2 (a - b)) with a positive denominator.
        int64_t num = a, den = 2 * (a - b);
        if (den < 0) {
            num = -num;
            den = -den;
        }
        // Strict integer tests keep 0 and 1 out without rounding. Legs 100, 0, -100 give 100 / 200
        // = 0.5.
        if (num > 0 && num < den) {
            roots[0] = double(num) / double(den);
            return 1;
        }
        return 0;
    }
    // Q = D^2 - a A exactly (|values| < 2^31 for accepted coordinates).
    const int64_t Q = Square(D) - a * A;
    if (Q < 0)
        return 0;
    // Flipping both signs keeps the roots and makes A positive, so the root with -sqrt is the
    // lower one. Q was taken before and does not change.
    if (A < 0) {
        A = -A;
        D = -D;
    }
    if (Q == 0) {
        if (D > 0 && D < A) {
            roots[0] = double(D) / double(A);
            *doubleRoot = true;
            return 1;
        }
        return 0;
    }
    const double sq = std::sqrt(double(Q));
    // The bounds are compared as squares after a look at the signs, so a root near 0 or 1 is not
    // misjudged by sq's rounding. Legs 1, -2, 1 give A = 6, D = 3, Q = 3 and the roots 0.211 and
    // 0.789.
    int n = 0;
    // (D - sqrt Q) / A in (0, 1): D > sqrt Q, and D - A < sqrt Q.
    const bool lowPositive = D > 0 && Square(D) > Q;
    const bool lowBelowOne = (D - A) < 0 || Square(D - A) < Q;
    if (lowPositive && lowBelowOne)
        roots[n++] = (double(D) - sq) / double(A);
    // (D + sqrt Q) / A in (0, 1): sqrt Q > -D, and sqrt Q < A - D.
    const bool highPositive = D > 0 || Q > Square(D);
    const bool highBelowOne = (A - D) > 0 && Q < Square(A - D);
    if (highPositive && highBelowOne)
        roots[n++] = (double(D) + sq) / double(A);
    return n;
}

int64_t makeMonotone(int32_t s, int32_t& c1, int32_t& c2, int32_t e)
{
    if (s == e) {
        if (c1 == s && c2 == s)
            return 0;
        // With equal ends the one monotone answer is a constant, so both controls move onto s and
        // the larger move is reported.
        const int64_t correction = std::max(Abs64(int64_t{c1} - s), Abs64(int64_t{c2} - s));
        c1 = c2 = s;
        return correction;
    }
    // dir mirrors a falling coordinate into a rising one. The legs add up to the distance from s
    // to e, and each correction below keeps that sum, so e stays put.
    const int64_t dir = s < e ? 1 : -1;
    int64_t l1 = dir * (int64_t{c1} - s), l2 = dir * (int64_t{c2} - c1), l3 = dir * (int64_t{e} - c2);
    int64_t total = 0;
    for (int round = 0; round < 4 && !CurveMonotone(l1, l2, l3); ++round) {
        // A negative outer leg is set to zero and its amount goes to the middle leg: -10, 60, 50
        // becomes 0, 50, 50 with a correction of 10.
        if (l1 < 0) {
            l2 += l1;
            total += -l1;
            l1 = 0;
        } else if (l3 < 0) {
            l2 += l3;
            total += -l3;
            l3 = 0;
        } else {
            // l2 < 0 with l1 l3 < l2^2: l2 shrinks to -floor(sqrt(l1 l3)); the
            // excess comes off the outer legs so the end stays put.
            const int64_t r = isqrtFloor(l1 * l3);
            // Shrinking the outer legs lowers their product too, so one round may not do. Legs 16,
            // -20, 9 become 12, -12, 5, then 9, -7, 3, then 8, -5, 2, then 7, -4, 2; 14 < 16 still
            // fails, and the straight fallback gives 0, 5, 0.
            const int64_t f = -l2 - r;
            const int64_t h = f / 2;
            l2 = -r;
            total += f;
            if (l1 < l3) {
                if (h < l1) {
                    l1 -= h;
                    l3 -= f - h;
                } else {
                    // The shorter leg cannot pay its half, so it drops to zero and the longer one
                    // pays the rest; l1 has to be read before it is cleared.
                    l3 -= f - l1;
                    l1 = 0;
                }
            } else {
                if (h < l3) {
                    l3 -= h;
                    l1 -= f - h;
                } else {
                    l1 -= f - l3;
                    l3 = 0;
                }
            }
        }
    }
    if (!CurveMonotone(l1, l2, l3)) {
        // Still turning back after the corrections: straight from s to e.
        total += std::max(l1 < 0 ? -l1 : l1, l3 < 0 ? -l3 : l3);
        l1 = 0;
        l2 = dir * (int64_t{e} - s);
        l3 = 0;
    }
    c1 = static_cast<int32_t>(s + dir * l1);
    c2 = static_cast<int32_t>(s + dir * (l1 + l2));
    return total;
}

int splitMonotone(const CubicSegment& seg, MonotonePiece* pieces)
{
    struct Entry {
        double t;
        uint8_t flags;
    };
    // Room for two extrema in y, two in x and the end at 1.
    Entry list[5];
    int count = 0;
    // dy and dx are not consulted later: a touching extremum cuts the segment as well.
    double ry[2], rx[2];
    bool dy = false, dx = false;
    const int ny = interiorExtrema(int64_t{seg.p1.y} - seg.p0.y, int64_t{seg.p2.y} - seg.p1.y,
                                   int64_t{seg.p3.y} - seg.p2.y, ry, &dy);
    const int nx = interiorExtrema(int64_t{seg.p1.x} - seg.p0.x, int64_t{seg.p2.x} - seg.p1.x,
                                   int64_t{seg.p3.x} - seg.p2.x, rx, &dx);
    // Merge in increasing order; of equal parameters the y entry first.
    int iy = 0, ix = 0;
    while (iy < ny || ix < nx) {
        if (ix >= nx || (iy < ny && ry[iy] <= rx[ix]))
            list[count++] = {ry[iy++], kPieceEndsAtYExtremum};
        else
            list[count++] = {rx[ix++], kPieceEndsAtXExtremum};
    }
    list[count++] = {1.0, 0};
    // An uncut segment is copied with its own controls, free of rounding. If its ends coincide it
    // is a single point, which the assertion refuses.
    if (count == 1) {
        kernelAssert(!(seg.p0 == seg.p3));
        pieces[0].cubic = seg;
        pieces[0].endParameter = 1;
        pieces[0].flags = kPieceSpansFifth;
        return 1;
    }
    IntPoint previous = seg.p0;
    double previousT = 0;
    RealPoint previousTangent{double(seg.p1.x) - seg.p0.x, double(seg.p1.y) - seg.p0.y};
    int emitted = 0;
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        const double t = list[i].t;
        IntPoint point;
        RealPoint tangent;
        if (last) {
            point = seg.p3;
            tangent = {double(seg.p3.x) - seg.p2.x, double(seg.p3.y) - seg.p2.y};
        } else {
            const RealPoint p = seg.pointAt(t);
            point = {roundHalfUp(p.x), roundHalfUp(p.y)};
            tangent = seg.tangentAt(t);
            // The derivative is zero here by definition; clearing the floating-point residue puts
            // the controls on both sides level with the extremum.
            if (list[i].flags & kPieceEndsAtYExtremum)
                tangent.y = 0;
            if (list[i].flags & kPieceEndsAtXExtremum)
                tangent.x = 0;
        }
        // An extremum that rounds onto the previous point is dropped and its span joins the next
        // piece. If the last entry is dropped, the final piece already ends on p3, with an
        // endParameter below 1.
        if (point == previous)
            continue;
        const double span = t - previousT;
        MonotonePiece& piece = pieces[emitted++];
        piece.cubic.p0 = previous;
        piece.cubic.p1 = {previous.x + roundHalfUp(span * previousTangent.x),
                          previous.y + roundHalfUp(span * previousTangent.y)};
        piece.cubic.p2 = {point.x - roundHalfUp(span * tangent.x), point.y - roundHalfUp(span * tangent.y)};
        piece.cubic.p3 = point;
        piece.endParameter = t;
        piece.flags = static_cast<uint8_t>(list[i].flags | (span >= 0.19 ? kPieceSpansFifth : 0));
        // Rounding may push a control past an end. The ends go in by value, so neighbouring pieces
        // keep sharing them exactly.
        makeMonotone(piece.cubic.p0.x, piece.cubic.p1.x, piece.cubic.p2.x, piece.cubic.p3.x);
        makeMonotone(piece.cubic.p0.y, piece.cubic.p1.y, piece.cubic.p2.y, piece.cubic.p3.y);
        previous = point;
        previousT = t;
        previousTangent = tangent;
    }
    // This can be 0 for a closed segment whose extrema all round to p0, such as (0,0) (1,0) (-1,0)
    // (0,0).
    return emitted;
}

double findRoot(RealFunction f, RealFunction df, void* user, double a, double b, double valueTolerance,
                double parameterTolerance, bool* found)
{
    double fa = f(user, a), fb = f(user, b);
    if (fa == 0)
        return a;
    if (fb == 0)
        return b;
    if ((fa < 0) == (fb < 0)) {
        *found = false;
        return std::fabs(fa) <= std::fabs(fb) ? a - 0.1 * (b - a) : b + 0.1 * (b - a);
    }
    // The new point replaces the end whose value has the same sign, so a and b keep bracketing the
    // root.
    auto replace = [&](double x, double fx) {
        if ((fx < 0) == (fa < 0)) {
            a = x;
            fa = fx;
        } else {
            b = x;
            fb = fx;
        }
    };
    if (std::fabs(fa) > valueTolerance && std::fabs(fb) > valueTolerance) {
        int round = 0;
        for (;; ++round) {
            kernelAssert(round < 16000);
            const double faBefore = std::fabs(fa), fbBefore = std::fabs(fb);
            // Bisecting first halves the bracket in each round, however the Newton step turns out.
            const double m = (a + b) / 2;
            const double fm = f(user, m);
            if (fm == 0)
                return m;
            replace(m, fm);
            if (std::fabs(fm) <= valueTolerance)
                break;
            const bool fromB = std::fabs(fb) <= std::fabs(fa);
            const double e = fromB ? b : a;
            const double fe = fromB ? fb : fa;
            const double slope = df(user, e);
            if (slope != 0) {
                const double x = e - fe / slope;
                if (x == e)
                    break;
                // A Newton step from the end with the smaller value counts only strictly inside
                // the bracket; otherwise the bisection stands alone.
                if (x > std::min(a, b) && x < std::max(a, b)) {
                    const double fx = f(user, x);
                    if (fx == 0)
                        return x;
                    replace(x, fx);
                    if (std::fabs(fx) <= valueTolerance)
                        break;
                }
            }
            if (std::fabs(fa) >= faBefore && std::fabs(fb) >= fbBefore)
                break;
            if (std::fabs(b - a) <= parameterTolerance)
                break;
        }
    }
    // The secant through both ends. fa and fb have opposite signs, so the divisor is not zero and
    // the result lies in the bracket: values -1 at 0 and 3 at 1 give 0.25.
    return a + (b - a) * fa / (fa - fb);
}

} // namespace skirtline::sweep

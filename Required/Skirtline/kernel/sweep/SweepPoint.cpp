// Exact positions. A crossing's coordinates are interval coordinates over its
// segment's ends refined once by `ratioSplit`; both share the crossing's
// denominator, which keeps the orientation test to one 128-bit comparison.
#include "Required/Skirtline/kernel/sweep/SweepPoint.h"

#include <cmath>

namespace skirtline::sweep {
namespace {

using I128 = __int128;
using U128 = unsigned __int128;

} // namespace

IntPoint SweepPosition::rounded() const
{
    // Halves upward: the fraction rounds up when 2 * n >= d.
    const int32_t rx = x + (static_cast<U128>(xn) * 2 >= d && xn != 0 ? 1 : 0);
    const int32_t ry = y + (static_cast<U128>(yn) * 2 >= d && yn != 0 ? 1 : 0);
    return {rx, ry};
}

RealPoint SweepPosition::real() const
{
    return {x + static_cast<double>(xn) / static_cast<double>(d), y + static_cast<double>(yn) / static_cast<double>(d)};
}


void refinedCoordinate(int32_t base, int32_t delta, int64_t n, int64_t den, int32_t* whole, uint64_t* fraction)
{
    IntervalCoordinate c;
    if (delta >= 0) {
        c.lo = base;
        c.hi = base + delta;
        c.r = ExactRatio::make(n, den);
    } else {
        c.lo = base + delta;
        c.hi = base;
        c.r = ExactRatio::make(den - n, den);
    }
    if (c.lo == c.hi || c.r.numerator == 0) {
        *whole = c.lo;
        *fraction = 0;
        return;
    }
    if (c.r.numerator == c.r.denominator) {
        *whole = c.hi;
        *fraction = 0;
        return;
    }
    c.refine();
    *whole = c.lo;
    *fraction = c.isExact() ? 0 : static_cast<uint64_t>(c.r.numerator);
}

SegmentMeeting intersectSegments(IntPoint a0, IntPoint a1, IntPoint b0, IntPoint b1)
{
    SegmentMeeting m;
    const IntPoint r = a1 - a0;
    const IntPoint s = b1 - b0;
    const IntPoint q = b0 - a0;
    Wide64 den = cross(r, s);
    if (den == 0) {
        if (cross(q, r) != 0)
            return m; // parallel and apart
        // Collinear, both running upward: the sweep order is the order along
        // the line.
        const IntPoint start = comparePointsLex(a0, b0) >= 0 ? a0 : b0;
        const IntPoint end = comparePointsLex(a1, b1) <= 0 ? a1 : b1;
        const int c = comparePointsLex(start, end);
        if (c > 0)
            return m;
        if (c == 0) {
            m.kind = SegmentMeeting::kPoint;
            m.point = SweepPosition::at(start);
            return m;
        }
        m.kind = SegmentMeeting::kOverlap;
        m.overlapStart = start;
        m.overlapEnd = end;
        return m;
    }
    Wide64 tn = cross(q, s);
    Wide64 un = cross(q, r);
    if (den < 0) {
        den = -den;
        tn = -tn;
        un = -un;
    }
    if (tn < 0 || tn > den || un < 0 || un > den)
        return m;
    m.kind = SegmentMeeting::kPoint;
    if (tn == 0) {
        m.point = SweepPosition::at(a0);
    } else if (tn == den) {
        m.point = SweepPosition::at(a1);
    } else if (un == 0) {
        m.point = SweepPosition::at(b0);
    } else if (un == den) {
        m.point = SweepPosition::at(b1);
    } else {
        SweepPosition p;
        refinedCoordinate(a0.x, r.x, tn, den, &p.x, &p.xn);
        refinedCoordinate(a0.y, r.y, tn, den, &p.y, &p.yn);
        p.d = static_cast<uint64_t>(den);
        if (p.xn == 0 && p.yn == 0)
            p.d = 1;
        m.point = p;
    }
    return m;
}


} // namespace skirtline::sweep

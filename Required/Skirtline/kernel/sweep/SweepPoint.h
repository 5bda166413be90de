// Exact points of the sweep and their orders. An event lies at an input
// vertex (integer) or where two chain segments meet (rational). A position is
// held in refined form: integer parts and fractions over one shared positive
// denominator, so comparisons look at the integer parts first and multiply
// fractions only on a tie. The event order is y, then x; events at one position
// are told apart by a tie-break on their numbers, so that no two events compare
// equal. Products run in 128 bits, which accepted coordinates cannot overflow.
#pragma once

#include "Required/Skirtline/kernel/sweep/CubicSegment.h"
#include "Required/Skirtline/kernel/sweep/ExactMath.h"

#include <cstdint>

namespace skirtline::sweep {

// (x + xn / d, y + yn / d) with 0 <= xn, yn < d and d >= 1.
struct SweepPosition {
    int32_t x = 0;
    int32_t y = 0;
    uint64_t xn = 0;
    uint64_t yn = 0;
    uint64_t d = 1;

    static SweepPosition at(IntPoint p) { return {p.x, p.y, 0, 0, 1}; }
    bool isInteger() const { return xn == 0 && yn == 0; }
    IntPoint integer() const { return {x, y}; }
    // The nearest integer point, halves upward.
    IntPoint rounded() const;
    RealPoint real() const;
};

// Sign of a - b in the sweep order (y, then x), exactly; 0 when they coincide.
// The point and the orientation tests are inline: chain searches and the
// status's comparisons make them by the million.
namespace detail {
inline int compareFractions(uint64_t an, uint64_t ad, uint64_t bn, uint64_t bd)
{
    const auto left = static_cast<unsigned __int128>(an) * bd;
    const auto right = static_cast<unsigned __int128>(bn) * ad;
    return (left > right) - (left < right);
}

inline int compareCoordinate(int32_t a, uint64_t an, uint64_t ad, int32_t b, uint64_t bn, uint64_t bd)
{
    if (a != b)
        return a < b ? -1 : 1;
    if (an == 0 || bn == 0)
        return (an != 0) - (bn != 0);
    return compareFractions(an, ad, bn, bd);
}
} // namespace detail

inline int comparePositions(const SweepPosition& a, const SweepPosition& b)
{
    const int cy = detail::compareCoordinate(a.y, a.yn, a.d, b.y, b.yn, b.d);
    if (cy != 0)
        return cy;
    return detail::compareCoordinate(a.x, a.xn, a.d, b.x, b.xn, b.d);
}
inline int comparePointToPosition(IntPoint a, const SweepPosition& b)
{
    if (a.y != b.y)
        return a.y < b.y ? -1 : 1;
    if (b.yn != 0)
        return -1;
    if (a.x != b.x)
        return a.x < b.x ? -1 : 1;
    return b.xn != 0 ? -1 : 0;
}

// Sign of cross(b - a, p - a): 1 when p lies left of the directed segment
// a -> b, -1 right, 0 on its line.
inline int orientation(IntPoint a, IntPoint b, const SweepPosition& p)
{
    using I128 = __int128;
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    // d * (p - a) componentwise, then dx * Py - dy * Px.
    const I128 px = static_cast<I128>(int64_t{p.x} - a.x) * static_cast<I128>(p.d) + static_cast<I128>(p.xn);
    const I128 py = static_cast<I128>(int64_t{p.y} - a.y) * static_cast<I128>(p.d) + static_cast<I128>(p.yn);
    const I128 v = static_cast<I128>(dx) * py - static_cast<I128>(dy) * px;
    return (v > 0) - (v < 0);
}

// Where two segments meet, each given lowest end first in the sweep order.
struct SegmentMeeting {
    enum Kind { kNone, kPoint, kOverlap } kind = kNone;
    SweepPosition point;       // kPoint
    IntPoint overlapStart;     // kOverlap: the shared stretch, lowest first
    IntPoint overlapEnd;
};

SegmentMeeting intersectSegments(IntPoint a0, IntPoint a1, IntPoint b0, IntPoint b1);

// base + (n / den) * delta in refined form, 0 <= n <= den, den > 0: the
// integer part and the fraction's numerator over den.
void refinedCoordinate(int32_t base, int32_t delta, int64_t n, int64_t den, int32_t* whole, uint64_t* fraction);

// An event as the queue orders it: its position and its number.
struct EventKey {
    SweepPosition position;
    int32_t number = 0;
};

// Sign of a - b: positions first; at one position the later-created event
// (larger number) comes first. Total and antisymmetric: 0 only for one event.
inline int compareEventPoints(const EventKey& a, const EventKey& b)
{
    const int c = comparePositions(a.position, b.position);
    if (c != 0)
        return c;
    if (a.number == b.number)
        return 0;
    return a.number > b.number ? -1 : 1;
}

} // namespace skirtline::sweep

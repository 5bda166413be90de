// Exact integer arithmetic of the sweep layer on int32 coordinates: products
// in 64 bits (`Wide64`), 32.32 fixed point, exact ratios with their comparison
// and splitting, interval coordinates, integer points and boxes. Multiword
// steps come from the shared arithmetic; nothing here allocates. Checks fail
// with `KernelError` 0.
#pragma once

#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <cstdint>

namespace skirtline::sweep {

// Coordinates the sweep accepts: |c| <= kMaxSweepCoordinate, so the 32.32
// stepping of a block and every cross product of differences stay exact in 64
// bits. Larger input is refused with code 5.
inline constexpr int32_t kMaxSweepCoordinate = (1 << 28) - 1;

// How far a straight segment may run along x or along y. A line is the
// cubic (p0, p0, p3, p3), which is flat at once: its chain steps it at depth
// 0, where the third forward difference 6D = -12 (p3 - p0) is held in 32.32
// fixed point and must stay within int64. A longer one fails with code 5;
// curved segments, stepped deeper, have no such bound.
inline constexpr int32_t kMaxSweepLineSpan = static_cast<int32_t>((INT64_MAX >> 32) / 12); // 178,956,970

// A product of two int32 values, a cross product or a 32.32 fixed-point value.
using Wide64 = int64_t;

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

// Lexicographic sweep order of integer points: y, then x.
inline int comparePointsLex(IntPoint a, IntPoint b)
{
    if (a.y != b.y)
        return a.y < b.y ? -1 : 1;
    if (a.x != b.x)
        return a.x < b.x ? -1 : 1;
    return 0;
}

// u.x * v.y - u.y * v.x for difference vectors of accepted coordinates.
inline Wide64 cross(IntPoint u, IntPoint v)
{
    return static_cast<Wide64>(u.x) * v.y - static_cast<Wide64>(u.y) * v.x;
}

inline int crossSign(IntPoint u, IntPoint v)
{
    const Wide64 a = static_cast<Wide64>(u.x) * v.y;
    const Wide64 b = static_cast<Wide64>(u.y) * v.x;
    return (a > b) - (a < b);
}

inline IntPoint operator-(IntPoint a, IntPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

// Exact floor of the square root of v >= 0.
int32_t isqrtFloor(Wide64 v);

// a * 2^(32 - k) as 32.32 fixed point, 0 <= k <= 32.
Wide64 fixedFromInt(int32_t a, int32_t k);

// The low two words of the three-word product v * c.
Wide64 mulSmall(Wide64 v, int32_t c);

// Floor division of a two-word numerator by an int32 divisor (not 0).
void divFloor64(Wide64 numerator, int32_t divisor, int32_t* quotient, int32_t* remainder);

// A ratio with a positive denominator; 0/0 is "not set".
struct ExactRatio {
    Wide64 numerator = 0;
    Wide64 denominator = 0;

    static ExactRatio unset() { return {0, 0}; }
    static ExactRatio fromInt(int32_t a) { return {a, 1}; }
    // Negates both when the denominator is negative.
    static ExactRatio make(Wide64 numerator, Wide64 denominator);
    bool isSet() const { return denominator != 0; }
    double toReal() const { return static_cast<double>(numerator) / static_cast<double>(denominator); }
};

// Sign of r - s, exactly.
int ratioCompare(const ExactRatio& r, const ExactRatio& s);

// w * r = q + f with q = floor(w * r): answers q and replaces r by f, in [0, 1).
int32_t ratioSplit(int32_t w, ExactRatio& r);

// An interval coordinate lo + r (hi - lo) with 0 <= r <= 1. After `refine`
// hi - lo <= 1: lo = hi is the integer lo, hi = lo + 1 a value strictly
// between with fraction r.
struct IntervalCoordinate {
    int32_t lo = 0;
    int32_t hi = 0;
    ExactRatio r = ExactRatio::fromInt(0);

    static IntervalCoordinate exact(int32_t v) { return {v, v, ExactRatio::fromInt(0)}; }
    void refine();
    bool isExact() const { return lo == hi; }
};

// Sign of a - b for two refined coordinates.
int compareRefined(const IntervalCoordinate& a, const IntervalCoordinate& b);

// -1 when hi1 < lo2, 1 when hi2 < lo1, else 0.
int intervalCompare(int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2);
// -1 when hi < v, 1 when v < lo, else 0.
int valueInInterval(int32_t lo, int32_t hi, int32_t v);
// Swaps the ends when hi < lo; answers whether it swapped.
bool orderInterval(int32_t& lo, int32_t& hi);

struct Box {
    int32_t xmin = INT32_MAX;
    int32_t xmax = INT32_MIN;
    int32_t ymin = INT32_MAX;
    int32_t ymax = INT32_MIN;
    bool empty() const { return xmin > xmax; }
};

void boxAddPoint(Box& box, IntPoint p);
void boxAddBox(Box& box, const Box& other);

} // namespace skirtline::sweep

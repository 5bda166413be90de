// Exact integer arithmetic of the sweep layer. Ratio products take four words
// and the split three; both go through the shared multiword operations.
#include "Required/Skirtline/kernel/sweep/ExactMath.h"

#include "Required/Skirtline/kernel/exact/Multiword.h"

#include <algorithm>
#include <cmath>

namespace skirtline::sweep {

using exact::Word;

// Computes exact integer results for the sweep. An interval coordinate is refined by splitting its
// ratio over its width, which leaves an integer floor and a fraction in [0, 1). Comparison looks
// at the floors first and cross-multiplies the fractions last, so both coordinates must be refined
// before they are compared.
int32_t isqrtFloor(Wide64 v)
{
    kernelAssert(v >= 0);
    // A double holds 53 bits, so a larger v may be rounded; the loops below correct the estimate
    // in integers.
    const double estimate = std::floor(std::sqrt(static_cast<double>(v)));
    kernelAssert(estimate <= 2147483647.0);
    int64_t r = static_cast<int64_t>(estimate);
    // Step by odd numbers until r^2 <= v < (r + 1)^2.
    while (r > 0 && r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return static_cast<int32_t>(r);
}

Wide64 fixedFromInt(int32_t a, int32_t k)
{
    kernelAssert(k >= 0 && k <= 32);
    // Sign extension comes before the unsigned shift, so a = -1 with k = 0 gives -2^32.
    return static_cast<Wide64>(static_cast<uint64_t>(static_cast<int64_t>(a)) << (32 - k));
}

Wide64 mulSmall(Wide64 v, int32_t c)
{
    return static_cast<Wide64>(static_cast<uint64_t>(v) * static_cast<uint64_t>(static_cast<int64_t>(c)));
}

void divFloor64(Wide64 numerator, int32_t divisor, int32_t* quotient, int32_t* remainder)
{
    kernelAssert(divisor != 0);
    Word a[2];
    exact::mpiFromInt64(a, numerator);
    const Word b[1] = {static_cast<Word>(divisor)};
    Word work[3];
    Word rem[1];
    // Only the quotient's last word is kept, so the result is exact when the quotient fits int32.
    const int words = exact::mpidiv(work, rem, a, 2, b, 1);
    *quotient = static_cast<int32_t>(work[words - 1]);
    *remainder = static_cast<int32_t>(rem[0]);
}

ExactRatio ExactRatio::make(Wide64 numerator, Wide64 denominator)
{
    // The sign must sit in the numerator: ratioCompare multiplies across, and a negative
    // denominator would reverse the order.
    if (denominator < 0)
        return {-numerator, -denominator};
    return {numerator, denominator};
}

int ratioCompare(const ExactRatio& r, const ExactRatio& s)
{
    Word rn[2], rd[2], sn[2], sd[2];
    exact::mpiFromInt64(rn, r.numerator);
    exact::mpiFromInt64(rd, r.denominator);
    exact::mpiFromInt64(sn, s.numerator);
    exact::mpiFromInt64(sd, s.denominator);
    Word left[4], right[4];
    // With positive denominators r < s exactly when rn * sd < sn * rd. An unset 0/0 makes both
    // products zero and would compare equal to anything.
    exact::mpimul(left, rn, 2, sd, 2);
    exact::mpimul(right, sn, 2, rd, 2);
    return exact::mpicmp(left, 4, right, 4);
}

int32_t ratioSplit(int32_t w, ExactRatio& r)
{
    kernelAssert(r.denominator > 0);
    // Non-negative parts (every crossing's): the product fits 95 bits, so one
    // 128-bit division gives what the word-wise one does.
    if (w >= 0 && r.numerator >= 0) {
        const auto product = static_cast<unsigned __int128>(static_cast<uint32_t>(w)) * static_cast<uint64_t>(r.numerator);
        const auto denominator = static_cast<uint64_t>(r.denominator);
        const auto q = static_cast<uint32_t>(static_cast<uint64_t>(product / denominator));
        // The denominator stays unreduced: w = 5 and r = 1/3 give product 5, q = 1 and leave 2/3.
        r.numerator = static_cast<Wide64>(static_cast<uint64_t>(product % denominator));
        return static_cast<int32_t>(q);
    }
    Word wn[1] = {static_cast<Word>(w)};
    Word n[2];
    exact::mpiFromInt64(n, r.numerator);
    Word product[3];
    exact::mpimul(product, wn, 1, n, 2);
    Word d[2];
    exact::mpiFromInt64(d, r.denominator);
    Word work[4];
    Word rem[2];
    // Floor division keeps the remainder non-negative: w = -5 and r = 1/3 give -5 = -2 * 3 + 1, so
    // q = -2 and f = 1/3.
    const int words = exact::mpidiv(work, rem, product, 3, d, 2);
    // floor(w * r) lies between 0 and w for 0 <= r <= 1.
    const int32_t q = static_cast<int32_t>(work[words - 1]);
    r.numerator = exact::mpiToInt64(rem);
    return q;
}

void IntervalCoordinate::refine()
{
    if (lo == hi || !r.isSet())
        return;
    const int32_t w = hi - lo;
    const int32_t q = ratioSplit(w, r);
    // An interval with hi below lo works too: {14, 11, 1/2} has w = -3, q = -2 and f = 1/2, giving
    // 12 to 13 at 12.5.
    lo += q;
    hi = r.numerator == 0 ? lo : lo + 1;
    if (r.numerator == 0)
        r = ExactRatio::fromInt(0);
}

int compareRefined(const IntervalCoordinate& a, const IntervalCoordinate& b)
{
    // A refined value lies in [lo, lo + 1), so different floors decide alone.
    if (a.lo != b.lo)
        return a.lo < b.lo ? -1 : 1;
    const bool aFrac = a.hi != a.lo;
    const bool bFrac = b.hi != b.lo;
    if (!aFrac || !bFrac)
        return static_cast<int>(aFrac) - static_cast<int>(bFrac);
    return ratioCompare(a.r, b.r);
}

int intervalCompare(int32_t lo1, int32_t hi1, int32_t lo2, int32_t hi2)
{
    if (hi1 < lo2)
        return -1;
    if (hi2 < lo1)
        return 1;
    return 0;
}

int valueInInterval(int32_t lo, int32_t hi, int32_t v)
{
    if (hi < v)
        return -1;
    if (v < lo)
        return 1;
    return 0;
}

bool orderInterval(int32_t& lo, int32_t& hi)
{
    if (hi < lo) {
        const int32_t t = lo;
        lo = hi;
        hi = t;
        return true;
    }
    return false;
}

void boxAddPoint(Box& box, IntPoint p)
{
    box.xmin = std::min(box.xmin, p.x);
    box.xmax = std::max(box.xmax, p.x);
    box.ymin = std::min(box.ymin, p.y);
    box.ymax = std::max(box.ymax, p.y);
}

void boxAddBox(Box& box, const Box& other)
{
    // A default box would change nothing below; the guard also covers other boxes with xmin >
    // xmax.
    if (other.empty())
        return;
    box.xmin = std::min(box.xmin, other.xmin);
    box.xmax = std::max(box.xmax, other.xmax);
    box.ymin = std::min(box.ymin, other.ymin);
    box.ymax = std::max(box.ymax, other.ymax);
}

} // namespace skirtline::sweep

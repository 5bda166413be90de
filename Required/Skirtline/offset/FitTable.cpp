// The fit table's search. A query point (a, b, c) names a row by c and a
// column by b - a; the column's sign says whether the entry is read mirrored
// (its two handle fractions and first two sample values swapped). Products
// are kept in 64 bits: a row's column factor may be close to 2^31.
#include "Required/Skirtline/offset/FitTable.h"

#include "Platform/Win32/MulDiv.h"

#include <algorithm>
#include <cstdlib>

namespace skirtline::offset {
namespace {

#include "Required/Skirtline/offset/FitTableData.inc"

// Locate clamps its row with kFitRowCount, so a count larger than the array would let it read past
// the end.
static_assert(sizeof(kFitRows) / sizeof(kFitRows[0]) == kFitRowCount);
static_assert(sizeof(kFitEntries) / sizeof(kFitEntries[0]) == kFitEntryCount);

struct Located {
    const FitEntry* entry;
    int32_t row;
    bool mirrored;
};

Located Locate(int64_t c, int64_t spread)
{
    // Adding 32768 before the shift rounds to the nearest row: 98304, one and a half in 16.16,
    // gives row 2. Queries beyond either end use the end row.
    int64_t r = (mul30(c - kFitRowOrigin, kFitRowFactor) + 32768) >> 16;
    r = std::clamp<int64_t>(r, 0, kFitRowCount - 1);
    const FitRow& row = kFitRows[r];
    const int64_t h = (mul30(row.columnFactor, spread) + 32768) >> 16;
    // The sign of h only selects mirroring; its magnitude is the column, held to the row's last
    // entry. In a row of 3, h = -5 reads column 2 mirrored.
    const int64_t index = std::min<int64_t>(h < 0 ? -h : h, row.count - 1);
    return {&kFitEntries[row.first + index], static_cast<int32_t>(r), h < 0};
}

struct Differences {
    int64_t m, n, t;
};

Differences DifferencesTo(const Located& at, int32_t a, int32_t b, int32_t c)
{
    const FitEntry& e = *at.entry;
    const int64_t base = kFitRows[at.row].base;
    // A mirrored entry has p and q trade places, so m still belongs to a and n to b.
    if (!at.mirrored)
        return {int64_t{a} - e.p, int64_t{b} - e.q, c - base};
    return {int64_t{a} - e.q, int64_t{b} - e.p, c - base};
}

int64_t Error(const Differences& d, int32_t u0, int32_t u1, int32_t u2)
{
    return std::max({std::llabs(mul30(u0, d.m)), std::llabs(mul30(u1, d.n)), std::llabs(mul30(u2, d.t))});
}

int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

std::span<const FitRow> fitRows()
{
    return kFitRows;
}

std::span<const FitEntry> fitEntries()
{
    return kFitEntries;
}

// Fit passes a quarter of its tolerance but accepts any error below the whole, so a search that
// ends above the tolerance given here can still succeed.
int32_t tableFit(int32_t x0, int32_t x1, int32_t x2, int32_t u0, int32_t u1, int32_t u2, int32_t tolerance,
                 int32_t* l0, int32_t* l1)
{
    const int64_t spread = int64_t{x1} - x0;
    Located current = Locate(x2, spread);
    Differences d = DifferencesTo(current, x0, x1, x2);
    int64_t error = Error(d, u0, u1, u2);

    if (error > tolerance) {
        // The search direction from the weights, the least weighted value
        // moving furthest.
        int32_t A, B, C;
        constexpr int32_t kHalf = 1 << 29;
        // The smallest weight gets a full unit and each other half its weight ratio: u0 = 1, u1 =
        // 2 makes A a quarter.
        if (u1 >= u0 && u2 >= u0) {
            A = win32::MulDiv(kHalf, u0, u1);
            C = win32::MulDiv(kHalf, u0, u2);
            B = kFixed30One;
        } else if (u2 < u1) {
            B = win32::MulDiv(kHalf, u2, u0);
            A = win32::MulDiv(kHalf, u2, u1);
            C = kFixed30One;
        } else {
            B = win32::MulDiv(kHalf, u1, u0);
            C = win32::MulDiv(kHalf, u1, u2);
            A = kFixed30One;
        }
        for (;;) {
            const FitEntry& e = *current.entry;
            const int64_t sFirst = current.mirrored ? e.s1 : e.s0;
            const int64_t sSecond = current.mirrored ? e.s0 : e.s1;
            int64_t numerator = mul30(sFirst, d.m) + mul30(sSecond, d.n) + mul30(e.s2, d.t);
            int64_t denominator = mul30(B, sFirst) + mul30(A, sSecond) + mul30(-int64_t{C}, e.s2);
            if (denominator < 0) {
                numerator = -numerator;
                denominator = -denominator;
            }
            // A step this long would leave the table's reach.
            if (denominator < kFixed30One && std::llabs(numerator) >= 2 * denominator)
                break;
            const int64_t step = -int64_t{win32::MulDiv(kHalf, Clamp32(numerator), Clamp32(denominator))};
            // Each step starts from the query, not from the current entry, which supplies only the
            // slopes and differences. The spread moves by A - B because b moves by A and a by B.
            const int64_t movedC = x2 + mul30(step, -int64_t{C});
            const int64_t movedSpread = spread + mul30(int64_t{A} - B, step);
            const Located next = Locate(movedC, movedSpread);
            if (next.entry == current.entry && next.mirrored == current.mirrored)
                break;
            const Differences nd = DifferencesTo(next, x0, x1, x2);
            const int64_t nextError = Error(nd, u0, u1, u2);
            // Only a strictly smaller error continues, so no entry is revisited in the same
            // orientation and the loop ends with the best one met.
            if (nextError >= error)
                break;
            current = next;
            d = nd;
            error = nextError;
            if (error <= tolerance)
                break;
        }
    }
    const FitEntry& e = *current.entry;
    *l0 = current.mirrored ? e.l1 : e.l0;
    *l1 = current.mirrored ? e.l0 : e.l1;
    // An error too large for 32 bits saturates at INT32_MAX, which Fit's comparison still rejects,
    // so the range is split.
    return Clamp32(error);
}

} // namespace skirtline::offset

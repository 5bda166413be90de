/*
 * Multiplies in 64 bits and divides with rounding, so only the final quotient has to fit 32 bits.
 */
#include "Platform/Win32/MulDiv.h"

namespace win32 {

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator)
{
    if (denominator == 0)
        return -1;
    // |a * b| < 2^62 and |c| <= 2^31: the rounding sum cannot wrap.
    int64_t product = int64_t{number} * numerator;
    int64_t divisor = denominator;
    // With the sign moved to the product, half is never negative and the product's sign alone
    // picks the rounding direction.
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Integer division cuts toward zero, so half is added away from zero first: -5 / 2 becomes (-5
    // - 1) / 2 = -3.
    const int64_t half = divisor / 2;
    const int64_t quotient = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (quotient > INT32_MAX || quotient < INT32_MIN)
        return -1;
    return static_cast<int32_t>(quotient);
}

} // namespace win32

/*
 * Runs one table of operands through MulDiv, covering ties under mixed signs, the limits of the
 * 32-bit range and the refusals that return -1.
 */
#include "Platform/Win32/MulDiv.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndRefusesWhatDoesNotFit)
{
    // In the row of powers of two the product is 2^58, far beyond 32 bits, yet the quotient 2^28
    // fits and must come out exact.
    struct Case {
        int32_t a, b, c, expected;
    } const cases[] = {
        {10, 10, 3, 33},           // 33.3
        {10, 10, 6, 17},           // 16.7
        {5, 1, 2, 3},              // 2.5 away from zero
        {-5, 1, 2, -3},            // -2.5 away from zero
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {-5, 1, -2, 3},
        {7, 1, 4, 2},              // 1.75
        {-7, 1, 4, -2},
        {1 << 29, 1 << 29, 1 << 30, 1 << 28},  // the 64-bit product is kept
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, 1, 1, INT32_MIN},
        {INT32_MIN, 1, -1, -1},    // 2^31 does not fit
        {INT32_MAX, 2, 1, -1},     // overflow
        {1, 1, 0, -1},             // no divisor
        {0, 12345, 7, 0},
        {-INT32_MAX, 1, 1, -INT32_MAX},
    };
    for (const Case& k : cases) {
        // The operands go into the trace, so a failing row can be told from the others.
        SCOPED_TRACE(testing::Message() << k.a << " * " << k.b << " / " << k.c);
        EXPECT_EQ(win32::MulDiv(k.a, k.b, k.c), k.expected);
    }
}

} // namespace

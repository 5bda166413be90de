// The forward DCT of 8-bit samples in 16-bit integers, one definition for the
// plain path and the vector paths: the butterfly (JpegFdctNarrowButterfly-inl.h)
// is written once over an operations type, so both run the same additions and products in the
// same order (the plain path's int16_t wrapping as the lanes wrap), and
// quantisation is integer arithmetic both do alike.
//
// Scale: samples enter as 2 (s - 128), the rows' pass feeds the columns'
// without rescaling, so coefficient (u, v) comes out as
// F(u, v) x 16 x c(u) x c(v), c(0) = 1, c(k) = sqrt 2 cos(k pi / 16).
// Products are Q15 with rounding: (x c + 2^14) >> 15.
//
// Invariant: no sum or product leaves 16 bits. Each value is a linear form
// of the 64 inputs in [-256, 254] plus at most half a unit per product
// before it; bounding every form by the sum of its coefficients' magnitudes
// x 256 (and the rounding) gives at most 25,902, the odd output 1 of the
// columns' pass being the largest. The tests drive each output to its
// extremes.
#pragma once

#include <cstdint>

namespace squeezel::encode::narrow {

// 0.70711, 0.38268, 0.54120 and 0.30656 in Q15 (1.30656 is 1 + 0.30656).
inline constexpr int16_t kA = 23170;
inline constexpr int16_t kB = 12540;
inline constexpr int16_t kC = 17734;
inline constexpr int16_t kD = 10045;

// Quantisation of a coefficient d (natural position n): a = |d| is coded
// when at least threshold[n] (always for the DC), as
// ((2a + rounding) x reciprocal >> 16) x scale >> 16, unsigned 16-bit high
// products, which is round(a / divisor) but for a last-bit slip; d's sign is
// put back. (Tables: BuildScaledQuantisers.)
struct NarrowQuantTable {
    uint16_t threshold[64];
    uint16_t rounding[64];
    uint16_t reciprocal[64];
    uint16_t scale[64];
};

} // namespace squeezel::encode::narrow

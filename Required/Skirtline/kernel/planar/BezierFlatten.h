// Cubic Bezier curves of the planar map: the depth of their polyline for a
// flatness bound, exact fixed-point flattening (the first and last points are
// the end controls, every point the correctly rounded curve point), and cuts
// between rational parameters or between positions of the polyline.
#pragma once

#include "Required/Skirtline/kernel/planar/Polyline.h"

#include <cstdint>

namespace skirtline::planar {

inline constexpr int32_t IPLBC3DEPTH1 = 10;
// The deepest polyline a curve may have: its point count must fit 16 bits.
inline constexpr int32_t IPLBC3DEPTHMAX = 15;

// P0..P3 as x0, y0, x1, y1, x2, y2, x3, y3.
struct bc3 {
    iplpnt p[4];
};

// The depth for flatness eps (1 .. IPLPNTMAXCD); curves deeper than
// IPLBC3DEPTHMAX are refused with code 2.
int32_t iplbc3dph(const bc3& b, int32_t eps);

// Flattening state: value, first, second and third difference of x and y,
// interleaved, 32.32 fixed point.
struct iplbc3state {
    int64_t v[8];
};

// Sets up depth k (0 .. IPLBC3DEPTH1) for b, whose controls must lie within
// +-IPLPNTMAXCD.
iplbc3state* iplbc3set(iplbc3state* state, int32_t k, const bc3& b);
void iplbc3pnts(iplbc3state* state, int32_t count, iplpnt* out);

// The part of b between t0 = na/da and t1 = nb/db, rounded to the grid.
const bc3& iplbc3rep1(const bc3& b, int32_t na, int32_t da, int32_t nb, int32_t db, bc3* out);
// The part of b between two positions of its polyline at depth k.
void iplbc3rep(const bc3& b, int32_t k, const iplpvl& s, const iplpvl& e, bc3* out);

// The 2^k + 1 points of b at depth k (deeper than IPLBC3DEPTH1 in pieces of
// depth IPLBC3DEPTH1, each starting on the previous one's last point).
void iplbc3flatten(const bc3& b, int32_t k, iplpnt* out);

} // namespace skirtline::planar

// Bezier flattening. The set-up is computed in 128 bits and refused when a
// value would not fit the 64-bit stepping, so a curve is either flattened
// exactly or not at all.
#include "Required/Skirtline/kernel/planar/BezierFlatten.h"

#include "Required/Skirtline/kernel/planar/Runtime.h"

#include <algorithm>

namespace skirtline::planar {
namespace {

using I128 = __int128;

// Its arguments are second differences of 32-bit coordinates, at most 2^33 in magnitude, so the
// negation cannot overflow.
int64_t Abs(int64_t v)
{
    return v < 0 ? -v : v;
}

int64_t Fit(I128 v)
{
    if (v > static_cast<I128>(INT64_MAX) || v < static_cast<I128>(INT64_MIN))
        raise1(kPlanarPrecondition, "(\"iplbc3set\", fixed-point values fit)");
    return static_cast<int64_t>(v);
}

void SetUp1(int64_t c0, int64_t c1, int64_t c2, int64_t c3, int32_t k, int64_t* value, int64_t* first,
            int64_t* second, int64_t* third)
{
    // Coefficients of c0 + A t + B t^2 + C t^3. For steps of h = 2^-k the differences at t = 0 are
    // A h + B h^2 + C h^3, then 2 B h^2 + 6 C h^3, then 6 C h^3; the shifts below form each over
    // 2^(3k), scaled by 2^32, without losing a bit. Controls 0, 0, 0, 8 with k = 1 give 1, 6 and
    // 6.
    const I128 A = 3 * (c1 - c0);
    const I128 B = 3 * (c0 - 2 * c1 + c2);
    const I128 C = c3 - 3 * c2 + 3 * c1 - c0;
    *value = Fit((static_cast<I128>(c0) << 32) | (I128{1} << 31));
    *first = Fit(((((A << k) + B) << k) + C) << (32 - 3 * k));
    // At k = 0 the higher differences would be shifted left by 33 bits, and Fit could refuse a
    // curve whose single step needs only the first difference.
    if (k == 0) {
        // One step: the higher differences are never added.
        *second = 0;
        *third = 0;
        return;
    }
    *second = Fit(((B << k) + 3 * C) << (33 - 3 * k));
    *third = Fit((3 * C) << (33 - 3 * k));
}

iplpnt Lerp(const iplpnt& a, const iplpnt& b, int32_t n, int32_t d)
{
    return {a.x + exact::mpirat(b.x - a.x, n, d), a.y + exact::mpirat(b.y - a.y, n, d)};
}

iplpnt LerpAt(const iplpnt& a, const iplpnt& b, const iplpvl& q, int32_t c)
{
    iplpnt out;
    iplpvlpnt1(q, a, b, c, &out);
    return out;
}

// The blossom points B(t0,t0,t0), B(t0,t0,t1), B(t0,t1,t1), B(t1,t1,t1), each
// interpolation done by lerp(a, b, which) with which 0 for t0 and 1 for t1.
template <class Interpolate>
void Blossom(const bc3& b, Interpolate lerp, bc3* out)
{
    const iplpnt* p = b.p;
    iplpnt l0[3] = {lerp(p[0], p[1], 0), lerp(p[1], p[2], 0), lerp(p[2], p[3], 0)};
    iplpnt m0[2] = {lerp(l0[0], l0[1], 0), lerp(l0[1], l0[2], 0)};
    const iplpnt q0 = lerp(m0[0], m0[1], 0);
    const iplpnt q1 = lerp(m0[0], m0[1], 1);
    iplpnt l1[3] = {lerp(p[0], p[1], 1), lerp(p[1], p[2], 1), lerp(p[2], p[3], 1)};
    iplpnt m1[2] = {lerp(l1[0], l1[1], 1), lerp(l1[1], l1[2], 1)};
    const iplpnt q2 = lerp(m1[0], m1[1], 0);
    const iplpnt q3 = lerp(m1[0], m1[1], 1);
    // Stored only after the last read of b, so out may be b itself here.
    out->p[0] = q0;
    out->p[1] = q1;
    out->p[2] = q2;
    out->p[3] = q3;
}

} // namespace

int32_t iplbc3dph(const bc3& b, int32_t eps)
{
    if (!(1 <= eps && eps <= IPLPNTMAXCD))
        raise1(kPlanarPrecondition, "(\"iplbc3dph\", 1 <= eps && eps <= IPLPNTMAXCD)");
    const iplpnt* p = b.p;
    // Doubled end controls trace the straight segment between the ends, though their second
    // differences need not be zero.
    if (iplpnteq(p[0], p[1]) && iplpnteq(p[2], p[3]))
        return 0;
    const int64_t m = std::max({Abs(int64_t{p[0].x} - 2 * int64_t{p[1].x} + p[2].x),
                                Abs(int64_t{p[1].x} - 2 * int64_t{p[2].x} + p[3].x),
                                Abs(int64_t{p[0].y} - 2 * int64_t{p[1].y} + p[2].y),
                                Abs(int64_t{p[1].y} - 2 * int64_t{p[2].y} + p[3].y)});
    // The distance from curve to polyline is bounded by 3m / (4 * 4^k) per axis, so n is the value
    // 4^k has to reach, rounded up. The branches for large values drop the factor 3/4, which can
    // only deepen the result. With m = 1000 and eps = 10, n is 75, and k = 4 since 64 < 75 <= 256.
    int64_t n = 0;
    if (m <= 536870911 && 4 * int64_t{eps} <= 536870911)
        n = (3 * m + 4 * int64_t{eps} - 1) / (4 * int64_t{eps});
    else if (m + eps <= INT32_MAX)
        n = (m + eps - 1) / eps;
    else
        n = m / eps + 1;
    if (n == 0)
        return 0;
    int32_t k = 0;
    for (int64_t power = 1; power < n; power *= 4)
        ++k;
    if (k > IPLBC3DEPTHMAX)
        raise1(kPlanarPrecondition, "(\"iplbc3dph\", k <= IPLBC3DEPTHMAX)");
    return k;
}

iplbc3state* iplbc3set(iplbc3state* state, int32_t k, const bc3& b)
{
    // SetUp1 shifts left by 32 - 3k, which is 2 at k = 10 and would be negative at k = 11.
    if (!(0 <= k && k <= IPLBC3DEPTH1))
        raise1(kPlanarPrecondition, "(\"iplbc3set\", 0 <= k && k <= IPLBC3DEPTH1)");
    if (!iplpntinrange(b.p, 4))
        raise1(kPlanarPrecondition, "(\"iplbc3set\", |c| <= IPLPNTMAXCD)");
    for (int axis = 0; axis < 2; ++axis) {
        auto c = [&](int i) { return int64_t{axis == 0 ? b.p[i].x : b.p[i].y}; };
        SetUp1(c(0), c(1), c(2), c(3), k, &state->v[axis], &state->v[2 + axis], &state->v[4 + axis],
               &state->v[6 + axis]);
    }
    return state;
}

void iplbc3pnts(iplbc3state* state, int32_t count, iplpnt* out)
{
    int64_t* v = state->v;
    for (int32_t i = 0; i < count; ++i) {
        // The half that SetUp1 added turns the floor of this shift into rounding half up: 2.5 is
        // held as 3.0 and gives 3, -2.5 is held as -2.0 and gives -2.
        out[i] = {static_cast<int32_t>(v[0] >> 32), static_cast<int32_t>(v[1] >> 32)};
        for (int axis = 0; axis < 2; ++axis) {
            // Each difference is added before it is itself advanced; the reverse order would step
            // with the next point's differences. From value 0 and differences 1, 6, 6 the values
            // run 0, 1, 8. The state ends one step past the last point written, so another call
            // carries on from there.
            v[axis] += v[2 + axis];
            v[2 + axis] += v[4 + axis];
            v[4 + axis] += v[6 + axis];
        }
    }
}

const bc3& iplbc3rep1(const bc3& b, int32_t na, int32_t da, int32_t nb, int32_t db, bc3* out)
{
    // The parameters may come in either order: t0 > t1 yields the part run backwards, and t0 = t1
    // a single point.
    if (!(0 <= na && na <= da && 0 < da && 0 <= nb && nb <= db && 0 < db))
        raise1(kPlanarPrecondition, "(\"iplbc3rep1\", 0 <= n0 && n0 <= d0 && 0 < d0 && 0 <= n1 && n1 <= d1 && 0 < d1)");
    Blossom(
        b, [&](const iplpnt& p, const iplpnt& q, int which) { return which == 0 ? Lerp(p, q, na, da) : Lerp(p, q, nb, db); },
        out);
    return b;
}

void iplbc3rep(const bc3& b, int32_t k, const iplpvl& s, const iplpvl& e, bc3* out)
{
    const int32_t c = int32_t{1} << k;
    const bool sStart = s.i == 0 && iplpvltyp(s) == 0;
    const bool eEnd = e.i == c - 1 && iplpvltyp(e) == 1;
    const bool eStart = e.i == 0 && iplpvltyp(e) == 0;
    const bool sEnd = s.i == c - 1 && iplpvltyp(s) == 1;
    if (sStart && eEnd) {
        *out = b;
        return;
    }
    // The whole curve backwards is the same controls in reverse, with no interpolation. Here out
    // must not be b, because p[0] is overwritten before it is read.
    if (eStart && sEnd) {
        out->p[0] = b.p[3];
        out->p[1] = b.p[2];
        out->p[2] = b.p[1];
        out->p[3] = b.p[0];
        return;
    }
    Blossom(
        b, [&](const iplpnt& p, const iplpnt& q, int which) { return LerpAt(p, q, which == 0 ? s : e, c); }, out);
}

void iplbc3flatten(const bc3& b, int32_t k, iplpnt* out)
{
    iplbc3state state;
    if (k <= IPLBC3DEPTH1) {
        iplbc3set(&state, k, b);
        iplbc3pnts(&state, (int32_t{1} << k) + 1, out);
        return;
    }
    const int32_t g = int32_t{1} << (k - IPLBC3DEPTH1);
    for (int32_t h = 0; h < g; ++h) {
        bc3 piece;
        iplbc3rep1(b, h, g, h + 1, g, &piece);
        iplbc3set(&state, IPLBC3DEPTH1, piece);
        // Every piece writes 1025 points but starts only 1024 after the one before, so it rewrites
        // the shared point. Both pieces cut there at the same fraction with the same
        // interpolations, so the two values agree.
        iplbc3pnts(&state, (int32_t{1} << IPLBC3DEPTH1) + 1, out + (static_cast<size_t>(h) << IPLBC3DEPTH1));
    }
}

} // namespace skirtline::planar

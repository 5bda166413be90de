// Vector paths of the forward DCT and quantisation, one source built for
// each instruction set. The row pass runs on the transposed block (rows in
// the lanes), the column pass on the block by rows (columns in the lanes),
// with the plain path's integer arithmetic, lanes wrapping as it wraps.
// Quantisation divides exactly: an estimate from single-precision floats,
// raised a little, is the quotient or one above it (the quotients stay below
// 2^17), and the sign of the remainder makes it the plain path's truncating
// division.
// Trap: quantised values stay within +-2100 for every sample value, so the
// saturating narrowing to 16 bits cuts nothing the plain path keeps.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Required/Squeezel/codec/JpegFdctSimd.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "Required/Squeezel/codec/JpegEncodeKernels.h"
#include "Required/Squeezel/codec/JpegEncodeState.h"
#include "Required/Squeezel/codec/JpegSimdBlock-inl.h"
#include "Required/Squeezel/codec/JpegZigzag.h"

HWY_BEFORE_NAMESPACE();
namespace squeezel::encode::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

FdctKernels Kernels() { return {kPlainEncodeKernels.transform8, kPlainEncodeKernels.transform16, kPlainEncodeKernels.nonzero}; }

#else

namespace block = squeezel::HWY_NAMESPACE::block;
using block::Block;
using block::D;
using block::N;
using block::V;
using block::W;

// Row pass for 8-bit samples: five products per row.
HWY_INLINE void RowPass8(V& x0, V& x1, V& x2, V& x3, V& x4, V& x5, V& x6, V& x7)
{
    const D d;
    const V a = hn::Add(x0, x7), f = hn::Add(x3, x4);
    const V odd = hn::Add(hn::Add(x1, x6), hn::Add(x2, x5));
    const V y0 = hn::ShiftLeft<16>(hn::Add(hn::Add(a, f), odd));
    const V y4 = hn::ShiftLeft<16>(hn::Sub(hn::Add(a, f), odd));
    const V h = hn::Mul(hn::Sub(hn::Add(hn::Add(x1, x6), a), hn::Add(hn::Add(x2, x5), f)), hn::Set(d, 46336));
    const V af = hn::ShiftLeft<16>(hn::Sub(a, f));
    const V l = hn::Sub(x0, x7);
    const V m = hn::Mul(hn::Sub(hn::Add(x2, x1), hn::Add(x5, x6)), hn::Set(d, 46336));
    const V lk = hn::ShiftLeft<16>(l);
    const V n = hn::Sub(lk, m);
    const V r = hn::Sub(hn::Add(x2, x3), hn::Add(x5, x4));
    const V x16 = hn::Sub(hn::Add(x1, l), x6);
    const V t = hn::Mul(hn::Sub(x16, r), hn::Set(d, 25080));
    const V r2 = hn::Sub(hn::Mul(r, hn::Set(d, 35464)), t);
    const V m2 = hn::Add(m, lk);
    const V l2 = hn::Sub(hn::Mul(x16, hn::Set(d, 85632)), t);
    x0 = y0;
    x4 = y4;
    x2 = hn::Add(af, h);
    x6 = hn::Sub(af, h);
    x3 = hn::Sub(n, r2);
    x5 = hn::Add(n, r2);
    x1 = hn::Add(m2, l2);
    x7 = hn::Sub(m2, l2);
}

// Row pass for 16-bit samples: shifts and small products.
HWY_INLINE void RowPass16(V& x0, V& x1, V& x2, V& x3, V& x4, V& x5, V& x6, V& x7)
{
    const D d;
    const V o = hn::Add(x3, x4), a = hn::Add(x0, x7);
    const V odd = hn::Add(hn::Add(x1, x6), hn::Add(x2, x5));
    const V y0 = hn::ShiftLeft<8>(hn::Add(hn::Add(a, o), odd));
    const V y4 = hn::ShiftLeft<8>(hn::Sub(hn::Add(a, o), odd));
    const V t = hn::Mul(hn::Sub(hn::Add(hn::Add(x1, x6), a), hn::Add(hn::Add(x2, x5), o)), hn::Set(d, 181));
    const V ao = hn::ShiftLeft<8>(hn::Sub(a, o));
    const V u = hn::Sub(hn::Add(x1, x0), hn::Add(x6, x7));
    const V v = hn::Sub(hn::Add(x2, x3), hn::Add(x5, x4));
    const V w = hn::ShiftLeft<8>(hn::Sub(x0, x7));
    const V p = hn::Mul(hn::Sub(hn::Add(x2, x1), hn::Add(x5, x6)), hn::Set(d, 181));
    const V uv = hn::Sub(u, v);
    const V b = hn::Sub(hn::Mul(uv, hn::Set(d, 98)), hn::ShiftRight<5>(uv));
    const V vb = hn::Sub(hn::Add(hn::Mul(v, hn::Set(d, 138)), hn::ShiftRight<5>(hn::Mul(v, hn::Set(d, 17)))), b);
    const V u2 = hn::Sub(hn::Sub(hn::Mul(u, hn::Set(d, 335)), hn::ShiftRight<1>(u)), b);
    const V wp = hn::Add(w, p);
    x0 = y0;
    x4 = y4;
    x2 = hn::Add(ao, t);
    x6 = hn::Sub(ao, t);
    x3 = hn::Sub(hn::Sub(w, p), vb);
    x5 = hn::Sub(hn::Add(w, vb), p);
    x1 = hn::Add(wp, u2);
    x7 = hn::Sub(wp, u2);
}

// Column pass: shift-add arithmetic only.
HWY_INLINE void ColumnPass(V& x0, V& x1, V& x2, V& x3, V& x4, V& x5, V& x6, V& x7)
{
    using block::MulA, block::MulB, block::MulC, block::MulD;
    const V o = hn::Add(x0, x7), r = hn::Add(x3, x4);
    const V odd = hn::Add(hn::Add(x1, x6), hn::Add(x2, x5));
    const V y0 = hn::Add(hn::Add(o, r), odd);
    const V y4 = hn::Sub(hn::Add(o, r), odd);
    const V t = MulA(hn::Sub(hn::Add(hn::Add(x1, x6), o), hn::Add(hn::Add(x2, x5), r)));
    const V d0 = hn::Sub(x0, x7), d1 = hn::Sub(x1, x6), d2 = hn::Sub(x2, x5);
    const V u = MulA(hn::Add(d1, d2));
    const V g = hn::Add(d1, d0);
    const V l = hn::Sub(hn::Add(d2, x3), x4);
    const V v = MulB(hn::Sub(g, l));
    const V l2 = hn::Sub(MulC(l), v);
    const V g2 = hn::Sub(hn::Add(g, MulD(g)), v);
    const V du = hn::Add(d0, u);
    x0 = y0;
    x4 = y4;
    x2 = hn::Add(hn::Sub(o, r), t);
    x6 = hn::Sub(hn::Sub(o, r), t);
    x3 = hn::Sub(hn::Sub(d0, u), l2);
    x5 = hn::Sub(hn::Add(d0, l2), u);
    x1 = hn::Add(du, g2);
    x7 = hn::Sub(du, g2);
}

// Quantisation of the coefficients d at natural positions at onwards, as
// many as the vector holds: 0 inside the dead zone (|d| < threshold, the DC
// excepted), otherwise (|d| + q) / 2q truncated with d's sign.
template <class DQ> HWY_INLINE hn::Vec<DQ> Quantise(DQ d, hn::Vec<DQ> v, const ScaledQuantTable& t, int at)
{
    using VQ = hn::Vec<DQ>;
    const hn::Rebind<float, DQ> df;
    const hn::RebindToUnsigned<DQ> du;
    const auto q = hn::BitCast(du, hn::LoadU(d, t.qNatural + at));
    const auto th = hn::BitCast(du, hn::LoadU(d, t.thresholdNatural + at));
    const VQ twice = hn::BitCast(d, hn::Add(q, q));
    // The dead zone is -threshold <= d < threshold: d ^ s (s all ones for
    // negative d) is d, or -d - 1, and reaches the threshold exactly outside.
    const VQ sign = hn::ShiftRight<31>(v);
    const VQ below = hn::Xor(v, sign);
    auto coded = hn::Not(hn::Lt(below, hn::BitCast(d, th)));
    if (at == 0)
        coded = hn::Or(coded, hn::FirstN(d, 1));
    // n = |d| + q, below 2^32: its half converts to float exactly enough.
    const auto n = hn::Add(hn::BitCast(du, hn::Sub(below, sign)), q);
    const VQ half = hn::BitCast(d, hn::ShiftRight<1>(n));
    // The estimate errs by under 0.03; raised by 1/16 it truncates to the
    // quotient or one above it, which the remainder's sign corrects.
    const auto estimate
        = hn::MulAdd(hn::ConvertTo(df, half), hn::LoadU(df, t.reciprocalNatural + at), hn::Set(df, 0.0625f));
    VQ k = hn::ConvertTo(d, estimate);
    const VQ rest = hn::Sub(hn::BitCast(d, n), hn::Mul(k, twice));
    k = hn::Add(k, hn::ShiftRight<31>(rest)); // -1 where the remainder went negative
    // d's sign: (k ^ s) - s.
    return hn::IfThenElseZero(coded, hn::Sub(hn::Xor(k, sign), sign));
}

// Byte shuffles that gather zig-zag positions 8j..8j+7 from natural row r
// (16-bit lanes; 0x80 where another row supplies the lane).
struct ZigzagShuffles {
    uint8_t index[8][8][16];
    uint8_t rows[8]; // bit r: row r supplies a lane of output j
};

constexpr ZigzagShuffles MakeZigzagShuffles()
{
    ZigzagShuffles z{};
    for (int j = 0; j < 8; ++j)
        for (int r = 0; r < 8; ++r)
            for (int i = 0; i < 8; ++i) {
                const int natural = kZigzagToNatural[8 * j + i];
                const bool here = natural / 8 == r;
                z.index[j][r][2 * i] = here ? static_cast<uint8_t>(2 * (natural % 8)) : 0x80;
                z.index[j][r][2 * i + 1] = here ? static_cast<uint8_t>(2 * (natural % 8) + 1) : 0x80;
                if (here)
                    z.rows[j] |= static_cast<uint8_t>(1 << r);
            }
    return z;
}

alignas(16) constexpr ZigzagShuffles kZigzag = MakeZigzagShuffles();

using D16 = hn::Full128<int16_t>; // one natural row of 16-bit coefficients
using D8 = hn::Full128<uint8_t>;

// Row r of the block quantised and narrowed to one vector of 16-bit lanes.
template <int Halves> HWY_INLINE hn::Vec<D8> QuantisedRow(const V (&row)[Halves], const ScaledQuantTable& t, int at)
{
    const hn::Rebind<int16_t, D> d16;
    if constexpr (Halves == 1) {
        return hn::BitCast(D8(), hn::DemoteTo(d16, Quantise(D(), row[0], t, at)));
    } else {
        const auto low = hn::DemoteTo(d16, Quantise(D(), row[0], t, at));
        const auto high = hn::DemoteTo(d16, Quantise(D(), row[1], t, at + N));
        return hn::BitCast(D8(), hn::Combine(D16(), high, low));
    }
}

template <int J, int R> HWY_INLINE void Gather(const hn::Vec<D8> (&rows)[8], hn::Vec<D8>& out)
{
    if constexpr ((kZigzag.rows[J] >> R) & 1)
        out = hn::Or(out, hn::TableLookupBytesOr0(rows[R], hn::Load(D8(), kZigzag.index[J][R])));
}

template <int J> HWY_INLINE void StoreZigzagPart(const hn::Vec<D8> (&rows)[8], int16_t* out)
{
    hn::Vec<D8> v = hn::Zero(D8());
    Gather<J, 0>(rows, v), Gather<J, 1>(rows, v), Gather<J, 2>(rows, v), Gather<J, 3>(rows, v);
    Gather<J, 4>(rows, v), Gather<J, 5>(rows, v), Gather<J, 6>(rows, v), Gather<J, 7>(rows, v);
    hn::StoreU(hn::BitCast(D16(), v), D16(), out + 8 * J);
}

uint64_t Nonzero(const int16_t* coef)
{
#if HWY_TARGET == HWY_AVX3
    const __m512i low = _mm512_loadu_si512(coef), high = _mm512_loadu_si512(coef + 32);
    return static_cast<uint64_t>(_mm512_test_epi16_mask(low, low))
        | static_cast<uint64_t>(_mm512_test_epi16_mask(high, high)) << 32;
#else
    const D16 d;
    uint64_t mask = 0;
    for (int j = 0; j < 8; ++j) {
        uint8_t bits[8] = {};
        hn::StoreMaskBits(d, hn::Ne(hn::LoadU(d, coef + 8 * j), hn::Zero(d)), bits);
        mask |= static_cast<uint64_t>(bits[0]) << (8 * j);
    }
    return mask;
#endif
}

// The zig-zag reorder; answers the map of the non-zero coefficients.
#if HWY_TARGET == HWY_AVX3
// AVX-512BW permutes 16-bit lanes across two vectors: the natural rows 0 to
// 3 and 4 to 7 give zig-zag positions 0 to 31 and 32 to 63 in one step each.
struct ZigzagLanes {
    alignas(64) uint16_t lane[64];
};

constexpr ZigzagLanes MakeZigzagLanes()
{
    ZigzagLanes z{};
    for (int k = 0; k < 64; ++k)
        z.lane[k] = kZigzagToNatural[k];
    return z;
}

constexpr ZigzagLanes kZigzagLanes = MakeZigzagLanes();

// Quantises the block two rows to a vector and reorders it.
HWY_INLINE uint64_t QuantiseInZigzag(const Block& b, const ScaledQuantTable& t, int16_t* out)
{
    const hn::Full512<int32_t> d32;
    const hn::Full256<int16_t> d256;
    const hn::Full512<int16_t> d512;
    hn::Vec<hn::Full256<int16_t>> pairs[4];
    for (int p = 0; p < 4; ++p) {
        const auto rows = hn::Combine(d32, b.row[2 * p + 1][0], b.row[2 * p][0]);
        pairs[p] = hn::DemoteTo(d256, Quantise(d32, rows, t, 16 * p));
    }
    const auto low = hn::Combine(d512, pairs[1], pairs[0]);
    const auto high = hn::Combine(d512, pairs[3], pairs[2]);
    const __m512i z0 = _mm512_permutex2var_epi16(low.raw, _mm512_load_si512(kZigzagLanes.lane), high.raw);
    const __m512i z1 = _mm512_permutex2var_epi16(low.raw, _mm512_load_si512(kZigzagLanes.lane + 32), high.raw);
    _mm512_storeu_si512(out, z0);
    _mm512_storeu_si512(out + 32, z1);
    return static_cast<uint64_t>(_mm512_test_epi16_mask(z0, z0))
        | static_cast<uint64_t>(_mm512_test_epi16_mask(z1, z1)) << 32;
}
#else
// Quantises the block row by row, narrows and reorders it.
HWY_INLINE uint64_t QuantiseInZigzag(const Block& b, const ScaledQuantTable& t, int16_t* out)
{
    hn::Vec<D8> rows[8];
    for (int r = 0; r < 8; ++r)
        rows[r] = QuantisedRow<W>(b.row[r], t, r * 8);
    StoreZigzagPart<0>(rows, out), StoreZigzagPart<1>(rows, out), StoreZigzagPart<2>(rows, out);
    StoreZigzagPart<3>(rows, out), StoreZigzagPart<4>(rows, out), StoreZigzagPart<5>(rows, out);
    StoreZigzagPart<6>(rows, out), StoreZigzagPart<7>(rows, out);
    return Nonzero(out);
}
#endif

template <bool Sixteen, class Sample>
HWY_INLINE void TransformBlock(const Sample* HWY_RESTRICT in, ptrdiff_t stride, const ScaledQuantTable& t, QuantBlock& out)
{
    const D d;
    const hn::Rebind<Sample, D> ds;
    Block b;
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < W; ++h)
            b.row[r][h] = hn::BitCast(d, hn::PromoteTo(hn::RebindToUnsigned<D>(), hn::LoadU(ds, in + r * stride + h * N)));
    // Rows in the lanes for the row pass, then back for the column pass.
    block::Transpose(b);
    for (int h = 0; h < W; ++h) {
        auto& r = b.row;
        if constexpr (Sixteen)
            RowPass16(r[0][h], r[1][h], r[2][h], r[3][h], r[4][h], r[5][h], r[6][h], r[7][h]);
        else
            RowPass8(r[0][h], r[1][h], r[2][h], r[3][h], r[4][h], r[5][h], r[6][h], r[7][h]);
    }
    block::Transpose(b);
    for (int h = 0; h < W; ++h) {
        auto& r = b.row;
        ColumnPass(r[0][h], r[1][h], r[2][h], r[3][h], r[4][h], r[5][h], r[6][h], r[7][h]);
    }
    b.row[0][0] = hn::Sub(b.row[0][0], hn::IfThenElseZero(hn::FirstN(d, 1), hn::Set(d, 1 << 29)));
    // Quantised, narrowed to 16 bits, reordered into zig-zag order; positions
    // to code: up to the last non-zero coefficient after the DC.
    const uint64_t ac = QuantiseInZigzag(b, t, out.coef) & ~uint64_t{1};
    out.count = static_cast<int16_t>(ac ? 64 - __builtin_clzll(ac) : 1);
}

template <bool Sixteen, class Sample>
void Transform(const Sample* HWY_RESTRICT in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out)
{
    for (int i = 0; i < blocks; ++i)
        TransformBlock<Sixteen>(in + 8 * i, stride, t, out[i]);
}

void Transform8(const uint8_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out)
{
    Transform<false>(in, stride, blocks, t, out);
}

void Transform16(const uint16_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out)
{
    Transform<true>(in, stride, blocks, t, out);
}

FdctKernels Kernels() { return {Transform8, Transform16, Nonzero}; }

#endif

} // namespace
} // namespace squeezel::encode::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace squeezel::encode {

HWY_EXPORT(Kernels);

FdctKernels ChosenFdctKernels() { return HWY_DYNAMIC_DISPATCH(Kernels)(); }

} // namespace squeezel::encode
#endif

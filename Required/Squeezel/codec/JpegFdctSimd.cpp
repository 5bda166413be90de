// Vector paths of the forward DCT and quantisation, one source built for
// each instruction set. 8-bit samples take the 16-bit transform of
// JpegFdctNarrow.h, a block row to each 128-bit block of the vectors. For
// 16-bit samples the row pass runs on the transposed block (rows in the
// lanes), the column pass on the block by rows (columns in the lanes),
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

FdctKernels Kernels() { return {kPlainEncodeKernels.transform8, kPlainEncodeKernels.transform16}; }

#else

namespace block = squeezel::HWY_NAMESPACE::block;
using block::Block;
using block::D;
using block::N;
using block::V;
using block::W;

// Row pass for 16-bit samples: shifts and small products.
template <class VX> HWY_INLINE void RowPass16(VX& x0, VX& x1, VX& x2, VX& x3, VX& x4, VX& x5, VX& x6, VX& x7)
{
    const hn::DFromV<VX> d;
    const VX o = hn::Add(x3, x4), a = hn::Add(x0, x7);
    const VX odd = hn::Add(hn::Add(x1, x6), hn::Add(x2, x5));
    const VX y0 = hn::ShiftLeft<8>(hn::Add(hn::Add(a, o), odd));
    const VX y4 = hn::ShiftLeft<8>(hn::Sub(hn::Add(a, o), odd));
    const VX t = hn::Mul(hn::Sub(hn::Add(hn::Add(x1, x6), a), hn::Add(hn::Add(x2, x5), o)), hn::Set(d, 181));
    const VX ao = hn::ShiftLeft<8>(hn::Sub(a, o));
    const VX u = hn::Sub(hn::Add(x1, x0), hn::Add(x6, x7));
    const VX v = hn::Sub(hn::Add(x2, x3), hn::Add(x5, x4));
    const VX w = hn::ShiftLeft<8>(hn::Sub(x0, x7));
    const VX p = hn::Mul(hn::Sub(hn::Add(x2, x1), hn::Add(x5, x6)), hn::Set(d, 181));
    const VX uv = hn::Sub(u, v);
    const VX b = hn::Sub(hn::Mul(uv, hn::Set(d, 98)), hn::ShiftRight<5>(uv));
    const VX vb = hn::Sub(hn::Add(hn::Mul(v, hn::Set(d, 138)), hn::ShiftRight<5>(hn::Mul(v, hn::Set(d, 17)))), b);
    const VX u2 = hn::Sub(hn::Sub(hn::Mul(u, hn::Set(d, 335)), hn::ShiftRight<1>(u)), b);
    const VX wp = hn::Add(w, p);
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
template <class VX> HWY_INLINE void ColumnPass(VX& x0, VX& x1, VX& x2, VX& x3, VX& x4, VX& x5, VX& x6, VX& x7)
{
    using block::MulA, block::MulB, block::MulC, block::MulD;
    const VX o = hn::Add(x0, x7), r = hn::Add(x3, x4);
    const VX odd = hn::Add(hn::Add(x1, x6), hn::Add(x2, x5));
    const VX y0 = hn::Add(hn::Add(o, r), odd);
    const VX y4 = hn::Sub(hn::Add(o, r), odd);
    const VX t = MulA(hn::Sub(hn::Add(hn::Add(x1, x6), o), hn::Add(hn::Add(x2, x5), r)));
    const VX d0 = hn::Sub(x0, x7), d1 = hn::Sub(x1, x6), d2 = hn::Sub(x2, x5);
    const VX u = MulA(hn::Add(d1, d2));
    const VX g = hn::Add(d1, d0);
    const VX l = hn::Sub(hn::Add(d2, x3), x4);
    const VX v = MulB(hn::Sub(g, l));
    const VX l2 = hn::Sub(MulC(l), v);
    const VX g2 = hn::Sub(hn::Add(g, MulD(g)), v);
    const VX du = hn::Add(d0, u);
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
// The same with the scaled quantisers, thresholds and reciprocals in
// vectors, and the lanes coded whatever their size (the DC) in a mask.
template <class DQ, class VU, class VF, class M>
HWY_INLINE hn::Vec<DQ> QuantiseWith(DQ d, hn::Vec<DQ> v, VU q, hn::Vec<DQ> th, VF reciprocal, M always)
{
    using VQ = hn::Vec<DQ>;
    const hn::Rebind<float, DQ> df;
    const hn::RebindToUnsigned<DQ> du;
    const VQ twice = hn::BitCast(d, hn::Add(q, q));
    // The dead zone is -threshold <= d < threshold: d ^ s (s all ones for
    // negative d) is d, or -d - 1, and reaches the threshold exactly outside.
    const VQ sign = hn::ShiftRight<31>(v);
    const VQ below = hn::Xor(v, sign);
    const auto coded = hn::Or(hn::Not(hn::Lt(below, th)), always);
    // n = |d| + q, below 2^32: its half converts to float exactly enough.
    const auto n = hn::Add(hn::BitCast(du, hn::Sub(below, sign)), q);
    const VQ half = hn::BitCast(d, hn::ShiftRight<1>(n));
    // The estimate errs by under 0.03; raised by 1/16 it truncates to the
    // quotient or one above it, which the remainder's sign corrects.
    const auto estimate = hn::MulAdd(hn::ConvertTo(df, half), reciprocal, hn::Set(df, 0.0625f));
    VQ k = hn::ConvertTo(d, estimate);
    const VQ rest = hn::Sub(hn::BitCast(d, n), hn::Mul(k, twice));
    k = hn::Add(k, hn::ShiftRight<31>(rest)); // -1 where the remainder went negative
    // d's sign: (k ^ s) - s.
    return hn::IfThenElseZero(coded, hn::Sub(hn::Xor(k, sign), sign));
}

// Quantisation of the coefficients d at natural positions at onwards, as
// many as the vector holds: 0 inside the dead zone (|d| < threshold, the DC
// excepted), otherwise (|d| + q) / 2q truncated with d's sign.
template <class DQ> HWY_INLINE hn::Vec<DQ> Quantise(DQ d, hn::Vec<DQ> v, const ScaledQuantTable& t, int at)
{
    const auto q = hn::BitCast(hn::RebindToUnsigned<DQ>(), hn::LoadU(d, t.qNatural + at));
    const auto th = hn::LoadU(d, t.thresholdNatural + at);
    const auto reciprocal = hn::LoadU(hn::Rebind<float, DQ>(), t.reciprocalNatural + at);
    return QuantiseWith(d, v, q, th, reciprocal, hn::FirstN(d, at == 0 ? 1 : 0));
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

// Bit k set where coefficient k is not zero. The saturating narrowing to
// bytes keeps every non-zero value non-zero.
HWY_INLINE uint64_t Nonzero(const int16_t* coef)
{
#if HWY_TARGET == HWY_AVX3
    const __m512i low = _mm512_loadu_si512(coef), high = _mm512_loadu_si512(coef + 32);
    return static_cast<uint64_t>(_mm512_test_epi16_mask(low, low))
        | static_cast<uint64_t>(_mm512_test_epi16_mask(high, high)) << 32;
#elif HWY_TARGET == HWY_AVX2
    auto half = [coef](int at) {
        const auto* p = reinterpret_cast<const __m256i*>(coef + at);
        // packs interleaves the two sources by 128-bit halves; the permute
        // restores the coefficients' order.
        const __m256i bytes = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(_mm256_loadu_si256(p), _mm256_loadu_si256(p + 1)), 0xD8);
        return ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256())));
    };
    return half(0) | static_cast<uint64_t>(half(32)) << 32;
#elif HWY_TARGET == HWY_SSE4
    uint64_t mask = 0;
    for (int j = 0; j < 4; ++j) {
        const auto* p = reinterpret_cast<const __m128i*>(coef + 16 * j);
        const __m128i bytes = _mm_packs_epi16(_mm_loadu_si128(p), _mm_loadu_si128(p + 1));
        const auto zero = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        mask |= static_cast<uint64_t>(~zero & 0xFFFFu) << (16 * j);
    }
    return mask;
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
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r)
        rows[r] = QuantisedRow<W>(b.row[r], t, r * 8);
    StoreZigzagPart<0>(rows, out), StoreZigzagPart<1>(rows, out), StoreZigzagPart<2>(rows, out);
    StoreZigzagPart<3>(rows, out), StoreZigzagPart<4>(rows, out), StoreZigzagPart<5>(rows, out);
    StoreZigzagPart<6>(rows, out), StoreZigzagPart<7>(rows, out);
    return Nonzero(out);
}
#endif

template <class Sample>
HWY_INLINE void TransformBlock(const Sample* HWY_RESTRICT in, ptrdiff_t stride, const ScaledQuantTable& t, QuantBlock& out)
{
    const D d;
    const hn::Rebind<Sample, D> ds;
    Block b;
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < W; ++h)
            b.row[r][h] = hn::BitCast(d, hn::PromoteTo(hn::RebindToUnsigned<D>(), hn::LoadU(ds, in + r * stride + h * N)));
    // Rows in the lanes for the row pass, then back for the column pass.
    block::Transpose(b);
    for (int h = 0; h < W; ++h) {
        auto& r = b.row;
        RowPass16(r[0][h], r[1][h], r[2][h], r[3][h], r[4][h], r[5][h], r[6][h], r[7][h]);
    }
    block::Transpose(b);
    for (int h = 0; h < W; ++h) {
        auto& r = b.row;
        ColumnPass(r[0][h], r[1][h], r[2][h], r[3][h], r[4][h], r[5][h], r[6][h], r[7][h]);
    }
    b.row[0][0] = hn::Sub(b.row[0][0], hn::IfThenElseZero(hn::FirstN(d, 1), hn::Set(d, 1 << 29)));
    // Quantised, narrowed to 16 bits, reordered into zig-zag order and mapped.
    out.map = QuantiseInZigzag(b, t, out.coef);
}

#if HWY_TARGET == HWY_AVX3
// Two blocks side by side in 16 lanes: row r of the pair is [A_r | B_r].
using D2 = hn::Full512<int32_t>;
using V2 = hn::Vec<D2>;

// 64-bit lane indices that join two vectors' 128-bit blocks: the first and
// third blocks of each (lo), or the second and fourth (hi), alternately.
alignas(64) constexpr int64_t kJoinLow[8] = {0, 1, 8, 9, 4, 5, 12, 13};
alignas(64) constexpr int64_t kJoinHigh[8] = {2, 3, 10, 11, 6, 7, 14, 15};
// The first blocks of two vectors, then their third ones (lo), or the second
// and fourth blocks (hi).
alignas(64) constexpr int64_t kPickLow[8] = {0, 1, 4, 5, 8, 9, 12, 13};
alignas(64) constexpr int64_t kPickHigh[8] = {2, 3, 6, 7, 10, 11, 14, 15};

HWY_INLINE V2 Permute64(V2 a, const int64_t* index, V2 b)
{
    return V2{_mm512_permutex2var_epi64(a.raw, _mm512_load_si512(index), b.raw)};
}

// Both blocks transposed: afterwards r[j] holds column j of every row of A,
// then of B.
HWY_INLINE void TransposePair(V2 (&r)[8])
{
    for (int half = 0; half < 8; half += 4)
        block::Transpose4(r[half], r[half + 1], r[half + 2], r[half + 3]);
    V2 columns[8];
    for (int j = 0; j < 4; ++j) {
        columns[j] = Permute64(r[j], kJoinLow, r[j + 4]);
        columns[j + 4] = Permute64(r[j], kJoinHigh, r[j + 4]);
    }
    for (int j = 0; j < 8; ++j)
        r[j] = columns[j];
}

// The pair's coefficients quantised, reordered and stored as two blocks.
HWY_INLINE void QuantisePair(const V2 (&rows)[8], const ScaledQuantTable& t, QuantBlock& a, QuantBlock& b)
{
    const D2 d;
    const hn::Full256<int32_t> d8;
    const hn::Full256<int16_t> d256;
    const hn::Full512<int16_t> d512;
    const hn::Rebind<float, D2> df;
    const hn::Full256<float> df8;
    // Both blocks' DC lanes are always coded.
    const auto dc = hn::Or(hn::FirstN(d, 1), hn::AndNot(hn::FirstN(d, 8), hn::FirstN(d, 9)));
    hn::Vec<decltype(d256)> narrowed[8];
    for (int r = 0; r < 8; ++r) {
        const int at = 8 * r;
        const auto q = hn::BitCast(hn::RebindToUnsigned<D2>(),
            hn::Combine(d, hn::LoadU(d8, t.qNatural + at), hn::LoadU(d8, t.qNatural + at)));
        const V2 th = hn::Combine(d, hn::LoadU(d8, t.thresholdNatural + at), hn::LoadU(d8, t.thresholdNatural + at));
        const auto reciprocal
            = hn::Combine(df, hn::LoadU(df8, t.reciprocalNatural + at), hn::LoadU(df8, t.reciprocalNatural + at));
        narrowed[r] = hn::DemoteTo(d256, QuantiseWith(d, rows[r], q, th, reciprocal, r == 0 ? dc : hn::FirstN(d, 0)));
    }
    auto join = [&](int r) { return hn::BitCast(D2(), hn::Combine(d512, narrowed[r + 1], narrowed[r])); };
    const V2 z01 = join(0), z23 = join(2), z45 = join(4), z67 = join(6);
    QuantBlock* blocks[2] = {&a, &b};
    const int64_t* picks[2] = {kPickLow, kPickHigh};
    for (int i = 0; i < 2; ++i) {
        const V2 low = Permute64(z01, picks[i], z23), high = Permute64(z45, picks[i], z67);
        const __m512i z0 = _mm512_permutex2var_epi16(low.raw, _mm512_load_si512(kZigzagLanes.lane), high.raw);
        const __m512i z1 = _mm512_permutex2var_epi16(low.raw, _mm512_load_si512(kZigzagLanes.lane + 32), high.raw);
        _mm512_storeu_si512(blocks[i]->coef, z0);
        _mm512_storeu_si512(blocks[i]->coef + 32, z1);
        blocks[i]->map = static_cast<uint64_t>(_mm512_test_epi16_mask(z0, z0))
            | static_cast<uint64_t>(_mm512_test_epi16_mask(z1, z1)) << 32;
    }
}

template <class Sample>
HWY_INLINE void TransformPair(const Sample* HWY_RESTRICT in, ptrdiff_t stride, const ScaledQuantTable& t, QuantBlock* out)
{
    const D2 d;
    const hn::Rebind<Sample, D2> ds;
    V2 r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = hn::BitCast(d, hn::PromoteTo(hn::RebindToUnsigned<D2>(), hn::LoadU(ds, in + i * stride)));
    TransposePair(r);
    RowPass16(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    TransposePair(r);
    ColumnPass(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    // The level shift of both DC coefficients (lanes 0 and 8 of row 0).
    const auto dcLanes = hn::Or(hn::FirstN(d, 1), hn::AndNot(hn::FirstN(d, 8), hn::FirstN(d, 9)));
    r[0] = hn::Sub(r[0], hn::IfThenElseZero(dcLanes, hn::Set(d, 1 << 29)));
    QuantisePair(r, t, out[0], out[1]);
}
#endif

template <class Sample>
void Transform(const Sample* HWY_RESTRICT in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out)
{
    int i = 0;
#if HWY_TARGET == HWY_AVX3
    for (; i + 2 <= blocks; i += 2)
        TransformPair(in + 8 * i, stride, t, out + i);
#endif
    for (; i < blocks; ++i)
        TransformBlock(in + 8 * i, stride, t, out[i]);
}

// The 8-bit samples' 16-bit transform (JpegFdctNarrow.h): each 128-bit
// block of a vector holds one row of one 8 x 8 block, so a vector carries
// the rows of G blocks side by side, as they lie in the sample rows; the
// transposes interleave within 128-bit blocks only.
using DN = hn::ScalableTag<int16_t>;
using VN = hn::Vec<DN>;
constexpr int G = static_cast<int>(hn::MaxLanes(DN())) / 8;

#include "Required/Squeezel/codec/JpegFdctNarrowButterfly-inl.h"

struct VectorOps {
    static VN Add(VN a, VN b) { return hn::Add(a, b); }
    static VN Sub(VN a, VN b) { return hn::Sub(a, b); }
    static VN Mul(VN x, int16_t c) { return hn::MulFixedPoint15(x, hn::Set(DN(), c)); }
};

// Transposes the 8 x 8 block in each 128-bit block of r[0..7].
HWY_INLINE void TransposeNarrow(VN (&r)[8])
{
    const DN d;
    const hn::Repartition<int32_t, DN> d32;
    const hn::Repartition<int64_t, DN> d64;
    VN t[8];
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = hn::InterleaveLower(d, r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = hn::InterleaveUpper(d, r[2 * i], r[2 * i + 1]);
    }
    hn::Vec<decltype(d32)> u[8];
    for (int i = 0; i < 2; ++i) {
        const auto a0 = hn::BitCast(d32, t[4 * i]), a1 = hn::BitCast(d32, t[4 * i + 1]);
        const auto b0 = hn::BitCast(d32, t[4 * i + 2]), b1 = hn::BitCast(d32, t[4 * i + 3]);
        u[4 * i] = hn::InterleaveLower(d32, a0, b0);
        u[4 * i + 1] = hn::InterleaveUpper(d32, a0, b0);
        u[4 * i + 2] = hn::InterleaveLower(d32, a1, b1);
        u[4 * i + 3] = hn::InterleaveUpper(d32, a1, b1);
    }
    for (int j = 0; j < 4; ++j) {
        const auto low = hn::BitCast(d64, u[j]), high = hn::BitCast(d64, u[j + 4]);
        r[2 * j] = hn::BitCast(d, hn::InterleaveLower(d64, low, high));
        r[2 * j + 1] = hn::BitCast(d, hn::InterleaveUpper(d64, low, high));
    }
}

// Natural row v of the coefficients quantised as the plain path does.
HWY_INLINE VN QuantiseNarrow(VN v, const narrow::NarrowQuantTable& q, int row)
{
    const DN d;
    const hn::RebindToUnsigned<DN> du;
    const auto threshold = hn::LoadDup128(du, q.threshold + 8 * row);
    const auto rounding = hn::LoadDup128(du, q.rounding + 8 * row);
    const auto reciprocal = hn::LoadDup128(du, q.reciprocal + 8 * row);
    const auto scale = hn::LoadDup128(du, q.scale + 8 * row);
    const auto a = hn::BitCast(du, hn::Abs(v));
    const auto twice = hn::Add(hn::Add(a, a), rounding);
    const VN m = hn::BitCast(d, hn::MulHigh(hn::MulHigh(twice, reciprocal), scale));
    const VN sign = hn::ShiftRight<15>(v);
    auto coded = hn::RebindMask(d, hn::Not(hn::Lt(a, threshold)));
    if (row == 0) {
        const hn::Repartition<int64_t, DN> d64;
        // Lane 0 of every 128-bit block: each block's DC.
        const VN dcLanes = hn::BitCast(d, hn::InterleaveLower(d64, hn::Set(d64, 0xFFFF), hn::Zero(d64)));
        coded = hn::Or(coded, hn::RebindMask(d, hn::Ne(dcLanes, hn::Zero(d))));
    }
    return hn::IfThenElseZero(coded, hn::Sub(hn::Xor(m, sign), sign));
}

// G blocks side by side at in.
HWY_INLINE void TransformNarrowGroup(const uint8_t* HWY_RESTRICT in, ptrdiff_t stride, const ScaledQuantTable& t, QuantBlock* out)
{
    const DN d;
    const hn::Rebind<uint8_t, DN> d8;
    const hn::RebindToUnsigned<DN> du;
    VN r[8];
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        const VN x = hn::BitCast(d, hn::PromoteTo(du, hn::LoadU(d8, in + i * stride)));
        r[i] = hn::Add(hn::Sub(x, hn::Set(d, 128)), hn::Sub(x, hn::Set(d, 128)));
    }
    const VectorOps o;
    TransposeNarrow(r);
    NarrowButterfly(o, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    TransposeNarrow(r);
    NarrowButterfly(o, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    HWY_ALIGN int16_t rows[8][8 * G];
#pragma GCC unroll 8
    for (int v = 0; v < 8; ++v)
        hn::Store(QuantiseNarrow(r[v], t.narrow, v), d, rows[v]);
    for (int g = 0; g < G; ++g) {
        hn::Vec<D8> block[8];
#pragma GCC unroll 8
        for (int v = 0; v < 8; ++v)
            block[v] = hn::BitCast(D8(), hn::Load(D16(), rows[v] + 8 * g));
        int16_t* coef = out[g].coef;
        StoreZigzagPart<0>(block, coef), StoreZigzagPart<1>(block, coef), StoreZigzagPart<2>(block, coef);
        StoreZigzagPart<3>(block, coef), StoreZigzagPart<4>(block, coef), StoreZigzagPart<5>(block, coef);
        StoreZigzagPart<6>(block, coef), StoreZigzagPart<7>(block, coef);
        out[g].map = Nonzero(coef);
    }
}

void Transform8(const uint8_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out)
{
    int i = 0;
    for (; i + G <= blocks; i += G)
        TransformNarrowGroup(in + 8 * i, stride, t, out + i);
    if (i < blocks) {
        // The last blocks through a copy, the group filled with mid-grey.
        HWY_ALIGN uint8_t samples[8][8 * G];
        QuantBlock rest[G];
        const int n = blocks - i;
        for (int r = 0; r < 8; ++r)
            for (int x = 0; x < 8 * G; ++x)
                samples[r][x] = x < 8 * n ? in[8 * i + r * stride + x] : 128;
        TransformNarrowGroup(&samples[0][0], 8 * G, t, rest);
        for (int g = 0; g < n; ++g)
            out[i + g] = rest[g];
    }
}

void Transform16(const uint16_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out)
{
    Transform(in, stride, blocks, t, out);
}

FdctKernels Kernels() { return {Transform8, Transform16}; }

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

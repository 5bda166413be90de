// Vector pieces shared by the forward and inverse DCT's vector paths: an
// 8 x 8 block of 32-bit lanes held by rows, its transpose, and the shift-add
// multipliers lane by lane (JpegShiftAdd.h's, exactly) for vectors of any
// width. Included once per
// target by files built with Highway's foreach_target, hence the toggled
// guard in place of #pragma once.
#if defined(SQUEEZEL_CODEC_SIMD_BLOCK_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef SQUEEZEL_CODEC_SIMD_BLOCK_INL_H
#undef SQUEEZEL_CODEC_SIMD_BLOCK_INL_H
#else
#define SQUEEZEL_CODEC_SIMD_BLOCK_INL_H
#endif

#include <hwy/highway.h>

// Vector targets only: the plain path serves the others.
#if HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
HWY_BEFORE_NAMESPACE();
namespace squeezel::HWY_NAMESPACE::block {

namespace hn = hwy::HWY_NAMESPACE;

// Eight lanes where the vectors hold them (AVX2, AVX-512), four on SSE4: a
// row of the block is then W vectors, h[0] holding columns 0 to 3.
using D = hn::CappedTag<int32_t, 8>;
using V = hn::Vec<D>;
constexpr int N = static_cast<int>(hn::MaxLanes(D()));
constexpr int W = 8 / N;

struct Block {
    V row[8][W];
};

template <class VX> HWY_INLINE VX MulA(VX v)
{
    const VX v2 = hn::Add(v, hn::ShiftRight<2>(v));
    return hn::ShiftRight<1>(hn::Add(v2, hn::ShiftRight<3>(hn::Add(v2, hn::ShiftRight<4>(v)))));
}

template <class VX> HWY_INLINE VX MulB(VX v)
{
    return hn::Add(hn::ShiftRight<1>(hn::Sub(v, hn::ShiftRight<2>(v))), hn::ShiftRight<7>(hn::Sub(v, hn::ShiftRight<6>(v))));
}

template <class VX> HWY_INLINE VX MulC(VX v)
{
    const VX v4 = hn::Add(v, hn::ShiftRight<4>(v));
    return hn::ShiftRight<1>(hn::Add(v4, hn::ShiftRight<6>(hn::Add(v, hn::ShiftRight<2>(v4)))));
}

template <class VX> HWY_INLINE VX MulD(VX v)
{
    return hn::Sub(hn::Add(hn::ShiftRight<2>(v), hn::ShiftRight<4>(v)), hn::ShiftRight<7>(hn::Sub(v, hn::ShiftRight<2>(v))));
}

// 4 x 4 transpose within each 128-bit block of a, b, c, d, vectors of
// 32-bit lanes of any width.
template <class VX> HWY_INLINE void Transpose4(VX& a, VX& b, VX& c, VX& d)
{
    const hn::DFromV<VX> d32;
    const hn::Repartition<int64_t, decltype(d32)> d64;
    const VX t0 = hn::InterleaveLower(d32, a, b), t1 = hn::InterleaveLower(d32, c, d);
    const VX t2 = hn::InterleaveUpper(d32, a, b), t3 = hn::InterleaveUpper(d32, c, d);
    a = hn::BitCast(d32, hn::InterleaveLower(d64, hn::BitCast(d64, t0), hn::BitCast(d64, t1)));
    b = hn::BitCast(d32, hn::InterleaveUpper(d64, hn::BitCast(d64, t0), hn::BitCast(d64, t1)));
    c = hn::BitCast(d32, hn::InterleaveLower(d64, hn::BitCast(d64, t2), hn::BitCast(d64, t3)));
    d = hn::BitCast(d32, hn::InterleaveUpper(d64, hn::BitCast(d64, t2), hn::BitCast(d64, t3)));
}

// Rows become columns: afterwards row[j] holds column j of every row.
HWY_INLINE void Transpose(Block& b)
{
    if constexpr (W == 1) {
        const D d;
        auto& r = b.row;
        Transpose4(r[0][0], r[1][0], r[2][0], r[3][0]);
        Transpose4(r[4][0], r[5][0], r[6][0], r[7][0]);
        const V c0 = hn::ConcatLowerLower(d, r[4][0], r[0][0]), c4 = hn::ConcatUpperUpper(d, r[4][0], r[0][0]);
        const V c1 = hn::ConcatLowerLower(d, r[5][0], r[1][0]), c5 = hn::ConcatUpperUpper(d, r[5][0], r[1][0]);
        const V c2 = hn::ConcatLowerLower(d, r[6][0], r[2][0]), c6 = hn::ConcatUpperUpper(d, r[6][0], r[2][0]);
        const V c3 = hn::ConcatLowerLower(d, r[7][0], r[3][0]), c7 = hn::ConcatUpperUpper(d, r[7][0], r[3][0]);
        r[0][0] = c0, r[1][0] = c1, r[2][0] = c2, r[3][0] = c3;
        r[4][0] = c4, r[5][0] = c5, r[6][0] = c6, r[7][0] = c7;
    } else {
        // Four 4 x 4 tiles: each transposes in place, the off-diagonal ones
        // change places.
        auto& r = b.row;
        Transpose4(r[0][0], r[1][0], r[2][0], r[3][0]);
        Transpose4(r[0][W - 1], r[1][W - 1], r[2][W - 1], r[3][W - 1]);
        Transpose4(r[4][0], r[5][0], r[6][0], r[7][0]);
        Transpose4(r[4][W - 1], r[5][W - 1], r[6][W - 1], r[7][W - 1]);
        for (int j = 0; j < 4; ++j) {
            const V upperRight = r[j][W - 1];
            r[j][W - 1] = r[j + 4][0];
            r[j + 4][0] = upperRight;
        }
    }
}

} // namespace squeezel::HWY_NAMESPACE::block
HWY_AFTER_NAMESPACE();
#endif

#endif

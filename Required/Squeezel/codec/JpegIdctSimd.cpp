// Vector paths of the inverse DCT, one source built for each instruction set
// (Highway's foreach_target re-includes this file once per target). The
// transform is the plain path's, column by column with the columns in the
// lanes, then row by row on the transposed block; integer lanes wrap as the
// plain path does, so every sample comes out the same.
// Trap: the plain path skips columns and rows that hold no coefficient; its
// forms compute what the full transform computes with those inputs zero, so
// the full transform here needs no such bound except for DC-only blocks.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Required/Squeezel/codec/JpegIdctSimd.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "Required/Squeezel/codec/JpegDecodeKernels.h"
#include "Required/Squeezel/codec/JpegDecodeState.h"

#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace squeezel::decode::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

IdctKernels Kernels()
{
    return {kPlainDecodeKernels.idct8, kPlainDecodeKernels.idct8Wide, kPlainDecodeKernels.idct11};
}

#else

// Eight lanes where the vectors hold them (AVX2, AVX-512), four otherwise
// (SSE4): a row of the block is then W vectors.
using D = hn::CappedTag<int32_t, 8>;
using V = hn::Vec<D>;
constexpr size_t N = hn::MaxLanes(D());
constexpr int W = static_cast<int>(8 / N);

// The shift-add multipliers of the plain path, lane by lane.
HWY_INLINE V MulA(V v)
{
    return hn::ShiftRight<1>(
        hn::Add(hn::Add(v, hn::ShiftRight<2>(v)), hn::ShiftRight<3>(hn::Add(hn::Add(v, hn::ShiftRight<2>(v)), hn::ShiftRight<4>(v)))));
}
HWY_INLINE V MulB(V v)
{
    return hn::Add(hn::ShiftRight<1>(hn::Sub(v, hn::ShiftRight<2>(v))), hn::ShiftRight<7>(hn::Sub(v, hn::ShiftRight<6>(v))));
}
HWY_INLINE V MulC(V v)
{
    const V inner = hn::ShiftRight<6>(hn::Add(v, hn::ShiftRight<2>(hn::Add(v, hn::ShiftRight<4>(v)))));
    return hn::ShiftRight<1>(hn::Add(hn::Add(v, hn::ShiftRight<4>(v)), inner));
}
HWY_INLINE V MulD(V v)
{
    return hn::Sub(hn::Add(hn::ShiftRight<2>(v), hn::ShiftRight<4>(v)), hn::ShiftRight<7>(hn::Sub(v, hn::ShiftRight<2>(v))));
}

// The one-dimensional transform of x[0..7] in place, lane by lane.
HWY_INLINE void Transform(V* x)
{
    const V x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3], x4 = x[4], x5 = x[5], x6 = x[6], x7 = x[7];
    const V p = MulA(hn::Sub(x2, x6));
    const V q = hn::Sub(x1, x7), w = hn::Sub(x3, x5), s = hn::Add(x1, x7), t = hn::Add(x3, x5);
    const V u = MulA(hn::Sub(s, t));
    const V z = MulB(hn::Sub(q, w));
    const V q2 = hn::Sub(hn::Add(q, MulD(q)), z);
    const V z2 = hn::Sub(z, MulC(w));
    const V e0 = hn::Sub(x0, x4), e1 = hn::Add(x0, x4), o = hn::Add(hn::Add(x6, x2), p);
    const V st = hn::Add(s, t);
    x[0] = hn::Add(hn::Add(e1, o), hn::Add(st, q2));
    x[7] = hn::Sub(hn::Add(e1, o), hn::Add(st, q2));
    x[1] = hn::Add(hn::Add(e0, p), hn::Add(q2, u));
    x[6] = hn::Sub(hn::Add(e0, p), hn::Add(q2, u));
    x[2] = hn::Sub(hn::Add(hn::Add(e0, u), z2), p);
    x[5] = hn::Sub(hn::Sub(hn::Sub(e0, p), u), z2);
    x[3] = hn::Sub(hn::Add(e1, z2), o);
    x[4] = hn::Sub(hn::Sub(e1, o), z2);
}

// 4 x 4 transpose within each 128-bit block of a, b, c, d.
HWY_INLINE void Transpose4(V& a, V& b, V& c, V& d)
{
    const D d32;
    const hn::Repartition<int64_t, D> d64;
    const V t0 = hn::InterleaveLower(d32, a, b), t1 = hn::InterleaveLower(d32, c, d);
    const V t2 = hn::InterleaveUpper(d32, a, b), t3 = hn::InterleaveUpper(d32, c, d);
    a = hn::BitCast(d32, hn::InterleaveLower(d64, hn::BitCast(d64, t0), hn::BitCast(d64, t1)));
    b = hn::BitCast(d32, hn::InterleaveUpper(d64, hn::BitCast(d64, t0), hn::BitCast(d64, t1)));
    c = hn::BitCast(d32, hn::InterleaveLower(d64, hn::BitCast(d64, t2), hn::BitCast(d64, t3)));
    d = hn::BitCast(d32, hn::InterleaveUpper(d64, hn::BitCast(d64, t2), hn::BitCast(d64, t3)));
}

// The 8 x 8 block m[row][half] transposed in place.
HWY_INLINE void Transpose8(V (&m)[8][W])
{
    if constexpr (W == 1) {
        const D d;
        V a[8];
        for (int i = 0; i < 8; ++i)
            a[i] = m[i][0];
        Transpose4(a[0], a[1], a[2], a[3]);
        Transpose4(a[4], a[5], a[6], a[7]);
        for (int j = 0; j < 4; ++j) {
            m[j][0] = hn::ConcatLowerLower(d, a[4 + j], a[j]);
            m[j + 4][0] = hn::ConcatUpperUpper(d, a[4 + j], a[j]);
        }
    } else {
        // Four 4 x 4 tiles: the off-diagonal ones change places.
        Transpose4(m[0][0], m[1][0], m[2][0], m[3][0]);
        Transpose4(m[0][1], m[1][1], m[2][1], m[3][1]);
        Transpose4(m[4][0], m[5][0], m[6][0], m[7][0]);
        Transpose4(m[4][1], m[5][1], m[6][1], m[7][1]);
        for (int j = 0; j < 4; ++j) {
            const V upperRight = m[j][1];
            m[j][1] = m[j + 4][0];
            m[j + 4][0] = upperRight;
        }
    }
}

// Samples: v >> Shift cut to 0..Max, which is the plain path's rule.
template <int Shift, int Max> HWY_INLINE V ToSamples(V v)
{
    const D d;
    return hn::Min(hn::Max(hn::ShiftRight<Shift>(v), hn::Zero(d)), hn::Set(d, Max));
}

template <class Sample> HWY_INLINE void StoreRow(V v, Sample* out)
{
    const hn::Rebind<Sample, D> ds;
    hn::StoreU(hn::DemoteTo(ds, v), ds, out);
}

template <int Shift, int Max, int32_t Bias, class Sample>
void Idct(int32_t* HWY_RESTRICT block, int maxRow, int maxCol, Sample* HWY_RESTRICT out, int stride)
{
    const D d;
    if (maxRow == 0 && maxCol == 0) {
        const int32_t v = block[0] + Bias;
        const int32_t sample = v < 0 ? 0 : ((v >> Shift) > Max ? Max : (v >> Shift));
        block[0] = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                out[static_cast<ptrdiff_t>(r) * stride + c] = static_cast<Sample>(sample);
        return;
    }
    block[0] += Bias;
    V m[8][W];
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < W; ++h) {
            m[r][h] = hn::LoadU(d, block + r * 8 + h * N);
            hn::StoreU(hn::Zero(d), d, block + r * 8 + h * N);
        }
    // Columns: the rows are the transform's inputs, the columns in the lanes.
    for (int h = 0; h < W; ++h) {
        V x[8];
        for (int r = 0; r < 8; ++r)
            x[r] = m[r][h];
        Transform(x);
        for (int r = 0; r < 8; ++r)
            m[r][h] = x[r];
    }
    Transpose8(m);
    // Rows: m[j] now holds column j of every row.
    for (int h = 0; h < W; ++h) {
        V x[8];
        for (int j = 0; j < 8; ++j)
            x[j] = m[j][h];
        Transform(x);
        for (int j = 0; j < 8; ++j)
            m[j][h] = ToSamples<Shift, Max>(x[j]);
    }
    Transpose8(m);
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < W; ++h)
            StoreRow(m[r][h], out + static_cast<ptrdiff_t>(r) * stride + h * N);
}

void Idct8(int32_t* block, int maxRow, int maxCol, uint8_t* out, int stride)
{
    Idct<18, 255, (1 << 25) + (1 << 17)>(block, maxRow, maxCol, out, stride);
}

void Idct8Wide(int32_t* block, int maxRow, int maxCol, uint16_t* out, int stride)
{
    Idct<18, 255, (1 << 25) + (1 << 17)>(block, maxRow, maxCol, out, stride);
}

void Idct11(int32_t* block, int maxRow, int maxCol, uint16_t* out, int stride)
{
    Idct<15, 2047, (1 << 25) + (1 << 14)>(block, maxRow, maxCol, out, stride);
}

IdctKernels Kernels() { return {Idct8, Idct8Wide, Idct11}; }

#endif

} // namespace
} // namespace squeezel::decode::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace squeezel::decode {

HWY_EXPORT(Kernels);

IdctKernels ChosenIdctKernels() { return HWY_DYNAMIC_DISPATCH(Kernels)(); }

} // namespace squeezel::decode
#endif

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
#include "Required/Squeezel/codec/JpegSimdBlock-inl.h"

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

namespace block = squeezel::HWY_NAMESPACE::block;
using block::Block;
using block::D;
using block::N;
using block::V;
using block::W;

// The one-dimensional transform of x0..x7 in place, lane by lane.
HWY_INLINE void Transform(V& x0, V& x1, V& x2, V& x3, V& x4, V& x5, V& x6, V& x7)
{
    using block::MulA, block::MulB, block::MulC, block::MulD;
    const V p = MulA(hn::Sub(x2, x6));
    const V q = hn::Sub(x1, x7), w = hn::Sub(x3, x5), s = hn::Add(x1, x7), t = hn::Add(x3, x5);
    const V u = MulA(hn::Sub(s, t));
    const V z = MulB(hn::Sub(q, w));
    const V q2 = hn::Sub(hn::Add(q, MulD(q)), z);
    const V z2 = hn::Sub(z, MulC(w));
    const V e0 = hn::Sub(x0, x4), e1 = hn::Add(x0, x4), o = hn::Add(hn::Add(x6, x2), p);
    const V stq = hn::Add(hn::Add(s, t), q2);
    const V e1o = hn::Add(e1, o), e0p = hn::Add(e0, p), q2u = hn::Add(q2, u);
    x0 = hn::Add(e1o, stq);
    x7 = hn::Sub(e1o, stq);
    x1 = hn::Add(e0p, q2u);
    x6 = hn::Sub(e0p, q2u);
    x2 = hn::Sub(hn::Add(hn::Add(e0, u), z2), p);
    x5 = hn::Sub(hn::Sub(hn::Sub(e0, p), u), z2);
    x3 = hn::Sub(hn::Add(e1, z2), o);
    x4 = hn::Sub(hn::Sub(e1, o), z2);
}

// Samples: v >> Shift cut to 0..Max, which is the plain path's rule.
template <int Shift, int Max> HWY_INLINE V ToSamples(V v)
{
    const D d;
    return hn::Min(hn::Max(hn::ShiftRight<Shift>(v), hn::Zero(d)), hn::Set(d, Max));
}

// The block with every sample alike.
template <int Shift, int Max, int32_t Bias, class Sample>
HWY_INLINE void Flat(int32_t* HWY_RESTRICT block, Sample* HWY_RESTRICT out, int stride)
{
    const int32_t v = block[0] + Bias;
    const int32_t sample = v < 0 ? 0 : ((v >> Shift) > Max ? Max : (v >> Shift));
    block[0] = 0;
    Sample row[8];
    for (Sample& s : row)
        s = static_cast<Sample>(sample);
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r)
        std::memcpy(out + static_cast<ptrdiff_t>(r) * stride, row, sizeof row);
}

template <int Shift, int Max, int32_t Bias, class Sample>
void Idct(int32_t* HWY_RESTRICT coefficients, int maxRow, int maxCol, Sample* HWY_RESTRICT out, int stride)
{
    if (maxRow == 0 && maxCol == 0)
        return Flat<Shift, Max, Bias>(coefficients, out, stride);
    const D d;
    coefficients[0] += Bias;
    Block b;
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < W; ++h) {
            b.row[r][h] = hn::LoadU(d, coefficients + r * 8 + h * N);
            hn::StoreU(hn::Zero(d), d, coefficients + r * 8 + h * N);
        }
    // Columns: the rows are the transform's inputs, the columns in the lanes;
    // then rows, on the transposed block.
    auto& x = b.row;
    for (int h = 0; h < W; ++h)
        Transform(x[0][h], x[1][h], x[2][h], x[3][h], x[4][h], x[5][h], x[6][h], x[7][h]);
    block::Transpose(b);
    for (int h = 0; h < W; ++h) {
        Transform(x[0][h], x[1][h], x[2][h], x[3][h], x[4][h], x[5][h], x[6][h], x[7][h]);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j)
            x[j][h] = ToSamples<Shift, Max>(x[j][h]);
    }
    block::Transpose(b);
    const hn::Rebind<Sample, D> ds;
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r)
        for (int h = 0; h < W; ++h)
            hn::StoreU(hn::DemoteTo(ds, b.row[r][h]), ds, out + static_cast<ptrdiff_t>(r) * stride + h * N);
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

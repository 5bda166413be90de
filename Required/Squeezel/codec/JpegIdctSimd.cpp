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

// Eight lanes where the vectors hold them (AVX2, AVX-512), four on SSE4.
using D = hn::CappedTag<int32_t, 8>;
using V = hn::Vec<D>;
constexpr size_t N = hn::MaxLanes(D());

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

// The one-dimensional transform of x0..x7 in place, lane by lane.
HWY_INLINE void Transform(V& x0, V& x1, V& x2, V& x3, V& x4, V& x5, V& x6, V& x7)
{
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

// The block with every sample alike.
template <int Shift, int Max, int32_t Bias, class Sample>
HWY_INLINE void Flat(int32_t* HWY_RESTRICT block, Sample* HWY_RESTRICT out, int stride)
{
    const int32_t v = block[0] + Bias;
    const int32_t sample = v < 0 ? 0 : ((v >> Shift) > Max ? Max : (v >> Shift));
    block[0] = 0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            out[static_cast<ptrdiff_t>(r) * stride + c] = static_cast<Sample>(sample);
}

#if HWY_TARGET != HWY_SSE4
static_assert(N == 8);

// Eight lanes: a row of the block is one vector.
HWY_INLINE void Transpose8(V& r0, V& r1, V& r2, V& r3, V& r4, V& r5, V& r6, V& r7)
{
    const D d;
    Transpose4(r0, r1, r2, r3);
    Transpose4(r4, r5, r6, r7);
    const V c0 = hn::ConcatLowerLower(d, r4, r0), c4 = hn::ConcatUpperUpper(d, r4, r0);
    const V c1 = hn::ConcatLowerLower(d, r5, r1), c5 = hn::ConcatUpperUpper(d, r5, r1);
    const V c2 = hn::ConcatLowerLower(d, r6, r2), c6 = hn::ConcatUpperUpper(d, r6, r2);
    const V c3 = hn::ConcatLowerLower(d, r7, r3), c7 = hn::ConcatUpperUpper(d, r7, r3);
    r0 = c0, r1 = c1, r2 = c2, r3 = c3, r4 = c4, r5 = c5, r6 = c6, r7 = c7;
}

template <int Shift, int Max, int32_t Bias, class Sample>
void Idct(int32_t* HWY_RESTRICT block, int maxRow, int maxCol, Sample* HWY_RESTRICT out, int stride)
{
    if (maxRow == 0 && maxCol == 0)
        return Flat<Shift, Max, Bias>(block, out, stride);
    const D d;
    block[0] += Bias;
    V x0 = hn::LoadU(d, block), x1 = hn::LoadU(d, block + 8), x2 = hn::LoadU(d, block + 16);
    V x3 = hn::LoadU(d, block + 24), x4 = hn::LoadU(d, block + 32), x5 = hn::LoadU(d, block + 40);
    V x6 = hn::LoadU(d, block + 48), x7 = hn::LoadU(d, block + 56);
    for (int i = 0; i < 64; i += 8)
        hn::StoreU(hn::Zero(d), d, block + i);
    // Columns: the rows are the transform's inputs, the columns in the lanes;
    // then rows, on the transposed block.
    Transform(x0, x1, x2, x3, x4, x5, x6, x7);
    Transpose8(x0, x1, x2, x3, x4, x5, x6, x7);
    Transform(x0, x1, x2, x3, x4, x5, x6, x7);
    x0 = ToSamples<Shift, Max>(x0), x1 = ToSamples<Shift, Max>(x1), x2 = ToSamples<Shift, Max>(x2);
    x3 = ToSamples<Shift, Max>(x3), x4 = ToSamples<Shift, Max>(x4), x5 = ToSamples<Shift, Max>(x5);
    x6 = ToSamples<Shift, Max>(x6), x7 = ToSamples<Shift, Max>(x7);
    Transpose8(x0, x1, x2, x3, x4, x5, x6, x7);
    const ptrdiff_t s = stride;
    StoreRow(x0, out), StoreRow(x1, out + s), StoreRow(x2, out + 2 * s), StoreRow(x3, out + 3 * s);
    StoreRow(x4, out + 4 * s), StoreRow(x5, out + 5 * s), StoreRow(x6, out + 6 * s), StoreRow(x7, out + 7 * s);
}

#else
static_assert(N == 4);

// Four lanes: a row is two vectors, l (columns 0 to 3) and h (4 to 7); the
// 4 x 4 tiles transpose in place and the off-diagonal ones change places.
struct Block {
    V l[8], h[8];
};

HWY_INLINE void Transpose8(Block& b)
{
    Transpose4(b.l[0], b.l[1], b.l[2], b.l[3]);
    Transpose4(b.h[0], b.h[1], b.h[2], b.h[3]);
    Transpose4(b.l[4], b.l[5], b.l[6], b.l[7]);
    Transpose4(b.h[4], b.h[5], b.h[6], b.h[7]);
    for (int j = 0; j < 4; ++j) {
        const V upperRight = b.h[j];
        b.h[j] = b.l[j + 4];
        b.l[j + 4] = upperRight;
    }
}

HWY_INLINE void Transform(V (&x)[8]) { Transform(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]); }

template <int Shift, int Max, int32_t Bias, class Sample>
void Idct(int32_t* HWY_RESTRICT block, int maxRow, int maxCol, Sample* HWY_RESTRICT out, int stride)
{
    if (maxRow == 0 && maxCol == 0)
        return Flat<Shift, Max, Bias>(block, out, stride);
    const D d;
    block[0] += Bias;
    Block b;
    for (int r = 0; r < 8; ++r) {
        b.l[r] = hn::LoadU(d, block + r * 8);
        b.h[r] = hn::LoadU(d, block + r * 8 + 4);
        hn::StoreU(hn::Zero(d), d, block + r * 8);
        hn::StoreU(hn::Zero(d), d, block + r * 8 + 4);
    }
    Transform(b.l);
    Transform(b.h);
    Transpose8(b);
    Transform(b.l);
    Transform(b.h);
    for (int j = 0; j < 8; ++j) {
        b.l[j] = ToSamples<Shift, Max>(b.l[j]);
        b.h[j] = ToSamples<Shift, Max>(b.h[j]);
    }
    Transpose8(b);
    for (int r = 0; r < 8; ++r) {
        StoreRow(b.l[r], out + static_cast<ptrdiff_t>(r) * stride);
        StoreRow(b.h[r], out + static_cast<ptrdiff_t>(r) * stride + 4);
    }
}

#endif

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

// Vector paths of the encoder's colour conversion and downsampling, one
// source built for each instruction set. The plain path sums table entries;
// each entry is an integer expression of its sample (a product, a constant,
// an arithmetic shift), so the same expressions lane by lane, wrapping as the
// 32-bit sums wrap, give the same sums and samples.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Required/Squeezel/codec/JpegColourInSimd.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "Required/Squeezel/codec/JpegEncodeKernels.h"
#include "Required/Squeezel/codec/JpegEncodeState.h"

#include <type_traits>

HWY_BEFORE_NAMESPACE();
namespace squeezel::encode::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

ColourInKernels Kernels()
{
    return {kPlainEncodeKernels.colourIn, kPlainEncodeKernels.downsample8, kPlainEncodeKernels.downsample16};
}

#else

using DU8 = hn::ScalableTag<uint8_t>; // M pixels per step
using DI32 = hn::Repartition<int32_t, DU8>; // Q = M / 4 lanes
using VI32 = hn::Vec<DI32>;
using DQ8 = hn::Rebind<uint8_t, DI32>;
using DQ16 = hn::Rebind<uint16_t, DI32>;

// Floor of (c + m x) / 1024, x a sample.
template <int32_t C, int32_t M> HWY_INLINE VI32 Term(VI32 x)
{
    const DI32 d;
    return hn::ShiftRight<10>(hn::Add(hn::Mul(x, hn::Set(d, M)), hn::Set(d, C)));
}

// The luminance sum and the packed chroma sum of the tables A + B + C and
// D + E + F (or A - B - C under YCCK), for Q pixels.
template <bool Ycck, bool Sixteen> HWY_INLINE void Sums(VI32 r, VI32 g, VI32 b, VI32& l, VI32& h)
{
    const DI32 d;
    if constexpr (!Sixteen) {
        const VI32 gb = hn::Add(hn::Mul(g, hn::Set(d, 38470)), hn::Mul(b, hn::Set(d, 7471)));
        if constexpr (!Ycck)
            l = hn::Add(hn::Add(hn::Mul(r, hn::Set(d, 19595)), hn::Set(d, 32768)), gb);
        else
            l = hn::Sub(hn::Sub(hn::Set(d, 16744448), hn::Mul(r, hn::Set(d, 19595))), gb);
    } else {
        const VI32 gb = hn::Add(Term<512, 153879>(g), Term<512, 29884>(b));
        if constexpr (!Ycck) {
            l = hn::Add(Term<512, 78381>(r), gb);
        } else {
            // A = -((78381 x + 512 - 255 x 2^18) >> 10)
            l = hn::Sub(hn::Neg(Term<512 - 255 * (1 << 18), 78381>(r)), gb);
        }
    }
    if constexpr (!Ycck) {
        const VI32 dr = hn::Add(hn::ShiftLeft<7>(r), hn::ShiftLeft<16>(Term<11338240, -44233>(r)));
        const VI32 eg = Sixteen ? hn::Add(hn::ShiftLeft<16>(Term<22217216, -86839>(g)), Term<28049920, -109756>(g))
                                : hn::Add(hn::ShiftLeft<16>(Term<22347264, -86839>(g)), Term<28179968, -109756>(g));
        const VI32 fb = hn::Add(hn::ShiftLeft<23>(b), Term<5505536, -21316>(b));
        h = hn::Add(hn::Add(dr, eg), fb);
    } else {
        const VI32 dr = hn::Add(hn::Sub(hn::ShiftLeft<16>(Term<512, 44233>(r)), hn::ShiftLeft<7>(r)), hn::Set(d, 32767));
        const VI32 eg = Sixteen ? hn::Add(hn::ShiftLeft<16>(Term<512, 86839>(g)), Term<512, 109756>(g))
                                : hn::Add(hn::ShiftLeft<16>(Term<131584, 86839>(g)), Term<131584, 109756>(g));
        const VI32 fb = hn::Add(hn::Sub(Term<512, 21316>(b), hn::ShiftLeft<23>(b)), hn::Set(d, 32767 << 16));
        h = hn::Add(hn::Add(dr, eg), fb);
    }
}

template <class Sample> HWY_INLINE void StoreSamples(VI32 v, Sample* out)
{
    const hn::Rebind<Sample, DI32> ds;
    const hn::RebindToUnsigned<DI32> du;
    // The plain path keeps the low bits: mask, then narrow without saturating.
    const auto masked = hn::And(hn::BitCast(du, v), hn::Set(du, sizeof(Sample) == 1 ? 0xFFu : 0xFFFFu));
    hn::StoreU(hn::DemoteTo(ds, hn::BitCast(DI32(), masked)), ds, out);
}

#if HWY_TARGET == HWY_AVX2
// Four vectors of eight values of 0 to 255 as 32 bytes in order: the packs
// work within 128-bit halves, the permute puts the groups of four back.
HWY_INLINE void StoreBytes(const VI32 (&v)[4], uint8_t* out)
{
    const __m256i low = _mm256_packs_epi32(v[0].raw, v[1].raw), high = _mm256_packs_epi32(v[2].raw, v[3].raw);
    const __m256i bytes = _mm256_packus_epi16(low, high);
    const __m256i ordered = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), ordered);
}

// 32 RGB pixels, split into planes, to 8-bit YCbCr. Y and Cb are the top
// bits of their sums and within 0 to 255; Cr keeps its sum's low byte.
HWY_INLINE void ConvertBytes(const uint8_t (&planes)[4][32], uint8_t* y, uint8_t* cb, uint8_t* cr)
{
    const DI32 d32;
    const hn::RebindToUnsigned<DI32> du;
    VI32 ys[4], cbs[4], crs[4];
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
        const VI32 r = hn::BitCast(d32, hn::PromoteTo(du, hn::Load(DQ8(), planes[0] + 8 * i)));
        const VI32 g = hn::BitCast(d32, hn::PromoteTo(du, hn::Load(DQ8(), planes[1] + 8 * i)));
        const VI32 b = hn::BitCast(d32, hn::PromoteTo(du, hn::Load(DQ8(), planes[2] + 8 * i)));
        VI32 l, h;
        Sums<false, false>(r, g, b, l, h);
        const auto lu = hn::BitCast(du, l), hu = hn::BitCast(du, h);
        ys[i] = hn::BitCast(d32, hn::ShiftRight<16>(lu));
        cbs[i] = hn::BitCast(d32, hn::ShiftRight<24>(hu));
        crs[i] = hn::BitCast(d32, hn::And(hn::ShiftRight<8>(hu), hn::Set(du, 0xFFu)));
    }
    StoreBytes(ys, y);
    StoreBytes(cbs, cb);
    StoreBytes(crs, cr);
}
#endif

template <bool Ycck, bool Sixteen> void ConvertRow(const ColourInRow& row)
{
    using Sample = std::conditional_t<Sixteen, uint16_t, uint8_t>;
    const DU8 d8;
    const DI32 d32;
    constexpr int M = static_cast<int>(hn::MaxLanes(DU8()));
    constexpr int Q = static_cast<int>(hn::MaxLanes(DI32()));
    auto* y = static_cast<Sample*>(row.y);
    auto* cb = static_cast<Sample*>(row.cb);
    auto* cr = static_cast<Sample*>(row.cr);
    alignas(64) uint8_t planes[4][M];
    int x = 0;
    for (; x + M <= row.width; x += M) {
        hn::Vec<DU8> c0, c1, c2, c3;
        if constexpr (!Ycck) {
            hn::LoadInterleaved3(d8, row.in + 3 * x, c0, c1, c2);
        } else {
            hn::LoadInterleaved4(d8, row.in + 4 * x, c0, c1, c2, c3);
            hn::StoreU(c3, d8, row.k + x);
        }
        hn::Store(c0, d8, planes[0]);
        hn::Store(c1, d8, planes[1]);
        hn::Store(c2, d8, planes[2]);
#if HWY_TARGET == HWY_AVX2
        if constexpr (!Ycck && !Sixteen) {
            ConvertBytes(planes, y + x, cb + x, cr + x);
            continue;
        }
#endif
#pragma GCC unroll 4
        for (int q = 0; q < M; q += Q) {
            const hn::RebindToUnsigned<DI32> du;
            const VI32 r = hn::BitCast(d32, hn::PromoteTo(du, hn::Load(DQ8(), planes[0] + q)));
            const VI32 g = hn::BitCast(d32, hn::PromoteTo(du, hn::Load(DQ8(), planes[1] + q)));
            const VI32 b = hn::BitCast(d32, hn::PromoteTo(du, hn::Load(DQ8(), planes[2] + q)));
            VI32 l, h;
            Sums<Ycck, Sixteen>(r, g, b, l, h);
            const hn::RebindToUnsigned<DI32> du32;
            const auto lu = hn::BitCast(du32, l), hu = hn::BitCast(du32, h);
            if constexpr (!Sixteen) {
                StoreSamples(hn::BitCast(d32, hn::ShiftRight<16>(lu)), y + x + q);
                StoreSamples(hn::BitCast(d32, hn::ShiftRight<24>(hu)), cb + x + q);
                StoreSamples(hn::BitCast(d32, hn::ShiftRight<8>(hu)), cr + x + q);
            } else {
                StoreSamples(l, y + x + q);
                StoreSamples(hn::BitCast(d32, hn::ShiftRight<16>(hu)), cb + x + q);
                StoreSamples(h, cr + x + q);
            }
        }
    }
    if (x < row.width) {
        ColourInRow rest = row;
        rest.in += (Ycck ? 4 : 3) * x;
        rest.width -= x;
        rest.y = y + x;
        rest.cb = cb + x;
        rest.cr = cr + x;
        if (Ycck)
            rest.k += x;
        kPlainEncodeKernels.colourIn(rest);
    }
}

void ColourIn(const ColourInRow& row)
{
    const int key = (row.ycck ? 2 : 0) | (row.sixteen ? 1 : 0);
    switch (key) {
    case 0: ConvertRow<false, false>(row); break;
    case 1: ConvertRow<false, true>(row); break;
    case 2: ConvertRow<true, false>(row); break;
    default: ConvertRow<true, true>(row); break;
    }
}

// Horizontal pairs of a row, summed: lane i of the result is in[2i] + in[2i + 1]
// for 2 x Lanes(dw) inputs, in lanes twice as wide as the samples.
template <class DW, class T> HWY_INLINE hn::Vec<DW> PairSums(DW dw, const T* in)
{
    const hn::Repartition<T, DW> dt;
    const auto v = hn::BitCast(dw, hn::LoadU(dt, in));
    constexpr int bits = 8 * sizeof(T);
    const auto low = hn::And(v, hn::Set(dw, static_cast<hn::TFromD<DW>>((1u << bits) - 1)));
    return hn::Add(low, hn::ShiftRight<bits>(v));
}

// Means of 2 x 1 and 2 x 2 groups; other groups take the plain path.
template <class T> void Downsample(const T* in, ptrdiff_t stride, int fh, int fv, T* out, int count)
{
    using Wide = std::conditional_t<sizeof(T) == 1, uint16_t, uint32_t>;
    const hn::ScalableTag<Wide> dw;
    const hn::Rebind<T, decltype(dw)> dn;
    const hn::Rebind<std::conditional_t<sizeof(T) == 1, int16_t, int32_t>, decltype(dw)> ds;
    constexpr int L = static_cast<int>(hn::MaxLanes(dw));
    int x = 0;
    if (fh == 2 && (fv == 1 || fv == 2)) {
        for (; x + L <= count; x += L) {
            auto sum = PairSums(dw, in + 2 * x);
            if (fv == 2)
                sum = hn::Add(sum, PairSums(dw, in + stride + 2 * x));
            const auto mean = fv == 2 ? hn::ShiftRight<2>(hn::Add(sum, hn::Set(dw, 2)))
                                      : hn::ShiftRight<1>(hn::Add(sum, hn::Set(dw, 1)));
            hn::StoreU(hn::DemoteTo(dn, hn::BitCast(ds, mean)), dn, out + x);
        }
    }
    if (x < count) {
        if constexpr (sizeof(T) == 1)
            kPlainEncodeKernels.downsample8(in + fh * x, stride, fh, fv, out + x, count - x);
        else
            kPlainEncodeKernels.downsample16(in + fh * x, stride, fh, fv, out + x, count - x);
    }
}

void Downsample8(const uint8_t* in, ptrdiff_t stride, int fh, int fv, uint8_t* out, int count)
{
    Downsample(in, stride, fh, fv, out, count);
}

void Downsample16(const uint16_t* in, ptrdiff_t stride, int fh, int fv, uint16_t* out, int count)
{
    Downsample(in, stride, fh, fv, out, count);
}

ColourInKernels Kernels() { return {ColourIn, Downsample8, Downsample16}; }

#endif

} // namespace
} // namespace squeezel::encode::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace squeezel::encode {

HWY_EXPORT(Kernels);

ColourInKernels ChosenColourInKernels() { return HWY_DYNAMIC_DISPATCH(Kernels)(); }

} // namespace squeezel::encode
#endif

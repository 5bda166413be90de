// Vector paths of the decoder's colour conversion, one source built for each
// instruction set. The plain path reads its red, blue and green terms from
// two tables whose entries pack them; here each term is computed from the
// chroma sample with the same integer arithmetic the tables are built from:
// blue = a >> 16 and red = r >> 16 (the low fields of the entries, which never
// leave their field's range), and green = ((g >> 12) + (h >> 12)) >> 8, or
// ((g >> 16) + (h >> 16)) >> 1 with 11-bit samples (the high fields, whose
// low bits the packed low fields cannot carry into).
// Trap: the results stay within +-1024 of 0..255 for every sample value, so
// saturation gives exactly the plain path's 11-bit wrap and clamp.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Required/Squeezel/codec/JpegColourOutSimd.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "Required/Squeezel/codec/JpegDecodeKernels.h"
#include "Required/Squeezel/codec/JpegDecodeState.h"

HWY_BEFORE_NAMESPACE();
namespace squeezel::decode::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

ColourOutKernels Kernels() { return {kPlainDecodeKernels.colour8, kPlainDecodeKernels.colour16}; }

#else

using DU8 = hn::ScalableTag<uint8_t>; // M output pixels per step
using DH8 = hn::Half<DU8>;
using DI16 = hn::Rebind<int16_t, DH8>; // M / 2 lanes
using DI32 = hn::Repartition<int32_t, DU8>; // M / 4 lanes
using DQ16 = hn::Rebind<int16_t, DI32>;
using VI16 = hn::Vec<DI16>;
using VI32 = hn::Vec<DI32>;

// The three terms of M / 4 chroma samples.
struct Terms {
    VI32 red, green, blue;
};

template <bool Ycck, bool Extended> HWY_INLINE Terms TermsOf(VI32 cb, VI32 cr)
{
    const DI32 d;
    Terms t;
    if constexpr (!Extended) {
        cb = hn::Sub(cb, hn::Set(d, 128));
        cr = hn::Sub(cr, hn::Set(d, 128));
        const int32_t lowOffset = (1 << 15) - (Ycck ? 255 << 16 : 0);
        t.blue = hn::ShiftRight<16>(hn::Add(hn::Mul(cb, hn::Set(d, 116130)), hn::Set(d, lowOffset)));
        t.red = hn::ShiftRight<16>(hn::Add(hn::Mul(cr, hn::Set(d, 91881)), hn::Set(d, lowOffset)));
        const int32_t gOffset = (1 << 19) + (1 << 11) + (Ycck ? 255 << 20 : 0);
        const VI32 g = hn::ShiftRight<12>(hn::Add(hn::Mul(cb, hn::Set(d, 360853)), hn::Set(d, gOffset)));
        const VI32 h = hn::ShiftRight<12>(hn::Add(hn::Mul(cr, hn::Set(d, 748826)), hn::Set(d, 1 << 11)));
        t.green = hn::ShiftRight<8>(hn::Add(g, h));
    } else {
        cb = hn::Sub(cb, hn::Set(d, 1024));
        cr = hn::Sub(cr, hn::Set(d, 1024));
        const int32_t lowOffset = (1 << 18) + (1 << 15) - (Ycck ? 1 << 27 : 0);
        t.blue = hn::ShiftRight<16>(hn::Add(hn::Mul(cb, hn::Set(d, 116130)), hn::Set(d, lowOffset)));
        t.red = hn::ShiftRight<16>(hn::Add(hn::Mul(cr, hn::Set(d, 91881)), hn::Set(d, lowOffset)));
        const int32_t gOffset = -((1 << 18) + (1 << 17) + (1 << 15)) + (Ycck ? 1 << 28 : 0);
        const VI32 g = hn::ShiftRight<16>(hn::Add(hn::Mul(cb, hn::Set(d, 45107)), hn::Set(d, gOffset)));
        const VI32 h = hn::ShiftRight<16>(hn::Add(hn::Mul(cr, hn::Set(d, 93603)), hn::Set(d, 1 << 15)));
        t.green = hn::ShiftRight<1>(hn::Add(g, h));
    }
    return t;
}

// M / 4 samples of a row as 32-bit lanes.
template <class T> HWY_INLINE VI32 Load32(const T* p)
{
    const DI32 d;
    const hn::Rebind<T, DI32> dt;
    return hn::BitCast(d, hn::PromoteTo(hn::Rebind<uint32_t, DI32>(), hn::LoadU(dt, p)));
}

// Two quarters of 32-bit lanes as one 16-bit vector, in order.
HWY_INLINE VI16 Narrow(VI32 lo, VI32 hi)
{
    const DI16 d;
    const DQ16 dq;
    return hn::Combine(d, hn::DemoteTo(dq, hi), hn::DemoteTo(dq, lo));
}

// One quarter of 32-bit lanes, each twice, as one 16-bit vector: the values
// fit 16 bits, so each lane's low half and a copy shifted up make the pair.
HWY_INLINE VI16 Twice(VI32 v)
{
    const DI32 d;
    return hn::BitCast(DI16(), hn::Or(hn::And(v, hn::Set(d, 0xFFFF)), hn::ShiftLeft<16>(v)));
}

// The terms for output pixels [x, x + M / 2) of one half.
struct HalfTerms {
    VI16 red, green, blue;
};

template <class T, int H0, bool Ycck, bool Extended>
HWY_INLINE HalfTerms HalfTermsAt(const ColourRow<T>& row, int x)
{
    constexpr int Q = static_cast<int>(hn::MaxLanes(DI32()));
    if constexpr (H0 == 1) {
        const Terms a = TermsOf<Ycck, Extended>(Load32(row.cb + x), Load32(row.cr + x));
        const Terms b = TermsOf<Ycck, Extended>(Load32(row.cb + x + Q), Load32(row.cr + x + Q));
        return {Narrow(a.red, b.red), Narrow(a.green, b.green), Narrow(a.blue, b.blue)};
    } else {
        const Terms a = TermsOf<Ycck, Extended>(Load32(row.cb + x / 2), Load32(row.cr + x / 2));
        return {Twice(a.red), Twice(a.green), Twice(a.blue)};
    }
}

// M / 2 luma samples as 16-bit lanes.
template <class T> HWY_INLINE VI16 Luma(const T* p)
{
    const DI16 d;
    if constexpr (sizeof(T) == 1)
        return hn::BitCast(d, hn::PromoteTo(hn::Rebind<uint16_t, DH8>(), hn::LoadU(DH8(), p)));
    else
        return hn::BitCast(d, hn::LoadU(hn::Rebind<uint16_t, DH8>(), p));
}

template <bool Extended> HWY_INLINE hn::Vec<DH8> ToBytes(VI16 v)
{
    if constexpr (Extended)
        v = hn::ShiftRight<3>(v);
    return hn::DemoteTo(DH8(), v);
}

template <class T, int H0, bool Ycck, bool Extended> void ConvertRow(const ColourRow<T>& row)
{
    const DU8 d8;
    const DH8 dh;
    constexpr int M = static_cast<int>(hn::MaxLanes(DU8()));
    constexpr int half = M / 2;
    int x = 0;
    for (; x + M <= row.width; x += M) {
        hn::Vec<DH8> c0[2], c1[2], c2[2], k[2];
#pragma GCC unroll 2
        for (int h = 0; h < 2; ++h) {
            const int at = x + h * half;
            const HalfTerms t = HalfTermsAt<T, H0, Ycck, Extended>(row, at);
            const VI16 l = Luma(row.y + at);
            if constexpr (!Ycck) {
                c0[h] = ToBytes<Extended>(hn::Add(l, t.red));
                c1[h] = ToBytes<Extended>(hn::Sub(l, t.green));
                c2[h] = ToBytes<Extended>(hn::Add(l, t.blue));
            } else {
                const VI16 minus = hn::Neg(l);
                c0[h] = ToBytes<Extended>(hn::Sub(minus, t.red));
                c1[h] = ToBytes<Extended>(hn::Sub(t.green, l));
                c2[h] = ToBytes<Extended>(hn::Sub(minus, t.blue));
                k[h] = hn::DemoteTo(dh, Luma(row.k + at));
            }
        }
        const auto v0 = hn::Combine(d8, c0[1], c0[0]);
        const auto v1 = hn::Combine(d8, c1[1], c1[0]);
        const auto v2 = hn::Combine(d8, c2[1], c2[0]);
        if constexpr (!Ycck)
            hn::StoreInterleaved3(v0, v1, v2, d8, row.out + 3 * x);
        else
            hn::StoreInterleaved4(v0, v1, v2, hn::Combine(d8, k[1], k[0]), d8, row.out + 4 * x);
    }
    if (x < row.width) {
        ColourRow<T> rest = row;
        rest.y += x;
        rest.cb += x / H0;
        rest.cr += x / H0;
        if (Ycck)
            rest.k += x;
        rest.width -= x;
        rest.out += (Ycck ? 4 : 3) * x;
        if constexpr (sizeof(T) == 1)
            kPlainDecodeKernels.colour8(rest);
        else
            kPlainDecodeKernels.colour16(rest);
    }
}

// 8-bit rows are never in extended precision, 16-bit rows always are.
template <class T> void Convert(const ColourRow<T>& row)
{
    constexpr bool extended = sizeof(T) == 2;
    const int key = (row.h0 == 2 ? 2 : 0) | (row.ycck ? 1 : 0);
    switch (key) {
    case 0: ConvertRow<T, 1, false, extended>(row); break;
    case 1: ConvertRow<T, 1, true, extended>(row); break;
    case 2: ConvertRow<T, 2, false, extended>(row); break;
    default: ConvertRow<T, 2, true, extended>(row); break;
    }
}

void Convert8(const ColourRow<uint8_t>& row) { Convert(row); }
void Convert16(const ColourRow<uint16_t>& row) { Convert(row); }

ColourOutKernels Kernels() { return {Convert8, Convert16}; }

#endif

} // namespace
} // namespace squeezel::decode::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace squeezel::decode {

HWY_EXPORT(Kernels);

ColourOutKernels ChosenColourOutKernels() { return HWY_DYNAMIC_DISPATCH(Kernels)(); }

} // namespace squeezel::decode
#endif

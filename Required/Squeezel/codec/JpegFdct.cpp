// Forward DCT and quantisation of the encode filter. 8-bit samples go
// through the 16-bit transform of JpegFdctNarrow.h. For 16-bit samples the
// row pass multiplies, the column pass shifts and adds; the result for
// frequency (u, v) is F(u, v) x s(u) x s(v) x 2^19 (ITU-T T.81 A.3.3).
// Quantisation uses the written quantisers as divisors but the uncapped ones
// as the dead zone, so a capped quantiser keeps its wider zero band.
#include "Required/Squeezel/codec/JpegEncodeState.h"
#include "Required/Squeezel/codec/JpegShiftAdd.h"
#include "Required/Squeezel/codec/JpegZigzag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace squeezel::encode {

namespace {

void RowPass16(const uint16_t* x, int32_t* y)
{
    const int32_t x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3], x4 = x[4], x5 = x[5], x6 = x[6], x7 = x[7];
    const int32_t o = x3 + x4, a = x0 + x7;
    y[0] = (a + o + x1 + x6 + x2 + x5) * 256;
    y[4] = (a + o - x1 - x6 - x2 - x5) * 256;
    const int32_t t = (x1 + x6 + a - x2 - x5 - o) * 181;
    y[2] = (a - o) * 256 + t;
    y[6] = (a - o) * 256 - t;
    const int32_t u = x1 + x0 - x6 - x7;
    const int32_t v = x2 + x3 - x5 - x4;
    const int32_t w = (x0 - x7) * 256;
    const int32_t p = (x2 + x1 - x5 - x6) * 181;
    const int32_t b = (u - v) * 98 - ((u - v) >> 5);
    const int32_t vb = v * 138 + ((v * 17) >> 5) - b;
    y[3] = w - p - vb;
    y[5] = w + vb - p;
    const int32_t u2 = u * 335 - (u >> 1) - b;
    y[1] = w + p + u2;
    y[7] = w + p - u2;
}

void ColumnPass(int32_t* x)
{
    const int32_t x0 = x[0], x1 = x[8], x2 = x[16], x3 = x[24], x4 = x[32], x5 = x[40], x6 = x[48], x7 = x[56];
    const int32_t o = x0 + x7, r = x3 + x4;
    x[0] = o + r + x1 + x6 + x2 + x5;
    x[32] = o + r - x1 - x6 - x2 - x5;
    const int32_t t = ShiftAddA(x1 + x6 + o - x2 - x5 - r);
    x[16] = o - r + t;
    x[48] = o - r - t;
    const int32_t d0 = x0 - x7, d1 = x1 - x6, d2 = x2 - x5;
    const int32_t u = ShiftAddA(d1 + d2);
    const int32_t g = d1 + d0;
    const int32_t l = d2 + x3 - x4;
    const int32_t v = ShiftAddB(g - l);
    const int32_t l2 = ShiftAddC(l) - v;
    x[24] = d0 - u - l2;
    x[40] = d0 + l2 - u;
    const int32_t g2 = g + ShiftAddD(g) - v;
    x[8] = d0 + u + g2;
    x[56] = d0 + u - g2;
}

inline int16_t Quantise(int32_t d, int32_t q)
{
    const int64_t twice = 2 * static_cast<int64_t>(q);
    const int64_t v = d >= 0 ? (static_cast<int64_t>(d) + q) / twice : (static_cast<int64_t>(d) - q) / twice;
    return static_cast<int16_t>(v);
}

void TransformBlock(const uint16_t* base, ptrdiff_t stride, const ScaledQuantTable& t, QuantBlock& out)
{
    int32_t d[64];
    for (int r = 0; r < 8; ++r)
        RowPass16(base + r * stride, d + r * 8);
    for (int col = 0; col < 8; ++col)
        ColumnPass(d + col);
    d[0] -= 1 << 29;
    const int32_t* q = t.q;
    const int32_t* th = t.threshold;
    int last = 0;
    for (int k = 63; k >= 1; --k) {
        const int32_t v = d[kZigzagToNatural[k]];
        // |v| >= th as one unsigned comparison.
        if (static_cast<uint32_t>(v + th[k]) >= static_cast<uint32_t>(2 * th[k])) {
            last = k;
            break;
        }
    }
    out.coef[0] = Quantise(d[0], q[0]);
    for (int k = 1; k <= last; ++k) {
        const int32_t v = d[kZigzagToNatural[k]];
        out.coef[k] = static_cast<uint32_t>(v + th[k]) >= static_cast<uint32_t>(2 * th[k]) ? Quantise(v, q[k]) : 0;
    }
    for (int k = last + 1; k < 64; ++k)
        out.coef[k] = 0;
    out.map = NonzeroPlain(out.coef);
}

#include "Required/Squeezel/codec/JpegFdctNarrowButterfly-inl.h"

// The 16-bit transform's operations on int16_t, wrapping as lanes wrap.
struct NarrowOps {
    static int16_t Add(int16_t a, int16_t b) { return static_cast<int16_t>(a + b); }
    static int16_t Sub(int16_t a, int16_t b) { return static_cast<int16_t>(a - b); }
    static int16_t Mul(int16_t x, int16_t c) { return static_cast<int16_t>((x * c + (1 << 14)) >> 15); }
};

inline uint16_t MulHigh(uint16_t a, uint16_t b) { return static_cast<uint16_t>((uint32_t{a} * b) >> 16); }

void TransformBlock(const uint8_t* base, ptrdiff_t stride, const ScaledQuantTable& t, QuantBlock& out)
{
    const NarrowOps o;
    int16_t d[64];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            d[r * 8 + c] = static_cast<int16_t>(2 * (base[r * stride + c] - 128));
    for (int r = 0; r < 8; ++r) {
        int16_t* x = d + 8 * r;
        NarrowButterfly(o, x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7]);
    }
    for (int c = 0; c < 8; ++c) {
        int16_t* x = d + c;
        NarrowButterfly(o, x[0], x[8], x[16], x[24], x[32], x[40], x[48], x[56]);
    }
    const narrow::NarrowQuantTable& q = t.narrow;
    for (int k = 0; k < 64; ++k) {
        const int n = kZigzagToNatural[k];
        const int16_t v = d[n];
        const auto a = static_cast<uint16_t>(v < 0 ? -v : v);
        int16_t coded = 0;
        if (k == 0 || a >= q.threshold[n]) {
            const auto twice = static_cast<uint16_t>(2 * a + q.rounding[n]);
            const uint16_t m = MulHigh(MulHigh(twice, q.reciprocal[n]), q.scale[n]);
            coded = static_cast<int16_t>(v < 0 ? -m : m);
        }
        out.coef[k] = coded;
    }
    out.map = NonzeroPlain(out.coef);
}

// The 16-bit transform's quantisation of a written and an uncapped
// quantiser at natural position n.
void BuildNarrowQuantiser(int n, int written, int uncapped, narrow::NarrowQuantTable& q)
{
    const double scale = 16.0 * DctScale(n & 7) * DctScale(n >> 3);
    const double divisor = std::max(written, 1) * scale; // 1.2 to 7850 for 8-bit quantisers
    // 2^(shift - 1) < divisor <= 2^shift keeps the reciprocal within
    // [2^15, 2^16), exact for a power of two.
    const int shift = static_cast<int>(std::ceil(std::log2(divisor)));
    q.rounding[n] = static_cast<uint16_t>(std::lround(divisor));
    q.reciprocal[n] = static_cast<uint16_t>(std::min<long>(65535, std::lround(std::ldexp(1.0, 15 + shift) / divisor)));
    q.scale[n] = static_cast<uint16_t>(1 << (16 - shift));
    q.threshold[n] = static_cast<uint16_t>(std::min<double>(65535, std::ceil(uncapped * scale / 2)));
}

} // namespace

void BuildScaledQuantisers(EncodeState& s)
{
    for (int k = 0; k < 64; ++k) {
        const int n = kZigzagToNatural[k];
        const int u = n >> 3, v = n & 7;
        int32_t factor = static_cast<int32_t>(std::lround(262144.0 * DctScale(u) * DctScale(v)));
        if (u == 6 && v == 5)
            factor = 111467;
        for (int t = 0; t < s.quantTables; ++t) {
            ScaledQuantTable& table = s.quant[t];
            table.q[k] = table.qNatural[n] = s.written[t][k] * factor;
            table.threshold[k] = table.thresholdNatural[n] = s.uncapped[t][k] * factor;
            table.reciprocalNatural[n] = static_cast<float>(1.0 / table.q[k]);
            BuildNarrowQuantiser(n, s.written[t][k], s.uncapped[t][k], table.narrow);
        }
    }
}

void TransformPlain8(const uint8_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out)
{
    for (int i = 0; i < blocks; ++i)
        TransformBlock(in + 8 * i, stride, t, out[i]);
}

void TransformPlain16(const uint16_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out)
{
    for (int i = 0; i < blocks; ++i)
        TransformBlock(in + 8 * i, stride, t, out[i]);
}

// Transforms the MCU row's blocks row by row of each component, then hands
// them to the sink, when there is one, in MCU order.
void TransformMcuRow(EncodeState& s, BlockSink sink)
{
    const Frame& f = s.frame;
    // The only component's block rows end with the image's.
    const int oneRows = CeilDiv(f.height, 8);
    for (int c = 0; c < f.components; ++c) {
        EncodeComponent& ec = s.comp[c];
        const int v = f.component[c].v;
        const int covered = f.components == 1 ? ec.blocksPerRow : std::min(ec.blocksPerRow, CeilDiv(ec.validWidth, 8));
        const int rows = f.components == 1 ? oneRows : ec.blockRows;
        for (int by = 0; by < v && s.mcuRow * v + by < rows; ++by) {
            const ScaledQuantTable& t = s.quant[ec.quantTable];
            const size_t at = static_cast<size_t>(by) * 8 * ec.rowSamples;
            QuantBlock* out = ec.rowBlocks + static_cast<size_t>(by) * ec.blocksPerRow;
            if (ec.sixteen)
                s.kernels.transform16(static_cast<const uint16_t*>(ec.rows) + at, ec.rowSamples, covered, t, out);
            else
                s.kernels.transform8(static_cast<const uint8_t*>(ec.rows) + at, ec.rowSamples, covered, t, out);
        }
    }
    if (sink)
        ForEachMcuRowBlock(s, [&](int c, int row, int col, QuantBlock& block, bool) { sink(s, c, row, col, block); });
}

} // namespace squeezel::encode

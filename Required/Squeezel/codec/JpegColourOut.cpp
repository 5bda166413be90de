// Output rows of the decode filter: vertical row selection, horizontal
// upsampling and colour conversion through two tables whose entries carry the
// blue or red term in their low bits and part of the green term above.
// Trap: in 11-bit (extended) mode the K channel stays an 8-bit sample.
#include "Required/Squeezel/codec/JpegDecodeState.h"

#include <cstring>

namespace squeezel::decode {

namespace {

inline uint8_t Clamp(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline int32_t Low11(int32_t e) { return ((e & 0x7ff) ^ 0x400) - 0x400; }
inline int32_t Low15(int32_t e) { return ((e & 0x7fff) ^ 0x4000) - 0x4000; }

int SourceRow(int maxV, int v, int a, int b)
{
    if (v == 1)
        return a;
    int k = b;
    if (maxV == 3 && v == 2)
        k = b >> 1;
    else if (maxV == 4 && v == 2)
        k = b >> 1;
    else if (maxV == 4 && v == 3)
        k = (b + 1) >> 1;
    return a * v + k;
}

template <class T> void Expand(const T* in, T* out, int width, int h, int maxH)
{
    int x = 0;
    for (int g = 0; x < width; ++g, in += h) {
        T group[4];
        switch (maxH * 4 + h) {
        case 2 * 4 + 1: group[0] = group[1] = in[0]; break;
        case 3 * 4 + 1: group[0] = group[1] = group[2] = in[0]; break;
        case 3 * 4 + 2:
            group[0] = in[0];
            group[1] = static_cast<T>((in[0] + in[1] + 1) >> 1);
            group[2] = in[1];
            break;
        case 4 * 4 + 1: group[0] = group[1] = group[2] = group[3] = in[0]; break;
        case 4 * 4 + 2:
            group[0] = group[1] = in[0];
            group[2] = group[3] = in[1];
            break;
        default: // 4 from 3
            group[0] = in[0];
            group[1] = group[2] = in[1];
            group[3] = in[2];
            break;
        }
        for (int i = 0; i < maxH && x < width; ++i)
            out[x++] = group[i];
    }
}

// Clamping of every result to 0..255 by one table read; indexes cover the
// sums of both precisions with room to spare.
struct RangeLimit {
    uint8_t table[2048];
    constexpr RangeLimit()
        : table()
    {
        for (int i = 0; i < 2048; ++i) {
            const int v = i - 1024;
            table[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
};
constexpr RangeLimit kRange;
inline uint8_t Limit(int32_t v) { return kRange.table[(v + 1024) & 2047]; }

// Fused kinds 2 to 5: each chroma sample (and K at H0) serves H0 luma samples
// of the same output row, so its two table reads are shared.
template <bool Ycck, bool Extended, class T>
[[gnu::always_inline]] inline void Pixel(uint8_t* out, int32_t l, int32_t red, int32_t green, int32_t blue, const T* k)
{
    constexpr int finalShift = Extended ? 3 : 0;
    if constexpr (!Ycck) {
        out[0] = Limit((l + red) >> finalShift);
        out[1] = Limit((l - green) >> finalShift);
        out[2] = Limit((l + blue) >> finalShift);
    } else {
        out[0] = Limit((-l - red) >> finalShift);
        out[1] = Limit((green - l) >> finalShift);
        out[2] = Limit((-l - blue) >> finalShift);
        out[3] = static_cast<uint8_t>(*k);
    }
}

template <class T, int H0, bool Ycck, bool Extended>
void ProduceFused(DecodeState& s, const T* y, const T* cb, const T* cr, const T* k, uint8_t* out)
{
    const int32_t* P = s.colourP;
    const int32_t* Q = s.colourQ;
    const int width = s.frame.width;
    constexpr int n = Ycck ? 4 : 3;
    constexpr int greenShift = Extended ? 17 : 20;
    const int groups = (width + H0 - 1) / H0;
    for (int g = 0; g < groups; ++g) {
        const int32_t p = P[cb[g]], q = Q[cr[g]];
        const int32_t red = Extended ? Low15(q) : Low11(q);
        const int32_t blue = Extended ? Low15(p) : Low11(p);
        const int32_t green = (p + q) >> greenShift;
        const int x = g * H0;
        const int count = (H0 == 1 || x + H0 <= width) ? H0 : width - x;
        for (int i = 0; i < count; ++i)
            Pixel<Ycck, Extended>(out + (x + i) * n, y[x + i], red, green, blue, Ycck ? k + x + i : nullptr);
    }
}

template <class T> bool TryFused(DecodeState& s, const T* const* rows)
{
    const Frame& f = s.frame;
    const int kind = FusedKind(f);
    uint8_t* out = s.outputRow;
    const T* k = f.components == 4 ? rows[3] : nullptr;
    const bool ext = s.extended;
    switch (kind) {
    case 2:
        ext ? ProduceFused<T, 1, false, true>(s, rows[0], rows[1], rows[2], k, out)
            : ProduceFused<T, 1, false, false>(s, rows[0], rows[1], rows[2], k, out);
        return true;
    case 3:
        ext ? ProduceFused<T, 2, false, true>(s, rows[0], rows[1], rows[2], k, out)
            : ProduceFused<T, 2, false, false>(s, rows[0], rows[1], rows[2], k, out);
        return true;
    case 4:
        ext ? ProduceFused<T, 1, true, true>(s, rows[0], rows[1], rows[2], k, out)
            : ProduceFused<T, 1, true, false>(s, rows[0], rows[1], rows[2], k, out);
        return true;
    case 5:
        ext ? ProduceFused<T, 2, true, true>(s, rows[0], rows[1], rows[2], k, out)
            : ProduceFused<T, 2, true, false>(s, rows[0], rows[1], rows[2], k, out);
        return true;
    default: return false;
    }
}

template <class T> void Produce(DecodeState& s)
{
    const Frame& f = s.frame;
    const int width = f.width;
    const T* rows[limits::kMaxComponents] = {};
    for (int c = 0; c < f.components; ++c) {
        const ComponentState& cs = s.comp[c];
        const auto& fc = f.component[c];
        const T* src = static_cast<const T*>(cs.sampleRows)
            + static_cast<size_t>(SourceRow(f.maxV, fc.v, s.outputLine, s.outputSub)) * cs.rowSamples;
        if (fc.h != f.maxH && !s.fused) {
            T* out = static_cast<T*>(s.expandRow) + static_cast<size_t>(c) * width;
            Expand(src, out, width, fc.h, f.maxH);
            src = out;
        }
        rows[c] = src;
    }
    if (s.fused && TryFused(s, rows))
        return;
    uint8_t* out = s.outputRow;
    const int32_t* P = s.colourP;
    const int32_t* Q = s.colourQ;
    const int n = f.components;
    if (f.colourTransform == 0) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < n; ++c)
                *out++ = static_cast<uint8_t>(rows[c][x]);
        return;
    }
    const T* y = rows[0];
    const T* cb = rows[1];
    const T* cr = rows[2];
    if (!s.extended) {
        if (f.colourTransform == 1) {
            for (int x = 0; x < width; ++x, out += 3) {
                const int32_t p = P[cb[x]], q = Q[cr[x]], l = y[x];
                out[0] = Clamp(l + Low11(q));
                out[1] = Clamp(l - ((p + q) >> 20));
                out[2] = Clamp(l + Low11(p));
            }
        } else {
            const T* k = rows[3];
            for (int x = 0; x < width; ++x, out += 4) {
                const int32_t p = P[cb[x]], q = Q[cr[x]], l = y[x];
                out[0] = Clamp(-l - Low11(q));
                out[1] = Clamp(((p + q) >> 20) - l);
                out[2] = Clamp(-l - Low11(p));
                out[3] = static_cast<uint8_t>(k[x]);
            }
        }
        return;
    }
    if (f.colourTransform == 1) {
        for (int x = 0; x < width; ++x, out += 3) {
            const int32_t p = P[cb[x]], q = Q[cr[x]], l = y[x];
            out[0] = Clamp((l + Low15(q)) >> 3);
            out[1] = Clamp((l - ((p + q) >> 17)) >> 3);
            out[2] = Clamp((l + Low15(p)) >> 3);
        }
    } else {
        const T* k = rows[3];
        for (int x = 0; x < width; ++x, out += 4) {
            const int32_t p = P[cb[x]], q = Q[cr[x]], l = y[x];
            out[0] = Clamp((-l - Low15(q)) >> 3);
            out[1] = Clamp((((p + q) >> 17) - l) >> 3);
            out[2] = Clamp((-l - Low15(p)) >> 3);
            out[3] = static_cast<uint8_t>(k[x]);
        }
    }
}

} // namespace

void BuildColourTables(DecodeState& s)
{
    const bool ycck = s.frame.colourTransform == 2;
    if (!s.extended) {
        for (int32_t i = 0; i < 256; ++i) {
            int32_t a = 116130 * (i - 128) + (1 << 15);
            int32_t r = 91881 * (i - 128) + (1 << 15);
            int32_t g = 360853 * (i - 128) + (1 << 19) + (1 << 11);
            int32_t h = 748826 * (i - 128) + (1 << 11);
            if (ycck) {
                a -= 255 << 16;
                r -= 255 << 16;
                g += 255 << 20;
            }
            s.colourP[i] = (g & ~0xfff) | ((a >> 16) & 0x7ff);
            s.colourQ[i] = (h & ~0xfff) | ((r >> 16) & 0x7ff);
        }
        return;
    }
    for (int32_t j = 0; j < 2048; ++j) {
        int32_t a = 116130 * (j - 1024) + (1 << 18) + (1 << 15);
        int32_t r = 91881 * (j - 1024) + (1 << 18) + (1 << 15);
        int32_t g = 45107 * (j - 1024) - ((1 << 18) + (1 << 17) + (1 << 15));
        int32_t h = 93603 * (j - 1024) + (1 << 15);
        if (ycck) {
            a -= 1 << 27;
            r -= 1 << 27;
            g += 1 << 28;
        }
        s.colourP[j] = (g & ~0xffff) | ((a >> 16) & 0x7fff);
        s.colourQ[j] = (h & ~0xffff) | ((r >> 16) & 0x7fff);
    }
}

void ProduceRow(DecodeState& s)
{
    if (s.extended)
        Produce<uint16_t>(s);
    else
        Produce<uint8_t>(s);
}

} // namespace squeezel::decode

// Output rows of the decode filter: vertical row selection, horizontal
// upsampling and colour conversion through two tables whose entries carry the
// blue or red term in their low bits and part of the green term above.
// Trap: in 11-bit (extended) mode the K channel stays an 8-bit sample.
#include "codec/JpegDecodeState.h"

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

template <class T>
void Expand(const T* in, T* out, int width, int h, int maxH)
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
        default:  // 4 from 3
            group[0] = in[0];
            group[1] = group[2] = in[1];
            group[3] = in[2];
            break;
        }
        for (int i = 0; i < maxH && x < width; ++i)
            out[x++] = group[i];
    }
}

template <class T>
void Produce(DecodeState& s)
{
    const Frame& f = s.frame;
    const int width = f.width;
    const T* rows[limits::kMaxComponents] = {};
    for (int c = 0; c < f.components; ++c) {
        const ComponentState& cs = s.comp[c];
        const auto& fc = f.component[c];
        const T* src = static_cast<const T*>(cs.sampleRows) +
                       static_cast<size_t>(SourceRow(f.maxV, fc.v, s.outputLine, s.outputSub)) * cs.rowSamples;
        if (fc.h != f.maxH) {
            T* out = static_cast<T*>(s.expandRow) + static_cast<size_t>(c) * width;
            Expand(src, out, width, fc.h, f.maxH);
            src = out;
        }
        rows[c] = src;
    }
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

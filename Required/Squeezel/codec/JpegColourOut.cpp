// Output rows of the decode filter: vertical row selection, horizontal
// upsampling and colour conversion through two tables whose entries carry the
// blue or red term in their low bits and part of the green term above.
// Trap: in 11-bit (extended) mode the K channel stays an 8-bit sample.
#include "Required/Squeezel/codec/JpegDecodeKernels.h"
#include "Required/Squeezel/codec/JpegDecodeState.h"

#include <cstring>

namespace squeezel::decode {

namespace {

// Sign-extends the low 11 bits: 0x7ff becomes 0x3ff after the flip, then 0x3ff - 0x400 = -1. The
// bits above, which belong to the green term, are dropped first.
inline int32_t Low11(int32_t e) { return ((e & 0x7ff) ^ 0x400) - 0x400; }
inline int32_t Low15(int32_t e) { return ((e & 0x7fff) ^ 0x4000) - 0x4000; }

// Index of the component row that serves sub-row b of output line a, for a component with v rows
// per line out of maxV. With v equal to maxV, k is simply b.
int SourceRow(int maxV, int v, int a, int b)
{
    if (v == 1)
        return a;
    int k = b;
    // Rows are repeated, not blended: b = 0, 1, 2 picks rows 0, 0, 1 here; 2 of 4 gives 0, 0, 1, 1
    // and 3 of 4 gives 0, 1, 1, 2.
    if (maxV == 3 && v == 2)
        k = b >> 1;
    else if (maxV == 4 && v == 2)
        k = b >> 1;
    else if (maxV == 4 && v == 3)
        k = (b + 1) >> 1;
    return a * v + k;
}

// Widens a row group by group, h samples in and maxH out. Equal factors have no case here and
// would land in the default, so the caller must skip them. A final group cut by width still reads
// its full h samples, so the input must extend to a whole group.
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
    // Entry i holds the clamped value of i - 1024, so -5 reads entry 1019 (0) and 300 reads entry
    // 1324 (255).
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
// The mask keeps every index inside the table, but a value outside -1024..1023 wraps: 1024 would
// read entry 0 and give 0, not 255.
inline uint8_t Limit(int32_t v) { return kRange.table[(v + 1024) & 2047]; }

// Each chroma sample (and K at h0) serves h0 luma samples of the same output
// row, so its two table reads are shared.
template <bool Ycck, bool Extended, class T>
[[gnu::always_inline]] inline void Pixel(uint8_t* out, int32_t l, int32_t red, int32_t green, int32_t blue, const T* k)
{
    constexpr int finalShift = Extended ? 3 : 0;
    if constexpr (!Ycck) {
        out[0] = Limit((l + red) >> finalShift);
        out[1] = Limit((l - green) >> finalShift);
        out[2] = Limit((l + blue) >> finalShift);
    } else {
        // The tables for this mode already hold the inversion offset in red and blue (negative)
        // and green (positive), so with 8-bit samples -l - red equals 255 - (l + plain red).
        out[0] = Limit((-l - red) >> finalShift);
        out[1] = Limit((green - l) >> finalShift);
        out[2] = Limit((-l - blue) >> finalShift);
        out[3] = static_cast<uint8_t>(*k);
    }
}

template <class T, int H0, bool Ycck, bool Extended> void ConvertRow(const ColourRow<T>& row)
{
    const int32_t* P = row.P;
    const int32_t* Q = row.Q;
    const int width = row.width;
    constexpr int n = Ycck ? 4 : 3;
    constexpr int greenShift = Extended ? 17 : 20;
    // Rounded up so that an odd width keeps its last pixel: width 5 with H0 = 2 gives 3 groups,
    // the last with a count of 1.
    const int groups = (width + H0 - 1) / H0;
    for (int g = 0; g < groups; ++g) {
        // Chroma samples index the tables unchecked, so they must stay below 256, or below 2048 in
        // extended mode.
        const int32_t p = P[row.cb[g]], q = Q[row.cr[g]];
        const int32_t red = Extended ? Low15(q) : Low11(q);
        const int32_t blue = Extended ? Low15(p) : Low11(p);
        const int32_t green = (p + q) >> greenShift;
        const int x = g * H0;
        const int count = (H0 == 1 || x + H0 <= width) ? H0 : width - x;
        for (int i = 0; i < count; ++i)
            Pixel<Ycck, Extended>(
                row.out + (x + i) * n, row.y[x + i], red, green, blue, Ycck ? row.k + x + i : nullptr);
    }
}

// Turns the row's run-time flags into template arguments, so the pixel loop carries no mode tests.
// An h0 other than 2 is treated as 1.
template <class T> void ConvertRowPlain(const ColourRow<T>& row)
{
    const int key = (row.h0 == 2 ? 4 : 0) | (row.ycck ? 2 : 0) | (row.extended ? 1 : 0);
    switch (key) {
    case 0: ConvertRow<T, 1, false, false>(row); break;
    case 1: ConvertRow<T, 1, false, true>(row); break;
    case 2: ConvertRow<T, 1, true, false>(row); break;
    case 3: ConvertRow<T, 1, true, true>(row); break;
    case 4: ConvertRow<T, 2, false, false>(row); break;
    case 5: ConvertRow<T, 2, false, true>(row); break;
    case 6: ConvertRow<T, 2, true, false>(row); break;
    default: ConvertRow<T, 2, true, true>(row); break;
    }
}

// Kinds 2 to 5 convert straight from the component rows; every other layout
// with a transform after its columns were expanded to full width.
template <class T> void Convert(DecodeState& s, const T* const* rows, int h0, uint8_t* out)
{
    const Frame& f = s.frame;
    ColourRow<T> row{rows[0], rows[1], rows[2], f.components == 4 ? rows[3] : nullptr, f.width, h0,
        f.colourTransform == 2, s.extended, s.colourP, s.colourQ, out};
    if constexpr (sizeof(T) == 1)
        s.kernels.colour8(row);
    else
        s.kernels.colour16(row);
}

template <class T> void Produce(DecodeState& s, uint8_t* out)
{
    const Frame& f = s.frame;
    const int width = f.width;
    // Entries beyond the frame's components stay null.
    const T* rows[limits::kMaxComponents] = {};
    for (int c = 0; c < f.components; ++c) {
        const ComponentState& cs = s.comp[c];
        const auto& fc = f.component[c];
        const T* src = static_cast<const T*>(cs.sampleRows)
            + static_cast<size_t>(SourceRow(f.maxV, fc.v, s.outputLine, s.outputSub)) * cs.rowSamples;
        if (fc.h != f.maxH && !s.fused) {
            // Each component gets its own slot of width samples in expandRow, as all rows must
            // remain valid until conversion. This out hides the output pointer of the same name
            // within the block.
            T* out = static_cast<T*>(s.expandRow) + static_cast<size_t>(c) * width;
            Expand(src, out, width, fc.h, f.maxH);
            src = out;
        }
        rows[c] = src;
    }
    // Here the rows are still unexpanded; the converter itself repeats chroma, by the horizontal
    // factor of component 0.
    if (s.fused) {
        Convert(s, rows, f.component[0].h, out);
        return;
    }
    if (f.colourTransform != 0) {
        Convert(s, rows, 1, out);
        return;
    }
    // Without a transform the samples are only interleaved, keeping the low byte of each.
    const int n = f.components;
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < n; ++c)
            *out++ = static_cast<uint8_t>(rows[c][x]);
}

} // namespace

// Depends on extended and colourTransform, so both must be set before this runs, and it must run
// before any row is converted.
void BuildColourTables(DecodeState& s)
{
    const bool ycck = s.frame.colourTransform == 2;
    if (!s.extended) {
        for (int32_t i = 0; i < 256; ++i) {
            int32_t a = 116130 * (i - 128) + (1 << 15);
            int32_t r = 91881 * (i - 128) + (1 << 15);
            // The 1 << 11 in g and h rounds each to a multiple of 4096; the 1 << 19 in g rounds
            // the later shift of their sum by 20.
            int32_t g = 360853 * (i - 128) + (1 << 19) + (1 << 11);
            int32_t h = 748826 * (i - 128) + (1 << 11);
            if (ycck) {
                a -= 255 << 16;
                r -= 255 << 16;
                g += 255 << 20;
            }
            // Masking to 11 bits leaves bit 11 clear, so adding two entries cannot disturb green:
            // 2047 + 2047 = 4094, below 4096.
            s.colourP[i] = (g & ~0xfff) | ((a >> 16) & 0x7ff);
            s.colourQ[i] = (h & ~0xfff) | ((r >> 16) & 0x7ff);
        }
        return;
    }
    for (int32_t j = 0; j < 2048; ++j) {
        int32_t a = 116130 * (j - 1024) + (1 << 18) + (1 << 15);
        int32_t r = 91881 * (j - 1024) + (1 << 18) + (1 << 15);
        // The offsets round the final shift by 3: at neutral chroma, j = 1024, red and blue are 4
        // and green is -4, so all three outputs become (l + 4) >> 3.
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

void ConvertRowPlain8(const ColourRow<uint8_t>& row) { ConvertRowPlain(row); }
void ConvertRowPlain16(const ColourRow<uint16_t>& row) { ConvertRowPlain(row); }

// The sample type chosen here must match what sampleRows and expandRow hold, since Produce casts
// both from untyped pointers.
void ProduceRow(DecodeState& s, uint8_t* out)
{
    if (s.extended)
        Produce<uint16_t>(s, out);
    else
        Produce<uint8_t>(s, out);
}

void ProduceRow(DecodeState& s) { ProduceRow(s, s.outputRow); }

} // namespace squeezel::decode

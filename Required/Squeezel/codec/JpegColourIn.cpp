// Colour input of the encode filter: each row into component rows through six
// tables (Y from three, Cb and Cr packed into one 32-bit sum from the other
// three), averaging downsampling, and filling of partly covered blocks.
// Trap: the Cr halves of the packed sums never carry into the Cb half.
#include "Required/Squeezel/codec/JpegEncodeState.h"

#include <cstring>

namespace squeezel::encode {

namespace {

// Position of a partly covered block that sample j (k..7) repeats.
constexpr int kMirror[8] = {0, 0, 1, 0, 3, 2, 1, 0};

inline uint32_t U(int64_t v) { return static_cast<uint32_t>(v); }

template <class T> T* RowOf(void* rows, int row, int samples)
{
    return static_cast<T*>(rows) + static_cast<size_t>(row) * samples;
}

template <class T> void Downsample(EncodeState& s, int c, int rowsInMcu)
{
    EncodeComponent& ec = s.comp[c];
    const Frame& f = s.frame;
    // With maxV 2 and a component v of 1, fv is 2: 16 full rows give 8 rows, and row y averages
    // full rows 2y and 2y + 1. All 8 * maxV rows are read, so the padding is filled first, which
    // needs rowsInMcu to be at least 1.
    const int fh = f.maxH / f.component[c].h, fv = f.maxV / f.component[c].v;
    const int full = s.mcusPerRow * 8 * f.maxH;
    // Replicate the last image row and column into the padding first.
    for (int y = rowsInMcu; y < 8 * f.maxV; ++y)
        std::memcpy(RowOf<T>(ec.fullRows, y, full), RowOf<T>(ec.fullRows, rowsInMcu - 1, full), sizeof(T) * full);
    for (int y = 0; y < 8 * f.component[c].v; ++y) {
        const T* in = RowOf<T>(ec.fullRows, y * fv, full);
        T* out = RowOf<T>(ec.rows, y, ec.rowSamples);
        if constexpr (sizeof(T) == 1)
            s.kernels.downsample8(in, full, fh, fv, out, ec.rowSamples);
        else
            s.kernels.downsample16(in, full, fh, fv, out, ec.rowSamples);
    }
}

template <class T> void DownsampleRow(const T* in, ptrdiff_t stride, int fh, int fv, T* out, int count)
{
    const uint32_t n = static_cast<uint32_t>(fh * fv);
    for (int x = 0; x < count; ++x) {
        uint32_t sum = 0;
        for (int i = 0; i < fv; ++i) {
            const T* p = in + i * stride + x * fh;
            for (int j = 0; j < fh; ++j)
                sum += p[j];
        }
        // Rounds to the nearest value, halves up: 10, 11, 10 and 11 sum to 42, and (42 + 2) / 4 is
        // 11.
        out[x] = static_cast<T>((sum + n / 2) / n);
    }
}

template <class T> void FillEdges(EncodeState& s, int c, bool last)
{
    EncodeComponent& ec = s.comp[c];
    const int v = s.frame.component[c].v;
    int rows = 8 * v;
    // The last MCU row holds what remains of the component: validHeight 20 with v 1 at mcuRow 2
    // leaves 4 rows.
    if (last)
        rows = ec.validHeight - s.mcuRow * 8 * v;
    const int k = ec.validWidth % 8;
    if (k != 0) {
        const int start = ec.validWidth - k;
        for (int y = 0; y < rows; ++y) {
            T* row = RowOf<T>(ec.rows, y, ec.rowSamples) + start;
            // Each kMirror[j] used here is below j, so going upwards reads samples that are
            // already set, even for a small k. With validWidth 13, k is 5 and start 8, and samples
            // 13, 14 and 15 repeat 10, 9 and 8.
            for (int j = k; j < 8; ++j)
                row[j] = row[kMirror[j]];
        }
    }
    if (!last)
        return;
    // Whole rows are copied after the columns were filled, so the corner beyond both edges gets
    // mirrored samples too.
    const int kv = rows % 8;
    const int start = rows - kv;
    if (kv != 0)
        for (int j = kv; j < 8; ++j)
            std::memcpy(RowOf<T>(ec.rows, start + j, ec.rowSamples),
                RowOf<T>(ec.rows, start + kMirror[j], ec.rowSamples), sizeof(T) * ec.rowSamples);
    // Block rows below the covered ones would otherwise keep samples from earlier use of the
    // buffer. With v 2 and 4 valid rows, rows 4 to 7 are mirrored and rows 8 to 15 become zero.
    const int covered = kv ? start + 8 : rows;
    for (int y = covered; y < 8 * v; ++y)
        std::memset(RowOf<T>(ec.rows, y, ec.rowSamples), 0, sizeof(T) * ec.rowSamples);
}

template <class T> T* TargetRow(EncodeState& s, int c, int subRow)
{
    EncodeComponent& ec = s.comp[c];
    // Components with fullRows collect samples at frame resolution for Downsample; the others are
    // written straight into their final rows.
    if (ec.fullRows)
        return RowOf<T>(ec.fullRows, subRow, s.mcusPerRow * 8 * s.frame.maxH);
    return RowOf<T>(ec.rows, subRow, ec.rowSamples);
}

template <class T> void ReplicateRight(EncodeState& s, int c, T* row)
{
    if (!s.comp[c].fullRows)
        return;
    const int full = s.mcusPerRow * 8 * s.frame.maxH;
    for (int x = s.frame.width; x < full; ++x)
        row[x] = row[s.frame.width - 1];
}

} // namespace

void BuildInputTables(EncodeState& s)
{
    const bool ycck = s.frame.colourTransform == 2;
    for (int64_t i = 0; i < 256; ++i) {
        if (!s.extended) {
            // The weights 19595, 38470 and 7471 add up to 65536, and the rounding half sits in tA
            // alone. White gives 255 * 65536 + 32768, which is 255 after the shift by 16. For YCCK
            // that same sum, 16744448, is the starting point, so the result is 255 - Y.
            s.tA[i] = U(ycck ? 16744448 - 19595 * i : 19595 * i + 32768);
            s.tB[i] = U(38470 * i);
            s.tC[i] = U(7471 * i);
        } else {
            // Extended sums carry 8 fraction bits: white gives 19519 + 38319 + 7442 = 65280, which
            // is 255 * 256.
            s.tA[i] = U(ycck ? -((78381 * i + 512 - 255 * (int64_t{1} << 18)) >> 10) : (512 + 78381 * i) >> 10);
            s.tB[i] = U((512 + 153879 * i) >> 10);
            s.tC[i] = U((512 + 29884 * i) >> 10);
        }
        if (!ycck) {
            // Cb and Cr each have 8 fraction bits in their half. The constants without extended
            // precision add 127 for rounding, not 128: red 255 with green and blue 0 gives a lower
            // half of 32640 + 27519 + 5376 = 65535, the most that fits.
            const int64_t e1 = s.extended ? 22217216 : 22347264;
            const int64_t e2 = s.extended ? 28049920 : 28179968;
            s.tD[i] = U((i << 7) + (((11338240 - 44233 * i) >> 10) << 16));
            s.tE[i] = U((((e1 - 86839 * i) >> 10) << 16) + ((e2 - 109756 * i) >> 10));
            s.tF[i] = U((i << 23) + ((5505536 - 21316 * i) >> 10));
        } else {
            // The signs are reversed here, and the subtracted terms start from 32767 so that
            // neither half goes negative. Without extended precision, full green and blue with no
            // red give 32767 + 27460 + 5308 = 65535 in the lower half.
            const int64_t e = s.extended ? 512 : 131584;
            s.tD[i] = U((((512 + 44233 * i) >> 10) << 16) - (i << 7) + 32767);
            s.tE[i] = U((((e + 86839 * i) >> 10) << 16) + ((e + 109756 * i) >> 10));
            s.tF[i] = U(((512 + 21316 * i) >> 10) - (i << 23) + 32767 * (int64_t{1} << 16));
        }
    }
}

namespace {

// One row through the colour tables into components 0 to 2: each sample is
// its table sum shifted right by its shift and cut to Sample.
template <class Sample, int YShift, int CbShift, int CrShift> void TransformRow(const ColourInRow& row)
{
    const uint32_t *tA = row.tables[0], *tB = row.tables[1], *tC = row.tables[2];
    const uint32_t *tD = row.tables[3], *tE = row.tables[4], *tF = row.tables[5];
    const int n = row.ycck ? 4 : 3;
    auto* y = static_cast<Sample*>(row.y);
    auto* cb = static_cast<Sample*>(row.cb);
    auto* cr = static_cast<Sample*>(row.cr);
    int x = 0;
    for (const uint8_t* p = row.in; x < row.width; ++x, p += n) {
        const uint32_t l = row.ycck ? tA[p[0]] - tB[p[1]] - tC[p[2]] : tA[p[0]] + tB[p[1]] + tC[p[2]];
        const uint32_t h = tD[p[0]] + tE[p[1]] + tF[p[2]];
        y[x] = static_cast<Sample>(l >> YShift);
        cb[x] = static_cast<Sample>(h >> CbShift);
        // The cast is what removes the Cb bits still standing above Cr.
        cr[x] = static_cast<Sample>(h >> CrShift);
    }
    if (row.ycck)
        for (x = 0; x < row.width; ++x)
            row.k[x] = row.in[x * 4 + 3];
}

} // namespace

void ColourInPlain(const ColourInRow& row)
{
    // The byte form shifts the 8 fraction bits of Cb and Cr away; the sixteen-bit form keeps them,
    // so its Cb starts at bit 16 instead of 24.
    if (!row.sixteen)
        TransformRow<uint8_t, 16, 24, 8>(row);
    else
        TransformRow<uint16_t, 0, 16, 0>(row);
}

void DownsamplePlain8(const uint8_t* in, ptrdiff_t stride, int fh, int fv, uint8_t* out, int count)
{
    DownsampleRow(in, stride, fh, fv, out, count);
}

void DownsamplePlain16(const uint16_t* in, ptrdiff_t stride, int fh, int fv, uint16_t* out, int count)
{
    DownsampleRow(in, stride, fh, fv, out, count);
}

void ConvertRow(EncodeState& s, const uint8_t* in, int subRow)
{
    const Frame& f = s.frame;
    const int width = f.width;
    const int n = f.components;
    if (f.colourTransform == 0) {
        for (int c = 0; c < n; ++c) {
            uint8_t* out = TargetRow<uint8_t>(s, c, subRow);
            for (int x = 0; x < width; ++x)
                out[x] = in[x * n + c];
            ReplicateRight(s, c, out);
        }
        return;
    }
    const bool ycck = f.colourTransform == 2;
    ColourInRow row{in, width, ycck, s.extended, {s.tA, s.tB, s.tC, s.tD, s.tE, s.tF}, nullptr, nullptr, nullptr,
        ycck ? TargetRow<uint8_t>(s, 3, subRow) : nullptr};
    if (!s.extended) {
        row.y = TargetRow<uint8_t>(s, 0, subRow);
        row.cb = TargetRow<uint8_t>(s, 1, subRow);
        row.cr = TargetRow<uint8_t>(s, 2, subRow);
    } else {
        row.y = TargetRow<uint16_t>(s, 0, subRow);
        row.cb = TargetRow<uint16_t>(s, 1, subRow);
        row.cr = TargetRow<uint16_t>(s, 2, subRow);
    }
    s.kernels.colourIn(row);
    void* const rows[3] = {row.y, row.cb, row.cr};
    for (int c = 0; c < n; ++c) {
        // The fourth component of YCCK stays 8-bit in extended mode, and the c < 3 test also keeps
        // rows[c] in range.
        if (c < 3 && s.extended)
            ReplicateRight(s, c, static_cast<uint16_t*>(rows[c]));
        else
            ReplicateRight(s, c, TargetRow<uint8_t>(s, c, subRow));
    }
}

void CompleteMcuRow(EncodeState& s, int rowsInMcu, bool last)
{
    for (int c = 0; c < s.frame.components; ++c) {
        const bool wide = s.comp[c].sixteen;
        // Downsample comes first because it produces the rows whose edges FillEdges then
        // completes.
        if (s.comp[c].fullRows)
            wide ? Downsample<uint16_t>(s, c, rowsInMcu) : Downsample<uint8_t>(s, c, rowsInMcu);
        wide ? FillEdges<uint16_t>(s, c, last) : FillEdges<uint8_t>(s, c, last);
    }
}

} // namespace squeezel::encode

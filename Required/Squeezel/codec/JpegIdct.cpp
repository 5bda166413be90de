// Multiplication-free inverse DCT: every constant product is a fixed sequence
// of shifts and additions; columns beyond the last one holding a coefficient
// are skipped and DC-only columns and rows are copied. Inputs are already
// scaled by the dequantisation table (quantiser x M).
#include "Required/Squeezel/codec/JpegDecodeState.h"
#include "Required/Squeezel/codec/JpegShiftAdd.h"
#include "Required/Squeezel/codec/JpegZigzag.h"

namespace squeezel::decode {

namespace {

// One-dimensional transform of x[0], x[step], ... x[7 * step] in place;
// inputs past index Last are zero, so each form computes exactly what the
// full transform computes with those inputs missing.
template <int Last> [[gnu::always_inline]] inline void Transform(int32_t* x, int step)
{
    auto in = [&](int i) { return i <= Last ? x[i * step] : 0; };
    const int32_t x0 = in(0), x1 = in(1), x2 = in(2), x3 = in(3);
    const int32_t x4 = in(4), x5 = in(5), x6 = in(6), x7 = in(7);
    const int32_t p = ShiftAddA(x2 - x6);
    const int32_t q = x1 - x7, w = x3 - x5, s = x1 + x7, t = x3 + x5;
    const int32_t u = ShiftAddA(s - t);
    const int32_t z = ShiftAddB(q - w);
    const int32_t q2 = q + ShiftAddD(q) - z;
    const int32_t z2 = z - ShiftAddC(w);
    const int32_t e0 = x0 - x4, e1 = x0 + x4, o = x6 + x2 + p;
    x[0] = e1 + o + s + t + q2;
    x[7 * step] = e1 + o - s - t - q2;
    x[step] = e0 + p + q2 + u;
    x[6 * step] = e0 + p - q2 - u;
    x[2 * step] = e0 + u + z2 - p;
    x[5 * step] = e0 - p - u - z2;
    x[3 * step] = e1 + z2 - o;
    x[4 * step] = e1 - o - z2;
}

template <int Shift, int Max, class Sample> inline Sample ToSample(int32_t v)
{
    if (static_cast<uint32_t>(v) < (1u << 26))
        return static_cast<Sample>(v >> Shift);
    return static_cast<Sample>(v < 0 ? 0 : Max);
}

template <int LastRow> void Columns(int32_t* block, int maxCol)
{
    for (int col = maxCol; col >= 0; --col) {
        if constexpr (LastRow == 0) {
            const int32_t v = block[col];
            for (int r = 1; r < 8; ++r)
                block[r * 8 + col] = v;
        } else {
            Transform<LastRow>(block + col, 8);
        }
    }
}

template <int Shift, int Max, int LastCol, class Sample> void Rows(int32_t* block, Sample* out, int stride)
{
    for (int r = 0; r < 8; ++r) {
        int32_t* row = block + r * 8;
        Sample* o = out + static_cast<ptrdiff_t>(r) * stride;
        if constexpr (LastCol == 0) {
            const Sample v = ToSample<Shift, Max, Sample>(row[0]);
            for (int c = 0; c < 8; ++c)
                o[c] = v;
        } else {
            Transform<LastCol>(row, 1);
            for (int c = 0; c < 8; ++c)
                o[c] = ToSample<Shift, Max, Sample>(row[c]);
        }
    }
}

// Forms by the last index holding a value: 0 (a copy), 1, 2, 3, 4, 5, 6-7.
template <int Shift, int Max, int32_t Bias, class Sample>
void Idct(int32_t* block, int maxRow, int maxCol, Sample* out, int stride)
{
    block[0] += Bias;
    switch (maxRow) {
    case 0: Columns<0>(block, maxCol); break;
    case 1: Columns<1>(block, maxCol); break;
    case 2: Columns<2>(block, maxCol); break;
    case 3: Columns<3>(block, maxCol); break;
    case 4: Columns<4>(block, maxCol); break;
    case 5: Columns<5>(block, maxCol); break;
    default: Columns<7>(block, maxCol); break;
    }
    switch (maxCol) {
    case 0: Rows<Shift, Max, 0>(block, out, stride); break;
    case 1: Rows<Shift, Max, 1>(block, out, stride); break;
    case 2: Rows<Shift, Max, 2>(block, out, stride); break;
    case 3: Rows<Shift, Max, 3>(block, out, stride); break;
    case 4: Rows<Shift, Max, 4>(block, out, stride); break;
    case 5: Rows<Shift, Max, 5>(block, out, stride); break;
    default: Rows<Shift, Max, 7>(block, out, stride); break;
    }
    for (int i = 0; i < 64; ++i)
        block[i] = 0;
}

} // namespace

void InverseDct8(int32_t* block, int maxRow, int maxCol, uint8_t* out, int stride)
{
    Idct<18, 255, (1 << 25) + (1 << 17)>(block, maxRow, maxCol, out, stride);
}

void InverseDct8(int32_t* block, int maxRow, int maxCol, uint16_t* out, int stride)
{
    Idct<18, 255, (1 << 25) + (1 << 17)>(block, maxRow, maxCol, out, stride);
}

void InverseDct11(int32_t* block, int maxRow, int maxCol, uint16_t* out, int stride)
{
    Idct<15, 2047, (1 << 25) + (1 << 14)>(block, maxRow, maxCol, out, stride);
}

void BuildDequantTable(const uint16_t quant[64], int32_t out[80])
{
    for (int k = 0; k < 64; ++k) {
        const int n = kZigzagToNatural[k];
        const auto m = static_cast<int64_t>(std::lround(32768.0 / (DctScale(n >> 3) * DctScale(n & 7))));
        // Wraps for crafted 16-bit quantisers; such pixels are garbage, not UB.
        out[k] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(quant[k]) * m));
    }
    for (int k = 64; k < 80; ++k)
        out[k] = 0;
}

} // namespace squeezel::decode

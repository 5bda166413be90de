// The blur's inner loops: the small kernel by table lookups, square box
// passes over a band, and one-dimensional box passes over a block of lines.
// Every pass rounds by half its divisor and divides by a multiplication with
// floor(2^23 / divisor) and a shift, so a constant image stays constant.
#pragma once

#include "Required/Transparency/effects/BlurKernels.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace transparency {

// One table of 512 entries per tap: entry v = v x weight, the centre's with
// 128 added for rounding. Symmetric taps are looked up with the sum of their
// pair of pixels. Null when memory is short.
class SmallKernelTables {
public:
    static std::unique_ptr<SmallKernelTables> Build(const int32_t* weights, int32_t halfWidth);
    ~SmallKernelTables();
    int32_t HalfWidth() const { return m_halfWidth; }

    // out[x] for x < width from in[x .. x + 2n], row after row.
    void Rows(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int32_t width, int32_t rows) const;
    // out row y from in rows y .. y + 2n.
    void Columns(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int32_t width,
                 int32_t rows) const;

private:
    SmallKernelTables() = default;
    uint16_t* m_tables = nullptr; // (n + 1) tables, the centre last
    int32_t m_halfWidth = 0;
};

// A square box of radius i over the valid region [x0, x0 + w) x [y0, y0 + h)
// of in: the result lands in out at the region shrunk by i on every side
// (same stride). columnSums holds at least x0 + w entries.
void BoxPass2D(const uint8_t* in, uint8_t* out, size_t stride, int32_t x0, int32_t y0, int32_t w, int32_t h,
               int32_t radius, uint32_t* columnSums);

// Lines are blurred in blocks of this many side by side: position k of line
// g is byte k x kBlockLanes + g, so a pass runs down all of them at once.
constexpr int32_t kBlockLanes = 16;

// The box passes (radii in order) along the lines of a block of length
// positions padded at both ends by the sum of the radii; a and b alternate.
// Answers the block holding the result, valid at positions [sum, length - sum).
uint8_t* BoxPassesAlongLines(uint8_t* a, uint8_t* b, int32_t length, const int32_t* radii, int32_t count);

} // namespace transparency

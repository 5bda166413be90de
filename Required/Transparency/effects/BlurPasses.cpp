/*
 * Runs the blur's filters over raw 8-bit pixels in integer arithmetic. Small kernels add up
 * products looked up in tables built beforehand, with one loop instance per half-width. Boxes keep
 * running sums, adding the pixel or row that enters the window and dropping the one that leaves.
 * Each pass yields a smaller valid region than it reads, so callers must supply the margin; no
 * pass tests for image edges.
 */
#include "Required/Transparency/effects/BlurPasses.h"

#include <cstdlib>
#include <new>

namespace transparency {

namespace {

// A pair of pixels sums to at most 510, so 512 entries cover every index.
constexpr int32_t kTableEntries = 512;
constexpr int kShift = 23;

// Half-widths 0 to 6 each get their own loop, unrolled over the taps.
template <int N>
void KernelRows(const uint16_t* t, const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride,
                int32_t width, int32_t rows)
{
    for (int32_t y = 0; y < rows; ++y, in += inStride, out += outStride) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* p = in + x;
            uint32_t sum = t[N * kTableEntries + p[N]];
            for (int k = 0; k < N; ++k)
                sum += t[k * kTableEntries + p[k] + p[2 * N - k]];
            // The weights sum to 256, so the total is at most 255 x 256 + 128 = 65408, and the
            // shift gives 255 without a clamp.
            out[x] = static_cast<uint8_t>(sum >> 8);
        }
    }
}

// Takes its taps from 2N + 1 successive input rows but still walks along the row, so in must hold
// rows + 2N rows.
template <int N>
void KernelColumns(const uint16_t* t, const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride,
                   int32_t width, int32_t rows)
{
    for (int32_t y = 0; y < rows; ++y, in += inStride, out += outStride) {
        const uint8_t* centre = in + N * inStride;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t sum = t[N * kTableEntries + centre[x]];
            for (int k = 0; k < N; ++k)
                sum += t[k * kTableEntries + in[k * inStride + x] + in[(2 * N - k) * inStride + x]];
            out[x] = static_cast<uint8_t>(sum >> 8);
        }
    }
}

using KernelLoop = void (*)(const uint16_t*, const uint8_t*, size_t, uint8_t*, size_t, int32_t, int32_t);
// Indexed by half-width; Build turns away anything outside 0 to 6, which keeps the lookup in
// bounds.
constexpr KernelLoop kRowLoops[] = {KernelRows<0>, KernelRows<1>, KernelRows<2>, KernelRows<3>,
                                    KernelRows<4>, KernelRows<5>, KernelRows<6>};
constexpr KernelLoop kColumnLoops[] = {KernelColumns<0>, KernelColumns<1>, KernelColumns<2>, KernelColumns<3>,
                                       KernelColumns<4>, KernelColumns<5>, KernelColumns<6>};

// One pass of radius i down every lane of a block: in positions [lo, hi)
// give out positions [lo + i, hi - i).
void BoxPassLanes(const uint8_t* in, uint8_t* out, int32_t lo, int32_t hi, int32_t i)
{
    const uint32_t mul = (1u << kShift) / uint32_t(2 * i + 1);
    uint32_t sum[kBlockLanes];
    // Starting at half the divisor makes up for the truncated multiplier. With i = 1 and a
    // constant 100, 300 x 2796202 >> 23 would give 99; 301 gives 100.
    for (int32_t g = 0; g < kBlockLanes; ++g)
        sum[g] = uint32_t(i);
    for (int32_t k = lo; k <= lo + 2 * i; ++k)
        for (int32_t g = 0; g < kBlockLanes; ++g)
            sum[g] += in[size_t(k) * kBlockLanes + g];
    for (int32_t j = lo + i;; ++j) {
        uint8_t* o = out + size_t(j) * kBlockLanes;
        for (int32_t g = 0; g < kBlockLanes; ++g)
            o[g] = static_cast<uint8_t>((sum[g] * mul) >> kShift);
        // Stops before the window slides, because the next pixel to add would lie at hi, outside
        // the valid range.
        if (j + 1 >= hi - i)
            break;
        const uint8_t* add = in + size_t(j + i + 1) * kBlockLanes;
        const uint8_t* drop = in + size_t(j - i) * kBlockLanes;
        // The difference may wrap below zero, but unsigned arithmetic brings the sum back to the
        // right value.
        for (int32_t g = 0; g < kBlockLanes; ++g)
            sum[g] += uint32_t(add[g]) - uint32_t(drop[g]);
    }
}

} // namespace

std::unique_ptr<SmallKernelTables> SmallKernelTables::Build(const int32_t* weights, int32_t halfWidth)
{
    if (halfWidth < 0 || halfWidth > kMaxSmallKernelHalfWidth)
        return nullptr;
    std::unique_ptr<SmallKernelTables> tables(new (std::nothrow) SmallKernelTables);
    if (!tables)
        return nullptr;
    tables->m_tables = static_cast<uint16_t*>(
        std::malloc(sizeof(uint16_t) * kTableEntries * size_t(2 * kMaxSmallKernelHalfWidth + 1)));
    if (!tables->m_tables)
        return nullptr;
    tables->m_halfWidth = halfWidth;
    // The kernel is symmetric, so the left half and the centre are enough.
    for (int32_t k = 0; k <= halfWidth; ++k) {
        uint16_t* t = tables->m_tables + size_t(k) * kTableEntries;
        const bool centre = k == halfWidth;
        // The centre is looked up with a single pixel, so entries from 256 up are unused and set
        // to 0; a weight of 256 would overflow 16 bits there.
        for (int32_t v = 0; v < kTableEntries; ++v)
            t[v] = static_cast<uint16_t>(centre ? (v < 256 ? v * weights[k] + 128 : 0) : v * weights[k]);
    }
    return tables;
}

SmallKernelTables::~SmallKernelTables() { std::free(m_tables); }

void SmallKernelTables::Rows(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride, int32_t width,
                             int32_t rows) const
{
    kRowLoops[m_halfWidth](m_tables, in, inStride, out, outStride, width, rows);
}

void SmallKernelTables::Columns(const uint8_t* in, size_t inStride, uint8_t* out, size_t outStride,
                                int32_t width, int32_t rows) const
{
    kColumnLoops[m_halfWidth](m_tables, in, inStride, out, outStride, width, rows);
}

// Keeps one sum per column over 2i + 1 rows and slides a second sum across those, so the cost per
// pixel does not grow with the radius. The region must be at least 2i + 1 wide and high, as the
// first window is read without a check.
void BoxPass2D(const uint8_t* in, uint8_t* out, size_t stride, int32_t x0, int32_t y0, int32_t w, int32_t h,
               int32_t i, uint32_t* columnSums)
{
    const int32_t n = 2 * i + 1;
    const uint32_t area = uint32_t(n) * uint32_t(n);
    const uint32_t mul = (1u << kShift) / area;
    const uint32_t half = area / 2;
    uint32_t* sums = columnSums + x0;
    for (int32_t x = 0; x < w; ++x)
        sums[x] = 0;
    for (int32_t y = y0; y < y0 + n; ++y) {
        const uint8_t* row = in + size_t(y) * stride + x0;
        for (int32_t x = 0; x < w; ++x)
            sums[x] += row[x];
    }
    for (int32_t oy = y0 + i;; ++oy) {
        uint8_t* o = out + size_t(oy) * stride + x0 + i;
        uint32_t s = 0;
        for (int32_t x = 0; x < n; ++x)
            s += sums[x];
        // The largest total is about 255.5 x 2^23, which still fits in 32 bits.
        o[0] = static_cast<uint8_t>(((s + half) * mul) >> kShift);
        for (int32_t x = 1; x < w - 2 * i; ++x) {
            s += sums[x + 2 * i] - sums[x - 1];
            o[x] = static_cast<uint8_t>(((s + half) * mul) >> kShift);
        }
        if (oy + 1 >= y0 + h - i)
            break;
        const uint8_t* add = in + size_t(oy + i + 1) * stride + x0;
        const uint8_t* drop = in + size_t(oy - i) * stride + x0;
        for (int32_t x = 0; x < w; ++x)
            sums[x] += uint32_t(add[x]) - uint32_t(drop[x]);
    }
}

// Each pass narrows the valid range by its radius at both ends, then the blocks swap roles. Both
// get overwritten once there are two passes. An odd count ends in b, an even one in a, and with no
// radii the input comes back untouched, so callers must use the returned pointer.
uint8_t* BoxPassesAlongLines(uint8_t* a, uint8_t* b, int32_t length, const int32_t* radii, int32_t count)
{
    int32_t lo = 0;
    int32_t hi = length;
    for (int32_t k = 0; k < count; ++k) {
        BoxPassLanes(a, b, lo, hi, radii[k]);
        lo += radii[k];
        hi -= radii[k];
        uint8_t* t = a;
        a = b;
        b = t;
    }
    return a;
}

} // namespace transparency

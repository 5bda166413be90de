// The hot stages of the encode filter behind one table per processor path:
// colour conversion of an input row, averaging downsampling, the forward DCT
// with quantisation of a block, which also maps the block's non-zero
// coefficients for the entropy coder. The plain path (JpegColourIn.cpp,
// JpegFdct.cpp, JpegHuffmanEncoder.cpp) is the reference; the vector paths
// (JpegColourInSimd.cpp, JpegFdctSimd.cpp) give the same bytes.
#pragma once

#include "Required/Squeezel/codec/JpegFdctNarrow.h"

#include <cstddef>
#include <cstdint>

namespace squeezel::encode {

// One quantised block: zig-zag coefficients (DC as its value) and the map of
// the non-zero ones (bit k for coefficient k), which the transform gives
// beside them so that the entropy coder need not search.
struct QuantBlock {
    uint64_t map;
    int16_t coef[64];
    // The positions to code: up to the last non-zero coefficient after the DC.
    int Count() const
    {
        const uint64_t ac = map & ~uint64_t{1};
        return ac ? 64 - __builtin_clzll(ac) : 1;
    }
};

// The scaled quantisers of one table: q = written quantiser x S and the dead
// zone threshold = uncapped quantiser x S, in zig-zag order for the plain
// path and in natural order for the vector paths, with 1 / q beside them;
// and those of the 8-bit samples' 16-bit transform (JpegFdctNarrow.h).
struct ScaledQuantTable {
    int32_t q[64];
    int32_t threshold[64];
    int32_t qNatural[64];
    int32_t thresholdNatural[64];
    float reciprocalNatural[64];
    narrow::NarrowQuantTable narrow;
};

// One input row into the component rows: components 0 to 2 through the
// colour tables (8-bit samples, or 16-bit ones holding sample x 256), and K
// copied under YCCK. The tables are the plain path's; the vector paths compute
// the same sums.
struct ColourInRow {
    const uint8_t* in; // width pixels of 3 (or 4) bytes
    int width;
    bool ycck;
    bool sixteen;
    const uint32_t* tables[6]; // A to F
    void* y;
    void* cb;
    void* cr;
    uint8_t* k; // YCCK only
};

struct EncodeKernels {
    const char* name;
    void (*colourIn)(const ColourInRow& row);
    // count output samples, each the rounded mean of the fh x fv input
    // samples under it; the fv input rows start stride samples apart.
    void (*downsample8)(const uint8_t* in, ptrdiff_t stride, int fh, int fv, uint8_t* out, int count);
    void (*downsample16)(const uint16_t* in, ptrdiff_t stride, int fh, int fv, uint16_t* out, int count);
    // Forward DCT and quantisation of blocks 8 x 8 blocks side by side at in
    // (rows stride samples apart) into out[0..blocks): 8-bit samples, or
    // 16-bit ones holding sample x 256.
    void (*transform8)(const uint8_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out);
    void (*transform16)(const uint16_t* in, ptrdiff_t stride, int blocks, const ScaledQuantTable& t, QuantBlock* out);
};

// The plain path.
extern const EncodeKernels kPlainEncodeKernels;

// The path filters opened now use (JpegSimdPaths.h).
EncodeKernels SelectEncodeKernels();

// The vector paths' parts of the table, for the target chosen now; the plain
// functions where this build has no vector path.
struct ColourInKernels {
    decltype(EncodeKernels::colourIn) colourIn;
    decltype(EncodeKernels::downsample8) downsample8;
    decltype(EncodeKernels::downsample16) downsample16;
};
struct FdctKernels {
    decltype(EncodeKernels::transform8) transform8;
    decltype(EncodeKernels::transform16) transform16;
};
ColourInKernels ChosenColourInKernels();
FdctKernels ChosenFdctKernels();

} // namespace squeezel::encode

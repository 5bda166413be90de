// The hot stages of the decode filter behind one table per processor path:
// the inverse DCT of a block and the colour conversion of an output row. The
// plain path (JpegIdct.cpp, JpegColourOut.cpp) is the reference; the vector
// paths (JpegIdctSimd.cpp, JpegColourOutSimd.cpp) give the same bytes.
#pragma once

#include <cstdint>

namespace squeezel::decode {

// One output row of components 0 to 2 (and 3, K, under YCCK) at the sample
// size T: each chroma sample serves h0 luma samples (1, or 2 for the 4:2:x
// layouts). The colour tables are the plain path's; the vector paths compute
// the same terms.
template <class T> struct ColourRow {
    const T* y;
    const T* cb;
    const T* cr;
    const T* k; // YCCK only
    int width;
    int h0;
    bool ycck;
    bool extended; // 11-bit samples and tables (T is uint16_t)
    const int32_t* P;
    const int32_t* Q;
    uint8_t* out; // width pixels of 3 (or 4) bytes
};

struct DecodeKernels {
    const char* name;
    // Inverse DCT of a dequantised block (65 entries in natural order, the
    // coefficients at or below row maxRow and column maxCol) into 8 rows of
    // out, stride samples apart: 8-bit samples, 8-bit samples held in 16
    // bits, or 11-bit samples. Each leaves the block zeroed.
    void (*idct8)(int32_t* block, int maxRow, int maxCol, uint8_t* out, int stride);
    void (*idct8Wide)(int32_t* block, int maxRow, int maxCol, uint16_t* out, int stride);
    void (*idct11)(int32_t* block, int maxRow, int maxCol, uint16_t* out, int stride);
    // YCbCr or YCCK to interleaved RGB or CMYK.
    void (*colour8)(const ColourRow<uint8_t>& row);
    void (*colour16)(const ColourRow<uint16_t>& row);
};

// The plain path.
extern const DecodeKernels kPlainDecodeKernels;

// The path filters opened now use (JpegSimdPaths.h).
DecodeKernels SelectDecodeKernels();

// The vector paths' halves of the table, for the target chosen now; the plain
// functions where this build has no vector path.
struct IdctKernels {
    decltype(DecodeKernels::idct8) idct8;
    decltype(DecodeKernels::idct8Wide) idct8Wide;
    decltype(DecodeKernels::idct11) idct11;
};
struct ColourOutKernels {
    decltype(DecodeKernels::colour8) colour8;
    decltype(DecodeKernels::colour16) colour16;
};
IdctKernels ChosenIdctKernels();
ColourOutKernels ChosenColourOutKernels();

} // namespace squeezel::decode

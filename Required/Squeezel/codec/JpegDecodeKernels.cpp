// The plain path's table of the decode filter's hot stages, and the choice
// of the table a filter uses.
#include "Required/Squeezel/codec/JpegDecodeKernels.h"

#include "Required/Squeezel/codec/JpegDecodeState.h"
#include "Required/Squeezel/codec/JpegSimdPaths.h"

namespace squeezel::decode {

namespace {
void Idct8(int32_t* block, int maxRow, int maxCol, uint8_t* out, int stride)
{
    InverseDct8(block, maxRow, maxCol, out, stride);
}
void Idct8Wide(int32_t* block, int maxRow, int maxCol, uint16_t* out, int stride)
{
    InverseDct8(block, maxRow, maxCol, out, stride);
}
} // namespace

const DecodeKernels kPlainDecodeKernels = {"plain", Idct8, Idct8Wide, InverseDct11, ConvertRowPlain8, ConvertRowPlain16};

DecodeKernels SelectDecodeKernels()
{
    if (simd::PlainForced())
        return kPlainDecodeKernels;
    const IdctKernels idct = ChosenIdctKernels();
    const ColourOutKernels colour = ChosenColourOutKernels();
    return {simd::ActivePath().name, idct.idct8, idct.idct8Wide, idct.idct11, colour.colour8, colour.colour16};
}

} // namespace squeezel::decode

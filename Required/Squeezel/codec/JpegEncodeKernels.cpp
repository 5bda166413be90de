// The plain path's table of the encode filter's hot stages, and the choice
// of the table a filter uses.
#include "Required/Squeezel/codec/JpegEncodeKernels.h"

#include "Required/Squeezel/codec/JpegEncodeState.h"
#include "Required/Squeezel/codec/JpegSimdPaths.h"

namespace squeezel::encode {

const EncodeKernels kPlainEncodeKernels = {"plain", ColourInPlain, DownsamplePlain8, DownsamplePlain16,
    TransformPlain8, TransformPlain16};

EncodeKernels SelectEncodeKernels()
{
    if (simd::PlainForced())
        return kPlainEncodeKernels;
    const ColourInKernels colour = ChosenColourInKernels();
    const FdctKernels fdct = ChosenFdctKernels();
    return {simd::ActivePath().name, colour.colourIn, colour.downsample8, colour.downsample16, fdct.transform8,
        fdct.transform16};
}

} // namespace squeezel::encode

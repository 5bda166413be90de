#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Required/Squeezel/codec/JpegColourInSimd.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "Required/Squeezel/codec/JpegEncodeKernels.h"
#include "Required/Squeezel/codec/JpegEncodeState.h"

HWY_BEFORE_NAMESPACE();
namespace squeezel::encode::HWY_NAMESPACE {
namespace {

ColourInKernels Kernels() { return {kPlainEncodeKernels.colourIn, kPlainEncodeKernels.downsample8, kPlainEncodeKernels.downsample16}; }

} // namespace
} // namespace squeezel::encode::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace squeezel::encode {

HWY_EXPORT(Kernels);

ColourInKernels ChosenColourInKernels() { return HWY_DYNAMIC_DISPATCH(Kernels)(); }

} // namespace squeezel::encode
#endif

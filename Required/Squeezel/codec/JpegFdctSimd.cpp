#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Required/Squeezel/codec/JpegFdctSimd.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep

#include <hwy/highway.h>

#include "Required/Squeezel/codec/JpegEncodeKernels.h"
#include "Required/Squeezel/codec/JpegEncodeState.h"

HWY_BEFORE_NAMESPACE();
namespace squeezel::encode::HWY_NAMESPACE {
namespace {

FdctKernels Kernels() { return {kPlainEncodeKernels.transform8, kPlainEncodeKernels.transform16, kPlainEncodeKernels.nonzero}; }

} // namespace
} // namespace squeezel::encode::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace squeezel::encode {

HWY_EXPORT(Kernels);

FdctKernels ChosenFdctKernels() { return HWY_DYNAMIC_DISPATCH(Kernels)(); }

} // namespace squeezel::encode
#endif

// Making an effect image in memory or on disk.
#pragma once

#include "Required/Transparency/effects/XPBlurImage.h"

namespace transparency {

// Placements of XPCreateImage.
constexpr int32_t kPlaceInMemory = 0;   // memory only: null when it will not fit
constexpr int32_t kPlaceOnDisk = 1;     // a temporary file
constexpr int32_t kPlaceMemoryUnlessLarge = 2;

// An image of width x height pixels of the colour space (one byte per
// component), with one reference for the caller (XPImageRef::Adopt), or null.
// The size is compared with two readings of the available memory: placement
// 0 answers null when it exceeds both, placement 2 goes to disk when it
// reaches both. An in-memory image that cannot be had falls back to disk.
[[nodiscard]] XPBlurImage* XPCreateImage(int32_t width, int32_t height, const BlitwellRef& colorSpace,
                                         int32_t placement);

} // namespace transparency

// The blur engine: an approximate Gaussian blur of an 8-bit image of any
// size within a memory budget, read and written in bands through
// XPBlurImage, so images may live in memory or in the tile cache.
#pragma once

#include "Required/Transparency/effects/XPBlurImage.h"

#include <cstdint>

namespace transparency {

// Results of XPBlurMask.
constexpr int32_t kBlurOK = 0;
constexpr int32_t kBlurOtherFailure = 1;
constexpr int32_t kBlurOutOfMemory = 259;

// Flag bit 0: track the bounds of the non-zero output and hand them to the
// destination's SetChangedBounds at the end.
constexpr int32_t kBlurTrackBounds = 0x1;

// Blurs source into destination (the same rectangle and depth; they may be
// the same image) with the radius (sigma, pixels), channel by channel. On
// 259 (memory) or 1 (anything else) output already written stays.
[[nodiscard]] int32_t XPBlurMask(XPBlurImage* source, XPBlurImage* destination, float radius, int32_t flags);

} // namespace transparency

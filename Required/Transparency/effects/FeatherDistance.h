// The feather's soft edge by distance: for every pixel the squared distance
// to the nearest source pixel within the feather width, found in two sweeps
// over the rows, turned into an alpha that falls towards the edge.
#pragma once

#include "Required/Transparency/effects/XPBlurImage.h"

#include <cstdint>

namespace transparency {

// Mode bits of a distance pass.
constexpr int32_t kDistanceCurve = 0x2;  // a curved fall-off instead of a linear one
constexpr int32_t kDistanceBinary = 0x4; // 0 within the width, else unchanged: an erosion
constexpr int32_t kDistanceInner = 0x8;  // sources are the 0 pixels and the image border
constexpr int32_t kDistanceOuter = 0x10; // sources are the 255 pixels (any pass without the inner bit)

// Corner kinds of a feather.
constexpr int32_t kFeatherSharp = 0;
constexpr int32_t kFeatherRounded = 1;
constexpr int32_t kFeatherDiffused = 2;

// An integer square root good to the 8-bit values the pass needs: a table
// of round(8 sqrt(i)) (at most 255) for small numbers, exact above 65535.
int32_t isqrt(int64_t n);

// One distance pass over an 8-bit mask (one byte per pixel) with width w in
// pixels. False when memory is short or the mask's rows cannot be read or
// written; the mask may then be partly changed.
bool XPDistancePass(XPBlurImage* mask, int32_t width, int32_t modeBits);

// Shapes a hard mask into a feather of width w pixels with the corner kind:
// sharp, one inner curved pass; rounded, an erosion by w and a curved outer
// pass growing the edge back; diffused, the diffusion solver. w <= 0 leaves
// the mask hard. False for another corner kind or when shaping failed.
bool XPFeatherMask(XPBlurImage* mask, int32_t width, int32_t corners);

} // namespace transparency

// How a blur radius becomes filters: a small exact kernel with 8-bit weights
// summing to 256 for radii up to about 2.2 pixels, else a list of box radii
// whose variances add up to the Gaussian's (a box of radius i adds i(i + 1)
// in units of 3 r^2).
#pragma once

#include <cstdint>

namespace transparency {

// The kernel is built up to half-width 31 before it is trimmed; only
// kernels of half-width 6 or less are used.
constexpr int32_t kMaxKernelBuildHalfWidth = 31;
constexpr int32_t kMaxSmallKernelHalfWidth = 6;
constexpr int32_t kMaxBoxRadii = 20;
constexpr int32_t kMaxBoxRadius = 127;
// Radii at and above this use boxes along columns, then rows.
constexpr float kColumnRowRadius = 60.0f;
// The sum of the box radii for radius 60.
constexpr int32_t kPadSumAt60 = 241;

// Weights of taps -n..n in weights[0..2n] and n in *halfWidth. False (the
// out values then unspecified) when the box filters serve the radius
// better: above 3.0, or when the trimmed kernel is wider than 13 taps.
bool BuildSmallKernel(float radius, int32_t weights[2 * kMaxKernelBuildHalfWidth + 1], int32_t* halfWidth);

// The box radii in decreasing order; three passes' worth with threePass, else
// five (the blur always asks for five).
void BuildBoxRadii(float radius, int32_t radii[kMaxBoxRadii], int32_t* count, bool threePass);

// A row padded for the largest box radii the padded width was made for
// (radius 60): width + 482. Wider radii pad by their own sum (BlurPadFor).
int64_t BlurPadWidth(int64_t width);
// A row padded by the larger of that and the sum of the radii in use.
int64_t BlurPadFor(int64_t width, int32_t radiusSum);

} // namespace transparency

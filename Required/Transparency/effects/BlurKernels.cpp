/*
 * Turns a blur radius into either integer taps summing to 256 or a sorted list of box radii, and
 * works out the row width those boxes need. The functions share no state and fill arrays the
 * caller owns. When the kernel builder answers false, the box list serves the radius instead, and
 * the sum of that list is what the padding function takes.
 */
#include "Required/Transparency/effects/BlurKernels.h"

#include <cmath>

namespace transparency {

bool BuildSmallKernel(float radius, int32_t weights[2 * kMaxKernelBuildHalfWidth + 1], int32_t* halfWidth)
{
    if (radius < 0.1f) {
        weights[0] = 256;
        *halfWidth = 0;
        return true;
    }
    if (radius > 3.0f)
        return false;
    int32_t n = static_cast<int32_t>(5.0f * radius + 0.5f);
    if (n > kMaxKernelBuildHalfWidth)
        return false;

    const float inverse = 1.0f / radius;
    auto gauss = [inverse](float x) {
        float g = std::exp(-0.5f * (x * inverse) * (x * inverse));
        return g < 1.1754943508222875e-38f ? 0.0f : g;
    };
    float taps[kMaxKernelBuildHalfWidth + 1];
    // Each tap is the mean of the Gaussian at the pixel's two edges; the centre, being symmetric,
    // averages its peak of 1 with one edge.
    taps[0] = (gauss(0.5f) + 1.0f) / 2.0f;
    float sum = taps[0];
    for (int32_t k = 1; k <= n; ++k) {
        taps[k] = (gauss(k + 0.5f) + gauss(k - 0.5f)) / 2.0f;
        sum += 2.0f * taps[k];
    }
    int32_t outer = 0;
    for (int32_t k = 1; k <= n; ++k) {
        float scaled = taps[k] / sum * 256.0f;
        int32_t w = static_cast<int32_t>(std::floor((scaled < 256.0f ? scaled : 256.0f) + 0.5f));
        weights[n - k] = weights[n + k] = w;
        outer += 2 * w;
    }
    // The centre absorbs the rounding error, so the sum is exactly 256. Radius 0.5 rounds its
    // outer taps to 55, 1 and 0, leaving 256 - 112 = 144.
    weights[n] = 256 - outer;

    int32_t trimmed = 0;
    while (n - trimmed > 0 && weights[trimmed] == 0)
        ++trimmed;
    if (trimmed > 0) {
        for (int32_t i = 0; i <= 2 * (n - trimmed); ++i)
            weights[i] = weights[i + trimmed];
        n -= trimmed;
    }
    *halfWidth = n;
    return n <= kMaxSmallKernelHalfWidth;
}

void BuildBoxRadii(float radius, int32_t radii[kMaxBoxRadii], int32_t* count, bool threePass)
{
    // Radius 5 gives 75. The loop picks 3, 3, 3, 3, 4, 2, which use up 74; the 1 left over is too
    // small for a box.
    int64_t variance = static_cast<int64_t>(3.0 * double(radius) * double(radius));
    int32_t passes = threePass ? 3 : 5;
    int32_t n = 0;
    while (variance > 0 && n < kMaxBoxRadii) {
        int64_t target = passes > 1 ? variance / passes : variance;
        int32_t i = 0;
        if (target >= 2) {
            i = static_cast<int32_t>(std::sqrt(double(target)));
            while (int64_t(i) * (i + 1) > target)
                --i;
            while (int64_t(i + 1) * (i + 2) <= target)
                ++i;
            if (i > kMaxBoxRadius)
                i = kMaxBoxRadius;
        }
        if (i > 0) {
            radii[n++] = i;
            variance -= int64_t(i) * (i + 1);
        } else if (passes < 2) {
            break;
        }
        // A share too small for a box still uses up a pass, so the next share is larger.
        --passes;
    }
    for (bool swapped = true; swapped;) {
        swapped = false;
        // The strict comparison matters: swapping equal radii would keep the loop running forever.
        for (int32_t k = 0; k + 1 < n; ++k)
            if (radii[k] < radii[k + 1]) {
                int32_t t = radii[k];
                radii[k] = radii[k + 1];
                radii[k + 1] = t;
                swapped = true;
            }
    }
    *count = n;
}

int64_t BlurPadWidth(int64_t width) { return width + 2 * kPadSumAt60; }

int64_t BlurPadFor(int64_t width, int32_t radiusSum)
{
    return radiusSum > kPadSumAt60 ? width + 2 * int64_t(radiusSum) : BlurPadWidth(width);
}

} // namespace transparency

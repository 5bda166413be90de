/*
 * Checks the kernel and box builders against worked values, then the invariants the blur loops
 * rely on: taps that sum to 256, symmetry, bounded radii and enough padding. Each test walks a
 * table of radii, and the second goes on to feed the sum of the radii it built into the padding
 * functions.
 */
#include "Required/Transparency/effects/BlurKernels.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using namespace transparency;

TEST(BlurKernels, SmallKernelsForSmallRadii)
{
    struct Case {
        float radius;
        bool fits;
        std::vector<int32_t> weights; // empty: only the fit is checked
        int32_t width;                // taps, 0 when not checked
    } cases[] = {
        {0.05f, true, {256}, 1},
        {0.5f, true, {1, 55, 144, 55, 1}, 5},
        {1.0f, true, {2, 18, 60, 96, 60, 18, 2}, 7},
        {2.2f, true, {}, 13},
        {2.5f, false, {}, 0},
        {3.1f, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        int32_t weights[2 * kMaxKernelBuildHalfWidth + 1] = {};
        int32_t n = -1;
        ASSERT_EQ(BuildSmallKernel(c.radius, weights, &n), c.fits);
        // After a false answer the weights and half-width are unspecified, so nothing more can be
        // checked.
        if (!c.fits)
            continue;
        std::vector<int32_t> got(weights, weights + 2 * n + 1);
        if (!c.weights.empty()) {
            EXPECT_EQ(got, c.weights);
        }
        EXPECT_EQ(int32_t(got.size()), c.width);
        EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), 256);
        EXPECT_GT(got.front(), 0) << "zero outer taps are trimmed";
        EXPECT_TRUE(std::equal(got.begin(), got.end(), got.rbegin())) << "symmetric";
    }
}

TEST(BlurKernels, BoxRadiiReachTheVariance)
{
    struct Case {
        float radius;
        // Sorted, not in the order picked: radius 10 has variance 300 and yields 7, 7, 7, 7, 8, 1,
        // 1, which uses it up exactly.
        std::vector<int32_t> radii;
    } cases[] = {
        {5.0f, {4, 3, 3, 3, 3, 2}},
        {10.0f, {8, 7, 7, 7, 7, 1, 1}},
        {60.0f, {46, 46, 46, 46, 45, 8, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        int32_t radii[kMaxBoxRadii];
        int32_t count = 0;
        BuildBoxRadii(c.radius, radii, &count, false);
        EXPECT_EQ(std::vector<int32_t>(radii, radii + count), c.radii);
    }
    int32_t radii[kMaxBoxRadii];
    int32_t count = 0;
    BuildBoxRadii(60.0f, radii, &count, false);
    // Ties the header's constant to the builder: 4 x 46 + 45 + 8 + 2 + 1 + 1 = 241. A change in
    // how radii are picked must update both.
    EXPECT_EQ(std::accumulate(radii, radii + count, 0), kPadSumAt60);
    EXPECT_EQ(BlurPadWidth(100), 582);

    // Wider radii pad by their own reach, never by less than radius 60's.
    BuildBoxRadii(150.0f, radii, &count, false);
    const int32_t sum = std::accumulate(radii, radii + count, 0);
    EXPECT_GT(sum, kPadSumAt60);
    EXPECT_EQ(BlurPadFor(100, sum), 100 + 2 * sum);
    EXPECT_EQ(BlurPadFor(100, 30), 582);
    for (int32_t k = 0; k < count; ++k)
        EXPECT_LE(radii[k], kMaxBoxRadius);

    // 3 x 0.25 = 0.75 truncates to 0, so the loop never starts.
    BuildBoxRadii(0.5f, radii, &count, false);
    EXPECT_EQ(count, 0) << "no variance to reach";
}

} // namespace

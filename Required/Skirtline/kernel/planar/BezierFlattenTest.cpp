// Bezier flattening: depths, exact ends, sub-curves, and every flattened
// point equal to the exact curve point rounded half up (GMP rationals).
#include "Required/Skirtline/kernel/planar/BezierFlatten.h"

#include "Required/Skirtline/kernel/planar/Runtime.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace skirtline::planar {
namespace {

bool Same(const bc3& a, const bc3& b)
{
    for (int i = 0; i < 4; ++i) {
        if (!iplpnteq(a.p[i], b.p[i]))
            return false;
    }
    return true;
}

// Computes floor(v + 1/2) exactly. mpz_fdiv_q rounds towards minus infinity, so -2.5 becomes -2,
// the same tie rule as the biased shift in iplbc3pnts.
int32_t RoundHalfUp(const mpq_class& v)
{
    mpz_class f;
    const mpq_class shifted = v + mpq_class(1, 2);
    mpz_fdiv_q(f.get_mpz_t(), shifted.get_num_mpz_t(), shifted.get_den_mpz_t());
    return static_cast<int32_t>(f.get_si());
}

TEST(BezierFlatten, Depths)
{
    const bc3 arch{{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}};
    // The largest second difference is 1000, so n = (3000 + 3) / 4 = 750, and 4^5 = 1024 is the
    // first power of four to reach it.
    EXPECT_EQ(iplbc3dph(arch, 1), 5);
    const bc3 line{{{0, 0}, {0, 0}, {500, 9}, {500, 9}}};
    // The second differences reach 500 here, which alone would give depth 5; the check for doubled
    // end controls is what returns 0.
    EXPECT_EQ(iplbc3dph(line, 1), 0);
    Try1Frame f;
    EXPECT_FALSE(f.Run([&] { iplbc3dph(arch, 0); }));
    EXPECT_STREQ(f.message, "(\"iplbc3dph\", 1 <= eps && eps <= IPLPNTMAXCD)");
    // A curve whose polyline would need more than 2^15 points is refused.
    const bc3 huge{{{0, 0}, {IPLPNTMAXCD, IPLPNTMAXCD}, {-IPLPNTMAXCD, IPLPNTMAXCD}, {0, 0}}};
    Try1Frame g;
    EXPECT_FALSE(g.Run([&] { iplbc3dph(huge, 1); }));
    iplbc3state s;
    Try1Frame h;
    EXPECT_FALSE(h.Run([&] { iplbc3set(&s, 11, arch); }));
    EXPECT_STREQ(h.message, "(\"iplbc3set\", 0 <= k && k <= IPLBC3DEPTH1)");
}

TEST(BezierFlatten, SubCurves)
{
    const bc3 b{{{0, 0}, {10, 90}, {70, 100}, {100, 0}}};
    bc3 out;
    iplbc3rep1(b, 0, 1, 1, 1, &out);
    EXPECT_TRUE(Same(out, b));
    // With t0 = 1 and t1 = 0 each interpolation picks one of its two points unchanged, so the
    // controls come back exactly, in reverse.
    iplbc3rep1(b, 1, 1, 0, 1, &out);
    EXPECT_TRUE(Same(out, bc3{{b.p[3], b.p[2], b.p[1], b.p[0]}}));
    iplbc3rep1(b, 1, 2, 1, 2, &out);
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(iplpnteq(out.p[i], out.p[0]));
    // The point at one half is (42.5, 71.25); every de Casteljau level rounds
    // to the grid, so the result lies within a unit of it.
    EXPECT_NEAR(out.p[0].x, 42.5, 1.0);
    EXPECT_NEAR(out.p[0].y, 71.25, 1.0);
}

TEST(BezierFlatten, PointsAreTheRoundedCurveAtEveryDepth)
{
    // A fixed seed gives the same curves on every run.
    std::mt19937 rng(3u);
    for (int round = 0; round < 60; ++round) {
        const int32_t range = round % 3 == 0 ? 100 : 1000000;
        bc3 b;
        for (iplpnt& p : b.p)
            p = {static_cast<int32_t>(rng() % (2 * range)) - range, static_cast<int32_t>(rng() % (2 * range)) - range};
        for (int32_t k = 0; k <= IPLBC3DEPTH1; ++k) {
            std::vector<iplpnt> pts((size_t{1} << k) + 1);
            iplbc3flatten(b, k, pts.data());
            EXPECT_TRUE(iplpnteq(pts.front(), b.p[0]));
            EXPECT_TRUE(iplpnteq(pts.back(), b.p[3]));
            const int32_t steps = int32_t{1} << k;
            // Depths up to 3 compare every point, deeper ones a sample: at k = 10 the stride is
            // 65, which gives 16 points from 0 to 975. The last point is then covered by the check
            // of pts.back().
            for (int32_t i = 0; i <= steps; i += 1 + steps / 16) {
                mpq_class t(i, steps);
                // GMP arithmetic expects rationals in lowest terms, and i / steps may be something
                // like 2/4.
                t.canonicalize();
                const mpq_class u = 1 - t;
                // The return type is spelled out because gmpxx operators yield expression objects
                // that refer to their operands; a deduced type would return references to
                // temporaries that are already gone.
                auto at = [&](int axis) -> mpq_class {
                    auto c = [&](int j) -> mpq_class { return mpq_class(axis == 0 ? b.p[j].x : b.p[j].y); };
                    return u * u * u * c(0) + 3 * u * u * t * c(1) + 3 * u * t * t * c(2) + t * t * t * c(3);
                };
                EXPECT_EQ(pts[static_cast<size_t>(i)].x, RoundHalfUp(at(0)));
                EXPECT_EQ(pts[static_cast<size_t>(i)].y, RoundHalfUp(at(1)));
            }
        }
    }
}

TEST(BezierFlatten, DeepCurvesFlattenInPieces)
{
    const bc3 b{{{0, 0}, {0, 1000000}, {1000000, 1000000}, {1000000, 0}}};
    // Two levels beyond IPLBC3DEPTH1, so the curve is cut into 4 pieces of 1024 segments each.
    const int32_t k = 12;
    std::vector<iplpnt> pts((size_t{1} << k) + 1);
    iplbc3flatten(b, k, pts.data());
    EXPECT_TRUE(iplpnteq(pts.front(), b.p[0]));
    EXPECT_TRUE(iplpnteq(pts.back(), b.p[3]));
    // The piece boundaries sit near the curve at quarters.
    EXPECT_NEAR(pts[1024].x, 156250, 2);
    // Index 2048 of 4096 is t = 1/2, where y is 6/8 of 1000000; index 1024 is t = 1/4, where x is
    // 10/64 of it. The tolerance allows for the cuts being rounded to the grid at each
    // interpolation.
    EXPECT_NEAR(pts[2048].y, 750000, 2);
}

} // namespace
} // namespace skirtline::planar

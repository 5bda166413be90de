/*
 * Exercises the feather solver bottom up: the strip test, growing, restriction and prolongation,
 * the source term and work counter, relaxation, the V-cycle, and finally a complete feathered
 * mask. The step tests set up small levels as plain arrays, store them into images, run one step
 * through row caches, then load the result and compare it with values worked out independently.
 * The last test compares the 8-bit output with a slow double-precision solution of the same
 * clamped problem.
 */
#include "Required/Transparency/effects/FeatherSolver.h"

#include "Required/Transparency/effects/FeatherDistance.h"
#include "Required/Transparency/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace transparency;
using namespace transparency::test;

// Value and constraint images in memory, with copies of their pixels:
// Store puts the copies into the images, Load takes them back.
struct Level {
    int32_t width;
    int32_t height;
    // Made with four bytes per pixel, so one int32 value fills one pixel and the value rows can be
    // cast to and from bytes.
    XPImageRef v;
    XPImageRef c;
    std::vector<int32_t> values;
    Pixels fixed;

    // Both arrays start zeroed, so a level stored without further setup is entirely free with
    // value 0.
    Level(int32_t w, int32_t h)
        : width(w), height(h), v(MemoryImage(w, h, Cmyk())), c(MemoryImage(w, h)), values(size_t(w * h)),
          fixed(size_t(w * h))
    {
    }
    int32_t* Values() { return values.data(); }
    uint8_t* Fixed() { return fixed.data(); }
    // Changes to the arrays reach a solver step only after this call. A failed ASSERT here leaves
    // just this helper; the calling test goes on.
    void Store()
    {
        ASSERT_EQ(v->WriteRows({0, 0, width, height}, reinterpret_cast<const uint8_t*>(values.data())), 0);
        ASSERT_EQ(c->WriteRows({0, 0, width, height}, fixed.data()), 0);
    }
    // Replaces both arrays, so a test that needs the earlier pixels must copy them first.
    void Load()
    {
        ASSERT_EQ(v->ReadRows({0, 0, width, height}, reinterpret_cast<uint8_t*>(values.data())), 0);
        ASSERT_EQ(c->ReadRows({0, 0, width, height}, fixed.data()), 0);
    }
};

TEST(FeatherSolver, StripTest)
{
    struct Case {
        const char* what;
        // P1 to P4 in order. With four fixed pixels, the test passes when P3 or P4 lies strictly
        // outside the range of P1 and P2: for 10, 20, 12, 21 the 21 exceeds 20 and the result is
        // (10 + 20) / 2 = 15. With three, the first two named in the label form the pair and the
        // last is tested against it. Two fixed pixels are too few.
        XPFinePixel p[4];
        bool passes;
        // Compared only when the case passes; the zeros in failing rows are fillers.
        int32_t value;
    } cases[] = {
        {"two fixed", {{true, 10}, {true, 20}, {false, 0}, {false, 0}}, false, 0},
        {"two fixed, outer", {{false, 0}, {true, 20}, {true, 5}, {false, 0}}, false, 0},
        {"four, outer below the inner pair", {{true, 10}, {true, 20}, {true, 5}, {true, 15}}, true, 15},
        {"four, outer within the inner pair", {{true, 10}, {true, 20}, {true, 12}, {true, 18}}, false, 0},
        {"four, h equal to f does not pass", {{true, 10}, {true, 20}, {true, 12}, {true, 20}}, false, 0},
        {"four, h above f passes", {{true, 10}, {true, 20}, {true, 12}, {true, 21}}, true, 15},
        {"four, falling, g above e", {{true, 30}, {true, 20}, {true, 35}, {true, 25}}, true, 25},
        {"four, level", {{true, 20}, {true, 20}, {true, 20}, {true, 20}}, false, 0},
        {"three, P1 free: P2 P3 P4", {{false, 0}, {true, 10}, {true, 20}, {true, 5}}, true, 15},
        {"three, P2 free: P1 P4 P3", {{true, 10}, {false, 0}, {true, 25}, {true, 20}}, true, 15},
        {"three, P4 free: P1 P2 P3, within", {{true, 10}, {true, 20}, {true, 15}, {false, 0}}, false, 0},
        {"three, P3 free: P1 P2 P4, falling", {{true, 20}, {true, 10}, {false, 0}, {true, 5}}, true, 15},
        {"three, level", {{true, 10}, {true, 10}, {false, 0}, {true, 10}}, false, 0},
        {"three, large values", {{true, kFeatherMaxValue}, {true, kFeatherMaxValue - 2}, {false, 0}, {true, 0}}, true,
         kFeatherMaxValue - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t value = -1;
        EXPECT_EQ(XPFeatherStrip(c.p, &value), c.passes);
        if (c.passes) {
            EXPECT_EQ(value, c.value);
        }
    }

    // Coarse pixel (3, 2) covers fine columns 6 and 7 and rows 4 and 5. To the left, the inner
    // pair is therefore column 5 and the outer pair column 4; P3 lies beyond P1 and P4 beyond P2.
    struct Direction {
        XPStripDirection direction;
        int32_t fx[4];
        int32_t fy[4];
    } directions[] = {
        {XPStripDirection::Left, {5, 5, 4, 4}, {4, 5, 4, 5}},
        {XPStripDirection::Right, {8, 8, 9, 9}, {4, 5, 4, 5}},
        {XPStripDirection::Up, {6, 7, 6, 7}, {3, 3, 2, 2}},
        {XPStripDirection::Down, {6, 7, 6, 7}, {6, 6, 7, 7}},
    };
    for (const Direction& d : directions) {
        SCOPED_TRACE(int(d.direction));
        int32_t fx[4], fy[4];
        XPFeatherStripPixels(3, 2, d.direction, fx, fy);
        // Copied into vectors because comparing the arrays directly would compare their addresses,
        // not their elements.
        EXPECT_EQ(std::vector<int32_t>(fx, fx + 4), std::vector<int32_t>(d.fx, d.fx + 4));
        EXPECT_EQ(std::vector<int32_t>(fy, fy + 4), std::vector<int32_t>(d.fy, d.fy + 4));
    }
}

TEST(FeatherSolver, GrowFixesAFreePixelBesideASteepEdge)
{
    // Free coarse pixels beside a fixed one, whose fine strip (the fixed
    // block) leaves the inner pair's range: fixed with that pair's average.
    Level fine(8, 4);
    Level coarse(4, 2);
    std::memset(fine.Fixed(), 0, 32);
    std::memset(coarse.Fixed(), 0, 8);
    for (int32_t y = 0; y < 4; ++y) {
        fine.Fixed()[y * 8 + 2] = fine.Fixed()[y * 8 + 3] = kFeatherFixed; // columns 2, 3: coarse column 1
        fine.Values()[y * 8 + 3] = 100;                                   // inner
        fine.Values()[y * 8 + 2] = 300;                                   // outer, beyond the inner pair
    }
    // Indexes 1 and 5 are column 1 in coarse rows 0 and 1, matching the fixed fine columns. Their
    // values stay 0, so the 100 and 300 expected below can come only from fine pixels.
    coarse.Fixed()[1] = coarse.Fixed()[5] = kFeatherFixed;
    fine.Store();
    coarse.Store();
    XPFeatherCaches caches;
    ASSERT_TRUE(XPFeatherGrow(fine.v.Get(), fine.c.Get(), coarse.v.Get(), coarse.c.Get(), caches));
    coarse.Load();
    EXPECT_EQ(coarse.Fixed()[2], kFeatherFixed | kFeatherBorder) << "coarse (2, 0): top row is border";
    EXPECT_EQ(coarse.Values()[2], 100);
    EXPECT_EQ(coarse.Fixed()[0], kFeatherFixed | kFeatherBorder) << "towards the right: the strip rises away";
    // Seen from column 0 the roles swap: fine column 2 is now the inner pair, 300 and 300, and the
    // 100 in column 3 falls outside it, giving 300.
    EXPECT_EQ(coarse.Values()[0], 300);
    EXPECT_EQ(coarse.Fixed()[6], kFeatherFixed | kFeatherBorder);
    // Coarse column 3 stays free: the strip towards column 2 lies in fine columns 4 and 5, where
    // nothing is fixed. With two coarse rows, both are border, so the flag appears here too.
    EXPECT_EQ(coarse.Fixed()[3], kFeatherBorder);
}

TEST(FeatherSolver, OddSizesRestrictAndProlongate)
{
    // Widths where halving leaves a remainder or the coarse level is wider than needed: 5 to 2
    // leaves fine column 4 without a coarse pixel, 7 to 4 gives the last block a single column,
    // and 6 to 4 leaves coarse column 3 with no fine pixels.
    struct Case {
        int32_t fine;
        int32_t coarse;
    } sizes[] = {{5, 2}, {3, 1}, {6, 4}, {7, 4}, {2, 1}};
    for (const Case& s : sizes) {
        SCOPED_TRACE(s.fine);
        Level fine(s.fine, 3);
        Level coarse(s.coarse, 1);
        for (int32_t i = 0; i < s.fine * 3; ++i) {
            fine.Values()[i] = 1000 * (i + 1);
            // For width 5 this fixes column 0. Block 0 then averages its fixed values 1000 and
            // 6000 to 3500, while block 1 has none fixed and averages 3000, 4000, 8000 and 9000 to
            // 6000.
            fine.Fixed()[i] = i % 5 == 0 ? kFeatherFixed : 0;
        }
        fine.Store();
        XPFeatherCaches caches;
        bool anyFree = false;
        ASSERT_TRUE(XPFeatherRestrict(fine.v.Get(), fine.c.Get(), coarse.v.Get(), coarse.c.Get(), caches, &anyFree));
        coarse.Load();
        bool expectFree = false;
        for (int32_t cx = 0; cx < s.coarse; ++cx) {
            SCOPED_TRACE(cx);
            if (2 * cx >= s.fine) {
                EXPECT_EQ(coarse.Values()[cx], coarse.Values()[cx - 1]) << "left over: copies its neighbour";
                EXPECT_EQ(coarse.Fixed()[cx], coarse.Fixed()[cx - 1]);
                continue;
            }
            // The expected average is computed from the fine arrays, with half the count added
            // before dividing so that it rounds to nearest. A block cut off at the right edge
            // simply counts fewer pixels.
            int64_t fixedSum = 0, allSum = 0;
            int32_t fixedCount = 0, allCount = 0;
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 2 * cx; x < std::min(2 * cx + 2, s.fine); ++x) {
                    const int32_t i = y * s.fine + x;
                    allSum += fine.Values()[i], ++allCount;
                    if (fine.Fixed()[i])
                        fixedSum += fine.Values()[i], ++fixedCount;
                }
            if (fixedCount) {
                EXPECT_EQ(coarse.Fixed()[cx], kFeatherFixed);
                EXPECT_EQ(coarse.Values()[cx], (fixedSum + fixedCount / 2) / fixedCount);
            } else {
                EXPECT_EQ(coarse.Fixed()[cx], 0);
                EXPECT_EQ(coarse.Values()[cx], (allSum + allCount / 2) / allCount);
                expectFree = true;
            }
        }
        // Widths 3 and 2 cover the false result: their one block contains fixed pixel 0, so no
        // coarse pixel is free.
        EXPECT_EQ(anyFree, expectFree);

        // Negative markers cannot be confused with the fine values, which are all positive. The
        // caches are the ones used for restriction, so a coarse row kept from then would also show
        // up as a wrong value.
        for (int32_t cx = 0; cx < s.coarse; ++cx)
            coarse.Values()[cx] = -(cx + 1);
        coarse.Store();
        std::vector<int32_t> before(fine.Values(), fine.Values() + s.fine * 3);
        ASSERT_TRUE(XPFeatherProlongate(fine.v.Get(), fine.c.Get(), coarse.v.Get(), caches));
        fine.Load();
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < s.fine; ++x) {
                const int32_t i = y * s.fine + x;
                // The third fine row has no coarse row, and for widths 5 and 3 the last column has
                // no coarse pixel; those pixels must keep their value, as fixed ones do.
                const bool covered = y < 2 && x / 2 < s.coarse;
                const int32_t expected = fine.Fixed()[i] || !covered ? before[size_t(i)] : -(x / 2 + 1);
                EXPECT_EQ(fine.Values()[i], expected) << x << "," << y;
            }
    }
}

TEST(FeatherSolver, SourceTermAndWork)
{
    // The expected terms follow 2 / (2.5 w)^2 with a ceiling of 1: width 10 gives 2 / 25^2, while
    // 0.5 would give 1.28 and is held at 1. Width 0.56572 lies just past the point where the
    // ceiling ends, and a negative width gives 0.
    struct Term {
        double width;
        double term;
    } terms[] = {
        {0.5, 1.0}, {0.4, 1.0}, {0.0, 1.0}, {10.0, 2.0 / 625.0}, {0.56572, 2.0 / (1.4143 * 1.4143)},
        {1e10, 0.0}, {-1.0, 0.0},
    };
    for (const Term& t : terms)
        EXPECT_NEAR(XPFeatherSourceTerm(t.width), t.term, 1e-12) << t.width;

    XPFeatherProgress counting(0x7FFFFFF0, 5, 0, 1);
    // The sum would be 0x80000000, one past the limit, yet the answer is still the full n and not
    // the amount that fitted.
    EXPECT_EQ(counting.AddWork(0x10), 0x10);
    EXPECT_EQ(counting.Done(), 0x7FFFFFFF) << "saturates";
    counting.AddWork(0x7FFFFFFF);
    EXPECT_EQ(counting.Done(), 0x7FFFFFFF);
    EXPECT_EQ(counting.Total(), 5);
    XPFeatherProgress totals(7, 0x7FFFFFFF, 0, 0);
    EXPECT_EQ(totals.AddWork(1), 1);
    EXPECT_EQ(totals.Total(), INT32_MIN) << "the total wraps";
    EXPECT_EQ(totals.Done(), 7);
}

TEST(FeatherSolver, StopFlagLetsOneSweepRun)
{
    Level level(10, 8);
    level.Store();
    XPFeatherParams params(0.01, 0, 7, 1.0f, -1);
    XPFeatherProgress progress(0, 0, 1, 1);
    XPFeatherCaches caches;
    EXPECT_EQ(XPRelaxFeather(level.v.Get(), level.c.Get(), params, progress, caches), 1);
    // 480 is six times the 10 x 8 pixels, although one sweep ran; a full run of seven counts 560.
    EXPECT_EQ(progress.Done(), 6 * 80);
    EXPECT_EQ(caches.fineValue.GetRow(0), nullptr) << "detached";
    EXPECT_EQ(caches.fineConstraint.GetRow(0), nullptr);
}

TEST(FeatherSolver, CoarseLevelsOnlyWhileTheSourceIsSmall)
{
    // The work counted tells which levels were relaxed.
    struct Case {
        int32_t width;
        int32_t height;
        double source;
        bool onlyThisLevel;
    } cases[] = {
        {20, 20, 1.0, true},  // feather width 0.5: |s| is not below 1
        {20, 20, 0.001, false},
        {1, 30, 0.001, true}, // a 1-pixel-wide level is only relaxed
        {30, 1, 0.001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " " << c.source);
        Level level(c.width, c.height);
        level.Store();
        // With no limit on levels, only the source term and the image size can keep the solver
        // from descending.
        XPFeatherParams params(c.source, 0, 7, 1.0f, -1);
        XPFeatherProgress progress(0, 0, 0, 1);
        ASSERT_EQ(XPSolveFeather(level.v.Get(), level.c.Get(), params, progress, kPlaceInMemory), 1);
        // Seven sweeps over this level alone count exactly 7 x width x height, so any other total
        // means that coarser levels took part. The comparison is checked in both directions.
        EXPECT_EQ(progress.Done() == 7 * c.width * c.height, c.onlyThisLevel) << progress.Done();
        EXPECT_EQ(params.sourceTerm, c.source) << "restored after the descent";
        level.Load();
        for (int32_t i = 0; i < c.width * c.height; ++i)
            ASSERT_TRUE(level.Values()[i] >= 0 && level.Values()[i] <= kFeatherMaxValue);
    }
}

// The same clamped problem as the solver's, relaxed in double precision
// until it no longer moves: fixed pixels keep their value, free ones satisfy
// u = clamp(average of the four neighbours + k).
std::vector<double> Converged(const Pixels& mask, int32_t w, int32_t h, double k)
{
    std::vector<double> u(mask.size(), 0.0);
    std::vector<bool> fixed(mask.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = size_t(y * w + x);
            // Fixing the image border also keeps the neighbour reads below inside the array, since
            // the loops skip the outermost rows and columns.
            fixed[i] = y == 0 || y == h - 1 || x == 0 || x == w - 1 || mask[i] == 0;
            u[i] = fixed[i] ? 0.0 : double(mask[i]) * kFeatherOpaque;
        }
    for (int iteration = 0; iteration < 20000; ++iteration) {
        double moved = 0.0;
        for (int32_t y = 1; y < h - 1; ++y)
            for (int32_t x = 1; x < w - 1; ++x) {
                const size_t i = size_t(y * w + x);
                if (fixed[i])
                    continue;
                // The left and upper neighbours already hold this pass's values, because the
                // update is done in place.
                const double gs = (u[i - 1] + u[i + 1] + u[i - size_t(w)] + u[i + size_t(w)]) / 4.0 + k;
                // Over-relaxation moves 1.9 times the way to the new average: from 100 towards 110
                // it goes to 119. Clamping comes before the movement is measured, so a pixel
                // resting at the maximum counts as still.
                const double next = std::clamp(u[i] + 1.9 * (gs - u[i]), 0.0, double(kFeatherMaxValue));
                moved = std::max(moved, std::fabs(next - u[i]));
                u[i] = next;
            }
        // One unit is tiny beside an 8-bit level, which spans 2^21 units.
        if (moved < 1.0)
            break;
    }
    return u;
}

TEST(FeatherSolver, DiffusedRectangle)
{
    // The shape is 300 x 200 pixels inside a ring 10 pixels wide, so none of it touches the image
    // border, where values are held at 0.
    const int32_t w = 320, h = 220, feather = 10;
    Pixels mask(size_t(w * h), 0);
    for (int32_t y = 10; y < 210; ++y)
        for (int32_t x = 10; x < 310; ++x)
            mask[size_t(y * w + x)] = 255;
    XPImageRef image = MemoryImage(w, h);
    WriteAll(image.Get(), mask);
    ASSERT_TRUE(XPFeatherMask(image.Get(), feather, kFeatherDiffused));
    const Pixels out = ReadAll(image.Get());

    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (!mask[size_t(y * w + x)]) {
                ASSERT_EQ(out[size_t(y * w + x)], 0) << "outside and the ring stay 0 at " << x << "," << y;
            }
    EXPECT_EQ(out[size_t(110 * w + 160)], 255) << "deep inside";
    for (int32_t x = 10; x < 160; ++x)
        ASSERT_LE(out[size_t(110 * w + x)], out[size_t(110 * w + x + 1)]) << "monotone towards the middle at " << x;
    for (int32_t y = 10; y < 110; ++y)
        ASSERT_LE(out[size_t(y * w + 160)], out[size_t((y + 1) * w + 160)]) << "and down at " << y;

    // Seven sweeps a level stop short of convergence (more sweeps reach it):
    // within 6 levels of the converged field, 1.5 RMS.
    const double k = std::trunc(XPFeatherSourceTerm(feather) * 536870911.0);
    // For width 10, k is 0.0032 x 536870911 truncated, 1717986, which puts the source in the units
    // of the value image.
    const std::vector<double> u = Converged(mask, w, h, k);
    int32_t worst = 0;
    double squares = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        // Dividing by 2^21 and truncating maps 0 to 0x1FFFFFFF onto 0 to 255; full opacity, 255 x
        // 0x202000, also lands on 255.
        const int32_t d = std::abs(int32_t(out[i]) - int32_t(u[i] / (1 << 21)));
        worst = std::max(worst, d);
        squares += double(d) * d;
    }
    // The mean includes the ring, where both fields are 0, so the figure is somewhat lower than
    // over the shape alone.
    const double rms = std::sqrt(squares / double(out.size()));
    std::printf("difference from the converged field: at most %d levels, %.2f RMS\n", worst, rms);
    EXPECT_LE(worst, 6);
    EXPECT_LE(rms, 1.5);
}

} // namespace

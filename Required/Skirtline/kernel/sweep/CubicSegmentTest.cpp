// Cubic segments, monotone pieces and the monotone chains made from them.
#include "Required/Skirtline/kernel/sweep/CubicSegment.h"
#include "Required/Skirtline/kernel/sweep/MonotoneChain.h"
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace skirtline::sweep::test {
namespace {

// The root is the middle of [0, 1], so findRoot's first bisection hits it exactly.
double Line(void*, double t)
{
    return t - 0.5;
}
double One(void*, double)
{
    return 1;
}
// Positive on all of [0, 1], so findRoot gets no bracket.
double Shifted(void*, double t)
{
    return t + 1;
}
double Cubic(void*, double t)
{
    return t * t * t - 0.3;
}
double CubicSlope(void*, double t)
{
    return 3 * t * t;
}

TEST(CubicSegment, DepthLoopsAndClasses)
{
    // Two zero legs in either arrangement, both controls on p0 or one on each end, take the early
    // exit.
    EXPECT_EQ((CubicSegment{{0, 0}, {0, 0}, {0, 0}, {100, 50}}).flatnessDepth(0.25), 0);
    EXPECT_EQ((CubicSegment{{0, 0}, {0, 0}, {100, 50}, {100, 50}}).flatnessDepth(0.25), 0);
    // Second differences (1000, -1000): 0.75 * 1414.2 / 0.25 = 4242.6, ceilLog2
    // 13, each halving worth two: depth 7.
    EXPECT_EQ((CubicSegment{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}).flatnessDepth(0.25), 7);
    // The limit is per axis: offsets of 4 in x and y still pass, and a single 5 fails.
    EXPECT_TRUE((CubicSegment{{0, 0}, {4, 4}, {-4, 4}, {0, 0}}).isTinyLoop());
    EXPECT_FALSE((CubicSegment{{0, 0}, {5, 4}, {-4, 4}, {0, 0}}).isTinyLoop());
    EXPECT_EQ((CubicSegment{{0, 0}, {0, 0}, {5, 5}, {5, 5}}).classifyPiece(), 0);
    EXPECT_EQ((CubicSegment{{5, 5}, {5, 5}, {0, 0}, {0, 0}}).classifyPiece(), 1);
    // With y level, x decides the direction.
    EXPECT_EQ((CubicSegment{{0, 3}, {0, 3}, {9, 3}, {9, 3}}).classifyPiece(), 0);
    EXPECT_EQ((CubicSegment{{0, 0}, {0, 100}, {10, 100}, {10, 0}}).classifyPiece(), 2);
    // A touching extremum of y does not break monotonicity.
    EXPECT_EQ((CubicSegment{{0, 0}, {10, 30}, {20, 30}, {30, 60}}).classifyPiece(), 0);
}

TEST(CubicSegment, MonotonePieces)
{
    // y extremum at 0.5, no x extremum: pieces 1|4 and 4, ending at 0.5 and 1.
    MonotonePiece pieces[kMaxMonotonePieces];
    // The y legs 100, 0, -100 turn at 0.5, while the x legs 0, 100, 0 have one sign and add no
    // cut.
    const CubicSegment arch{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    ASSERT_EQ(splitMonotone(arch, pieces), 2);
    EXPECT_EQ(pieces[0].flags, kPieceEndsAtYExtremum | kPieceSpansFifth);
    EXPECT_EQ(pieces[1].flags, kPieceSpansFifth);
    EXPECT_DOUBLE_EQ(pieces[0].endParameter, 0.5);
    EXPECT_DOUBLE_EQ(pieces[1].endParameter, 1.0);
    EXPECT_EQ(pieces[0].cubic.p3, (IntPoint{50, 75}));

    // A double root of x splits the segment without making it class 2.
    const CubicSegment touch{{0, 0}, {30, 10}, {0, 20}, {30, 30}};
    // The x legs 30, -30, 30 give A = 120, D = 60 and Q = 0, a double root at 0.5. classifyPiece
    // looks at y alone, whose legs are all 10.
    EXPECT_EQ(touch.classifyPiece(), 0);
    EXPECT_EQ(splitMonotone(touch, pieces), 2);

    // Extrema closer than the rounding give one piece, not a degenerate one.
    const CubicSegment wiggle{{0, 0}, {1, 0}, {-1, 0}, {0, 100}};
    const int n = splitMonotone(wiggle, pieces);
    // Every emitted piece has to move, because splitMonotone skips an entry whose rounded point
    // equals the previous one.
    for (int i = 0; i < n; ++i)
        EXPECT_FALSE(pieces[i].cubic.p0 == pieces[i].cubic.p3);

    // Random cubics: the pieces chain from p0 to p3, each monotone in x and y.
    std::mt19937 rng(4u);
    // The fixed seed repeats the same cubics in each run, with coordinates from -1000 to 1000.
    for (int round = 0; round < 3000; ++round) {
        CubicSegment c;
        for (IntPoint* p : {&c.p0, &c.p1, &c.p2, &c.p3})
            *p = {static_cast<int32_t>(rng() % 2001) - 1000, static_cast<int32_t>(rng() % 2001) - 1000};
        // Closed cubics are left out, since splitMonotone may assert on them or answer 0 pieces.
        if (c.p0 == c.p3)
            continue;
        const int count = splitMonotone(c, pieces);
        ASSERT_GE(count, 1);
        ASSERT_LE(count, kMaxMonotonePieces);
        EXPECT_EQ(pieces[0].cubic.p0, c.p0);
        EXPECT_EQ(pieces[count - 1].cubic.p3, c.p3);
        for (int i = 0; i < count; ++i) {
            const CubicSegment& p = pieces[i].cubic;
            if (i > 0) {
                EXPECT_EQ(p.p0, pieces[i - 1].cubic.p3);
            }
            // This is the exact test and covers y only; the sampling below covers x too.
            EXPECT_NE(p.classifyPiece(), 2);
            // Sampled, the piece never turns back in x or in y.
            const int steps = 64;
            // dirx and diry hold the last direction that was not flat, so a level step between a
            // rise and a fall does not hide the turn.
            int dirx = 0, diry = 0;
            RealPoint prev = p.pointAt(0);
            for (int s = 1; s <= steps; ++s) {
                const RealPoint q = p.pointAt(double(s) / steps);
                // The margin of 1e-9 keeps evaluation noise on flat stretches from counting as a
                // direction.
                const int sx = (q.x > prev.x + 1e-9) - (q.x < prev.x - 1e-9);
                const int sy = (q.y > prev.y + 1e-9) - (q.y < prev.y - 1e-9);
                EXPECT_FALSE(dirx != 0 && sx != 0 && sx != dirx);
                EXPECT_FALSE(diry != 0 && sy != 0 && sy != diry);
                dirx = sx != 0 ? sx : dirx;
                diry = sy != 0 ? sy : diry;
                prev = q;
            }
        }
    }
}

TEST(CubicSegment, SubCurvesAndRoots)
{
    const CubicSegment line{{0, 0}, {0, 0}, {90, 30}, {90, 30}};
    // The straight branch does not read the parameters, so the given ends need not be the curve's
    // points at 0.25 and 0.75.
    const CubicSegment sub = line.subCurve(0.25, 0.75, {22, 7}, {67, 22});
    EXPECT_EQ(sub.p1, sub.p0);
    EXPECT_EQ(sub.p2, sub.p3);
    const CubicSegment arch{{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    // With span 1 the tangents at 0 and 1 are the outer legs, so the controls come back unchanged.
    const CubicSegment whole = arch.subCurve(0, 1, arch.p0, arch.p3);
    EXPECT_EQ(whole.p1, arch.p1);
    EXPECT_EQ(whole.p2, arch.p2);

    // findRoot clears the flag but does not set it, so it must start out true.
    bool found = true;
    EXPECT_DOUBLE_EQ(findRoot(&Line, &One, nullptr, 0, 1, 1e-9, 1e-12, &found), 0.5);
    EXPECT_TRUE(found);
    // The values are 1 at 0 and 2 at 1; 0 is the better end, and a tenth of the interval before it
    // is -0.1.
    EXPECT_DOUBLE_EQ(findRoot(&Shifted, &One, nullptr, 0, 1, 1e-9, 1e-12, &found), -0.1);
    EXPECT_FALSE(found);
    // The call above cleared the flag, so it is set again for the next one.
    found = true;
    // The first round bisects to 0.5, where the value is -0.175 and the slope 0.75; Newton goes to
    // 0.733, which becomes the new upper end.
    EXPECT_NEAR(findRoot(&Cubic, &CubicSlope, nullptr, 0, 1, 1e-12, 1e-14, &found), std::cbrt(0.3), 1e-9);
    EXPECT_TRUE(found);
}

// context refers into storage, so storage has to be declared first. Each TEST_F gets a fresh pair.
struct ChainFixture : ::testing::Test {
    ChainStorage storage;
    ChainContext& context = storage.context;
};

TEST_F(ChainFixture, HorizontalRunsCollapse)
{
    // Nearly flat: the flattened points repeat their y; the chain keeps the
    // ends exactly and rises strictly.
    MonotoneChain chain;
    // y climbs from 0 to 3 in whole units, so a strictly rising chain has room for at most four
    // points.
    chain.begin(context, {{0, 0}, {300, 1}, {600, 2}, {1000, 3}});
    EXPECT_EQ(chain.firstPoint(), (IntPoint{0, 0}));
    EXPECT_EQ(chain.lastPoint(), (IntPoint{1000, 3}));
    for (int i = 0; i + 1 < chain.pointCount; ++i)
        EXPECT_LT(chain.points[i].y, chain.points[i + 1].y);
    EXPECT_GT(chain.removedCount, 0);
    // The position lies below the first point, where the chain has no segment.
    EXPECT_EQ(chain.segmentAt(SweepPosition::at({0, -1})), -1);
    chain.releasePoints(context);

    MonotoneChain flat;
    flat.begin(context, {{0, 7}, {0, 7}, {50, 7}, {50, 7}});
    // A level line keeps both ends although they share one y, the exception to the strict rise.
    EXPECT_EQ(flat.pointCount, 2);
    flat.releasePoints(context);
}

TEST_F(ChainFixture, DeepPiecesComeInBlocks)
{
    // A half-arch whose depth is 12: 4 blocks, the first over [0, 0.25].
    const CubicSegment piece{{0, 0}, {0, 4000000}, {2000000, 6000000}, {6000000, 6000000}};
    // Both second differences are (2000000, -2000000), so v is about 8485281, just above 2^23.
    // That gives ceilLog2 24 and depth (24 + 1) / 2 = 12.
    ASSERT_EQ(piece.flatnessDepth(0.25), 12);
    MonotoneChain chain;
    chain.begin(context, piece);
    EXPECT_EQ(chain.blockCount, 4);
    EXPECT_DOUBLE_EQ(chain.blockStart, 0);
    EXPECT_DOUBLE_EQ(chain.blockEnd, 0.25);
    IntPoint last = chain.firstPoint();
    EXPECT_EQ(last, piece.p0);
    // Starts at 1 because begin has already made the first block.
    int blocks = 1;
    while (!chain.isLastBlock()) {
        // The end is read before advanceBlock moves the chain on; the next block must start on
        // that same point, or the chain would have a gap.
        const IntPoint end = chain.lastPoint();
        chain.advanceBlock(context);
        EXPECT_EQ(chain.firstPoint(), end);
        ++blocks;
    }
    EXPECT_EQ(blocks, 4);
    EXPECT_EQ(chain.lastPoint(), piece.p3);
    chain.releasePoints(context);
}

TEST_F(ChainFixture, ReversedPiecesMatchTheirReverse)
{
    const CubicSegment up{{0, 0}, {10, 300}, {200, 400}, {500, 500}};
    // The same curve with its controls in opposite order. Both chains must list the same points
    // from the bottom up.
    const CubicSegment down{up.p3, up.p2, up.p1, up.p0};
    MonotoneChain a, b;
    a.begin(context, up);
    b.begin(context, down);
    EXPECT_EQ(b.flags & kChainReversed, kChainReversed);
    ASSERT_EQ(a.pointCount, b.pointCount);
    for (int i = 0; i < a.pointCount; ++i)
        EXPECT_EQ(a.points[i], b.points[i]);
    // The lowest point of b is the end of down, so its source parameter is 1; for a, parameter 1
    // is at the top.
    EXPECT_DOUBLE_EQ(b.sourceParameter(SweepPosition::at(b.firstPoint())), 1.0);
    EXPECT_DOUBLE_EQ(a.sourceParameter(SweepPosition::at(a.lastPoint())), 1.0);
    // Points stay near the curve: within the tolerance plus the unit nudges.
    for (int i = 0; i < a.pointCount; ++i) {
        // The parameter goes back into the original cubic, which checks points and parameters
        // together, in y only.
        const double t = a.sourceParameter(SweepPosition::at(a.points[i]));
        const RealPoint p = up.pointAt(t);
        EXPECT_NEAR(p.y, a.points[i].y, 3.0);
    }
    a.releasePoints(context);
    b.releasePoints(context);
}

// Depth 0 steps every straight piece once: its points are the ends, and the
// 32.32 set-up carries a line's run up to kMaxSweepLineSpan (12 times it must
// fit) and a cubic's third difference (36 times an S's control offset here)
// up to 2^31 - 1; one unit more is refused with code 5 on either axis.
TEST(MonotoneChainPoints, OneStepCarriesWhatTheSetUpFits)
{
    constexpr int32_t kRun = kMaxSweepLineSpan;
    // The S has the third difference p3 - 3 p2 + 3 p1 - p0 = 6 kBend, and six times that is
    // 2147483628, within 2^31 - 1; one unit more gives 2147483664.
    constexpr int32_t kBend = 59652323; // (2^31 - 1) / 36
    const auto line = [](IntPoint a, IntPoint b) { return CubicSegment{a, a, b, b}; };
    // The cases come in pairs, the last value that fits and one unit beyond. The lines start away
    // from the origin, so the run decides and not the coordinates.
    const struct {
        const char* name;
        CubicSegment cubic;
        bool fits;
    } cases[] = {
        {"the longest line along x", line({-5, 3}, {kRun - 5, 4}), true},
        {"one unit longer along x", line({-5, 3}, {kRun - 4, 4}), false},
        {"the longest line down y", line({7, kRun / 2}, {8, kRun / 2 - kRun}), true},
        {"one unit longer down y", line({7, kRun / 2}, {8, kRun / 2 - kRun - 1}), false},
        {"an S at the limit", {{0, 0}, {kBend, 1}, {-kBend, 2}, {0, 3}}, true},
        {"an S one unit wider", {{0, 0}, {1, kBend + 1}, {2, -kBend - 1}, {3, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Depth 0 is one step, hence two points.
        IntPoint out[2] = {};
        if (!c.fits) {
            try {
                // Reaching the next line means nothing was thrown, which is a failure for these
                // cases.
                flattenCubic(c.cubic, 0, out);
                ADD_FAILURE() << "accepted";
            } catch (const KernelFailure& f) {
                EXPECT_EQ(f.code(), kKernelOutOfRange);
            }
            continue;
        }
        flattenCubic(c.cubic, 0, out);
        EXPECT_EQ(out[0], c.cubic.p0);
        EXPECT_EQ(out[1], c.cubic.p3);
    }
}

TEST(MonotoneChainPoints, CompressionRecordsItsRuns)
{
    // Three points at y = 0, two at y = 1 and three at y = 2, so at most three can stay in a
    // strictly rising chain.
    IntPoint pts[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}};
    const CompressResult r = compressChainPoints(pts, 8);
    EXPECT_EQ(r.kept + r.removed, 8);
    for (int i = 0; i + 1 < r.kept; ++i)
        EXPECT_LT(pts[i].y, pts[i + 1].y);
    EXPECT_EQ(pts[0], (IntPoint{0, 0}));
    // The top row keeps its last point and the bottom row its first, so the chain's ends survive.
    EXPECT_EQ(pts[r.kept - 1], (IntPoint{7, 2}));
    int removed = 0;
    // The run records lie in the same array right behind the kept points, each with its number of
    // removed points in y.
    for (int i = 0; i < r.runs; ++i)
        removed += pts[r.kept + i].y;
    EXPECT_EQ(removed, r.removed);
}

} // namespace
} // namespace skirtline::sweep::test

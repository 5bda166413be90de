// The region builder end to end: paths in, regions and boundaries out, the
// protocol's error codes and the merge stack.
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gtest/gtest.h>

namespace skirtline::sweep::test {
namespace {

struct Builder {
    explicit Builder(int64_t budget = 0) : root(budget), b(RegionBuilder::create(root.root(), 1.0, 0.25))
    {
        if (b != nullptr)
            b->setCallbacks(nullptr);
    }
    ~Builder()
    {
        if (b != nullptr)
            b->destroy();
    }
    TestRoot root;
    RegionBuilder* b;
};

// Inside regions of the current result, written one sink each.
std::vector<RecordingSink> InsideRegions(RegionBuilder& b, bool wholeSegments = false)
{
    std::vector<RecordingSink> out;
    int32_t generation = 0;
    for (ResultRegion* r = b.firstResult(&generation); r != nullptr; r = b.nextResult(r, generation)) {
        if (b.testRegion(r, generation) == 0)
            continue;
        out.emplace_back();
        b.writeBoundary(r, generation, wholeSegments, out.back(), false);
    }
    return out;
}

TEST(RegionBuilder, SquareComesBackAsItsFourSides)
{
    Builder t;
    ASSERT_NE(t.b, nullptr);
    AddPolygons(*t.b, {Square(0, 0, 100)}, kFillNonZero);
    const auto regions = InsideRegions(*t.b);
    ASSERT_EQ(t.b->errorCode(), 0);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].Shape(), "AMCCCCZa");
    for (const SinkCall& c : regions[0].calls) {
        if (c.kind != SinkCall::kCurveTo)
            continue;
        // Straight pieces: the controls sit on the ends.
        const IntPoint end = c.p[2];
        const bool onEnds = (c.p[0] == end || c.p[1] == end);
        EXPECT_TRUE(onEnds);
    }
    const auto cycles = Cycles(regions[0]);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(TwiceArea(cycles[0]), 2 * 100 * 100);
}

} // namespace
} // namespace skirtline::sweep::test

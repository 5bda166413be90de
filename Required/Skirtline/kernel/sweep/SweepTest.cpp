// The sweep through the region builder: crossings handled once, faces of
// touching and nested contours, and the four fill rules.
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace skirtline::sweep::test {
namespace {

struct Region {
    int32_t kind;
    std::vector<Polygon> cycles;
};

struct Result {
    int32_t error = 0;
    int32_t crossings = 0;
    std::vector<Region> inside;
    int32_t outsideRegions = 0;
};

Result Resolve(const std::vector<std::vector<Polygon>>& paths, int32_t rule)
{
    TestRoot root;
    RegionBuilder* b = RegionBuilder::create(root.root(), 1.0, 0.25);
    b->setCallbacks(nullptr);
    for (const auto& path : paths)
        AddPolygons(*b, path, rule);
    Result r;
    int32_t generation = 0;
    for (ResultRegion* region = b->firstResult(&generation); region != nullptr;
         region = b->nextResult(region, generation)) {
        if (b->testRegion(region, generation) == 0) {
            ++r.outsideRegions;
            continue;
        }
        RecordingSink sink;
        b->writeBoundary(region, generation, false, sink, false);
        r.inside.push_back({region->kind, Cycles(sink)});
    }
    if (b->resultSweep() != nullptr)
        r.crossings = b->resultSweep()->crossingPointsHandled();
    r.error = b->errorCode();
    b->destroy();
    return r;
}

Polygon Reversed(Polygon p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

TEST(Sweep, SquareAndItsRotationCrossEightTimes)
{
    // A square and the square turned 45 degrees about its centre.
    const Polygon square = Square(0, 0, 200);
    const Polygon diamond = {{100, -40}, {240, 100}, {100, 240}, {-40, 100}};
    const Result both = Resolve({{square, diamond}}, kFillNonZero);
    EXPECT_EQ(both.error, 0);
    EXPECT_EQ(both.crossings, 8);
    ASSERT_EQ(both.inside.size(), 1u); // the union: one outline of 16 corners
    ASSERT_EQ(both.inside[0].cycles.size(), 1u);
    EXPECT_EQ(both.inside[0].cycles[0].size(), 16u);
    // Even-odd: the eight corner triangles.
    const Result xorred = Resolve({{square, diamond}}, kFillEvenOdd);
    EXPECT_EQ(xorred.crossings, 8);
    EXPECT_EQ(xorred.inside.size(), 8u);
}

TEST(Sweep, SquaresTouchingAtAVertexAreTwoFaces)
{
    const Result r = Resolve({{Square(0, 0, 10), Square(10, 10, 10)}}, kFillNonZero);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.crossings, 0);
    ASSERT_EQ(r.inside.size(), 2u);
    for (const Region& region : r.inside) {
        ASSERT_EQ(region.cycles.size(), 1u);
        EXPECT_EQ(TwiceArea(region.cycles[0]), 200);
    }
    // Sharing a whole edge instead: one face, the coincident edges cancel.
    const Result shared = Resolve({{Square(0, 0, 10), Square(10, 0, 10)}}, kFillNonZero);
    ASSERT_EQ(shared.inside.size(), 1u);
    EXPECT_EQ(TwiceArea(shared.inside[0].cycles[0]), 400);
}

TEST(Sweep, NestedSquaresUnderTheFourRules)
{
    const Polygon outer = Square(0, 0, 100);
    const Polygon inner = Square(25, 25, 50);
    struct Case {
        std::vector<Polygon> path;
        int32_t rule;
        size_t regions;
        std::vector<int64_t> areas; // twice the signed areas of the region's cycles
    } cases[] = {
        {{outer, inner}, kFillNonZero, 1, {20000}},           // windings 1 and 2: one region
        {{outer, inner}, kFillEvenOdd, 1, {20000, -5000}},    // a ring
        {{outer, inner}, kFillPositive, 1, {20000}},
        {{outer, inner}, kFillNegative, 0, {}},
        {{Reversed(outer), Reversed(inner)}, kFillNegative, 1, {20000}},
        {{outer, Reversed(inner)}, kFillNonZero, 1, {20000, -5000}}, // a hole by orientation
        {{outer, Reversed(inner)}, kFillPositive, 1, {20000, -5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const Result r = Resolve({c.path}, c.rule);
        EXPECT_EQ(r.error, 0);
        ASSERT_EQ(r.inside.size(), c.regions);
        if (c.regions == 0)
            continue;
        std::vector<int64_t> areas;
        for (const Polygon& cycle : r.inside[0].cycles)
            areas.push_back(TwiceArea(cycle));
        EXPECT_EQ(areas, c.areas); // outer boundary first, anticlockwise; holes clockwise
        EXPECT_EQ(r.inside[0].kind, 1);
    }
}

TEST(Sweep, UnknownFillRuleFailsAtTheFirstBoundary)
{
    const Result r = Resolve({{Square(0, 0, 10)}}, 4);
    EXPECT_EQ(r.error, kRegionKernelFailure);
}

TEST(Sweep, TwoDisjointSquaresAndATinyLoop)
{
    const Result r = Resolve({{Square(0, 0, 10), Square(50, 50, 10)}}, kFillEvenOdd);
    EXPECT_EQ(r.inside.size(), 2u);
    // The outer face's own region is not listed; the outside is one region.
    EXPECT_EQ(r.outsideRegions, 0);

    TestRoot root;
    RegionBuilder* b = RegionBuilder::create(root.root(), 1.0, 0.25);
    b->setCallbacks(nullptr);
    b->beginPath(1, kFillNonZero, 0);
    b->moveto(0, 0);
    b->curveto(3, 3, -3, 3, 0, 0, 1); // a tiny loop
    b->endPath();
    EXPECT_EQ(b->mergeLevels(), 0u);
    int32_t generation = 0;
    EXPECT_EQ(b->firstResult(&generation), nullptr);
    EXPECT_EQ(b->errorCode(), 0);
    b->destroy();
}

TEST(Sweep, OverlappingEdgesLeaveNoSliverRegions)
{
    // A path that runs back over part of itself: the doubled edge cancels.
    const Polygon spike = {{0, 0}, {100, 0}, {100, 100}, {50, 100}, {50, 150}, {50, 100}, {0, 100}};
    const Result r = Resolve({{spike}}, kFillNonZero);
    ASSERT_EQ(r.inside.size(), 1u);
    int64_t area = 0;
    for (const Polygon& c : r.inside[0].cycles)
        area += TwiceArea(c);
    EXPECT_EQ(area, 20000);
}

} // namespace
} // namespace skirtline::sweep::test

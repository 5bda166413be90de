// The region service through the built module: the four operations on two
// squares, a square with itself, open and plain-point inputs, how the
// flatness is taken, and what refused calls leave behind (the inputs are
// always consumed, the result untouched).
#include "Required/Skirtline/plugin/OffsetSettings.h"
#include "Required/Skirtline/plugin/SkirtlineTestHost.h"
#include "Required/Skirtline/plugin/SkirtlineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace skirtlinetest {
namespace {

using skirtline::plugin::CombineFlatness;

class PathCombiner : public ::testing::Test {
protected:
    Utils<IPathCombiner> combiner;

    InterfacePtr<IPathGeometry> Geometry(std::initializer_list<Polygon> polygons, bool open = false)
    {
        InterfacePtr<IPathGeometry> g(NewGeometry());
        for (const Polygon& p : polygons)
            AddPolygon(g.get(), p, open);
        return g;
    }

    void Add(std::initializer_list<Polygon> polygons, int32_t rule = kFillNonZeroWinding, bool open = false)
    {
        InterfacePtr<IPathGeometry> g = Geometry(polygons, open);
        ASSERT_EQ(combiner->AddPath(g.get(), rule), 0);
    }

    // The result's covered area (its outlines and holes have opposite
    // orientations) and its number of contours.
    static double Area(IPathGeometry* g)
    {
        double a = 0;
        for (const Contour& c : ReadContours(g))
            a += SignedArea(Flatten(c, 0.01));
        return std::abs(a);
    }
};

TEST_F(PathCombiner, IsOfferedOnTheUtilitiesBoss)
{
    ASSERT_TRUE(combiner);
}

TEST_F(PathCombiner, TwoOverlappingSquaresUnderEachOperation)
{
    const struct {
        int32_t op;
        double area;
        int32_t paths;
    } cases[] = {
        {kCombineIntersection, 25, 1},
        {kCombineUnion, 175, 1},
        {kCombineDifference, 75, 1},
        {kCombineExclusion, 150, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        Add({Rect(0, 0, 10, 10)});
        Add({Rect(5, 5, 15, 15)});
        InterfacePtr<IPathGeometry> result(NewGeometry());
        ASSERT_EQ(combiner->CombinePaths(result.get(), c.op, kFillNonZeroWinding, 0.2), 0);
        EXPECT_NEAR(Area(result.get()), c.area, 1e-9);
        EXPECT_EQ(result->GetNumPaths(), c.paths);
        for (int32_t i = 0; i < result->GetNumPaths(); ++i)
            EXPECT_EQ(result->IsPathOpen(i), kFalse);
    }
}

TEST_F(PathCombiner, ASquareWithItself)
{
    for (int32_t op : {kCombineIntersection, kCombineUnion, kCombineExclusion}) {
        SCOPED_TRACE(op);
        Add({Rect(1, 2, 3, 5)});
        Add({Rect(1, 2, 3, 5)});
        InterfacePtr<IPathGeometry> result = Geometry({Rect(0, 0, 1, 1)});
        ASSERT_EQ(combiner->CombinePaths(result.get(), op, kFillNonZeroWinding, 1), 0);
        if (op == kCombineExclusion) {
            EXPECT_EQ(result->GetNumPaths(), 0); // written, and empty
        } else {
            EXPECT_NEAR(Area(result.get()), 6, 1e-9);
        }
    }
}

TEST_F(PathCombiner, OpenPathsAreClosedAndPlainPointsKeepTheirAnchors)
{
    // An open L-shaped run of three sides encloses the square once closed.
    Add({Rect(0, 0, 4, 4)}, kFillNonZeroWinding, true);
    // A corner point whose direction points lie elsewhere, followed by plain
    // points: the segment between a curve point and a plain one uses the
    // plain point's anchor, so the square stays a square.
    InterfacePtr<IPathGeometry> g(NewGeometry());
    std::vector<ZelPathPoint> points{
        ZelPathPoint(ZelPoint{0, 0}, ZelPoint{0, 0}, ZelPoint{1, -1}, kCornerPoint),
        ZelPathPoint(ZelPoint{4, 0}, ZelPoint{9, 9}, ZelPoint{9, 9}, kLinePoint),
        Plain({4, 4}),
        Plain({0, 4}),
    };
    g->AppendPath(points, kFalse);
    ASSERT_EQ(combiner->AddPath(g.get(), kFillNonZeroWinding), 0);
    InterfacePtr<IPathGeometry> result(NewGeometry());
    ASSERT_EQ(combiner->CombinePaths(result.get(), kCombineIntersection, kFillNonZeroWinding, 0.2), 0);
    // The first side bows out below the square through (1, -1): the
    // intersection is the square itself.
    EXPECT_NEAR(Area(result.get()), 16, 1e-6);
}

TEST_F(PathCombiner, FillRulesOfTheInputs)
{
    const Polygon outer = Rect(0, 0, 30, 30), inner = Rect(10, 10, 20, 20);
    for (int32_t rule : {kFillNonZeroWinding, kFillEvenOddWinding}) {
        SCOPED_TRACE(rule);
        Add({outer, inner}, rule);
        Add({Rect(-50, -50, 50, 50)});
        InterfacePtr<IPathGeometry> result(NewGeometry());
        ASSERT_EQ(combiner->CombinePaths(result.get(), kCombineIntersection, kFillEvenOddWinding, 0.2), 0);
        EXPECT_NEAR(Area(result.get()), rule == kFillEvenOddWinding ? 800 : 900, 1e-9);
    }
}

TEST(CombineSettings, FlatnessOutsideItsRangeMeansThreePoints)
{
    const struct {
        double flatness;
        int32_t map;
    } cases[] = {
        {0.2, 20},   {0.19999999, 19},  {100, 10000}, {100.00000001, 10000}, {2.555, 255},
        {0.1, 300},  {500, 300},        {0.1999999, 300}, {-1, 300},
        {std::numeric_limits<double>::quiet_NaN(), 300}, {std::numeric_limits<double>::infinity(), 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CombineFlatness(c.flatness), c.map) << c.flatness;
}

TEST_F(PathCombiner, RefusedCallsWriteNothingAndConsumeTheInputs)
{
    const auto untouched = [&](IPathGeometry* g) {
        ASSERT_EQ(g->GetNumPaths(), 1);
        EXPECT_NEAR(Area(g), 1, 1e-12);
    };
    InterfacePtr<IPathGeometry> result = Geometry({Rect(0, 0, 1, 1)});

    // One input: refused, and it is gone afterwards.
    Add({Rect(0, 0, 2, 2)});
    EXPECT_EQ(combiner->CombinePaths(result.get(), kCombineUnion, 0, 1), 1);
    untouched(result.get());
    Add({Rect(0, 0, 2, 2)});
    EXPECT_EQ(combiner->CombinePaths(result.get(), kCombineUnion, 0, 1), 1);
    untouched(result.get());

    // An operation outside 0..3.
    for (int32_t op : {-1, 4}) {
        Add({Rect(0, 0, 2, 2)});
        Add({Rect(1, 1, 3, 3)});
        EXPECT_EQ(combiner->CombinePaths(result.get(), op, 0, 1), 1);
        untouched(result.get());
    }

    // No result geometry.
    Add({Rect(0, 0, 2, 2)});
    Add({Rect(1, 1, 3, 3)});
    EXPECT_EQ(combiner->CombinePaths(nullptr, kCombineUnion, 0, 1), 1);

    // Input that cannot be read: not finite, beyond the map, no geometry.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Polygon& bad : {Polygon{{0, 0}, {nan, 1}, {1, 1}}, Rect(0, 0, 5368710, 1)}) {
        InterfacePtr<IPathGeometry> g = Geometry({bad});
        EXPECT_EQ(combiner->AddPath(g.get(), 0), 1);
        Add({Rect(0, 0, 2, 2)});
        Add({Rect(1, 1, 3, 3)});
        EXPECT_EQ(combiner->CombinePaths(result.get(), kCombineUnion, 0, 1), 1);
        untouched(result.get());
    }
    EXPECT_EQ(combiner->AddPath(nullptr, 0), 1);
    Add({Rect(0, 0, 2, 2)});
    Add({Rect(1, 1, 3, 3)});
    EXPECT_EQ(combiner->CombinePaths(result.get(), kCombineUnion, 0, 1), 1);

    // The coordinate limit itself is taken; the next call starts afresh.
    Add({Rect(0, 0, 5368709, 1)});
    Add({Rect(0, 0, 2, 2)});
    ASSERT_EQ(combiner->CombinePaths(result.get(), kCombineIntersection, 0, 1), 0);
    EXPECT_NEAR(Area(result.get()), 2, 1e-9);
}

// The planar map takes coordinates within +-IPMPNTMAXCD (536,870,909 units):
// the largest square combines with a diamond inside it under every
// operation; a square one unit larger is refused when it is added, and the
// combination then answers 1 and writes nothing.
TEST_F(PathCombiner, RangeTable)
{
    const double largest = 5368709.09, larger = 5368709.1; // 536,870,909 and 536,870,910 units
    const struct {
        const char* name;
        double half;
        int32_t op;
        double area; // over the square's
    } cases[] = {
        {"the largest square, intersection", largest, kCombineIntersection, 0.5},
        {"the largest square, union", largest, kCombineUnion, 1},
        {"the largest square, difference", largest, kCombineDifference, 0.5},
        {"the largest square, some but not all", largest, kCombineExclusion, 0.5},
        {"one unit larger", larger, kCombineUnion, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double h = c.half;
        InterfacePtr<IPathGeometry> square = Geometry({Rect(-h, -h, h, h)});
        const bool accepted = c.half == largest;
        EXPECT_EQ(combiner->AddPath(square.get(), kFillNonZeroWinding), accepted ? 0 : 1);
        Add({Polygon{{0, -largest}, {largest, 0}, {0, largest}, {-largest, 0}}});
        InterfacePtr<IPathGeometry> result = Geometry({Rect(0, 0, 1, 1)});
        ASSERT_EQ(combiner->CombinePaths(result.get(), c.op, kFillNonZeroWinding, 0.2), accepted ? 0 : 1);
        if (!accepted) {
            EXPECT_NEAR(Area(result.get()), 1, 1e-12) << "untouched";
            continue;
        }
        EXPECT_NEAR(Area(result.get()) / (4 * h * h), c.area, 1e-9);
    }
}

TEST_F(PathCombiner, EmptyInputsCombine)
{
    InterfacePtr<IPathGeometry> empty(NewGeometry());
    ASSERT_EQ(combiner->AddPath(empty.get(), 0), 0);
    Add({Rect(0, 0, 2, 2)});
    InterfacePtr<IPathGeometry> result(NewGeometry());
    ASSERT_EQ(combiner->CombinePaths(result.get(), kCombineUnion, 0, 1), 0);
    EXPECT_NEAR(Area(result.get()), 4, 1e-9);
    ASSERT_EQ(combiner->AddPath(empty.get(), 0), 0);
    Add({Rect(0, 0, 2, 2)});
    ASSERT_EQ(combiner->CombinePaths(result.get(), kCombineIntersection, 0, 1), 0);
    EXPECT_EQ(result->GetNumPaths(), 0);
}

} // namespace
} // namespace skirtlinetest

// Random self-intersecting polygons resolved by the region builder against
// Clipper's SimplifyPolygon under the same fill rule: the exclusive-or of the
// two results, computed exactly by Clipper, stays under the input's perimeter
// times one unit (crossing points are rounded to the grid on output).
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <random>

namespace skirtline::sweep::test {
namespace {

// Draws random polygons from fixed seeds, resolves each with the region builder and with Clipper,
// and bounds the area on which the two disagree. Resolve turns the builder's nonzero regions into
// Clipper paths, and XorArea measures them against SimplifyPolygon's output for the same polygon
// and rule. The second test instead runs Resolve twice on one polygon, with a new builder each
// time, and requires identical output, down to the order of the sink calls' record.
ClipperLib::PolyFillType ClipperRule(int32_t rule)
{
    switch (rule) {
    case kFillEvenOdd: return ClipperLib::pftEvenOdd;
    case kFillNonZero: return ClipperLib::pftNonZero;
    case kFillPositive: return ClipperLib::pftPositive;
    default: return ClipperLib::pftNegative;
    }
}

ClipperLib::Path ToClipper(const Polygon& p)
{
    ClipperLib::Path out;
    for (const IntPoint& q : p)
        out.push_back({q.x, q.y});
    return out;
}

double Perimeter(const Polygon& p)
{
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        // The index wraps, so the closing edge counts too: with three points, i = 2 pairs p[2]
        // with p[0].
        const IntPoint u = p[i], v = p[(i + 1) % p.size()];
        // Widening to double before subtracting keeps the difference of two far-apart int32
        // coordinates from overflowing.
        s += std::hypot(double(v.x) - u.x, double(v.y) - u.y);
    }
    return s;
}

// Our inside regions as Clipper paths (outer boundaries anticlockwise, holes
// clockwise, so their union under non-zero is the region).
ClipperLib::Paths Resolve(const Polygon& input, int32_t rule, std::string* replay = nullptr)
{
    TestRoot root;
    RegionBuilder* b = RegionBuilder::create(root.root(), 1.0, 0.25);
    b->setCallbacks(nullptr);
    AddPolygons(*b, {input}, rule);
    ClipperLib::Paths out;
    int32_t generation = 0;
    // firstResult fills in generation, and the later calls must pass that same number or the
    // builder refuses the handle.
    for (ResultRegion* r = b->firstResult(&generation); r != nullptr; r = b->nextResult(r, generation)) {
        if (b->testRegion(r, generation) == 0)
            continue;
        RecordingSink sink;
        b->writeBoundary(r, generation, false, sink, false);
        for (const Polygon& cycle : Cycles(sink))
            out.push_back(ToClipper(cycle));
        if (replay != nullptr)
            *replay += sink.Shape();
    }
    // The error code is sticky, so one check after the loop catches a failure in any earlier call,
    // including one that cut the loop short. It has to come before destroy.
    EXPECT_EQ(b->errorCode(), 0);
    b->destroy();
    return out;
}

double XorArea(const ClipperLib::Paths& a, const ClipperLib::Paths& b)
{
    ClipperLib::Clipper c;
    c.AddPaths(a, ClipperLib::ptSubject, true);
    c.AddPaths(b, ClipperLib::ptClip, true);
    ClipperLib::Paths x;
    c.Execute(ClipperLib::ctXor, x, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    // Clipper's areas are signed and holes come out negative, so the absolute values add holes
    // instead of subtracting them. A 10 by 10 difference with a 4 by 4 hole counts as 116, not 84:
    // the sum can overstate the disagreement but not hide it.
    for (const ClipperLib::Path& p : x)
        area += std::fabs(ClipperLib::Area(p));
    return area;
}

struct Shape {
    int vertices;
    int grid; // a small grid makes shared vertices and collinear overlaps common
};

TEST(RegionBuilderAgainstClipper, RandomPolygonsResolveAlike)
{
    const Shape shapes[] = {{5, 10}, {8, 6}, {12, 1000}, {30, 100000}, {60, 40}, {200, 1000000}};
    // One generator feeds all the shapes, so adding a shape or changing the rounds alters every
    // polygon drawn after it.
    std::mt19937 rng(1234u);
    for (const Shape& shape : shapes) {
        for (int round = 0; round < 40; ++round) {
            Polygon input;
            for (int i = 0; i < shape.vertices; ++i)
                input.push_back({static_cast<int32_t>(rng() % shape.grid), static_cast<int32_t>(rng() % shape.grid)});
            for (int32_t rule : {kFillEvenOdd, kFillNonZero, kFillPositive, kFillNegative}) {
                SCOPED_TRACE(::testing::Message() << shape.vertices << " vertices on " << shape.grid << ", round "
                                                << round << ", rule " << rule);
                const ClipperLib::Paths ours = Resolve(input, rule);
                ClipperLib::Paths theirs;
                ClipperLib::SimplifyPolygon(ToClipper(input), theirs, ClipperRule(rule));
                // A square of side 100 has perimeter 400, so up to 400 of its 10000 units of area
                // may differ.
                EXPECT_LE(XorArea(ours, theirs), Perimeter(input) * 1.0);
            }
        }
    }
}

TEST(RegionBuilderAgainstClipper, RerunsAreIdentical)
{
    std::mt19937 rng(99u);
    Polygon input;
    for (int i = 0; i < 80; ++i)
        input.push_back({static_cast<int32_t>(rng() % 5000), static_cast<int32_t>(rng() % 5000)});
    std::string first, second;
    const ClipperLib::Paths a = Resolve(input, kFillEvenOdd, &first);
    const ClipperLib::Paths b = Resolve(input, kFillEvenOdd, &second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(a, b);
}

} // namespace
} // namespace skirtline::sweep::test

// The region service against CGAL's exact Boolean operations: rectangles on
// a coarse grid (shared and collinear edges, touching corners), star-shaped
// polygons of a thousand vertices, circles and a line of glyphs with a
// shifted copy. Both sides become exact polygon sets; the area of their
// symmetric difference, computed in rationals, bounds how far ours is from
// the reference.
#include "Required/Skirtline/plugin/SkirtlineOracles.h"
#include "Required/Skirtline/plugin/SkirtlineTestHost.h"

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_set_2.h>
#include <gtest/gtest.h>

#include <map>
#include <random>

namespace skirtlinetest {
namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using CgalPolygon = CGAL::Polygon_2<Kernel>;
using CgalSet = CGAL::Polygon_set_2<Kernel>;

// A closed walk that comes back to a vertex is cut there into loops, each
// a simple polygon for the boundaries these tests make.
void SplitLoops(const Polygon& p, std::vector<Polygon>& out)
{
    Polygon stack;
    std::map<std::pair<double, double>, size_t> seen;
    for (const Pt& q : p) {
        if (!stack.empty() && stack.back().x == q.x && stack.back().y == q.y)
            continue;
        const auto key = std::make_pair(q.x, q.y);
        if (auto it = seen.find(key); it != seen.end()) {
            const size_t from = it->second;
            Polygon loop(stack.begin() + static_cast<ptrdiff_t>(from), stack.end());
            for (size_t i = from; i < stack.size(); ++i)
                seen.erase({stack[i].x, stack[i].y});
            stack.resize(from);
            if (loop.size() >= 3)
                out.push_back(std::move(loop));
        }
        seen[key] = stack.size();
        stack.push_back(q);
    }
    if (stack.size() >= 3)
        out.push_back(std::move(stack));
}

CgalPolygon ToCgal(const Polygon& p)
{
    CgalPolygon c;
    for (const Pt& q : p)
        c.push_back(Kernel::Point_2(q.x, q.y));
    if (c.is_clockwise_oriented())
        c.reverse_orientation();
    return c;
}

enum class Rule { kEvenOdd, kUnion };

// The area the polygons cover: even-odd (contours that never cross, as in
// glyphs and in our results) or the union of all (contours that overlap,
// all one way round).
CgalSet Region(const std::vector<Polygon>& polygons, Rule rule)
{
    std::vector<Polygon> loops;
    for (const Polygon& p : polygons)
        SplitLoops(p, loops);
    CgalSet s;
    for (const Polygon& p : loops) {
        if (rule == Rule::kUnion)
            s.join(ToCgal(p));
        else
            s.symmetric_difference(ToCgal(p));
    }
    return s;
}

Kernel::FT Area(const CgalSet& s)
{
    std::vector<CGAL::Polygon_with_holes_2<Kernel>> parts;
    s.polygons_with_holes(std::back_inserter(parts));
    Kernel::FT a = 0;
    for (const auto& part : parts) {
        a += part.outer_boundary().area();
        for (auto h = part.holes_begin(); h != part.holes_end(); ++h)
            a += h->area(); // holes run clockwise
    }
    return a;
}

struct Input {
    std::vector<Polygon> flat; // as the reference sees it
    Rule rule = Rule::kEvenOdd;
    InterfacePtr<IPathGeometry> geometry;
};

Input FromPolygons(std::vector<Polygon> polygons, Rule rule)
{
    Input in{std::move(polygons), rule, InterfacePtr<IPathGeometry>(NewGeometry())};
    for (const Polygon& p : in.flat)
        AddPolygon(in.geometry.get(), p);
    return in;
}

Input FromContours(const std::vector<Contour>& contours, double step)
{
    Input in{FlattenAll(contours, step), Rule::kEvenOdd, InterfacePtr<IPathGeometry>(NewGeometry())};
    for (const Contour& c : contours)
        AddContour(in.geometry.get(), c);
    return in;
}

CgalSet Reference(const std::vector<CgalSet>& sets, int32_t op)
{
    CgalSet r = sets[0];
    switch (op) {
    case kCombineIntersection:
        for (size_t i = 1; i < sets.size(); ++i)
            r.intersection(sets[i]);
        break;
    case kCombineUnion:
        for (size_t i = 1; i < sets.size(); ++i)
            r.join(sets[i]);
        break;
    case kCombineDifference:
        for (size_t i = 1; i < sets.size(); ++i)
            r.difference(sets[i]);
        break;
    default: {
        CgalSet all = sets[0];
        for (size_t i = 1; i < sets.size(); ++i) {
            r.join(sets[i]);
            all.intersection(sets[i]);
        }
        r.difference(all);
        break;
    }
    }
    return r;
}

struct Outcome {
    double referenceArea = 0;
    double ourArea = 0;
    double xorArea = 0;
    double perimeter = 0;
};

// Runs every operation over the inputs, flattening curved results at step.
std::vector<Outcome> Compare(const std::vector<Input>& inputs, double flatness, double step)
{
    std::vector<CgalSet> sets;
    for (const Input& in : inputs) {
        sets.push_back(Region(in.flat, in.rule));
        // The reference reads each input as the service does, non-zero
        // (Clipper's area rounds to thousandths of a point).
        EXPECT_NEAR(CGAL::to_double(Area(sets.back())), FilledArea(in.flat), Perimeter(in.flat) * 5e-4);
    }
    Utils<IPathCombiner> combiner;
    std::vector<Outcome> out;
    for (int32_t op = kCombineIntersection; op <= kCombineExclusion; ++op) {
        for (const Input& in : inputs)
            EXPECT_EQ(combiner->AddPath(in.geometry.get(), kFillNonZeroWinding), 0);
        InterfacePtr<IPathGeometry> result(NewGeometry());
        EXPECT_EQ(combiner->CombinePaths(result.get(), op, kFillNonZeroWinding, flatness), 0) << op;
        const std::vector<Polygon> ours = FlattenAll(ReadContours(result.get()), step);
        const CgalSet mine = Region(ours, Rule::kEvenOdd);
        const CgalSet reference = Reference(sets, op);
        CgalSet x = mine;
        x.symmetric_difference(reference);
        Outcome o;
        o.referenceArea = CGAL::to_double(Area(reference));
        o.ourArea = CGAL::to_double(Area(mine));
        o.xorArea = CGAL::to_double(Area(x));
        o.perimeter = Perimeter(ours);
        out.push_back(o);
    }
    return out;
}

TEST(PathCombinerOracle, RectanglesOnAGridMatchExactly)
{
    // On a grid of whole points every crossing is a grid point: the result
    // is the exact one.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cell(0, 12);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        std::vector<Input> inputs;
        for (int k = 0; k < 2 + round % 2; ++k) {
            std::vector<Polygon> rects;
            for (int i = 0; i < 8; ++i) {
                const int x0 = cell(rng), y0 = cell(rng);
                const int x1 = x0 + 1 + cell(rng) % 5, y1 = y0 + 1 + cell(rng) % 5;
                rects.push_back(Rect(x0 * 4, y0 * 4, x1 * 4, y1 * 4));
            }
            inputs.push_back(FromPolygons(std::move(rects), Rule::kUnion));
        }
        for (const Outcome& o : Compare(inputs, 0.2, 1))
            EXPECT_EQ(o.xorArea, 0) << "reference " << o.referenceArea << ", ours " << o.ourArea;
    }
}

TEST(PathCombinerOracle, ThousandVertexPolygonsWithinTheGrid)
{
    std::mt19937 rng(11);
    std::vector<Input> inputs;
    inputs.push_back(FromPolygons({Star(rng, {0, 0}, 1000, 80, 7)}, Rule::kUnion));
    inputs.push_back(FromPolygons({Star(rng, {40, 10}, 1000, 80, 5)}, Rule::kUnion));
    for (const Outcome& o : Compare(inputs, 0.2, 1)) {
        // Every crossing is snapped to the grid of hundredths of a point,
        // which moves the edges next to it by a few thousandths.
        EXPECT_LE(o.xorArea, o.perimeter * 0.001) << "reference " << o.referenceArea << ", ours " << o.ourArea;
    }
}

TEST(PathCombinerOracle, CirclesAndGlyphsWithinTheFlatness)
{
    constexpr double kStep = 0.1;
    struct Case {
        const char* name;
        std::vector<std::vector<Contour>> inputs;
        double flatness;
    };
    std::vector<Case> cases;
    cases.push_back({"two circles", {{Circle(0, 0, 50)}, {Circle(60, 0, 50)}}, 0.2});
    cases.push_back({"three circles", {{Circle(0, 0, 50)}, {Circle(60, 0, 50)}, {Circle(30, 45, 40)}}, 0.2});
    cases.push_back({"coarse circles", {{Circle(0, 0, 50)}, {Circle(60, 0, 50)}}, 3});
    GlyphPage page("Sod", 72, {0, 0}), shifted("Sod", 72, {4, 3});
    cases.push_back({"glyphs", {page.contours, shifted.contours}, 0.2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Input> inputs;
        for (const auto& contours : c.inputs)
            inputs.push_back(FromContours(contours, kStep));
        for (const Outcome& o : Compare(inputs, c.flatness, kStep)) {
            // Curves cross where their flattenings do, within the flatness
            // of the true crossing, and the piece that ends there follows
            // its end: the boundary stays within a fraction of the flatness.
            EXPECT_LE(o.xorArea, o.perimeter * c.flatness * 0.25)
                << "reference " << o.referenceArea << ", ours " << o.ourArea;
        }
    }
}

} // namespace
} // namespace skirtlinetest

// Paths combined as areas: the four operations on overlapping squares, a
// square with itself, fill rules, open and curved inputs, and failures.
#include "Required/Skirtline/region/RegionCombine.h"

#include "Required/Skirtline/kernel/planar/Runtime.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace skirtline::region {
namespace {

// Runs combinePaths on small shapes whose combined area is known by arithmetic, and compares area
// and number of contours rather than exact elements, so the starting point of a contour does not
// matter. The Add helpers build the inputs, Combine runs one operation, Contours turns the result
// into point lists, and Area sums them. Later tests cover failure: the result must be emptied, the
// next combination must work, and the memory blocks must all be returned.
struct Pt {
    double x, y;
};
using Contour = std::vector<Pt>;

// The result's contours with curves flattened finely.
std::vector<Contour> Contours(const PathElementList& list)
{
    std::vector<Contour> out;
    // Lines and curves extend the last contour, so a move must come before them; without one,
    // out.back() would be called on an empty vector.
    for (const int32_t* it = list.begin(); it != list.end(); it = list.next(it)) {
        switch (*it) {
        case kMoveElement:
            out.push_back({{double(it[1]), double(it[2])}});
            break;
        case kLineElement:
            out.back().push_back({double(it[1]), double(it[2])});
            break;
        case kCurveElement: {
            const Pt p0 = out.back().back();
            const Pt p1{double(it[1]), double(it[2])}, p2{double(it[3]), double(it[4])},
                p3{double(it[5]), double(it[6])};
            // Starts at 1 because p0 is already in the contour. At k = 64, t is exactly 1 and u is
            // 0, so the last point is p3 itself and the next element continues without a gap.
            for (int k = 1; k <= 64; ++k) {
                const double t = k / 64.0, u = 1 - t;
                out.back().push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                                      u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
            }
            break;
        }
        // A close adds no point, since SignedArea joins the last point to the first anyway.
        default:
            break;
        }
    }
    return out;
}

// Sums the cross products of neighbouring points and halves the total. For the square (0,0),
// (10,0), (10,10), (0,10) the terms are 0, 100, 100 and 0, giving 100; the same points in reverse
// order give -100.
double SignedArea(const Contour& c)
{
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Pt& p = c[i];
        const Pt& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Covered area of the result under its fill rule, here every result is a
// set of disjoint outlines and holes of opposite orientation.
double Area(const PathElementList& list)
{
    // The signs are kept until the end so that holes subtract: an outline of 9e6 with a hole of
    // -1e6 gives 8e6. Taking the absolute value per contour would add the hole instead.
    double a = 0;
    for (const Contour& c : Contours(list))
        a += SignedArea(c);
    return std::abs(a);
}

// Writes three sides; the fourth, from (x0, y1) back to (x0, y0), is left to the close element, or
// to combinePaths when close is false.
void AddRectangle(PathElementList& list, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool close = true)
{
    const int32_t p[][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    list.append(kMoveElement, p[0]);
    for (int i = 1; i < 4; ++i)
        list.append(kLineElement, p[i]);
    if (close)
        list.append(kCloseElement);
}

// A circle of four cubic arcs.
void AddCircle(PathElementList& list, int32_t cx, int32_t cy, int32_t r)
{
    // Distance of each control point from its end of the arc, along the tangent there. For r =
    // 100000 it is 55228 after rounding.
    const int32_t k = static_cast<int32_t>(std::lround(r * 0.5522847498));
    const int32_t start[2] = {cx + r, cy};
    list.append(kMoveElement, start);
    const int32_t arcs[4][6] = {
        {cx + r, cy + k, cx + k, cy + r, cx, cy + r},
        {cx - k, cy + r, cx - r, cy + k, cx - r, cy},
        {cx - r, cy - k, cx - k, cy - r, cx, cy - r},
        {cx + k, cy - r, cx + r, cy - k, cx + r, cy},
    };
    for (const auto& a : arcs)
        list.append(kCurveElement, a);
    list.append(kCloseElement);
}

PathElementList Combine(const std::vector<const PathElementList*>& inputs, int32_t op, int32_t flatness = 300)
{
    PathElementList result;
    combinePaths(inputs, op, 0, flatness, result);
    return result;
}

TEST(RegionCombine, OverlappingSquaresUnderEachOperation)
{
    PathElementList a(0), b(0);
    AddRectangle(a, 0, 0, 100000, 100000);
    AddRectangle(b, 50000, 50000, 150000, 150000);
    struct Case {
        int32_t op;
        double area;
        size_t contours;
    };
    // Each square covers 1e10 and the overlap is 50000 squared, 2.5e9. The union is therefore 2e10
    // - 2.5e9, the difference 1e10 - 2.5e9, and what one square alone covers is 1.5e10, in two
    // separate L shapes.
    const Case cases[] = {
        {kIntersection, 2.5e9, 1},
        {kUnion, 1.75e10, 1},
        {kDifference, 7.5e9, 1},
        {kSomeButNotAll, 1.5e10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        const PathElementList r = Combine({&a, &b}, c.op);
        EXPECT_DOUBLE_EQ(Area(r), c.area);
        EXPECT_EQ(Contours(r).size(), c.contours);
    }
}

void AddPolygon(PathElementList& list, const std::vector<std::array<int32_t, 2>>& points)
{
    list.append(kMoveElement, points[0].data());
    for (size_t i = 1; i < points.size(); ++i)
        list.append(kLineElement, points[i].data());
    list.append(kCloseElement);
}

// A square of side s whose sides are cut into n collinear lines each.
std::vector<std::array<int32_t, 2>> FineSquare(int32_t s, int32_t n)
{
    std::vector<std::array<int32_t, 2>> p;
    const int32_t corners[4][2] = {{0, 0}, {s, 0}, {s, s}, {0, s}};
    for (int side = 0; side < 4; ++side) {
        const int32_t* a = corners[side];
        const int32_t* b = corners[(side + 1) % 4];
        // Each side writes its first corner and leaves the last to the next side, so the 4n points
        // contain no doubled corner. The product is taken in 64 bits: 360000 * 17999 is about
        // 6.5e9, beyond int32_t.
        for (int32_t i = 0; i < n; ++i)
            p.push_back({a[0] + static_cast<int32_t>(int64_t{b[0] - a[0]} * i / n),
                         a[1] + static_cast<int32_t>(int64_t{b[1] - a[1]} * i / n)});
    }
    return p;
}

// A contour's consecutive lines enter the map together: runs that turn back
// on themselves, repeat a point, cross or touch themselves, or outgrow one
// polyline of the map, cover what their lines enclose.
TEST(RegionCombine, RunsOfLinesCoverWhatTheyEnclose)
{
    struct Case {
        const char* name;
        std::vector<std::array<int32_t, 2>> points;
        double area;
        size_t contours;
    };
    // The bow tie crosses itself at (500, 500), and its two triangles of 250000 wind in opposite
    // directions. Non-zero filling keeps both, and the result must outline them in the same
    // direction, or their signed areas would cancel in Area.
    const Case cases[] = {
        {"a spike out and back", {{0, 0}, {1000, 0}, {1000, 500}, {1500, 500}, {1000, 500}, {1000, 1000}, {0, 1000}}, 1e6, 1},
        {"repeated points", {{0, 0}, {0, 0}, {1000, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 1000}}, 1e6, 1},
        {"a bow tie", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}, 5e5, 2},
        {"two squares touching at a corner",
         {{0, 0}, {1000, 0}, {1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}, {1000, 1000}, {0, 1000}},
         2e6,
         2},
        {"back along itself", {{0, 0}, {1000, 0}, {0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}, 1e6, 1},
        // 72,000 lines: more than one polyline of the map holds.
        {"a square of many collinear lines", FineSquare(360000, 18000), 360000.0 * 360000.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathElementList a(0), cover(0);
        AddPolygon(a, c.points);
        // The cover encloses every case, so the intersection returns exactly what the run of lines
        // covers by itself.
        AddRectangle(cover, -10, -10, 400000, 400000);
        const PathElementList r = Combine({&a, &cover}, kIntersection);
        EXPECT_EQ(Contours(r).size(), c.contours);
        EXPECT_DOUBLE_EQ(Area(r), c.area);
    }
}

TEST(RegionCombine, ASquareWithItself)
{
    PathElementList a(0), b(0);
    AddRectangle(a, -30000, -20000, 40000, 60000);
    AddRectangle(b, -30000, -20000, 40000, 60000);
    EXPECT_DOUBLE_EQ(Area(Combine({&a, &b}, kIntersection)), 70000.0 * 80000.0);
    EXPECT_DOUBLE_EQ(Area(Combine({&a, &b}, kUnion)), 70000.0 * 80000.0);
    // Every covered face is covered by both inputs. The predicate counts 2 with the counter at 3,
    // so the face is neither "some but not all" nor covered by the first input alone, and nothing
    // is written.
    EXPECT_TRUE(Combine({&a, &b}, kSomeButNotAll).empty());
    EXPECT_TRUE(Combine({&a, &b}, kDifference).empty());
}

TEST(RegionCombine, AnOpenInputIsClosedByALine)
{
    PathElementList a(0), b(0);
    // Ends at (0, 1000) without a close element; the line back to (0, 0) is added when the input
    // is inserted into the map.
    AddRectangle(a, 0, 0, 1000, 1000, false);
    AddRectangle(b, 0, 0, 1000, 1000);
    EXPECT_DOUBLE_EQ(Area(Combine({&a, &b}, kIntersection)), 1e6);
}

TEST(RegionCombine, FillRulesDecideWhatANestedContourCovers)
{
    // Two nested squares of the same orientation: even-odd leaves a ring,
    // non-zero the whole outer square.
    for (int32_t rule : {0, 1}) {
        SCOPED_TRACE(rule);
        PathElementList nested(rule), plane(0);
        AddRectangle(nested, 0, 0, 3000, 3000);
        AddRectangle(nested, 1000, 1000, 2000, 2000);
        // Larger than the nested squares, so the intersection shows their coverage unchanged. The
        // inner square is wound around twice: even-odd drops it and leaves 9e6 - 1e6 with a hole
        // as second contour, while non-zero keeps one outline of 9e6.
        AddRectangle(plane, -5000, -5000, 5000, 5000);
        const PathElementList r = Combine({&nested, &plane}, kIntersection);
        EXPECT_DOUBLE_EQ(Area(r), rule == 1 ? 8e6 : 9e6);
        EXPECT_EQ(Contours(r).size(), rule == 1 ? 2u : 1u);
    }
}

TEST(RegionCombine, CirclesKeepTheirCurves)
{
    PathElementList a(0), b(0);
    AddCircle(a, 0, 0, 100000);
    AddCircle(b, 100000, 0, 100000);
    const PathElementList u = Combine({&a, &b}, kUnion);
    bool curves = false;
    for (const int32_t* it = u.begin(); it != u.end(); it = u.next(it))
        curves = curves || *it == kCurveElement;
    EXPECT_TRUE(curves);
    // Two unit circles a radius apart: the lens is (2pi/3 - sqrt(3)/2) r^2.
    const double r2 = 1e10;
    const double lens = (2 * M_PI / 3 - std::sqrt(3.0) / 2) * r2;
    // Measured from the input's own arcs, not as pi r^2, so the small deviation of cubic arcs from
    // a true circle does not count against the result. The union is then two discs less the lens,
    // and the difference one disc less the lens.
    const double disc = Area(a);
    EXPECT_NEAR(Area(Combine({&a, &b}, kIntersection)), lens, 2e-3 * lens);
    EXPECT_NEAR(Area(u), 2 * disc - lens, 1e-3 * disc);
    EXPECT_NEAR(Area(Combine({&a, &b}, kDifference)), disc - lens, 1e-3 * disc);
}

TEST(RegionCombine, ThreeInputsCountEveryOne)
{
    // Strips 1000 high, spanning 0 to 3000, 1000 to 4000 and 2000 to 5000. All three share 2000 to
    // 3000, a alone has 0 to 1000, and together they span 5000, which leaves 4e6 for "some but not
    // all".
    PathElementList a(0), b(0), c(0);
    AddRectangle(a, 0, 0, 3000, 1000);
    AddRectangle(b, 1000, 0, 4000, 1000);
    AddRectangle(c, 2000, 0, 5000, 1000);
    EXPECT_DOUBLE_EQ(Area(Combine({&a, &b, &c}, kIntersection)), 1e6);
    EXPECT_DOUBLE_EQ(Area(Combine({&a, &b, &c}, kUnion)), 5e6);
    EXPECT_DOUBLE_EQ(Area(Combine({&a, &b, &c}, kDifference)), 1e6);
    EXPECT_DOUBLE_EQ(Area(Combine({&a, &b, &c}, kSomeButNotAll)), 4e6);
}

TEST(RegionCombine, EmptyInputsGiveNothing)
{
    PathElementList a(0), b(0);
    EXPECT_TRUE(Combine({&a, &b}, kUnion).empty());
    AddRectangle(a, 0, 0, 10, 10);
    // An empty input still counts as an input: the face inside a is covered once where two are
    // needed, so the intersection is empty, while the union below keeps it.
    EXPECT_TRUE(Combine({&a, &b}, kIntersection).empty());
    EXPECT_DOUBLE_EQ(Area(Combine({&a, &b}, kUnion)), 100.0);
}

TEST(RegionCombine, CoordinatesBeyondTheMapFailAndLeaveTheResultEmpty)
{
    PathElementList a(0), b(0);
    AddRectangle(a, 0, 0, 10, 10);
    // 600000000 lies beyond the map's limit of 536870909.
    AddRectangle(b, 0, 0, 600000000, 10);
    PathElementList result;
    // Filled beforehand, so that the check for an empty result shows that old content goes too.
    AddRectangle(result, 0, 0, 1, 1);
    EXPECT_THROW(combinePaths(std::vector<const PathElementList*>{&a, &b}, kUnion, 0, 300, result),
                 PlanarMapFailure);
    EXPECT_TRUE(result.empty());
    // The layer is usable again.
    EXPECT_DOUBLE_EQ(Area(Combine({&a, &a}, kUnion)), 100.0);
}

} // namespace

// The planar layer carves its records from blocks of the global allocator
// and gives the blocks back together once none is in use: after every
// combination, finished or failed, it holds none.
struct HeldBlocks {
    // Static because the allocator takes plain functions without a user pointer, which leaves no
    // other place for the count.
    static inline int held = 0;
    static void* Allocate(size_t n)
    {
        ++held;
        return std::malloc(n);
    }
    static void Release(void* p)
    {
        --held;
        std::free(p);
    }
};

TEST(RegionCombine, EveryBlockGoesBackAfterACombination)
{
    // The layer is given the address, so static storage keeps the object valid even if the test is
    // left before the allocator is reset.
    static const planar::GlobalAllocator counting{&HeldBlocks::Allocate, &HeldBlocks::Release};
    planar::alloc1global(&counting);
    PathElementList circle(0), square(0), far(0);
    AddCircle(circle, 0, 0, 100000);
    AddRectangle(square, -50000, -50000, 150000, 50000);
    AddRectangle(far, 0, 0, 600000000, 10);
    for (int32_t op : {kIntersection, kUnion, kDifference, kSomeButNotAll}) {
        SCOPED_TRACE(op);
        EXPECT_GT(Area(Combine({&circle, &square}, op)), 0.0);
        EXPECT_EQ(HeldBlocks::held, 0);
    }
    PathElementList result;
    // The second input makes the map fail after the first has been inserted, so blocks already
    // taken have to come back on the failure path as well.
    EXPECT_THROW(combinePaths(std::vector<const PathElementList*>{&square, &far}, kUnion, 0, 300, result),
                 PlanarMapFailure);
    EXPECT_EQ(HeldBlocks::held, 0);
    // The allocator setting outlives a combination, so the counting pair is taken out before other
    // tests run.
    planar::alloc1global(nullptr);
}

} // namespace skirtline::region

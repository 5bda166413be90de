// The offset-path service through the built module: the settings it derives
// from the caller's values, what reaches the result for refused and empty
// calls, vanishing pieces, outlines of open paths, the safe forms of bad
// input, and a run that exhausts its budget.
#include "Required/Skirtline/kernel/sweep/ExactMath.h"
#include "Required/Skirtline/plugin/OffsetSettings.h"
#include "Required/Skirtline/plugin/SkirtlineTestHost.h"
#include "Required/Skirtline/plugin/SkirtlineTestSupport.h"

#include "Platform/Win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace skirtlinetest {
namespace {

using skirtline::offset::OffsetParams;
using skirtline::plugin::MakeOffsetParams;

InterfacePtr<IPathOffsetter> Offsetter()
{
    return InterfacePtr<IPathOffsetter>(CreateObjectTyped<IPathOffsetter>(kPathOffsetterBoss));
}

int32_t Offset(IPathGeometry* source, RecordingOutline& out, double distance, int32_t mode = 0, int32_t join = 0,
               int32_t end = 0, double miter = 4, int16_t compound = 1)
{
    return Offsetter()->OffsetContour(source, &out, distance, mode, join, end, miter, compound);
}

struct Box {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

// Where one coordinate of the cubic a b c d turns inside (0, 1): the roots of
// its derivative, a quadratic in t.
int TurningParameters(double a, double b, double c, double d, double* t)
{
    const double p = b - a, q = c - b, r = d - c;
    const double qa = p - 2 * q + r, qb = 2 * (q - p), qc = p;
    int n = 0;
    const auto keep = [&](double v) {
        if (v > 0 && v < 1)
            t[n++] = v;
    };
    if (std::fabs(qa) < 1e-12 * (std::fabs(p) + std::fabs(q) + std::fabs(r))) {
        if (qb != 0)
            keep(-qc / qb);
        return n;
    }
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0)
        return 0;
    const double root = std::sqrt(disc);
    keep((-qb - root) / (2 * qa));
    keep((-qb + root) / (2 * qa));
    return n;
}

// The exact box of the outline: each piece's ends and the points where x or
// y turns inside it. It touches a few points per piece, so its cost follows
// the output's pieces, not how far they reach (a contour millions of points
// around is still a handful of cubics).
Box Bounds(const RecordingOutline& out)
{
    Box b;
    const auto add = [&b](Pt p) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    };
    for (const Contour& c : out.contours) {
        add(c.start);
        Pt at = c.start;
        for (const auto& piece : c.pieces) {
            double t[4];
            int n = TurningParameters(at.x, piece[0].x, piece[1].x, piece[2].x, t);
            n += TurningParameters(at.y, piece[0].y, piece[1].y, piece[2].y, t + n);
            for (int i = 0; i < n; ++i)
                add(Bezier(at, piece[0], piece[1], piece[2], t[i]));
            add(piece[2]);
            at = piece[2];
        }
    }
    return b;
}

TEST(OffsetSettings, DistanceToleranceAndKinds)
{
    const struct {
        double distance;
        double units;
        double tolerance;
    } distances[] = {
        {0.004, 1, 0.5},   // below one unit: one unit, with its sign
        {-0.004, -1, 0.5},
        {0, 1, 0.5},
        {0.3, 30, 15},
        {2, 200, 25},
        {-72, -7200, 25},
    };
    for (const auto& c : distances) {
        SCOPED_TRACE(c.distance);
        OffsetParams p;
        ASSERT_TRUE(MakeOffsetParams(c.distance, 0, 0, 0, 4, &p));
        EXPECT_DOUBLE_EQ(p.distance, c.units);
        EXPECT_DOUBLE_EQ(p.roundRadius, c.units);
        EXPECT_DOUBLE_EQ(p.tolerance, c.tolerance);
    }
    const struct {
        int32_t join, end;
        int16_t joinRead, endRead;
    } kinds[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {7, 7, 1, 0}, {-1, -1, 1, 0}};
    for (const auto& k : kinds) {
        OffsetParams p;
        ASSERT_TRUE(MakeOffsetParams(1, 1, k.join, k.end, 4, &p));
        EXPECT_EQ(p.joinKind, k.joinRead) << k.join;
        EXPECT_EQ(p.endKind, k.endRead) << k.end;
        EXPECT_EQ(p.mode, 1);
    }
    OffsetParams p;
    EXPECT_FALSE(MakeOffsetParams(1, 2, 0, 0, 4, &p));
    EXPECT_FALSE(MakeOffsetParams(std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 4, &p));
    EXPECT_FALSE(MakeOffsetParams(std::numeric_limits<double>::infinity(), 0, 0, 0, 4, &p));
    EXPECT_FALSE(MakeOffsetParams(1, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), &p));
    EXPECT_FALSE(MakeOffsetParams(2684355, 0, 0, 0, 4, &p)) << "a hundredfold beyond the sweep's range";
    EXPECT_EQ(skirtline::plugin::OffsetBudget(0), 7340032);
    EXPECT_EQ(skirtline::plugin::OffsetBudget(13u << 20), 7340032) << "below 14 MB the budget is 7 MB";
    EXPECT_EQ(skirtline::plugin::OffsetBudget(100u << 20), 50 << 20);
}

TEST(PathOffsetter, TinyDistancesOffsetByOneUnit)
{
    InterfacePtr<IPathGeometry> square(NewGeometry());
    AddPolygon(square, Rect(0, 0, 10, 10));
    for (double d : {0.004, 0.0, -0.004}) {
        SCOPED_TRACE(d);
        RecordingOutline out;
        ASSERT_EQ(Offset(square, out, d), 0);
        const Box b = Bounds(out);
        const double grown = d < 0 ? -0.01 : 0.01;
        EXPECT_NEAR(b.x0, -grown, 1e-9);
        EXPECT_NEAR(b.y1, 10 + grown, 1e-9);
    }
}

TEST(PathOffsetter, UnknownModeMakesNoCallAtAll)
{
    InterfacePtr<IPathGeometry> square(NewGeometry());
    AddPolygon(square, Rect(0, 0, 10, 10));
    RecordingOutline out;
    EXPECT_EQ(Offset(square, out, 1, 2), 1);
    EXPECT_TRUE(out.calls.empty());
}

TEST(PathOffsetter, NoPathsGiveOnlyTheBrackets)
{
    InterfacePtr<IPathGeometry> none(NewGeometry());
    for (int32_t mode : {0, 1}) {
        RecordingOutline out;
        EXPECT_EQ(Offset(none, out, 5, mode), 0);
        EXPECT_EQ(out.Text(), "B, E");
    }
    // A path that delivers no point is skipped too.
    InterfacePtr<IPathGeometry> single(NewGeometry());
    AddPolygon(single, {{3, 3}});
    RecordingOutline out;
    EXPECT_EQ(Offset(single, out, 5, 0, 0, 0, 4, 0), 0);
    EXPECT_EQ(out.Text(), "B, E");
}

TEST(PathOffsetter, PiecesUnderFiveUnitsVanish)
{
    // A square of 0.04 points offset by a unit stays under the snap
    // distance in every direction: nothing but the brackets.
    InterfacePtr<IPathGeometry> tiny(NewGeometry());
    AddPolygon(tiny, Rect(0, 0, 0.02, 0.02));
    RecordingOutline out;
    EXPECT_EQ(Offset(tiny, out, 0.004), 0);
    EXPECT_EQ(out.Text(), "B, E");

    // A notch of 0.03 points in a large square: its corners are too close to
    // be written.
    InterfacePtr<IPathGeometry> notched(NewGeometry());
    AddPolygon(notched, {{0, 0}, {5, 0}, {5, 0.03}, {5.03, 0.03}, {5.03, 0}, {10, 0}, {10, 10}, {0, 10}});
    RecordingOutline again;
    EXPECT_EQ(Offset(notched, again, 0.004, 0, 2), 0);
    for (const Contour& c : again.contours) {
        Pt at = c.start;
        for (const auto& piece : c.pieces) {
            EXPECT_FALSE(std::fabs(piece[2].x - at.x) < 0.05 && std::fabs(piece[2].y - at.y) < 0.05)
                << "a piece of " << piece[2].x - at.x << ", " << piece[2].y - at.y;
            at = piece[2];
        }
    }
}

TEST(PathOffsetter, OutlineOfAnOpenPathClosesNothing)
{
    InterfacePtr<IPathGeometry> g(NewGeometry());
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}}, true);
    AddPolygon(g, Rect(200, 200, 300, 300)); // closed, but in a set with an open path
    RecordingOutline out;
    EXPECT_EQ(Offset(g, out, 5, 1), 0);
    EXPECT_EQ(out.Text().find('z'), std::string::npos) << out.Text();
    EXPECT_GE(out.contours.size(), 2u);

    // Alone, the closed path keeps its close.
    InterfacePtr<IPathGeometry> closed(NewGeometry());
    AddPolygon(closed, Rect(200, 200, 300, 300));
    RecordingOutline shut;
    EXPECT_EQ(Offset(closed, shut, 5, 1), 0);
    EXPECT_NE(shut.Text().find('z'), std::string::npos);
}

TEST(PathOffsetter, EndKindDoesNotChangeTheResult)
{
    InterfacePtr<IPathGeometry> g(NewGeometry());
    AddPolygon(g, {{0, 0}, {100, 0}, {100, 100}}, true);
    RecordingOutline zero, seven;
    EXPECT_EQ(Offset(g, zero, 5, 1, 0, 0), 0);
    EXPECT_EQ(Offset(g, seven, 5, 1, 0, 7), 0);
    EXPECT_EQ(zero.Text(), seven.Text());
}

TEST(PathOffsetter, ResultMayBeTheSourceItself)
{
    InterfacePtr<IPathGeometry> g(NewGeometry());
    AddPolygon(g, Rect(0, 0, 10, 10));
    PathOutlineInfo into(g);
    EXPECT_EQ(Offsetter()->OffsetContour(g, &into, 1, 0, 0, 0, 4, 1), 0);
    ASSERT_EQ(g->GetNumPaths(), 1);
    std::vector<ZelPathPoint> pts;
    g->GetPathPoints(0, pts);
    double minX = 1e9;
    for (const ZelPathPoint& p : pts)
        minX = std::min(minX, double(p.GetAnchorPoint().x));
    EXPECT_DOUBLE_EQ(minX, -1);
}

TEST(PathOffsetter, BadInputIsRefusedBeforeAnythingIsWritten)
{
    InterfacePtr<IPathGeometry> far(NewGeometry());
    AddPolygon(far, Rect(0, 0, 3e6, 10)); // 3e8 units: beyond the sweep's range
    InterfacePtr<IPathGeometry> nan(NewGeometry());
    AddPolygon(nan, {{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {0, 5}});
    InterfacePtr<IPathGeometry> fine(NewGeometry());
    AddPolygon(fine, Rect(0, 0, 10, 10));
    const struct {
        const char* name;
        IPathGeometry* source;
        double distance;
        double miter;
    } cases[] = {
        {"coordinate out of range", far, 1, 4},
        {"coordinate not finite", nan, 1, 4},
        {"distance out of range", fine, 3e6, 4},
        {"distance not finite", fine, std::numeric_limits<double>::infinity(), 4},
        {"miter limit not finite", fine, 1, std::numeric_limits<double>::quiet_NaN()},
        {"no source", nullptr, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingOutline out;
        EXPECT_NE(Offset(c.source, out, c.distance, 0, 0, 0, c.miter), 0);
        EXPECT_TRUE(out.calls.empty()) << out.Text();
    }
}

// The sweep steps a straight segment in 32.32 fixed point, which carries at
// most kMaxSweepLineSpan (178,956,970 units) along x or y: the largest
// square, the largest distances of each join and a region across the whole
// coordinate range in shorter sides offset; one unit more is refused before
// anything is written, where it used to fail inside the engine (status 3).
TEST(PathOffsetter, RangeTable)
{
    constexpr double kSpan = skirtline::sweep::kMaxSweepLineSpan;
    static_assert(skirtline::sweep::kMaxSweepLineSpan == 178956970);
    // Points whose hundredfold truncates to the given units (distances are
    // taken untruncated).
    const auto pt = [](double units) { return (units + 0.5) / 100; };
    const double side = pt(kSpan), wider = pt(kSpan + 1);
    // Across the whole range in sides of a quarter of it.
    const double far = pt(skirtline::sweep::kMaxSweepCoordinate - 1);
    Polygon whole;
    for (int i = 0; i < 4; ++i)
        whole.push_back({-far + i * far / 2, -far});
    for (int i = 0; i < 4; ++i)
        whole.push_back({far, -far + i * far / 2});
    for (int i = 0; i < 4; ++i)
        whole.push_back({far - i * far / 2, far});
    for (int i = 0; i < 4; ++i)
        whole.push_back({-far, far - i * far / 2});
    const struct {
        const char* name;
        Polygon source;
        double distance;
        int32_t join;
        bool accepted;
    } cases[] = {
        {"the largest square", Rect(0, 0, side, side), 1, 1, true},
        {"one unit wider", Rect(0, 0, wider, side), 1, 1, false},
        {"one unit taller", Rect(0, 0, side, wider), 1, 1, false},
        {"a diagonal side one unit longer in x", {{0, 0}, {wider, 10}, {0, 20}}, 1, 1, false},
        {"the whole range in shorter sides", whole, -1, 1, true},
        {"the largest round distance", Rect(0, 0, 10, 10), kSpan / 2 / 100, 1, true},
        {"one unit more", Rect(0, 0, 10, 10), (kSpan / 2 + 1) / 100, 1, false},
        {"the largest bevel distance", Rect(0, 0, 10, 10), kSpan / 2 / 100, 2, true},
        {"one unit more beveled", Rect(0, 0, 10, 10), (kSpan / 2 + 1) / 100, 2, false},
        {"the largest miter distance at limit 4", Rect(0, 0, 10, 10), std::floor(kSpan / 4) / 100, 0, true},
        {"one unit more mitered", Rect(0, 0, 10, 10), (std::floor(kSpan / 4) + 1) / 100, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IPathGeometry> g(NewGeometry());
        AddPolygon(g, c.source);
        RecordingOutline out;
        const int32_t answer = Offset(g, out, c.distance, 0, c.join, 0, 4);
        if (!c.accepted) {
            EXPECT_EQ(answer, 1);
            EXPECT_TRUE(out.calls.empty()) << out.Text();
            continue;
        }
        ASSERT_EQ(answer, 0);
        // The source's box grown by the distance (shrunk for a negative one).
        Box in;
        for (const Pt& q : c.source) {
            in.x0 = std::min(in.x0, q.x);
            in.x1 = std::max(in.x1, q.x);
        }
        // A handful of pieces however far the offset reaches: a round join
        // of any radius is a few cubics, and the box is taken from them.
        size_t pieces = 0;
        for (const Contour& k : out.contours)
            pieces += k.pieces.size();
        EXPECT_LE(pieces, 32u);
        const Box b = Bounds(out);
        const double reach = std::trunc(c.distance * 100) / 100;
        EXPECT_NEAR(b.x0, in.x0 - reach, 0.3);
        EXPECT_NEAR(b.x1, in.x1 + reach, 0.3);
    }
}

uint64_t NoMemory()
{
    return 0;
}

TEST(PathOffsetter, ExhaustedBudgetAnswersOutOfMemory)
{
    // A comb of 30,000 teeth needs far more than the 7 MB floor.
    InterfacePtr<IPathGeometry> comb(NewGeometry());
    Polygon p;
    for (int i = 0; i < 30000; ++i) {
        p.push_back({i * 0.5, 0});
        p.push_back({i * 0.5 + 0.25, 40});
    }
    p.push_back({15000, -10});
    p.push_back({0, -10});
    AddPolygon(comb, p);
    win32::SetAvailPhysicalMemSource(&NoMemory);
    RecordingOutline out;
    const int32_t answer = Offset(comb, out, 0.1, 0, 1);
    win32::SetAvailPhysicalMemSource(nullptr);
    EXPECT_EQ(answer, 2) << "1 + status 1";
    ASSERT_FALSE(out.calls.empty());
    EXPECT_EQ(out.calls.front(), "B");
    EXPECT_EQ(out.calls.back(), "E");
}

} // namespace
} // namespace skirtlinetest

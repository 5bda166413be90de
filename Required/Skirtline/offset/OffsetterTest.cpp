// The offsetter's joins and the curve fit on small contours whose offsets are
// known: miter points, clipped miters, round joins of one cubic, inner
// corners in the two modes, reversed pieces where the distance exceeds the
// radius of curvature, cuts at inflections, and the fit's tolerance against
// the exact offset of curves.
#include "Required/Skirtline/offset/Offsetter.h"

#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"
#include "Required/Skirtline/offset/CurveOffset.h"
#include "Required/Skirtline/offset/FitTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace skirtline::offset {
namespace {

using sweep::IntPoint;
using sweep::PathRecord;
using sweep::test::RecordingSink;
using sweep::test::SinkCall;

struct Contour {
    RecordingSink out;
    Offsetter offsetter;
    Contour(double r, int16_t join, bool region, double miterLimit = 4)
        : offsetter(&out, r, 25, region, join, miterLimit, 0, r, 1)
    {
    }
    void Polyline(const std::vector<IntPoint>& points, bool close)
    {
        const PathRecord tag;
        offsetter.MoveTo(points[0], tag);
        for (size_t i = 1; i < points.size(); ++i)
            offsetter.LineTo(points[i], tag);
        if (close)
            offsetter.ClosePath(tag);
    }
    // The calls that make joins, in order.
    std::vector<SinkCall> Joins() const
    {
        std::vector<SinkCall> j;
        for (const SinkCall& c : out.calls) {
            if (c.record.flags & kTagJoinPiece)
                j.push_back(c);
        }
        return j;
    }
};

IntPoint End(const SinkCall& c)
{
    return c.kind == SinkCall::kCurveTo ? c.p[2] : c.p[0];
}

TEST(Offsetter, RightAngleMiterReachesTheRadiusAlongTheTangent)
{
    Contour run(100, kJoinMiter, true);
    run.Polyline({{0, 0}, {1000, 0}, {1000, 1000}}, false);
    const auto joins = run.Joins();
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0].kind, SinkCall::kLineTo);
    EXPECT_EQ(End(joins[0]), (IntPoint{1100, -100})) << "|r| beyond the incoming piece's end";
    EXPECT_EQ(End(joins[1]), (IntPoint{1100, 0})) << "then the next piece's start";
    EXPECT_TRUE(joins[0].record.flags & kTagJoin);
}

TEST(Offsetter, SharpTurnBeyondTheMiterLimitIsBevelled)
{
    // A 170 degree turn: 1 / cos 85 degrees is about 11.5, beyond 4.
    Contour run(100, kJoinMiter, true);
    const double a = 170 * M_PI / 180;
    run.Polyline({{0, 0}, {1000, 0}, {1000 + int32_t(std::lround(1000 * std::cos(a))),
                                       int32_t(std::lround(1000 * std::sin(a)))}},
                 false);
    const auto joins = run.Joins();
    ASSERT_FALSE(joins.empty());
    for (const SinkCall& c : joins) {
        EXPECT_EQ(c.kind, SinkCall::kLineTo);
        EXPECT_LE(End(c).x, 1100) << "no miter tip beyond the corner";
    }
    EXPECT_EQ(End(joins.front()), (IntPoint{1000, -100}));
    const Vec q = Vec{1000, 0} + 100 * normalOf({std::cos(a), std::sin(a)});
    EXPECT_NEAR(End(joins.back()).x, q.x, 1);
    EXPECT_NEAR(End(joins.back()).y, q.y, 1);
}

TEST(Offsetter, QuarterRoundJoinIsOneCubicWithKnownHandles)
{
    Contour run(100, kJoinRound, true);
    run.Polyline({{0, 0}, {1000, 0}, {1000, 1000}}, false);
    const auto joins = run.Joins();
    ASSERT_EQ(joins.size(), 1u);
    ASSERT_EQ(joins[0].kind, SinkCall::kCurveTo);
    const double handle = 100 * 4.0 / 3.0 * std::tan(M_PI / 8); // 55.2
    EXPECT_NEAR(joins[0].p[0].x - 1000, handle, 0.5);
    EXPECT_EQ(joins[0].p[0].y, -100);
    EXPECT_EQ(joins[0].p[1].x, 1100);
    EXPECT_NEAR(joins[0].p[1].y - 0, -handle, 0.5);
    EXPECT_EQ(joins[0].p[2], (IntPoint{1100, 0}));
}

TEST(Offsetter, HalfTurnRoundJoinIsTwoQuarters)
{
    Contour run(100, kJoinRound, true);
    run.Polyline({{0, 0}, {1000, 0}, {0, 0}}, false);
    const auto joins = run.Joins();
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(End(joins[0]), (IntPoint{1100, 0})) << "the middle of the half turn lies beyond the end";
    EXPECT_EQ(End(joins[1]), (IntPoint{1000, 100}));
}

TEST(Offsetter, InnerCornerIsStraightForRegionsAndRoundForOutlines)
{
    // Turning right with the offset on the right: the corner is inner. For a
    // region the join goes straight, back through the corner itself.
    for (bool region : {true, false}) {
        SCOPED_TRACE(region ? "region" : "outline");
        Contour run(100, kJoinMiter, region);
        run.Polyline({{0, 0}, {1000, 0}, {1000, -1000}}, false);
        const auto joins = run.Joins();
        ASSERT_EQ(joins.size(), region ? 2u : 1u);
        if (region) {
            EXPECT_EQ(joins[0].kind, SinkCall::kLineTo);
            EXPECT_EQ(End(joins[0]), (IntPoint{1000, 0}));
        }
        EXPECT_EQ(joins.back().kind, region ? SinkCall::kLineTo : SinkCall::kCurveTo);
        EXPECT_EQ(End(joins.back()), (IntPoint{900, 0}));
        EXPECT_TRUE(joins.back().record.flags & kTagReversed) << "an inner join runs against the contour";
        EXPECT_TRUE(joins.back().record.flags & sweep::kRecordSpecial);
    }
}

TEST(Offsetter, ClosedSquareJoinsBackToItsFirstPiece)
{
    Contour run(100, kJoinBevel, true);
    run.Polyline({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}}, true);
    EXPECT_EQ(run.out.Shape(), "MLLLLLLLLZ") << "four sides, three joins and the closing one";
    EXPECT_EQ(End(run.out.calls[run.out.calls.size() - 2]), run.out.calls[0].p[0]);
}

TEST(Offsetter, TinyLineIsIgnoredAndZeroRadiusRefused)
{
    Contour run(100, kJoinMiter, true);
    run.Polyline({{0, 0}, {1000, 0}, {1000, 0}, {2000, 0}}, false);
    EXPECT_EQ(run.out.Shape(), "MLL") << "the repeated point adds nothing, the straight corner no join";

    RecordingSink out;
    Offsetter zero(&out, 0, 25, true, kJoinMiter, 4, 0, 0, 1);
    try {
        zero.MoveTo({0, 0}, PathRecord{});
        FAIL() << "radius 0 was taken";
    } catch (const sweep::KernelFailure& f) {
        EXPECT_EQ(f.code(), 2);
        EXPECT_STREQ(f.message(), "Offset radius can't be 0.");
    }
}

TEST(Offsetter, OffsetPointsOutsideTheSweepRangeRaise)
{
    Contour run(-200, kJoinMiter, true);
    EXPECT_THROW(run.Polyline({{0, sweep::kMaxSweepCoordinate - 100}, {1000, sweep::kMaxSweepCoordinate - 100}},
                              false),
                 sweep::KernelFailure);
}

// The pieces the fit emits, with their flags.
struct Pieces final : PieceSink {
    struct Piece {
        Vec q[4];
        bool reversed;
        bool straight;
    };
    std::vector<Piece> pieces;
    void EmitPiece(const Vec q[4], const PieceInfo& info) override
    {
        pieces.push_back({{q[0], q[1], q[2], q[3]}, info.reversed, info.straight});
    }
};

Vec At(const Vec q[4], double t)
{
    const double u = 1 - t;
    return (u * u * u) * q[0] + (3 * u * u * t) * q[1] + (3 * u * t * t) * q[2] + (t * t * t) * q[3];
}

// The largest distance from the pieces to the exact offset of the curve,
// and from the exact offset to the pieces, both by dense sampling.
double Deviation(const BezierPair& curve, double r, const std::vector<Pieces::Piece>& pieces)
{
    CurveContext c;
    c.bind(&curve);
    std::vector<Vec> exact, fitted;
    for (int i = 0; i <= 2000; ++i) {
        const double t = i / 2000.0;
        exact.push_back(c.pointAt(t) + r * normalOf(c.tangentAt(t, t < 1 ? 1 : 0)));
    }
    for (const auto& p : pieces) {
        for (int i = 0; i <= 200; ++i)
            fitted.push_back(At(p.q, i / 200.0));
    }
    auto farthest = [](const std::vector<Vec>& from, const std::vector<Vec>& to) {
        double worst = 0;
        for (Vec a : from) {
            double best = 1e300;
            for (Vec b : to)
                best = std::min(best, distance(a, b));
            worst = std::max(worst, best);
        }
        return worst;
    };
    return std::max(farthest(exact, fitted), farthest(fitted, exact));
}

TEST(CurveOffset, ArcsAndCurvesStayWithinTolerance)
{
    const double k = 1000 * 4.0 / 3.0 * std::tan(M_PI / 8);
    const struct {
        const char* name;
        BezierPair curve;
        double r;
    } cases[] = {
        {"quarter arc outward", cubicOf({1000, 0}, {1000, k}, {k, 1000}, {0, 1000}), 300},
        {"quarter arc inward", cubicOf({1000, 0}, {1000, k}, {k, 1000}, {0, 1000}), -300},
        {"wide bend", cubicOf({0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}), 200},
        {"small distance", cubicOf({0, 0}, {3000, 0}, {3000, 3000}, {0, 3000}), 1},
        {"S curve", cubicOf({0, 0}, {2000, 0}, {0, 2000}, {2000, 2000}), 150},
        {"large distance", cubicOf({0, 0}, {5000, 1000}, {-1000, 4000}, {6000, 6000}), 7200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurveContext context;
        context.bind(&c.curve);
        Pieces out;
        FitStart start;
        offsetSegment(context, c.r, 25, start, out);
        ASSERT_FALSE(out.pieces.empty());
        for (size_t i = 1; i < out.pieces.size(); ++i)
            EXPECT_LE(distance(out.pieces[i - 1].q[3], out.pieces[i].q[0]), 1e-6) << "pieces meet";
        // Reversed stretches lie off the true offset; only compare forward ones.
        bool anyReversed = false;
        for (const auto& p : out.pieces)
            anyReversed |= p.reversed;
        if (!anyReversed) {
            EXPECT_LE(Deviation(c.curve, c.r, out.pieces), 25.5);
        }
    }
}

TEST(CurveOffset, ArcOffsetBeyondItsCentreRunsReversed)
{
    // Radius 50, offset 80 towards the centre: 1 + r k = -0.6.
    const double k = 50 * 4.0 / 3.0 * std::tan(M_PI / 8);
    const BezierPair arc = cubicOf({50, 0}, {50, k}, {k, 50}, {0, 50});
    CurveContext context;
    context.bind(&arc);
    Pieces out;
    FitStart start;
    offsetSegment(context, -80, 5, start, out);
    ASSERT_FALSE(out.pieces.empty());
    for (const auto& p : out.pieces) {
        EXPECT_TRUE(p.reversed);
        EXPECT_NEAR(length(p.q[0]), 30, 1) << "the offset lies 30 beyond the centre";
    }
}

TEST(CurveOffset, SCurveIsCutAtItsInflection)
{
    const BezierPair s = cubicOf({0, 0}, {2000, 0}, {0, 2000}, {2000, 2000});
    CurveContext context;
    context.bind(&s);
    double inflection[2];
    ASSERT_EQ(roots(context.crossPolynomial(), 0, 1, 1e-8, true, inflection), 1);
    const Vec o = context.pointAt(inflection[0]) + 100 * normalOf(context.tangentAt(inflection[0], 1));
    Pieces out;
    FitStart start;
    offsetSegment(context, 100, 25, start, out);
    bool cut = false;
    for (const auto& p : out.pieces)
        cut |= distance(p.q[3], o) < 1e-6;
    EXPECT_TRUE(cut) << "a piece ends at the offset of the inflection point";
}

TEST(CurveOffset, StraightSegmentIsOneLine)
{
    const BezierPair line = cubicOf({0, 0}, {0, 0}, {1000, 0}, {1000, 0});
    CurveContext context;
    context.bind(&line);
    Pieces out;
    FitStart start;
    offsetSegment(context, 50, 25, start, out);
    ASSERT_EQ(out.pieces.size(), 1u);
    EXPECT_TRUE(out.pieces[0].straight);
    EXPECT_FALSE(out.pieces[0].reversed);
    EXPECT_NEAR(out.pieces[0].q[0].y, -50, 1e-12);
    EXPECT_NEAR(out.pieces[0].q[3].x, 1000, 1e-12);
}

// A line with its controls on its ends goes to the fit without the cutting
// passes; the same line with its controls at its thirds takes them. Both
// must give one piece on the line moved by r along its normal, in every
// direction, at the ends of the coordinate range, either sign of r, with
// evolutes or without, and at a length close to where the passes take over.
TEST(CurveOffset, LinesAreOneStraightPieceWhereverTheirControlsLie)
{
    const double big = sweep::kMaxSweepCoordinate;
    const struct {
        const char* name;
        Vec p0, p3;
        double r, tol;
    } cases[] = {
        {"east", {0, 0}, {1000, 0}, 50, 25},
        {"north-west", {300, -20}, {-700, 980}, 50, 25},
        {"south", {5, 5}, {5, -995}, -80, 25},
        {"south-east, steep", {0, 0}, {3, -4000}, 2, 0.5},
        {"across the whole range", {-big, -big}, {big, big - 1}, 200, 25},
        {"one unit at the range's end", {big - 1, -big}, {big, -big}, -0.5, 0.25},
        {"short, near where the passes take over", {1e-3, 2e-3}, {1e-3 + 2e-6, 2e-3 - 1e-6}, 1e-7, 1e-9},
    };
    for (const auto& c : cases) {
        for (const bool evolutes : {false, true}) {
            const Vec d = c.p3 - c.p0;
            const BezierPair ends = cubicOf(c.p0, c.p0, c.p3, c.p3);
            const BezierPair thirds = cubicOf(c.p0, c.p0 + (1.0 / 3) * d, c.p0 + (2.0 / 3) * d, c.p3);
            const Vec n = normalOf((1 / length(d)) * d);
            const double slack = 1e-12 * (length(c.p0) + length(c.p3) + std::fabs(c.r)) + 1e-15;
            for (const BezierPair* line : {&ends, &thirds}) {
                SCOPED_TRACE(std::string(c.name) + (line == &ends ? ", controls on the ends" : ", controls at the thirds") +
                             (evolutes ? ", evolutes" : ""));
                CurveContext context;
                context.bind(line);
                Pieces out;
                FitStart start;
                offsetSegment(context, c.r, c.tol, start, out, evolutes);
                ASSERT_EQ(out.pieces.size(), 1u);
                const Pieces::Piece& p = out.pieces[0];
                EXPECT_FALSE(p.reversed);
                if (line == &ends) {
                    EXPECT_TRUE(p.straight);
                }
                for (int i : {0, 3}) {
                    const Vec want = (i == 0 ? c.p0 : c.p3) + c.r * n;
                    EXPECT_LE(distance(p.q[i], want), slack) << "end " << i;
                }
                EXPECT_TRUE(start.set);
                EXPECT_LE(distance(start.point, c.p3), slack);
            }
        }
    }
}

// A line ending within the tolerance of where the current run of fitted
// pieces started adds nothing, and one shorter than a hundredth of the
// tolerance is not fitted at all.
TEST(CurveOffset, LinesTooSmallToMatterAreSkipped)
{
    const BezierPair line = cubicOf({0, 0}, {0, 0}, {20, 0}, {20, 0});
    CurveContext context;
    context.bind(&line);
    Pieces out;
    FitStart near{true, {10, 5}};
    offsetSegment(context, 50, 25, near, out);
    EXPECT_TRUE(out.pieces.empty());
    EXPECT_TRUE(near.set);

    const BezierPair speck = cubicOf({7, 7}, {7, 7}, {7.2, 7.1}, {7.2, 7.1});
    context.bind(&speck);
    FitStart fresh;
    offsetSegment(context, 50, 25, fresh, out);
    EXPECT_TRUE(out.pieces.empty());
    EXPECT_FALSE(fresh.set);
}

TEST(CurveOffset, SagittaOfArcs)
{
    EXPECT_NEAR(sag(100, 100 * std::sqrt(2.0)), 100 * (1 - std::sqrt(0.5)), 1e-9);
    EXPECT_NEAR(sag(-100, 100 * std::sqrt(2.0)), -100 * (1 - std::sqrt(0.5)), 1e-9);
    EXPECT_EQ(sag(10, 100), 50) << "a chord longer than the diameter";
    EXPECT_NEAR(sag(1e6, 100), 1e6 - std::sqrt(1e12 - 2500), 1e-9) << "the small-angle series";
}

// The table search: exact entries, mirrored entries, and a good entry for
// the sample values of any cubic of the domain.
TEST(FitTable, EntriesAreFoundExactlyAndMirrored)
{
    const FitRow& row = fitRows()[40];
    ASSERT_GT(row.count, 2);
    const FitEntry& e = fitEntries()[row.first + 2];
    int32_t l0, l1;
    EXPECT_EQ(tableFit(e.p, e.q, row.base, 65536, 65536, 65536, 0, &l0, &l1), 0);
    EXPECT_EQ(l0, e.l0);
    EXPECT_EQ(l1, e.l1);
    EXPECT_EQ(tableFit(e.q, e.p, row.base, 65536, 65536, 65536, 0, &l0, &l1), 0);
    EXPECT_EQ(l0, e.l1) << "a negative column reads the entry mirrored";
    EXPECT_EQ(l1, e.l0);
    // Off the table with no tolerance: the search ends at the best it finds.
    const int32_t error = tableFit(e.p + 3000000, e.q - 2000000, row.base + 1000000, 65536, 131072, 65536, 0, &l0, &l1);
    EXPECT_GT(error, 0);
    EXPECT_LT(error, 65536 / 50);
}

} // namespace
} // namespace skirtline::offset

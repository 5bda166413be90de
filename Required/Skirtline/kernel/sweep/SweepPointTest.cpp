// Exact points and their orders, segment meetings and chain crossings, on
// random and degenerate segments (collinear, touching, shared ends), against
// rational arithmetic in GMP.
#include "Required/Skirtline/kernel/sweep/ChainCrossing.h"
#include "Required/Skirtline/kernel/sweep/SweepPoint.h"
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace skirtline::sweep::test {
namespace {

struct RationalPoint {
    mpq_class x, y;
};

RationalPoint Exact(const SweepPosition& p)
{
    mpq_class fx(mpz_class(std::to_string(p.xn)), mpz_class(std::to_string(p.d)));
    mpq_class fy(mpz_class(std::to_string(p.yn)), mpz_class(std::to_string(p.d)));
    fx.canonicalize();
    fy.canonicalize();
    return {fx + p.x, fy + p.y};
}

int Order(const RationalPoint& a, const RationalPoint& b)
{
    if (a.y != b.y)
        return a.y < b.y ? -1 : 1;
    if (a.x != b.x)
        return a.x < b.x ? -1 : 1;
    return 0;
}

// Lowest end first in the sweep order.
void Upward(IntPoint& a, IntPoint& b)
{
    if (comparePointsLex(a, b) > 0)
        std::swap(a, b);
}

// The meeting of two segments in rationals: nothing, one point, or a stretch.
struct ExpectedMeeting {
    SegmentMeeting::Kind kind = SegmentMeeting::kNone;
    RationalPoint point;
    IntPoint from, to;
};

ExpectedMeeting Meet(IntPoint a0, IntPoint a1, IntPoint b0, IntPoint b1)
{
    ExpectedMeeting m;
    const mpq_class rx = a1.x - a0.x, ry = a1.y - a0.y, sx = b1.x - b0.x, sy = b1.y - b0.y;
    const mpq_class qx = b0.x - a0.x, qy = b0.y - a0.y;
    const mpq_class den = rx * sy - ry * sx;
    if (den != 0) {
        const mpq_class t = (qx * sy - qy * sx) / den, u = (qx * ry - qy * rx) / den;
        if (t < 0 || t > 1 || u < 0 || u > 1)
            return m;
        m.kind = SegmentMeeting::kPoint;
        m.point = {a0.x + t * rx, a0.y + t * ry};
        return m;
    }
    if (qx * ry - qy * rx != 0)
        return m;
    const IntPoint start = comparePointsLex(a0, b0) >= 0 ? a0 : b0;
    const IntPoint end = comparePointsLex(a1, b1) <= 0 ? a1 : b1;
    const int c = comparePointsLex(start, end);
    if (c > 0)
        return m;
    if (c == 0) {
        m.kind = SegmentMeeting::kPoint;
        m.point = {start.x, start.y};
        return m;
    }
    m.kind = SegmentMeeting::kOverlap;
    m.from = start;
    m.to = end;
    return m;
}

IntPoint RandomPoint(std::mt19937& rng, int grid)
{
    const int32_t span = grid == 0 ? kMaxSweepCoordinate : grid;
    return {static_cast<int32_t>(rng() % (2u * span + 1)) - span, static_cast<int32_t>(rng() % (2u * span + 1)) - span};
}

TEST(SweepPoint, MeetingsAndOrdersAgreeWithRationals)
{
    std::mt19937 rng(2024u);
    std::vector<SweepPosition> positions;
    std::vector<RationalPoint> exact;
    for (int round = 0; round < 20000; ++round) {
        const int grid = round % 3 == 0 ? 4 : (round % 3 == 1 ? 1000 : 0);
        IntPoint a0 = RandomPoint(rng, grid), a1 = RandomPoint(rng, grid);
        IntPoint b0 = RandomPoint(rng, grid), b1 = RandomPoint(rng, grid);
        if (round % 11 == 0) { // shared end
            b0 = a1;
        } else if (round % 13 == 0) { // collinear
            b0 = {a0.x + (a1.x - a0.x) / 2, a0.y + (a1.y - a0.y) / 2};
            b1 = {a1.x + (a1.x - a0.x), a1.y + (a1.y - a0.y)};
            if (std::abs(b1.x) > kMaxSweepCoordinate || std::abs(b1.y) > kMaxSweepCoordinate)
                b1 = a1;
        }
        if (a0 == a1 || b0 == b1)
            continue;
        Upward(a0, a1);
        Upward(b0, b1);
        const SegmentMeeting got = intersectSegments(a0, a1, b0, b1);
        const ExpectedMeeting want = Meet(a0, a1, b0, b1);
        ASSERT_EQ(got.kind, want.kind) << round;
        if (got.kind == SegmentMeeting::kPoint) {
            const RationalPoint p = Exact(got.point);
            EXPECT_EQ(p.x, want.point.x);
            EXPECT_EQ(p.y, want.point.y);
            positions.push_back(got.point);
            exact.push_back(p);
            // The orientation of the point against both segments is 0, and
            // against a random segment it is the exact sign.
            EXPECT_EQ(orientation(a0, a1, got.point), 0);
            EXPECT_EQ(orientation(b0, b1, got.point), 0);
            const IntPoint c0 = RandomPoint(rng, grid), c1 = RandomPoint(rng, grid);
            const mpq_class cr = (c1.x - c0.x) * (p.y - c0.y) - (c1.y - c0.y) * (p.x - c0.x);
            EXPECT_EQ(orientation(c0, c1, got.point), cr > 0 ? 1 : (cr < 0 ? -1 : 0));
        } else if (got.kind == SegmentMeeting::kOverlap) {
            EXPECT_EQ(got.overlapStart, want.from);
            EXPECT_EQ(got.overlapEnd, want.to);
        }
        const SweepPosition v = SweepPosition::at(RandomPoint(rng, grid));
        positions.push_back(v);
        exact.push_back(Exact(v));
    }
    // Pairwise orders of positions (crossings and vertices), and the event
    // order: total (0 only for one event) and antisymmetric.
    std::uniform_int_distribution<size_t> pick(0, positions.size() - 1);
    for (int k = 0; k < 100000; ++k) {
        const size_t i = pick(rng), j = k % 10 == 0 ? i : pick(rng);
        const int c = comparePositions(positions[i], positions[j]);
        EXPECT_EQ(c, Order(exact[i], exact[j]));
        if (positions[i].isInteger()) {
            EXPECT_EQ(comparePointToPosition(positions[i].integer(), positions[j]), c);
        }
        const EventKey a{positions[i], static_cast<int32_t>(16 * i + 12)};
        const EventKey b{positions[j], static_cast<int32_t>(16 * j + 12)};
        const int e = compareEventPoints(a, b);
        EXPECT_EQ(e, -compareEventPoints(b, a));
        EXPECT_EQ(e == 0, i == j);
        if (c != 0) {
            EXPECT_EQ(e, c);
        }
    }
}

TEST(SweepPoint, EqualPositionsOrderByRecency)
{
    const SweepPosition p = SweepPosition::at({3, 4});
    EXPECT_LT(compareEventPoints({p, 44}, {p, 28}), 0); // the later event first
    SweepPosition crossing;
    const SegmentMeeting m = intersectSegments({0, 0}, {4, 4}, {4, 0}, {0, 4});
    ASSERT_EQ(m.kind, SegmentMeeting::kPoint);
    // Two diagonals meet exactly at the integer point (2, 2).
    EXPECT_TRUE(m.point.isInteger());
    EXPECT_EQ(comparePositions(m.point, SweepPosition::at({2, 2})), 0);
    const SegmentMeeting half = intersectSegments({0, 0}, {1, 21}, {1, 0}, {0, 21});
    ASSERT_EQ(half.kind, SegmentMeeting::kPoint);
    EXPECT_EQ(comparePointToPosition({0, 10}, half.point), -1); // y = 10.5
    EXPECT_EQ(comparePointToPosition({0, 11}, half.point), 1);
    EXPECT_EQ(half.point.rounded(), (IntPoint{1, 11}));
    (void)crossing;
}

struct Chains : ::testing::Test {
    ChainStorage storage;
    std::vector<MonotoneChain*> made;
    MonotoneChain* Make(const CubicSegment& piece)
    {
        made.push_back(new MonotoneChain());
        made.back()->begin(storage.context, piece);
        return made.back();
    }
    static CubicSegment Straight(IntPoint a, IntPoint b) { return {a, a, b, b}; }
    ~Chains() override
    {
        for (MonotoneChain* c : made) {
            c->releasePoints(storage.context);
            delete c;
        }
    }
};

TEST_F(Chains, CrossingsOfStraightChains)
{
    struct Case {
        IntPoint a0, a1, b0, b1;
        IntPoint at;        // the event the search starts from
        std::optional<IntPoint> meets;
    } cases[] = {
        // An X: they cross at (5, 5).
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {10, 0}, IntPoint{5, 5}},
        // Two chains from one vertex: no meeting above it.
        {{0, 0}, {-5, 10}, {0, 0}, {5, 10}, {0, 0}, std::nullopt},
        // Collinear from one vertex: they part where the shorter ends.
        {{0, 0}, {4, 4}, {0, 0}, {8, 8}, {0, 0}, IntPoint{4, 4}},
        // One ends on the other's line: a touch at its end.
        {{0, 0}, {5, 5}, {10, 0}, {0, 10}, {10, 0}, IntPoint{5, 5}},
        // Apart.
        {{0, 0}, {0, 10}, {5, 0}, {5, 10}, {5, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        MonotoneChain* a = Make(Straight(c.a0, c.a1));
        MonotoneChain* b = Make(Straight(c.b0, c.b1));
        SweepPosition meeting;
        const bool found = findCrossing(*a, *b, SweepPosition::at(c.at), &meeting);
        ASSERT_EQ(found, c.meets.has_value());
        if (found) {
            EXPECT_EQ(comparePositions(meeting, SweepPosition::at(*c.meets)), 0);
        }
    }
}

TEST_F(Chains, CrossingsComeLowestFirst)
{
    // An S-shaped monotone curve crosses a straight line three times. From
    // each crossing on, both chains pass through the point searched from:
    // told so or not, the search finds the same next crossing.
    MonotoneChain* line = Make(Straight({0, 100}, {100, 900}));
    MonotoneChain* curve = Make({{0, 0}, {0, 600}, {100, 400}, {100, 1000}});
    for (const bool told : {false, true}) {
        SCOPED_TRACE(told ? "told both pass through" : "not told");
        std::vector<double> ys;
        MonotoneChain* left = curve;
        MonotoneChain* right = line;
        SweepPosition meeting;
        // Start just above the line's start, where the curve lies left of it.
        SweepPosition at = SweepPosition::at({0, 100});
        while (findCrossing(*left, *right, at, &meeting, told && !ys.empty())) {
            ys.push_back(meeting.real().y);
            EXPECT_GT(comparePositions(meeting, at), 0);
            at = meeting;
            std::swap(left, right);
        }
        ASSERT_EQ(ys.size(), 3u);
        EXPECT_LT(ys[0], 300);
        EXPECT_NEAR(ys[1], 500, 2);
        EXPECT_GT(ys[2], 800);
    }
}

} // namespace
} // namespace skirtline::sweep::test

// Polylines: the telling cases of monotone runs, duplicates, positions,
// segment meetings and list merges, then polyline intersections of random
// and degenerate polylines against exact rational arithmetic (GMP).
#include "Required/Skirtline/kernel/planar/Polyline.h"

#include "Required/Skirtline/kernel/planar/Runtime.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace skirtline::planar {
namespace {

// Table-driven tests come first: they build positions with Pos, run one kernel call and read the
// two-word numbers back through Value. The randomized test then turns the sorted list's positions
// on A into rationals and compares them, as a set, with a brute force over the segment pairs. The
// list grows on the planar allocator that the fixture opens and flushes, so a test that fills one
// has to give it back with free1 before it ends.
int64_t Value(const Word* w)
{
    return exact::mpiToInt64(w);
}

// The ratio is stored as given, not reduced, so 1/3 and 2/6 stay different encodings of one
// position. The index is narrowed to 16 bits, so i must lie in 0..65535.
iplpvl Pos(int32_t i, int64_t n, int64_t d, int8_t ovl = 0)
{
    iplpvl q{};
    q.i = static_cast<uint16_t>(i);
    q.ovl = ovl;
    exact::mpiFromInt64(q.n, n);
    exact::mpiFromInt64(q.d, d);
    return q;
}

// A zero denominator is read as the segment start, which also avoids a division by zero. The end
// of segment 3 and the start of segment 4 both become 4, so the two forms fall together in a set.
mpq_class Rational(const iplpvl& q)
{
    const int64_t d = Value(q.d);
    mpq_class t = d == 0 ? mpq_class(0) : mpq_class(mpz_class(static_cast<long>(Value(q.n))), mpz_class(static_cast<long>(d)));
    // GMP compares rationals correctly only in canonical form, and building one from two integers
    // does not reduce it.
    t.canonicalize();
    return t + q.i;
}

class Polylines : public ::testing::Test {
protected:
    void SetUp() override { alloc1init(nullptr); }
    void TearDown() override { alloc1flush(); }
};

TEST_F(Polylines, MonotoneRunsAndDuplicates)
{
    // x - y runs 0, 1, 2, 2 here and never turns back. In b below it runs 0, 1, 0 although x and y
    // both rise, and the run ends after one segment.
    const iplpnt a[] = {{0, 0}, {2, 1}, {4, 2}, {6, 4}};
    EXPECT_EQ(iplmon(a, 3), 3);
    const iplpnt b[] = {{0, 0}, {2, 1}, {3, 3}};
    EXPECT_EQ(iplmon(b, 2), 1);
    Try1Frame f;
    EXPECT_FALSE(f.Run([&] { iplmon(a, 0); }));
    EXPECT_STREQ(f.message, "(\"iplmon\", an > 0)");

    // The count passed is of segments, so 4 covers all five points. Two segments remain, and map
    // gives the index in d where each kept point first occurs: 0, 2, 4.
    const iplpnt d[] = {{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 0}};
    iplpnt q[5];
    uint16_t map[5];
    EXPECT_EQ(ipldup(d, 4, q, map), 2);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[1], 2);
    EXPECT_EQ(map[2], 4);
    EXPECT_TRUE(iplpnteq(q[2], iplpnt{2, 0}));
}

TEST_F(Polylines, PositionOrder)
{
    struct Case {
        iplpvl a, b;
        int expect;
    } cases[] = {
        {Pos(3, 7, 7), Pos(4, 0, 5), 0},      // end of 3 = start of 4
        {Pos(3, 6, 7), Pos(4, 0, 5), -1},     // inner positions come before the next start
        {Pos(4, 0, 1), Pos(3, 1, 1000), 1},
        {Pos(2, 1, 3), Pos(2, 2, 6), 0},      // equal ratios over unequal denominators
        {Pos(2, 1, 3), Pos(2, 1, 2), -1},
        {Pos(2, 0, 0), Pos(2, 0, 9), 0},      // zero-length form counts as the start
        {Pos(1, 5, 5), Pos(1, 9, 9), 0},
        {Pos(1, 1, 2), Pos(5, 1, 2), -1},
    };
    // Comparing both ways round also checks that swapping the arguments flips the sign and that
    // equality is symmetric.
    for (const Case& c : cases) {
        EXPECT_EQ(iplpvlcmp(c.a, c.b), c.expect);
        EXPECT_EQ(iplpvlcmp(c.b, c.a), -c.expect);
    }
    iplpvl q;
    // Parameter 1 on segment 2 is its far end, so the floor is already 3.
    iplpvlset(&q, 2, 1);
    EXPECT_EQ(iplpvltyp(q), 1);
    EXPECT_EQ(iplpvlflo(q), 3);
    EXPECT_EQ(iplpvlcei(Pos(2, 1, 3)), 3);
    iplpnt out;
    iplpvlpnt(Pos(0, 1, 2), {0, 0}, {3, -3}, &out); // 1.5, -1.5 round half up
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out.y, -1);
    // The position is 1 + 1/2 out of 4, that is 0.375: x = 37.5 rounds to 38 and y is exactly 15.
    iplpvlpnt1(Pos(1, 1, 2), {0, 0}, {100, 40}, 4, &out); // parameter 1.5 / 4
    EXPECT_EQ(out.x, 38);
    EXPECT_EQ(out.y, 15);
}

TEST_F(Polylines, SegmentMeetings)
{
    // Two records are the room iplsegint needs, since a collinear overlap is reported by both its
    // ends.
    IntersectionRecord r[2];
    // The directions (4, 4) and (4, -4) have cross product -32. The expected ratio is 16/32 with a
    // positive denominator, left unreduced.
    ASSERT_EQ(iplsegint({0, 0}, {4, 4}, 0, {0, 4}, {4, 0}, 0, r), 1);
    EXPECT_EQ(Value(r[0].a.n), 16);
    EXPECT_EQ(Value(r[0].a.d), 32);
    EXPECT_EQ(Value(r[0].b.n), 16);
    EXPECT_EQ(Value(r[0].b.d), 32);

    // The shared stretch is x = 5..10: 5/10 to 10/10 on the first segment, 0/15 to 5/15 on the
    // second. The record that closes the stretch carries ovl = 1.
    ASSERT_EQ(iplsegint({0, 0}, {10, 0}, 0, {5, 0}, {20, 0}, 0, r), 2);
    EXPECT_EQ(Value(r[0].a.n), 5);
    EXPECT_EQ(Value(r[0].a.d), 10);
    EXPECT_EQ(Value(r[1].a.n), 10);
    EXPECT_EQ(Value(r[1].a.d), 10);
    EXPECT_EQ(Value(r[0].b.n), 0);
    EXPECT_EQ(Value(r[0].b.d), 15);
    EXPECT_EQ(Value(r[1].b.n), 5);
    EXPECT_EQ(r[1].a.ovl, 1);
    EXPECT_EQ(r[1].b.ovl, 1);
    // Collinear segments that share just an endpoint give one record, not a stretch of zero
    // length.
    EXPECT_EQ(iplsegint({0, 0}, {10, 0}, 0, {10, 0}, {20, 0}, 0, r), 1);
    EXPECT_EQ(iplsegint({0, 0}, {10, 0}, 0, {0, 1}, {10, 1}, 0, r), 0);
    EXPECT_EQ(iplsegint({3, 3}, {3, 3}, 0, {3, 3}, {3, 3}, 0, r), 1);
    EXPECT_EQ(Value(r[0].a.d), 0);
}

TEST_F(Polylines, ListMerges)
{
    IntersectionRecord* list = nullptr;
    int32_t count = 0, capacity = 0;
    auto point = [](int32_t i, int64_t n, int64_t d) { return IntersectionRecord{Pos(i, n, d), Pos(0, 0, 1)}; };
    // On A this stretch runs from 1.25 to 2.75.
    const IntersectionRecord overlap[2] = {{Pos(1, 1, 4), Pos(0, 0, 1)}, {Pos(2, 3, 4, 1), Pos(0, 1, 1, 1)}};
    count = iplint::iplintpvlmrg(&list, count, &capacity, overlap, 2);
    ASSERT_EQ(count, 2);
    // 1.5 lies inside the stretch, so the merge absorbs it and the count stays 2. The points 0.5
    // and 3.5 below lie outside and are added.
    const IntersectionRecord inside = point(1, 1, 2);
    EXPECT_EQ(iplint::iplintpvlmrg(&list, count, &capacity, &inside, 1), 2);
    const IntersectionRecord before = point(0, 1, 2);
    const IntersectionRecord after = point(3, 1, 2);
    count = iplint::iplintpvlmrg(&list, count, &capacity, &before, 1);
    count = iplint::iplintpvlmrg(&list, count, &capacity, &after, 1);
    EXPECT_EQ(count, 4);
    // An overlap over both single points swallows them and the old one.
    const IntersectionRecord wide[2] = {{Pos(0, 1, 4), Pos(1, 0, 1)}, {Pos(3, 3, 4, 1), Pos(1, 1, 1, 1)}};
    // The new stretch runs from 0.25 to 3.75 and covers 0.5, 1.25, 2.75 and 3.5, so just its own
    // two ends are left.
    count = iplint::iplintpvlmrg(&list, count, &capacity, wide, 2);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(iplpvlcmp(list[0].a, wide[0].a), 0);
    EXPECT_EQ(iplpvlcmp(list[1].a, wide[1].a), 0);
    // The size must come from capacity, not count: free1 chooses between a free list and the
    // global allocator by the size it is told.
    free1(list, static_cast<size_t>(capacity) * sizeof(IntersectionRecord));
}

// Every meeting of two polylines by brute force in rationals: positions on A
// of crossings and of the ends of collinear stretches.
std::set<mpq_class> MeetingsOnA(const std::vector<iplpnt>& a, const std::vector<iplpnt>& b)
{
    std::set<mpq_class> out;
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        for (size_t j = 0; j + 1 < b.size(); ++j) {
            const mpq_class ax = a[i].x, ay = a[i].y, rx = a[i + 1].x - a[i].x, ry = a[i + 1].y - a[i].y;
            const mpq_class bx = b[j].x, by = b[j].y, sx = b[j + 1].x - b[j].x, sy = b[j + 1].y - b[j].y;
            const mpq_class den = rx * sy - ry * sx;
            const mpq_class qx = bx - ax, qy = by - ay;
            if (den != 0) {
                // Solves a + t*r = b + u*s by cross products. Both ranges are closed, so a meeting
                // at a vertex is found from both neighbouring segments, and the set keeps it once.
                const mpq_class t = (qx * sy - qy * sx) / den, u = (qx * ry - qy * rx) / den;
                if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                    out.insert(t + static_cast<long>(i));
                continue;
            }
            // Parallel segments on different lines cannot meet.
            if (qx * ry - qy * rx != 0)
                continue;
            // Collinear: project B's ends on A's parameter.
            const mpq_class len = rx * rx + ry * ry;
            // The division needs a segment of A with nonzero length, which the generator below
            // ensures by raising y by at least 1 per step. For A = (0,0)-(10,0) and B =
            // (5,0)-(20,0), t0 is 1/2 and t1 is 2, clipped to 1.
            mpq_class t0 = (qx * rx + qy * ry) / len;
            mpq_class t1 = ((qx + sx) * rx + (qy + sy) * ry) / len;
            if (t0 > t1)
                std::swap(t0, t1);
            if (t1 < 0 || t0 > 1)
                continue;
            out.insert(std::max(t0, mpq_class(0)) + static_cast<long>(i));
            out.insert(std::min(t1, mpq_class(1)) + static_cast<long>(i));
        }
    }
    return out;
}

TEST_F(Polylines, IntersectionsAgreeWithRationals)
{
    std::mt19937 rng(31u);
    for (int round = 0; round < 400; ++round) {
        // The small grid crowds the starts so that meetings are frequent; the large one mostly
        // keeps the polylines apart and exercises empty results.
        const int grid = round % 2 == 0 ? 8 : 1000000;
        // Monotone windows, as the map passes them: both coordinates rise.
        auto polyline = [&](int n) {
            std::vector<iplpnt> p{{static_cast<int32_t>(rng() % grid), static_cast<int32_t>(rng() % grid)}};
            for (int i = 0; i < n; ++i)
                p.push_back({p.back().x + static_cast<int32_t>(rng() % 4), p.back().y + 1 + static_cast<int32_t>(rng() % 3)});
            return p;
        };
        const std::vector<iplpnt> a = polyline(1 + static_cast<int>(rng() % 12));
        std::vector<iplpnt> b = polyline(1 + static_cast<int>(rng() % 12));
        if (round % 5 == 0)
            b = a; // collinear overlaps everywhere
        IntersectionRecord* list = nullptr;
        int32_t capacity = 0;
        const int32_t count = iplintpol(a.data(), static_cast<int32_t>(a.size()) - 1, 0, b.data(),
                                        static_cast<int32_t>(b.size()) - 1, 0, &list, 0, &capacity);
        std::set<mpq_class> ours;
        for (int32_t i = 0; i < count; ++i) {
            ours.insert(Rational(list[i].a));
            // Neighbours may compare equal, because records can share a position on A, so the
            // order is checked as non-decreasing.
            if (i > 0) {
                EXPECT_LE(iplpvlcmp(list[i - 1].a, list[i].a), 0);
            }
        }
        // The list keeps a stretch by its two ends; points inside it are
        // absorbed, so compare against the brute force with those removed.
        std::set<mpq_class> expect = MeetingsOnA(a, b);
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (list[i + 1].a.ovl != 1)
                continue;
            // Record i opens the stretch that record i + 1 closes. For a stretch from 0 to 3 the
            // brute force also reports the vertices 1 and 2; the strict comparisons drop those and
            // keep the ends.
            const mpq_class lo = Rational(list[i].a), hi = Rational(list[i + 1].a);
            for (auto it = expect.begin(); it != expect.end();)
                it = (*it > lo && *it < hi) ? expect.erase(it) : std::next(it);
        }
        EXPECT_EQ(ours, expect) << "round " << round;
        // With no meeting the list can still be null, and free1 raises on null.
        if (list != nullptr)
            free1(list, static_cast<size_t>(capacity) * sizeof(IntersectionRecord));
    }
}

} // namespace
} // namespace skirtline::planar

// The offset run driver end to end on the caller's allocation functions:
// the two modes on small sources, the tags the reader must pass, failed
// allocations at every step of the set-up, an exhausted budget, and that
// every block taken from the caller comes back.
#include "Required/Skirtline/offset/OffsetRunDriver.h"

#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace skirtline::offset {
namespace {

using sweep::IntPoint;
using sweep::PathRecord;
using sweep::PathSink;
using sweep::test::RecordingSink;
using sweep::test::SinkCall;

// The caller's heap: counts the blocks out and can refuse the n-th request.
struct Heap {
    int64_t live = 0;
    int64_t requests = 0;
    int64_t failAt = -1;
    static void* Allocate(size_t size, void* user)
    {
        auto* h = static_cast<Heap*>(user);
        if (h->requests++ == h->failAt)
            return nullptr;
        void* p = std::malloc(size);
        if (p != nullptr)
            ++h->live;
        return p;
    }
    static void Release(void* p, void* user)
    {
        --static_cast<Heap*>(user)->live;
        std::free(p);
    }
};

using Source = std::function<void(PathSink&, const PathRecord&)>;

void Polygon(PathSink& s, const PathRecord& t, const std::vector<IntPoint>& points)
{
    s.MoveTo(points[0], t);
    for (size_t i = 1; i < points.size(); ++i)
        s.LineTo(points[i], t);
    s.ClosePath(t);
}

Source Square(int32_t x, int32_t y, int32_t size)
{
    return [=](PathSink& s, const PathRecord& t) {
        Polygon(s, t, {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
    };
}

struct Result {
    RecordingSink out;
    int16_t status = -1;
    bool created = false;
    // The driver's element tag, copied: the record goes with the driver.
    std::optional<PathRecord> tag;
};

Result Offset(Heap& heap, OffsetParams params, const Source& source, int64_t budget = 8 << 20)
{
    Result r;
    OffsetRunDriver* driver =
        OffsetRunDriver::Create(&Heap::Allocate, &Heap::Release, &heap, budget, params, r.out, 0);
    r.created = driver != nullptr;
    if (driver != nullptr) {
        const PathRecord* given = nullptr;
        PathSink* sink = driver->Begin(&given);
        if (given != nullptr)
            r.tag = *given;
        const PathRecord tag = r.tag.value_or(PathRecord{});
        if (sink != nullptr) {
            driver->Feed([&] {
                sink->BeginPath(tag);
                sink->BeginArea(tag);
                source(*sink, tag);
                sink->EndArea(tag);
                sink->EndPath(tag);
            });
        }
        driver->Run();
    }
    r.status = params.status;
    return r;
}

OffsetParams Params(double distance, int16_t mode = kOffsetRegion, int16_t join = kJoinMiter)
{
    OffsetParams p;
    p.distance = p.roundRadius = distance;
    p.tolerance = 25;
    p.mode = mode;
    p.joinKind = join;
    p.miterLimit = 4;
    return p;
}

TEST(OffsetRunDriver, RegionOffsetGrowsAndShrinksASquare)
{
    const struct {
        double distance;
        int64_t twiceArea;
    } cases[] = {
        {100, 2 * 1200LL * 1200},  // miters keep the corners square
        {-100, 2 * 800LL * 800},
        {-600, 0},                 // shrunk past its middle: nothing left
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Heap heap;
        Result r = Offset(heap, Params(c.distance), Square(0, 0, 1000));
        EXPECT_EQ(r.status, kOffsetOk);
        EXPECT_EQ(heap.live, 0) << "every block went back";
        int64_t area = 0;
        for (const auto& cycle : sweep::test::Cycles(r.out))
            area += sweep::test::TwiceArea(cycle);
        EXPECT_EQ(area, c.twiceArea);
    }
}

TEST(OffsetRunDriver, SeparatePathsAreUnitedBeforeTheyShrink)
{
    // Two squares sharing an edge, read as two areas: the inward offset is
    // that of their union, one rectangle, not two shrunk squares.
    Heap heap;
    OffsetRunDriver* driver;
    RecordingSink out;
    OffsetParams p = Params(-100);
    driver = OffsetRunDriver::Create(&Heap::Allocate, &Heap::Release, &heap, 8 << 20, p, out, 0);
    ASSERT_NE(driver, nullptr);
    const PathRecord* tag;
    PathSink* sink = driver->Begin(&tag);
    ASSERT_NE(sink, nullptr);
    driver->Feed([&] {
        for (int i = 0; i < 2; ++i) {
            sink->BeginPath(*tag);
            sink->BeginArea(*tag);
            Square(1000 * i, 0, 1000)(*sink, *tag);
            sink->EndArea(*tag);
            sink->EndPath(*tag);
        }
    });
    driver->Run();
    EXPECT_EQ(p.status, kOffsetOk);
    const auto cycles = sweep::test::Cycles(out);
    ASSERT_EQ(cycles.size(), 1u);
    EXPECT_EQ(sweep::test::TwiceArea(cycles[0]), 2LL * 1800 * 800);
    EXPECT_EQ(heap.live, 0);
}

Source Circle(int32_t cx, int32_t cy, int32_t r, bool clockwise)
{
    return [=](PathSink& s, const PathRecord& t) {
        const int32_t k = static_cast<int32_t>(std::lround(r * 4.0 / 3.0 * std::tan(M_PI / 8)));
        const int32_t sy = clockwise ? -1 : 1;
        s.MoveTo({cx + r, cy}, t);
        s.CurveTo({cx + r, cy + sy * k}, {cx + k, cy + sy * r}, {cx, cy + sy * r}, t);
        s.CurveTo({cx - k, cy + sy * r}, {cx - r, cy + sy * k}, {cx - r, cy}, t);
        s.CurveTo({cx - r, cy - sy * k}, {cx - k, cy - sy * r}, {cx, cy - sy * r}, t);
        s.CurveTo({cx + k, cy - sy * r}, {cx + r, cy - sy * k}, {cx + r, cy}, t);
        s.ClosePath(t);
    };
}

int64_t Area(const RecordingSink& out)
{
    int64_t area = 0;
    for (const auto& cycle : sweep::test::Cycles(out))
        area += sweep::test::TwiceArea(cycle);
    return area;
}

TEST(OffsetRunDriver, HolesNarrowerThanTheDistanceVanish)
{
    // A square with a square hole and a disk with a round hole, each grown by
    // more than half its hole: one outline each, no hole left.
    const struct {
        const char* name;
        Source outer, hole;
        double distance;
    } cases[] = {
        {"square hole", Square(0, 0, 10000),
         [](PathSink& s, const PathRecord& t) { Polygon(s, t, {{4000, 4000}, {4000, 6000}, {6000, 6000}, {6000, 4000}}); },
         1500},
        {"round hole", Circle(0, 0, 10000, false), Circle(0, 0, 500, true), 800},
    };
    for (const auto& c : cases) {
        for (int16_t join : {kJoinMiter, kJoinRound, kJoinBevel}) {
            SCOPED_TRACE(testing::Message() << c.name << " join " << join);
            Heap heap;
            Result r = Offset(heap, Params(c.distance, kOffsetRegion, join), [&](PathSink& s, const PathRecord& t) {
                c.outer(s, t);
                c.hole(s, t);
            });
            EXPECT_EQ(r.status, kOffsetOk);
            EXPECT_EQ(sweep::test::Cycles(r.out).size(), 1u);
            EXPECT_GT(Area(r.out), 0);
            EXPECT_EQ(heap.live, 0);
        }
    }
}

TEST(OffsetRunDriver, DiskShrunkPastItsRadiusIsGone)
{
    // Radius 50 shrunk by 80: the offset runs reversed, a circle of 30 the
    // wrong way round, and nothing is left.
    for (int16_t join : {kJoinMiter, kJoinRound}) {
        Heap heap;
        Result r = Offset(heap, Params(-80, kOffsetRegion, join), Circle(0, 0, 50, false));
        EXPECT_EQ(r.status, kOffsetOk);
        EXPECT_TRUE(sweep::test::Cycles(r.out).empty()) << r.out.Shape();
        Result grown = Offset(heap, Params(80, kOffsetRegion, join), Circle(0, 0, 50, false));
        const auto cycles = sweep::test::Cycles(grown.out);
        ASSERT_EQ(cycles.size(), 1u);
        for (const IntPoint& p : cycles[0])
            EXPECT_NEAR(std::hypot(p.x, p.y), 130, 25) << "grown, it is a circle of 130";
        EXPECT_EQ(heap.live, 0);
    }
}

TEST(OffsetRunDriver, ModesGiveTheirTagsAndUnknownModesNothing)
{
    Heap heap;
    Result region = Offset(heap, Params(50, kOffsetRegion), Square(0, 0, 100));
    ASSERT_TRUE(region.tag.has_value());
    EXPECT_EQ(region.tag->value, 1);
    EXPECT_EQ(region.tag->fillRule, 1);
    EXPECT_EQ(region.tag->tag, 0);
    Result outline = Offset(heap, Params(50, kOffsetOutline), Square(0, 0, 100));
    EXPECT_FALSE(outline.tag.has_value());
    EXPECT_EQ(outline.status, kOffsetOk);
    EXPECT_NE(outline.out.Shape().find('Z'), std::string::npos) << "a closed contour stays closed";
    Result unknown = Offset(heap, Params(50, 2), Square(0, 0, 100));
    EXPECT_EQ(unknown.status, kOffsetModeNotSupported);
    EXPECT_TRUE(unknown.out.calls.empty());
    EXPECT_EQ(heap.live, 0);
}

TEST(OffsetRunDriver, EmptySourceWritesNothing)
{
    Heap heap;
    Result r = Offset(heap, Params(100), [](PathSink&, const PathRecord&) {});
    EXPECT_EQ(r.status, kOffsetOk);
    EXPECT_TRUE(r.out.calls.empty());
    EXPECT_EQ(heap.live, 0);
}

TEST(OffsetRunDriver, OutlineOfAnOpenPathTrimsItsInnerLoop)
{
    // A right turn with the offset on the inner side: the round inner join
    // makes a loop, which the recorder cuts away.
    Heap heap;
    Result r = Offset(heap, Params(100, kOffsetOutline), [](PathSink& s, const PathRecord& t) {
        s.MoveTo({0, 0}, t);
        s.LineTo({1000, 0}, t);
        s.LineTo({1000, -1000}, t);
    });
    EXPECT_EQ(r.status, kOffsetOk);
    EXPECT_EQ(r.out.Shape().find('Z'), std::string::npos);
    for (const SinkCall& c : r.out.calls) {
        if (c.kind == SinkCall::kCurveTo || c.kind == SinkCall::kMoveTo) {
            const IntPoint e = c.kind == SinkCall::kCurveTo ? c.p[2] : c.p[0];
            EXPECT_LE(e.x, 900) << "nothing of the loop beyond the inner corner";
        }
    }
    EXPECT_EQ(heap.live, 0);
}

TEST(OffsetRunDriver, FailedAllocationsInTheSetUpGiveEverythingBack)
{
    for (int64_t failAt = 0; failAt < 3; ++failAt) {
        SCOPED_TRACE(failAt);
        Heap heap;
        heap.failAt = failAt;
        Result r = Offset(heap, Params(100), Square(0, 0, 1000));
        EXPECT_FALSE(r.created);
        EXPECT_EQ(r.status, kOffsetOutOfMemory);
        EXPECT_EQ(heap.live, 0);
    }
    // Later refusals land inside the run: out of memory, all given back.
    for (int64_t failAt = 3; failAt < 12; ++failAt) {
        SCOPED_TRACE(failAt);
        Heap heap;
        heap.failAt = failAt;
        Result r = Offset(heap, Params(100), Square(0, 0, 1000));
        EXPECT_TRUE(r.status == kOffsetOutOfMemory || r.status == kOffsetOk);
        EXPECT_EQ(heap.live, 0);
    }
}

TEST(OffsetRunDriver, ExhaustedBudgetIsOutOfMemoryWithEveryBlockBack)
{
    // Many small squares against a budget of two chunks.
    Heap heap;
    Result r = Offset(
        heap, Params(30, kOffsetRegion, kJoinRound),
        [](PathSink& s, const PathRecord& t) {
            for (int i = 0; i < 400; ++i)
                Square((i % 20) * 200, (i / 20) * 200, 100)(s, t);
        },
        2 * OffsetRunDriver::kChunkSize);
    EXPECT_EQ(r.status, kOffsetOutOfMemory);
    EXPECT_EQ(heap.live, 0);
}

TEST(OffsetRunDriver, FailureInTheOffsetterIsStatusTwo)
{
    // An offset point beyond the sweep's range.
    Heap heap;
    Result r = Offset(heap, Params(-200, kOffsetOutline), [](PathSink& s, const PathRecord& t) {
        s.MoveTo({0, sweep::kMaxSweepCoordinate - 100}, t);
        s.LineTo({1000, sweep::kMaxSweepCoordinate - 100}, t);
    });
    EXPECT_EQ(r.status, kOffsetFailed);
    EXPECT_EQ(heap.live, 0);
}

} // namespace
} // namespace skirtline::offset

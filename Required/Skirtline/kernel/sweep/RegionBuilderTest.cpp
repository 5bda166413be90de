// The region builder end to end: paths in, regions and boundaries out, the
// protocol's error codes and the merge stack.
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace skirtline::sweep::test {
namespace {

// Declares the root before the builder pointer, so the root exists when create runs. The
// destructor body calls destroy before the members go, so the root outlives the builder. create
// may return null, hence the checks at both ends.
struct Builder {
    explicit Builder(int64_t budget = 0) : root(budget), b(RegionBuilder::create(root.root(), 1.0, 0.25))
    {
        // A builder refuses beginPath until callbacks are set, so even the default ones are
        // installed here. This counts as the one permitted call: a test that calls setCallbacks
        // again on this fixture gets kRegionCallbacks.
        if (b != nullptr)
            b->setCallbacks(nullptr);
    }
    ~Builder()
    {
        if (b != nullptr)
            b->destroy();
    }
    TestRoot root;
    RegionBuilder* b;
};

// Inside regions of the current result, written one sink each.
std::vector<RecordingSink> InsideRegions(RegionBuilder& b, bool wholeSegments = false)
{
    // The generation that firstResult writes must go with each later call on those regions.
    // Regions for which testRegion gives 0 are passed over, so the vector's size is the number of
    // inside regions, not of all results. It stays empty after a failure, because firstResult then
    // returns null.
    std::vector<RecordingSink> out;
    int32_t generation = 0;
    for (ResultRegion* r = b.firstResult(&generation); r != nullptr; r = b.nextResult(r, generation)) {
        if (b.testRegion(r, generation) == 0)
            continue;
        out.emplace_back();
        b.writeBoundary(r, generation, wholeSegments, out.back(), false);
    }
    return out;
}

// Straight sides come back as curve calls, so the expected shape has one C per side, four in all.
TEST(RegionBuilder, SquareComesBackAsItsFourSides)
{
    Builder t;
    ASSERT_NE(t.b, nullptr);
    AddPolygons(*t.b, {Square(0, 0, 100)}, kFillNonZero);
    const auto regions = InsideRegions(*t.b);
    ASSERT_EQ(t.b->errorCode(), 0);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].Shape(), "AMCCCCZa");
    for (const SinkCall& c : regions[0].calls) {
        if (c.kind != SinkCall::kCurveTo)
            continue;
        // Straight pieces: the controls sit on the ends.
        const IntPoint end = c.p[2];
        const bool onEnds = (c.p[0] == end || c.p[1] == end);
        EXPECT_TRUE(onEnds);
    }
    const auto cycles = Cycles(regions[0]);
    ASSERT_EQ(cycles.size(), 1u);
    // Working with twice the area keeps the comparison in whole numbers: 2 * 100 * 100 = 20000.
    EXPECT_EQ(TwiceArea(cycles[0]), 2 * 100 * 100);
}

// Each row drives a new builder into one error, then checks that further input neither clears nor
// replaces the code. The lambdas capture nothing, which is what lets them convert to the plain
// function pointer in the table.
TEST(RegionBuilder, ProtocolErrorsAreSticky)
{
    struct Case {
        const char* what;
        void (*calls)(RegionBuilder&);
        int32_t error;
    } cases[] = {
        {"lineto right after beginPath", [](RegionBuilder& b) { b.beginPath(1, 1, 0); b.lineto(5, 5, 0); }, kRegionNoSubpath},
        {"curveto with no path", [](RegionBuilder& b) { b.curveto(1, 1, 2, 2, 3, 3, 0); }, kRegionNoSubpath},
        {"moveto with no path", [](RegionBuilder& b) { b.moveto(0, 0); }, kRegionNoPathOpen},
        {"closepath with no path", [](RegionBuilder& b) { b.closepath(0, 0); }, kRegionNoPathOpen},
        {"endPath with no path", [](RegionBuilder& b) { b.endPath(); }, kRegionNoPathOpen},
        {"beginPath twice", [](RegionBuilder& b) { b.beginPath(1, 1, 0); b.beginPath(1, 1, 0); }, kRegionNotReady},
        {"callbacks twice", [](RegionBuilder& b) { b.setCallbacks(nullptr); }, kRegionCallbacks},
        {"a coordinate too large", [](RegionBuilder& b) {
             // The path and subpath are opened properly first, so the coordinate, one past the
             // limit, is the only thing left to fail. Without the moveto the row would give
             // kRegionNoSubpath instead.
             b.beginPath(1, 1, 0);
             b.moveto(0, 0);
             b.lineto(kMaxSweepCoordinate + 1, 0, 0);
         }, kRegionKernelFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The builder has to be new for each row, since the error of the row before would stick.
        Builder t;
        c.calls(*t.b);
        EXPECT_EQ(t.b->errorCode(), c.error);
        EXPECT_EQ(t.b->state(), kBuilderFailed);
        // Later calls change nothing.
        AddPolygons(*t.b, {Square(0, 0, 10)}, kFillNonZero);
        int32_t generation = 0;
        EXPECT_EQ(t.b->firstResult(&generation), nullptr);
        EXPECT_EQ(t.b->errorCode(), c.error);
    }
    // A builder without callbacks refuses to begin a path.
    TestRoot root;
    // Built by hand because the Builder fixture would install callbacks, and their absence is what
    // is tested here.
    RegionBuilder* b = RegionBuilder::create(root.root(), 1.0, 0.25);
    b->beginPath(1, 1, 0);
    EXPECT_EQ(b->errorCode(), kRegionCallbacks);
    b->destroy();
    // Parameters it cannot work with give no builder.
    EXPECT_EQ(RegionBuilder::create(root.root(), 0.0, 0.25), nullptr);
    EXPECT_EQ(RegionBuilder::create(root.root(), 1.0, 0.0), nullptr);
    // NaN needs its own check: it compares false with everything, so a plain "not above zero" test
    // written as a comparison with <= would let it through.
    EXPECT_EQ(RegionBuilder::create(root.root(), 1.0, std::nan("")), nullptr);
}

// The codes are listed in table order. The size is asserted first, which ends the test on a
// mismatch and keeps the loop's index inside the table.
TEST(RegionBuilder, ErrorTableIsComplete)
{
    const int32_t codes[] = {0, 100, 200, 300, 301, 302, 303, 305, 306, 309};
    ASSERT_EQ(RegionErrorTable().size(), std::size(codes));
    for (size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(RegionErrorTable()[i].code, codes[i]);
        // Converting to std::string compares the characters; comparing two char pointers would
        // compare addresses.
        EXPECT_NE(std::string(RegionErrorTable()[i].text), "");
    }
}

TEST(RegionBuilder, OutOfMemoryAtTheBudget)
{
    // Six chunks must be enough to create the builder, which the next line asserts, yet too few
    // for the 4001-point polygon below.
    Builder t(static_cast<int64_t>(kRootChunkSize) * 6);
    ASSERT_NE(t.b, nullptr);
    Polygon zigzag;
    for (int i = 0; i < 4000; ++i)
        zigzag.push_back({i * 10, (i % 2) * 1000});
    // The last tooth ends at x = 39990. This point lies below every valley, so the closing edge
    // back to (0, 0) runs under the zigzag without crossing it.
    zigzag.push_back({40000, -500});
    AddPolygons(*t.b, {zigzag}, kFillNonZero);
    int32_t generation = 0;
    // The returned region is ignored. The check comes after both the input and the request for
    // results, so it does not matter which of them runs out of memory.
    t.b->firstResult(&generation);
    EXPECT_EQ(t.b->errorCode(), kRegionOutOfMemory);
}

// Each set bit of mergeLevels stands for a waiting result at that level, and adding a path carries
// like adding 1 to a binary number. The squares are 10 wide and start at x = 0, 20, 40 and 100, so
// none touch and each remains a region of its own.
TEST(RegionBuilder, MergeStackCountsInBinary)
{
    Builder t;
    for (int i = 0; i < 3; ++i)
        AddPolygons(*t.b, {Square(i * 20, 0, 10)}, kFillNonZero);
    // After 3 paths: a merged pair at level 1 and one path at level 0.
    EXPECT_EQ(t.b->mergeLevels(), 0b11u);
    // The fourth path pairs with the one at level 0, and that pair joins the pair at level 1. This
    // leaves a single result at level 2: 0b011 + 1 = 0b100.
    AddPolygons(*t.b, {Square(100, 0, 10)}, kFillNonZero);
    EXPECT_EQ(t.b->mergeLevels(), 0b100u);
    int32_t generation = 0;
    int regions = 0;
    for (ResultRegion* r = t.b->firstResult(&generation); r != nullptr; r = t.b->nextResult(r, generation))
        ++regions;
    EXPECT_EQ(regions, 4);
    // Asking for results has emptied the stack, so no level is still occupied.
    EXPECT_EQ(t.b->mergeLevels(), 0u);
}

// A region pointer is good only together with the generation it was handed out under. Adding a
// path and asking for results again starts a new generation, after which the old pair must be
// refused with an error instead of being followed.
TEST(RegionBuilder, StaleResultHandlesAreRefused)
{
    Builder t;
    AddPolygons(*t.b, {Square(0, 0, 10)}, kFillNonZero);
    int32_t first = 0;
    ResultRegion* old = t.b->firstResult(&first);
    ASSERT_NE(old, nullptr);
    AddPolygons(*t.b, {Square(50, 0, 10)}, kFillNonZero);
    int32_t second = 0;
    ASSERT_NE(t.b->firstResult(&second), nullptr);
    EXPECT_NE(first, second);
    // This call comes after the checks on the second result because it puts the builder into an
    // error.
    EXPECT_EQ(t.b->nextResult(old, first), nullptr);
    EXPECT_EQ(t.b->errorCode(), kRegionStaleResult);
}

// The last lineto already returns to (0, 0), so the triangle has three pieces. An extra closing
// piece would show up either as a fourth C or as tag 9, which is given to closepath alone.
TEST(RegionBuilder, ClosingSegmentOnlyWhenNeeded)
{
    Builder t;
    t.b->beginPath(1, kFillNonZero, 0);
    t.b->moveto(0, 0);
    t.b->lineto(100, 0, 1);
    t.b->lineto(100, 100, 2);
    t.b->lineto(0, 0, 3); // back at the start: closepath adds nothing
    t.b->closepath(9, 0);
    t.b->endPath();
    const auto regions = InsideRegions(*t.b);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].Shape(), "AMCCCZa");
    for (const SinkCall& c : regions[0].calls) {
        if (c.kind == SinkCall::kCurveTo) {
            EXPECT_NE(c.record.tag, 9);
        }
    }
}

// Union by callbacks: a region's value says whether it is inside; two regions
// beside a common one are the same when they make the same union with it.
struct UnionValues {
    // Inside, Merge and Combined each hand out a value and count it here. Same only compares, so
    // it counts nothing. Every value handed out must later come back through Release.
    int made = 0;
    int released = 0;
    static int32_t Inside(void* u, int32_t v)
    {
        ++static_cast<UnionValues*>(u)->made;
        return v;
    }
    static int32_t Merge(void* u, int32_t v, int32_t other)
    {
        ++static_cast<UnionValues*>(u)->made;
        return v | other;
    }
    static int32_t Combined(void* u, int32_t v)
    {
        ++static_cast<UnionValues*>(u)->made;
        return v;
    }
    // With common = 1, the values 0 and 1 both give 1, so they count as the same. With common = 0
    // they give 0 and 1 and stay apart.
    static int32_t Same(void*, int32_t common, int32_t a, int32_t b) { return (common | a) == (common | b); }
    static void Release(void* u, int32_t) { ++static_cast<UnionValues*>(u)->released; }
};

// The values object sits outside the inner block so that it outlives the builder and root. The
// counts are compared only after both are gone, when no release can still be pending.
TEST(RegionBuilder, CallbacksCombinePaths)
{
    UnionValues values;
    {
        TestRoot root;
        RegionBuilder* b = RegionBuilder::create(root.root(), 1.0, 0.25);
        RegionCallbacks callbacks;
        // This pointer comes back as the first argument of the callbacks, which cast it to
        // UnionValues.
        callbacks.user = &values;
        callbacks.insideValue = &UnionValues::Inside;
        callbacks.mergeValues = &UnionValues::Merge;
        callbacks.combinedValue = &UnionValues::Combined;
        callbacks.sameFirst = &UnionValues::Same;
        callbacks.sameSecond = &UnionValues::Same;
        callbacks.releaseValue = &UnionValues::Release;
        b->setCallbacks(&callbacks);
        AddPolygons(*b, {Square(0, 0, 100)}, kFillNonZero);
        AddPolygons(*b, {Square(50, 50, 100)}, kFillNonZero);
        AddPolygons(*b, {Square(120, 120, 100)}, kFillNonZero);
        const auto regions = InsideRegions(*b);
        ASSERT_EQ(regions.size(), 1u); // the three overlap in a chain: one union
        const auto cycles = Cycles(regions[0]);
        ASSERT_EQ(cycles.size(), 1u);
        // The first two squares share 50 x 50 = 2500 and the last two share 30 x 30 = 900, while
        // the first and third do not meet. The union is 30000 - 3400 = 26600, or 53200 doubled.
        EXPECT_EQ(TwiceArea(cycles[0]), 2 * (3 * 10000 - 2500 - 900));
        b->destroy();
    }
    EXPECT_GT(values.made, 0);
    EXPECT_EQ(values.made, values.released);
}

TEST(RegionBuilder, DefaultCallbacksKeepEveryInputBoundary)
{
    Builder t;
    AddPolygons(*t.b, {Square(0, 0, 100)}, kFillNonZero);
    AddPolygons(*t.b, {Square(50, 50, 100)}, kFillNonZero);
    // Regions by pairs of input faces: the overlap and the two L-shapes; the
    // value comes from the second input.
    int32_t generation = 0;
    int count = 0;
    // Every region is counted, whatever testRegion would say of it, because the test is about how
    // the plane is divided. InsideRegions would leave some out of the count if their value were 0.
    for (ResultRegion* r = t.b->firstResult(&generation); r != nullptr; r = t.b->nextResult(r, generation))
        ++count;
    EXPECT_EQ(count, 3);
}

TEST(RegionBuilder, CircleCutByALineKeepsItsCubics)
{
    // A circle of four cubics (radius 1000) and a rectangle over its right
    // part; even-odd leaves the circle's left part among the regions.
    const int32_t r = 1000, k = 552; // 0.5523 r
    Builder t;
    t.b->beginPath(1, kFillEvenOdd, 0);
    t.b->moveto(r, 0);
    t.b->curveto(r, k, k, r, 0, r, 1);
    t.b->curveto(-k, r, -r, k, -r, 0, 2);
    t.b->curveto(-r, -k, -k, -r, 0, -r, 3);
    t.b->curveto(k, -r, r, -k, r, 0, 4);
    t.b->closepath(0, 0);
    // A second subpath of the same path, so the even-odd rule sees both outlines. Where they
    // overlap the count is 2, which is outside; the rest of the circle and of the rectangle counts
    // 1 and is inside.
    t.b->moveto(500, -2000);
    t.b->lineto(3000, -2000, 5);
    t.b->lineto(3000, 2000, 6);
    t.b->lineto(500, 2000, 7);
    // Here closepath does add a side, from (500, 2000) up to (500, -2000) with tag 8. It makes the
    // cut through the circle.
    t.b->closepath(8, 0);
    t.b->endPath();
    for (bool whole : {false, true}) {
        SCOPED_TRACE(whole);
        const auto regions = InsideRegions(*t.b, whole);
        ASSERT_EQ(t.b->errorCode(), 0);
        // The left part of the circle is the region whose pieces are all
        // circle pieces (tags 1 to 4) but for the cut along x = 500.
        bool foundLeft = false;
        for (const RecordingSink& sink : regions) {
            int circlePieces = 0, linePieces = 0;
            // A curve call carries its two controls and its end but not its start. The current
            // point is therefore kept here, set by each move and advanced after each curve, so
            // that the cubic can be rebuilt.
            IntPoint at{};
            bool allOnCircle = true;
            for (const SinkCall& c : sink.calls) {
                if (c.kind == SinkCall::kMoveTo)
                    at = c.p[0];
                if (c.kind != SinkCall::kCurveTo)
                    continue;
                if (c.record.tag >= 1 && c.record.tag <= 4) {
                    ++circlePieces;
                    // The piece's midpoint lies on the circle.
                    const CubicSegment piece{at, c.p[0], c.p[1], c.p[2]};
                    const RealPoint mid = piece.pointAt(0.5);
                    // The margin of 3 in 1000 leaves room for cubics only approximating a circle
                    // and for cut pieces having whole-number points.
                    allOnCircle = allOnCircle && std::fabs(std::hypot(mid.x, mid.y) - r) < 3;
                } else {
                    ++linePieces;
                }
                at = c.p[2];
            }
            // One line piece singles out the left part. The rectangle's remainder has at least
            // five: its three outer sides and two stretches of x = 500, above and below the
            // circle, which crosses that line near y = -866 and 866.
            if (linePieces == 1 && circlePieces > 0) {
                foundLeft = true;
                EXPECT_TRUE(allOnCircle);
                // Whole segments: one piece per input cubic portion (the cut
                // quarter arcs and the two whole ones).
                EXPECT_EQ(circlePieces, whole ? 4 : circlePieces);
            }
        }
        // Without this the loop could match no region and the checks inside it would never run.
        EXPECT_TRUE(foundLeft);
    }
}

// Keeps one counter per cycle. The first flag opens a new counter, so it must be set on the very
// first call, or back() would be used on an empty vector. Returning 0 continues the walk.
int CountPieces(void* user, bool first, const BoundaryPosition&)
{
    auto* counts = static_cast<std::vector<int>*>(user);
    if (first)
        counts->push_back(0);
    ++counts->back();
    return 0;
}

// Returning 1 ends the whole walk, so even a region with two cycles gives one call.
int StopAtOnce(void* user, bool, const BoundaryPosition&)
{
    ++*static_cast<int*>(user);
    return 1;
}

// Returning 2 drops the rest of the current cycle and goes on to the next, so the number of calls
// equals the number of cycles.
int NextCycle(void* user, bool, const BoundaryPosition&)
{
    ++*static_cast<int*>(user);
    return 2;
}

TEST(RegionBuilder, WalksAndTaggedFaces)
{
    Builder t;
    // Under even-odd the inner square is a hole, which leaves the ring as the region with a
    // nonzero value. It has two boundary cycles of four sides each.
    AddPolygons(*t.b, {Square(0, 0, 100), Square(25, 25, 50)}, kFillEvenOdd);
    int32_t generation = 0;
    ResultRegion* ring = nullptr;
    for (ResultRegion* r = t.b->firstResult(&generation); r != nullptr; r = t.b->nextResult(r, generation)) {
        if (t.b->testRegion(r, generation) != 0)
            ring = r;
    }
    ASSERT_NE(ring, nullptr);
    std::vector<int> counts;
    t.b->walkBoundary(ring, generation, &CountPieces, &counts, false);
    EXPECT_EQ(counts, (std::vector<int>{4, 4}));
    int calls = 0;
    t.b->walkBoundary(ring, generation, &StopAtOnce, &calls, false);
    EXPECT_EQ(calls, 1);
    calls = 0;
    t.b->walkBoundary(ring, generation, &NextCycle, &calls, false);
    EXPECT_EQ(calls, 2);

    // A face whose boundary is mostly tagged 4 is skipped on request.
    Builder tagged;
    // Three of the four sides carry tag 4; closepath adds the fourth with tag 0.
    tagged.b->beginPath(1, kFillNonZero, 0);
    tagged.b->moveto(0, 0);
    tagged.b->lineto(100, 0, 4);
    tagged.b->lineto(100, 100, 4);
    tagged.b->lineto(0, 100, 4);
    tagged.b->closepath(0, 0);
    tagged.b->endPath();
    ResultRegion* face = tagged.b->firstResult(&generation);
    ASSERT_NE(face, nullptr);
    RecordingSink skipped, kept;
    tagged.b->writeBoundary(face, generation, false, skipped, true);
    tagged.b->writeBoundary(face, generation, false, kept, false);
    // A skipped face writes nothing at all, not even the calls that open and close an area.
    EXPECT_EQ(skipped.Shape(), "");
    EXPECT_EQ(kept.Shape(), "AMCCCCZa");
}

// Feeds the builder through its sink interface rather than by direct calls. Both controls of the
// curve lie on x = 10, so it is straight and the outline is a triangle. Its slanted side is added
// by ClosePath.
TEST(RegionBuilder, ItsOwnSinkReadsRecords)
{
    Builder t;
    PathSink& sink = t.b->pathSink(1, 77);
    PathRecord area;
    area.value = 1;
    area.fillRule = kFillNonZero;
    sink.BeginPath(area);
    sink.BeginArea(area);
    PathRecord seg;
    // The drawn pieces all carry 5, so a piece tagged 77 can come only from the close.
    seg.tag = 5;
    sink.MoveTo({0, 0}, seg);
    sink.LineTo({10, 0}, seg);
    sink.CurveTo({10, 5}, {10, 5}, {10, 10}, seg);
    sink.ClosePath(seg); // closes with tag 77
    sink.EndArea(area);
    sink.EndPath(area);
    const auto regions = InsideRegions(*t.b);
    ASSERT_EQ(regions.size(), 1u);
    bool sawClose = false;
    for (const SinkCall& c : regions[0].calls)
        sawClose = sawClose || (c.kind == SinkCall::kCurveTo && c.record.tag == 77);
    EXPECT_TRUE(sawClose);
}

} // namespace
} // namespace skirtline::sweep::test

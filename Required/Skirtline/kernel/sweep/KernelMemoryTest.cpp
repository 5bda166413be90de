// Kernel memory: the budgeted root, pools, zones, size classes and vectors.
#include "Required/Skirtline/kernel/sweep/KernelMemory.h"
#include "Required/Skirtline/kernel/sweep/SweepTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace skirtline::sweep::test {
namespace {

template <class Body>
int32_t CodeOf(Body&& body)
{
    HandlerFrame frame;
    return frame.Run(body) ? -1 : frame.code();
}

TEST(KernelMemory, BudgetOfTwoChunks)
{
    HeapChunks chunks;
    const size_t size = 1024;
    CallbackChunkAllocator root(&HeapChunks::Allocate, &HeapChunks::Release, &chunks, size, 2 * size, 64);
    const size_t usable = size - sizeof(ChunkHeader) - 64 - 64; // room left in any chunk after alignment
    root.allocate(usable);
    root.allocate(usable);
    EXPECT_EQ(chunks.live, 2);
    // The third chunk is refused by the budget, though the callback would give it.
    EXPECT_EQ(CodeOf([&] { root.allocate(usable); }), kKernelOutOfMemory);
    EXPECT_EQ(chunks.live, 2);
    EXPECT_GT(root.bytesInUse(), 0);
    root.releaseAll();
    EXPECT_EQ(chunks.live, 0);
}

// In use is every chunk's header space and what was bumped after it,
// alignment gaps included, through new chunks, a changed alignment, rewinds
// and the release. Chunks of 1024 at 128 hold their first unit at 64.
TEST(KernelMemory, BytesInUseFollowsEveryBump)
{
    HeapChunks chunks;
    CallbackChunkAllocator root(&HeapChunks::Allocate, &HeapChunks::Release, &chunks, 1024, 0, 64);
    enum Op { kAllocate, kAlign, kRewind, kRelease };
    struct Step {
        Op op;
        int64_t value;
        int64_t inUse;
    };
    const Step steps[] = {
        {kAllocate, 1, 128},    // a chunk: header space and one unit
        {kAllocate, 65, 256},   // two units
        {kAllocate, 700, 960},  // fills the chunk but for 64
        {kAllocate, 100, 1152}, // a second chunk
        {kAlign, 32, 1152},     // a lower alignment moves nothing
        {kAllocate, 1, 1184},
        {kAlign, 64, 1216},     // a higher one aligns the bump: 32 more
        {kRewind, 0, 128},      // both chunks back to their header space
        {kAllocate, 1, 192},
        {kRelease, 0, 0},
        {kAllocate, 1, 128},
    };
    for (const Step& step : steps) {
        switch (step.op) {
        case kAllocate:
            root.allocate(static_cast<size_t>(step.value));
            break;
        case kAlign:
            root.setAlignment(step.value);
            break;
        case kRewind:
            root.rewind();
            break;
        case kRelease:
            root.releaseAll();
            break;
        }
        EXPECT_EQ(root.bytesInUse(), step.inUse) << "after step " << (&step - steps);
    }
    root.releaseAll();
    EXPECT_EQ(chunks.live, 0);
}

TEST(KernelMemory, RequestsLargerThanAChunk)
{
    HeapChunks chunks;
    const size_t size = 1024;
    CallbackChunkAllocator root(&HeapChunks::Allocate, &HeapChunks::Release, &chunks, size, 0, 64);
    EXPECT_EQ(CodeOf([&] { root.allocate(size - sizeof(ChunkHeader) + 1); }), kKernelOutOfMemory);
    EXPECT_EQ(chunks.obtained, 0);
    // Within the chunk's size but not its aligned space: the chunk is taken,
    // then the assertion fails.
    EXPECT_EQ(CodeOf([&] { root.allocate(size - 40); }), kKernelAssertion);
    EXPECT_EQ(chunks.obtained, 1);
    chunks.failAfter = chunks.obtained;
    EXPECT_EQ(CodeOf([&] { root.allocate(2000000); }), kKernelOutOfMemory);
    root.releaseAll();
}

TEST(KernelMemory, RewindReusesEveryChunk)
{
    TestRoot t;
    CallbackChunkAllocator& root = t.root();
    std::vector<void*> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(root.allocate(kPageSize));
    const int64_t obtained = t.chunks().obtained;
    root.rewind();
    for (int i = 0; i < 20; ++i)
        root.allocate(kPageSize);
    EXPECT_EQ(t.chunks().obtained, obtained);
}

TEST(KernelMemory, ZonesRoundToEightBytes)
{
    TestRoot t;
    Zone zone(t.root(), 256);
    auto* a = static_cast<unsigned char*>(zone.allocate(7));
    auto* b = static_cast<unsigned char*>(zone.allocate(7));
    EXPECT_EQ(b - a, 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
    EXPECT_EQ(zone.bytesInUse(), 16);
    EXPECT_EQ(CodeOf([&] { zone.allocate(zone.blockSize()); }), kKernelAssertion);
    zone.releaseAll();
}

TEST(KernelMemory, PoolsRecycleTheirUnits)
{
    TestRoot t;
    SimplePool pages(t.root(), kPageSize);
    Zone zone(pages);
    SimplePool records(zone, 24);
    EXPECT_EQ(records.unitSize(), 24u);
    void* a = records.allocateUnit();
    records.free(a);
    EXPECT_EQ(records.allocateUnit(), a);
    EXPECT_EQ(CodeOf([&] { records.allocate(32); }), kKernelAssertion);
    EXPECT_EQ(CodeOf([&] { SimplePool tiny(zone, 3); }), kKernelAssertion);

    // Block pool of 128-byte, 128-aligned units over the pages: many blocks,
    // all given back by releaseAll.
    BlockPool nodes(pages, 128);
    std::set<void*> seen;
    for (int i = 0; i < 5000; ++i) {
        void* u = nodes.allocateUnit();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(u) % 128, 0u);
        EXPECT_TRUE(seen.insert(u).second);
    }
    nodes.releaseAll();
    // The pages came back to the page pool: a second round takes no new chunk.
    const int64_t obtained = t.chunks().obtained;
    for (int i = 0; i < 5000; ++i)
        nodes.allocateUnit();
    EXPECT_EQ(t.chunks().obtained, obtained);
    nodes.releaseAll();
    EXPECT_EQ(CodeOf([&] { nodes.allocate(64); }), kKernelAssertion);
    zone.releaseAll();
}

TEST(KernelMemory, SizeClassesKeepTheirOwnFreeLists)
{
    TestRoot t;
    SimplePool pages(t.root(), kPageSize);
    size_t sizes[kPointClasses];
    for (int k = 0; k < kPointClasses; ++k)
        sizes[k] = pointClassSize(k);
    EXPECT_EQ(sizes[0], 16u);
    EXPECT_EQ(sizes[10], 8200u);
    SizeClassPool pool(pages, kPointClasses, sizes, kPointRegions);
    void* three = pool.allocateClass(3);
    void* four = pool.allocateClass(4);
    pool.freeClass(three, 3);
    EXPECT_NE(pool.allocateClass(4), three);
    EXPECT_EQ(pool.allocateClass(3), three);
    (void)four;
    for (int i = 0; i < 10; ++i)
        pool.allocateClass(10);
    EXPECT_EQ(CodeOf([&] { pool.allocate(16); }), kKernelUnimplemented);
    EXPECT_EQ(CodeOf([&] { pool.allocateUnit(); }), kKernelUnimplemented);
    pool.releaseAll();
}

TEST(KernelMemory, VectorsGrowToTwiceTheRequest)
{
    TestRoot t;
    Zone zone(t.root());
    KernelVector v(zone, 4);
    EXPECT_EQ(v.setLength(5), 5);
    EXPECT_EQ(v.capacity(), 10);
    v.as<int32_t>()[4] = 44;
    v.setLength(7);
    EXPECT_EQ(v.capacity(), 10);
    v.expand(11);
    EXPECT_EQ(v.capacity(), 22);
    EXPECT_EQ(v.as<int32_t>()[4], 44);
    EXPECT_EQ(CodeOf([&] { v.expand(INT32_MAX); }), kKernelAssertion);
    EXPECT_EQ(CodeOf([&] { KernelVector bad(zone, 0); }), kKernelAssertion);
    v.destroy();
    struct Plain : KernelAllocator {
        Plain() : KernelAllocator(nullptr) {}
    } base;
    EXPECT_EQ(CodeOf([&] { base.allocate(8); }), kKernelUnimplemented);
    EXPECT_EQ(base.bytesInUse(), -1);
}

} // namespace
} // namespace skirtline::sweep::test

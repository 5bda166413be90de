// The planar-map runtime: allocator, frames, vectors, random numbers and
// sorting.
#include "Required/Skirtline/kernel/planar/Runtime.h"

#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace skirtline::planar {
namespace {

// These tests run the planar runtime on a global allocator that counts its calls and can be told
// to fail, so block reuse, retries and leaks become visible as numbers. The fixture installs it
// before anything is allocated and, after a flush, checks that allocations and releases balance; a
// test must therefore free what it takes. Caught turns a raise into a code and message pair for
// the table-like checks, while the later tests open frames directly to follow how failures travel.
struct CountingGlobal {
    static inline int allocations = 0;
    static inline int releases = 0;
    static inline int failNext = 0;
    static void* Allocate(size_t n)
    {
        // A refused request is not counted, so forced failures leave the final balance intact.
        if (failNext > 0) {
            --failNext;
            return nullptr;
        }
        ++allocations;
        return std::malloc(n);
    }
    static void Release(void* p)
    {
        ++releases;
        std::free(p);
    }
};

class Runtime : public ::testing::Test {
protected:
    void SetUp() override
    {
        CountingGlobal::allocations = CountingGlobal::releases = CountingGlobal::failNext = 0;
        static const GlobalAllocator global{&CountingGlobal::Allocate, &CountingGlobal::Release};
        alloc1global(&global);
        alloc1init(nullptr);
        // The generator's state belongs to the thread and outlives a test, so it is reset for
        // repeatable sequences.
        rand1seed(1);
    }
    void TearDown() override
    {
        // The flush must come before the default allocator returns, or the slabs would be released
        // past the counter. A small block still in use holds the slabs back and shows up as a
        // mismatch below.
        alloc1flush();
        alloc1global(nullptr);
        EXPECT_EQ(CountingGlobal::allocations, CountingGlobal::releases);
    }
};

// Runs body in a frame and answers the code and message that landed there.
template <class Body>
std::pair<int32_t, std::string> Caught(Body&& body)
{
    // -1 stands for a body that finished. A PlanarAbort is not caught here and reaches the test.
    Try1Frame frame;
    if (frame.Run(body))
        return {-1, ""};
    return {frame.code, frame.message};
}

TEST_F(Runtime, AllocatorTable)
{
    EXPECT_EQ(Caught([] { malloc1(3); }), std::make_pair(2, std::string("(\"malloc1\", n >= sizeof(void*))")));
    void* four = malloc1(4); // stored at a pointer's size
    free1(four, 4);
    // Free lists are last in, first out, so the block just freed comes back.
    EXPECT_EQ(malloc1(4), four);
    free1(four, 4);

    // 255 is the largest size kept on a free list; taking it again costs no global call. At 256 a
    // block goes straight to the global allocator and back.
    void* small = malloc1(255);
    free1(small, 255);
    const int before = CountingGlobal::allocations;
    EXPECT_EQ(malloc1(255), small);
    EXPECT_EQ(CountingGlobal::allocations, before);
    free1(small, 255);

    void* large = malloc1(256);
    const int released = CountingGlobal::releases;
    free1(large, 256);
    EXPECT_EQ(CountingGlobal::releases, released + 1);

    void* grown = realloc1(nullptr, 0, 16);
    EXPECT_NE(grown, nullptr);
    free1(grown, 16);
    EXPECT_EQ(Caught([] { realloc1(nullptr, 8, 16); }).first, 2);
    EXPECT_EQ(Caught([] { free1(nullptr, 8); }).second, "(\"free1\", p && n >= sizeof(void*))");

    // The global allocator failing twice is exhaustion; once is survived.
    CountingGlobal::failNext = 1;
    // After the first refusal the runtime flushes and asks once more. A size of 1000 avoids the
    // slabs, so the request itself meets the failure.
    void* survived = malloc1(1000);
    free1(survived, 1000);
    CountingGlobal::failNext = 2;
    EXPECT_EQ(Caught([] { malloc1(1000); }), std::make_pair(3, std::string("(\"malloc1\", p)")));

    EXPECT_EQ(alloc1smax(), 0);
    std::vector<void*> many;
    for (int i = 0; i < 1000; ++i)
        many.push_back(malloc1(40));
    for (void* p : many)
        free1(p, 40);
    // The limit bounds allocations made since alloc1init, not blocks in use: free1 does not lower
    // the count.
    setalloc1smax(alloc1s() + 1);
    void* last = malloc1(40);
    EXPECT_EQ(Caught([] { malloc1(40); }).second, "(\"malloc1\", !alloc1smax || alloc1s < alloc1smax)");
    free1(last, 40);
    setalloc1smax(0);
}

TEST_F(Runtime, VectorsGrowToTwiceTheRequest)
{
    vtr* v = vtrcre(4);
    EXPECT_EQ(vtrlenset(v, 5), 5);
    EXPECT_EQ(v->capacity, 10);
    std::memset(vtrv(v), 7, 20);
    // 7 still fits the capacity of 10, so nothing moves; asking for 11 reallocates to 22 and must
    // carry the old bytes over.
    vtrlenset(v, 7);
    EXPECT_EQ(v->capacity, 10);
    EXPECT_EQ(vtrlen(v), 7);
    vtrexp(v, 11);
    EXPECT_EQ(v->capacity, 22);
    EXPECT_EQ(static_cast<unsigned char*>(vtrv(v))[19], 7);
    vtrdes(v);

    vtr* bytes = vtrcre(1);
    // Two bytes are below the allocator's minimum of 4. The raise comes before capacity changes,
    // so vtrdes finds no data block to free.
    EXPECT_EQ(Caught([&] { vtrlenset(bytes, 1); }).first, 2); // asks realloc1 for 2 bytes
    vtrdes(bytes);
    EXPECT_EQ(Caught([] { vtrcre(0); }).second, "(\"vtrcre\", s > 0)");
    EXPECT_EQ(Caught([] { vtrdes(nullptr); }).second, "(\"vtrdes\", v)");
}

TEST_F(Runtime, RandomNumbersAndSorting)
{
    // The answer is the previous state, and a seed below 1 is stored as 1.
    EXPECT_EQ(rand1seed(0), 1);
    EXPECT_EQ(rand1(), 16807);
    EXPECT_EQ(rand1(), 282475249);
    EXPECT_EQ(rand1seed(1), 282475249);

    std::mt19937 rng(5u);
    for (int n : {0, 1, 2, 3, 17, 1000}) {
        // A spread of 1 makes all keys equal and 3 makes many duplicates, where the partition
        // scans stop on equal keys.
        for (int spread : {1, 3, 1000000}) {
            std::vector<int32_t> a(static_cast<size_t>(n));
            for (int32_t& x : a)
                x = static_cast<int32_t>(rng() % static_cast<unsigned>(spread));
            std::vector<int32_t> expect = a;
            std::sort(expect.begin(), expect.end());
            qsort1(a.data(), n, sizeof(int32_t), [](const void* x, const void* y) {
                const int32_t u = *static_cast<const int32_t*>(x), v = *static_cast<const int32_t*>(y);
                return (u > v) - (u < v);
            });
            EXPECT_EQ(a, expect);
        }
    }
}

TEST_F(Runtime, FramesNestAndReraise)
{
    Try1Frame outer;
    const bool finished = outer.Run([] {
        Try1Frame inner;
        if (!inner.Run([] { raise1(2, "(\"inner\", 0)"); })) {
            EXPECT_EQ(inner.code, 2);
            // raise1 unlinks the frame before throwing, so the outer frame is already on top and
            // reraise lands there.
            EXPECT_EQ(topexcept1(), inner.previous);
            inner.reraise();
        }
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(outer.code, 2);
    EXPECT_STREQ(outer.message, "(\"inner\", 0)");
    EXPECT_EQ(topexcept1(), nullptr);
}

TEST_F(Runtime, WithoutAFrameTheComputationStopsByException)
{
    EXPECT_THROW(raise1(2, "(\"x\", 0)"), PlanarAbort);
    try {
        abort1(1, "try1: undefined topexcept1");
        FAIL();
    } catch (const PlanarAbort& a) {
        EXPECT_STREQ(a.what(), "abort1(1, try1: undefined topexcept1)\n");
    }
    // abort1 passes every frame.
    Try1Frame frame;
    // Run does not catch PlanarAbort, so the frame is still open when it passes; its destructor
    // takes it off the chain.
    EXPECT_THROW(frame.Run([] { abort1(1, "stop"); }), PlanarAbort);
}

TEST_F(Runtime, LayersCatchOnlyTheirOwnFailures)
{
    // A sweep-layer raise passes the planar frame, and the other way round.
    sweep::HandlerFrame sweepFrame;
    bool planarLanded = false;
    const bool ok = sweepFrame.Run([&] {
        Try1Frame planarFrame;
        if (!planarFrame.Run([] { sweep::kernelRaise(sweep::kKernelOutOfMemory); }))
            planarLanded = true;
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(planarLanded);
    EXPECT_EQ(sweepFrame.code(), sweep::kKernelOutOfMemory);

    Try1Frame planarFrame;
    bool sweepLanded = false;
    const bool ok2 = planarFrame.Run([&] {
        sweep::HandlerFrame inner;
        if (!inner.Run([] { raise1(2, "(\"planar\", 0)"); }))
            sweepLanded = true;
    });
    EXPECT_FALSE(ok2);
    EXPECT_FALSE(sweepLanded);
    EXPECT_EQ(planarFrame.code, 2);
    // Frames that a foreign exception passed through must have unlinked themselves, leaving both
    // chains empty.
    EXPECT_EQ(topexcept1(), nullptr);
    EXPECT_EQ(sweep::kernelChainHead(), nullptr);
}

} // namespace
} // namespace skirtline::planar

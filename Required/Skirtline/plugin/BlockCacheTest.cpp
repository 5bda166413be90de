// The offset service's block cache: given-back blocks are handed out again
// by size, within the bound, and what passes the bound goes to the heap.
#include "Required/Skirtline/plugin/BlockCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using skirtline::plugin::BlockCache;

TEST(BlockCache, HandsOutGivenBackBlocksOfTheirSizeOnly)
{
    BlockCache cache(1 << 20);
    void* a = cache.Allocate(8384);
    void* b = cache.Allocate(200);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);
    std::memset(a, 0xab, 8384); // the whole block is the caller's
    cache.Release(a);
    cache.Release(b);
    EXPECT_EQ(cache.keptBytes(), 8384u + 200u);
    void* c = cache.Allocate(300); // no kept block of this size
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(cache.Allocate(200), b);
    EXPECT_EQ(cache.Allocate(8384), a);
    EXPECT_EQ(cache.keptBytes(), 0u);
    cache.Release(a);
    cache.Release(b);
    cache.Release(c);
    cache.Release(nullptr);
}

TEST(BlockCache, KeepsNoMoreThanItsBound)
{
    BlockCache cache(10000);
    void* blocks[3] = {cache.Allocate(4000), cache.Allocate(4000), cache.Allocate(4000)};
    for (void* b : blocks)
        cache.Release(b);
    // Two fit the bound; the third went back to the heap.
    EXPECT_EQ(cache.keptBytes(), 8000u);
    void* again[3] = {cache.Allocate(4000), cache.Allocate(4000), cache.Allocate(4000)};
    EXPECT_EQ(again[0], blocks[1]);
    EXPECT_EQ(again[1], blocks[0]);
    EXPECT_EQ(cache.keptBytes(), 0u);
    for (void* b : again)
        cache.Release(b);
    EXPECT_EQ(cache.keptBytes(), 8000u);
}

} // namespace

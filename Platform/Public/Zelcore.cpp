/*
 * Wraps malloc and free, and counts allocations down from ZelcoreFailAfter so that a chosen one
 * returns null.
 */
#include "Platform/Public/Zelcore.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<long> gFailAfter{-1};
}

void* ZelcoreAllocate(std::size_t size) noexcept
{
    // After ZelcoreFailAfter(2) three calls see 2, 1 and 0; the third returns null and leaves -1,
    // which switches the injection off.
    long due = gFailAfter.load(std::memory_order_relaxed);
    if (due >= 0) {
        gFailAfter.store(due - 1, std::memory_order_relaxed);
        if (due == 0)
            return nullptr;
    }
    // malloc(0) may return null, which a caller would take for exhausted memory.
    return std::malloc(size ? size : 1);
}

void ZelcoreFree(void* p) noexcept { std::free(p); }

void ZelcoreFailAfter(long count) noexcept { gFailAfter.store(count, std::memory_order_relaxed); }

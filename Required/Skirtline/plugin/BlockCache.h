// The blocks a computation of the services takes from the heap, kept for the
// next one. A run takes a few thousand blocks of a handful of sizes and gives
// them all back at its end; handed to the heap at once, they make it return
// its pages to the system, and the next run faults every page in again. The
// cache keeps the given-back blocks by size up to a bound and hands them out
// again. Not thread-safe: its users hold the service lock.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

namespace skirtline::plugin {

class BlockCache {
public:
    explicit BlockCache(size_t keepBytes) : m_keepBytes(keepBytes) {}
    ~BlockCache();
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;

    // A block of size bytes (16-byte aligned), a kept one when there is one
    // of that size; null when the heap has none.
    void* Allocate(size_t size);
    // Keeps the block while the kept ones stay within the bound, else frees it.
    void Release(void* block);

    size_t keptBytes() const { return m_keptBytes; }

    // The cache of both services, keeping up to 32 MiB between runs.
    static BlockCache& Services();

private:
    std::map<size_t, std::vector<void*>> m_free; // by size, the block's header in front
    size_t m_keepBytes;
    size_t m_keptBytes = 0;
};

} // namespace skirtline::plugin

/*
 * Keeps memory blocks behind handles in one table, with a lock count and discard state for each,
 * and counts their bytes against an optional limit. Every size change moves gInUse by the same
 * amount: growth is reserved before the allocation and given back if that fails, while shrinking
 * is subtracted once it has succeeded. The calls look the handle up first and then hold the
 * block's own mutex while they read or change it. The figures for available memory are separate
 * and do not depend on the blocks.
 */
#include "Platform/Win32/GlobalMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace win32 {

namespace {

struct Block {
    std::mutex mutex;
    // Freed with std::free because the memory comes from malloc, calloc or realloc.
    std::unique_ptr<uint8_t[], decltype(&std::free)> data{nullptr, &std::free};
    size_t size = 0;
    uint32_t locks = 0;
    bool discardable = false;
    bool discarded = false;
};

// Built on first use, so it is ready even for a call made during static initialization.
HandleTable& Table()
{
    static HandleTable table;
    return table;
}

// 0 means no limit.
std::atomic<uint64_t> gLimit{0};
std::atomic<AvailPhysicalMemSource> gAvailSource{nullptr};

// MemAvailable counts the page cache the kernel can drop, which free pages
// alone do not; kernels without it give the free pages.
uint64_t SystemAvailPhysicalMem()
{
    if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
        char line[128];
        unsigned long long kib = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
        std::fclose(f);
        if (found)
            return static_cast<uint64_t>(kib) * 1024u;
    }
    // sysconf answers -1 for a value it does not know; the result is then 0.
    long pages = ::sysconf(_SC_AVPHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
}
std::atomic<uint64_t> gInUse{0};

// Reserves bytes against the limit; false when they do not fit.
bool Reserve(size_t grow)
{
    uint64_t limit = gLimit.load();
    // Adds first and checks afterwards, so two threads cannot both pass on the same remaining
    // room. With a limit of 100 and 80 in use, asking for 30 gives 110 and is taken back.
    uint64_t now = gInUse.fetch_add(grow) + grow;
    if (limit != 0 && now > limit) {
        gInUse.fetch_sub(grow);
        return false;
    }
    return true;
}

uint8_t* Allocate(size_t bytes, bool zero)
{
    // malloc(0) may answer null; a zero-sized block still needs an address.
    void* p = zero ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    return static_cast<uint8_t*>(p);
}

} // namespace

HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes)
{
    if (!Reserve(bytes)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto block = std::make_shared<Block>();
    block->data.reset(Allocate(bytes, (flags & GMEM_ZEROINIT) != 0));
    if (!block->data) {
        gInUse.fetch_sub(bytes);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    block->size = bytes;
    block->discardable = (flags & GMEM_DISCARDABLE) != 0;
    // If the table gives no handle, the local pointer frees the memory on return and only the
    // count must be undone by hand.
    HGLOBAL h = Table().Add(block);
    if (!h) {
        gInUse.fetch_sub(bytes);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t bytes, uint32_t flags)
{
    auto block = Table().Get<Block>(handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard lock(block->mutex);
    // Only the discardable flag changes here; bytes is ignored and the contents stay.
    if (flags & GMEM_MODIFY) {
        block->discardable = (flags & GMEM_DISCARDABLE) != 0;
        return handle;
    }
    // Discarding frees the memory but keeps the handle valid. A later call with a size allocates
    // afresh, since realloc of null acts as malloc.
    if (bytes == 0 && (flags & GMEM_MOVEABLE)) {
        gInUse.fetch_sub(block->size);
        block->data.reset();
        block->size = 0;
        block->discarded = true;
        return handle;
    }
    // Only the growth is reserved: from 100 to 160 bytes asks for 60.
    if (bytes > block->size && !Reserve(bytes - block->size)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    void* moved = std::realloc(block->data.get(), bytes ? bytes : 1);
    // A failed realloc leaves the old memory untouched, so the block keeps its data and size.
    if (!moved) {
        if (bytes > block->size)
            gInUse.fetch_sub(bytes - block->size);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // realloc has already dealt with the old memory, so the pointer is given up without being
    // freed; reset alone would free it a second time.
    block->data.release();
    block->data.reset(static_cast<uint8_t*>(moved));
    // Only the added tail is zeroed. It needs the old size, so block->size is updated after this.
    if (bytes > block->size && (flags & GMEM_ZEROINIT))
        std::memset(block->data.get() + block->size, 0, bytes - block->size);
    if (bytes < block->size)
        gInUse.fetch_sub(block->size - bytes);
    block->size = bytes;
    block->discarded = false;
    return handle;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    auto block = Table().Get<Block>(handle);
    // Release decides who frees: a call whose Release fails must not subtract the bytes again.
    if (!block || !Table().Release(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    // Declared after block, so the mutex is unlocked before this reference to the block goes.
    std::lock_guard lock(block->mutex);
    gInUse.fetch_sub(block->size);
    block->size = 0;
    return 0;
}

void* GlobalLock(HGLOBAL handle)
{
    auto block = Table().Get<Block>(handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::lock_guard lock(block->mutex);
    if (block->discarded || !block->data)
        return nullptr;
    // The count stops at GMEM_LOCKCOUNT, which keeps it out of the flag bits that GlobalFlags puts
    // beside it.
    if (block->locks < GMEM_LOCKCOUNT)
        ++block->locks;
    return block->data.get();
}

bool GlobalUnlock(HGLOBAL handle)
{
    auto block = Table().Get<Block>(handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    std::lock_guard lock(block->mutex);
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return false;
    }
    --block->locks;
    // The last unlock answers false just as a failure does; error 0 tells it from
    // ERROR_NOT_LOCKED.
    SetLastError(0);
    return block->locks != 0;
}

size_t GlobalSize(HGLOBAL handle)
{
    auto block = Table().Get<Block>(handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    std::lock_guard lock(block->mutex);
    return block->size;
}

uint32_t GlobalFlags(HGLOBAL handle)
{
    auto block = Table().Get<Block>(handle);
    if (!block)
        return GMEM_INVALID_HANDLE;
    std::lock_guard lock(block->mutex);
    return block->locks | (block->discarded ? GMEM_DISCARDED : 0) | (block->discardable ? GMEM_DISCARDABLE : 0);
}

HGLOBAL GlobalDiscard(HGLOBAL handle)
{
    return GlobalReAlloc(handle, 0, GMEM_MOVEABLE);
}

uint64_t GetAddressSpaceHeadroom()
{
    rlimit limit{};
    // The maximum stands for no limit, so the minimum taken in GetAvailPhysicalMem then falls to
    // the system's figure.
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    // The first field of statm is the mapped size in pages.
    unsigned long long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(f, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const uint64_t mapped = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096);
    const uint64_t cap = static_cast<uint64_t>(limit.rlim_cur);
    // The limit can be lowered below what is already mapped; that gives 0 instead of wrapping.
    return cap > mapped ? cap - mapped : 0;
}

uint64_t GetAvailPhysicalMem()
{
    AvailPhysicalMemSource source = gAvailSource.load();
    // An installed source replaces both figures; its answer is not capped by the headroom.
    return source ? source() : std::min(SystemAvailPhysicalMem(), GetAddressSpaceHeadroom());
}

void SetAvailPhysicalMemSource(AvailPhysicalMemSource source) { gAvailSource.store(source); }

// Blocks already allocated stay when the limit drops below their total; only new reservations are
// refused.
void SetGlobalMemoryLimit(uint64_t bytes) { gLimit.store(bytes); }
uint64_t GlobalBytesInUse() { return gInUse.load(); }

} // namespace win32

// Memory of the sweep layer: one allocator interface and the allocators behind
// it. Nothing here calls the process heap; the root takes fixed-size chunks
// from its caller's two callbacks within a budget, and pools, zones and
// size classes carve from their parents. A computation is torn down by
// releasing whole zones and pools; single frees only feed free lists. Running
// out anywhere raises `KernelError` 1.
//
// Allocators live inside storage taken from another allocator and are never
// deleted through the heap (the destructor is protected): `release` gives an
// allocator's own storage back to its owner.
#pragma once

#include "Required/Skirtline/kernel/sweep/KernelFailure.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace skirtline::sweep {

class KernelAllocator {
public:
    explicit KernelAllocator(KernelAllocator* parent) : m_parent(parent) {}
    KernelAllocator(const KernelAllocator&) = delete;
    KernelAllocator& operator=(const KernelAllocator&) = delete;

    // Returns the object to its base state.
    virtual void destroy() {}
    // destroy, then gives this object's storage back through owner.free.
    void release(KernelAllocator& owner);
    // One record of the unit size; the base fails with code 4.
    virtual void* allocateUnit();
    // Storage of size bytes; the base fails with code 4. Never null: running
    // out raises code 1.
    virtual void* allocate(size_t size);
    virtual int free(void* pointer);
    // Makes all storage reusable without returning it.
    virtual int rewind();
    // Returns every block to the parent.
    virtual int releaseAll();
    virtual size_t alignment() const;
    // The fixed record size, 0 when sizes vary.
    virtual size_t unitSize() const;
    // Informational; -1 when unknown.
    virtual int64_t bytesInUse() const;
    KernelAllocator* parent() const { return m_parent; }

protected:
    ~KernelAllocator() = default;

private:
    KernelAllocator* m_parent;
};

// Constructs a T in storage taken from `from`.
template <class T, class... Args>
T* makeIn(KernelAllocator& from, Args&&... args)
{
    void* storage = from.allocate(sizeof(T));
    return new (storage) T(std::forward<Args>(args)...);
}

// Header at the start of every chunk; usable space starts at the first
// multiple of the alignment after it.
struct ChunkHeader {
    ChunkHeader* next; // older chunk
    unsigned char* bump;
    unsigned char* end;
};

using ChunkAllocateFn = void* (*)(size_t size, void* user);
using ChunkReleaseFn = void (*)(void* chunk, void* user);

// The root: fixed-size chunks from the caller's callbacks, within a budget.
class CallbackChunkAllocator final : public KernelAllocator {
public:
    // budget <= 0: none. alignment is a power of two, at least 2.
    CallbackChunkAllocator(ChunkAllocateFn allocateFn, ChunkReleaseFn releaseFn, void* user, size_t chunkSize,
                           int64_t budget, size_t alignment);

    // Rounds size to the alignment and bumps in the current chunk, then in the
    // older chunks not yet passed over, then in a new chunk.
    void* allocate(size_t size) override;
    // A new chunk, or null when size does not fit a chunk, the budget would be
    // exceeded, or the callback gives null.
    void* obtainChunk(size_t size);
    int rewind() override;
    int releaseAll() override;
    size_t alignment() const override { return m_alignment; }
    // What the chunks hold from their starts to their bump pointers, kept
    // as they bump: the chunk list is long and cold by the end of a run.
    int64_t bytesInUse() const override { return m_inUse; }
    // a <= 0 selects the maximum alignment; a above it fails the assertion.
    void setAlignment(int64_t a);

    size_t chunkSize() const { return m_chunkSize; }
    int64_t bytesObtained() const { return m_obtained; }

private:
    unsigned char* FirstUsable(ChunkHeader* chunk) const;
    void* BumpIn(ChunkHeader* chunk, size_t size);

    ChunkHeader* m_current = nullptr;
    ChunkHeader* m_newest = nullptr;
    ChunkHeader* m_nextToTry = nullptr;
    size_t m_alignment;
    size_t m_maxAlignment;
    size_t m_chunkSize;
    int64_t m_budget;
    int64_t m_obtained = 0;
    int64_t m_inUse = 0;
    ChunkAllocateFn m_allocateFn;
    ChunkReleaseFn m_releaseFn;
    void* m_user;
};

// Chunk size that holds one page of pageSize bytes at the given alignment.
constexpr size_t chunkSizeForPage(size_t pageSize, size_t alignment)
{
    return (pageSize + alignment - 1) / alignment * alignment + alignment + sizeof(ChunkHeader);
}

// Records of one size; freed units go onto a free list and never back to the
// parent one by one. Unit sizes round up to a multiple of 8 so units keep
// pointer alignment.
class SimplePool final : public KernelAllocator {
public:
    SimplePool(KernelAllocator& parent, size_t unitSize);
    void* allocateUnit() override;
    void* allocate(size_t size) override;
    int free(void* pointer) override;
    size_t alignment() const override { return parent()->alignment(); }
    size_t unitSize() const override { return m_unitSize; }

private:
    size_t m_unitSize;
    void* m_freeList = nullptr;
};

// Fixed-size units carved from blocks of a page pool, without a header per
// block so units keep the block's alignment. Blocks are remembered in index
// areas carved from the blocks themselves.
class BlockPool final : public KernelAllocator {
public:
    // parent: a pool whose unit size is the block size; its alignment must be
    // at least unitSize; the block holds at least two units and at most 32767
    // bytes.
    BlockPool(KernelAllocator& parent, size_t unitSize);
    void* allocateUnit() override;
    void* allocate(size_t size) override;
    int free(void* pointer) override;
    int releaseAll() override;
    size_t alignment() const override { return m_unitSize; }
    size_t unitSize() const override { return m_unitSize; }

private:
    void NewBlock();

    size_t m_unitSize;
    size_t m_blockSize;
    unsigned char* m_carve = nullptr;
    unsigned char* m_carveEnd = nullptr;
    void** m_firstIndex = nullptr;
    void** m_indexSlot = nullptr;
    size_t m_slotsLeft = 0;
    void* m_freeList = nullptr;
};

// Variable-size pieces bumped out of blocks; free does nothing, releaseAll
// gives every block back. Pieces round up to 8 bytes.
class Zone final : public KernelAllocator {
public:
    Zone(KernelAllocator& parent, size_t blockSize = 256);
    void* allocate(size_t size) override;
    int releaseAll() override;
    size_t alignment() const override { return 8; }
    int64_t bytesInUse() const override { return m_inUse; }
    size_t blockSize() const { return m_blockSize; }

private:
    size_t m_blockSize;
    unsigned char* m_block = nullptr;
    unsigned char* m_bump = nullptr;
    unsigned char* m_end = nullptr;
    int64_t m_inUse = 0;
};

// Size classes over a pool of pages: the point arrays of monotone chains.
class SizeClassPool final : public KernelAllocator {
public:
    static constexpr int kMaxClasses = 16;
    // classSizes[k] for k < classes; class k carves from region
    // max(0, k - (classes - regions)), so the small classes share region 0.
    SizeClassPool(KernelAllocator& pagePool, int classes, const size_t* classSizes, int regions);
    void* allocateClass(int k);
    void freeClass(void* unit, int k);
    void* allocateUnit() override;
    void* allocate(size_t size) override;
    int releaseAll() override;
    size_t classSize(int k) const { return m_sizes[k]; }

private:
    int m_classes;
    int m_regions;
    size_t m_pageSize;
    size_t m_sizes[kMaxClasses] = {};
    unsigned char* m_carve[kMaxClasses] = {};
    unsigned char* m_limit[kMaxClasses] = {};
    void* m_free[kMaxClasses] = {};
    void* m_pages = nullptr;
};

// The sweep's classes: 2^k + 1 points of 8 bytes plus 8, for k = 0..10.
inline constexpr int kPointClasses = 11;
inline constexpr int kPointRegions = 7;
size_t pointClassSize(int k);

// A growable array on an allocator (the sweep layer's vector). Growing to e
// elements when the capacity is short makes room for 2e. Checks fail with
// code 0; a null block from the allocator raises code 1.
class KernelVector {
public:
    KernelVector(KernelAllocator& allocator, int32_t elementSize);
    void destroy();
    void expand(int32_t e);
    void* data() const { return m_data; }
    int32_t length() const { return m_length; }
    int32_t capacity() const { return m_capacity; }
    int32_t setLength(int32_t l);

    template <class T>
    T* as() const
    {
        return static_cast<T*>(m_data);
    }

private:
    KernelAllocator* m_allocator;
    int32_t m_elementSize;
    int32_t m_capacity = 0;
    int32_t m_length = 0;
    void* m_data = nullptr;
};

} // namespace skirtline::sweep

// Memory services of the TIFF library: marked heap and object blocks (freed
// only while their mark is intact, so a double or foreign free is harmless),
// and movable memory blocks reached by 32-bit handle. Movable memory is an
// interface so the host layer can supply its own; the default keeps blocks on
// the C heap and honours the discardable flag when told to discard.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tagwell::tiff {

using MemHandle = uint32_t; // 0 is never a block

void* MarkedHeapAlloc(size_t n);
void MarkedHeapFree(void* p);
void* ObjectAlloc(size_t n); // n below 65536
void ObjectFree(void* p);
void ZeroFill(void* p, size_t n);

class MovableMemory {
public:
    virtual ~MovableMemory() = default;
    // A new unlocked block of n bytes (contents unspecified); 0 on failure.
    virtual MemHandle Alloc(size_t n) = 0;
    // The block's bytes, counting one more lock; null when the block is
    // unknown or has been discarded.
    virtual void* Lock(MemHandle h) = 0;
    virtual void Unlock(MemHandle h) = 0;
    virtual void Free(MemHandle h) = 0;
    virtual void SetDiscardable(MemHandle h, bool discardable) = 0;
    virtual bool IsDiscarded(MemHandle h) = 0;
    // Brings a discarded block back at its old size (empty); false on failure.
    virtual bool Revive(MemHandle h) = 0;
    virtual size_t Size(MemHandle h) = 0;
    // Bytes the system could still hand out.
    virtual uint64_t Available() = 0;
};

// The movable memory in use; the default implementation unless replaced.
MovableMemory& GlobalMemory();
// Replaces the movable memory (null restores the default). Only while no
// block is outstanding.
void SetGlobalMemory(MovableMemory* memory);

// The default implementation, exposed so tests can discard blocks the way the
// system would under pressure.
class HeapMovableMemory final : public MovableMemory {
public:
    HeapMovableMemory();
    ~HeapMovableMemory() override;
    MemHandle Alloc(size_t n) override;
    void* Lock(MemHandle h) override;
    void Unlock(MemHandle h) override;
    void Free(MemHandle h) override;
    void SetDiscardable(MemHandle h, bool discardable) override;
    bool IsDiscarded(MemHandle h) override;
    bool Revive(MemHandle h) override;
    size_t Size(MemHandle h) override;
    uint64_t Available() override;
    // Discards every unlocked discardable block; answers how many.
    unsigned DiscardAll();
    // Blocks currently allocated.
    size_t Outstanding() const;

private:
    struct Impl;
    Impl* m_impl;
};

HeapMovableMemory& DefaultMovableMemory();

// Allocates a movable block and locks it: 0x4001 when it cannot be made,
// 0x4002 when it cannot be locked (the block is freed again).
[[nodiscard]] uint16_t GlobalAllocLocked(size_t n, MemHandle* handle, void** data);
uint64_t AvailableMemory();

} // namespace tagwell::tiff

// Marked blocks keep {mark, size} in a 16-byte header so that what follows
// stays aligned; a free checks the mark and clears it first.
#include "Required/Tagwell/tiff/Memory.h"

#include "Platform/Win32/System.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

namespace tagwell::tiff {

namespace {
// Provides three kinds of memory: marked heap blocks, marked object blocks of at most 65535 bytes,
// and blocks reached through handles. A handle's block is locked to get its address, and while
// unlocked and discardable it can be dropped by DiscardAll and brought back by Revive.
// GlobalAllocLocked and AvailableMemory go through GlobalMemory(), which is the memory set by
// SetGlobalMemory or else a default instance. The block map and the global pointer are plain data
// without a mutex, so threads sharing them must be serialised by the caller.
constexpr uint16_t kHeapMark = 0x4D45;
constexpr uint16_t kObjectMark = 0x534D;
constexpr size_t kHeapHeader = 16;
// The mark and size sit in the first 4 bytes; the rest keeps the block
// aligned for any object placed in it.
constexpr size_t kObjectHeader = 16;

// Not owned; null selects DefaultMovableMemory().
MovableMemory* gMemory = nullptr;
} // namespace

void* MarkedHeapAlloc(size_t n)
{
    // Without this, n = SIZE_MAX - 15 would wrap to a request of 0 bytes.
    if (n > SIZE_MAX - kHeapHeader)
        return nullptr;
    auto* p = static_cast<uint8_t*>(std::malloc(n + kHeapHeader));
    if (!p)
        return nullptr;
    const uint16_t mark[2] = {kHeapMark, 0};
    const uint32_t size = static_cast<uint32_t>(n);
    // Bytes 0 to 3 hold the mark and a zero, bytes 4 to 7 the low 32 bits of n; the other eight
    // are left unset.
    std::memcpy(p, mark, 4);
    std::memcpy(p + 4, &size, 4);
    return p + kHeapHeader;
}

void MarkedHeapFree(void* p)
{
    if (!p)
        return;
    // p must come from MarkedHeapAlloc, since the 16 bytes before it are read as the header.
    uint8_t* base = static_cast<uint8_t*>(p) - kHeapHeader;
    uint16_t mark;
    std::memcpy(&mark, base, 2);
    // A block with another mark, such as one from ObjectAlloc, is left alone without any report.
    if (mark != kHeapMark)
        return;
    const uint16_t cleared = 0;
    std::memcpy(base, &cleared, 2);
    std::free(base);
}

void* ObjectAlloc(size_t n)
{
    // The header keeps the size in 16 bits; 65536 would be stored as 0.
    if (n > 0xFFFF)
        return nullptr;
    auto* p = static_cast<uint8_t*>(::operator new(n + kObjectHeader, std::nothrow));
    if (!p)
        return nullptr;
    const uint16_t header[2] = {kObjectMark, static_cast<uint16_t>(n)};
    std::memcpy(p, header, 4);
    return p + kObjectHeader;
}

// Releases raw storage only: no destructor runs, so the object must be destroyed before this call.
void ObjectFree(void* p)
{
    if (!p)
        return;
    uint8_t* base = static_cast<uint8_t*>(p) - kObjectHeader;
    uint16_t mark;
    std::memcpy(&mark, base, 2);
    if (mark != kObjectMark)
        return;
    const uint16_t cleared = 0;
    std::memcpy(base, &cleared, 2);
    ::operator delete(base);
}

void ZeroFill(void* p, size_t n)
{
    if (p && n)
        std::memset(p, 0, n);
}

struct HeapMovableMemory::Impl {
    // data is null exactly while discarded is set; size stays, so that Revive can allocate the
    // same amount again.
    struct Block {
        uint8_t* data = nullptr;
        size_t size = 0;
        unsigned locks = 0;
        bool discardable = false;
        bool discarded = false;
    };
    std::unordered_map<MemHandle, Block> blocks;
    // 0 is never handed out, as Alloc returns it for failure.
    MemHandle next = 1;
};

HeapMovableMemory::HeapMovableMemory() : m_impl(new Impl) {}

HeapMovableMemory::~HeapMovableMemory()
{
    for (auto& [h, b] : m_impl->blocks)
        std::free(b.data);
    delete m_impl;
}

MemHandle HeapMovableMemory::Alloc(size_t n)
{
    // An empty block still gets one byte, so that Lock has a non-null address to return; its
    // recorded size is 0.
    uint8_t* data = static_cast<uint8_t*>(std::malloc(n ? n : 1));
    if (!data)
        return 0;
    MemHandle h = m_impl->next++;
    if (h == 0)
        h = m_impl->next++;
    m_impl->blocks[h] = Impl::Block{data, n, 0, false, false};
    return h;
}

void* HeapMovableMemory::Lock(MemHandle h)
{
    auto it = m_impl->blocks.find(h);
    // A discarded block must go through Revive before it can be locked. Locks nest, and a failed
    // one is not counted.
    if (it == m_impl->blocks.end() || it->second.discarded)
        return nullptr;
    ++it->second.locks;
    return it->second.data;
}

void HeapMovableMemory::Unlock(MemHandle h)
{
    auto it = m_impl->blocks.find(h);
    // A surplus unlock is ignored, which keeps the unsigned count from wrapping.
    if (it != m_impl->blocks.end() && it->second.locks)
        --it->second.locks;
}

void HeapMovableMemory::Free(MemHandle h)
{
    auto it = m_impl->blocks.find(h);
    if (it == m_impl->blocks.end())
        return;
    // The lock count is not consulted: addresses obtained from Lock are invalid from here on.
    std::free(it->second.data);
    m_impl->blocks.erase(it);
}

void HeapMovableMemory::SetDiscardable(MemHandle h, bool discardable)
{
    auto it = m_impl->blocks.find(h);
    if (it != m_impl->blocks.end())
        it->second.discardable = discardable;
}

bool HeapMovableMemory::IsDiscarded(MemHandle h)
{
    auto it = m_impl->blocks.find(h);
    return it != m_impl->blocks.end() && it->second.discarded;
}

bool HeapMovableMemory::Revive(MemHandle h)
{
    auto it = m_impl->blocks.find(h);
    if (it == m_impl->blocks.end())
        return false;
    Impl::Block& b = it->second;
    if (!b.discarded)
        return true;
    // Only the storage returns, under the same handle; the contents are lost and the caller must
    // fill them again. On failure the block stays discarded, so a later call can retry.
    b.data = static_cast<uint8_t*>(std::malloc(b.size ? b.size : 1));
    if (!b.data)
        return false;
    b.discarded = false;
    return true;
}

size_t HeapMovableMemory::Size(MemHandle h)
{
    auto it = m_impl->blocks.find(h);
    return it == m_impl->blocks.end() ? 0 : it->second.size;
}

uint64_t HeapMovableMemory::Available()
{
    win32::MEMORYSTATUSEX status;
    return win32::GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

unsigned HeapMovableMemory::DiscardAll()
{
    unsigned n = 0;
    for (auto& [h, b] : m_impl->blocks) {
        // A locked block is passed over because its address is in use. The map entry stays, so the
        // handle remains valid.
        if (b.discardable && !b.discarded && b.locks == 0) {
            std::free(b.data);
            b.data = nullptr;
            b.discarded = true;
            ++n;
        }
    }
    return n;
}

size_t HeapMovableMemory::Outstanding() const
{
    // Discarded blocks count too, until they are freed.
    return m_impl->blocks.size();
}

HeapMovableMemory& DefaultMovableMemory()
{
    static HeapMovableMemory memory;
    return memory;
}

MovableMemory& GlobalMemory()
{
    return gMemory ? *gMemory : DefaultMovableMemory();
}

void SetGlobalMemory(MovableMemory* memory)
{
    // Handles belong to the memory that made them, so switch only when none are outstanding.
    gMemory = memory;
}

uint16_t GlobalAllocLocked(size_t n, MemHandle* handle, void** data)
{
    *handle = 0;
    *data = nullptr;
    MovableMemory& mem = GlobalMemory();
    const MemHandle h = mem.Alloc(n);
    if (!h)
        return kImNoMemory;
    void* p = mem.Lock(h);
    if (!p) {
        // Given back here because the caller receives no handle on failure.
        mem.Free(h);
        return kImCannotLock;
    }
    *handle = h;
    *data = p;
    // The block is returned with one lock held, which the caller has to release.
    return kImOk;
}

uint64_t AvailableMemory()
{
    return GlobalMemory().Available();
}

} // namespace tagwell::tiff

// The allocators. Every size that could wrap is checked before it is used:
// growth counts and requests fail cleanly instead of allocating less.
#include "Required/Skirtline/kernel/sweep/KernelMemory.h"

#include <cstring>

namespace skirtline::sweep {
namespace {

// Adding to - 1 before the division carries a partial multiple upwards: 100 to a multiple of 64 is
// 163 / 64 * 64 = 128. The assertion keeps that sum from wrapping to a small size.
size_t RoundUp(size_t value, size_t to)
{
    kernelAssert(value <= SIZE_MAX - to);
    return (value + to - 1) / to * to;
}

unsigned char* AlignPointer(unsigned char* p, size_t to)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<unsigned char*>((v + to - 1) / to * to);
}

} // namespace

// The free must come last: owner may write its free-list link over this object, as SimplePool
// does. releaseAll is not called here, so a caller that wants the blocks back with the parent
// calls it first.
void KernelAllocator::release(KernelAllocator& owner)
{
    destroy();
    owner.free(this);
}

void* KernelAllocator::allocateUnit()
{
    kernelUnimplemented();
}

void* KernelAllocator::allocate(size_t)
{
    kernelUnimplemented();
}

// Allocators that do not override this, such as Zone and the chunk root, ignore single frees and
// still report 1.
int KernelAllocator::free(void*)
{
    return 1;
}

int KernelAllocator::rewind()
{
    return 1;
}

int KernelAllocator::releaseAll()
{
    return 1;
}

size_t KernelAllocator::alignment() const
{
    return 1;
}

// Zone reads 0 as leave to choose its own block size, while BlockPool's constructor fails on it.
size_t KernelAllocator::unitSize() const
{
    return 0;
}

int64_t KernelAllocator::bytesInUse() const
{
    return -1;
}

// CallbackChunkAllocator

CallbackChunkAllocator::CallbackChunkAllocator(ChunkAllocateFn allocateFn, ChunkReleaseFn releaseFn, void* user,
                                               size_t chunkSize, int64_t budget, size_t alignment)
    : KernelAllocator(nullptr), m_alignment(alignment < 2 ? 2 : alignment), m_maxAlignment(m_alignment),
      m_chunkSize(chunkSize), m_budget(budget), m_allocateFn(allocateFn), m_releaseFn(releaseFn), m_user(user)
{
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 96 & 95 is 64.
    kernelAssert((m_alignment & (m_alignment - 1)) == 0);
    kernelAssert(chunkSize > sizeof(ChunkHeader));
}

unsigned char* CallbackChunkAllocator::FirstUsable(ChunkHeader* chunk) const
{
    return AlignPointer(reinterpret_cast<unsigned char*>(chunk + 1), m_alignment);
}

void* CallbackChunkAllocator::BumpIn(ChunkHeader* chunk, size_t size)
{
    unsigned char* start = AlignPointer(chunk->bump, m_alignment);
    // Aligning can carry start past the end, so that is tested first; the negative difference
    // would otherwise turn into a huge size_t and pass as room.
    if (start > chunk->end || static_cast<size_t>(chunk->end - start) < size)
        return nullptr;
    // Counted from the old bump pointer, so the alignment gap is included as well as the piece.
    m_inUse += (start + size) - chunk->bump;
    chunk->bump = start + size;
    return start;
}

void* CallbackChunkAllocator::allocate(size_t size)
{
    const size_t rounded = RoundUp(size == 0 ? 1 : size, m_alignment);
    while (m_current != nullptr) {
        if (void* p = BumpIn(m_current, rounded))
            return p;
        // Older chunks are tried once each until the next rewind.
        m_current = m_nextToTry;
        if (m_nextToTry != nullptr)
            m_nextToTry = m_nextToTry->next;
    }
    // The chunk is asked for with the size as given: one that fits the chunk
    // but not its aligned space fails the assertion below.
    auto* chunk = static_cast<ChunkHeader*>(obtainChunk(size == 0 ? 1 : size));
    if (chunk == nullptr)
        kernelRaise(kKernelOutOfMemory);
    chunk->next = m_newest;
    chunk->bump = FirstUsable(chunk);
    // The header and the padding after it count as in use from the start. With a chunk on a
    // 64-byte boundary and alignment 64, that is 64 bytes before the first piece.
    m_inUse += chunk->bump - reinterpret_cast<unsigned char*>(chunk);
    chunk->end = reinterpret_cast<unsigned char*>(chunk) + m_chunkSize;
    m_newest = chunk;
    m_current = chunk;
    m_nextToTry = nullptr;
    void* p = BumpIn(chunk, rounded);
    // Fits the chunk's size but not its aligned space.
    kernelAssert(p != nullptr);
    return p;
}

void* CallbackChunkAllocator::obtainChunk(size_t size)
{
    // The constructor asserts that a chunk is larger than its header, so this subtraction cannot
    // wrap.
    if (size > m_chunkSize - sizeof(ChunkHeader))
        return nullptr;
    // Whole chunks are charged, however little of them is used. With 1024-byte chunks and a budget
    // of 2048, the third would make 3072 and is refused without calling the callback.
    if (m_budget > 0 && m_obtained + static_cast<int64_t>(m_chunkSize) > m_budget)
        return nullptr;
    void* chunk = m_allocateFn(m_chunkSize, m_user);
    if (chunk == nullptr)
        return nullptr;
    m_obtained += static_cast<int64_t>(m_chunkSize);
    return chunk;
}

// Keeps every chunk and its charge against the budget, but all pieces handed out before become
// invalid, including any blocks that pools or zones still hold from here.
int CallbackChunkAllocator::rewind()
{
    m_inUse = 0;
    for (ChunkHeader* c = m_newest; c != nullptr; c = c->next) {
        c->bump = FirstUsable(c);
        m_inUse += c->bump - reinterpret_cast<unsigned char*>(c);
    }
    m_current = m_newest;
    m_nextToTry = m_newest != nullptr ? m_newest->next : nullptr;
    return 1;
}

int CallbackChunkAllocator::releaseAll()
{
    ChunkHeader* c = m_newest;
    while (c != nullptr) {
        // The link lives inside the chunk, so it is read before the callback takes the memory
        // away.
        ChunkHeader* next = c->next;
        m_releaseFn(c, m_user);
        c = next;
    }
    m_newest = m_current = m_nextToTry = nullptr;
    m_obtained = 0;
    m_inUse = 0;
    return 1;
}


void CallbackChunkAllocator::setAlignment(int64_t a)
{
    const size_t want = a <= 0 ? m_maxAlignment : static_cast<size_t>(a);
    kernelAssert(want <= m_maxAlignment && (want & (want - 1)) == 0);
    // Raising the alignment moves the bump pointer at once and counts the gap: an offset of 224
    // becomes 256 for 64, adding 32. The result may lie past the chunk's end, which BumpIn checks
    // for. Lowering moves nothing.
    if (want > m_alignment && m_current != nullptr) {
        unsigned char* aligned = AlignPointer(m_current->bump, want);
        m_inUse += aligned - m_current->bump;
        m_current->bump = aligned;
    }
    m_alignment = want < 2 ? 2 : want;
}

// SimplePool

SimplePool::SimplePool(KernelAllocator& parent, size_t unitSize)
    : KernelAllocator(&parent), m_unitSize(RoundUp(unitSize < sizeof(void*) ? sizeof(void*) : unitSize, 8))
{
    kernelAssert(unitSize > 3);
}

void* SimplePool::allocateUnit()
{
    if (m_freeList != nullptr) {
        void* p = m_freeList;
        // A free unit holds the link to the next one in its first bytes, which is why units are
        // never smaller than a pointer.
        std::memcpy(&m_freeList, p, sizeof(void*));
        return p;
    }
    return parent()->allocate(m_unitSize);
}

void* SimplePool::allocate(size_t size)
{
    // Any size that rounds to the unit is accepted: a pool of 24 takes 17 to 24 and fails on 32.
    kernelAssert(RoundUp(size < sizeof(void*) ? sizeof(void*) : size, 8) == m_unitSize);
    return allocateUnit();
}

// The link overwrites the start of the unit's contents. A unit must be freed once only, since a
// second free in a row would link it to itself and hand it out repeatedly.
int SimplePool::free(void* pointer)
{
    if (pointer == nullptr)
        return 1;
    std::memcpy(pointer, &m_freeList, sizeof(void*));
    m_freeList = pointer;
    return 1;
}

// BlockPool

BlockPool::BlockPool(KernelAllocator& parent, size_t unitSize)
    : KernelAllocator(&parent), m_unitSize(unitSize), m_blockSize(parent.unitSize())
{
    kernelAssert(unitSize >= 2 * sizeof(void*) && unitSize % sizeof(void*) == 0);
    kernelAssert(m_blockSize >= 2 * unitSize && m_blockSize <= 32767);
    // Blocks carry no header, so units inherit their alignment: 128-byte units in a 128-aligned
    // block start at offsets 0, 128, 256 and so on.
    kernelAssert(parent.alignment() >= unitSize);
}

void BlockPool::NewBlock()
{
    // Taken before any field changes, so if the parent raises, the pool is still as it was.
    auto* block = static_cast<unsigned char*>(parent()->allocateUnit());
    unsigned char* carve = block;
    if (m_slotsLeft == 0) {
        // The block records itself in the last slot of the old index area (or
        // as the first area), and its first unit becomes the next index area.
        if (m_indexSlot == nullptr)
            m_firstIndex = reinterpret_cast<void**>(block);
        else
            *m_indexSlot = block;
        m_indexSlot = reinterpret_cast<void**>(block);
        // With 128-byte units and 8-byte pointers an area has 16 slots: 15 for data blocks and one
        // for the link.
        const size_t slots = m_unitSize / sizeof(void*);
        // releaseAll takes the first null slot as the end of the list, so unused slots must be
        // zero.
        std::memset(block, 0, m_unitSize);
        m_slotsLeft = slots - 1; // the last slot links the next area
        carve = block + m_unitSize;
    } else {
        *m_indexSlot = block;
        // After the last data slot is filled this points at the link slot, where the next index
        // block is stored.
        ++m_indexSlot;
        --m_slotsLeft;
    }
    m_carve = carve;
    m_carveEnd = block + m_blockSize;
}

void* BlockPool::allocateUnit()
{
    if (m_freeList != nullptr) {
        void* p = m_freeList;
        std::memcpy(&m_freeList, p, sizeof(void*));
        return p;
    }
    // A block holds at least two units, so even an index block has room.
    if (m_carve == nullptr || static_cast<size_t>(m_carveEnd - m_carve) < m_unitSize)
        NewBlock();
    void* p = m_carve;
    m_carve += m_unitSize;
    return p;
}

void* BlockPool::allocate(size_t size)
{
    kernelAssert(size == m_unitSize);
    return allocateUnit();
}

int BlockPool::free(void* pointer)
{
    if (pointer == nullptr)
        return 1;
    std::memcpy(pointer, &m_freeList, sizeof(void*));
    m_freeList = pointer;
    return 1;
}

int BlockPool::releaseAll()
{
    // Each area: data blocks in its slots up to the last, which links the next
    // area; the area's own block goes back after its slots.
    const size_t slots = m_unitSize / sizeof(void*);
    void** area = m_firstIndex;
    while (area != nullptr) {
        // Slots [0, slots - 1) name data blocks, the last one the next area.
        void** next = nullptr;
        bool ended = false;
        for (size_t i = 0; i + 1 < slots; ++i) {
            if (area[i] == nullptr) {
                ended = true;
                break;
            }
            // The parent's free may overwrite the first bytes of what it gets, so the area itself,
            // still being read, must go back only after its slots and link have been read.
            parent()->free(area[i]);
        }
        if (!ended)
            next = static_cast<void**>(area[slots - 1]);
        parent()->free(area);
        area = next;
    }
    m_firstIndex = m_indexSlot = nullptr;
    m_slotsLeft = 0;
    m_carve = m_carveEnd = nullptr;
    // The free units lie inside the returned blocks, so keeping the list would hand out memory the
    // parent owns again.
    m_freeList = nullptr;
    return 1;
}

// Zone

Zone::Zone(KernelAllocator& parent, size_t blockSize) : KernelAllocator(&parent)
{
    const size_t unit = parent.unitSize();
    if (unit != 0) {
        // A parent with fixed units accepts only its own size in allocate, so the requested
        // blockSize is ignored.
        m_blockSize = unit;
    } else {
        const size_t g = parent.alignment();
        if (g <= 1)
            m_blockSize = blockSize;
        else if (g < blockSize)
            m_blockSize = g * (blockSize / g + 1);
        else
            m_blockSize = g;
    }
    kernelAssert(m_blockSize > 2 * sizeof(void*));
}

void* Zone::allocate(size_t size)
{
    const size_t rounded = RoundUp(size == 0 ? 1 : size, 8);
    // One pointer at the start of each block is the link, so a 256-byte block takes pieces up to
    // 248 bytes.
    kernelAssert(rounded <= m_blockSize - sizeof(void*));
    if (m_block == nullptr || static_cast<size_t>(m_end - m_bump) < rounded) {
        auto* block = static_cast<unsigned char*>(parent()->allocate(m_blockSize));
        // Links to the previous block; the first block stores null, which ends the walk in
        // releaseAll. Whatever was left in the previous block is not used again.
        std::memcpy(block, &m_block, sizeof(void*));
        m_block = block;
        m_bump = block + sizeof(void*);
        m_end = block + m_blockSize;
    }
    void* p = m_bump;
    m_bump += rounded;
    m_inUse += static_cast<int64_t>(rounded);
    return p;
}

int Zone::releaseAll()
{
    unsigned char* b = m_block;
    while (b != nullptr) {
        unsigned char* previous = nullptr;
        std::memcpy(&previous, b, sizeof(void*));
        parent()->free(b);
        b = previous;
    }
    m_block = m_bump = m_end = nullptr;
    m_inUse = 0;
    return 1;
}

// SizeClassPool

SizeClassPool::SizeClassPool(KernelAllocator& pagePool, int classes, const size_t* classSizes, int regions)
    : KernelAllocator(&pagePool), m_classes(classes), m_regions(regions), m_pageSize(pagePool.unitSize())
{
    kernelAssert(classes > 0 && classes <= kMaxClasses && regions > 0 && regions <= classes);
    for (int k = 0; k < classes; ++k) {
        m_sizes[k] = RoundUp(classSizes[k], 8);
        kernelAssert(m_pageSize >= m_sizes[k] + sizeof(void*));
    }
}

void* SizeClassPool::allocateClass(int k)
{
    kernelAssert(k >= 0 && k < m_classes);
    if (m_free[k] != nullptr) {
        void* p = m_free[k];
        std::memcpy(&m_free[k], p, sizeof(void*));
        return p;
    }
    const int shared = m_classes - m_regions;
    // With 11 classes and 7 regions, shared is 4: classes 0 to 4 use region 0, class 5 region 1
    // and class 10 region 6.
    const int region = k - shared < 0 ? 0 : k - shared;
    const size_t size = m_sizes[k];
    if (m_carve[region] == nullptr || static_cast<size_t>(m_limit[region] - m_carve[region]) < size) {
        auto* page = static_cast<unsigned char*>(parent()->allocateUnit());
        std::memcpy(page, &m_pages, sizeof(void*));
        m_pages = page;
        m_carve[region] = page + sizeof(void*);
        m_limit[region] = page + m_pageSize;
    }
    void* p = m_carve[region];
    m_carve[region] += size;
    return p;
}

// k must be the class the unit was allocated with; under a larger class it would later be handed
// out too short.
void SizeClassPool::freeClass(void* unit, int k)
{
    kernelAssert(k >= 0 && k < m_classes && unit != nullptr);
    std::memcpy(unit, &m_free[k], sizeof(void*));
    m_free[k] = unit;
}

void* SizeClassPool::allocateUnit()
{
    kernelUnimplemented();
}

void* SizeClassPool::allocate(size_t)
{
    kernelUnimplemented();
}

int SizeClassPool::releaseAll()
{
    void* page = m_pages;
    while (page != nullptr) {
        void* next = nullptr;
        std::memcpy(&next, page, sizeof(void*));
        parent()->free(page);
        page = next;
    }
    m_pages = nullptr;
    for (int k = 0; k < kMaxClasses; ++k) {
        m_carve[k] = m_limit[k] = nullptr;
        m_free[k] = nullptr;
    }
    return 1;
}

// Class 3 gives 64 + 8 = 72 bytes, room for nine 8-byte points.
size_t pointClassSize(int k)
{
    return (static_cast<size_t>(8) << k) + 8;
}

// KernelVector

KernelVector::KernelVector(KernelAllocator& allocator, int32_t elementSize)
    : m_allocator(&allocator), m_elementSize(elementSize)
{
    kernelAssert(elementSize > 0);
}

void KernelVector::destroy()
{
    if (m_capacity != 0)
        m_allocator->free(m_data);
    m_data = nullptr;
    m_capacity = m_length = 0;
}

void KernelVector::expand(int32_t e)
{
    kernelAssert(e >= 0);
    if (m_capacity >= e)
        return;
    // 2e elements of the element size, checked before anything is asked for.
    kernelAssert(e <= INT32_MAX / 2);
    const int64_t capacity = 2 * static_cast<int64_t>(e);
    kernelAssert(capacity <= static_cast<int64_t>(SIZE_MAX / static_cast<size_t>(m_elementSize)));
    const size_t bytes = static_cast<size_t>(capacity) * static_cast<size_t>(m_elementSize);
    void* data = m_allocator->allocate(bytes);
    if (data == nullptr)
        kernelRaise(kKernelOutOfMemory);
    if (m_data != nullptr) {
        // Only the first m_length elements survive, copied as raw bytes, so element types must
        // allow that. Pointers into the old array are invalid afterwards.
        std::memcpy(data, m_data, static_cast<size_t>(m_length) * static_cast<size_t>(m_elementSize));
        m_allocator->free(m_data);
    }
    m_data = data;
    m_capacity = static_cast<int32_t>(capacity);
}

// Added elements are not initialised, and shrinking keeps the capacity. From empty, length 5 gives
// capacity 10, so a later 7 does not reallocate.
int32_t KernelVector::setLength(int32_t l)
{
    kernelAssert(l >= 0);
    expand(l);
    m_length = l;
    return l;
}

} // namespace skirtline::sweep

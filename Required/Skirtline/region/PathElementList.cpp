// The path element list. A chunk: [reference count][header link: 4, back
// address, 4][element space][spare]; the element space of the first chunk
// is the list's `first`. Addresses inside the words are copied bytewise:
// they need not be 8-aligned there.
#include "Required/Skirtline/region/PathElementList.h"

#include <atomic>
#include <cstring>
#include <new>

namespace skirtline::region {
namespace {

std::atomic<int64_t> gChunks{0};

constexpr size_t kLinkSize = 16;

unsigned char* ChunkOf(int32_t* space)
{
    return reinterpret_cast<unsigned char*>(space) - PathElementList::kHeaderSize;
}

int32_t* RefCount(int32_t* space)
{
    return reinterpret_cast<int32_t*>(ChunkOf(space));
}

// The header link sits right before the element space.
unsigned char* HeaderLink(int32_t* space)
{
    return reinterpret_cast<unsigned char*>(space) - kLinkSize;
}

void WriteLink(unsigned char* at, const void* address)
{
    const int32_t kind = kLinkElement;
    std::memcpy(at, &kind, 4);
    std::memcpy(at + 4, &address, 8);
    std::memcpy(at + 12, &kind, 4);
}

unsigned char* LinkAddress(const unsigned char* at)
{
    unsigned char* p = nullptr;
    std::memcpy(&p, at + 4, 8);
    return p;
}

int32_t* NewChunk()
{
    auto* chunk = static_cast<unsigned char*>(::operator new(PathElementList::kChunkSize));
    ++gChunks;
    return reinterpret_cast<int32_t*>(chunk + PathElementList::kHeaderSize);
}

void FreeChunk(int32_t* space)
{
    ::operator delete(ChunkOf(space));
    --gChunks;
}

} // namespace

static_assert(sizeof(void*) == 8, "links hold a 64-bit address");

size_t elementSize(int32_t kind)
{
    switch (kind) {
    case kMoveElement:
        return 16;
    case kLineElement:
        return 20;
    case kCurveElement:
        return 36;
    case kCloseElement:
        return 8;
    case kLinkElement:
        return kLinkSize;
    default:
        return 0;
    }
}

int64_t PathElementList::chunksAlive()
{
    return gChunks.load();
}

int32_t PathElementList::shareCount() const
{
    return m_first != nullptr ? *RefCount(m_first) : 0;
}

void PathElementList::share(const PathElementList& other)
{
    m_attribute = other.m_attribute;
    m_first = other.m_first;
    m_start = other.m_start;
    m_end = other.m_end;
    m_limit = other.m_limit;
    if (m_first != nullptr)
        ++*RefCount(m_first);
}

void PathElementList::assign(const PathElementList& other)
{
    if (m_first != nullptr && m_first == other.m_first)
        return;
    release();
    share(other);
}

void PathElementList::swap(PathElementList& other) noexcept
{
    std::swap(m_attribute, other.m_attribute);
    std::swap(m_first, other.m_first);
    std::swap(m_start, other.m_start);
    std::swap(m_end, other.m_end);
    std::swap(m_limit, other.m_limit);
}

void PathElementList::clear()
{
    release();
    m_first = m_start = m_end = m_limit = nullptr;
}

const int32_t* PathElementList::next(const int32_t* it) const
{
    it = reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(it) + elementSize(*it));
    if (it != m_end && *it == kLinkElement)
        it = reinterpret_cast<const int32_t*>(LinkAddress(reinterpret_cast<const unsigned char*>(it)) + kLinkSize);
    return it;
}

void PathElementList::Unshare()
{
    PathElementList fresh(m_attribute);
    for (const int32_t* it = begin(); it != end(); it = next(it))
        fresh.append(*it, it + 1);
    swap(fresh);
    // fresh now holds the old reference and gives it up as it goes.
}

void PathElementList::MakeRoom(size_t n)
{
    if (m_first != nullptr && *RefCount(m_first) > 1)
        Unshare();
    if (m_first != nullptr && static_cast<size_t>(reinterpret_cast<unsigned char*>(m_limit) -
                                                  reinterpret_cast<unsigned char*>(m_end)) >= n)
        return;
    int32_t* space = NewChunk();
    if (m_first == nullptr) {
        m_first = space;
        *RefCount(space) = 1;
        WriteLink(HeaderLink(space), nullptr);
    } else {
        *RefCount(space) = 0;
        // Back to where the forward link sits; forward to the new header link.
        WriteLink(HeaderLink(space), m_end);
        WriteLink(reinterpret_cast<unsigned char*>(m_end), HeaderLink(space));
    }
    m_start = m_end = space;
    m_limit = reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(space) + kSpaceSize);
}

void PathElementList::append(int32_t kind, const int32_t* coordinates)
{
    const size_t size = elementSize(kind);
    if (size == 0 || kind == kLinkElement)
        return;
    MakeRoom(size);
    int32_t* w = m_end;
    w[0] = kind;
    switch (kind) {
    case kMoveElement:
        w[1] = coordinates[0];
        w[2] = coordinates[1];
        w[3] = kMoveElement;
        break;
    case kLineElement:
        w[1] = coordinates[0];
        w[2] = coordinates[1];
        w[3] = 1;
        w[4] = kLineElement;
        break;
    case kCurveElement:
        std::memcpy(w + 1, coordinates, 6 * sizeof(int32_t));
        w[7] = 1;
        w[8] = kCurveElement;
        break;
    default:
        w[1] = kCloseElement;
        break;
    }
    m_end = reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(w) + size);
}

void PathElementList::release()
{
    if (m_first == nullptr)
        return;
    if (--*RefCount(m_first) > 0) {
        m_first = m_start = m_end = m_limit = nullptr;
        return;
    }
    // Last chunk first: each header link names the forward link in the
    // chunk before, from which the walk goes back over every element by the
    // size its last word names, to that chunk's own header link.
    int32_t* space = m_start;
    while (space != m_first) {
        unsigned char* back = LinkAddress(HeaderLink(space));
        if (back == nullptr || LinkAddress(back) != HeaderLink(space))
            break; // not a list this code wrote: leave it rather than follow it
        unsigned char* at = back;
        for (;;) {
            int32_t last;
            std::memcpy(&last, at - 4, 4);
            if (last == kLinkElement) {
                at -= kLinkSize; // the previous chunk's header link
                break;
            }
            at -= elementSize(last);
        }
        FreeChunk(space);
        space = reinterpret_cast<int32_t*>(at + kLinkSize);
    }
    FreeChunk(m_first);
    m_first = m_start = m_end = m_limit = nullptr;
}

} // namespace skirtline::region

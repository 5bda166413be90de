#include "Required/Skirtline/plugin/BlockCache.h"

#include <new>

namespace skirtline::plugin {
namespace {

// Each block carries its size in front, in a header that keeps the block at
// the heap's alignment.
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

size_t& SizeOf(void* base)
{
    return *static_cast<size_t*>(base);
}

} // namespace

BlockCache::~BlockCache()
{
    for (auto& [size, blocks] : m_free) {
        for (void* base : blocks)
            ::operator delete(base);
    }
}

void* BlockCache::Allocate(size_t size)
{
    void* base = nullptr;
    if (auto it = m_free.find(size); it != m_free.end() && !it->second.empty()) {
        base = it->second.back();
        it->second.pop_back();
        m_keptBytes -= size;
    } else {
        base = ::operator new(kHeader + size, std::nothrow);
        if (base == nullptr)
            return nullptr;
        SizeOf(base) = size;
    }
    return static_cast<unsigned char*>(base) + kHeader;
}

void BlockCache::Release(void* block)
{
    if (block == nullptr)
        return;
    void* base = static_cast<unsigned char*>(block) - kHeader;
    const size_t size = SizeOf(base);
    if (m_keptBytes + size <= m_keepBytes) {
        try {
            m_free[size].push_back(base);
            m_keptBytes += size;
            return;
        } catch (const std::bad_alloc&) {
            // No room to note it: the heap takes it back.
        }
    }
    ::operator delete(base);
}

BlockCache& BlockCache::Services()
{
    static BlockCache cache(32u << 20);
    return cache;
}

} // namespace skirtline::plugin

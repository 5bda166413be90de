// Shared pieces of the sweep layer's tests, fuzzer and benchmark: a root
// allocator over the C heap that counts its chunks, a sink that records what
// it receives, and helpers that feed polygons to a region builder.
#pragma once

#include "Required/Skirtline/kernel/sweep/RegionBuilder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace skirtline::sweep::test {

struct HeapChunks {
    int64_t live = 0;
    int64_t obtained = 0;
    int64_t failAfter = -1; // refuse chunks once this many were handed out

    static void* Allocate(size_t size, void* user)
    {
        auto* self = static_cast<HeapChunks*>(user);
        if (self->failAfter >= 0 && self->obtained >= self->failAfter)
            return nullptr;
        void* p = std::aligned_alloc(kRootAlignment, (size + kRootAlignment - 1) / kRootAlignment * kRootAlignment);
        if (p != nullptr) {
            ++self->live;
            ++self->obtained;
        }
        return p;
    }
    static void Release(void* p, void* user)
    {
        --static_cast<HeapChunks*>(user)->live;
        std::free(p);
    }
};

// A root for one builder; releases every chunk when it goes.
class TestRoot {
public:
    explicit TestRoot(int64_t budget = 0)
        : m_root(&HeapChunks::Allocate, &HeapChunks::Release, &m_chunks, kRootChunkSize, budget, kRootAlignment)
    {
    }
    ~TestRoot() { m_root.releaseAll(); }
    CallbackChunkAllocator& root() { return m_root; }
    HeapChunks& chunks() { return m_chunks; }

private:
    HeapChunks m_chunks;
    CallbackChunkAllocator m_root;
};

// Storage of any size on the C heap that free gives back, counting the
// blocks still out.
class HeapAllocator final : public KernelAllocator {
public:
    HeapAllocator() : KernelAllocator(nullptr) {}
    void* allocate(size_t size) override
    {
        void* p = std::malloc(size);
        if (p == nullptr)
            kernelRaise(kKernelOutOfMemory);
        ++m_live;
        return p;
    }
    int free(void* p) override
    {
        if (p != nullptr) {
            --m_live;
            std::free(p);
        }
        return 1;
    }
    size_t alignment() const override { return 16; }
    int64_t live() const { return m_live; }

private:
    int64_t m_live = 0;
};

// Point storage for monotone chains made outside a sweep.
struct ChainStorage {
    ChainStorage()
    {
        for (int k = 0; k < kPointClasses; ++k)
            sizes[k] = pointClassSize(k);
        classes = new (classStorage) SizeClassPool(pages, kPointClasses, sizes, kPointRegions);
        context = ChainContext{classes, 0.25};
    }
    ~ChainStorage() { classes->releaseAll(); }
    TestRoot root;
    SimplePool pages{root.root(), kPageSize};
    size_t sizes[kPointClasses];
    alignas(SizeClassPool) unsigned char classStorage[sizeof(SizeClassPool)];
    SizeClassPool* classes = nullptr;
    ChainContext context;
};

// One sink call.
struct SinkCall {
    enum Kind { kBeginPath, kEndPath, kBeginArea, kEndArea, kMoveTo, kLineTo, kCurveTo, kClosePath } kind;
    IntPoint p[3];
    PathRecord record;
};

class RecordingSink final : public PathSink {
public:
    void BeginPath(const PathRecord& r) override { calls.push_back({SinkCall::kBeginPath, {}, r}); }
    void EndPath(const PathRecord& r) override { calls.push_back({SinkCall::kEndPath, {}, r}); }
    void BeginArea(const PathRecord& r) override { calls.push_back({SinkCall::kBeginArea, {}, r}); }
    void EndArea(const PathRecord& r) override { calls.push_back({SinkCall::kEndArea, {}, r}); }
    void MoveTo(IntPoint a, const PathRecord& r) override { calls.push_back({SinkCall::kMoveTo, {a, {}, {}}, r}); }
    void LineTo(IntPoint a, const PathRecord& r) override { calls.push_back({SinkCall::kLineTo, {a, {}, {}}, r}); }
    void CurveTo(IntPoint a, IntPoint b, IntPoint c, const PathRecord& r) override
    {
        calls.push_back({SinkCall::kCurveTo, {a, b, c}, r});
    }
    void ClosePath(const PathRecord& r) override { calls.push_back({SinkCall::kClosePath, {}, r}); }

    // "M C C L Z" style summary of the calls' kinds.
    std::string Shape() const
    {
        static const char kLetters[] = {'P', 'p', 'A', 'a', 'M', 'L', 'C', 'Z'};
        std::string s;
        for (const SinkCall& c : calls)
            s += kLetters[c.kind];
        return s;
    }
    std::vector<SinkCall> calls;
};

using Polygon = std::vector<IntPoint>;

// One path of closed polygons under a fill rule.
inline void AddPolygons(RegionBuilder& b, const std::vector<Polygon>& polygons, int32_t fillRule, int32_t value = 1)
{
    b.beginPath(value, fillRule, 0);
    for (const Polygon& poly : polygons) {
        if (poly.empty())
            continue;
        b.moveto(poly[0].x, poly[0].y);
        for (size_t i = 1; i < poly.size(); ++i)
            b.lineto(poly[i].x, poly[i].y, static_cast<int32_t>(i));
        b.closepath(0, 0);
    }
    b.endPath();
}

inline Polygon Square(int32_t x, int32_t y, int32_t size)
{
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

// The cycles a sink received, as polygons of their piece ends.
inline std::vector<Polygon> Cycles(const RecordingSink& sink)
{
    std::vector<Polygon> out;
    for (const SinkCall& c : sink.calls) {
        if (c.kind == SinkCall::kMoveTo)
            out.push_back({c.p[0]});
        else if (c.kind == SinkCall::kCurveTo || c.kind == SinkCall::kLineTo)
            out.back().push_back(c.kind == SinkCall::kCurveTo ? c.p[2] : c.p[0]);
    }
    for (Polygon& p : out) {
        if (p.size() > 1 && p.back() == p.front())
            p.pop_back();
    }
    return out;
}

// Twice the signed area of a polygon.
inline int64_t TwiceArea(const Polygon& p)
{
    int64_t a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const IntPoint u = p[i], v = p[(i + 1) % p.size()];
        a += int64_t{u.x} * v.y - int64_t{v.x} * u.y;
    }
    return a;
}

} // namespace skirtline::sweep::test

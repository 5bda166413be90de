// The region builder resolving 10,000-vertex polygons beside Clipper's
// SimplifyPolygon on the same input and fill rule: BM_Resolve/<input>/ours
// and .../clipper, vertices processed per second, and the peak heap each
// needed (every allocation of the binary goes through the counting operator
// new below; the builder's chunks come from it too). bench_ratios.py turns
// the JSON into ratios.
#include "Required/Skirtline/kernel/sweep/RegionBuilder.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

std::atomic<int64_t> gCurrent{0};
std::atomic<int64_t> gPeak{0};

void Count(int64_t bytes)
{
    const int64_t now = gCurrent.fetch_add(bytes) + bytes;
    int64_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

} // namespace

// A size header in front of every block, so frees can be counted.
void* operator new(size_t size)
{
    auto* p = static_cast<int64_t*>(std::malloc(size + 16));
    if (p == nullptr)
        throw std::bad_alloc();
    p[0] = static_cast<int64_t>(size);
    Count(static_cast<int64_t>(size));
    return p + 2;
}

void operator delete(void* p) noexcept
{
    if (p == nullptr)
        return;
    int64_t* block = static_cast<int64_t*>(p) - 2;
    Count(-block[0]);
    std::free(block);
}

void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}

namespace {

using namespace skirtline::sweep;

constexpr int kVertices = 10000;

// A star of random radii: simple when the angles keep their order, tangled
// where neighbouring vertices swap angles.
std::vector<IntPoint> Star(int n, double jitter, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> radius(0.4, 1.0), noise(-jitter, jitter);
    std::vector<IntPoint> p;
    for (int i = 0; i < n; ++i) {
        const double a = (i + noise(rng)) * 2 * M_PI / n;
        const double r = radius(rng) * 1e7;
        p.push_back({static_cast<int32_t>(r * std::cos(a)), static_cast<int32_t>(r * std::sin(a))});
    }
    return p;
}

int VertexCount()
{
    return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr ? 500 : kVertices;
}

// Chunks for the builder from the counted heap, aligned for its slot nodes.
void* ChunkAllocate(size_t size, void*)
{
    void* raw = operator new(size + kRootAlignment);
    auto aligned = (reinterpret_cast<uintptr_t>(raw) + sizeof(void*) + kRootAlignment - 1) & ~(kRootAlignment - 1);
    reinterpret_cast<void**>(aligned)[-1] = raw;
    return reinterpret_cast<void*>(aligned);
}

void ChunkRelease(void* chunk, void*)
{
    operator delete(static_cast<void**>(chunk)[-1]);
}

void Ours(benchmark::State& state, double jitter)
{
    const std::vector<IntPoint> input = Star(VertexCount(), jitter, 7);
    size_t regions = 0;
    gPeak = gCurrent.load();
    const int64_t base = gCurrent.load();
    for (auto _ : state) {
        CallbackChunkAllocator root(&ChunkAllocate, &ChunkRelease, nullptr, kRootChunkSize, 0, kRootAlignment);
        RegionBuilder* b = RegionBuilder::create(root, 1.0, 0.25);
        b->setCallbacks(nullptr);
        b->beginPath(1, kFillNonZero, 0);
        b->moveto(input[0].x, input[0].y);
        for (size_t i = 1; i < input.size(); ++i)
            b->lineto(input[i].x, input[i].y, 0);
        b->closepath(0, 0);
        b->endPath();
        int32_t generation = 0;
        regions = 0;
        for (ResultRegion* r = b->firstResult(&generation); r != nullptr; r = b->nextResult(r, generation))
            regions += b->testRegion(r, generation) != 0;
        if (b->errorCode() != 0)
            state.SkipWithError("region builder failed");
        b->destroy();
        root.releaseAll();
        benchmark::DoNotOptimize(regions);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
    state.counters["peak_bytes"] = static_cast<double>(gPeak.load() - base);
    state.counters["regions"] = static_cast<double>(regions);
}

void Clipper(benchmark::State& state, double jitter)
{
    const std::vector<IntPoint> input = Star(VertexCount(), jitter, 7);
    ClipperLib::Path path;
    for (const IntPoint& p : input)
        path.push_back({p.x, p.y});
    size_t regions = 0;
    gPeak = gCurrent.load();
    const int64_t base = gCurrent.load();
    for (auto _ : state) {
        ClipperLib::Paths out;
        ClipperLib::SimplifyPolygon(path, out, ClipperLib::pftNonZero);
        regions = out.size();
        benchmark::DoNotOptimize(regions);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
    state.counters["peak_bytes"] = static_cast<double>(gPeak.load() - base);
    state.counters["regions"] = static_cast<double>(regions);
}

BENCHMARK_CAPTURE(Ours, star, 0.0)->Name("BM_Resolve/star/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Clipper, star, 0.0)->Name("BM_Resolve/star/clipper")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, tangled, 3.0)->Name("BM_Resolve/tangled/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Clipper, tangled, 3.0)->Name("BM_Resolve/tangled/clipper")->Unit(benchmark::kMillisecond);

} // namespace

// LZW strips of a typical size: a compressible text-like strip and noise.
#include "Legacy/Lzw.h"

#include "Win32/GlobalMemory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStrip = 16000;

std::vector<uint8_t> Strip(bool noise)
{
    std::vector<uint8_t> b;
    std::mt19937 rng(5);
    for (int i = 0; b.size() < kStrip; ++i) {
        if (noise) {
            b.push_back(static_cast<uint8_t>(rng()));
        } else {
            for (char c : "scanline " + std::to_string(i % 300) + " of a grey ramp; ")
                b.push_back(static_cast<uint8_t>(c));
        }
    }
    b.resize(kStrip);
    return b;
}

void BM_LzwCompress(benchmark::State& state)
{
    auto data = Strip(state.range(0) != 0);
    HGLOBAL32 ctx = 0, out = 0;
    if (LzwCmOpen(&ctx, kStrip, &out)) {
        state.SkipWithError("open failed");
        return;
    }
    uint32_t size = 0;
    for (auto _ : state) {
        if (LzwCmStrip(ctx, kStrip, data.data(), &size))
            state.SkipWithError("compress failed");
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStrip);
    LzwCmClose(ctx);
}

void BM_LzwDecompress(benchmark::State& state)
{
    auto data = Strip(state.range(0) != 0);
    HGLOBAL32 ctx = 0, out = 0, table = 0, codes = 0;
    uint32_t size = 0;
    if (LzwCmOpen(&ctx, kStrip, &out) || LzwCmStrip(ctx, kStrip, data.data(), &size) ||
        LzwDeOpen(size * 8 / 9 + 1, &table, &codes)) {
        state.SkipWithError("setup failed");
        return;
    }
    HGLOBAL32 result = win32::GlobalAlloc(win32::GMEM_MOVEABLE, kStrip);
    for (auto _ : state) {
        if (LzwDeChunk(out, size, codes, table, kStrip, result))
            state.SkipWithError("decompress failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStrip);
    win32::GlobalFree(result);
    LzwDeClose(table, codes);
    LzwCmClose(ctx);
}

BENCHMARK(BM_LzwCompress)->Arg(0)->Arg(1)->ArgName("noise");
BENCHMARK(BM_LzwDecompress)->Arg(0)->Arg(1)->ArgName("noise");

} // namespace

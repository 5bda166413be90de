// Driving a stream of chunks through the engine driver and its driver
// stack as the file grows: each chunk (a colour list with one colour, at
// alternating depths so drivers open and close) reaches the factory's
// mapper and the element map. Time per element should stay flat from 10^4
// to 10^6 elements. VELTRANE_BENCH_SMOKE=1 (the CTest run) stops at 10^5.
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"

#include "Platform/Orvelle/Element.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

void BM_DriveChunks(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    if (Smoke() && n > 100000) {
        state.SkipWithError("smoke run");
        return;
    }
    for (auto _ : state) {
        quennet::OrvelleDriver driver;
        orvelle::Element root(91);
        root.SetId(0);
        driver.DriveRoot(&root);
        for (uint32_t i = 1; i + 1 < n; i += 2) {
            auto chunk = std::make_unique<orvelle::Element>(19);
            chunk->SetId(i);
            auto colour = std::make_unique<orvelle::Element>(18);
            colour->SetId(i + 1);
            chunk->AddChild(std::move(colour));
            orvelle::ElementUtil::SetChunkStatus(1 + static_cast<int32_t>((i / 2) % 2));
            driver.DriveOwnedChunk(std::move(chunk));
        }
        driver.FinishDriving();
    }
    orvelle::ElementUtil::SetChunkStatus(0);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_DriveChunks)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

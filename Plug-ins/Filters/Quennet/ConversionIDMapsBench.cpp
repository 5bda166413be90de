// The cost of a look-up in the conversion ID maps, and of building, walking
// and freeing an element tree, as the file grows: per-item time should stay
// flat from 10^4 to 10^6 entries. VELTRANE_BENCH_SMOKE=1 (the CTest run)
// stops at 10^5.
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"

#include "Platform/Orvelle/ElementClasses.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

// Look-ups of element UIDs, style UIDs and frames in maps of n entries
// each, every entry looked up in a scattered order.
void BM_IDMapLookUp(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    if (Smoke() && n > 100000) {
        state.SkipWithError("smoke run");
        return;
    }
    quennet::ResetConversionMaps();
    for (uint32_t i = 0; i < n; ++i) {
        quennet::AddElementUID(UID(i + 1), i);
        quennet::AddStyleUID(UID(i + 1), i);
        quennet::AddFrameUID(i, UID(i + 1));
    }
    uint32_t key = 0;
    for (auto _ : state) {
        key = (key + 7919) % n;
        UID uid;
        quennet::ElementID element = 0;
        benchmark::DoNotOptimize(quennet::GetUIDForElement(key, uid));
        benchmark::DoNotOptimize(quennet::GetElementForUID(UID(key + 1), element));
        benchmark::DoNotOptimize(quennet::GetStyleUID(key, uid));
        benchmark::DoNotOptimize(quennet::GetFrameUID(key, uid));
    }
    state.SetItemsProcessed(state.iterations());
    quennet::ResetConversionMaps();
}
BENCHMARK(BM_IDMapLookUp)->Arg(10000)->Arg(100000)->Arg(1000000);

// A run list of n runs built child by child as a reader builds it, copied,
// walked getter by getter and freed.
void BM_ElementTree(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    if (Smoke() && n > 100000) {
        state.SkipWithError("smoke run");
        return;
    }
    const int32_t slot = orvelle::FindElementClass("ORVCharacterRun")->FindGetter("GetEndCharacterPosition")->slot;
    for (auto _ : state) {
        orvelle::ORVCharacterRunList list;
        for (int32_t i = 0; i < n; ++i) {
            auto run = std::make_unique<orvelle::ORVCharacterRun>();
            run->SetId(static_cast<uint32_t>(i));
            run->SetSlot(slot, std::make_unique<orvelle::ValueInteger32>(i));
            list.AddChild(std::move(run));
        }
        const std::unique_ptr<orvelle::Element> copy = list.Clone();
        int64_t sum = 0;
        for (int32_t i = 0; i < copy->GetChildCount(); ++i) {
            const auto* run = static_cast<const orvelle::ORVCharacterRun*>(copy->GetNthChild(i));
            sum += orvelle::ValueAs<orvelle::ValueInteger32>(run->GetEndCharacterPosition())->Get();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ElementTree)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

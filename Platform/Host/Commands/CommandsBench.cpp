// The undo history under a large document made through undoable steps:
// 10,000 to 1,000,000 items made in 1,000 change brackets (each one undo
// step), the history bounded as the host's default bounds it (100 steps),
// and bounded by bytes alone (16 MB, any number of steps). Reported: the
// time per item, the bytes the history holds against its bound, the steps it
// keeps, and the resident memory per item. The history stays within the
// bound whatever the size: the oldest steps go.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) stops at 10,000 items.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Database/TestItems.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using namespace hosttest;

size_t ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

void BM_ItemsMadeThroughUndoableSteps(benchmark::State& state)
{
    const int64_t items = state.range(0);
    constexpr int64_t kSteps = 1000;
    host::PlugInHost h;
    if (!h.RegisterHostPart(host::RegisterCommandsPart).empty()) {
        state.SkipWithError("no commands part");
        return;
    }
    RegisterItems(h.Model());
    if (!h.StartUp().empty()) {
        state.SkipWithError("no start-up");
        return;
    }
    host::CommandProcessor* processor = host::TheCommandProcessor();
    if (state.range(1) == 1)
        processor->SetLimit(1 << 30, int64_t(16) << 20);
    size_t historyBytes = 0, peakHistory = 0, undoSteps = 0, rss = 0;
    double ns = 0;
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        auto db = std::make_unique<host::DataBase>(h.Model(), ClassID(0xfe72));
        processor->Track(db.get());
        const auto t0 = std::chrono::steady_clock::now();
        for (int64_t s = 0; s < kSteps; ++s) {
            db->BeginTransaction("Make Items");
            for (int64_t i = 0; i < items / kSteps; ++i) {
                const UID uid = db->NewUID(kItemBoss);
                InterfacePtr<IItem>(db.get(), uid, IItem::kDefaultIID)->SetValue(int32_t(i));
            }
            db->EndTransaction();
            peakHistory = std::max(peakHistory, processor->HistoryBytes());
        }
        ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        historyBytes = processor->HistoryBytes();
        undoSteps = processor->UndoCount();
        rss = ResidentBytes() - before;
        processor->Untrack(db.get());
    }
    state.counters["ns_per_item"] = ns / double(items);
    state.counters["history_bytes"] = double(historyBytes);
    state.counters["history_peak_bytes"] = double(peakHistory);
    state.counters["history_bound_bytes"] = double(processor->MaxBytes());
    state.counters["undo_steps_kept"] = double(undoSteps);
    state.counters["rss_bytes_per_item"] = double(rss) / double(items);
    if (peakHistory > size_t(processor->MaxBytes()))
        state.SkipWithError("the history passed its bound");
}

bool Smoke()
{
    const char* s = std::getenv("VELTRANE_BENCH_SMOKE");
    return s && *s == '1';
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"items", "by_bytes"});
    for (int64_t byBytes : {0, 1}) {
        b->Args({10000, byBytes});
        if (!Smoke()) {
            b->Args({100000, byBytes});
            b->Args({1000000, byBytes});
        }
    }
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_ItemsMadeThroughUndoableSteps)->Apply(Sizes);

} // namespace

// What a positioning in a paged list costs as the list grows: lists of
// 10,000, 100,000 and 1,000,000 records that never merge (each its own
// value), positioned index after index (a walk) and at indexes spread over
// the whole list (random), the record there read. A positioning finds its
// leaf by the directory's counts (a long list's chunks, then one chunk) and
// then walks that one leaf, so a walk's cost per positioning stays near flat
// with the list's size; the random one grows as the list outgrows the
// processor's caches.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 records.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/DatabasePart.h"
#include "Platform/Host/Database/TestPagedList.h"
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/VOS.h"
#include "Platform/Public/ZelImplementation.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The list's owner and its records, units with their own values.
using hosttest::kOwnerBoss;
using hosttest::UnitRecord;

using benchsupport::Smoke;

host::PlugInHost& Host()
{
    static host::PlugInHost* host = [] {
        auto* h = new host::PlugInHost;
        (void)h->RegisterHostPart(host::RegisterDatabasePart);
        (void)h->RegisterHostPart(hosttest::RegisterUnitListOwner);
        (void)h->StartUp();
        return h;
    }();
    return *host;
}

void BM_PositionInPagedList(benchmark::State& state)
{
    const int32_t records = int32_t(state.range(0));
    const bool random = state.range(1) != 0;
    auto db = std::make_unique<host::DataBase>(Host().Model(), kOwnerBoss); // the root owns the list
    InterfacePtr<IVOSList> list(db.get(), db->GetRootUID(), IVOSList::kDefaultIID);
    if (!list) {
        state.SkipWithError("no list");
        return;
    }
    {
        VOS_Cursor cursor(list);
        cursor.Position(0);
        for (int32_t i = 0; i < records; ++i)
            cursor.InsertAfter(new UnitRecord(i)); // the cursor moves onto what it inserted
    }
    db->WriteBackAll();
    if (list->GetLength() != records) {
        state.SkipWithError("the list was not filled");
        return;
    }
    uint32_t at = 12345;
    int64_t sum = 0;
    for (auto _ : state) {
        at = random ? at * 1103515245u + 12345u : at + 1;
        const int32_t index = int32_t(at % uint32_t(records));
        VOS_SimpleCursor cursor(list);
        cursor.Position(index);
        sum += static_cast<UnitRecord*>(cursor.GetObject())->Value();
    }
    benchmark::DoNotOptimize(sum);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : Smoke() ? std::vector<int64_t>{1000, 10000} : std::vector<int64_t>{10000, 100000, 1000000})
        for (int64_t random : {0, 1})
            b->Args({n, random});
}
BENCHMARK(BM_PositionInPagedList)->Apply(Sizes)->ArgNames({"records", "random"})->Unit(benchmark::kNanosecond);

} // namespace

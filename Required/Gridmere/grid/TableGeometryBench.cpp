// What the table geometry costs by table size: in tables of 10,000, 100,000
// and 1,000,000 rows by 4 columns, the bounds of a cell in the middle asked
// again, and asked after the height of the row just above it changed (the
// change itself not timed), with every row keeping the table's height or
// the upper half of the rows with a height of their own. A cell's top is
// the sum of every row above it; the row list keeps it as running sums
// brought up to date from the row changed, so both stay flat as the table
// grows.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100 and 1,000 rows.
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace gridmere {
namespace {

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

struct Fixture {
    testing::GridmereTestHost host;
    UIDRef table;
    InterfacePtr<ITableAttributes> attributes;
    InterfacePtr<ITableGeometry> geometry;
};

Fixture& TableOf(int32_t rows, bool ownHeights)
{
    static std::map<std::pair<int32_t, bool>, std::unique_ptr<Fixture>> fixtures;
    if (auto it = fixtures.find({rows, ownHeights}); it != fixtures.end())
        return *it->second;
    fixtures.clear(); // one table at a time: the largest is big
    auto f = std::make_unique<Fixture>();
    IDataBase* db = f->host.NewDocument();
    f->table = f->host.NewTable(db, rows, 4);
    f->attributes = InterfacePtr<ITableAttributes>(f->table, ITableAttributes::kDefaultIID);
    f->geometry = InterfacePtr<ITableGeometry>(f->table, ITableGeometry::kDefaultIID);
    if (ownHeights)
        f->attributes->SetRowHeight({0, rows / 2}, 12.5, nullptr);
    return *fixtures.emplace(std::make_pair(rows, ownHeights), std::move(f)).first->second;
}

void BM_CellBounds(benchmark::State& state, bool ownHeights, bool edit)
{
    const int32_t rows = int32_t(state.range(0)), middle = rows / 2;
    Fixture& f = TableOf(rows, ownHeights);
    double height = 20.0;
    for (auto _ : state) {
        if (edit) {
            state.PauseTiming();
            height = height == 20.0 ? 21.0 : 20.0;
            f.attributes->SetRowHeight({middle - 1, 1}, height, nullptr);
            state.ResumeTiming();
        }
        const ZelRect bounds = f.geometry->GetCellBounds({middle, 1});
        benchmark::DoNotOptimize(&bounds);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = rows;
    state.counters["top"] = double(f.geometry->GetCellBounds({middle, 1}).top);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    if (Smoke()) {
        b->Arg(100)->Arg(1000);
        return;
    }
    b->Arg(10000)->Arg(100000)->Arg(1000000);
}

BENCHMARK_CAPTURE(BM_CellBounds, AskedAgain/TableHeight, false, false)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CellBounds, AfterRowAbove/TableHeight, false, true)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CellBounds, AskedAgain/OwnHeights, true, false)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CellBounds, AfterRowAbove/OwnHeights, true, true)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere

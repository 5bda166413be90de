// What the table geometry costs by table size: in tables of 10,000, 100,000
// and 1,000,000 rows by 4 columns, the bounds of a cell in the middle asked
// again, and asked after the height of the row just above it changed (the
// change itself not timed), with every row keeping the table's height or
// the upper half of the rows with a height of their own, or every row a
// height other than its neighbours' (a run per row in the row list). A
// cell's top is the sum of every row above it; the row list keeps it as
// running sums brought up to date from the row changed, so both stay flat
// as the table grows. Beside them: a row's own height asked, and the row
// line the split finds at the bottom of the middle row (GridLineLocator).
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100 and 1,000 rows.
#include "Required/Gridmere/attributes/GridLineLocator.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/grid/IGridmere.h"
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

enum Heights { kTableHeight, kUpperHalf, kEveryRow };

Fixture& TableOf(int32_t rows, Heights heights)
{
    static std::map<std::pair<int32_t, Heights>, std::unique_ptr<Fixture>> fixtures;
    if (auto it = fixtures.find({rows, heights}); it != fixtures.end())
        return *it->second;
    fixtures.clear(); // one table at a time: the largest is big
    auto f = std::make_unique<Fixture>();
    IDataBase* db = f->host.NewDocument();
    f->table = f->host.NewTable(db, rows, 4);
    f->attributes = InterfacePtr<ITableAttributes>(f->table, ITableAttributes::kDefaultIID);
    f->geometry = InterfacePtr<ITableGeometry>(f->table, ITableGeometry::kDefaultIID);
    if (heights == kUpperHalf)
        f->attributes->SetRowHeight({0, rows / 2}, 12.5, nullptr);
    // From the first row down, so each row's run goes at the end of the list.
    if (heights == kEveryRow)
        for (int32_t row = 0; row < rows; ++row)
            f->attributes->SetRowHeight({row, 1}, row % 2 ? 12.5 : 13.5, nullptr);
    return *fixtures.emplace(std::make_pair(rows, heights), std::move(f)).first->second;
}

void BM_CellBounds(benchmark::State& state, Heights heights, bool edit)
{
    const int32_t rows = int32_t(state.range(0)), middle = rows / 2;
    Fixture& f = TableOf(rows, heights);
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

// The middle row's own height: one look-up in the row list.
void BM_RowHeight(benchmark::State& state, Heights heights)
{
    const int32_t rows = int32_t(state.range(0)), middle = rows / 2;
    Fixture& f = TableOf(rows, heights);
    for (auto _ : state) {
        const ZelReal height = f.geometry->GetRowsHeight(middle, 1);
        benchmark::DoNotOptimize(height);
    }
    state.counters["rows"] = rows;
}

// The row line at the middle row's bottom, as Split Cell finds it.
void BM_FindRowLine(benchmark::State& state, Heights heights)
{
    const int32_t rows = int32_t(state.range(0)), middle = rows / 2;
    Fixture& f = TableOf(rows, heights);
    InterfacePtr<IGridmere> model(f.table, IGridmere::kDefaultIID);
    const GridLineLocator lines(model);
    const double y = lines.GetRowBottom(middle) + 0.5;
    int32_t found = -1;
    for (auto _ : state) {
        found = lines.FindRowLine(y);
        benchmark::DoNotOptimize(found);
    }
    // Rows of the table's height are a point high: the line found is the
    // last of those near y, a row below the middle one.
    if (found < middle)
        state.SkipWithError("no row line found at the middle row's bottom");
    state.counters["rows"] = rows;
    state.counters["line"] = found;
}

BENCHMARK_CAPTURE(BM_CellBounds, AskedAgain/TableHeight, kTableHeight, false)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CellBounds, AfterRowAbove/TableHeight, kTableHeight, true)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CellBounds, AskedAgain/OwnHeights, kUpperHalf, false)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CellBounds, AfterRowAbove/OwnHeights, kUpperHalf, true)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CellBounds, AskedAgain/EveryRow, kEveryRow, false)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CellBounds, AfterRowAbove/EveryRow, kEveryRow, true)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RowHeight, TableHeight, kTableHeight)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RowHeight, EveryRow, kEveryRow)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindRowLine, TableHeight, kTableHeight)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindRowLine, EveryRow, kEveryRow)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere

// What a selection step costs by table size: in tables of 10,000, 100,000
// and 1,000,000 rows by 4 columns, a 10 x 2 area in the middle selected,
// extended one row down by the keyboard, moved one row down, and every row
// of it selected by SelectRows. Each step walks the cells of the area and
// the rows beside it, so its time stays flat as the table grows.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100 and 1,000 rows.
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/TableMoves.h"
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
    InterfacePtr<IGridmere> table;
    InterfacePtr<ITableSelection> selection;
    InterfacePtr<ITableNavigationSuite> navigation;
};

Fixture& TableOf(int32_t rows)
{
    static std::map<int32_t, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[rows];
    if (!f) {
        fixtures.clear(); // one table at a time: the largest is big
        auto made = std::make_unique<Fixture>();
        IDataBase* db = made->host.NewDocument();
        made->table = InterfacePtr<IGridmere>(made->host.NewTableWithoutGridIDs(db, rows, 4), IGridmere::kDefaultIID);
        made->selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        made->navigation = InterfacePtr<ITableNavigationSuite>(made->selection, ITableNavigationSuite::kDefaultIID);
        fixtures[rows] = std::move(made);
        return *fixtures[rows];
    }
    return *f;
}

void BM_SelectionStep(benchmark::State& state)
{
    const int32_t rows = int32_t(state.range(0));
    Fixture& f = TableOf(rows);
    const int32_t middle = rows / 2;
    for (auto _ : state) {
        f.selection->Select(f.table, {middle, 1, middle + 10, 3}, 0, kFalse, kTrue);
        f.navigation->Navigate(kMoveDown, 1);
        f.navigation->Navigate(kMoveDown, 0);
        f.selection->SelectRows(middle, 10, f.table, kTrue, kFalse, kTrue);
        benchmark::DoNotOptimize(f.selection->GetArea());
    }
    state.counters["rows"] = rows;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    if (Smoke()) {
        b->Arg(100)->Arg(1000);
        return;
    }
    b->Arg(10000)->Arg(100000)->Arg(1000000);
}

BENCHMARK(BM_SelectionStep)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere


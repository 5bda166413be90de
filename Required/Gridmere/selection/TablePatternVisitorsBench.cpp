// What the alternating-fill and border visitors cost: tables of 10^4, 10^5
// and 10^6 cells (1,000 to 100,000 rows by 10 columns) whose rows alternate
// fill tints 30 and 60. A walk visits the cell list's uniform blocks, so
//   - "agrees": a pattern the whole table matches walks every block once
//     (the cost grows with the rows, not with the cells);
//   - "differs": patterns that both groups contradict in the first two
//     rows end the walk there, whatever the table's size;
//   - "border": the outer-border visitor over a table without own strokes,
//     whose list never empties, walks every block.
// The counter "blocks" is the number of blocks a whole walk visits.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100 rows.
#include "Platform/Public/AttributeBossList.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/selection/TablePatternVisitors.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace gridmere {
namespace {

constexpr int32_t kColumns = 10;

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

AttributeBossList TintList(double tint)
{
    AttributeBossList list;
    ApplyNewTableAttr<ITableAttrReal>(list, kCellFillTintAttrBoss, ZelReal(tint));
    return list;
}

struct Fixture {
    testing::GridmereTestHost host;
    UIDRef table;
};

Fixture& TableOf(int32_t rows)
{
    static std::map<int32_t, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[rows];
    if (f)
        return *f;
    f = std::make_unique<Fixture>();
    f->table = f->host.NewTable(f->host.NewDocument(), rows, kColumns);
    InterfacePtr<ITableAttributes> attributes(f->table, ITableAttributes::kDefaultIID);
    const AttributeBossList a = TintList(30.0), b = TintList(60.0);
    for (int32_t row = 0; row < rows; ++row)
        attributes->ApplyCellAttributes({row, 0, row + 1, kColumns}, row % 2 ? &b : &a, nullptr);
    return *f;
}

// Counts the blocks the cell store hands out before the visitor under test.
int64_t CountBlocks(const UIDRef& table)
{
    struct Count : CellBlockVisitor {
        int64_t n = 0;
        bool16 Visit(const GridArea&, const AttributeBossList*) override
        {
            ++n;
            return kTrue;
        }
    } count;
    InterfacePtr<ITableCellStore> store(table, ITableCellStore::kDefaultIID);
    store->ForEachCellBlock(count);
    return count.n;
}

void BM_AlternatingFills(benchmark::State& state)
{
    Fixture& f = TableOf(int32_t(state.range(0)));
    const bool agrees = state.range(1) == 0;
    const AttributeBossList first = TintList(agrees ? 30.0 : 45.0), second = TintList(agrees ? 60.0 : 45.0);
    bool16 allEqual = kFalse;
    for (auto _ : state) {
        ClassAgreements a, b;
        AlternatingFillVisitor(f.table, 0, 1, 1, 0, 0, &first, &second, &a, &b).Run();
        allEqual = !a.empty() && a[0].allEqual;
        benchmark::DoNotOptimize(allEqual);
    }
    state.counters["cells"] = double(state.range(0) * kColumns);
    state.counters["agrees"] = allEqual ? 1 : 0;
    if (agrees)
        state.counters["blocks"] = double(CountBlocks(f.table));
}

void BM_TableBorder(benchmark::State& state)
{
    Fixture& f = TableOf(int32_t(state.range(0)));
    AttributeBossList border;
    ApplyNewTableAttr<ITableAttrReal>(border, kCellLeftStrokeWeightAttrBoss, ZelReal(2.0));
    for (auto _ : state) {
        ClassAgreements got;
        TableBorderVisitor(f.table, &border, &got).Run();
        benchmark::DoNotOptimize(got.size());
    }
    state.counters["cells"] = double(state.range(0) * kColumns);
    state.counters["blocks"] = double(CountBlocks(f.table));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    const std::vector<int64_t> rows = Smoke() ? std::vector<int64_t>{100} : std::vector<int64_t>{1000, 10000, 100000};
    for (int64_t r : rows)
        for (int64_t mode : {0, 1})
            b->Args({r, mode});
    b->ArgNames({"rows", "differs"});
}

void BorderSizes(benchmark::internal::Benchmark* b)
{
    const std::vector<int64_t> rows = Smoke() ? std::vector<int64_t>{100} : std::vector<int64_t>{1000, 10000, 100000};
    for (int64_t r : rows)
        b->Arg(r);
    b->ArgName("rows");
}

BENCHMARK(BM_AlternatingFills)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableBorder)->Apply(BorderSizes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere

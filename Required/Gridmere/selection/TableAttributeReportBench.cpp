// What the attribute report of a whole-table selection costs: tables of
// 1,000 and 10,000 rows by 10 columns whose cells' fill tints are uniform
// (no overrides), alternate by row, or differ in every cell. Each run
// selects all and gathers the report (every class of the rows, columns,
// cells, fills, strokes and sizes); beside it, in the same run:
//   - a naive per-cell read: each cell's fill tint read from the cell store
//     and compared with every distinct value found so far;
//   - NumPy (/usr/bin/python3, package python3-numpy) computing the
//     distinct values of the same per-cell arrays (fill colour, tint,
//     overprint and the four stroke weights), timed inside Python and
//     reported as the counter "numpy_s" (absent without NumPy).
// The report grows with the selected cells, not with their distinct values.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100 rows and skips NumPy.
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gridmere {
namespace {

constexpr int32_t kColumns = 10;
enum Pattern : int { kUniform = 0, kAlternating = 1, kDistinct = 2 };

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

struct Fixture {
    testing::GridmereTestHost host;
    InterfacePtr<IGridmere> table;
    InterfacePtr<ITableSelection> selection;
    InterfacePtr<ICellAttributeSuite> report;
};

AttributeBossList TintList(double tint)
{
    AttributeBossList list;
    ApplyNewTableAttr<ITableAttrReal>(list, kCellFillTintAttrBoss, ZelReal(tint));
    return list;
}

Fixture& TableOf(int32_t rows, int pattern)
{
    static std::map<std::pair<int32_t, int>, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[{rows, pattern}];
    if (f)
        return *f;
    f = std::make_unique<Fixture>();
    IDataBase* db = f->host.NewDocument();
    const UIDRef table = f->host.NewTable(db, rows, kColumns);
    f->table = InterfacePtr<IGridmere>(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
    if (pattern == kAlternating) {
        const AttributeBossList a = TintList(30.0), b = TintList(60.0);
        for (int32_t row = 0; row < rows; ++row)
            attributes->ApplyCellAttributes({row, 0, row + 1, kColumns}, row % 2 ? &b : &a, nullptr);
    } else if (pattern == kDistinct) {
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t c = 0; c < kColumns; ++c) {
                const AttributeBossList list = TintList(double(row * kColumns + c) / 1000.0);
                attributes->ApplyCellAttributes({row, c, row + 1, c + 1}, &list, nullptr);
            }
    }
    f->selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
    f->report = InterfacePtr<ICellAttributeSuite>(f->selection, ICellAttributeSuite::kDefaultIID);
    f->selection->Select(f->table, f->table->GetTotalArea(), 0, kFalse, kFalse);
    return *f;
}

void BM_SelectAllAndReport(benchmark::State& state)
{
    Fixture& f = TableOf(int32_t(state.range(0)), int(state.range(1)));
    int32_t values = 0;
    for (auto _ : state) {
        f.selection->SelectAll(kFalse);
        f.report->Invalidate();
        values = f.report->CountValues(kCellFillTintAttrBoss);
        benchmark::DoNotOptimize(values);
    }
    state.counters["cells"] = double(state.range(0) * kColumns);
    state.counters["tints"] = values;
}

// Each cell's tint from the cell store, compared with every value kept.
void BM_NaivePerCellRead(benchmark::State& state)
{
    Fixture& f = TableOf(int32_t(state.range(0)), int(state.range(1)));
    InterfacePtr<ITableCellStore> store(f.table, ITableCellStore::kDefaultIID);
    size_t values = 0;
    for (auto _ : state) {
        std::vector<double> distinct;
        for (auto it = f.table->BeginAllCells(), end = f.table->EndAllCells(); it != end; ++it) {
            double tint = 0.0;
            store->GetFillTint(tint, *it);
            bool seen = false;
            for (double v : distinct)
                if (v == tint) {
                    seen = true;
                    break;
                }
            if (!seen)
                distinct.push_back(tint);
        }
        values = distinct.size();
        benchmark::DoNotOptimize(values);
    }
    state.counters["cells"] = double(state.range(0) * kColumns);
    state.counters["tints"] = double(values);
}

// The same per-attribute distinct values by NumPy over arrays of the cells'
// values, timed inside Python; the arrays are read from the cell store once.
void BM_NumPyDistinct(benchmark::State& state)
{
    if (Smoke()) {
        state.SkipWithError("not in the smoke run");
        return;
    }
    if (std::system("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") != 0) {
        state.SkipWithError("NumPy is not installed (python3-numpy)");
        return;
    }
    Fixture& f = TableOf(int32_t(state.range(0)), int(state.range(1)));
    InterfacePtr<ITableCellStore> store(f.table, ITableCellStore::kDefaultIID);
    win32::TempFolder folder;
    const std::string data = folder.Path() + "/cells.f64", script = folder.Path() + "/distinct.py";
    {
        std::ofstream out(data, std::ios::binary);
        for (auto it = f.table->BeginAllCells(), end = f.table->EndAllCells(); it != end; ++it) {
            UID color = kInvalidUID;
            double row[8] = {};
            store->GetFillColor(color, *it);
            row[0] = double(color.Get());
            store->GetFillTint(row[1], *it);
            row[2] = store->GetFillOverprint(*it) ? 1.0 : 0.0;
            for (int side = 0; side < 4; ++side)
                store->GetStrokeWeight(row[3 + side], *it, side, nullptr, nullptr);
            out.write(reinterpret_cast<const char*>(row), sizeof(row));
        }
    }
    std::ofstream(script) << "import numpy as np, sys, time\n"
                             "a = np.fromfile(sys.argv[1], dtype=np.float64).reshape(-1, 8)\n"
                             "n = int(sys.argv[2]); t = time.perf_counter()\n"
                             "for _ in range(n):\n"
                             "    counts = [len(np.unique(a[:, i])) for i in range(7)]\n"
                             "print((time.perf_counter() - t) / n, counts[1])\n";
    double seconds = 0.0, tints = 0.0;
    for (auto _ : state) {
        const std::string cmd = "/usr/bin/python3 " + script + " " + data + " 20";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p || std::fscanf(p, "%lf %lf", &seconds, &tints) != 2) {
            if (p)
                pclose(p);
            state.SkipWithError("NumPy run failed");
            return;
        }
        pclose(p);
    }
    state.counters["cells"] = double(state.range(0) * kColumns);
    state.counters["numpy_s"] = seconds;
    state.counters["tints"] = tints;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t rows : Smoke() ? std::vector<int64_t>{100} : std::vector<int64_t>{1000, 10000})
        for (int pattern : {kUniform, kAlternating, kDistinct})
            b->Args({rows, pattern});
    b->ArgNames({"rows", "pattern"});
}

BENCHMARK(BM_SelectAllAndReport)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaivePerCellRead)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumPyDistinct)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace gridmere

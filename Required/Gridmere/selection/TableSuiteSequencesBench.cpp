// What the table suite's sequences cost by table size: in tables of 10,000,
// 100,000 and 1,000,000 rows by 4 columns, each action on a small selection
// in the middle, then its undo (so every iteration starts from the same
// table): two merged cells split side by side, a merged cell's height set
// over its two rows, ten rows shared out evenly, a stroke over a 10 x 2 area
// and two rows added at the end. Each walks the selected cells and the rows
// they cover, so its time stays flat as the table grows.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100 and 1,000 rows.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableSuite.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace gridmere {
namespace {

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

struct Fixture {
    testing::GridmereTestHost host;
    UIDRef ref;
    InterfacePtr<IGridmere> table;
    InterfacePtr<ITableSelection> selection;
    InterfacePtr<ITableTarget> target;
    InterfacePtr<ITableSuite> suite;
    int32_t middle = 0;
};

Fixture& TableOf(int32_t rows)
{
    static std::map<int32_t, std::unique_ptr<Fixture>> fixtures;
    if (auto it = fixtures.find(rows); it != fixtures.end())
        return *it->second;
    fixtures.clear(); // one table at a time: the largest is big
    auto f = std::make_unique<Fixture>();
    IDataBase* db = f->host.NewDocument();
    f->ref = f->host.NewTable(db, rows, 4);
    f->table = InterfacePtr<IGridmere>(f->ref, IGridmere::kDefaultIID);
    f->selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
    f->target = InterfacePtr<ITableTarget>(f->selection, ITableTarget::kDefaultIID);
    f->suite = InterfacePtr<ITableSuite>(f->selection, ITableSuite::kDefaultIID);
    f->middle = rows / 2;
    InterfacePtr<ITableCommands> commands(f->ref, ITableCommands::kDefaultIID);
    const int32_t m = f->middle;
    // Columns wide enough to halve; two cells two columns wide in one row,
    // and one over two rows.
    commands->ResizeColumns({0, 4}, 30.0);
    commands->MergeCells({m, 0, m + 1, 2});
    commands->MergeCells({m, 2, m + 1, 4});
    commands->MergeCells({m + 2, 0, m + 4, 2});
    fixtures[rows] = std::move(f);
    return *fixtures[rows];
}

// The last three are the plain commands beside them, for comparison.
enum Action { kSplit, kCellHeight, kDistributeRows, kStroke, kRowCount, kStrokeCommand, kInsertCommand, kSplitCommand };

void BM_SuiteSequence(benchmark::State& state, Action action)
{
    const int32_t rows = int32_t(state.range(0));
    Fixture& f = TableOf(rows);
    Utils<ICmdUtils> cmds;
    const int32_t m = f.middle;
    const GridArea areas[] = {{m, 0, m + 1, 4}, {m + 2, 0, m + 4, 2}, {m + 10, 0, m + 20, 4}, {m + 20, 0, m + 30, 2},
                              {0, 0, 1, 1}, {m + 20, 0, m + 30, 2}, {0, 0, 1, 1}, {m, 0, m + 1, 4}};
    InterfacePtr<ITableCommands> commands(f.ref, ITableCommands::kDefaultIID);
    f.target->SetTableRef(f.ref);
    f.target->SetArea(areas[action]);
    CellStrokeInfo stroke;
    stroke.edges = CellStrokeInfo::kAllEdges;
    stroke.valueMask = CellStrokeInfo::kWeight;
    stroke.weight = 2.0;
    for (auto _ : state) {
        switch (action) {
        case kSplit:
            f.suite->SplitCell(0);
            break;
        case kCellHeight:
            f.suite->SetCellHeight(50.0);
            break;
        case kDistributeRows:
            f.suite->DistributeRowsEvenly();
            break;
        case kStroke:
            f.suite->ApplyCellStroke(stroke);
            break;
        case kRowCount:
            f.suite->SetRowCount(rows + 2, rows);
            break;
        case kStrokeCommand:
            commands->ApplyCellStroke(areas[kStroke], stroke);
            break;
        case kInsertCommand:
            commands->InsertRows({rows, 2}, 0, 20.0);
            break;
        case kSplitCommand:
            commands->SplitCell({m, 0}, 0);
            break;
        }
        if (cmds->GetUndoCount() == 0 || ErrorUtils::ZelGetGlobalErrorCode() != 0) {
            state.SkipWithError(("the action made no step: " + std::to_string(cmds->GetUndoCount()) + " " + ErrorUtils::ZelGetGlobalErrorString().GetPlatformString()).c_str());
            break;
        }
        cmds->Undo();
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

BENCHMARK_CAPTURE(BM_SuiteSequence, SplitCell, kSplit)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuiteSequence, SetCellHeight, kCellHeight)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuiteSequence, DistributeRowsEvenly, kDistributeRows)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuiteSequence, ApplyCellStroke, kStroke)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuiteSequence, SetRowCount, kRowCount)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuiteSequence, ApplyCellStrokeCommand, kStrokeCommand)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuiteSequence, InsertRowsCommand, kInsertCommand)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SuiteSequence, SplitCellCommand, kSplitCommand)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere

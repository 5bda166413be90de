// What pasting cells costs by table size: in tables of 100, 1,000 and
// 10,000 rows by 100 columns (10^4 to 10^6 cells), a 2 x 3 scrap pasted
// once at a cell in the middle, and a 1 x 1 scrap tiled over a 10 x 10 area
// there (100 "Paste Cells" commands in one step), each step then undone.
// Both touch the pasted cells and the cell-list records of their rows; the
// step writes back each changed record's page whole, so the time grows with
// the table until records and pages reach their bounds (about 16,384 cells
// a record, 32 records a page) and is flat beyond.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100 and 1,000 rows.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/clipboard/ITableClipboard.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace gridmere {
namespace {

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

constexpr int32_t kColumns = 100;

struct Fixture {
    testing::GridmereTestHost host;
    UIDRef table;
    InterfacePtr<IClipboardController> clipboard;
    InterfacePtr<ITableSelection> selection;
};

Fixture& TableOf(int32_t rows)
{
    static std::map<int32_t, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[rows];
    if (!f) {
        fixtures.clear(); // one table at a time: the largest is big
        auto made = std::make_unique<Fixture>();
        IDataBase* db = made->host.NewDocument();
        made->table = made->host.NewTable(db, rows, kColumns);
        made->clipboard =
            InterfacePtr<IClipboardController>(made->host.Host().HostObject(), IClipboardController::kDefaultIID);
        made->selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        fixtures[rows] = std::move(made);
        return *fixtures[rows];
    }
    return *f;
}

// Copies the area of the table into the scrap, then targets the paste area.
// The copied cells get an inset of their own first: a paste that changed
// nothing would be no step, and the loop's Undo would take back an earlier
// one (the table's own making).
void Prepare(Fixture& f, const GridArea& copied, const GridArea& pasted, benchmark::State& state)
{
    InterfacePtr<ITableTarget> target(f.selection, ITableTarget::kDefaultIID);
    InterfacePtr<IScrapSuite> suite(f.selection, IScrapSuite::kDefaultIID);
    AttributeBossList inset;
    ApplyNewTableAttr<ITableAttrReal>(inset, kCellTopInsetAttrBoss, ZelReal(7.0));
    InterfacePtr<ITableCommands> commands(f.table, ITableCommands::kDefaultIID);
    if (!commands || commands->ApplyCellAttributes(copied, &inset) != 0)
        state.SkipWithError("the copied cells could not be marked");
    target->SetTableRef(f.table);
    target->SetArea(copied);
    if (suite->Copy(f.clipboard) != 0)
        state.SkipWithError("copy failed");
    target->SetArea(pasted);
    if (!suite->CanPaste(f.clipboard))
        state.SkipWithError("the scrap does not fit");
}

void Paste(Fixture& f, benchmark::State& state, int64_t cells)
{
    InterfacePtr<IScrapSuite> suite(f.selection, IScrapSuite::kDefaultIID);
    Utils<ICmdUtils> cmds;
    for (auto _ : state) {
        const int32_t steps = cmds->GetUndoCount();
        if (suite->Paste(f.clipboard) != 0 || cmds->GetUndoCount() != steps + 1 || cmds->Undo() != 0) {
            state.SkipWithError("paste or undo failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * cells);
    InterfacePtr<IGridmere> grid(f.table, IGridmere::kDefaultIID);
    state.counters["table cells"] = double(int64_t(grid->GetRowCount()) * grid->GetColumnCount());
}

void BM_PasteOnce(benchmark::State& state)
{
    const int32_t rows = int32_t(state.range(0));
    Fixture& f = TableOf(rows);
    const int32_t middle = rows / 2;
    Prepare(f, {0, 0, 2, 3}, {middle, 40, middle + 1, 41}, state);
    Paste(f, state, 6);
}

void BM_PasteTiled(benchmark::State& state)
{
    const int32_t rows = int32_t(state.range(0));
    Fixture& f = TableOf(rows);
    const int32_t middle = rows / 2 - 5;
    Prepare(f, {0, 0, 1, 1}, {middle, 40, middle + 10, 50}, state);
    Paste(f, state, 100);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    if (Smoke())
        b->Arg(100)->Arg(1000);
    else
        b->Arg(100)->Arg(1000)->Arg(10000);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PasteOnce)->Apply(Sizes);
BENCHMARK(BM_PasteTiled)->Apply(Sizes);

} // namespace
} // namespace gridmere

BENCHMARK_MAIN();

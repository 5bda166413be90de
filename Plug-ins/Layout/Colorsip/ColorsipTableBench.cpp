// A picked cell with four different edges applied to a 10 by 10 area of a
// table of n cells (100 columns), beside the same changes made by the
// table's commands directly; each in one step, undone after it. Each cell
// takes four stroke commands and the area one fill command, so a step
// costs the cells it touches, not the table.
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"
#include "Plug-ins/Layout/Colorsip/testing/ColorsipSteps.h"
#include "Plug-ins/Layout/Colorsip/testing/ColorsipTables.h"

#include "Platform/Host/Program/testing/HostDocument.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times one edit of a hundred cells in tables of growing size, by two routes. RunTable builds a
// document and a table, formats the first cell, picks it up and hands one step to TimeSteps; Way
// decides whether that step goes through the transfer engine or straight to the table's commands.
// Both routes put the same four edges and fill on kArea inside one command sequence, so their
// times and undo sizes can be compared.
enum class Way { kPickUp, kCommands };

constexpr int32_t kColumns = 100;
// Ends are excluded, so this is 50 - 40 by 55 - 45, or 100 cells. The smallest table has 100 rows
// and 100 columns, so the area fits every size.
const GridArea kArea(40, 45, 50, 55);

// The caller owns the returned reference. The sample names an area of the table and is marked as a
// table cell, for use as source or target.
IColorsipSampleKind* CellSample(const UIDRef& table, const GridArea& area)
{
    auto* s = static_cast<IColorsipSampleKind*>(CreateObject(kColorsipSampleBoss, IID_ICOLORSIPSAMPLEKIND));
    InterfacePtr<gridmere::ITableTarget> target(s, gridmere::ITableTarget::kDefaultIID);
    if (target) {
        target->SetTableRef(table);
        target->SetArea(area);
    }
    s->SetKind(kColorsipTableCell);
    return s;
}

void RunTable(benchmark::State& state, Way way)
{
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    // With the environment variable set, the requested size is ignored and every run uses 10000
    // cells.
    const int64_t n = smoke ? 10000 : state.range(0);
    host::fixtures::HostDocument d(host::fixtures::HostSetUp{{}, {COLORSIP_MODULE, GRIDMERE_MODULE}, nullptr});
    if (!d.Error().empty()) {
        state.SkipWithError(d.Error().c_str());
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return is needed.
        return;
    }
    IDataBase* db = d.m_db;
    Utils<ISwatchListUtils> lists;
    const UID red = lists->CreateColorSwatch(db, ZelString("Red"), kProcessColor, kColorSpaceKindRGB, {1, 0, 0});
    const UID blue = lists->CreateColorSwatch(db, ZelString("Blue"), kProcessColor, kColorSpaceKindRGB, {0, 0, 1});
    const UIDRef table = colorsip::testing::NewTable(db, int32_t(n / kColumns), kColumns);
    InterfacePtr<gridmere::ITableCommands> commands(table, gridmere::ITableCommands::kDefaultIID);
    InterfacePtr<gridmere::IGridmere> grid(table, gridmere::IGridmere::kDefaultIID);
    const gridmere::CellStrokeInfo edges[4] = {
        colorsip::testing::Stroke(1, 1, red, 1, 100), colorsip::testing::Stroke(4, 4, red, 5, 80),
        colorsip::testing::Stroke(2, 2, blue, 3, 90), colorsip::testing::Stroke(8, 6, blue, 7, 70)};
    // The source cell lies outside kArea, so neither applying nor undoing a step alters it.
    for (const gridmere::CellStrokeInfo& r : edges)
        commands->ApplyCellStroke(GridArea(0, 0, 1, 1), r);
    AttributeBossList fill;
    gridmere::ApplyNewTableAttr<gridmere::ITableAttrUID>(fill, gridmere::kCellFillColorAttrBoss, blue);
    commands->ApplyCellAttributes(GridArea(0, 0, 1, 1), &fill);
    Utils<ICmdUtils> cmds;
    InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
    InterfacePtr<ITool> tool(tools->QueryTool(kColorsipToolBoss));
    InterfacePtr<IColorsipTransfer> engine(tool, IID_ICOLORSIPTRANSFER);
    InterfacePtr<IColorsipSampleKind> pickup(CellSample(table, GridArea(0, 0, 1, 1)));
    // Runs once, after the cell is formatted and outside the step, so the pick-up itself is not
    // timed.
    engine->PickUpTableCell(pickup);
    InterfacePtr<IColorsipSampleKind> target(CellSample(table, kArea));
    const auto once = [&] {
        // Begin and end enclose either route, so both leave one undo step.
        ICommandSequence* sequence = cmds->BeginCommandSequence();
        sequence->SetName(ZelString("Apply Attributes"));
        if (way == Way::kPickUp) {
            engine->Apply(pickup, target);
        } else {
            commands->ApplyCellAttributes(kArea, &fill);
            // Four edges over 100 cells make 400 stroke calls, beside the single fill call above.
            for (const gridmere::CellStrokeInfo& r : edges)
                for (auto it = grid->BeginCells(kArea), end = grid->EndCells(kArea); it != end; ++it)
                    commands->ApplyCellStroke(grid->GetCellArea(*it), r);
        }
        cmds->EndCommandSequence(sequence);
    };
    const size_t stepBytes = colorsip::testing::TimeSteps(state, once);
    state.counters["cells"] = static_cast<double>(n);
    state.counters["cells_touched"] = static_cast<double>(kArea.Rows() * kArea.Cols());
    state.counters["undo_step_bytes"] = static_cast<double>(stepBytes);
    // Samples go first, then the engine, the tool and its manager, all while the document is still
    // alive; d was declared before them and is destroyed last.
    pickup = {};
    target = {};
    engine = {};
    tool = {};
    tools = {};
}

void BM_TableCellPickUpOntoCells(benchmark::State& state) { RunTable(state, Way::kPickUp); }
void BM_TableCellCommands(benchmark::State& state) { RunTable(state, Way::kCommands); }
// A multiplier of 10 gives 10000, 100000 and 1000000 cells, that is 100, 1000 and 10000 rows.
BENCHMARK(BM_TableCellPickUpOntoCells)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableCellCommands)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace

// What a text selection costs as the table around it grows: tables of 10^4,
// 10^5 and 10^6 cells (10 columns, every cell with its text thread) made by
// New Table in a story. Each iteration selects the text of a cell in the
// middle through the host's select-text command and asks the text
// selection for its table target (the table and the cell the text begins
// in), beside the same selection of the story's own text before the table.
// Both stay flat as the table grows. So does the text focus of a cell
// selection: two rows of two cells in the middle selected, and the focus
// moved over their text as the selection's change tells its text-attribute
// suite.
//
// What the host's text benchmark shows growing (its first selection after a
// story was built by direct edits) is that story's write-back: changes made
// outside any step are written back when the next step begins, and there the
// selection's step is the next one. Here the table is made by a command, so
// nothing is left to write back.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 10^3 and 10^4 cells.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

namespace gridmere {
namespace {

constexpr int32_t kColumns = 10;

testing::GridmereTestHost& Host()
{
    static auto* host = new testing::GridmereTestHost;
    return *host;
}

struct Made {
    UIDRef story, table;
};

Made TableOf(int64_t cells)
{
    static std::map<int64_t, Made> made;
    if (auto it = made.find(cells); it != made.end())
        return it->second;
    IDataBase* db = Host().NewDocument();
    const UIDRef story(db, host::NewStory(db));
    InterfacePtr<ITextModel>(story, ITextModel::kDefaultIID)->Insert(0, WideString(u"0123456789"));
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
        ->Set(db, story.GetUID(), 10, int32_t(cells / kColumns), kColumns, 20.0, 40.0, kTextCellStoryThreadBoss);
    if (cmds->ProcessCommand(cmd) != 0)
        std::abort();
    return made[cells] = {story, cmd->GetItemList()->GetRef(0)};
}

// inTable: a cell's text in the middle of the table, else the story's own
// text before it.
void BM_TextSelect(benchmark::State& state, bool inTable)
{
    const Made m = TableOf(state.range(0));
    InterfacePtr<ITextModel> model(m.story, ITextModel::kDefaultIID);
    InterfacePtr<IGridmere> grid(m.table, IGridmere::kDefaultIID);
    const GridAddress middle{grid->GetRowCount() / 2, kColumns / 2};
    RangeData range{2, 6, 0};
    if (inTable && !model->GetThreadRange(m.table.GetUID(), grid->GetGridID(middle), &range)) {
        state.SkipWithError("the middle cell has no text");
        return;
    }
    Utils<ISelectionCmdUtils> select;
    Utils<ICmdUtils> cmds;
    InterfacePtr<ISelectionManager> manager(Host().Host().ApplicationObject(), ISelectionManager::kDefaultIID);
    for (auto _ : state) {
        InterfacePtr<ICommand> cmd(select->MakeSelectTextCmd(range, m.story));
        cmds->ProcessCommand(cmd);
        InterfacePtr<IZelUnknown> selection(manager->QueryConcreteSelection());
        InterfacePtr<ITableTarget> target(selection, ITableTarget::kDefaultIID);
        const GridArea area = target ? target->GetArea() : kZeroGridArea;
        if ((area.topRow == middle.row) != inTable) {
            state.SkipWithError("the selection's target is not the cell selected");
            break;
        }
        benchmark::DoNotOptimize(area);
    }
    manager->DeselectAll();
    state.counters["cells"] = double(state.range(0));
}

void BM_CellSelectionFocus(benchmark::State& state)
{
    const Made m = TableOf(state.range(0));
    InterfacePtr<IGridmere> grid(m.table, IGridmere::kDefaultIID);
    InterfacePtr<ITableSelection> selection(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
    InterfacePtr<ITextAttributeSuite> suite(selection, ITextAttributeSuite::kDefaultIID);
    InterfacePtr<ITextFocusHolder> holder(selection, ITextFocusHolder::kDefaultIID);
    if (!suite || !holder) {
        state.SkipWithError("the cell selection has no text focus");
        return;
    }
    const int32_t middle = grid->GetRowCount() / 2;
    const GridArea areas[] = {{middle, 2, middle + 2, 4}, {middle + 2, 2, middle + 4, 4}};
    int i = 0;
    for (auto _ : state) {
        selection->Select(grid, areas[i++ & 1], 0, kFalse, kFalse);
        SelectionMessageList outgoing;
        suite->SelectionChanged(nullptr, &outgoing);
        InterfacePtr<ITextFocus> focus(holder->QueryFocus());
        benchmark::DoNotOptimize(focus ? focus->GetEnd() : 0);
    }
    suite->ReleaseTextFocus();
    state.counters["cells"] = double(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    if (std::getenv("VELTRANE_BENCH_SMOKE")) {
        b->Arg(1000)->Arg(10000);
        return;
    }
    b->Arg(10000)->Arg(100000)->Arg(1000000);
}

BENCHMARK_CAPTURE(BM_TextSelect, CellText, true)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextSelect, StoryText, false)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellSelectionFocus)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere

// What a highlight change costs by the table's size: tables of 10^4, 10^5
// and 10^6 rows by 3 columns in a story whose one text frame shows the
// first rows, a layout view over it, the table selection's highlight
// messages painted into the view's bitmap on cairo. A 10 x 1 area is
// extended by one column, repainted by difference (the new column's cells)
// and, in the second case, whole (the old area erased from the document,
// the new one painted); each iteration extends and shrinks back, so the
// view returns to where it started. The figures should not grow with the
// table (ratios near 1): a change touches the frames and cells of the areas
// it names. The third case selects, asking to scroll, a cell below and then
// one above what a view 200 points high shows, so each step scrolls it and
// draws it again with the highlight.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 10^3 and 10^4 rows.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IWindow.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace gridmere {
namespace {

constexpr int32_t kColumns = 3;

testing::GridmereTestHost& Host()
{
    static auto* host = new testing::GridmereTestHost;
    return *host;
}

struct Scene {
    IDataBase* db = nullptr;
    UIDRef table;
    UID spread = kInvalidUID;
    InterfacePtr<IZelUnknown> window;
    InterfacePtr<ILayoutView> view;
};

Scene& SceneOf(int32_t rows)
{
    static std::map<int32_t, std::unique_ptr<Scene>> scenes;
    auto& s = scenes[rows];
    if (s)
        return *s;
    s = std::make_unique<Scene>();
    s->db = Host().NewDocument();
    const UID story = host::NewStory(s->db);
    InterfacePtr<ITextModel>(s->db, story, ITextModel::kDefaultIID)->Insert(0, WideString(u"0123456789abc"));
    host::NewTextFrame(s->db, story, {0, 0, 300, 800}, 1, 0.0);
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
        ->Set(s->db, story, 10, rows, kColumns, 20.0, 60.0, kTextCellStoryThreadBoss);
    cmds->ProcessCommand(cmd);
    s->table = cmd->GetItemList()->GetRef(0);
    AttributeBossList fixed;
    ApplyNewTableAttr<ITableAttrInt32>(fixed, kRowAutoGrowAttrBoss, 0);
    InterfacePtr<ITableAttributes>(s->table, ITableAttributes::kDefaultIID)->ApplyRowAttributes({0, rows}, &fixed, nullptr);
    InterfacePtr<IFrameList>(s->db, story, IFrameList::kDefaultIID)->Recompose();
    s->spread = host::NewSpread(s->db, {0, 0, 300, 800}, 1);
    s->window = InterfacePtr<IZelUnknown>(host::OpenLayoutWindow(s->db, s->spread, 1, 300, 800));
    InterfacePtr<IWindow> w(s->window, IWindow::kDefaultIID);
    s->view = InterfacePtr<ILayoutView>(w ? w->QueryView() : nullptr);
    if (s->view)
        s->view->Draw();
    return *s;
}

InterfacePtr<ITableSelection> Selection()
{
    Utils<ISelectionUtils> utils;
    return InterfacePtr<ITableSelection>(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
}

// kind 0: by difference; 1: whole (through a deselect between).
void Run(benchmark::State& state, int kind)
{
    const int32_t rows = int32_t(state.range(0));
    Scene& s = SceneOf(rows);
    InterfacePtr<IGridmere> table(s.table, IGridmere::kDefaultIID);
    InterfacePtr<ITableSelection> selection(Selection());
    if (!table || !selection || !s.view) {
        state.SkipWithError("no scene");
        return;
    }
    // The front view is the one opened last: this scene's.
    const GridArea narrow{10, 0, 20, 1}, wide{10, 0, 20, 2};
    selection->Select(table, narrow, 0, kFalse, kTrue);
    for (auto _ : state) {
        if (kind == 1)
            selection->Deselect(kTrue);
        selection->Select(table, wide, 0, kFalse, kTrue);
        if (kind == 1)
            selection->Deselect(kTrue);
        selection->Select(table, narrow, 0, kFalse, kTrue);
    }
    selection->Deselect(kTrue);
    state.counters["rows"] = rows;
}

// A view 200 points high opened over the scene (the front view while it is
// open): rows 30 and 2 are each outside it when the other is shown.
void BM_ScrollIntoView(benchmark::State& state)
{
    const int32_t rows = int32_t(state.range(0));
    Scene& s = SceneOf(rows);
    InterfacePtr<IGridmere> table(s.table, IGridmere::kDefaultIID);
    InterfacePtr<ITableSelection> selection(Selection());
    InterfacePtr<IZelUnknown> window(host::OpenLayoutWindow(s.db, s.spread, 1, 300, 200));
    InterfacePtr<IWindow> w(window, IWindow::kDefaultIID);
    InterfacePtr<ILayoutView> view(w ? w->QueryView() : nullptr);
    InterfacePtr<ILayoutViewScroll> scroll(view, ILayoutViewScroll::kDefaultIID);
    if (!table || !selection || !scroll) {
        state.SkipWithError("no scene");
        return;
    }
    view->Draw();
    const int32_t draws = view->CountDraws();
    for (auto _ : state) {
        selection->Select(table, {30, 1, 31, 2}, 0, kTrue, kTrue);
        selection->Select(table, {2, 1, 3, 2}, 0, kTrue, kTrue);
    }
    state.counters["draws"] = benchmark::Counter(double(view->CountDraws() - draws), benchmark::Counter::kAvgIterations);
    selection->Deselect(kTrue);
    host::CloseLayoutWindow(window);
    state.counters["rows"] = rows;
}

void BM_ExtendByDifference(benchmark::State& state) { Run(state, 0); }
void BM_ExtendWhole(benchmark::State& state) { Run(state, 1); }

void Sizes(benchmark::internal::Benchmark* b)
{
    if (std::getenv("VELTRANE_BENCH_SMOKE"))
        b->Arg(1000)->Arg(10000);
    else
        b->Arg(10000)->Arg(100000)->Arg(1000000);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ExtendByDifference)->Apply(Sizes);
BENCHMARK(BM_ExtendWhole)->Apply(Sizes);
BENCHMARK(BM_ScrollIntoView)->Apply(Sizes);

} // namespace
} // namespace gridmere

BENCHMARK_MAIN();

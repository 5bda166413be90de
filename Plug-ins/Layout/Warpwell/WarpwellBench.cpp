// A free-transform drag of 1,000 moves over a group of 1,000 path items,
// in a document of n items (100 on each spread), beside the same move made
// by the transform command directly; each undone after it. The drag shows
// only the outline while it moves and makes its one step at the release, so
// it costs the moves' outline plus one command; the step holds what the
// command changed (the group's items), not the document.
#include "Plug-ins/Layout/Warpwell/WarpwellIDs.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/testing/HostDocument.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/ITransformCmd.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kGroupItems = 1000, kMoves = 1000;

enum class Way { kDrag, kCommand };

void Run(benchmark::State& state, Way way)
{
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    const int64_t n = smoke ? 1000 : state.range(0);
    host::fixtures::HostDocument d(host::fixtures::HostSetUp{{}, {WARPWELL_MODULE}, nullptr});
    if (!d.Error().empty()) {
        state.SkipWithError(d.Error().c_str());
        return;
    }
    {
        IDataBase* db = d.m_db;
        d.FillWithItems(n);
        // The group: 1,000 small rectangles on a spread of their own.
        const UID spread = d.NewPageSpread();
        std::vector<UID> members;
        for (int32_t i = 0; i < kGroupItems; ++i) {
            const UID item = db->NewUID(kSplineItemBoss);
            const double x = 100 + (i % 40) * 10, y = 100 + (i / 40) * 10;
            InterfacePtr<IGeometry>(db, item, IGeometry::kDefaultIID)->SetBounds(ZelRect{x, y, x + 8, y + 8});
            InterfacePtr<IPathGeometry>(db, item, IPathGeometry::kDefaultIID)
                ->AppendPath({ZelPathPoint(ZelPoint{x, y}), ZelPathPoint(ZelPoint{x + 8, y}), ZelPathPoint(ZelPoint{x + 8, y + 8}),
                              ZelPathPoint(ZelPoint{x, y + 8})},
                             kFalse);
            InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->AddChild(item);
            members.push_back(item);
        }
        const UID group = host::NewGroup(db, members);
        UIDList selected(db);
        selected.Append(group);
        InterfacePtr<ISelectionManager>(d.m_host.ApplicationObject(), ISelectionManager::kDefaultIID)->SelectItems(selected);
        d.OpenLayout(db, spread);
        ILayoutView* view = d.m_view;
        InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
        tools->SetActiveTool(kWarpwellToolBoss);
        Utils<ICmdUtils> cmds;
        const ZelMatrix m = view->GetPasteboardToDevice();
        std::vector<ZelPoint> drag{m.Transform({200, 150})};
        for (int32_t i = 1; i <= kMoves; ++i)
            drag.push_back(m.Transform({200 + i * 0.05, 150 + i * 0.03}));
        const auto once = [&] {
            if (way == Way::kDrag) {
                vistrel::DragAlong(view, drag);
                return;
            }
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
            InterfacePtr<ITransformCmdData> data(cmd, ITransformCmdData::kDefaultIID);
            data->SetMatrix(ZelMatrix::Translation(kMoves * 0.05, kMoves * 0.03));
            cmd->SetItemList(selected);
            cmd->SetName(ZelString("Move"));
            CmdUtils::ProcessCommand(cmd);
        };
        // One step first: it writes back what the set-up left unsaved (a
        // cost of building the document, not of the step).
        once();
        if (cmds->GetUndoCount() != 1)
            state.SkipWithError("no step");
        cmds->Undo();
        size_t stepBytes = 0;
        for (auto _ : state) {
            once();
            stepBytes = host::TheCommandProcessor()->LastStepBytes();
            cmds->Undo();
        }
        state.counters["items"] = static_cast<double>(n);
        state.counters["undo_step_bytes"] = static_cast<double>(stepBytes);
        if (way == Way::kDrag)
            state.counters["us_per_move"] = benchmark::Counter(double(kMoves) * 1e-6,
                                                               benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
    }
}

void BM_FreeTransformDrag(benchmark::State& state) { Run(state, Way::kDrag); }
void BM_TransformCommand(benchmark::State& state) { Run(state, Way::kCommand); }
BENCHMARK(BM_FreeTransformDrag)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransformCommand)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace

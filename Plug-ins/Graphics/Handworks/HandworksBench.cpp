// A rectangle drawn through the view and undone, in a document of n items
// (100 on each spread): one step costs what it touches (the one spread's
// child list, which the step stores whole), not the document's size.
#include "Plug-ins/Graphics/Handworks/HandworksIDs.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/testing/HostDocument.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_DrawRectangle(benchmark::State& state)
{
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    const int64_t n = smoke ? 1000 : state.range(0);
    host::fixtures::HostDocument d(host::fixtures::HostSetUp{{}, {HANDWORKS_MODULE}, nullptr});
    if (!d.Error().empty()) {
        state.SkipWithError(d.Error().c_str());
        return;
    }
    IDataBase* db = d.m_db;
    const UID spread = d.FillWithItems(n);
    d.OpenLayout(db, spread);
    ILayoutView* view = d.m_view;
    InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
    tools->SetActiveTool(kRectangleToolBoss);
    Utils<ICmdUtils> cmds;
    const ZelMatrix m = view->GetPasteboardToDevice();
    // One step first: it writes back what the set-up left unsaved (a
    // cost of building the document, not of drawing).
    vistrel::DragAlong(view, {m.Transform({100, 100}), m.Transform({150, 130}), m.Transform({200, 160})});
    cmds->Undo();
    for (auto _ : state) {
        vistrel::DragAlong(view, {m.Transform({100, 100}), m.Transform({150, 130}), m.Transform({200, 160})});
        cmds->Undo();
    }
    state.counters["items"] = static_cast<double>(n);
}
BENCHMARK(BM_DrawRectangle)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMicrosecond);

} // namespace

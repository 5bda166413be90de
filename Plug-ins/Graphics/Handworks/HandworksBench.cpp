// A rectangle drawn through the view and undone, in a document of n items
// (100 on each spread): one step costs what it touches (the one spread's
// child list, which the step stores whole), not the document's size.
#include "Plug-ins/Graphics/Handworks/HandworksIDs.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_DrawRectangle(benchmark::State& state)
{
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    const int64_t n = smoke ? 1000 : state.range(0);
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost h;
    if (!host::RegisterHostParts(h).empty() || !h.LoadPlugIn(HANDWORKS_MODULE).ok || !h.StartUp().empty()) {
        state.SkipWithError("host");
        return;
    }
    {
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        handler->New(&document);
        IDataBase* db = document.GetDataBase();
        constexpr int64_t kItemsPerSpread = 100;
        UID spread = kInvalidUID;
        for (int64_t i = 0; i < n; ++i) {
            if (i % kItemsPerSpread == 0)
                spread = host::NewSpread(db, ZelRect{0, 0, 612, 792}, 1);
            InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->AddChild(db->NewUID(kSplineItemBoss));
        }
        InterfacePtr<IZelUnknown> window(host::OpenLayoutWindow(db, spread, 1.0, 600, 400));
        InterfacePtr<IWindow> w(window, IWindow::kDefaultIID);
        InterfacePtr<ILayoutView> view(w ? w->QueryView() : nullptr);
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
        tools = {};
        view = {};
        host::CloseLayoutWindow(window);
        window = {};
        handler->Close(document, 0, kFalse, kTrue);
    }
    h.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
}
BENCHMARK(BM_DrawRectangle)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMicrosecond);

} // namespace

// The "Layers" palette at document size: one layer renamed (its row alone
// changes) and one layer added (one row inserted), beside rebuilding every
// row (the palette hidden and shown again), for 10^2 to 10^4 layers. One
// document of each size is made once and kept while its cases run.
#include "Plug-ins/Layout/Stratumly/StratumlyIDs.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Fixture {
    explicit Fixture(int64_t layers)
    {
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        (void)host::RegisterHostParts(host);
        (void)host.LoadPlugIn(STRATUMLY_MODULE);
        (void)host.StartUp();
        handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        (void)handler->New(&document);
        db = document.GetDataBase();
        spread = host::NewSpread(db, ZelRect{0, 0, 612, 792}, 1);
        window = InterfacePtr<IZelUnknown>(host::OpenLayoutWindow(db, spread, 1.0, 600, 400));
        for (int64_t i = 1; i < layers; ++i) {
            const UID made = NewLayer(("L" + std::to_string(i)).c_str());
            if (first == kInvalidUID)
                first = made;
        }
        InterfacePtr<ISession> session(host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IActionManager> actions(app, IActionManager::kDefaultIID);
        actions->PerformAction(kLayersPaletteAction);
        palette = InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(kLayersPaletteWidgetID));
    }
    ~Fixture()
    {
        Utils<IPaletteUtils>()->HidePalette(palette);
        palette = {};
        host::CloseLayoutWindow(window);
        window = {};
        handler->Close(document, 0, kFalse, kTrue);
        handler = {};
        host.ShutDown();
    }
    // Named as given, or (empty) the host's next free "Layer N".
    UID NewLayer(const char* name = "")
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kNewLayerCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(document);
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(name));
        (void)Utils<ICmdUtils>()->ProcessCommand(cmd);
        return cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
    }
    void Rename(const char* name)
    {
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kSetLayerNameCmdBoss));
        cmd->SetItemList(UIDList(db, {first}));
        InterfacePtr<IStringData>(cmd, IStringData::kDefaultIID)->Set(ZelString(name));
        (void)Utils<ICmdUtils>()->ProcessCommand(cmd);
    }

    win32::TempFolder folder;
    host::PlugInHost host;
    InterfacePtr<IDocFileHandler> handler;
    UIDRef document;
    IDataBase* db = nullptr;
    UID spread = kInvalidUID, first = kInvalidUID;
    InterfacePtr<IZelUnknown> window;
    InterfacePtr<IControlView> palette;
};

// The document of the size asked, made once (one host at a time).
Fixture& DocumentOf(int64_t layers)
{
    static std::unique_ptr<Fixture> kept;
    static int64_t size = 0;
    if (!kept || size != layers) {
        kept.reset();
        kept = std::make_unique<Fixture>(layers);
        size = layers;
    }
    return *kept;
}

void BM_RenameOneLayer(benchmark::State& state)
{
    Fixture& f = DocumentOf(state.range(0));
    int i = 0;
    for (auto _ : state)
        f.Rename(++i % 2 ? "Odd" : "Even");
    state.SetItemsProcessed(state.iterations());
}

void BM_NewLayer(benchmark::State& state)
{
    Fixture& f = DocumentOf(state.range(0));
    for (auto _ : state) {
        f.NewLayer();
        state.PauseTiming();
        (void)Utils<ICmdUtils>()->Undo(); // back to the size measured
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

// The same with a name given: what the host's default name costs (it reads
// every layer's name for the first free "Layer N") is left out.
void BM_NewNamedLayer(benchmark::State& state)
{
    Fixture& f = DocumentOf(state.range(0));
    for (auto _ : state) {
        f.NewLayer("Named");
        state.PauseTiming();
        (void)Utils<ICmdUtils>()->Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RebuildEveryRow(benchmark::State& state)
{
    Fixture& f = DocumentOf(state.range(0));
    for (auto _ : state) {
        Utils<IPaletteUtils>()->HidePalette(f.palette);
        Utils<IPaletteUtils>()->ShowPalette(f.palette);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RenameOneLayer)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewLayer)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewNamedLayer)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildEveryRow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

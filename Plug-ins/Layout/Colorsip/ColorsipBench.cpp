// A pick-up applied to 1,000 selected frames, in a document of n items (100
// on each spread), beside the same attributes applied to them by the
// attribute command directly; each undone after it. The click finds the
// source on top of its spread and makes one step of the one command, so it
// costs what that command changes; the step holds the 1,000 items'
// attributes, not the document.
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"

#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/IWindow.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kSelectedItems = 1000;

enum class Way { kPickUp, kCommand };

AttributeBossList SourceLook(IDataBase* db)
{
    Utils<ISwatchListUtils> lists;
    const UID red = lists->CreateColorSwatch(db, ZelString("Red"), kProcessColor, kColorSpaceKindRGB, {1, 0, 0});
    AttributeBossList list;
    InterfacePtr<ISwatchReference> fill(static_cast<ISwatchReference*>(CreateObject(kFillColorAttrBoss, ISwatchReference::kDefaultIID)));
    fill->SetReferenceUID(red);
    list.ApplyAttribute(fill);
    InterfacePtr<IGraphicAttrRealNumber> weight(
        static_cast<IGraphicAttrRealNumber*>(CreateObject(kStrokeWeightAttrBoss, IGraphicAttrRealNumber::kDefaultIID)));
    weight->Set(4.0);
    list.ApplyAttribute(weight);
    return list;
}

void Run(benchmark::State& state, Way way)
{
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    const int64_t n = smoke ? 1000 : state.range(0);
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost h;
    if (!host::RegisterHostParts(h).empty() || !h.LoadPlugIn(COLORSIP_MODULE).ok || !h.StartUp().empty()) {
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
        // 1,000 small frames on a spread of their own, selected, and the
        // source on top of them.
        spread = host::NewSpread(db, ZelRect{0, 0, 612, 792}, 1);
        UIDList selected(db);
        for (int32_t i = 0; i < kSelectedItems; ++i) {
            const double x = 100 + (i % 40) * 10, y = 300 + (i / 40) * 10;
            selected.Append(host::NewFrame(db, spread, ZelRect{x, y, x + 8, y + 8}));
        }
        const UID source = host::NewFrame(db, spread, ZelRect{100, 100, 200, 200});
        const AttributeBossList look = SourceLook(db);
        InterfacePtr<IGraphicAttributeList>(db, source, IGraphicAttributeList::kDefaultIID)->ApplyAttributes(look);
        InterfacePtr<ISelectionManager>(h.ApplicationObject(), ISelectionManager::kDefaultIID)->SelectItems(selected);
        InterfacePtr<IZelUnknown> window(host::OpenLayoutWindow(db, spread, 1.0, 600, 400));
        InterfacePtr<IWindow> w(window, IWindow::kDefaultIID);
        InterfacePtr<ILayoutView> view(w ? w->QueryView() : nullptr);
        InterfacePtr<IToolManager> tools(CTool::ApplicationManager());
        tools->SetActiveTool(kColorsipToolBoss);
        InterfacePtr<ITool> tool(tools->QueryTool(kColorsipToolBoss));
        InterfacePtr<IColorsipTransfer> engine(tool, IID_ICOLORSIPTRANSFER);
        InterfacePtr<IColorsipSampleKind> pickup(engine ? engine->QueryPickupSample() : nullptr);
        Utils<ICmdUtils> cmds;
        const ZelPoint click = view->GetPasteboardToDevice().Transform({150, 150});
        const auto once = [&] {
            if (way == Way::kPickUp) {
                engine->Clear(pickup);
                vistrel::DragAlong(view, {click, click});
                return;
            }
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyGraphicAttrCmdBoss));
            InterfacePtr<IApplyGraphicAttrCmdData> data(cmd, IApplyGraphicAttrCmdData::kDefaultIID);
            data->SetKeepOtherAttributes();
            data->SetApplyToItems();
            data->SetNotifyTargets();
            data->SetAttributeList(&look);
            cmd->SetItemList(selected);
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
        pickup = {};
        engine = {};
        tool = {};
        tools = {};
        view = {};
        host::CloseLayoutWindow(window);
        window = {};
        handler->Close(document, 0, kFalse, kTrue);
    }
    h.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
}

void BM_PickUpOntoSelection(benchmark::State& state) { Run(state, Way::kPickUp); }
void BM_ApplyCommand(benchmark::State& state) { Run(state, Way::kCommand); }
BENCHMARK(BM_PickUpOntoSelection)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyCommand)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace

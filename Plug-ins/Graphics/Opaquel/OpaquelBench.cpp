// The transparency panel's slider drag over two selected frames, made one
// step and undone, in a document of n items (100 on each spread): the edit
// costs what it touches (the two frames and their spread), not the
// document's size. Spread flattening over n selected pages (two on each
// spread): the items' states read and None set and undone cost what the
// selection holds, each spread taken once.
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/testing/OpaquelTesting.h"
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IPagesPanel.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/Sliders.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// The benchmark's size: its range, or 1000 for a smoke run.
int64_t Size(const benchmark::State& state) { return std::getenv("VELTRANE_BENCH_SMOKE") ? 1000 : state.range(0); }

void BM_PanelSliderDrag(benchmark::State& state)
{
    const int64_t n = Size(state);
    xptest::XPHost host(opaquel_testing::WithOpaquel());
    if (!host.Loaded())
        return state.SkipWithError(host.LoadError().c_str());
    {
        const UIDRef doc = host.NewDocument();
        IDataBase* db = doc.GetDataBase();
        constexpr int64_t kItemsPerSpread = 100;
        UID spread = kInvalidUID;
        for (int64_t i = 0; i < n; ++i) {
            if (i % kItemsPerSpread == 0)
                spread = host.NewSpread(db);
            InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->AddChild(db->NewUID(kSplineItemBoss));
        }
        const UID a = host.NewFrame(db, spread, {0, 0, 50, 50});
        const UID b = host.NewFrame(db, spread, {60, 0, 110, 50});
        InterfacePtr<ISelectionManager> selection(host.Host().ApplicationObject(), ISelectionManager::kDefaultIID);
        selection->SelectItems(UIDList(db, {a, b}));
        InterfacePtr<IDialogMgr> dialogs(host.Host().ApplicationObject(), IDialogMgr::kDefaultIID);
        InterfacePtr<IControlView> panel(
            dialogs->CreateWidgetFromView(RsrcSpec{0, opaquel::kOpaquelPluginID, 501, opaquel::kTransparencyPanelView}));
        vistrel::ShowPalettePanel(panel, true);
        InterfacePtr<IPanelControlData> widgets(panel, IPanelControlData::kDefaultIID);
        InterfacePtr<IPopupSlider> slider(widgets->FindWidget(opaquel::kOpacityWidget), IPopupSlider::kDefaultIID);
        Utils<ICmdUtils> cmds;
        auto drag = [&] {
            slider->BeginDrag();
            slider->DragTo(70);
            slider->DragTo(40);
            slider->EndDrag();
            cmds->Undo();
        };
        drag(); // the first step writes back what the set-up left unsaved
        for (auto _ : state)
            drag();
        state.counters["items"] = static_cast<double>(n);
        vistrel::ShowPalettePanel(panel, false);
        selection->DeselectAll();
    }
}
BENCHMARK(BM_PanelSliderDrag)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMicrosecond);

void BM_SpreadFlatteningOfSelectedPages(benchmark::State& state)
{
    const int64_t n = Size(state);
    xptest::XPHost host(opaquel_testing::WithOpaquel(true));
    if (!host.Loaded())
        return state.SkipWithError(host.LoadError().c_str());
    {
        const UIDRef doc = host.NewDocument();
        IDataBase* db = doc.GetDataBase();
        std::vector<UIDRef> pages;
        for (int64_t i = 0; i < n / 2; ++i) {
            const UID spread = host::NewSpread(db, {0, 0, 400, 200}, 2);
            InterfacePtr<IHierarchy> tree(db, spread, IHierarchy::kDefaultIID);
            pages.emplace_back(db, tree->GetChildUID(0));
            pages.emplace_back(db, tree->GetChildUID(1));
        }
        InterfacePtr<IControlView> panel(CreateObjectTyped<IControlView>(ClassID(0x1836)));
        panel->SetWidgetID(kPagesPanelWidgetID);
        Utils<IPaletteUtils>()->ShowPalette(panel);
        InterfacePtr<IPanelItemSelection>(panel, IPanelItemSelection::kDefaultIID)->SelectItems(pages);
        InterfacePtr<IActionManager> actions(host.Host().ApplicationObject(), IActionManager::kDefaultIID);
        Utils<ICmdUtils> cmds;
        auto round = [&] {
            benchmark::DoNotOptimize(actions->UpdateActionState(opaquel::kSpreadFlattenNoneAction, nullptr));
            actions->PerformAction(opaquel::kSpreadFlattenNoneAction);
            cmds->Undo();
        };
        round(); // the first step writes back what the set-up left unsaved
        for (auto _ : state)
            round();
        state.counters["pages"] = static_cast<double>(n);
        state.counters["per_page"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                                    benchmark::Counter::kInvert);
        Utils<IPaletteUtils>()->HidePalette(panel);
    }
}
BENCHMARK(BM_SpreadFlatteningOfSelectedPages)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace

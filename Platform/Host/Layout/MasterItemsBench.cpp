// Drawing a page based on a master page as the master grows: a master
// spread of two letter pages holds n frames, 1,000 of them on its first
// page and the rest on its second, and one document page based on the
// first page is drawn into a bitmap. The page draws the 1,000 items of its
// master page; the time of a draw stays flat as the others grow when a draw
// costs what it draws. The first draw, which builds the master's index of
// items by page (one look at every item), is made before the timing.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 2,000 items.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocument.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IMasterSpreads.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kWidth = 612, kHeight = 792;
constexpr int64_t kDrawn = 1000; // on the master page drawn

void BM_PageOverMaster(benchmark::State& state)
{
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    const int64_t n = smoke ? 2000 : state.range(0);
    host::fixtures::HostDocument d(host::fixtures::HostSetUp{{}, {}, nullptr});
    if (!d.Error().empty()) {
        state.SkipWithError(d.Error().c_str());
        return;
    }
    IDataBase* db = d.m_db;
    InterfacePtr<ICommand> make(Utils<ICmdUtils>()->CreateCommand(kNewMasterSpreadCmdBoss));
    InterfacePtr<INewMasterSpreadCmdData>(make, INewMasterSpreadCmdData::kDefaultIID)
        ->Set(d.m_doc, 2, -1, {0, 0, double(kWidth), double(kHeight)});
    if (Utils<ICmdUtils>()->ProcessCommand(make) != 0) {
        state.SkipWithError("no master spread");
        return;
    }
    const UID master = (*make->GetItemList())[0];
    db->BeginTransaction("Items");
    // A grid of small frames over the first master page, then over the second.
    for (int64_t i = 0; i < n; ++i) {
        const int64_t k = i < kDrawn ? i : i - kDrawn;
        const double x = (i < kDrawn ? 0.0 : double(kWidth)) + 10 + double(k % 59) * 10, y = 10 + double((k / 59) % 77) * 10;
        host::NewFrame(db, master, {x, y, x + 8, y + 8});
    }
    const UID spread = host::NewSpread(db, {0, 0, double(kWidth), double(kHeight)}, 1);
    db->EndTransaction();
    const UID page = InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->GetChildUID(0);
    InterfacePtr<ICommand> apply(Utils<ICmdUtils>()->CreateCommand(kApplyMasterCmdBoss));
    InterfacePtr<IApplyMasterCmdData>(apply, IApplyMasterCmdData::kDefaultIID)->Set(UIDRef(db, master), 0);
    apply->SetItemList(UIDList(db, {page}));
    if (Utils<ICmdUtils>()->ProcessCommand(apply) != 0) {
        state.SkipWithError("the master does not apply");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3, 255);
    InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
    offscreen->Create(pixels.data(), kWidth, kHeight, kWidth * 3, 3);
    InterfacePtr<IPageItemDrawer> drawer(db, spread, IPageItemDrawer::kDefaultIID);
    drawer->DrawItem(offscreen->GetGraphicsData(), 0);
    offscreen->Finish();
    for (auto _ : state) {
        drawer->DrawItem(offscreen->GetGraphicsData(), 0);
        offscreen->Finish();
    }
    const double drawn = double(kDrawn);
    state.counters["items_drawn"] = drawn;
    state.counters["per_item_drawn"] =
        benchmark::Counter(drawn, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_PageOverMaster)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

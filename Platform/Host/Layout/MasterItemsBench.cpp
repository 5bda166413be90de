// Drawing a page based on a master page as the master grows: a master
// spread of two letter pages holds n frames, half on each page, and one
// document page based on its first page is drawn into a bitmap. The page
// draws the n/2 items of its master page and looks at the bounds of the
// others once. Reported: the time of a draw and the time per master item
// drawn, which stays flat when drawing costs what it draws.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 items.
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

void BM_PageOverMaster(benchmark::State& state)
{
    const bool smoke = std::getenv("VELTRANE_BENCH_SMOKE") != nullptr;
    const int64_t n = smoke ? 1000 : state.range(0);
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
    // A grid of small frames over each master page in turn.
    for (int64_t i = 0; i < n; ++i) {
        const int64_t k = i / 2;
        const double x = double(i % 2) * kWidth + 10 + double(k % 59) * 10, y = 10 + double((k / 59) % 77) * 10;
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
    for (auto _ : state) {
        drawer->DrawItem(offscreen->GetGraphicsData(), 0);
        offscreen->Finish();
    }
    const double drawn = double(n / 2);
    state.counters["items_drawn"] = drawn;
    state.counters["per_item_drawn"] =
        benchmark::Counter(drawn, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_PageOverMaster)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

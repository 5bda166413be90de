// Regular spreads converted into a document that already holds 10^3, 10^4
// or 10^5 of them: a batch of 100 two-page spreads through the engine
// driver and the spread drivers, after an A4 facing-pages publication. The
// conversion is built without undo steps, as a converted document is.
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"

#include "Plug-ins/Filters/Quennet/testing/BenchDocument.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace quennet {
namespace {

using namespace orvelle;

void Put(Element& element, const char* getter, std::unique_ptr<Value> value)
{
    element.SetSlot(element.GetClassInfo()->FindGetter(getter)->slot, std::move(value));
}

// Spreads of ids from `next` on, each with its pages.
void DriveSpreads(OrvelleDriver& driver, uint32_t& next, uint32_t spreads, int32_t pages)
{
    for (uint32_t i = 0; i < spreads; ++i) {
        auto spread = std::make_unique<ORVRegularSpread>();
        spread->SetId(next++);
        for (int32_t p = 0; p < pages; ++p) {
            auto page = std::make_unique<ORVRegularPage>();
            page->SetId(next++);
            spread->AddChild(std::move(page));
        }
        ElementUtil::SetChunkStatus(1);
        driver.DriveOwnedChunk(std::move(spread));
    }
}

void BM_SpreadsMapped(benchmark::State& state)
{
    auto existing = static_cast<uint32_t>(state.range(0));
    // A smoke run only shows that it works.
    if (std::getenv("VELTRANE_BENCH_SMOKE"))
        existing = std::min<uint32_t>(existing, 1000);
    test::BenchDocument ground;
    if (!ground.Ready()) {
        state.SkipWithError("no host");
        return;
    }
    UIDRef& document = ground.Document();
    IDataBase* db = document.GetDataBase();
    int64_t spreads = 0;
    {
        OrvelleDriver driver;
        driver.SetImportMethod(0);
        driver.SetTarget(db, &document);
        driver.DriveRoot(nullptr);
        auto publication = std::make_unique<ORVPublication>();
        publication->SetId(1);
        Put(*publication, "GetPageWidth", std::make_unique<ValueOVReal>(500.0));
        Put(*publication, "GetPageHeight", std::make_unique<ValueOVReal>(800.0));
        Put(*publication, "GetPageKind", std::make_unique<ValuePageKindEnum>(4));
        Put(*publication, "GetNumberOfPagesPerSpread", std::make_unique<ValueInteger32>(2));
        uint32_t next = 2;
        {
            NonRecordingScope quiet(db);
            ElementUtil::SetChunkStatus(1);
            driver.DriveOwnedChunk(std::move(publication));
            DriveSpreads(driver, next, existing, 1);
        }
        for (auto _ : state) {
            NonRecordingScope quiet(db);
            DriveSpreads(driver, next, 100, 2);
            spreads += 100;
        }
        driver.FinishDriving();
    }
    ElementUtil::SetChunkStatus(0);
    state.counters["spreads/s"] = benchmark::Counter(double(spreads), benchmark::Counter::kIsRate);
    DeleteWarningLogger();
}
BENCHMARK(BM_SpreadsMapped)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quennet

// Pages given their margins and columns on a spread that already holds
// 10^4, 10^5 or 10^6 page items: a batch of 100 pages (each with margins,
// a direction, a gutter and a list of three columns) through the regular
// page mapper's passes costs what it sets, not what the spread holds. The
// conversion is built without undo steps, as a converted document is.
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"
#include "Plug-ins/Filters/Quennet/SpreadDrivers.h"
#include "Plug-ins/Filters/Quennet/testing/BenchDocument.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IPageMargins.h"
#include "Platform/Public/InterfacePtr.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quennet {
namespace {

using namespace orvelle;

constexpr int32_t kPages = 100;

// The getter's name only serves to find the slot; it must exist in the element's class, as the
// result is used unchecked.
void Put(Element& element, const char* getter, std::unique_ptr<Value> value)
{
    element.SetSlot(element.GetClassInfo()->FindGetter(getter)->slot, std::move(value));
}

// All measures follow from the one margin. A margin of 10 gives 10 inner, 16 outer, 22 top, 28
// bottom and a gutter of 5, with columns at 10 to 180, 190 to 360 and 370 to 540.
std::unique_ptr<Element> Page(uint32_t id, double margin)
{
    auto page = std::make_unique<ORVRegularPage>();
    page->SetId(id);
    Put(*page, "GetInnerMargin", std::make_unique<ValueLength>(margin));
    Put(*page, "GetOuterMargin", std::make_unique<ValueLength>(margin + 6));
    Put(*page, "GetTopMargin", std::make_unique<ValueLength>(margin + 12));
    Put(*page, "GetBottomMargin", std::make_unique<ValueLength>(margin + 18));
    Put(*page, "GetColumnDirection", std::make_unique<ValueColumnDirectionEnum>(0));
    Put(*page, "GetSpaceBetweenColumns", std::make_unique<ValueLength>(margin / 2));
    auto list = std::make_unique<ORVColumnPositionList>();
    // Each column brings a start and an end, so three columns make the six positions that
    // BM_PagesMapped checks for at the end.
    for (int c = 0; c < 3; ++c) {
        auto column = std::make_unique<ORVColumnPosition>();
        Put(*column, "GetStartColumnPosition", std::make_unique<ValueLength>(margin + 180 * c));
        Put(*column, "GetEndColumnPosition", std::make_unique<ValueLength>(margin + 180 * c + 170));
        list->AddChild(std::move(column));
    }
    page->AddChild(std::move(list));
    return page;
}

void BM_PagesMapped(benchmark::State& state)
{
    auto existing = static_cast<int64_t>(state.range(0));
    // A smoke run only shows that it works.
    if (std::getenv("VELTRANE_BENCH_SMOKE"))
        existing = std::min<int64_t>(existing, 1000);
    test::BenchDocument ground;
    if (!ground.Ready()) {
        state.SkipWithError("no host");
        return;
    }
    UIDRef& document = ground.Document();
    IDataBase* db = document.GetDataBase();
    UID spreadUID = kInvalidUID;
    {
        NonRecordingScope quiet(db);
        db->BeginTransaction("Layout");
        // One spread carries all 100 pages side by side, hence the width of 612 times kPages.
        spreadUID = host::NewSpread(db, {0, 0, 612.0 * kPages, 792}, kPages);
        // These frames are made directly through the host, without mappers, and only fill the
        // spread. Their places repeat after 500 frames.
        for (int64_t i = 0; i < existing; ++i) {
            const double x = double(i % 500);
            host::NewFrame(db, spreadUID, {x, 10, x + 20, 30});
        }
        db->EndTransaction();
    }
    int64_t pages = 0;
    {
        // The engine has a block of its own, so it is finished and destroyed before the conversion
        // maps are reset below. One drive, from DriveRoot to FinishDriving, spans all the rounds.
        OrvelleDriver engine;
        engine.SetImportMethod(0);
        engine.SetTarget(db, &document);
        engine.DriveRoot(nullptr);
        uint32_t next = 10;
        int64_t round = 0;
        for (auto _ : state) {
            NonRecordingScope quiet(db);
            // Each round has a new driver but points it at the same spread, so the pages are set
            // over again and the spread does not grow.
            RegularSpreadDriver spread(engine, nullptr, nullptr);
            spread.SetSpreadUID(spreadUID);
            // Margins that differ from the round before, so every page changes.
            const double margin = 10.0 + double(round++ % 7);
            // The mappers get bare pointers to elements that stay owned here. Declared first, the
            // elements are destroyed last, so they outlive the mappers.
            std::vector<std::unique_ptr<Element>> elements;
            std::vector<std::unique_ptr<ElementMapper>> mappers;
            for (int32_t p = 0; p < kPages; ++p) {
                // Ids go on rising over the rounds, 10 to 109 in the first and 110 to 209 in the
                // second, although the pages on the spread are the same.
                elements.push_back(Page(next++, margin));
                mappers.push_back(CreateMapper(elements.back().get(), -1, spread));
                mappers.back()->Map(db, &document, 1);
            }
            // Pass 2 waits until all 100 pages have been through pass 1.
            for (auto& m : mappers)
                m->Map(db, &document, 2);
            pages += kPages;
        }
        // Looks at the last page, child 99 of the spread, once the timing is over. A failure marks
        // the run as an error but does not return, so the cleanup below still takes place.
        InterfacePtr<IColumnPrefs> last(db, InterfacePtr<IHierarchy>(db, spreadUID, IHierarchy::kDefaultIID)
                                                 ->GetChildUID(kPages - 1),
                                        IColumnPrefs::kDefaultIID);
        if (!last || last->CountPositions() != 6)
            state.SkipWithError("the pages did not take their columns");
        engine.FinishDriving();
    }
    state.counters["pages/s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsRate);
    state.counters["us/page"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The next size starts again at id 10 in a document of its own.
    ResetConversionMaps();
    DeleteWarningLogger();
}
BENCHMARK(BM_PagesMapped)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quennet

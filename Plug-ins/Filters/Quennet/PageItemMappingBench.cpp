// Page items mapped onto a spread that already holds 10^4 or 10^5 of them:
// a batch of 100 filled and stroked rectangles and a group of two of them
// costs what it makes, not what the spread holds. The conversion is built
// without undo steps, as a converted document is.
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/MapperFactory.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"
#include "Plug-ins/Filters/Quennet/testing/BenchDocument.h"
#include "Plug-ins/Filters/Quennet/testing/TestSpreadDriver.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace quennet {
namespace {

using namespace orvelle;

// Writes a value straight into the slot behind a getter, found by the getter's name in the
// element's class info. The lookup result is dereferenced at once, so the name has to be one that
// the element's class knows.
void Put(Element& element, const char* getter, std::unique_ptr<Value> value)
{
    element.SetSlot(element.GetClassInfo()->FindGetter(getter)->slot, std::move(value));
}

// The box repeats every 500 ids: id 1234 gives x = 234 and a box from 234 to 254 across. Fill 2
// and stroke 3 are the ids that BM_PageItemsMapped maps before any rectangle.
std::unique_ptr<Element> Rectangle(uint32_t id)
{
    auto r = std::make_unique<ORVRectangle>();
    r->SetId(id);
    const double x = double(id % 500);
    Put(*r, "GetBoundingBox", std::make_unique<ValueRectangle>(OVRect(x, 10, x + 20, 30)));
    Put(*r, "GetFillId", std::make_unique<ValueOVID>(2u));
    Put(*r, "GetStrokeId", std::make_unique<ValueOVID>(3u));
    return r;
}

// The items of ids [first, first + count), and a group of the last two
// when group is set, through the spread driver's passes.
void MapBatch(IDataBase* db, UIDRef document, test::TestSpreadDriver& spread, uint32_t first, uint32_t count, bool group)
{
    std::vector<std::pair<int32_t, std::unique_ptr<ElementMapper>>> held;
    auto add = [&](std::unique_ptr<Element> e) {
        // Read before release(), which leaves e empty.
        const int32_t type = e->GetElementType();
        std::unique_ptr<ElementMapper> m = CreateMapper(e.release(), -1, spread);
        m->Map(db, &document, 1);
        held.emplace_back(type, std::move(m));
    };
    for (uint32_t id = first; id < first + count; ++id)
        add(Rectangle(id));
    // The group comes after its members and takes the next free id. With first = 1010 and count =
    // 100 the rectangles are 1010 to 1109, and group 1110 lists 1108 and 1109. This needs a count
    // of at least 2.
    if (group) {
        auto g = std::make_unique<ORVGroup>();
        g->SetId(first + count);
        Put(*g, "GetIdRefList", std::make_unique<ValueIdRefList>(std::vector<uint32_t>{first + count - 2, first + count - 1}));
        add(std::move(g));
    }
    // Pass 2 begins only when every item, the group included, has been through pass 1, and pass 3
    // only when all are through pass 2. The mappers are held until then because each one serves
    // all three passes.
    for (auto& [type, m] : held)
        m->Map(db, &document, 2);
    for (auto& [type, m] : held)
        m->Map(db, &document, 3);
}

void BM_PageItemsMapped(benchmark::State& state)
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
    SetTargetDocument(document);
    {
        NonRecordingScope quiet(db);
        // Id 1 stands for the black swatch from here on; the fill and the stroke below name it as
        // their colour.
        AddElementUID(LookUpStandardSwatch(kSwatchBlack), 1);
        test::RecordingDriverSet documentDriver;
        documentDriver.elementsStayOwned = false;
        auto fill = std::make_unique<ORVFill>();
        fill->SetId(2);
        Put(*fill, "GetColorRef", std::make_unique<ValueOVID>(1u));
        auto stroke = std::make_unique<ORVStroke>();
        stroke->SetId(3);
        Put(*stroke, "GetColorRef", std::make_unique<ValueOVID>(1u));
        Put(*stroke, "GetWeight", std::make_unique<ValueLength>(1.0));
        CreateMapper(fill.release(), -1, documentDriver)->Map(db, &document, 1);
        CreateMapper(stroke.release(), -1, documentDriver)->Map(db, &document, 1);
    }
    test::TestSpreadDriver spread;
    spread.spread = host::NewSpread(db, {0, 0, 612, 792}, 1);
    // Ids 1, 2 and 3 are taken by the swatch, the fill and the stroke.
    uint32_t next = 10;
    {
        NonRecordingScope quiet(db);
        // Filled in whole batches of 1000: 10000 items take ten calls and leave next at 10010. A
        // count that is no multiple of 1000 is rounded up.
        for (uint32_t done = 0; done < existing; done += 1000, next += 1000)
            MapBatch(db, document, spread, next, 1000, false);
    }
    int64_t items = 0;
    for (auto _ : state) {
        NonRecordingScope quiet(db);
        MapBatch(db, document, spread, next, 100, true);
        // 100 rectangles and their group use 101 ids, so no round meets an id of an earlier one.
        next += 101;
        items += 101;
    }
    state.counters["elements/s"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
    // The next run numbers its items from 10 again in another document, so nothing of this one may
    // stay behind.
    ResetConversionMaps();
    DeleteWarningLogger();
    SetTargetDocument(UIDRef());
}
// The count of rounds is fixed because each round leaves its items on the spread: 20 rounds add
// 2020, about a fifth of the smaller size.
BENCHMARK(BM_PageItemsMapped)->Arg(10000)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quennet

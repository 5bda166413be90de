// A page number asked line by line costs the line, not the document: the
// text frames of ten stories' lines, each named in turn as the composers
// name the frame a line goes into, and their page numbers asked, in a
// document of 10^4 to 10^6 page items over spreads of 1,000 each.
#include "Required/Linwright/text/SpecialTextSource.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"

#include "Required/Linwright/text/testing/BenchDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace linwright::test {
namespace {

void BM_PageNumberOfALinesFrame(benchmark::State& state)
{
    // A smoke run only shows the benchmark works: a small document.
    const int32_t items = std::getenv("VELTRANE_BENCH_SMOKE") ? 2000 : int32_t(state.range(0));
    fixtures::BenchDocument ground;
    if (!ground.Ok()) {
        state.SkipWithError("no host or document");
        return;
    }
    {
        IDataBase* db = ground.DataBase();
        db->BeginTransaction("Layout");
        std::vector<UID> texts;
        constexpr int32_t kPerSpread = 1000;
        UID spread = kInvalidUID;
        for (int32_t i = 0; i < items; ++i) {
            if (i % kPerSpread == 0)
                spread = host::NewSpread(db, {0, 0, 600, 400}, 2);
            const ZelRect r{double(i % 2) * 300 + 10, 10, double(i % 2) * 300 + 100, 100};
            const UID frame = host::NewFrame(db, spread, r);
            // Ten frames with text, spread over the document.
            if (i % (items / 10) == items / 20) {
                const UID text = host::NewTextFrame(db, host::NewStory(db), r, 1, 0);
                InterfacePtr<IGraphicFrameData>(db, frame, IGraphicFrameData::kDefaultIID)->SetContentUID(text);
                texts.push_back(text);
            }
        }
        db->EndTransaction();
        SpecialTextSource source;
        WideString number;
        source.SetItem(db, texts.front());
        source.PageNumberText(kCurrentPageNumber, &number); // the first line derives the frames' owners once
        size_t k = 0;
        for (auto _ : state) {
            source.SetItem(db, texts[k++ % texts.size()]);
            benchmark::DoNotOptimize(source.PageNumberText(kCurrentPageNumber, &number));
        }
        state.SetItemsProcessed(state.iterations());
    }
}
BENCHMARK(BM_PageNumberOfALinesFrame)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace linwright::test

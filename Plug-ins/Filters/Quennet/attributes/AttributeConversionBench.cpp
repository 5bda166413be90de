// Character runs converted in a document of 10^4 to 10^6 converted
// elements: a run costs what it reads (its colour found through the ID
// maps' index), not what the document holds. Runs alternate two looks so
// every run changes a few attributes against the running record.
#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"

#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"
#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Plug-ins/Filters/Quennet/testing/BenchDocument.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace quennet {
namespace {

using namespace orvelle;

void Put(Element& element, const char* getter, std::unique_ptr<Value> value)
{
    element.SetSlot(element.GetClassInfo()->FindGetter(getter)->slot, std::move(value));
}

// 10^4 runs a pass, in a document whose ID maps hold `elements` entries.
void BM_CharacterRunsConverted(benchmark::State& state)
{
    const auto elements = static_cast<uint32_t>(state.range(0));
    test::BenchDocument ground;
    if (!ground.Ready()) {
        state.SkipWithError("no host");
        return;
    }
    UIDRef& document = ground.Document();
    SetTargetDocument(document);
    const UID black = LookUpStandardSwatch(kSwatchBlack);
    const UID paper = LookUpStandardSwatch(kSwatchPaper);
    for (uint32_t id = 0; id < elements; ++id)
        AddElementUID(id % 2 ? black : paper, id);

    constexpr int kRuns = 10000;
    std::vector<std::unique_ptr<ORVCharacterAttributes>> runs;
    for (int i = 0; i < kRuns; ++i) {
        auto run = std::make_unique<ORVCharacterAttributes>();
        Put(*run, "GetFontSize", std::make_unique<ValueLength>(i % 2 ? 10.0 : 12.0));
        Put(*run, "GetColorRef", std::make_unique<ValueOVID>(uint32_t(i * 7919u) % elements));
        Put(*run, "GetTint", std::make_unique<ValueOVReal>(i % 3 ? 1.0 : 0.5));
        Put(*run, "GetKerning", std::make_unique<ValueOVReal>(double(i % 5)));
        runs.push_back(std::move(run));
    }
    ParaAttrs current;
    std::vector<ClassID> touched;
    auto& s = GetAttributeConversionState();
    s.currentParagraph = &current;
    s.currentCharacter = &current.Char();
    s.touchedClasses = &touched;
    int64_t converted = 0;
    for (auto _ : state) {
        for (const auto& run : runs) {
            touched.clear();
            auto list = ConvertCharacterAttributes(run.get(), 0);
            benchmark::DoNotOptimize(list);
        }
        converted += kRuns;
    }
    state.counters["runs/s"] = benchmark::Counter(double(converted), benchmark::Counter::kIsRate);
    ResetAttributeConversionState();
    ResetConversionMaps();
    DeleteWarningLogger();
    SetTargetDocument(UIDRef());
}
BENCHMARK(BM_CharacterRunsConverted)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quennet

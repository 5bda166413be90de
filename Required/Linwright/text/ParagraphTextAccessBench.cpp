// A paragraph's set-up and reading cost that paragraph: a paragraph of 400
// characters found at a random place of a story of 10^4 to 10^6 characters
// (a run of its own every 40 characters) and read through the text access
// chunk by chunk, with its run styles.
#include "Required/Linwright/text/ParagraphTextAccess.h"
#include "Required/Linwright/text/TextSource.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include "Required/Linwright/text/testing/BenchDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace linwright::test {
namespace {

void BM_ParagraphRead(benchmark::State& state)
{
    // A smoke run only shows the benchmark works: a small story.
    const int32_t length = std::getenv("VELTRANE_BENCH_SMOKE") ? 10000 : int32_t(state.range(0));
    fixtures::BenchDocument ground;
    if (!ground.Ok()) {
        state.SkipWithError("no host or document");
        return;
    }
    {
        IDataBase* db = ground.DataBase();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        std::u16string text;
        while (int32_t(text.size()) < length)
            text += std::u16string(399, u'w') + u"\r";
        for (size_t i = 5; i < text.size(); i += 6)
            if (text[i] == u'w')
                text[i] = u' ';
        model->Insert(0, WideString(text));
        InterfacePtr<IAttributeStrand> characters(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        db->BeginTransaction("Runs");
        for (int32_t at = 0; at + 20 < int32_t(text.size()); at += 40) {
            InterfacePtr<IZelUnknown> size(CreateObject(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID));
            InterfacePtr<ITextAttrRealNumber>(size, ITextAttrRealNumber::kDefaultIID)->Set(10 + (at / 40) % 3);
            AttributeBossList list;
            list.ApplyAttribute(size);
            (void)characters->ApplyOverrides(at, 20, list);
        }
        db->EndTransaction();
        StoryTextSource source(model.get());
        ParagraphTextAccess access;
        std::mt19937 random(3);
        std::uniform_int_distribution<int32_t> place(0, int32_t(text.size()) - 1);
        int64_t read = 0;
        for (auto _ : state) {
            int32_t start = 0, end = 0;
            if (!ParagraphAt(model.get(), place(random), &start, &end))
                continue;
            access.SetUp(&source, start, start, end, TextAccessSettings{});
            std::u16string chars;
            std::vector<StyleRun> runs;
            for (int32_t at = start; at < end;) {
                const int32_t taken = access.AppendText(at, &chars, &runs, end - at);
                if (taken <= 0)
                    break;
                at += taken;
            }
            read += int64_t(chars.size());
            benchmark::DoNotOptimize(runs.size());
        }
        state.SetItemsProcessed(read);
        state.counters["paragraphs"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
}
BENCHMARK(BM_ParagraphRead)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace linwright::test

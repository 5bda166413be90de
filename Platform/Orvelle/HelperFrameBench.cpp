// What the reader helper adds to a read: a story of n character runs (each
// with its attributes, 2n + 2 elements) encoded as a chunk frame and taken
// back through the engine's frame reader and collector, 10^4 to 10^6 runs
// (elements per second); and a whole text read, in process and through the
// helper, 10^5 to 10^7 bytes (bytes per second of wall-clock time). VELTRANE_BENCH_SMOKE=1
// (the CTest run) keeps to the smallest size.
#include "Platform/Orvelle/ReaderHelper.h"
#include "Platform/Orvelle/TextReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace orvelle;

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

void BM_StoryThroughFrames(benchmark::State& state)
{
    const auto runs = static_cast<size_t>(state.range(0));
    StoryText story;
    for (size_t i = 0; i < runs; ++i) {
        CharacterStyle style;
        style.bold = i % 2 == 1;
        story.Append(std::u16string_view(u"word "), style);
    }
    uint32_t nextID = 1;
    const std::unique_ptr<Element> parent = story.MakeParentStory(nextID, false);
    for (auto _ : state) {
        const std::string bytes = helper::EncodeFrame(helper::FrameTag::kAnswer, helper::EncodeAnswer(1, 0, 0)) +
                                  helper::EncodeFrame(helper::FrameTag::kChunk, helper::EncodeChunk(1, *parent)) +
                                  helper::EncodeFrame(helper::FrameTag::kError, helper::EncodeError(0, 0)) +
                                  helper::EncodeFrame(helper::FrameTag::kEnd, {});
        helper::AnswerCollector collector(helper::Operation::kRead);
        std::string error;
        if (!helper::CollectAnswer(bytes, collector, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(collector.Result().chunks.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (2 * runs + 2)));
}

void BM_TextRead(benchmark::State& state, bool inHelper)
{
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0)))
        text += "A line of plain text, with some words in it.\r\n";
    OVMemXferBytes source;
    source.Write(text.data(), text.size());
    OVMemStreamRead stream(source);
    ReaderKind kind{kReaderText, OVString("Text"), {Format("txt", 0, 0)}, 1, 0, nullptr, true};
    std::unique_ptr<OVReader> reader;
    if (inHelper)
        reader = std::make_unique<HelperReader>(kind);
    else
        reader = std::make_unique<TextReader>();
    OVPreferenceList prefs;
    reader->FillDefaultPrefs(prefs, stream);
    for (auto _ : state) {
        if (!reader->Read(stream, prefs))
            state.SkipWithError("the read failed");
        size_t chunks = 0;
        while (reader->GetNextChunkElement())
            ++chunks;
        benchmark::DoNotOptimize(chunks);
        reader->Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Sizes(benchmark::internal::Benchmark* b, int64_t from, int64_t to)
{
    for (int64_t n = from; n <= to; n *= 10) {
        b->Arg(n);
        if (Smoke())
            break;
    }
}

BENCHMARK(BM_StoryThroughFrames)->Apply([](auto* b) { Sizes(b, 10000, 1000000); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextRead, InProcess, false)
    ->Apply([](auto* b) { Sizes(b, 100000, 10000000); })
    ->UseRealTime() // the helper's time is its own process's
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextRead, InTheHelper, true)
    ->Apply([](auto* b) { Sizes(b, 100000, 10000000); })
    ->UseRealTime() // the helper's time is its own process's
    ->Unit(benchmark::kMillisecond);

} // namespace

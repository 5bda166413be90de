// Break candidates of a paragraph through the line builders the factory
// makes, fed into the break-record store: one paragraph of 1,000
// characters found at a random place of a story of 10^4 to 10^6 characters
// (the cost is the paragraph's: flat), and paragraphs of 10^3 to 3 x 10^4
// characters (positions are int16; characters per second stay flat).
// Widths come from fixed advances: measuring is the run measure's cost.
#include "Required/Linwright/linebuilder/LineBuilder.h"
#include "Required/Linwright/linebuilder/testing/FixedAdvances.h"

#include "Required/Linwright/text/TextSource.h"

#include "Platform/Public/IZelUnknown.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace linwright::bench {
namespace {

class BareStyle final : public IZelUnknown {
public:
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
};

// The story's text in chunks of at most 256 characters, as the story's
// source cuts them.
class StoryText final : public TextSource {
public:
    std::u16string text;
    BareStyle style;
    const char16_t* ChunkAt(int32_t index, IZelUnknown** out, int32_t* length) override
    {
        *out = nullptr;
        if (index < 0 || index >= int32_t(text.size())) {
            *length = 0;
            return nullptr;
        }
        *out = &style;
        *length = std::min<int32_t>(256, int32_t(text.size()) - index);
        return text.data() + index;
    }
    ITextModel* Model() override { return nullptr; }
};

// Words of 2 to 11 letters, a hyphenated compound now and then, paragraphs
// of `paragraph` characters each ending in a return.
std::u16string MakeStory(int64_t size, int32_t paragraph)
{
    std::mt19937 rng(7);
    std::u16string s;
    s.reserve(size_t(size));
    int32_t inParagraph = 0;
    while (int64_t(s.size()) < size) {
        const int32_t n = 2 + int32_t(rng() % 10);
        for (int32_t i = 0; i < n; ++i)
            s.push_back(char16_t(u'a' + rng() % 26));
        inParagraph += n + 1;
        if (inParagraph >= paragraph - 12) {
            s.push_back(u'\r');
            inParagraph = 0;
        } else {
            s.push_back(rng() % 17 == 0 ? u'-' : u' ');
        }
    }
    s.back() = u'\r';
    return s;
}

int64_t ComposeParagraph(StoryText& story, int32_t start)
{
    int32_t end = start;
    while (end < int32_t(story.text.size()) && story.text[size_t(end)] != u'\r')
        ++end;
    ++end;
    ParagraphTextAccess access;
    access.SetUp(&story, start, start, end, TextAccessSettings{});
    testing::FixedAdvances measure(5);
    LineBuilderMaker maker(&access, &measure);
    ParagraphElement root(&access, 0, 0, &maker);
    root.PrepareParagraph(start, start);
    BreakRecordStore store;
    store.Prepare(StoryIdentity{&story, 1}, &root, start, true, 0, 0);
    int32_t i = 1;
    while (store.Ensure(i))
        ++i;
    benchmark::DoNotOptimize(store.Records().back().width);
    return end - start;
}

void BM_ParagraphInStory(benchmark::State& state)
{
    StoryText story;
    story.text = MakeStory(state.range(0), 1000);
    std::vector<int32_t> starts{0};
    for (size_t k = 0; k + 1 < story.text.size(); ++k)
        if (story.text[k] == u'\r')
            starts.push_back(int32_t(k + 1));
    std::mt19937 rng(11);
    int64_t characters = 0;
    for (auto _ : state)
        characters += ComposeParagraph(story, starts[rng() % starts.size()]);
    state.SetItemsProcessed(characters);
}
BENCHMARK(BM_ParagraphInStory)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

void BM_ParagraphBySize(benchmark::State& state)
{
    StoryText story;
    story.text = MakeStory(state.range(0), int32_t(state.range(0)) + 100);
    int64_t characters = 0;
    for (auto _ : state)
        characters += ComposeParagraph(story, 0);
    state.SetItemsProcessed(characters);
}
BENCHMARK(BM_ParagraphBySize)->Arg(1'000)->Arg(10'000)->Arg(30'000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace linwright::bench

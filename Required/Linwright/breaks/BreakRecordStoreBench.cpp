// The break-record store's edits cost what they touch: a paragraph of
// 1,000 characters kept in a story of 10^4 to 10^6 characters, edited at
// random places (most of them in other paragraphs: one after it changes
// nothing, one before it moves its start, and a deletion before it discards
// its records, as the paragraph may have joined the one before, so it is
// measured again whole) and its dirty records measured again after each: a
// cost of the held paragraph, never of the story.
#include "Required/Linwright/breaks/BreakRecordStore.h"
#include "Required/Linwright/breaks/ScriptedParagraph.h"

#include <benchmark/benchmark.h>

#include <random>

namespace linwright::test {
namespace {

const int kDatabase = 0;
const StoryIdentity kStory{&kDatabase, 7};

void BM_BreakStoreEdit(benchmark::State& state)
{
    const int32_t storyLength = int32_t(state.range(0));
    ScriptedParagraph paragraph;
    while (paragraph.text.size() < 1000)
        paragraph.text += u"words in a paragraph ";
    paragraph.text += u"\r";
    const int32_t p0 = storyLength / 2;
    BreakRecordStore store;
    store.Prepare(kStory, &paragraph, p0, true, 0, 0);
    EnsureAll(store);
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> place(0, storyLength - 1);
    int64_t measured = 0;
    for (auto _ : state) {
        // One character typed and taken out again at a random place of the
        // story; the held paragraph's text stays as it was.
        const int32_t at = place(random);
        const int32_t inside = at - store.ParagraphStart();
        const bool mine = inside >= 0 && inside < int32_t(paragraph.text.size()) - 1;
        if (mine)
            paragraph.text.insert(size_t(inside), u"x");
        store.TextInserted(kStory, at, 1);
        if (mine)
            paragraph.text.erase(size_t(inside), 1);
        store.TextDeleted(kStory, at, 1);
        store.Prepare(kStory, &paragraph, store.ParagraphStart(), true, 0, 0);
        EnsureAll(store);
        measured += store.Measured();
        benchmark::DoNotOptimize(store.Records().size());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["measured/edit"] = benchmark::Counter(double(measured) / double(state.iterations()));
}
BENCHMARK(BM_BreakStoreEdit)->Arg(10000)->Arg(100000)->Arg(1000000);

// Edits inside the held paragraph of a story of 10^4 to 10^6 characters:
// the records measured again are those next to the edit.
void BM_BreakStoreEditInParagraph(benchmark::State& state)
{
    const int32_t storyLength = int32_t(state.range(0));
    ScriptedParagraph paragraph;
    while (paragraph.text.size() < 4000)
        paragraph.text += u"words in a paragraph ";
    paragraph.text += u"\r";
    const int32_t p0 = storyLength / 2;
    BreakRecordStore store;
    store.Prepare(kStory, &paragraph, p0, true, 0, 0);
    EnsureAll(store);
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> place(0, int32_t(paragraph.text.size()) - 2);
    for (auto _ : state) {
        const int32_t inside = place(random);
        paragraph.text.insert(size_t(inside), u"x");
        store.TextInserted(kStory, p0 + inside, 1);
        store.Prepare(kStory, &paragraph, p0, true, 0, 0);
        EnsureAll(store);
        paragraph.text.erase(size_t(inside), 1);
        store.TextDeleted(kStory, p0 + inside, 1);
        store.Prepare(kStory, &paragraph, p0, true, 0, 0);
        EnsureAll(store);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BreakStoreEditInParagraph)->Arg(10000)->Arg(100000)->Arg(1000000);

} // namespace
} // namespace linwright::test

// The line cost model prices a line by what the line touches: every start
// within 24 records of each end of a paragraph of 10^3 to 3 x 10^4 records
// (a record's position is int16, so no paragraph holds more), tabs every
// 50 records and justified lines, priced through the cost cache as the
// paragraph strategy does. The time per priced pair stays flat.
#include "Required/Linwright/composer/ComposerContext.h"

#include <benchmark/benchmark.h>

namespace linwright::test {
namespace {

class WordSource final : public BreakSource {
public:
    int32_t words = 0;
    bool NextCandidate(int32_t position, BreakCandidate* out) override
    {
        if (position >= words)
            return false;
        *out = BreakCandidate{};
        out->width = 20 + position % 7;
        out->spaceWidth = 3;
        out->length = 1;
        out->cls = position + 1 == words ? kBreakParagraphEnd : position % 50 == 49 ? kBreakAfterTab : kBreakOrdinary;
        out->priority = position % 3 == 0 ? 60 : 0;
        out->metrics.SetFirstFive(12);
        return true;
    }
};

class FixedTabs final : public TabAdvanceSource {
public:
    double TabAdvance(double, int32_t, int32_t, const LineState*, int32_t) override { return 12; }
};

void BM_LineCostPairs(benchmark::State& state)
{
    WordSource source;
    source.words = int32_t(state.range(0));
    ComposerContext context;
    FixedTabs tabs;
    context.SetTabAdvanceSource(&tabs);
    context.PrepareParagraph(StoryIdentity{&source, 1}, &source, 0, true, 0, 0);
    for (int32_t i = 1; i <= source.words; ++i)
        context.Store().Ensure(i);
    LineCostSettings& s = context.CostSettings();
    s.wordShrink = 0.3;
    s.wordStretch = 0.5;
    s.hyphenationWeight = 1;
    s.maxConsecutiveHyphens = 3;
    constexpr int32_t kWindow = 24;
    int64_t pairs = 0;
    for (auto _ : state) {
        for (int32_t b = 1; b <= source.words; ++b)
            for (int32_t a = std::max(0, b - kWindow); a < b; ++a) {
                int32_t fit = 0;
                benchmark::DoNotOptimize(context.LineCost(a, b, &fit));
                ++pairs;
            }
        context.FinishParagraph();
    }
    state.SetItemsProcessed(pairs);
}
BENCHMARK(BM_LineCostPairs)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace linwright::test

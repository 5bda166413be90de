// The line-fitting strategies on prepared paragraphs: the licence texts the
// system ships, their words given hyphenation points every three letters,
// justified at three measures. A story of 10^4 to 10^6 characters is
// composed paragraph by paragraph (the cost of a paragraph should not grow
// with the story), and single paragraphs of 10^3 to 3 x 10^4 characters
// (positions are 16-bit) show the cost per character of a long paragraph.
// IniTeX breaks the same story in one run beside it (its start-up
// subtracted); the ratios close the report.
#include "Required/Linwright/strategies/LineFitting.h"
#include "Required/Linwright/strategies/testing/FitFixtures.h"
#include "Required/Linwright/strategies/testing/TexBreaks.h"

#include "Required/Linwright/composer/ComposerContext.h"

#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace linwright::bench {
namespace {

using testing::CollectedLines;
using testing::FixedColumn;
using testing::ParagraphLooks;
using testing::WordParagraph;

// The shipped licence texts as paragraphs of marked words (ASCII only).
const std::vector<std::u16string>& LicenceParagraphs()
{
    static const std::vector<std::u16string> paragraphs = [] {
        std::vector<std::u16string> out;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/share/common-licenses", ec)) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            std::u16string paragraph, word;
            auto endWord = [&] {
                for (size_t i = 0; i < word.size(); ++i) {
                    // A point every three letters, two letters kept at each end.
                    if (i >= 2 && i + 2 <= word.size() && i % 3 == 2 && word.size() >= 6)
                        paragraph.push_back(u'|');
                    paragraph.push_back(word[i]);
                }
                word.clear();
            };
            int newlines = 0;
            for (char c : text.str()) {
                if (c == '\n' && ++newlines == 2 && !paragraph.empty()) {
                    endWord();
                    while (!paragraph.empty() && paragraph.back() == u' ')
                        paragraph.pop_back();
                    if (paragraph.size() > 40)
                        out.push_back(paragraph);
                    paragraph.clear();
                    continue;
                }
                if (c != '\n')
                    newlines = 0;
                if (c == ' ' || c == '\n' || c == '\t') {
                    endWord();
                    if (!paragraph.empty() && paragraph.back() != u' ')
                        paragraph.push_back(u' ');
                } else if (static_cast<unsigned char>(c) > 32 && static_cast<unsigned char>(c) < 127) {
                    word.push_back(char16_t(c));
                }
            }
        }
        if (out.empty())
            out.push_back(u"Permission is hereby gran|ted, free of char|ge, to any per|son ob|tain|ing a copy.");
        return out;
    }();
    return paragraphs;
}

struct Composer {
    explicit Composer(double measure) : column(measure), placer(&column, LineParagraph{})
    {
        looks.alignment = 3;
        context.BeginParagraph(&looks, nullptr, nullptr, 0, 0);
        context.SetLinePlacer(&placer);
        LineCostSettings& s = context.CostSettings();
        s.wordStretch = 1.0;
        s.wordShrink = 0.25;
        s.hyphenationZone = 18;
        s.hyphenationWeight = 1;
        s.lastWordWeight = 1;
        s.maxConsecutiveHyphens = 2;
        s.minHyphenDistance = 2;
    }
    ~Composer() { context.EndParagraph(); }
    // The lines of one paragraph.
    size_t Compose(WordParagraph& paragraph, uint32_t id)
    {
        ParagraphStrategy strategy;
        strategy.Init(0, int32_t(paragraph.text.size()), nullptr, 0, 0, true);
        DriverRun run;
        run.story = StoryIdentity{this, id};
        run.source = &paragraph;
        lines.lengths.clear();
        lines.lines.clear();
        run.sink = &lines;
        RunDriver(context, strategy, run);
        return lines.lengths.size();
    }
    FixedColumn column;
    LinePlacer placer;
    ParagraphLooks looks;
    ComposerContext context;
    CollectedLines lines;
};

const double kMeasures[] = {150, 250, 400};

// A story of at least `characters` characters of licence paragraphs.
std::vector<WordParagraph> Story(size_t characters)
{
    const auto& all = LicenceParagraphs();
    std::vector<WordParagraph> story;
    size_t n = 0;
    for (size_t i = 0; n < characters; ++i) {
        story.emplace_back(all[i % all.size()]);
        n += story.back().text.size();
    }
    return story;
}

// Every paragraph of the story composed by the paragraph strategy.
void StoryOurs(benchmark::State& state, size_t characters, int measure)
{
    std::vector<WordParagraph> story = Story(characters);
    Composer composer(kMeasures[measure]);
    size_t paragraphs = 0, lines = 0;
    uint32_t id = 0;
    for (auto _ : state) {
        for (WordParagraph& p : story) {
            lines += composer.Compose(p, ++id); // a new story each time: nothing kept
            ++paragraphs;
        }
    }
    state.counters["paragraphs/s"] = benchmark::Counter(double(paragraphs), benchmark::Counter::kIsRate);
    state.counters["lines"] = double(lines) / double(state.iterations());
}

double ChildSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The same paragraphs broken by IniTeX in one run (boxes, glue and
// discretionaries, the same measure and spacing), the run of an empty
// document subtracted: its start-up is not breaking.
void StoryTex(benchmark::State& state, size_t characters, int measure)
{
    win32::TempFolder folder;
    std::string document = testing::TexPreamble();
    testing::TexSettings settings;
    settings.measure = kMeasures[measure];
    for (const WordParagraph& p : Story(characters))
        document += testing::TexParagraph(p, settings, false);
    double cpu = 0;
    for (auto _ : state) {
        const double before = ChildSeconds();
        if (!testing::RunTex(folder.Path(), "story", document)) {
            state.SkipWithError("tex -ini (texlive-binaries) is not installed");
            return;
        }
        const double middle = ChildSeconds();
        testing::RunTex(folder.Path(), "empty", testing::TexPreamble());
        const double after = ChildSeconds();
        cpu += (middle - before) - (after - middle);
    }
    state.counters["cpu_seconds"] = cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

const bool gRegistered = [] {
    for (int m = 0; m < 3; ++m) {
        for (size_t n : {size_t(10000), size_t(100000), size_t(1000000)}) {
            const std::string name = "Story" + std::to_string(int(kMeasures[m])) + "pt/" + std::to_string(n);
            benchmark::RegisterBenchmark((name + "/ours").c_str(), StoryOurs, n, m)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/tex").c_str(), StoryTex, n, m)->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

// One paragraph of state.range(0) characters (licence paragraphs joined).
void BM_OneLongParagraph(benchmark::State& state)
{
    const auto& all = LicenceParagraphs();
    std::u16string text;
    for (size_t i = 0; text.size() < size_t(state.range(0)); ++i) {
        if (!text.empty())
            text.push_back(u' ');
        text += all[i % all.size()];
    }
    WordParagraph paragraph(text);
    if (paragraph.text.size() > 32000)
        paragraph.text.resize(32000);
    Composer composer(kMeasures[1]);
    uint32_t id = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(composer.Compose(paragraph, ++id));
    state.counters["chars/s"] = benchmark::Counter(double(paragraph.text.size()) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneLongParagraph)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace linwright::bench


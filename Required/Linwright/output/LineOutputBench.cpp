// Line output costs the line it outputs: lines of 64 characters (a word
// space every 6, a tab every 32) taken at random places of a text of 10^4
// to 10^6 characters' glyph records and output into the host's composed
// lines, one line an iteration.
#include "Required/Linwright/output/LineOutput.h"
#include "Required/Linwright/output/testing/FixedOutputFont.h"

#include "Required/Linwright/composer/ComposerContext.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IComposedLine.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace linwright::test {
namespace {

constexpr int32_t kLine = 64;

// A 10 pt font, glyph 3 its space, an em box of -8 / +2.
class BenchFont final : public testing::FixedOutputFont {
public:
    BenchFont() : FixedOutputFont({10, 3, 0, -8, 2, 0}) {}
};

void BM_LineOutput(benchmark::State& state)
{
    const int32_t length = std::getenv("VELTRANE_BENCH_SMOKE") ? 10000 : int32_t(state.range(0));
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    {
        host::PlugInHost h;
        if (!host::RegisterHostParts(h).empty() || !h.StartUp().empty()) {
            state.SkipWithError("no host");
            return;
        }
        // The text's records: 5 points a glyph, positions from each line's start.
        std::vector<OutputGlyph> records(size_t(length) + 1);
        std::vector<char16_t> chars(static_cast<size_t>(length), u'a');
        for (int32_t i = 0; i < length; ++i) {
            const int32_t col = i % kLine;
            chars[size_t(i)] = col % 32 == 31 ? u'\t' : col % 6 == 5 ? u' ' : u'a';
            records[size_t(i)].glyph = chars[size_t(i)] == u' ' ? 3 : 40;
            records[size_t(i)].x = ToFixed(5.0 * col);
        }
        ComposerContext context;
        BenchFont font;
        std::mt19937 random(7);
        std::uniform_int_distribution<int32_t> line(0, length / kLine - 1);
        std::vector<OutputGlyph> glyphs(size_t(kLine) + 1);
        for (auto _ : state) {
            const int32_t first = line(random) * kLine;
            std::copy(records.begin() + first, records.begin() + first + kLine, glyphs.begin());
            glyphs[size_t(kLine)].x = ToFixed(5.0 * kLine);
            InterfacePtr<IComposedRunContainer> target(static_cast<IComposedRunContainer*>(
                CreateObject(kComposedLineBoss, IComposedRunContainer::kDefaultIID)));
            target->SetMeasure(5.0 * kLine);
            LineOutputBuilder out(context);
            out.BeginLine(nullptr, 0, glyphs.data(), nullptr);
            out.AttachLine(target);
            out.SetFont(&font, false, false);
            for (int32_t i = 0; i < kLine; ++i) {
                if (chars[size_t(first + i)] == u'\t')
                    out.AddTab();
                else
                    out.AddGlyph();
            }
            benchmark::DoNotOptimize(out.FlushRun(true));
            out.EndLine();
        }
        state.SetItemsProcessed(state.iterations() * kLine);
        h.ShutDown();
    }
    unsetenv("VELTRANE_WORKSPACE");
}
BENCHMARK(BM_LineOutput)->Arg(10000)->Arg(100000)->Arg(1000000);

} // namespace
} // namespace linwright::test

// How composing grows with the story: stories of 10,000, 100,000 and
// 1,000,000 characters (words of the table bench's kind, a paragraph end
// every 600 or so) through A4 frames of two columns, composed from scratch,
// then 1,000 edits of one character each (typed or deleted at random
// places), each composed again at once. Reported per character for the
// full composition and per edit after it, with the lines an edit composed
// again, then as ratios between the sizes: an edit that costs what it
// touches gives ratios near 1 whatever the length of the story, while the
// full composition grows with it. BM_ComposeComposedLines does the same with
// a composer in force that hands back composed lines of its own (the test
// composer of testing/ComposedLineComposer.h), which the wax lines are made of.
// After the edits, 1,000 carets at random indices (ITextHitTest slot 4) and
// clicks at their middles (slot 3, in the frame of each caret's line): each
// should cost one line, flat across the sizes.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 characters.
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Host/Text/testing/ComposedLineComposer.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextHitTest.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <map>
#include <vector>
#include <random>

namespace {

struct Result {
    bool ok = false;
    double composeUsPerChar = 0;
    double composeMs = 0;
    double editUs = 0;
    double linesPerEdit = 0;
    double movedPerEdit = 0;
    double lines = 0;
    double frames = 0;
    double caretUs = 0;
    double hitUs = 0;
    bool hitsAgree = true;
};
std::vector<std::pair<int64_t, Result>> g_results[2]; // the host's breaks, composed lines

std::u16string StoryText(int64_t length)
{
    static const char16_t* kWords[] = {u"table", u"cell", u"text", u"composed", u"in", u"frames", u"and",
                                       u"columns", u"of", u"a", u"story", u"lines", u"grow", u"with"};
    std::u16string text;
    text.reserve(size_t(length));
    for (int i = 0; int64_t(text.size()) < length - 1; ++i) {
        text += kWords[(i * 7) % 14];
        text += i % 97 == 96 ? u'\r' : u' ';
    }
    text.resize(size_t(length - 1));
    return text;
}

Result Measure(int64_t length, bool composedLines)
{
    Result r;
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost h;
    if (!host::RegisterHostParts(h).empty())
        return r;
    if (composedLines &&
        !h.RegisterHostPart([](host::HostRegistrar& reg) { return host::testing::RegisterComposedLineComposer(reg); })
             .empty())
        return r;
    if (!h.StartUp().empty())
        return r;
    UIDRef document;
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    if (handler->New(&document) != 0)
        return r;
    IDataBase* db = document.GetDataBase();
    const UID story = host::NewStory(db);
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(StoryText(length)));
    // A4 pages with half-inch margins, two columns; enough of them.
    const int64_t pages = length / 2500 + 2;
    for (int64_t p = 0; p < pages; ++p) {
        const double top = double(p) * 900;
        host::NewTextFrame(db, story, ZelRect{36, top + 36, 559, top + 806}, 2, 12);
    }
    InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
    const auto a = benchsupport::Clock::now();
    const int32_t lines = frames->Recompose();
    const auto b = benchsupport::Clock::now();
    if (frames->GetFirstOversetIndex() != -1)
        return r;
    r.composeMs = 1e3 * benchsupport::Seconds(a, b);
    r.composeUsPerChar = 1e6 * benchsupport::Seconds(a, b) / double(length);
    r.lines = lines;
    r.frames = double(pages);

    std::mt19937 random(11);
    constexpr int kEdits = 1000;
    int64_t composed = 0, moved = 0;
    const auto c = benchsupport::Clock::now();
    for (int i = 0; i < kEdits; ++i) {
        std::uniform_int_distribution<int32_t> where(0, model->TotalLength() - 2);
        if (i % 2 == 0)
            model->Insert(where(random), WideString(u"x"));
        else
            model->Delete(where(random), 1);
        composed += frames->Recompose();
        moved += frames->GetLastMoved();
    }
    const auto d = benchsupport::Clock::now();
    r.editUs = 1e6 * benchsupport::Seconds(c, d) / kEdits;
    r.linesPerEdit = double(composed) / kEdits;
    r.movedPerEdit = double(moved) / kEdits;

    Utils<ITextHitTest> hits;
    InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
    if (!hits || !wax)
        return r;
    std::uniform_int_distribution<int32_t> index(0, model->TotalLength() - 2);
    std::vector<int32_t> indices(kEdits);
    for (int32_t& i : indices)
        i = index(random);
    std::vector<ZelPoint> middles(kEdits);
    const auto e = benchsupport::Clock::now();
    for (int i = 0; i < kEdits; ++i) {
        ZelPoint top, bottom;
        hits->GetCaretLine(db, story, indices[size_t(i)], &top, &bottom);
        middles[size_t(i)] = ZelPoint{double(top.x), (double(top.y) + double(bottom.y)) / 2};
    }
    const auto f = benchsupport::Clock::now();
    std::vector<UID> framesOf(kEdits);
    for (int i = 0; i < kEdits; ++i) {
        InterfacePtr<IWaxLine> line(wax->QueryWaxLine(indices[size_t(i)], nullptr));
        framesOf[size_t(i)] = line ? line->GetFrameUID() : kInvalidUID;
    }
    std::vector<int32_t> found(kEdits, -1);
    const auto g = benchsupport::Clock::now();
    for (int i = 0; i < kEdits; ++i)
        hits->HitTestFrame(db, framesOf[size_t(i)], middles[size_t(i)], &found[size_t(i)]);
    const auto k = benchsupport::Clock::now();
    r.caretUs = 1e6 * benchsupport::Seconds(e, f) / kEdits;
    r.hitUs = 1e6 * benchsupport::Seconds(g, k) / kEdits;
    r.hitsAgree = found == indices;
    r.ok = true;
    h.ShutDown();
    return r;
}

void Run(benchmark::State& state, bool composedLines)
{
    const int64_t length = state.range(0);
    Result r;
    for (auto _ : state) {
        r = benchsupport::InChild<Result>([&] { return Measure(length, composedLines); });
        if (!r.ok) {
            state.SkipWithError("the story could not be composed");
            return;
        }
        state.SetIterationTime(r.composeMs / 1e3);
    }
    state.counters["compose_us_per_char"] = r.composeUsPerChar;
    state.counters["edit_us"] = r.editUs;
    state.counters["lines_per_edit"] = r.linesPerEdit;
    state.counters["moved_per_edit"] = r.movedPerEdit;
    state.counters["caret_us"] = r.caretUs;
    state.counters["click_us"] = r.hitUs;
    if (!r.hitsAgree)
        state.SkipWithError("a click at a caret gave another index");
    g_results[composedLines ? 1 : 0].emplace_back(length, r);
}

void BM_Compose(benchmark::State& state) { Run(state, false); }
void BM_ComposeComposedLines(benchmark::State& state) { Run(state, true); }

void Report(const std::vector<std::pair<int64_t, Result>>& results, const char* title)
{
    std::printf("\n%s", title);
    std::printf("\n%10s %8s %8s %12s %12s %10s %15s %14s %9s %9s\n", "characters", "frames", "lines", "compose ms",
                "us per char", "edit us", "composed/edit", "moved/edit", "caret us", "click us");
    for (const auto& [length, r] : results)
        std::printf("%10lld %8.0f %8.0f %12.2f %12.3f %10.2f %15.2f %14.2f %9.2f %9.2f\n", (long long)length, r.frames,
                    r.lines, r.composeMs, r.composeUsPerChar, r.editUs, r.linesPerEdit, r.movedPerEdit, r.caretUs,
                    r.hitUs);
    std::printf("\nratios between sizes (1.0 is flat)\n");
    static const std::pair<const char*, double Result::*> kRows[] = {
        {"full compose, per char", &Result::composeUsPerChar},
        {"one edit composed", &Result::editUs},
        {"lines composed/edit", &Result::linesPerEdit},
        {"lines moved/edit", &Result::movedPerEdit},
        {"one caret", &Result::caretUs},
        {"one click", &Result::hitUs},
    };
    benchsupport::PrintRatioRows(results, kRows);
}

void Report()
{
    Report(g_results[0], "the host's own breaks");
    if (!g_results[1].empty())
        Report(g_results[1], "a composer's composed lines");
}

} // namespace

int main(int argc, char** argv)
{
    auto* composed = benchmark::RegisterBenchmark("BM_ComposeComposedLines", &BM_ComposeComposedLines);
    for (int64_t n : benchsupport::Sizes())
        composed->Arg(n);
    composed->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    return benchsupport::RunAtSizes(argc, argv, "BM_Compose", &BM_Compose, 1, &Report);
}

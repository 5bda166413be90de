// The selection on text on a path as the story grows: a story of 10^4 to
// 10^6 characters laid along a zigzag path long enough to hold it (the path
// grows with the story: one line of text on it), then 1,000 highlights of
// 20 characters at random places (ITextHitTest slot 5: a band per glyph
// place, each corner through the path's glyph drawer), 1,000 carets (slot
// 4) and a click at each caret's middle (slot 3). Each should cost what it
// covers, not the line: flat across the sizes.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 characters.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextHitTest.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"

#include <random>
#include <string>
#include <vector>

namespace {

using namespace arcscribe;

// Times hit testing of text on a path at several story sizes and prints how the cost per call
// changes from size to size. main hands BM_HighlightOnAPath and Report to RunAtSizes; each
// benchmark pass runs Measure, which builds a host, a document and a composed story and fills a
// Result. That Result goes to the benchmark's counters and into g_results, which Report reads, so
// the benchmarks have to run first. The timed phases form a chain: random starts feed the
// highlights and carets, and the caret middles feed the clicks.
struct Result {
    // Set once the timings are in, so a return from any earlier step leaves it false and the
    // caller reports the size as failed.
    bool ok = false;
    bool agree = true;
    double segments = 0;
    double layMs = 0;
    double highlightUs = 0;
    double caretUs = 0;
    double clickUs = 0;
};
std::vector<std::pair<int64_t, Result>> g_results;

// Steps through the words by 5 modulo 8. As 5 and 8 share no factor, all eight words come up
// before one repeats: text, with, a, story, grows, along, its, path. The loop stops at or past the
// length and the resize cuts the text to fit exactly.
std::u16string StoryText(int64_t length)
{
    static const char16_t* kWords[] = {u"text", u"along", u"a", u"path", u"grows", u"with", u"its", u"story"};
    std::u16string text;
    for (int i = 0; int64_t(text.size()) < length; ++i) {
        text += kWords[(i * 5) % 8];
        text += u' ';
    }
    text.resize(size_t(length));
    return text;
}

Result Measure(int64_t length)
{
    Result r;
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost h;
    // The checks run left to right and stop at the first failure: host parts, then the two
    // modules, then start-up. An empty string from the first and last means success.
    if (!host::RegisterHostParts(h).empty() || !h.LoadPlugIn(ARCSCRIBE_MODULE).ok || !h.LoadPlugIn(SKIRTLINE_MODULE).ok ||
        !h.StartUp().empty())
        return r;
    UIDRef document;
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    if (handler->New(&document) != 0)
        return r;
    IDataBase* db = document.GetDataBase();
    const UID spread = host::NewSpread(db, ZelRect{0, 0, 612, 792}, 1);
    // A zigzag of 400-point strokes, 10 points of path per character.
    const int64_t segments = length * 10 / 400 + 1;
    std::vector<ZelPathPoint> points;
    // 1,000 characters give 1,000 * 10 / 400 + 1 = 26 strokes and so 27 points. A stroke is 390
    // across and 90 up or down, about 400.25 long, and the extra one leaves room at the end.
    for (int64_t i = 0; i <= segments; ++i)
        points.emplace_back(ZelPoint{double(i) * 390, i % 2 ? 100.0 : 190.0});
    const UID path = db->NewUID(kSplineItemBoss);
    InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->AddChild(path);
    InterfacePtr<IPathGeometry>(db, path, IPathGeometry::kDefaultIID)->AppendPath(points, kTrue);
    r.segments = double(segments);

    InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kZYPSetArcscribeCmdBoss));
    InterfacePtr<IZYPPathTypeCmdData> data(set, IZYPPathTypeCmdData::kDefaultIID);
    if (!set || !data)
        return r;
    ArcscribeRange range;
    range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(db, path, IPathGeometry::kDefaultIID));
    range.SetStart(0);
    range.SetEnd(range.geometry.GetTotalLength());
    data->SetReference(db, path);
    data->SetRange(range);
    data->SetOptions(ArcscribeOptions());
    set->SetItemList(UIDList(db, {path}));
    if (CmdUtils::ProcessCommand(set) != 0)
        return r;
    const UID spline = InterfacePtr<IArcscribeData>(db, path, IArcscribeData::kDefaultIID)->GetGhostSplineUID();
    InterfacePtr<ITextFrame> frame(db, spline, ITextFrame::kDefaultIID);
    const UID story = frame ? frame->GetStoryUID() : kInvalidUID;
    InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
    InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
    InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
    Utils<ITextHitTest> hits;
    if (!model || !frames || !wax || !hits)
        return r;
    model->Insert(0, WideString(StoryText(length)));
    const auto a = benchsupport::Clock::now();
    frames->Recompose();
    const auto b = benchsupport::Clock::now();
    r.layMs = 1e3 * benchsupport::Seconds(a, b);
    // The later figures are meant for a story that lies whole on one line, so a story with overset
    // text or a second line counts as failed.
    if (frames->GetFirstOversetIndex() != -1 || wax->GetLineCount() != 1)
        return r;

    constexpr int kRuns = 1000;
    constexpr int32_t kSpan = 20;
    std::mt19937 random(53);
    // The highest start is length - 21, so a span of 20 ends at length - 1 at the latest; with
    // 1,000 characters the starts are 0 to 979. The fixed seed makes the places repeatable for a
    // given size.
    std::uniform_int_distribution<int32_t> where(0, int32_t(length) - kSpan - 1);
    std::vector<int32_t> starts(kRuns);
    for (int32_t& s : starts)
        s = where(random);
    std::vector<ZelPoint> quads;
    quads.reserve(4 * kSpan);
    const auto c = benchsupport::Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        quads.clear();
        const int32_t s = starts[size_t(i)];
        if (!hits->GetRangeHighlight(db, story, s, s + kSpan, &quads) || quads.size() != 4 * size_t(kSpan))
            r.agree = false;
    }
    const auto d = benchsupport::Clock::now();
    std::vector<ZelPoint> middles(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        ZelPoint top, bottom;
        if (!hits->GetCaretLine(db, story, starts[size_t(i)], &top, &bottom))
            r.agree = false;
        middles[size_t(i)] = ZelPoint{(double(top.x) + double(bottom.x)) / 2, (double(top.y) + double(bottom.y)) / 2};
    }
    const auto e = benchsupport::Clock::now();
    // -1 is no valid start, so a click that leaves its slot unwritten fails the comparison with
    // starts, which is made after the last clock reading.
    std::vector<int32_t> found(kRuns, -1);
    for (int i = 0; i < kRuns; ++i)
        hits->HitTestFrame(db, spline, middles[size_t(i)], &found[size_t(i)]);
    const auto f = benchsupport::Clock::now();
    r.agree = r.agree && found == starts;
    r.highlightUs = 1e6 * benchsupport::Seconds(c, d) / kRuns;
    r.caretUs = 1e6 * benchsupport::Seconds(d, e) / kRuns;
    r.clickUs = 1e6 * benchsupport::Seconds(e, f) / kRuns;
    r.ok = true;
    handler->Close(document, 0, kFalse, kTrue);
    h.ShutDown();
    return r;
}

void BM_HighlightOnAPath(benchmark::State& state)
{
    const int64_t length = state.range(0);
    Result r;
    for (auto _ : state) {
        r = benchsupport::InChild<Result>([&] { return Measure(length); });
        if (!r.ok) {
            state.SkipWithError("the story could not be laid on its path");
            return;
        }
        // Manual iteration time is given in seconds, so the microseconds per highlight are scaled
        // back; caret and click times show up as counters.
        state.SetIterationTime(r.highlightUs * 1e-6);
    }
    state.counters["segments"] = r.segments;
    state.counters["lay_ms"] = r.layMs;
    state.counters["highlight_us"] = r.highlightUs;
    state.counters["caret_us"] = r.caretUs;
    state.counters["click_us"] = r.clickUs;
    // The counters are set before this test and the result is stored after it, so a size with a
    // wrong answer still gets its row in the report.
    if (!r.agree)
        state.SkipWithError("a highlight, caret or click did not answer as its text stands");
    g_results.emplace_back(length, r);
}

void Report()
{
    std::printf("\n%10s %9s %10s %13s %9s %9s\n", "characters", "segments", "lay ms", "highlight us", "caret us",
                "click us");
    for (const auto& [length, r] : g_results)
        std::printf("%10lld %9.0f %10.1f %13.2f %9.2f %9.2f\n", (long long)length, r.segments, r.layMs, r.highlightUs,
                    r.caretUs, r.clickUs);
    std::printf("\nratios between sizes (1.0 is flat)\n");
    static const std::pair<const char*, double Result::*> kRows[] = {
        {"20 characters lit", &Result::highlightUs},
        {"one caret", &Result::caretUs},
        {"one click", &Result::clickUs},
    };
    benchsupport::PrintRatioRows(g_results, kRows);
}

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunAtSizes(argc, argv, "BM_HighlightOnAPath", &BM_HighlightOnAPath, 1, &Report);
}

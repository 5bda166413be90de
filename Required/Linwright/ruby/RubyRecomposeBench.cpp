// Lines holding ruby recomposed after one edit: a story under the Japanese
// feature set (the CJK plug-in loaded, Linwright's Japanese paragraph
// composer in force) with a ruby group in every paragraph (a word of each
// paragraph given a ruby text through the CJK plug-in's ruby attributes).
// Stories of 10,000, 100,000 and 1,000,000 characters through A4 frames of
// two columns are composed once; then each edit types one character just
// before a ruby group of a random paragraph, recomposes, deletes it again
// and recomposes. The lines holding the group are the composer's (its ruby
// element fitted and the ruby run output), the others the host's. Reported
// per edit with the lines it composed, then as ratios between the sizes:
// an edit that costs what it touches gives ratios near 1 whatever the
// length of the story.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 characters.
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Result {
    bool ok = false;
    double composeMs = 0;
    double editUs = 0;
    double linesPerEdit = 0;
    double lines = 0;
};
std::vector<std::pair<int64_t, Result>> g_results;

// The story and where its ruby groups start (one word of each paragraph).
std::u16string StoryText(int64_t length, std::vector<int32_t>* groups)
{
    static const char16_t* kWords[] = {u"table", u"cell",  u"text",  u"composed", u"in",    u"frames",
                                       u"and",   u"ruby",  u"of",    u"a",        u"story", u"set",
                                       u"lines", u"grow",  u"with",  u"words"};
    std::u16string text;
    text.reserve(size_t(length));
    for (int i = 0; int64_t(text.size()) < length - 1; ++i) {
        if (i % 97 == 40)
            groups->push_back(int32_t(text.size()));
        text += kWords[(i * 7) % 16];
        text += i % 97 == 96 ? u'\r' : u' ';
    }
    text.resize(size_t(length - 1));
    while (!groups->empty() && groups->back() + 8 >= int32_t(text.size()))
        groups->pop_back();
    return text;
}

bool Override(IDataBase* db, ITextModel* model, IZelUnknown* attribute, int32_t start, int32_t length)
{
    AttributeBossList list;
    list.ApplyAttribute(attribute);
    InterfacePtr<IAttributeStrand> characters(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    if (!characters)
        return false;
    db->BeginTransaction("Ruby");
    (void)characters->ApplyOverrides(start, length, list);
    db->EndTransaction();
    return true;
}

int32_t WordLength(const std::u16string& text, int32_t at)
{
    int32_t n = 0;
    while (size_t(at + n) < text.size() && text[size_t(at + n)] != u' ' && text[size_t(at + n)] != u'\r')
        ++n;
    return n;
}

Result Measure(int64_t length)
{
    Result r;
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    host::PlugInHost h;
    h.SetFeatureSet(kJapaneseFeatureSet);
    if (!host::RegisterHostParts(h).empty())
        return r;
    if (!h.LoadPlugIn(ORIENTYL_MODULE).ok || !h.LoadPlugIn(LINWRIGHT_MODULE).ok)
        return r;
    if (!h.StartUp().empty())
        return r;
    {
        UIDRef document;
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        if (handler->New(&document) != 0)
            return r;
        IDataBase* db = document.GetDataBase();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        std::vector<int32_t> groups;
        const std::u16string text = StoryText(length, &groups);
        model->Insert(0, WideString(text));
        InterfacePtr<IZelUnknown> on(CreateObject(kRubyAttrBoss, IID_IZELUNKNOWN));
        InterfacePtr<IZelUnknown> ruby(CreateObject(kRubyStringAttrBoss, IID_IZELUNKNOWN));
        if (!on || !ruby)
            return r;
        InterfacePtr<ITextAttrBoolean>(on, ITextAttrBoolean::kDefaultIID)->Set(kTrue);
        InterfacePtr<ITextAttrWideString>(ruby, ITextAttrWideString::kDefaultIID)->Set(WideString(u"rubyrubyruby"));
        for (const int32_t g : groups) {
            const int32_t n = WordLength(text, g);
            if (!Override(db, model.get(), on.get(), g, n) || !Override(db, model.get(), ruby.get(), g, n))
                return r;
        }
        const int64_t pages = length / 2000 + 2;
        for (int64_t p = 0; p < pages; ++p) {
            const double top = double(p) * 900;
            host::NewTextFrame(db, story, ZelRect{36, top + 36, 559, top + 806}, 2, 12);
        }
        InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
        const auto a = benchsupport::Clock::now();
        r.lines = frames->Recompose();
        const auto b = benchsupport::Clock::now();
        if (frames->GetFirstOversetIndex() != -1 || groups.empty())
            return r;
        r.composeMs = 1e3 * benchsupport::Seconds(a, b);

        std::mt19937 random(11);
        std::uniform_int_distribution<size_t> which(0, groups.size() - 1);
        const int kEdits = benchsupport::Smoke() ? 20 : 200;
        int64_t composed = 0;
        const auto c = benchsupport::Clock::now();
        for (int i = 0; i < kEdits; ++i) {
            // Inside the word before the group: the group moves, whole.
            const int32_t at = groups[which(random)] - 2;
            model->Insert(at, WideString(u"x"));
            composed += frames->Recompose();
            model->Delete(at, 1);
            composed += frames->Recompose();
        }
        const auto d = benchsupport::Clock::now();
        r.editUs = 1e6 * benchsupport::Seconds(c, d) / kEdits;
        r.linesPerEdit = double(composed) / kEdits;
        // The groups are the composer's: the first page's lines hold ruby runs.
        InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
        int32_t rubyRuns = 0;
        for (int32_t n = 0; wax && n < std::min<int32_t>(wax->GetLineCount(), 120); ++n) {
            InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
            for (int32_t k = 0; line && k < line->GetRunCount(); ++k) {
                InterfacePtr<IWaxRun> run(line->QueryRun(k));
                rubyRuns += run && run->GetTextSpan() == 0 && run->GetGlyphCount() > 0;
            }
        }
        r.ok = rubyRuns > 0 && frames->GetFirstOversetIndex() == -1 && h.Model().LastError().empty();
    }
    h.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
    return r;
}

void BM_RubyEdit(benchmark::State& state)
{
    const int64_t length = state.range(0);
    Result r;
    for (auto _ : state) {
        r = benchsupport::InChild<Result>([&] { return Measure(length); });
        if (!r.ok) {
            state.SkipWithError("the story could not be composed and edited");
            return;
        }
        state.SetIterationTime(r.editUs / 1e6);
    }
    state.counters["compose_ms"] = r.composeMs;
    state.counters["edit_us"] = r.editUs;
    state.counters["lines_per_edit"] = r.linesPerEdit;
    g_results.emplace_back(length, r);
}

void Report()
{
    static const std::pair<const char*, double Result::*> kRows[] = {
        {"one edit (typed, undone)", &Result::editUs},
        {"lines composed/edit", &Result::linesPerEdit},
    };
    std::printf("\n%10s %8s %12s %10s %15s\n", "characters", "lines", "compose ms", "edit us", "composed/edit");
    for (const auto& [length, r] : g_results)
        std::printf("%10lld %8.0f %12.2f %10.2f %15.2f\n", (long long)length, r.lines, r.composeMs, r.editUs,
                    r.linesPerEdit);
    std::printf("ratios between sizes (1.0 is flat)\n");
    benchsupport::PrintRatioRows(g_results, kRows);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const int64_t n : benchsupport::Sizes())
        benchmark::RegisterBenchmark("BM_RubyEdit", &BM_RubyEdit)
            ->Args({n})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    Report();
    benchmark::Shutdown();
    return 0;
}

// One edit recomposed by the host's recomposer with Linwright loaded (its
// paragraph composer sets each paragraph through the paragraph strategy,
// measured by the module's own run measure: real shaping and hyphenation;
// an edit composes its paragraph from its start) beside the same
// story with no composer (the host's greedy breaks). Stories of 10,000,
// 100,000 and 1,000,000 characters (words, some long enough to hyphenate,
// a paragraph end every 97 words) through A4 frames of two columns are
// composed once; then each edit types one character inside a paragraph,
// recomposes, deletes it again and recomposes. Reported per edit (typed and
// undone) with the lines it composed, then as ratios between the sizes: an
// edit that costs what it touches gives ratios near 1 whatever the length
// of the story. The third row hyphenates: the linguistic plug-in loaded
// with its English: USA patterns, the story's text naming that language
// with hyphenation mode 3, so lines end at hyphenation points and carry
// their hyphens. The fourth row justifies the story (alignment 3): every
// line but a paragraph's last spread to its column's right edge. The fifth
// types a word letter by letter and takes it out again, each keystroke
// recomposed (per keystroke).
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 characters.
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/LinguisticPart.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

struct Result {
    bool ok = false;
    double composeMs = 0;
    double editUs = 0;
    double editCpuUs = 0; // the process's CPU time: what a loaded machine's waits leave out
    double linesPerEdit = 0;
    double lines = 0;
    double hyphenated = 0; // lines that end inside a word once composed
};

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// Per composer (0: the host alone, 1: Linwright, 2: Linwright hyphenating
// English, 3: Linwright justifying, 4: Linwright, a word typed letter by
// letter), per size.
constexpr int kComposers = 5;
constexpr int kTyping = 4;
std::vector<std::pair<int64_t, Result>> g_results[kComposers];
const char* const kNames[kComposers] = {"the host's greedy breaks", "Linwright's composers",
                                        "Linwright's composers, hyphenating English",
                                        "Linwright's composers, justified",
                                        "Linwright's composers, a word typed and taken out (per keystroke)"};

// The whole text in English: USA, hyphenated (mode 3), as one undo step.
bool Hyphenate(IDataBase* db, ITextModel* model)
{
    db->BeginTransaction("Language");
    const UID language = db->NewUID(host::kLanguageBoss);
    InterfacePtr<ILanguageData> data(db, language, ILanguageData::kDefaultIID);
    if (!data)
        return false;
    data->SetLanguageID(0x10d);
    data->SetName(ZelString("English: USA"));
    data->SetDisplayName(ZelString("English: USA"));
    db->EndTransaction();
    Utils<ITextAttrUtils> attrs;
    InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(model, 0, model->TotalLength(), 0, 0));
    AttributeBossList* list = InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList();
    InterfacePtr<IZelUnknown> mode(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b1f), IID_IZELUNKNOWN)));
    InterfacePtr<ITextAttrInt32>(mode, kTextAttrHyphenationIID)->Set(3);
    list->ApplyAttribute(mode);
    InterfacePtr<IZelUnknown> named(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b1d), ITextAttrUID::kDefaultIID)));
    InterfacePtr<ITextAttrUID>(named, ITextAttrUID::kDefaultIID)->Set(language);
    list->ApplyAttribute(named);
    return CmdUtils::ProcessCommand(cmd) == 0;
}

// The whole text justified, as one undo step.
bool Justify(ITextModel* model)
{
    Utils<ITextAttrUtils> attrs;
    InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(model, 0, model->TotalLength(), 0, 0));
    AttributeBossList* list = InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList();
    InterfacePtr<IZelUnknown> justify(static_cast<IZelUnknown*>(CreateObject(kTextAttrAlignBodyBoss, IID_IZELUNKNOWN)));
    InterfacePtr<ITextAttrInt32>(justify, kTextAttrAlignmentIID)->Set(3);
    list->ApplyAttribute(justify);
    return CmdUtils::ProcessCommand(cmd) == 0;
}

std::u16string StoryText(int64_t length)
{
    static const char16_t* kWords[] = {u"table",        u"cell",      u"text",    u"composed",
                                       u"in",           u"frames",    u"and",     u"international",
                                       u"of",           u"a",         u"story",   u"hyphenation",
                                       u"lines",        u"grow",      u"with",    u"characteristically"};
    std::u16string text;
    text.reserve(size_t(length));
    for (int i = 0; int64_t(text.size()) < length - 1; ++i) {
        text += kWords[(i * 7) % 16];
        text += i % 97 == 96 ? u'\r' : u' ';
    }
    text.resize(size_t(length - 1));
    return text;
}

Result Measure(int64_t length, int who)
{
    Result r;
    const bool withLinwright = who != 0, hyphenating = who == 2;
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    if (hyphenating) {
        namespace fs = std::filesystem;
        const fs::path dictionaries = DOVIRAZOV_DICTIONARIES;
        setenv("XDG_DATA_HOME", (folder.Path() + "/data").c_str(), 1);
        setenv("VELTRANE_USER_DICTIONARIES", (folder.Path() + "/user").c_str(), 1);
        setenv("VELTRANE_APP_FOLDER", dictionaries.parent_path().parent_path().parent_path().c_str(), 1);
    }
    host::PlugInHost h;
    h.SetFeatureSet(kRomanFeatureSet);
    if (!host::RegisterHostParts(h).empty())
        return r;
    if (hyphenating && !h.LoadPlugIn(DOVIRAZOV_MODULE).ok)
        return r;
    if (withLinwright && !h.LoadPlugIn(LINWRIGHT_MODULE).ok)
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
        const std::u16string text = StoryText(length);
        model->Insert(0, WideString(text));
        if (hyphenating && !Hyphenate(db, model.get()))
            return r;
        if (who == 3 && !Justify(model.get()))
            return r;
        // Half-inch margins on A4, two columns; pages enough for the greedy
        // breaks and the strategy's alike.
        const int64_t pages = length / 2000 + 2;
        for (int64_t p = 0; p < pages; ++p) {
            const double top = double(p) * 900;
            host::NewTextFrame(db, story, ZelRect{36, top + 36, 559, top + 806}, 2, 12);
        }
        InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);
        const auto a = benchsupport::Clock::now();
        r.lines = frames->Recompose();
        const auto b = benchsupport::Clock::now();
        if (frames->GetFirstOversetIndex() != -1)
            return r;
        r.composeMs = 1e3 * benchsupport::Seconds(a, b);
        {
            InterfacePtr<IWaxStrand> wax(db, story, IWaxStrand::kDefaultIID);
            for (int32_t n = 0; wax && n < wax->GetLineCount(); ++n) {
                InterfacePtr<IWaxLine> line(wax->QueryNthLine(n));
                const size_t end = size_t(line->GetTextStart() + line->GetTextSpan());
                if (end > 0 && end < text.size() && IsLetter(text[end - 1]) && IsLetter(text[end]))
                    ++r.hyphenated;
            }
        }

        // Places inside paragraphs: after a blank, never at a paragraph end.
        std::mt19937 random(11);
        std::uniform_int_distribution<int32_t> where(1, int32_t(text.size()) - 2);
        const int kEdits = benchsupport::Smoke() ? 20 : 200;
        int64_t composed = 0;
        const auto c = benchsupport::Clock::now();
        const double cpu0 = CpuSeconds();
        int64_t keystrokes = 0;
        for (int i = 0; i < kEdits; ++i) {
            int32_t at = where(random);
            while (text[size_t(at)] == u'\r' || text[size_t(at - 1)] == u'\r')
                ++at;
            if (who == kTyping) {
                // "typed" letter by letter, then taken out from its end.
                static const char16_t kWord[] = u"typed";
                for (int k = 0; k < 5; ++k) {
                    model->Insert(at + k, WideString(std::u16string(1, kWord[k])));
                    composed += frames->Recompose();
                }
                for (int k = 4; k >= 0; --k) {
                    model->Delete(at + k, 1);
                    composed += frames->Recompose();
                }
                keystrokes += 10;
                continue;
            }
            model->Insert(at, WideString(u"x"));
            composed += frames->Recompose();
            model->Delete(at, 1);
            composed += frames->Recompose();
        }
        const auto d = benchsupport::Clock::now();
        const double cpu1 = CpuSeconds();
        const double per = who == kTyping ? double(keystrokes) : double(kEdits);
        r.editUs = 1e6 * benchsupport::Seconds(c, d) / per;
        r.editCpuUs = 1e6 * (cpu1 - cpu0) / per;
        r.linesPerEdit = double(composed) / per;
        r.ok = frames->GetFirstOversetIndex() == -1 && h.Model().LastError().empty();
    }
    h.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
    return r;
}

void BM_Edit(benchmark::State& state)
{
    const int64_t length = state.range(0);
    const int who = int(state.range(1));
    Result r;
    for (auto _ : state) {
        r = benchsupport::InChild<Result>([&] { return Measure(length, who); });
        if (!r.ok) {
            state.SkipWithError("the story could not be composed and edited");
            return;
        }
        state.SetIterationTime(r.editUs / 1e6);
    }
    state.counters["compose_ms"] = r.composeMs;
    state.counters["edit_us"] = r.editUs;
    state.counters["edit_cpu_us"] = r.editCpuUs;
    state.counters["lines_per_edit"] = r.linesPerEdit;
    state.counters["hyphenated_lines"] = r.hyphenated;
    g_results[who].emplace_back(length, r);
}

void Report()
{
    static const std::pair<const char*, double Result::*> kRows[] = {
        {"one edit (typed, undone)", &Result::editUs},
        {"its CPU time", &Result::editCpuUs},
        {"lines composed/edit", &Result::linesPerEdit},
    };
    for (int who = 0; who < kComposers; ++who) {
        std::printf("\n%s\n%10s %8s %11s %12s %10s %11s %15s\n", kNames[who], "characters", "lines", "hyphenated",
                    "compose ms", "edit us", "edit cpu us", "composed/edit");
        for (const auto& [length, r] : g_results[who])
            std::printf("%10lld %8.0f %11.0f %12.2f %10.2f %11.2f %15.2f\n", (long long)length, r.lines, r.hyphenated,
                        r.composeMs, r.editUs, r.editCpuUs, r.linesPerEdit);
        std::printf("ratios between sizes (1.0 is flat)\n");
        benchsupport::PrintRatioRows(g_results[who], kRows);
    }
    for (int who = 1; who < kComposers; ++who) {
        if (g_results[0].size() != g_results[who].size())
            continue;
        std::printf("\n%s over the host, per edit\n", kNames[who]);
        for (size_t i = 0; i < g_results[0].size(); ++i)
            std::printf("%10lld %10.2f\n", (long long)g_results[0][i].first,
                        g_results[who][i].second.editUs / g_results[0][i].second.editUs);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    static const char* const kBenchNames[kComposers] = {"BM_Edit/host", "BM_Edit/linwright",
                                                        "BM_Edit/linwright_hyphenated", "BM_Edit/linwright_justified",
                                                        "BM_Edit/linwright_typing"};
    for (int who = 0; who < kComposers; ++who)
        for (const int64_t n : benchsupport::Sizes())
            benchmark::RegisterBenchmark(kBenchNames[who], &BM_Edit)
                ->Args({n, who})
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    Report();
    benchmark::Shutdown();
    return 0;
}

// What a document's font walks cost as it grows: documents of 10^4, 10^5
// and 10^6 runs (words of three letters, each set in one of two families in
// turn), in stories of 1,000 runs or in one story. Reported per run:
//   - "used": a refresh of the document's used-font list (0xaf04);
//   - "change": a change-all of one family to a third (half the runs
//     change), each timed once; its undo is not timed.
// A walk that costs what it touches gives the same time per run whatever
// the document's size; the printed ratio is the time per run over that of
// the smallest size.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 runs.
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFindChange.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

std::map<std::pair<std::string, int32_t>, double> g_perRun; // (case, runs) -> us per run

InterfacePtr<IZelUnknown> Family(IFontFamilyList* families, const char* name)
{
    InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, IID_IZELUNKNOWN)));
    InterfacePtr<ITextAttrUID>(a, ITextAttrUID::kDefaultIID)->Set(families->GetFontFamilyUID(name, 1));
    return a;
}

void BM_FontWalk(benchmark::State& state)
{
    const int32_t runs = int32_t(state.range(0));
    const bool oneStory = state.range(1) == 1;
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder / "Session.vws").c_str(), 1);
    host::PlugInHost host;
    if (!host::RegisterHostParts(host).empty() || !host.StartUp().empty())
        return state.SkipWithError("no host");
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    handler->New(&document);
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IFontFamilyList> families(db, InterfacePtr<IDocument>(document, IDocument::kDefaultIID)->GetDocWorkSpace(),
                                           IFontFamilyList::kDefaultIID);
    const int32_t perStory = oneStory ? runs : 1000;
    AttributeBossList alpha, beta;
    alpha.ApplyAttribute(Family(families, "Alpha"));
    beta.ApplyAttribute(Family(families, "Beta"));
    for (int32_t made = 0; made < runs; made += perStory) {
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        std::u16string text;
        for (int32_t i = 0; i < perStory; ++i)
            text += u"abc ";
        model->Insert(0, WideString(text));
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        for (int32_t i = 0; i < perStory; ++i)
            chars->ApplyOverrides(i * 4, 4, i % 2 ? beta : alpha);
    }
    InterfacePtr<IUsedFontList> used(document, IUsedFontList::kDefaultIID);
    AttributeBossList gamma;
    gamma.ApplyAttribute(Family(families, "Gamma"));
    const std::string name = oneStory ? "one story" : "stories";
    for (auto _ : state) {
        auto a = Clock::now();
        used->Refresh();
        auto b = Clock::now();
        g_perRun[{"used/" + name, runs}] = 1e6 * std::chrono::duration<double>(b - a).count() / runs;

        InterfacePtr<ICommand> attrs(CmdUtils::CreateCommand(kFindChangeAttributesCmdBoss));
        InterfacePtr<IFindChangeAttributesData> data(attrs, IFindChangeAttributesData::kDefaultIID);
        data->SetDataBase(db);
        data->SetFindAttributes(alpha);
        data->SetChangeAttributes(gamma);
        CmdUtils::ProcessCommand(attrs);
        InterfacePtr<IFindChangeEngine> engine(CreateObjectTyped<IFindChangeEngine>(kFindChangeEngineBoss));
        int32_t count = 0;
        a = Clock::now();
        const int32_t status = engine->ChangeAll(&count);
        b = Clock::now();
        if (status != IFindChangeEngine::kChanged || count != (runs + 1) / 2)
            return state.SkipWithError("the change-all did not change every other run");
        g_perRun[{"change/" + name, runs}] = 1e6 * std::chrono::duration<double>(b - a).count() / runs;
        state.SetIterationTime(std::chrono::duration<double>(b - a).count());
        Utils<ICmdUtils>()->Undo();
    }
    state.counters["runs"] = runs;
    used = InterfacePtr<IUsedFontList>();
    families = InterfacePtr<IFontFamilyList>();
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
    host.ShutDown();
    unsetenv("VELTRANE_WORKSPACE");
}

void Arguments(benchmark::internal::Benchmark* b)
{
    const std::vector<int32_t> sizes = Smoke() ? std::vector<int32_t>{1000, 10000} : std::vector<int32_t>{10000, 100000, 1000000};
    for (int oneStory : {0, 1})
        for (int32_t runs : sizes)
            b->Args({runs, oneStory});
}
BENCHMARK(BM_FontWalk)->Apply(Arguments)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintFigures()
{
    std::printf("\n%-18s %10s %12s %8s   per run\n", "walk", "runs", "us per run", "ratio");
    std::map<std::string, double> first;
    for (const auto& [key, us] : g_perRun) {
        const double base = first.emplace(key.first, us).first->second;
        std::printf("%-18s %10d %12.3f %8.2f\n", key.first.c_str(), key.second, us, base > 0 ? us / base : 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintFigures();
    benchmark::Shutdown();
    return 0;
}

// What a text panel's look at the selection costs as the story grows:
// stories of 10^4, 10^5 and 10^6 runs (characters in pairs of alternating
// size), of which 40 characters (20 runs) in the middle are selected. Each
// iteration makes the selection's target and asks it what a panel asks:
// the count and value of the size, and the whole merged list. A report that
// costs what it touches takes the same time at every size; the ratio
// printed is the time over that of the smallest story.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 runs.
#include "Shared/Quillet/TextTargets.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr ClassID kSize{0x1b03};

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

std::map<int64_t, double> g_seconds; // runs -> seconds per look

AttributeBossList SizeList(double size)
{
    InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kSize, IID_IZELUNKNOWN)));
    InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(size);
    AttributeBossList list;
    list.ApplyAttribute(a);
    return list;
}

void BM_SelectionTarget(benchmark::State& state)
{
    const int32_t runs = int32_t(state.range(0));
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder / "Session.vws").c_str(), 1);
    {
        host::PlugInHost host;
        if (!host::RegisterHostParts(host).empty() || !host.StartUp().empty())
            return state.SkipWithError("no host");
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        files->New(&document);
        IDataBase* db = document.GetDataBase();
        const UIDRef story(db, host::NewStory(db));
        {
            InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
            model->Insert(0, WideString(std::u16string(size_t(runs) * 2, u'a')));
            InterfacePtr<IAttributeStrand> chars(
                static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
            const AttributeBossList small = SizeList(9), large = SizeList(11);
            for (int32_t i = 0; i < runs; ++i)
                chars->ApplyOverrides(i * 2, 2, i % 2 ? large : small);

            RangeData range;
            range.start = runs; // the middle
            range.end = runs + 40;
            InterfacePtr<ICommand> select(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(range, story));
            if (CmdUtils::ProcessCommand(select) != 0)
                return state.SkipWithError("no selection");
        }
        InterfacePtr<ISelectionManager> manager(host.ApplicationObject(), ISelectionManager::kDefaultIID);
        InterfacePtr<IZelUnknown> concrete(manager->QueryConcreteSelection());
        for (auto _ : state) {
            std::unique_ptr<quillet::ITextTargetAttributes> target(
                quillet::ITextTargetAttributes::CreateTargetAttributes(concrete));
            if (!target || target->CountAttributes(kSize) != 2)
                return state.SkipWithError("the selection shows no mixed size");
            InterfacePtr<IZelUnknown> first(const_cast<IZelUnknown*>(target->QueryAttributeN(0, kSize, IID_IZELUNKNOWN)));
            AttributeBossList merged;
            benchmark::DoNotOptimize(target->ApplyToList(&merged));
        }
        state.counters["runs"] = runs;
        g_seconds[runs] = 0;
        concrete = InterfacePtr<IZelUnknown>();
        manager = InterfacePtr<ISelectionManager>();
        files->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        host.ShutDown();
    }
    unsetenv("VELTRANE_WORKSPACE");
}

void Arguments(benchmark::internal::Benchmark* b)
{
    for (int32_t runs : Smoke() ? std::vector<int32_t>{1000, 10000} : std::vector<int32_t>{10000, 100000, 1000000})
        b->Arg(runs);
}
BENCHMARK(BM_SelectionTarget)->Apply(Arguments)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                g_seconds[int64_t(run.counters.at("runs"))] = run.GetAdjustedCPUTime();
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%10s %14s %8s\n", "runs", "us per look", "ratio");
    double base = -1;
    for (const auto& [runs, seconds] : g_seconds) {
        if (base < 0)
            base = seconds;
        std::printf("%10lld %14.3f %8.2f\n", static_cast<long long>(runs), seconds, base > 0 ? seconds / base : 0);
    }
    benchmark::Shutdown();
    return 0;
}

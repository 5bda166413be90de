// Warichu runs converted in a story of 10^4 to 10^6 of them: each run's
// source units are counted from the story's cursor on and its encoding run
// found by halving, so a run costs the same in a long story as in a short
// one. The story alternates two-byte and one-byte pieces; every two-byte
// piece is a warichu run, so the host story ends with a run of overrides
// per warichu run.
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/OrvelleDriver.h"
#include "Plug-ins/Filters/Quennet/testing/BenchDocument.h"
#include "Plug-ins/Filters/Quennet/testing/StoryStandIns.h"

#include "Platform/Orvelle/ElementClasses.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextModel.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>

namespace quennet {
namespace {

using namespace orvelle;

void PutInteger(Element& element, const char* getter, int32_t value)
{
    element.SetSlot(element.GetClassInfo()->FindGetter(getter)->slot, std::make_unique<ValueInteger32>(value));
}

UIDRef NewStory(IDataBase* db, int32_t characters)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewStoryCmdBoss));
    cmd->SetTargetDataBase(db);
    CmdUtils::ProcessCommand(cmd);
    const UIDRef story(db, (*cmd->GetItemList())[0]);
    InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
    db->BeginTransaction("Text");
    model->Insert(0, WideString(std::u16string(static_cast<size_t>(characters), u'x')));
    db->EndTransaction();
    return story;
}

// With a host story (applied) or without one (the drivers', the mappers'
// and the attribute conversion's own share).
void WarichuRuns(benchmark::State& state, bool applied)
{
    const auto runs = static_cast<int32_t>(state.range(0));
    test::BenchDocument ground({ORIENTYL_MODULE});
    if (!ground.Ready()) {
        state.SkipWithError("no host");
        return;
    }
    int64_t converted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const UIDRef story = applied ? NewStory(ground.DataBase(), 2 * runs) : UIDRef();
        std::deque<test::SourcePiece> pieces;
        auto root = std::make_unique<Element>(2);
        auto parent = std::make_unique<Element>(EL::kORVParentStory);
        auto child = std::make_unique<Element>(EL::kORVChildStory);
        for (int32_t i = 0; i < runs; ++i) {
            pieces.push_back({"\x30\x42", -2, 1});
            pieces.push_back({"a", 0, 1});
            child->AddChild(std::make_unique<Element>(EL::kORVCharacterRun));
            child->AddChild(std::make_unique<Element>(EL::kORVCharacterRun));
        }
        for (int32_t i = 0; i < runs; ++i) {
            auto run = std::make_unique<ORVWarichuRun>();
            PutInteger(*run, "GetStartCharacterPosition", 3 * i);
            PutInteger(*run, "GetEndCharacterPosition", 3 * i + 1);
            run->AddChild(std::make_unique<ORVWarichuAttributes>());
            child->AddChild(std::move(run));
        }
        parent->AddChild(std::move(child));
        root->AddChild(std::move(parent));
        test::StoryRows rows(story, pieces);
        state.ResumeTiming();

        OrvelleDriver driver;
        driver.DriveRoot(root.get());
        driver.FinishDriving();

        state.PauseTiming();
        root.reset();
        ResetConversionMaps();
        converted += runs;
        state.ResumeTiming();
    }
    state.counters["runs/s"] = benchmark::Counter(double(converted), benchmark::Counter::kIsRate);
    state.counters["us/run"] =
        benchmark::Counter(double(converted), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}

void BM_WarichuRunsApplied(benchmark::State& state) { WarichuRuns(state, true); }
void BM_WarichuRunsCounted(benchmark::State& state) { WarichuRuns(state, false); }
BENCHMARK(BM_WarichuRunsCounted)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarichuRunsApplied)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quennet

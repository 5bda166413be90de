// What deleting some of a table's rows through its story's text costs as the
// table grows: tables of 10^4, 10^5 and 10^6 cells (10 columns, every cell
// with its text thread) made by New Table in a story, once per size. Each
// iteration deletes the characters of two rows in the middle through the
// story's delete command (the anchor frame's delete data turns it into
// Delete Rows inside the same step) and undoes it, so the table keeps its
// size. Printed per size, and as the ratio of each size's time to the
// smallest's: an edit that costs what it touches stays near 1.
//
// Beside them, pasting the characters of two rows into a story of another
// document (the host's Paste of a stretch between stories): the anchor
// frame's data copies the two rows' cells and a new table of two rows is
// made there; undone each iteration, so the target keeps its size.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 10^3 and 10^4 cells.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextEditCmds.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gridmere {
namespace {

constexpr int32_t kColumns = 10;

testing::GridmereTestHost& Host()
{
    static auto* host = new testing::GridmereTestHost;
    return *host;
}

struct Made {
    UIDRef story, table;
};

Made TableOf(int64_t cells)
{
    static std::map<int64_t, Made> made;
    if (auto it = made.find(cells); it != made.end())
        return it->second;
    IDataBase* db = Host().NewDocument();
    const UIDRef story(db, host::NewStory(db));
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewTableCmdBoss));
    InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
        ->Set(db, story.GetUID(), 0, int32_t(cells / kColumns), kColumns, 20.0, 40.0, kTextCellStoryThreadBoss);
    if (cmds->ProcessCommand(cmd) != 0)
        std::abort();
    return made[cells] = {story, cmd->GetItemList()->GetRef(0)};
}

std::map<int64_t, double> g_seconds;

void DeleteTwoRowsThroughTheText(benchmark::State& state)
{
    const Made m = TableOf(state.range(0));
    InterfacePtr<ITextModel> model(m.story, ITextModel::kDefaultIID);
    InterfacePtr<IGridmere> grid(m.table, IGridmere::kDefaultIID);
    const int32_t rows = grid->GetRowCount();
    const int32_t anchor = InterfacePtr<ITableStoryLink>(m.table, ITableStoryLink::kDefaultIID)->GetTextIndex();
    Utils<ICmdUtils> cmds;
    for (auto _ : state) {
        InterfacePtr<ICommand> del(model->CreateDeleteCmd(anchor + rows / 2, 2));
        if (cmds->ProcessCommand(del) != 0 || grid->GetRowCount() != rows - 2 || cmds->Undo() != 0 ||
            grid->GetRowCount() != rows) {
            state.SkipWithError("the deletion or its undo failed");
            break;
        }
    }
    state.counters["rows"] = rows;
}

// Beside it, the same command on two characters of the story's own text
// before the table: what any edit step of the story costs at that size.
void DeleteTwoCharactersBeforeIt(benchmark::State& state)
{
    const Made m = TableOf(state.range(0));
    InterfacePtr<ITextModel> model(m.story, ITextModel::kDefaultIID);
    if (model->GetChar(0) != u'a')
        model->Insert(0, WideString(u"abcd"));
    Utils<ICmdUtils> cmds;
    for (auto _ : state) {
        InterfacePtr<ICommand> del(model->CreateDeleteCmd(1, 2));
        if (cmds->ProcessCommand(del) != 0 || cmds->Undo() != 0) {
            state.SkipWithError("the deletion or its undo failed");
            break;
        }
    }
}

void CopyTwoRowsIntoAnotherDocument(benchmark::State& state)
{
    const Made m = TableOf(state.range(0));
    InterfacePtr<IGridmere> grid(m.table, IGridmere::kDefaultIID);
    const int32_t rows = grid->GetRowCount();
    const int32_t anchor = InterfacePtr<ITableStoryLink>(m.table, ITableStoryLink::kDefaultIID)->GetTextIndex();
    static IDataBase* db = Host().NewDocument();
    static const UIDRef target(db, host::NewStory(db));
    InterfacePtr<ITextModel> into(target, ITextModel::kDefaultIID);
    const int32_t length = into->TotalLength();
    Utils<ICmdUtils> cmds;
    for (auto _ : state) {
        InterfacePtr<ICommand> paste(host::NewCopyTextCmd(m.story, anchor + rows / 2, 2, target, 0));
        if (cmds->ProcessCommand(paste) != 0 || into->TotalLength() <= length || cmds->Undo() != 0 ||
            into->TotalLength() != length) {
            state.SkipWithError("the paste or its undo failed");
            break;
        }
    }
    state.counters["rows"] = rows;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    if (std::getenv("VELTRANE_BENCH_SMOKE")) {
        b->Arg(1000)->Arg(10000);
        return;
    }
    b->Arg(10000)->Arg(100000)->Arg(1000000);
}

BENCHMARK(DeleteTwoRowsThroughTheText)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(DeleteTwoCharactersBeforeIt)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyTwoRowsIntoAnotherDocument)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The ratio of each size's time to the smallest's, from the run's results.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                m_times.emplace_back(r.benchmark_name(), r.GetAdjustedRealTime());
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_times.empty())
            return;
        // Each benchmark's sizes against its own smallest.
        std::map<std::string, double> smallest;
        for (const auto& [name, t] : m_times) {
            const std::string family = name.substr(0, name.find('/'));
            const double first = smallest.emplace(family, t).first->second;
            std::printf("ratio %s / smallest: %.2f\n", name.c_str(), first > 0 ? t / first : 0.0);
        }
    }

private:
    std::vector<std::pair<std::string, double>> m_times;
};

} // namespace
} // namespace gridmere

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    gridmere::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

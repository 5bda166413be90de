// What a story edit command's undo step costs as the story grows: stories of
// 10,000, 100,000 and 1,000,000 characters, either plain (a paragraph end
// every 80) or a table's: a tenth of the story its own text, the rest cells
// of one paragraph end each, each cell a thread of its own, in rows of ten
// cells whose paragraph styles alternate. Then 100 times (20 at 10^6)
//   - "delete": two characters of the story's own text deleted through the
//     edit command (one undoable step), undone and redone;
//   - "cell": two characters typed into a random cell through the edit
//     command (tables only), undone and redone.
// Reported per operation: the command, its undo and its redo (us), the
// bytes the step's images hold and the bytes the step wrote back. An edit
// that costs what it touches gives the same figures whatever the story's
// length.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 characters.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

class Host {
public:
    Host()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_error = host::RegisterHostParts(m_host);
        if (m_error.empty())
            m_error = m_host.StartUp();
        if (!m_error.empty())
            return;
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        if (!handler || handler->New(&m_document) != 0)
            m_error = "no document";
    }
    ~Host()
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    const std::string& Error() const { return m_error; }
    IDataBase* DataBase() const { return m_document.GetDataBase(); }

private:
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    std::string m_error;
};

Host& TheHost()
{
    static Host host;
    return host;
}

std::u16string StoryText(int32_t length)
{
    std::u16string text;
    text.reserve(size_t(length));
    for (int32_t i = 0; i < length; ++i)
        text += i % 80 == 79 ? kParagraphEnd : char16_t(u'a' + i % 26);
    return text;
}

enum Mode { kPlainDelete, kTableDelete, kTableCell };
const char* const kModeNames[] = {"plain delete", "table delete", "table cell"};

struct Figures {
    double doUs = 0, undoUs = 0, redoUs = 0, stepBytes = 0, writtenBytes = 0;
};
std::map<std::pair<int, int32_t>, Figures> g_figures;

void BM_EditCommand(benchmark::State& state)
{
    const int32_t length = int32_t(state.range(0));
    const Mode mode = Mode(state.range(1));
    if (!TheHost().Error().empty()) {
        state.SkipWithError(TheHost().Error().c_str());
        return;
    }
    IDataBase* db = TheHost().DataBase();
    auto* database = dynamic_cast<host::DataBase*>(db);
    host::CommandProcessor* processor = host::TheCommandProcessor();
    Utils<ICmdUtils> cmds;
    if (!database || !processor || !cmds) {
        state.SkipWithError("no host database or command processor");
        return;
    }
    constexpr UID kCells{0x7ffffff0}; // a table's UID: the threads name it, nothing reads it here
    Figures& f = g_figures[{int(mode), length}];
    for (auto _ : state) {
        state.PauseTiming();
        // The story is made in a step of its own, so that its stored
        // section is what the commands' steps start from.
        db->BeginTransaction("story");
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        const int32_t own = mode == kPlainDelete ? length : length / 10;
        // Each deletion stays (redone): the story's own text must outlast them.
        const int32_t kOperations = std::min(length >= 1000000 ? 20 : 100, own / 4);
        model->Insert(0, WideString(StoryText(own - 1)));
        int32_t cells = 0;
        if (mode != kPlainDelete) {
            cells = length - own;
            const int32_t first = model->TotalLength();
            model->InsertStoryThread(kCells, 0, first, WideString(std::u16string(size_t(cells), kParagraphEnd)));
            std::vector<int32_t> keys, lengths(size_t(cells - 1), 1);
            for (int32_t k = 1; k < cells; ++k)
                keys.push_back(k);
            model->HandOnThreadKeys(kCells, first + 1, keys, lengths);
            // Rows of two paragraph styles in turn (a table's header and
            // body rows): a paragraph run per row of ten cells.
            InterfacePtr<IAttributeStrand> paras(static_cast<IAttributeStrand*>(
                model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
            for (int32_t row = 0; paras && row * 10 < cells; ++row)
                paras->ApplyStyle(first + row * 10, 10, UID(0x7ff10000u + uint32_t(row % 2)));
        }
        db->EndTransaction();
        std::mt19937 random(5);
        double doing = 0, undoing = 0, redoing = 0, stepBytes = 0, written = 0;
        state.ResumeTiming();
        for (int32_t i = 0; i < kOperations; ++i) {
            ICommand* cmd = nullptr;
            if (mode == kTableCell) {
                RangeData cell;
                model->GetThreadRange(kCells, std::uniform_int_distribution<int32_t>(0, cells - 1)(random), &cell);
                cmd = model->CreateInsertCmd(cell.start, WideString(u"ab"));
            } else {
                const int32_t span = model->GetPrimaryStoryThreadSpan();
                cmd = model->CreateDeleteCmd(std::uniform_int_distribution<int32_t>(0, span - 3)(random), 2);
            }
            database->ResetCounts();
            const auto a = Clock::now();
            const int32_t failed = cmds->ProcessCommand(cmd);
            const auto b = Clock::now();
            written += double(database->Counts().bytesWritten);
            stepBytes += double(processor->LastStepBytes());
            cmd->Release();
            const auto c = Clock::now();
            const int32_t notUndone = cmds->Undo();
            const auto d = Clock::now();
            const int32_t notRedone = cmds->Redo();
            const auto e = Clock::now();
            if (failed || notUndone || notRedone) {
                state.SkipWithError("an edit command, its undo or its redo failed");
                return;
            }
            doing += Seconds(a, b);
            undoing += Seconds(c, d);
            redoing += Seconds(d, e);
        }
        state.SetIterationTime(doing + undoing + redoing);
        state.counters["do_us"] = 1e6 * doing / kOperations;
        state.counters["undo_us"] = 1e6 * undoing / kOperations;
        state.counters["redo_us"] = 1e6 * redoing / kOperations;
        state.counters["step_bytes"] = stepBytes / kOperations;
        state.counters["written_bytes"] = written / kOperations;
        f.doUs = 1e6 * doing / kOperations;
        f.undoUs = 1e6 * undoing / kOperations;
        f.redoUs = 1e6 * redoing / kOperations;
        f.stepBytes = stepBytes / kOperations;
        f.writtenBytes = written / kOperations;
        state.PauseTiming();
        model = InterfacePtr<ITextModel>();
        // The history lets the story go: the next size starts clean.
        int32_t steps = 0;
        int64_t bytes = 0;
        cmds->GetUndoHistoryLimit(&steps, &bytes);
        cmds->SetUndoHistoryLimit(1, bytes);
        cmds->SetUndoHistoryLimit(steps, bytes);
        state.ResumeTiming();
    }
    state.counters["characters"] = length;
}

void Arguments(benchmark::internal::Benchmark* b)
{
    const std::vector<int32_t> sizes =
        Smoke() ? std::vector<int32_t>{1000, 10000} : std::vector<int32_t>{10000, 100000, 1000000};
    for (int mode : {kPlainDelete, kTableDelete, kTableCell})
        for (int32_t length : sizes)
            b->Args({length, mode});
}
BENCHMARK(BM_EditCommand)->Apply(Arguments)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintFigures()
{
    std::printf("\n%-13s %10s %10s %10s %10s %12s %12s   per edit command\n", "story", "characters", "do us",
                "undo us", "redo us", "step bytes", "written");
    for (const auto& [key, f] : g_figures)
        std::printf("%-13s %10d %10.1f %10.1f %10.1f %12.0f %12.0f\n", kModeNames[key.first], key.second, f.doUs,
                    f.undoUs, f.redoUs, f.stepBytes, f.writtenBytes);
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

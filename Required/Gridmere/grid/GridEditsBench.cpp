// How the cost of a table's structural edits grows with the table: in tables
// of 1,000, 10,000 and 100,000 rows by 100 columns, made as New Table makes
// them (every cell with its GridID, so the edits move GridIDs and their
// pools too), 1,000 rows inserted at the middle, the same rows deleted, and
// a block of 100 x 10 cells merged; each edit undone and redone. Reported
// per edit (the edit, its undo, its redo) as the medians of five runs with
// the memory its undo record holds, then as ratios between the sizes: an edit whose cost grows no faster than the rows it moves gives
// ratios near 1 whatever the size of the table. "insert in step" makes the
// same insertion an undo step of the host's (a change bracket, so the end
// of the step writes the dirty objects back) and undoes and redoes it
// through the command processor, which puts the stored sections back: its
// undo bytes are the step's images.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100 and 1,000 rows;
// VELTRANE_BENCH_LARGE=1 adds 1,000,000 rows.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
constexpr int32_t kColumns = 100;
constexpr int32_t kMoved = 1000;

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }
// VELTRANE_BENCH_LARGE=1 adds a table of 1,000,000 rows (about 5 GB).
std::vector<int32_t> Sizes()
{
    if (Smoke())
        return {100, 1000};
    if (std::getenv("VELTRANE_BENCH_LARGE"))
        return {1000, 10000, 100000, 1000000};
    return {1000, 10000, 100000};
}
int32_t Moved() { return Smoke() ? 10 : kMoved; }

enum Edit : int { kInsert = 0, kDelete = 1, kMerge = 2, kInsertStep = 3 };
const char* const kEditNames[] = {"insert rows", "delete rows", "merge block", "insert in step"};

// The process's resident memory (VmRSS), for what an undo record holds.
size_t ResidentBytes()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    size_t kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %zu kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb * 1024;
}

// The runs of one edit at one size: seconds of the edit, its undo and its
// redo, and the undo record's bytes. Printed as medians, which one slow run
// on a shared machine does not move as it moves a mean.
struct Timing {
    std::vector<double> edit, undo, redo, undoBytes;
    void Add(double e, double u, double r, double bytes)
    {
        edit.push_back(e);
        undo.push_back(u);
        redo.push_back(r);
        undoBytes.push_back(bytes);
    }
    size_t Runs() const { return edit.size(); }
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
std::map<int, std::map<int32_t, Timing>> g_results;

testing::GridmereTestHost& Host()
{
    static testing::GridmereTestHost host;
    return host;
}

UIDRef TableOf(int32_t rows)
{
    static std::map<int32_t, UIDRef> tables;
    auto it = tables.find(rows);
    if (it != tables.end())
        return it->second;
    IDataBase* db = Host().NewDocument();
    return tables[rows] = Host().NewTable(db, rows, kColumns);
}

void RunEdit(IGridmere* grid, Edit edit, int32_t rows, UndoerRequest& undo)
{
    const int32_t middle = rows / 2;
    switch (edit) {
    case kInsert:
    case kInsertStep: return grid->InsertRows({middle, Moved()}, kFalse, 0.0, 1, undo);
    case kDelete: return grid->DeleteRows({middle, Moved()}, undo);
    case kMerge: return grid->MergeCells({middle, 10, middle + Moved() / 10, 20}, undo);
    }
}

void BM_GridEdit(benchmark::State& state)
{
    const Edit edit = Edit(state.range(0));
    const int32_t rows = int32_t(state.range(1));
    if (!Host().Ready()) {
        state.SkipWithError(Host().Error().c_str());
        return;
    }
    const UIDRef table = TableOf(rows);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    Timing& t = g_results[edit][rows];
    if (edit == kInsertStep) {
        IDataBase* db = table.GetDataBase();
        host::CommandProcessor* processor = host::TheCommandProcessor();
        Utils<ICmdUtils> cmds;
        db->BeginTransaction("Settle"); // what making the table left dirty is not this step's
        db->EndTransaction();
        auto* database = static_cast<host::DataBase*>(db);
        double written = 0, reread = 0;
        for (auto _ : state) {
            database->ResetCounts();
            const auto a = Clock::now();
            db->BeginTransaction("Insert Rows");
            RunEdit(grid, edit, rows, UndoerRequest::kNotRequired);
            db->EndTransaction();
            const auto b = Clock::now();
            const double stepBytes = double(processor->LastStepBytes());
            cmds->Undo();
            const auto c = Clock::now();
            cmds->Redo();
            const auto d = Clock::now();
            cmds->Undo();
            written += double(database->Counts().bytesWritten);
            reread += double(database->Counts().bytesReread);
            benchmark::DoNotOptimize(grid->GetRowCount());
            t.Add(Seconds(a, b), Seconds(b, c), Seconds(c, d), stepBytes);
        }
        state.counters["rows"] = rows;
        // Bytes the database wrote back and read again for the step, its
        // undo, redo and undo.
        state.counters["written_bytes"] = written / double(state.iterations());
        state.counters["reread_bytes"] = reread / double(state.iterations());
        return;
    }
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        SingleUndoerRequest request;
        const auto a = Clock::now();
        RunEdit(grid, edit, rows, request);
        const auto b = Clock::now();
        std::unique_ptr<Undoer> record = request.OrphanUndoer();
        const size_t held = ResidentBytes();
        record->Undo();
        const auto c = Clock::now();
        record->Redo();
        const auto d = Clock::now();
        record->Undo();
        benchmark::DoNotOptimize(grid->GetRowCount());
        t.Add(Seconds(a, b), Seconds(b, c), Seconds(c, d), double(held > before ? held - before : 0));
    }
    state.counters["rows"] = rows;
}

void Arguments(benchmark::internal::Benchmark* b)
{
    for (int edit : {kInsert, kDelete, kMerge, kInsertStep})
        for (int32_t rows : Sizes())
            b->Args({edit, rows});
}
BENCHMARK(BM_GridEdit)->Apply(Arguments)->Iterations(5)->Unit(benchmark::kMillisecond);

void PrintGrowth()
{
    std::printf("\nmedians of the runs\n%-14s %8s %5s %12s %12s %12s %14s\n", "edit", "rows", "runs", "edit ms",
                "undo ms", "redo ms", "undo bytes");
    for (const auto& [edit, bySize] : g_results)
        for (const auto& [rows, t] : bySize)
            if (t.Runs())
                std::printf("%-14s %8d %5zu %12.3f %12.3f %12.3f %14.0f\n", kEditNames[edit], rows, t.Runs(),
                            1e3 * Median(t.edit), 1e3 * Median(t.undo), 1e3 * Median(t.redo), Median(t.undoBytes));
    std::printf("\nratios of the medians to the next smaller table (near 1: the cost follows the rows moved, not the "
                "table)\n");
    for (const auto& [edit, bySize] : g_results) {
        const Timing* previous = nullptr;
        int32_t previousRows = 0;
        for (const auto& [rows, t] : bySize) {
            if (previous && previous->Runs() && t.Runs() && Median(previous->edit) > 0 && Median(previous->undo) > 0 &&
                Median(previous->redo) > 0)
                std::printf("%-14s %7d/%-7d edit %.2f  undo %.2f  redo %.2f\n", kEditNames[edit], rows, previousRows,
                            Median(t.edit) / Median(previous->edit), Median(t.undo) / Median(previous->undo),
                            Median(t.redo) / Median(previous->redo));
            previous = &t;
            previousRows = rows;
        }
    }
}

} // namespace
} // namespace gridmere

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gridmere::PrintGrowth();
    benchmark::Shutdown();
    return 0;
}

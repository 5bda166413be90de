// What a table costs to read after its document was saved and opened again,
// beside what it costs in the session that made it: a table of 10,000 rows by
// 100 columns, every cell with its GridID, each cell's GridID and the
// address its GridID gives back (its pool) read twice. Reported per cell for
// each pass in the session and after the reopen, with the resident memory
// of the reopened document before and after each pass. A reopened document
// whose objects are read once and kept gives reopen/session ratios near 1.
//
// The session and the reopen run in child processes of their own, so the
// reopen's memory is its own. VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100
// rows.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/IGridIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"
#include "Platform/Host/Model/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace gridmere {
namespace {

using benchsupport::Clock;
using benchsupport::InChild;
using benchsupport::ResidentBytes;
using benchsupport::Seconds;
using benchsupport::Smoke;
constexpr int32_t kColumns = 100;

int32_t Rows() { return Smoke() ? 100 : 10000; }

struct Passes {
    double firstNs = 0, secondNs = 0;          // per cell
    double openBytes = 0, firstBytes = 0, secondBytes = 0; // resident memory per cell after each
    bool ok = false;
};

// Reads every cell's GridID and its address twice; false when one is wrong.
bool Walk(IGridmere* model, int32_t rows, double& ns)
{
    const auto t0 = Clock::now();
    bool right = true;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            const GridID id = model->GetGridID({r, c});
            const GridAddress at = model->GetGridAddress(id);
            right = right && id != kInvalidGridID && at.row == r && at.col == c;
        }
    ns = Seconds(t0, Clock::now()) * 1e9 / (double(rows) * kColumns);
    return right;
}

bool WalkTwice(IGridmere* model, int32_t rows, Passes& p, size_t base)
{
    const double cells = double(rows) * kColumns;
    const bool first = Walk(model, rows, p.firstNs);
    p.firstBytes = double(ResidentBytes() - base) / cells;
    const bool second = Walk(model, rows, p.secondNs);
    p.secondBytes = double(ResidentBytes() - base) / cells;
    return first && second;
}

// In a child: the table made with its GridIDs (the change ended, so it
// stands as stored), read twice, saved.
Passes InSession(const std::string& file)
{
    Passes p;
    testing::GridmereTestHost host;
    if (!host.Ready())
        return p;
    const int32_t rows = Rows();
    const size_t base = ResidentBytes();
    IDataBase* db = host.NewDocument();
    // Made as New Table makes it: Insert Rows and Insert Columns give every
    // cell its GridID.
    const UIDRef table = host.NewTable(db, rows, kColumns);
    static_cast<host::DataBase*>(db)->WriteBackAll();
    p.openBytes = double(ResidentBytes() - base) / (double(rows) * kColumns);
    InterfacePtr<IGridmere> model(table, IGridmere::kDefaultIID);
    p.ok = model && WalkTwice(model, rows, p, base) && db->SaveAs(SysFile(file));
    return p;
}

// In a fresh child: the file opened, its table read twice.
Passes Reopened(const std::string& file)
{
    Passes p;
    testing::GridmereTestHost host;
    if (!host.Ready())
        return p;
    const size_t base = ResidentBytes();
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    if (!handler || handler->Open(SysFile(file), &document) != 0)
        return p;
    IDataBase* db = document.GetDataBase();
    const std::vector<UID> tables = static_cast<host::DataBase*>(db)->UIDsOfClass(kTableModelBoss);
    if (tables.size() != 1)
        return p;
    const int32_t rows = Rows();
    p.openBytes = double(ResidentBytes() - base) / (double(rows) * kColumns);
    InterfacePtr<IGridmere> model(db, tables[0], IGridmere::kDefaultIID);
    p.ok = model && model->GetRowCount() == rows && WalkTwice(model, rows, p, base);
    return p;
}

Passes g_session, g_reopened;

void BM_TableReadAfterReopen(benchmark::State& state)
{
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("veltrane-grid-reopen-" + std::to_string(getpid()) + ".doc"))
                                 .string();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        g_session = InChild<Passes>([&] { return InSession(file); });
        g_reopened = g_session.ok ? InChild<Passes>([&] { return Reopened(file); }) : Passes{};
        state.SetIterationTime(Seconds(t0, Clock::now()));
    }
    std::filesystem::remove(file);
    if (!g_session.ok || !g_reopened.ok) {
        state.SkipWithError(g_session.ok ? "the reopened table read wrong" : "the session's table failed");
        return;
    }
    state.counters["cells"] = double(Rows()) * kColumns;
    state.counters["session_pass1_ns"] = g_session.firstNs;
    state.counters["session_pass2_ns"] = g_session.secondNs;
    state.counters["reopen_pass1_ns"] = g_reopened.firstNs;
    state.counters["reopen_pass2_ns"] = g_reopened.secondNs;
    state.counters["reopen_bytes_per_cell"] = g_reopened.secondBytes;
}
BENCHMARK(BM_TableReadAfterReopen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void Print()
{
    if (!g_session.ok || !g_reopened.ok)
        return;
    std::printf("\n%d x %d table, per cell (a GridID and its address)\n", Rows(), kColumns);
    std::printf("%-10s %12s %12s %16s %16s %16s\n", "", "pass 1 ns", "pass 2 ns", "bytes at start", "after pass 1",
                "after pass 2");
    for (const auto& [name, p] : {std::pair{"session", g_session}, std::pair{"reopened", g_reopened}})
        std::printf("%-10s %12.1f %12.1f %16.1f %16.1f %16.1f\n", name, p.firstNs, p.secondNs, p.openBytes,
                    p.firstBytes, p.secondBytes);
    std::printf("reopened / session: pass 1 %.2f, pass 2 %.2f (within 2: a reopened table reads as fast)\n",
                g_reopened.firstNs / g_session.firstNs, g_reopened.secondNs / g_session.secondNs);
}

} // namespace
} // namespace gridmere

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gridmere::Print();
    benchmark::Shutdown();
    return 0;
}

// What one row insertion writes as the table grows: tables of 10^4, 10^5
// and 10^6 rows by 4 columns, made as New Table makes them; one row
// inserted at the end, and one at the middle, each as an undo step of the
// host's (a change bracket, whose end writes the dirty objects back), then
// undone through the command processor. Reported per insertion: the bytes
// and sections the database wrote back at the step's end (the counters).
// An insertion that writes what it changed writes about as much at every
// size: the list's page of records (their runs and the references of their
// rows pages), the rows pages holding the rows it changed (pages of about 64
// rows; an insertion that cuts a record cuts one page), the GridID pools
// and allocator entries it touched, the list's directory, and the grid's
// own sections.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 10^3 and 10^4 rows.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace gridmere {
namespace {

constexpr int32_t kColumns = 4;

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

struct Fixture {
    testing::GridmereTestHost host;
    UIDRef table;
};

Fixture& TableOf(int32_t rows)
{
    static std::map<int32_t, std::unique_ptr<Fixture>> fixtures;
    if (auto it = fixtures.find(rows); it != fixtures.end())
        return *it->second;
    fixtures.clear(); // one table at a time
    auto f = std::make_unique<Fixture>();
    if (f->host.Ready()) {
        IDataBase* db = f->host.NewDocument();
        f->table = f->host.NewTable(db, rows, kColumns);
        db->BeginTransaction("Settle"); // what making the table left dirty is not the insertion's
        db->EndTransaction();
    }
    return *(fixtures[rows] = std::move(f));
}

void BM_RowInsertBytes(benchmark::State& state)
{
    const int32_t rows = int32_t(state.range(0));
    const bool atEnd = state.range(1) != 0;
    Fixture& f = TableOf(rows);
    if (!f.host.Ready()) {
        state.SkipWithError(f.host.Error().c_str());
        return;
    }
    IDataBase* db = f.table.GetDataBase();
    auto* database = static_cast<host::DataBase*>(db);
    InterfacePtr<IGridmere> grid(f.table, IGridmere::kDefaultIID);
    Utils<ICmdUtils> cmds;
    double written = 0, sections = 0;
    for (auto _ : state) {
        const int32_t at = atEnd ? grid->GetRowCount() : grid->GetRowCount() / 2;
        database->ResetCounts();
        db->BeginTransaction("Insert Row");
        grid->InsertRows({at, 1}, kFalse, 0.0, 1, UndoerRequest::kNotRequired);
        db->EndTransaction();
        written += double(database->Counts().bytesWritten);
        sections += double(database->Counts().sectionsWritten);
        state.PauseTiming();
        cmds->Undo();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["written_bytes"] = written / double(state.iterations());
    state.counters["sections"] = sections / double(state.iterations());
}

void Arguments(benchmark::internal::Benchmark* b)
{
    for (int64_t rows : Smoke() ? std::vector<int64_t>{1000, 10000} : std::vector<int64_t>{10000, 100000, 1000000})
        for (int64_t atEnd : {1, 0})
            b->Args({rows, atEnd});
}
BENCHMARK(BM_RowInsertBytes)->Apply(Arguments)->ArgNames({"rows", "at_end"})->Iterations(10)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere

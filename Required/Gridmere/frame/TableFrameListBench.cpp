// What the table frame list costs by table size: tables of 10,000, 100,000
// and 1,000,000 rows by 2 columns whose frames start at row 0 and 100 rows
// before the end (a first frame holding nearly every row, as when the rest
// waits to be composed), so that the middle row is far from any frame
// start. On that row: the frame that shows it; damage of the row, as a text
// edit in one of its cells reports it (then cleared again); a row inserted
// and deleted again through the list, as the grid listeners do; and the
// list's stored form written and read back, as each step that changes it
// writes it and its undo reads it. Finding, damage and the row edit should
// stay flat as the table grows; the stored form holds an entry per row and
// grows with them.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 rows.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gridmere {
namespace {

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

struct Fixture {
    testing::GridmereTestHost host;
    UIDRef table;
    InterfacePtr<ITableFrameList> frames;
    InterfacePtr<ITableRowDamage> damage;
    UID first, last;
    int32_t middle = 0;
};

Fixture& TableOf(int32_t rows)
{
    static std::map<int32_t, std::unique_ptr<Fixture>> fixtures;
    if (auto it = fixtures.find(rows); it != fixtures.end())
        return *it->second;
    fixtures.clear(); // one table at a time: the largest is big
    auto f = std::make_unique<Fixture>();
    IDataBase* db = f->host.NewDocument();
    f->table = f->host.NewTable(db, rows, 2);
    f->frames = InterfacePtr<ITableFrameList>(f->table, ITableFrameList::kDefaultIID);
    f->damage = InterfacePtr<ITableRowDamage>(f->table, ITableRowDamage::kDefaultIID);
    InterfacePtr<IZelUnknown> model(f->table, IGridmere::kDefaultIID);
    const int32_t lastStart = rows - 100;
    for (UID* frame : {&f->first, &f->last}) {
        *frame = db->NewUID(kTableFrameBoss);
        InterfacePtr<ITableLayout> layout(db, *frame, ITableLayout::kDefaultIID);
        layout->SetTable(model);
        layout->SetEmptyAt(frame == &f->first ? 0 : lastStart);
    }
    f->frames->Restore({{0, f->first}, {lastStart, f->last}});
    for (int32_t r = 0; r < rows; ++r)
        f->damage->ClearRow(r);
    f->middle = rows / 2;
    fixtures[rows] = std::move(f);
    return *fixtures[rows];
}

enum Action { kFrameForRow, kDamageRow, kInsertDeleteRow, kStoredForm };

void BM_FrameList(benchmark::State& state, Action action)
{
    const int32_t rows = int32_t(state.range(0));
    Fixture& f = TableOf(rows);
    const int32_t m = f.middle;
    InterfacePtr<IBossIdentity> boss(f.table, IBossIdentity::kDefaultIID);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        switch (action) {
        case kFrameForRow:
            benchmark::DoNotOptimize(f.frames->GetFrameForRow(m));
            break;
        case kDamageRow:
            f.frames->DamageRow(m);
            f.damage->ClearRow(m);
            break;
        case kInsertDeleteRow:
            f.frames->InsertRows(m, 1, kFalse);
            f.frames->DeleteRows(m, 1, kFalse);
            f.damage->ClearRow(0); // the first frame's row, damaged to compose it again
            f.damage->ClearRow(m);
            break;
        case kStoredForm: {
            bytes.clear();
            host::MemoryStream out(&bytes);
            boss->TransferImplementation(kTableFrameListImpl, &out);
            host::MemoryStream in{std::span<const uint8_t>(bytes)};
            boss->TransferImplementation(kTableFrameListImpl, &in);
            break;
        }
        }
    }
    if (f.frames->GetFrameForRow(m) != f.first || f.frames->GetFrameForRow(rows - 1) != f.last)
        state.SkipWithError("the frames moved");
    state.counters["rows"] = rows;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    if (Smoke()) {
        b->Arg(1000)->Arg(10000);
        return;
    }
    b->Arg(10000)->Arg(100000)->Arg(1000000);
}

BENCHMARK_CAPTURE(BM_FrameList, FrameForRow, kFrameForRow)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameList, DamageRow, kDamageRow)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameList, InsertDeleteRow, kInsertDeleteRow)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameList, StoredForm, kStoredForm)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere

// How a paged record list's step grows with the list: lists of 10,000,
// 100,000 and 1,000,000 records of one unit each (records that never merge,
// so every one stays a record: the longest directory a list of that many
// units can have), then one step that inserts a record every 40 units over
// 4,000 units from the middle (each in a leaf of its own, so the leaves'
// counts and the directory change), its undo and its redo. Reported per
// inserted record (the step, the undo, the redo) with the bytes the
// database wrote back and read again for them, then as ratios between the
// sizes: near 1 means a step costs the leaves it touched, not the list.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 records.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/DatabasePart.h"
#include "Platform/Host/Database/TestPagedList.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/VOS.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Host/Model/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using benchsupport::Clock;
using benchsupport::Seconds;
using benchsupport::Smoke;
constexpr ClassID kRootBoss{0xfe72};
constexpr int32_t kChanged = 100;
constexpr int32_t kApart = 40; // units between the insertions: more than a leaf holds

// The list's owner and its records, units that never merge.
using hosttest::kOwnerBoss;
using hosttest::UnitRecord;

struct Result {
    double stepNs = 0, undoNs = 0, redoNs = 0; // per changed record
    double writtenBytes = 0, rereadBytes = 0;  // the step, its undo and its redo
};
std::map<int64_t, Result> g_results;

host::PlugInHost* Host()
{
    static std::unique_ptr<host::PlugInHost> host = [] {
        auto h = std::make_unique<host::PlugInHost>();
        std::string e = h->RegisterHostPart(host::RegisterDatabasePart);
        e += h->RegisterHostPart([](host::HostRegistrar& r) {
            std::string c = r.Class(kRootBoss, kInvalidClass, {});
            c += hosttest::RegisterUnitListOwner(r);
            return c;
        });
        if (e.empty())
            e = h->StartUp();
        return e.empty() ? std::move(h) : nullptr;
    }();
    return host.get();
}

void BM_PagedListStep(benchmark::State& state)
{
    const int32_t records = int32_t(state.range(0));
    if (!Host()) {
        state.SkipWithError("the host does not start");
        return;
    }
    auto db = std::make_unique<host::DataBase>(Host()->Model(), kRootBoss);
    const UID owner = db->NewUID(kOwnerBoss);
    InterfacePtr<IVOSList> list(db.get(), owner, IVOSList::kDefaultIID);
    {
        VOS_Cursor cursor(list);
        cursor.Position(0);
        for (int32_t i = 0; i < records; ++i)
            i == 0 ? cursor.InsertBefore(new UnitRecord()) : cursor.InsertAfter(new UnitRecord());
    }
    db->WriteBackAll();
    const int32_t changed = std::min(kChanged, records / 2 / (kApart + 1));
    Result& r = g_results[records];
    for (auto _ : state) {
        db->ResetCounts();
        const auto a = Clock::now();
        db->BeginChanges("change");
        for (int32_t k = 0; k < changed; ++k) {
            VOS_Cursor cursor(list);
            cursor.Position(std::min(records / 2 + k * (kApart + 1), list->GetLength()));
            auto* record = new UnitRecord();
            record->SetValue(k + 1);
            cursor.InsertBefore(record);
        }
        const host::ChangeSet changes = db->EndChanges();
        const auto b = Clock::now();
        db->Apply(changes, true);
        const auto c = Clock::now();
        db->Apply(changes, false);
        const auto d = Clock::now();
        db->Apply(changes, true);
        r.stepNs = Seconds(a, b) * 1e9 / changed;
        r.undoNs = Seconds(b, c) * 1e9 / changed;
        r.redoNs = Seconds(c, d) * 1e9 / changed;
        r.writtenBytes = double(db->Counts().bytesWritten);
        r.rereadBytes = double(db->Counts().bytesReread);
        state.SetIterationTime(Seconds(a, d));
    }
    state.counters["step_ns_per_insert"] = r.stepNs;
    state.counters["undo_ns_per_insert"] = r.undoNs;
    state.counters["written_bytes"] = r.writtenBytes;
    state.counters["reread_bytes"] = r.rereadBytes;
}

void PrintRatios()
{
    if (g_results.size() < 2)
        return;
    std::vector<std::pair<int64_t, Result>> sizes(g_results.begin(), g_results.end());
    std::printf("\nCost growth (ratio of the larger list's value to the smaller's; 1.0 is flat)\n%-22s", "");
    const std::pair<const char*, double Result::*> rows[] = {
        {"step per record", &Result::stepNs},   {"undo per record", &Result::undoNs},
        {"redo per record", &Result::redoNs},   {"bytes written", &Result::writtenBytes},
        {"bytes read again", &Result::rereadBytes},
    };
    benchsupport::PrintRatioRows(sizes, rows);
    std::printf("\nAbsolute values (steps of up to %d inserted records)\n", kChanged);
    for (const auto& [n, r] : sizes)
        std::printf("%9lld records: step %.0f ns, undo %.0f ns, redo %.0f ns per record; %.0f bytes written, "
                    "%.0f read again\n",
                    (long long)n, r.stepNs, r.undoNs, r.redoNs, r.writtenBytes, r.rereadBytes);
}

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunAtSizes(argc, argv, "BM_PagedListStep", &BM_PagedListStep, 3, &PrintRatios);
}

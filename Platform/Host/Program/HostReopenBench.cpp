// What a document's objects cost to read after it was saved and opened
// again, beside what they cost in the session that made them: 10,000,
// 100,000 and 1,000,000 page items (graphic frames, 1,000 to a spread), each
// item's geometry and hierarchy read twice. Reported per item for each pass
// in the session and after the reopen, with the resident memory of the
// document per item after opening and after each pass. Objects read once and
// kept (a bounded set of released ones) give reopen/session ratios near 1,
// and per-item costs near 1 between the sizes.
//
// The session and the reopen run in child processes of their own, so the
// reopen's memory is its own. VELTRANE_BENCH_SMOKE=1 (the CTest run) uses
// 1,000 and 10,000 items.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Host/Model/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using benchsupport::Clock;
using benchsupport::InChild;
using benchsupport::ResidentBytes;
using benchsupport::Seconds;
using benchsupport::Smoke;

struct Passes {
    double firstNs = 0, secondNs = 0;                      // per item
    double openBytes = 0, firstBytes = 0, secondBytes = 0; // resident memory per item
    bool ok = false;
};

// One pass over the items: each one's bounds and parent; false when one is missing.
bool Walk(host::DataBase& db, const std::vector<UID>& items, double& ns)
{
    const auto t0 = Clock::now();
    bool right = true;
    double sum = 0;
    for (UID uid : items) {
        InterfacePtr<IGeometry> geometry(&db, uid, IGeometry::kDefaultIID);
        InterfacePtr<IHierarchy> hierarchy(geometry, IHierarchy::kDefaultIID);
        right = right && geometry && hierarchy && hierarchy->GetParentUID() != kInvalidUID;
        if (geometry)
            sum += geometry->GetBounds().left;
    }
    benchmark::DoNotOptimize(sum);
    ns = Seconds(t0, Clock::now()) * 1e9 / double(items.size());
    return right;
}

bool WalkTwice(host::DataBase& db, Passes& p, size_t base)
{
    const std::vector<UID> items = db.UIDsOfClass(kGraphicFrameBoss);
    const double n = double(items.size());
    const bool first = Walk(db, items, p.firstNs);
    p.firstBytes = double(ResidentBytes() - base) / n;
    const bool second = Walk(db, items, p.secondNs);
    p.secondBytes = double(ResidentBytes() - base) / n;
    return first && second && !items.empty();
}

// In a child: the items made as a bulk load (written back as it goes), read twice, saved.
Passes InSession(int64_t items, const std::string& file)
{
    Passes p;
    host::PlugInHost h;
    if (!host::RegisterHostParts(h).empty() || !h.StartUp().empty())
        return p;
    constexpr int64_t kPerSpread = 1000;
    const size_t base = ResidentBytes();
    auto db = std::make_unique<host::DataBase>(h.Model(), kDocBoss);
    UID spread = kInvalidUID;
    for (int64_t i = 0; i < items; ++i) {
        if (i % kPerSpread == 0) {
            db->WriteBackAll();
            spread = host::NewSpread(db.get(), {0, 0, 1224, 792}, 2);
        }
        const double x = double(i % 100) * 10;
        host::NewFrame(db.get(), spread, {x, 10, x + 8, 18});
    }
    db->WriteBackAll();
    p.openBytes = double(ResidentBytes() - base) / double(items);
    p.ok = WalkTwice(*db, p, base) && db->SaveAs(SysFile(file));
    return p;
}

// In a fresh child: the file opened, its items read twice.
Passes Reopened(int64_t items, const std::string& file)
{
    Passes p;
    host::PlugInHost h;
    if (!host::RegisterHostParts(h).empty() || !h.StartUp().empty())
        return p;
    const size_t base = ResidentBytes();
    std::string error;
    std::unique_ptr<host::DataBase> db = host::DataBase::Open(h.Model(), SysFile(file), nullptr, &error);
    if (!db)
        return p;
    p.openBytes = double(ResidentBytes() - base) / double(items);
    p.ok = WalkTwice(*db, p, base) && db->UIDsOfClass(kGraphicFrameBoss).size() == size_t(items);
    return p;
}

std::map<int64_t, std::pair<Passes, Passes>>& Results()
{
    static std::map<int64_t, std::pair<Passes, Passes>> results;
    return results;
}

void BM_PageItemsReadAfterReopen(benchmark::State& state)
{
    const int64_t items = state.range(0);
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("veltrane-reopen-bench-" + std::to_string(getpid()) + "-" + std::to_string(items) + ".doc"))
                                 .string();
    Passes session, reopened;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        session = InChild<Passes>([&] { return InSession(items, file); });
        reopened = session.ok ? InChild<Passes>([&] { return Reopened(items, file); }) : Passes{};
        state.SetIterationTime(Seconds(t0, Clock::now()));
    }
    std::filesystem::remove(file);
    if (!session.ok || !reopened.ok) {
        state.SkipWithError(session.ok ? "the reopened document read wrong" : "the session's document failed");
        return;
    }
    Results()[items] = {session, reopened};
    state.counters["session_pass1_ns"] = session.firstNs;
    state.counters["session_pass2_ns"] = session.secondNs;
    state.counters["reopen_pass1_ns"] = reopened.firstNs;
    state.counters["reopen_pass2_ns"] = reopened.secondNs;
    state.counters["reopen_bytes_per_item"] = reopened.secondBytes;
}

void Print()
{
    if (Results().empty())
        return;
    std::printf("\nPer page item (its geometry and hierarchy), in the session and after a reopen\n");
    std::printf("%9s %-10s %11s %11s %15s %13s %13s\n", "items", "", "pass 1 ns", "pass 2 ns", "bytes at start",
                "after pass 1", "after pass 2");
    for (const auto& [n, r] : Results())
        for (const auto& [name, p] : {std::pair{"session", r.first}, std::pair{"reopened", r.second}})
            std::printf("%9lld %-10s %11.1f %11.1f %15.1f %13.1f %13.1f\n", (long long)n, name, p.firstNs, p.secondNs,
                        p.openBytes, p.firstBytes, p.secondBytes);
    std::printf("\nreopened / session (within 2: a reopened document reads as fast)\n");
    for (const auto& [n, r] : Results())
        std::printf("%9lld items: pass 1 %.2f, pass 2 %.2f\n", (long long)n, r.second.firstNs / r.first.firstNs,
                    r.second.secondNs / r.first.secondNs);
}

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunAtSizes(argc, argv, "BM_PageItemsReadAfterReopen", &BM_PageItemsReadAfterReopen, 1, &Print);
}

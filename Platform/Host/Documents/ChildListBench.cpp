// What one added page item costs as its spread grows: a spread holding
// 10,000, 100,000 and 1,000,000 frames gets one more frame in a step (at its
// end, as conversion and placing add them, and in its middle), and the
// document is saved after it. Reported: the bytes the database wrote back for
// the add (its step's sections, the cost that follows the child list) and
// the add's time, then the save's time and the file's size, which follow the
// whole document. Then as ratios between the sizes: near 1 means an add
// costs the page of children it touched, not the spread.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 frames.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using benchsupport::Clock;
using benchsupport::Seconds;

struct Result {
    double lastBytes = 0, middleBytes = 0; // written back for one add
    double lastUs = 0, middleUs = 0;
    double saveMs = 0, fileBytes = 0;
};
std::map<int64_t, Result> g_results;

win32::TempFolder& Folder()
{
    static win32::TempFolder folder;
    return folder;
}

host::PlugInHost* Host()
{
    static std::unique_ptr<host::PlugInHost> host = [] {
        setenv("VELTRANE_WORKSPACE", (Folder().Path() + "/Session.vws").c_str(), 1);
        auto h = std::make_unique<host::PlugInHost>();
        std::string e = host::RegisterCoreParts(*h);
        if (e.empty())
            e = h->StartUp();
        return e.empty() ? std::move(h) : nullptr;
    }();
    return host.get();
}

// One frame added at position (-1: last) in a step of its own: the bytes
// written back and the time.
std::pair<double, double> AddOne(host::DataBase& db, UID spread, int32_t position)
{
    db.ResetCounts();
    const auto a = Clock::now();
    db.BeginChanges("add");
    const UID frame = db.NewUID(kGraphicFrameBoss);
    InterfacePtr<IGeometry>(&db, frame, IGeometry::kDefaultIID)->SetBounds({1, 1, 9, 9});
    InterfacePtr<IHierarchy>(&db, spread, IHierarchy::kDefaultIID)->AddChild(frame, position);
    db.EndChanges();
    const auto b = Clock::now();
    return {double(db.Counts().bytesWritten), Seconds(a, b) * 1e6};
}

void BM_AddToSpread(benchmark::State& state)
{
    const int64_t items = state.range(0);
    if (!Host()) {
        state.SkipWithError("the host does not start");
        return;
    }
    auto db = std::make_unique<host::DataBase>(Host()->Model(), kDocBoss);
    const UID spread = host::NewSpread(db.get(), {0, 0, 1224, 792}, 2);
    for (int64_t i = 0; i < items; ++i) {
        const double x = double(i % 100) * 10;
        host::NewFrame(db.get(), spread, {x, 10, x + 8, 18});
        if (i % 4096 == 4095)
            db->WriteBackAll(); // a bulk load: written back as it goes, no undo
    }
    db->WriteBackAll();
    const std::string file = Folder().Path() + "/spread.doc";
    Result& r = g_results[items];
    for (auto _ : state) {
        const auto [lastBytes, lastUs] = AddOne(*db, spread, -1);
        InterfacePtr<IHierarchy> tree(db.get(), spread, IHierarchy::kDefaultIID);
        const int32_t middle = tree->GetChildCount() / 2;
        tree = InterfacePtr<IHierarchy>();
        const auto [middleBytes, middleUs] = AddOne(*db, spread, middle);
        const auto a = Clock::now();
        if (!db->SaveAs(SysFile(file))) {
            state.SkipWithError("the save failed");
            return;
        }
        const auto b = Clock::now();
        r = {lastBytes, middleBytes, lastUs, middleUs, Seconds(a, b) * 1e3,
             double(std::filesystem::file_size(file))};
        state.SetIterationTime(Seconds(a, b) + (lastUs + middleUs) / 1e6);
    }
    std::filesystem::remove(file);
    state.counters["bytes_written_per_add_last"] = r.lastBytes;
    state.counters["bytes_written_per_add_middle"] = r.middleBytes;
    state.counters["add_last_us"] = r.lastUs;
    state.counters["add_middle_us"] = r.middleUs;
    state.counters["save_ms"] = r.saveMs;
    state.counters["file_bytes"] = r.fileBytes;
}

void PrintRatios()
{
    if (g_results.size() < 2)
        return;
    std::vector<std::pair<int64_t, Result>> sizes(g_results.begin(), g_results.end());
    std::printf("\nCost growth (ratio of the larger spread's value to the smaller's; 1.0 is flat)\n%-22s", "");
    const std::pair<const char*, double Result::*> rows[] = {
        {"bytes per add, last", &Result::lastBytes}, {"bytes per add, middle", &Result::middleBytes},
        {"add time, last", &Result::lastUs},         {"add time, middle", &Result::middleUs},
        {"save time", &Result::saveMs},              {"file size", &Result::fileBytes},
    };
    benchsupport::PrintRatioRows(sizes, rows);
    std::printf("\nAbsolute values\n");
    for (const auto& [n, r] : sizes)
        std::printf("%9lld frames: add last %.0f bytes in %.0f us, add in the middle %.0f bytes in %.0f us; "
                    "save %.1f ms, file %.0f bytes\n",
                    (long long)n, r.lastBytes, r.lastUs, r.middleBytes, r.middleUs, r.saveMs, r.fileBytes);
}

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunAtSizes(argc, argv, "BM_AddToSpread", &BM_AddToSpread, 3, &PrintRatios);
}

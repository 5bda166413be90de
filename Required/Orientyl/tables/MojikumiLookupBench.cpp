// The class and aki lookups the composer makes for every neighbour pair of
// Japanese text (the Japanese man pages, repeated to size), through the
// loaded module's basic mojikumi table, beside ICU's line-break class lookup
// over the same text and a dense 26 x 26 x 2 array of the same cells.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/testing/JapaneseText.h"

#include <benchmark/benchmark.h>
#include <unicode/uchar.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using orientyl_testing::TextOfSize;

// Starts the plug-in host and makes one basic mojikumi table from the loaded module, for the
// benchmarks to share.
struct Host {
    Host()
    {
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        // The chain stops at the first step that fails, so the host is not started when the module
        // did not load. An empty result from the registration and from the start counts as
        // success.
        ok = host::RegisterHostParts(host).empty() && host.LoadPlugIn(ORIENTYL_MODULE).ok && host.StartUp().empty();
        if (ok)
            table = InterfacePtr<IMojikumiTable>(CreateObjectTyped<IMojikumiTable>(kBasicMojikumiTableBoss));
    }
    ~Host()
    {
        // The table is released while the host is still up; left to the member's own destructor,
        // it would go only after ShutDown.
        table = InterfacePtr<IMojikumiTable>();
        host.ShutDown();
    }
    // Declared before host, so it is destroyed after it.
    win32::TempFolder folder;
    host::PlugInHost host;
    bool ok = false;
    InterfacePtr<IMojikumiTable> table;
};

Host& TheHost()
{
    // Built on first use and then shared, so the start-up is paid once and before the timed loops.
    static Host h;
    return h;
}

void Ours(benchmark::State& state, size_t size)
{
    Host& h = TheHost();
    const std::u16string text = TextOfSize(size);
    if (!h.ok || !h.table || text.size() < 2) {
        state.SkipWithError("no module or no Japanese text (manpages-ja)");
        return;
    }
    IMojikumiTable* table = h.table.get();
    for (auto _ : state) {
        double sum = 0;
        int16_t previous = table->GetCharClass(text[0], kFalse, nullptr, -1);
        // Each class is computed once and carried over as previous, so a text of n characters
        // gives n - 1 pairs and n class lookups.
        for (size_t i = 1; i < text.size(); ++i) {
            const int16_t cls = table->GetCharClass(text[i], kFalse, nullptr, -1);
            MojikumiAki before, after;
            table->GetAkiBefore(cls, previous, before);
            table->GetAkiAfter(previous, cls, after);
            sum += before.optimum + after.optimum;
            previous = cls;
        }
        // Without this the compiler could drop the sum and the lookups that feed it.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void IcuDense(benchmark::State& state, size_t size)
{
    Host& h = TheHost();
    const std::u16string text = TextOfSize(size);
    if (!h.ok || !h.table || text.size() < 2) {
        state.SkipWithError("no module or no Japanese text (manpages-ja)");
        return;
    }
    // The same cells, dense.
    static std::array<std::array<std::array<MojikumiAki, 2>, 26>, 26> cells;
    // Filled before the timed loop. The last index is 0 for the aki before and 1 for the aki
    // after.
    for (int16_t a = 0; a < 26; ++a)
        for (int16_t b = 0; b < 26; ++b) {
            h.table->GetAkiBefore(a, b, cells[size_t(a)][size_t(b)][0]);
            h.table->GetAkiAfter(a, b, cells[size_t(a)][size_t(b)][1]);
        }
    for (auto _ : state) {
        double sum = 0;
        // The remainder folds ICU's line-break values into the array's 26 rows, so 30 would read
        // row 4. The cells reached are therefore not those of Ours: the two runs compare cost, not
        // sums.
        int32_t previous = u_getIntPropertyValue(UChar32(text[0]), UCHAR_LINE_BREAK) % 26;
        for (size_t i = 1; i < text.size(); ++i) {
            const int32_t cls = u_getIntPropertyValue(UChar32(text[i]), UCHAR_LINE_BREAK) % 26;
            sum += cells[size_t(cls)][size_t(previous)][0].optimum + cells[size_t(previous)][size_t(cls)][1].optimum;
            previous = cls;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void Register()
{
    for (size_t size : {size_t(10000), size_t(100000), size_t(1000000)}) {
        // Gives names such as BM_MojikumiNeighbourPairs/10000/ours, so the two variants of a size
        // stand together.
        const std::string name = "BM_MojikumiNeighbourPairs/" + std::to_string(size);
        benchmark::RegisterBenchmark((name + "/ours").c_str(), Ours, size)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/icu_dense").c_str(), IcuDense, size)->Unit(benchmark::kMicrosecond);
    }
}

// Initializing this constant runs Register() during static initialization. That only records the
// benchmarks; the host starts when the first one runs.
const bool gRegistered = (Register(), true);

} // namespace

// The object model's hot paths with the greeter test plug-in loaded:
// creating and releasing a boss, asking a boss for an interface, and reading
// a large string table.
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/testdata/TestInterfaces.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

host::PlugInHost& Host()
{
    static host::PlugInHost* host = [] {
        auto* h = new host::PlugInHost;
        if (!h->LoadPlugIn(FRAME_GREETER_MODULE).ok)
            std::abort();
        return h;
    }();
    return *host;
}

void BM_CreateObject(benchmark::State& state)
{
    Host();
    for (auto _ : state) {
        InterfacePtr<IGreeter> greeter(CreateObjectTyped<IGreeter>(kGreeterBoss));
        benchmark::DoNotOptimize(greeter.get());
    }
}
BENCHMARK(BM_CreateObject);

void BM_QueryInterface(benchmark::State& state)
{
    Host();
    InterfacePtr<IGreeter> greeter(CreateObjectTyped<IGreeter>(kGreeterBoss));
    for (auto _ : state) {
        InterfacePtr<ICounter> counter(greeter, ICounter::kDefaultIID);
        benchmark::DoNotOptimize(counter.get());
    }
}
BENCHMARK(BM_QueryInterface);

void BM_DecodeStringTable(benchmark::State& state)
{
    zelres::StringTable table;
    table.language = 3;
    for (int i = 0; i < 2000; ++i)
        table.pairs.push_back({"Key number " + std::to_string(i), "Translation of key number " + std::to_string(i)});
    std::vector<uint8_t> bytes;
    if (!zelres::Encode(table, bytes).empty())
        std::abort();
    for (auto _ : state) {
        zelres::Decoded d = zelres::Decode(zelres::kStringTable, bytes);
        benchmark::DoNotOptimize(d.ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeStringTable);

} // namespace

// Converting the stored composite-font components of a format 2.1 document:
// 10^4 to 10^6 records through the provider of the loaded module, with the
// CJK plug-in's code conversion, each record a class of the user's (five
// Shift-JIS kana) or a predefined one in turn. Time per record stays the
// same from size to size: a record costs the codes it holds, nothing of the
// others. VELTRANE_BENCH_SMOKE=1 (the CTest run) stops at 10^4.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IConversionProvider.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Mosaicor/MosaicorIDs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void PutString(Bytes& b, const std::string& s)
{
    Put(b, uint32_t(s.size()), 4);
    b.insert(b.end(), s.begin(), s.end());
}

// A component of format 2.1: name, font reference, style, four reals,
// primary, int16 range count, ranges (int16 first, last, target, int32 flag).
Bytes Component21(const std::string& name, uint16_t first, uint16_t last)
{
    Bytes b;
    PutString(b, name);
    Put(b, 0, 4);
    PutString(b, "Regular");
    for (double v : {100.0, 0.0, 100.0, 100.0}) {
        uint64_t raw;
        std::memcpy(&raw, &v, 8);
        Put(b, uint32_t(raw), 4);
        Put(b, uint32_t(raw >> 32), 4);
    }
    b.push_back(1);
    Put(b, 1, 2);
    Put(b, first, 2);
    Put(b, last, 2);
    Put(b, first, 2);
    Put(b, 1, 4);
    return b;
}

struct Fixture {
    Fixture()
    {
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        // The composite-font folder is this run's own: the start-up service empties it.
        setenv("VELTRANE_APP_FOLDER", folder.Path().c_str(), 1);
        ok = host::RegisterHostParts(host).empty() && host.LoadPlugIn(MOSAICOR_MODULE).ok &&
             host.LoadPlugIn(ORIENTYL_MODULE).ok && host.StartUp().empty();
        if (ok)
            provider = InterfacePtr<IConversionProvider>(static_cast<IConversionProvider*>(
                CreateObject(kCompositeFontConversionBoss, IConversionProvider::kDefaultIID)));
        ok = ok && provider;
    }
    ~Fixture()
    {
        provider = {};
        host.ShutDown();
    }
    win32::TempFolder folder;
    host::PlugInHost host;
    InterfacePtr<IConversionProvider> provider;
    bool ok = false;
};

void BM_ConvertStoredComponents(benchmark::State& state)
{
    static Fixture fixture;
    if (!fixture.ok) {
        state.SkipWithError("the host with the modules did not start");
        return;
    }
    const size_t n = size_t(state.range(0));
    const Bytes records[] = {Component21("Marks", 0x829f, 0x82a3), Component21("Kana", 0x829f, 0x82a3),
                             Component21("Symbols", 0x8140, 0x8140), Component21("Kanji", 0x889f, 0x889f)};
    Bytes out;
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            const Bytes& in = records[i % 4];
            out.clear();
            host::MemoryStream input{std::span<const uint8_t>(in)}, output(&out);
            ImplementationID impl = kCompositeFontComponentImpl;
            fixture.provider->ConvertImplementationData(&impl, impl, nullptr, 0, int32_t(in.size()), &input, &output,
                                                        nullptr);
            if (output.GetStreamState() != kStreamStateGood) {
                state.SkipWithError("a record did not convert");
                return;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10000);
    if (!std::getenv("VELTRANE_BENCH_SMOKE"))
        b->Arg(100000)->Arg(1000000);
}
BENCHMARK(BM_ConvertStoredComponents)->Apply(Sizes)->Unit(benchmark::kMillisecond);

} // namespace

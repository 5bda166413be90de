// The digest of a replica beside one MD5 pass over the same bytes in memory:
// what streaming the file through a fixed buffer costs.
#include "Workgroup/Kestrum/dav/ContentDigest.h"

#include <benchmark/benchmark.h>
#include <md5.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

size_t FileSize()
{
    // Any value of the variable, even an empty one, selects the small size: 4 chunks of 16384
    // bytes instead of 1024.
    return std::getenv("VELTRANE_BENCH_SMOKE") ? 64 * 1024 : 16 * 1024 * 1024;
}

const std::string& Content()
{
    static const std::string bytes = [] {
        std::string b(FileSize(), '\0');
        // Bits 13 to 20 of the product become the byte, so the content varies yet is the same in
        // each run: i = 1 gives 2654435761 >> 13 = 324027, low byte 187.
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = static_cast<char>(i * 2654435761u >> 13);
        return b;
    }();
    return bytes;
}

const std::string& FilePath()
{
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("digest-bench-" + std::to_string(getpid()))).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(p, std::ios::binary) << Content();
        std::atexit([] { std::filesystem::remove(FilePath()); });
        return p;
    }();
    return path;
}

void FileDigest(benchmark::State& state)
{
    // Fetched ahead of the loop so that creating the file is not timed.
    const std::string& path = FilePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrum::ContentDigestOfFile(path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Content().size()));
}
BENCHMARK(FileDigest)->Unit(benchmark::kMillisecond);

void MemoryDigest(benchmark::State& state)
{
    const std::string& bytes = Content();
    for (auto _ : state) {
        MD5_CTX md5;
        // MD5Final ends a computation, so each pass needs a fresh state.
        MD5Init(&md5);
        MD5Update(&md5, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        uint8_t digest[16];
        MD5Final(digest, &md5);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(MemoryDigest)->Unit(benchmark::kMillisecond);

} // namespace

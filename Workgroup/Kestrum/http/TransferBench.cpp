// Upload (PUT) and download (GET) of one large file against the fixture
// Apache: through Kestrum's request cycle and web transport ("ours") and
// through libcurl alone on the same server ("libcurl"). Bodies stream from
// and to files, so the resident set must not grow with the file:
// "rss_growth_MiB" is the growth of the process's peak over the run.
// KESTRUM_BENCH_MIB sets the file size (256 by default).
#include "Workgroup/Kestrum/http/DavResourceManager.h"
#include "Workgroup/Kestrum/transport/RavelinWrapperTestSupport.h"

#include "Workgroup/Testing/ApacheDavServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the four benchmarks share: the server, the file they upload, the path downloads are written
// to, and the file's size in bytes.
struct Fixture {
    std::unique_ptr<wgtest::ApacheDavServer> apache;
    std::string file;
    std::string received;
    int64_t bytes = 0;
};

Fixture& Shared()
{
    // A function-local static, so the server starts and the file is written once, on the first
    // call. Both transports therefore work with the same server and the same bytes.
    static Fixture f = [] {
        Fixture x;
        kestrum::testing::InstallRavelin(RAVELIN_MODULE);
        x.apache = wgtest::ApacheDavServer::Start();
        const char* mib = std::getenv("KESTRUM_BENCH_MIB");
        // Converts MiB to bytes: 256 << 20 is 268435456. The cast comes before the shift so that
        // sizes of 2048 MiB and more don't overflow an int.
        x.bytes = int64_t(mib ? std::atoi(mib) : 256) << 20;
        const fs::path folder = kestrum::testing::RavelinCommonFolder();
        x.file = (folder / "bench.bin").string();
        x.received = (folder / "bench-received.bin").string();
        std::ofstream out(x.file, std::ios::binary);
        std::vector<char> block(1 << 20);
        // Fills the block with a fixed byte pattern (7, 38, 69, ...) that repeats every 256 bytes,
        // so each run transfers the same content.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 31 + 7);
        for (int64_t done = 0; done < x.bytes; done += int64_t(block.size()))
            out.write(block.data(), static_cast<std::streamsize>(std::min<int64_t>(int64_t(block.size()), x.bytes - done)));
        return x;
    }();
    return f;
}

// The highest resident set the process has reached so far, which Linux reports in KiB. It never
// falls, so a benchmark that stays under an earlier one's peak shows a growth of 0.
long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Call it after the timed loop: it needs the final iteration count, and `rssBefore` must have been
// taken just before the loop.
void Finish(benchmark::State& state, long rssBefore)
{
    state.SetBytesProcessed(state.iterations() * Shared().bytes);
    state.counters["rss_growth_MiB"] = double(PeakRssKiB() - rssBefore) / 1024.0;
}

void Ours(benchmark::State& state, bool upload)
{
    Fixture& f = Shared();
    auto manager = kestrum::NewDavResourceManager();
    const std::string url = f.apache->BaseUrl() + "/dav/bench-ours.bin";
    kestrum::NoCaseStringMap none;
    std::vector<kestrum::HttpStatus> statuses;
    std::string body;
    // A download needs the file on the server first. This upload runs before the peak is read and
    // outside the timed loop, so it counts towards neither figure. After SkipWithError the loop
    // below is not entered.
    if (!upload && !manager->Put(f.file, url, none, {}, &statuses, nullptr, &body))
        state.SkipWithError("could not place the file");
    const long before = PeakRssKiB();
    for (auto _ : state) {
        const bool ok = upload ? manager->Put(f.file, url, none, {}, &statuses, nullptr, &body)
                               : manager->Get(f.received, url, none, &statuses, nullptr);
        if (!ok) {
            state.SkipWithError("transfer failed");
            // SkipWithError doesn't leave a range-based loop by itself, so the break is needed.
            break;
        }
    }
    Finish(state, before);
}

// libcurl expects the number of bytes delivered, and 0 ends the upload. fread counts items, which
// is the same number as long as libcurl passes a size of 1.
size_t ReadFromFile(char* out, size_t size, size_t count, void* file)
{
    return fread(out, size, count, static_cast<FILE*>(file));
}

// A count lower than what libcurl handed over makes it stop the transfer with an error, so a
// failed write to disk fails the benchmark.
size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    return fwrite(data, size, count, static_cast<FILE*>(file));
}

// Claims to have taken everything. Without a write function libcurl would print the server's
// answer to an upload on standard output.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

bool CurlTransfer(const std::string& url, const std::string& path, bool upload, int64_t size)
{
    CURL* easy = curl_easy_init();
    // Opening with "wb" empties the file, so each download starts from nothing instead of adding
    // to the last one.
    FILE* file = fopen(path.c_str(), upload ? "rb" : "wb");
    if (!easy || !file)
        return false;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    if (upload) {
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, ReadFromFile);
        curl_easy_setopt(easy, CURLOPT_READDATA, file);
        // With the size known in advance, libcurl can send a Content-Length instead of a chunked
        // body.
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
    } else {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    }
    long code = 0;
    // libcurl returns CURLE_OK for an HTTP error status too, so the response code has to be
    // checked separately.
    const bool ok = curl_easy_perform(easy) == CURLE_OK &&
                    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code >= 200 && code < 300;
    fclose(file);
    curl_easy_cleanup(easy);
    return ok;
}

void Curl(benchmark::State& state, bool upload)
{
    Fixture& f = Shared();
    const std::string url = f.apache->BaseUrl() + "/dav/bench-curl.bin";
    if (!upload && !CurlTransfer(url, f.file, true, f.bytes))
        state.SkipWithError("could not place the file");
    const long before = PeakRssKiB();
    for (auto _ : state) {
        if (!CurlTransfer(url, upload ? f.file : f.received, upload, f.bytes)) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    Finish(state, before);
}

// The initialiser of this constant registers the benchmarks before main runs. Real time is used
// because much of a transfer is spent waiting for the server, which this process's CPU time would
// leave out.
const bool registered = [] {
    benchmark::RegisterBenchmark("BM_Upload/ours", Ours, true)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Upload/libcurl", Curl, true)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Download/ours", Ours, false)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Download/libcurl", Curl, false)->UseRealTime()->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

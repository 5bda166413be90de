// Whole-run speed of one large upload and one large download through the
// built `carrowick` (process start to end: reading the workflow file, binding
// the client library, the existence checks and the transfer), beside curl
// moving the same file to and from the same local Apache httpd with mod_dav,
// both logging in with Digest authentication. Each iteration is timed by
// hand; the copy it makes is removed before it, outside the timing. The run
// ends by printing carrowick's throughput against curl's.
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/app/testing/ProgramSupport.h"
#include "Workgroup/Shared/UrlText.h"
#include "Workgroup/Testing/ApacheDavServer.h"
#include "Workgroup/Testing/BenchmarkRatios.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace carrowick_testing;

constexpr const char* kCurl = "/usr/bin/curl";
constexpr const char* kFolder = "digest";

// curl's arguments that log in as the test user.
std::string CurlUser()
{
    return std::string(wgtest::ApacheDavServer::kUser) + ":" + wgtest::ApacheDavServer::kPassword;
}

std::string Credentials()
{
    return std::string("<SetAuthentication><username>") + wgtest::ApacheDavServer::kUser + "</username><password>" +
           wgtest::ApacheDavServer::kPassword + "</password></SetAuthentication>";
}
constexpr int64_t kFullSize = int64_t(512) << 20;
constexpr int64_t kSmokeSize = int64_t(1) << 20;

bool Smoke()
{
    const char* smoke = std::getenv("VELTRANE_BENCH_SMOKE");
    return smoke && *smoke && std::string(smoke) != "0";
}

int64_t FileSize(const fs::path& path)
{
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    return ec ? -1 : int64_t(size);
}

void Remove(const fs::path& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

// One server, one set of program folders and one sample file for the run.
class Bench {
public:
    Bench() : m_size(Smoke() ? kSmokeSize : kFullSize)
    {
        if (m_root.Path().empty())
            throw std::runtime_error("cannot make a temporary folder");
        UseOwnFolders(Root());
        // An empty answer script: no dialog may come up, and none waits on a terminal.
        WriteAll(Root() / "answers.txt", "");
        ::setenv("CARROWICK_ANSWERS", (Root() / "answers.txt").c_str(), 1);
        InstallClientLibraries(KESTRUM_LIBRARY, RAVELIN_MODULE);
        m_server = wgtest::ApacheDavServer::Start();

        WriteSample(Local());
        WriteAll(UploadWorkflow(), SignedWorkflow("<Runabout>" + Credentials() + "<UploadFiles><url>" + Url("") +
                                                  "</url><filePath>" + win32::ToWindowsPath(Local().string()) +
                                                  "</filePath></UploadFiles></Runabout>\r\n"));
        // Into a folder of drive D: (an absolute path ending in "\\"), unopened: no dialog.
        WriteAll(DownloadWorkflow(),
                 SignedWorkflow("<Runabout>" + Credentials() + "<DownloadFile><url>" + Url(kServed) +
                                "</url><filePath>" +
                                EscapeURLSegment(win32::ToWindowsPath(DownloadFolder().string()) + "\\") +
                                "</filePath><openLocal>no</openLocal></DownloadFile></Runabout>\r\n"));
    }

    // The file the downloads fetch; put on the server on first use.
    static constexpr const char* kServed = "download.bin";
    bool PutServed()
    {
        return FileSize(OnServer(kServed)) == m_size ||
               wgtest::RunProgram(kCurl, {"-sS", "-f", "--digest", "-u", CurlUser(), "-T", Local().string(),
                                          Url(kServed)}) == 0;
    }

    fs::path Root() const { return m_root.Path(); }
    int64_t Size() const { return m_size; }
    fs::path Local() const { return Root() / "sample.bin"; }
    fs::path UploadWorkflow() const { return Root() / "upload.qwf"; }
    fs::path DownloadWorkflow() const { return Root() / "download.qwf"; }
    fs::path DownloadFolder() const { return fs::path(win32::GetDriveRoot('d')) / "bench"; }
    fs::path OnServer(const std::string& name) const { return m_server->DocumentRoot() / kFolder / name; }
    std::string Url(const std::string& name) const { return m_server->BaseUrl() + "/" + kFolder + "/" + name; }

private:
    void WriteSample(const fs::path& path) const
    {
        std::vector<char> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = char((i * 7919) >> 3);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int64_t written = 0; written < m_size; written += int64_t(block.size()))
            out.write(block.data(), std::streamsize(block.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
    }

    win32::TempFolder m_root;
    int64_t m_size;
    std::unique_ptr<wgtest::ApacheDavServer> m_server;
};

Bench& Shared()
{
    static Bench bench;
    return bench;
}

// Runs each iteration of one transfer: prepare (untimed), run (timed), then
// check the moved file's size (untimed).
template <class Prepare, class Run>
void Timed(benchmark::State& state, const fs::path& result, Prepare prepare, Run run)
{
    Bench& bench = Shared();
    for (auto _ : state) {
        prepare();
        auto start = std::chrono::steady_clock::now();
        bool ran = run();
        auto end = std::chrono::steady_clock::now();
        if (!ran || FileSize(result) != bench.Size()) {
            state.SkipWithError("the transfer failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bench.Size());
}

void CarrowickUpload(benchmark::State& state)
{
    Bench& bench = Shared();
    fs::path onServer = bench.OnServer(bench.Local().filename().string());
    Timed(
        state, onServer, [&] { Remove(onServer); },
        [&] {
            RunResult run = RunProgram(CARROWICK_PROGRAM, {bench.UploadWorkflow().string()}, bench.Root() / "stdout.txt");
            return run.status == 0 && run.output.empty();
        });
}

void CarrowickDownload(benchmark::State& state)
{
    Bench& bench = Shared();
    fs::path local = bench.DownloadFolder() / Bench::kServed;
    if (!bench.PutServed()) {
        state.SkipWithError("the file to download could not be put on the server");
        return;
    }
    Timed(
        state, local, [&] { Remove(local); },
        [&] {
            RunResult run = RunProgram(CARROWICK_PROGRAM, {bench.DownloadWorkflow().string()}, bench.Root() / "stdout.txt");
            return run.status == 0 && run.output.empty();
        });
}

void CurlUpload(benchmark::State& state)
{
    Bench& bench = Shared();
    fs::path onServer = bench.OnServer("curl.bin");
    Timed(
        state, onServer, [&] { Remove(onServer); },
        [&] {
            return wgtest::RunProgram(kCurl, {"-sS", "-f", "--digest", "-u", CurlUser(), "-T", bench.Local().string(),
                                              bench.Url("curl.bin")}) == 0;
        });
}

void CurlDownload(benchmark::State& state)
{
    Bench& bench = Shared();
    fs::path local = bench.Root() / "downloaded.bin";
    if (!bench.PutServed()) {
        state.SkipWithError("the file to download could not be put on the server");
        return;
    }
    Timed(
        state, local, [&] { Remove(local); },
        [&] {
            return wgtest::RunProgram(kCurl, {"-sS", "-f", "--digest", "-u", CurlUser(), "-o", local.string(),
                                              bench.Url(Bench::kServed)}) == 0;
        });
}

void Configure(benchmark::internal::Benchmark* b)
{
    b->UseManualTime()->Unit(benchmark::kMillisecond);
    if (Smoke())
        b->Iterations(1);
}

BENCHMARK(CarrowickUpload)->Apply(Configure);
BENCHMARK(CurlUpload)->Apply(Configure);
BENCHMARK(CarrowickDownload)->Apply(Configure);
BENCHMARK(CurlDownload)->Apply(Configure);

} // namespace

int main(int argc, char** argv)
{
    wgtest::KeepingReporter reporter;
    if (int status = wgtest::RunWithRatios(argc, argv, reporter))
        return status;
    // Throughput against curl's: curl's time over ours.
    for (const char* way : {"Upload", "Download"}) {
        const double ours = reporter.Seconds(std::string("Carrowick") + way);
        const double curl = reporter.Seconds(std::string("Curl") + way);
        if (ours > 0 && curl > 0)
            std::printf("%s throughput against curl's: %.2f\n", way, curl / ours);
    }
    return 0;
}

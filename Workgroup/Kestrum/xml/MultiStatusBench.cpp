// Reading PROPFIND answers of 1,000, 10,000 and 100,000 members: parsing
// alone into the model ("ours"); parsing with the hand-over of each response
// into the request's records as the request cycle does it, from the answer's
// file, keeping what a listing keeps ("handover": the responses and the
// status line) or everything ("handover-statuses": a status per property
// too); expat alone with empty handlers (the floor under ours); and
// `xmllint --noout` on the same file as a child process (the peer). At the
// end the run prints the hand-over's time against xmllint's and its cost per
// member from one size to the next. For the largest answer, "peak_MiB" is
// the growth of the resident set over one hand-over, against the answer's
// size: the records themselves, since nothing else of the answer is held.
#include "Workgroup/Kestrum/http/DavRecords.h"
#include "Workgroup/Kestrum/xml/MultiStatus.h"

#include "Workgroup/Testing/BenchmarkRatios.h"
#include "Workgroup/Testing/ResidentMemory.h"
#include "Workgroup/Testing/ServerProcess.h"
#include "Workgroup/Testing/TestFiles.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kXmllint = "/usr/bin/xmllint";
constexpr size_t kFileChunk = 256 * 1024; // as the request cycle reads an answer
const int kSizes[] = {1000, 10000, 100000};

bool Smoke()
{
    const char* smoke = std::getenv("VELTRANE_BENCH_SMOKE");
    return smoke && *smoke && std::string(smoke) != "0";
}

std::string Listing(int members)
{
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">\n";
    for (int i = 0; i < members; ++i) {
        const std::string n = std::to_string(i);
        body += "<D:response xmlns:lp1=\"DAV:\"><D:href>/docs/file" + n +
                ".indd</D:href><D:propstat><D:prop>"
                "<lp1:resourcetype/><lp1:getcontentlength>" + n +
                "</lp1:getcontentlength><lp1:getlastmodified>Mon, 21 Dec 2026 12:07:39 GMT</lp1:getlastmodified>"
                "<lp1:getetag>\"e-" + n +
                "\"</lp1:getetag><D:supportedlock><D:lockentry><D:lockscope><D:exclusive/></D:lockscope>"
                "<D:locktype><D:write/></D:locktype></D:lockentry></D:supportedlock><D:lockdiscovery/>"
                "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>\n";
    }
    return body + "</D:multistatus>\n";
}

// One listing of each size, in memory and in a file.
struct Bodies {
    fs::path folder;
    std::map<int, std::string> text;
    std::map<int, fs::path> file;

    Bodies()
    {
        std::string pattern = (fs::temp_directory_path() / "multistatus-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        for (int members : kSizes) {
            if (Smoke() && members > 10000)
                continue;
            text[members] = Listing(members);
            file[members] = folder / ("listing-" + std::to_string(members) + ".xml");
            wgtest::WriteFile(file[members], text[members]);
        }
    }
    ~Bodies()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Bodies& Shared()
{
    static Bodies bodies;
    return bodies;
}

// The records of one answer read from its file, each response handed over
// as it completes.
bool HandOver(const fs::path& file, bool entryStatuses, kestrum::DavResponse& response)
{
    response.statuses.emplace(1, kestrum::HttpStatus("HTTP/1.1 207 Multi-Status"));
    response.responses.emplace();
    response.entryStatuses = entryStatuses;
    kestrum::DavResponseParser parser(&response);
    return parser.ParseFile(file.string(), kFileChunk);
}

void ParseOurs(benchmark::State& state)
{
    const int members = static_cast<int>(state.range(0));
    const std::string& body = Shared().text[members];
    for (auto _ : state) {
        kestrum::DavResponseParser parser;
        bool ok = parser.Parse(body, true);
        benchmark::DoNotOptimize(ok);
        if (!ok || parser.MultiStatus().ResponseCount() != size_t(members))
            state.SkipWithError("listing did not parse");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

void ParseExpat(benchmark::State& state)
{
    const std::string& body = Shared().text[static_cast<int>(state.range(0))];
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(
            parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
        const bool ok = XML_Parse(parser, body.data(), static_cast<int>(body.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
        if (!ok)
            state.SkipWithError("listing did not parse");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}

// The records are let go outside the timing, as a listing's are once shown.
template <bool kEntryStatuses>
void HandOverOurs(benchmark::State& state)
{
    const int members = static_cast<int>(state.range(0));
    const fs::path& file = Shared().file[members];
    for (auto _ : state) {
        kestrum::DavResponse response;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = HandOver(file, kEntryStatuses, response);
        const auto end = std::chrono::steady_clock::now();
        if (!ok || response.responses->size() != size_t(members))
            state.SkipWithError("listing was not handed over");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Shared().text[members].size()));
    if (members == 100000) {
        // One more hand-over, from memory given back to the system first.
        kestrum::DavResponse response;
        wgtest::ReleaseFreeMemory();
        const uint64_t before = wgtest::ResidentBytes();
        wgtest::ResetPeakResident();
        HandOver(file, kEntryStatuses, response);
        const double peak = double(wgtest::PeakResidentBytes() - before);
        state.counters["peak_MiB"] = peak / double(1 << 20);
        state.counters["body_MiB"] = double(Shared().text[members].size()) / double(1 << 20);
        state.counters["peak_per_body"] = peak / double(Shared().text[members].size());
    }
}

void ParseXmllint(benchmark::State& state)
{
    const int members = static_cast<int>(state.range(0));
    const fs::path& file = Shared().file[members];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int status = wgtest::RunProgram(kXmllint, {"--noout", file.string()});
        const auto end = std::chrono::steady_clock::now();
        if (status != 0)
            state.SkipWithError("xmllint refused the listing");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Shared().text[members].size()));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int members : kSizes)
        if (!Smoke() || members <= 10000)
            b->Arg(members);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(ParseOurs)->Name("BM_MultiStatusParse/ours")->Apply(Sizes);
BENCHMARK(ParseExpat)->Name("BM_MultiStatusParse/expat")->Apply(Sizes);
BENCHMARK(HandOverOurs<false>)->Name("BM_MultiStatusParse/handover")->Apply(Sizes)->UseManualTime();
BENCHMARK(HandOverOurs<true>)->Name("BM_MultiStatusParse/handover-statuses")->Apply(Sizes)->UseManualTime();
BENCHMARK(ParseXmllint)->Name("BM_MultiStatusParse/xmllint")->Apply(Sizes)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    wgtest::KeepingReporter reporter;
    if (int status = wgtest::RunWithRatios(argc, argv, reporter))
        return status;
    const auto seconds = [&](const std::string& backend, int members) {
        return reporter.Seconds("BM_MultiStatusParse/" + backend + "/" + std::to_string(members));
    };
    for (const char* backend : {"handover", "handover-statuses"}) {
        std::printf("\n%s against xmllint --noout (time ratio):", backend);
        for (int members : kSizes)
            if (double peer = seconds("xmllint", members); peer > 0)
                std::printf("  %d: %.2f", members, seconds(backend, members) / peer);
        std::printf("\n%s cost per member against the size before:", backend);
        for (size_t i = 1; i < std::size(kSizes); ++i) {
            const double small = seconds(backend, kSizes[i - 1]) / kSizes[i - 1];
            const double large = seconds(backend, kSizes[i]) / kSizes[i];
            if (small > 0 && large > 0)
                std::printf("  %d/%d: %.2f", kSizes[i], kSizes[i - 1], large / small);
        }
    }
    std::printf("\n");
    return 0;
}

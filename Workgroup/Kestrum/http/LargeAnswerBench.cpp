// A listing (PROPFIND, depth 1) answered by a loopback server with a 300 MB
// multistatus, made as it is sent, through Kestrum's request cycle and web
// transport. The transport keeps no answer over its limit (64 MiB): the
// request fails with the transport's "too large" status, recorded as the
// second status entry ("status"), and "peak_MiB" is how much the process's
// resident set grew meanwhile, against the answer's "body_MiB".
#include "Workgroup/Kestrum/http/DavResourceManager.h"
#include "Workgroup/Kestrum/transport/RavelinWrapperTestSupport.h"

#include "Workgroup/Testing/LoopbackServers.h"
#include "Workgroup/Testing/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kAnswerBytes = uint64_t(300) << 20;
constexpr const char* kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">\n";
constexpr const char* kTail = "</D:multistatus>\n";

// One member of the listing, always of the same length.
std::string Member(uint64_t n)
{
    std::string number = std::to_string(n);
    number.insert(0, 12 - std::min<size_t>(12, number.size()), '0');
    return "<D:response><D:href>/big/file" + number + ".txt</D:href><D:propstat><D:prop><D:getcontentlength>" +
           number + "</D:getcontentlength><D:resourcetype/></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
           "</D:propstat></D:response>\n";
}

// The answer: the head with its length, then the members a mebibyte at a
// time, then the end of the multistatus.
wgtest::ScriptedHttpServer::Reply HugeListing()
{
    const uint64_t memberBytes = Member(0).size();
    const uint64_t members = (kAnswerBytes - std::string(kHead).size() - std::string(kTail).size()) / memberBytes;
    const uint64_t length = std::string(kHead).size() + members * memberBytes + std::string(kTail).size();
    wgtest::ScriptedHttpServer::Reply reply;
    reply.bytes = "HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: " +
                  std::to_string(length) + "\r\n\r\n" + kHead;
    reply.more = [members, next = uint64_t(0), ended = false]() mutable {
        std::string piece;
        while (next < members && piece.size() < (1u << 20))
            piece += Member(next++);
        if (piece.empty() && !ended) {
            ended = true;
            piece = kTail;
        }
        return piece;
    };
    return reply;
}

void LargeListing(benchmark::State& state)
{
    kestrum::testing::InstallRavelin(RAVELIN_MODULE);
    wgtest::ScriptedHttpServer server([](const std::string&) { return HugeListing(); });
    auto manager = kestrum::NewDavResourceManager();
    kestrum::NoCaseStringMap headers;
    headers.SetDepth(1);
    double peak = 0;
    int32_t failure = 0;
    for (auto _ : state) {
        std::vector<kestrum::ResourceProperties> responses;
        std::vector<kestrum::HttpStatus> statuses;
        std::string body;
        wgtest::ReleaseFreeMemory();
        const uint64_t before = wgtest::ResidentBytes();
        wgtest::ResetPeakResident();
        const bool ok = manager->ListPropFind(server.BaseUrl() + "/big/", headers, {"DAV:getcontentlength"},
                                              &responses, &statuses, nullptr, &body);
        peak = std::max(peak, double(wgtest::PeakResidentBytes() - before));
        failure = statuses.empty() ? 0 : statuses.back().statusCode;
        if (ok)
            state.SkipWithError("an answer over the limit was accepted");
    }
    state.counters["peak_MiB"] = peak / double(1 << 20);
    state.counters["body_MiB"] = double(kAnswerBytes) / double(1 << 20);
    state.counters["status"] = failure;
}

BENCHMARK(LargeListing)->Name("BM_LargeMultistatus/ours")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

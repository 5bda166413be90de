// Parsing a 10,000-member PROPFIND answer, alone and with the export into
// response records that the request cycle does after it; "expat" is expat
// alone with empty handlers, the floor under ours.
#include "Workgroup/Kestrum/http/DavRecords.h"
#include "Workgroup/Kestrum/xml/MultiStatus.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

namespace {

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

const std::string& Body()
{
    static const std::string body = Listing(10000);
    return body;
}

void BM_MultiStatusParse(benchmark::State& state)
{
    const std::string& body = Body();
    for (auto _ : state) {
        kestrum::DavResponseParser parser;
        bool ok = parser.Parse(body, true);
        benchmark::DoNotOptimize(ok);
        if (!ok || parser.MultiStatus().ResponseCount() != 10000)
            state.SkipWithError("listing did not parse");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_MultiStatusParse)->Name("BM_MultiStatusParse/10000/ours")->Unit(benchmark::kMillisecond);

void BM_MultiStatusParseExpat(benchmark::State& state)
{
    const std::string& body = Body();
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
BENCHMARK(BM_MultiStatusParseExpat)->Name("BM_MultiStatusParse/10000/expat")->Unit(benchmark::kMillisecond);

void BM_MultiStatusParseAndExport(benchmark::State& state)
{
    const std::string& body = Body();
    for (auto _ : state) {
        kestrum::DavResponseParser parser;
        bool ok = parser.Parse(body, true);
        kestrum::DavResponse response;
        response.statuses.emplace(1);
        response.responses.emplace();
        kestrum::AddResponsesTo(parser.MultiStatus(), response);
        benchmark::DoNotOptimize(response);
        if (!ok || response.responses->size() != 10000)
            state.SkipWithError("listing did not export");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_MultiStatusParseAndExport)->Name("BM_MultiStatusParseAndExport/10000/ours")->Unit(benchmark::kMillisecond);

} // namespace

// The cost of one exported item as a file grows: each item puts its layer
// rule in front of the STYLE's other rules, adds a rule of its own after
// them, and its encoded text in a DIV; the whole file is then written. Time
// per item should stay flat from 10^4 to 10^6 items. VELTRANE_BENCH_SMOKE=1
// (the CTest run) stops at 10^5.
#include "Plug-ins/Filters/Webberly/HTMLElements.h"
#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Plug-ins/Filters/Webberly/HTMLTextEncoding.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace webberly;

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

class NullSink final : public HTMLOutputSink {
public:
    void Put(const char*, size_t length) override { m_bytes += length; }
    size_t m_bytes = 0;
};

void BM_ExportItems(benchmark::State& state, int32_t encoding)
{
    const auto n = static_cast<int32_t>(state.range(0));
    if (Smoke() && n > 100000) {
        state.SkipWithError("smoke run");
        return;
    }
    const std::u16string text = u"Item text <b> & \u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 \u20AC 12";
    {
        // The charset converter's first use loads its tables once a process.
        HTMLTextEncoder warm(encoding);
        std::string ignored;
        warm.EncodeHTMLText(text.data(), text.size(), ignored);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        NullSink sink;
        HTMLTextEncoder encoder(encoding);
        HTMLDocumentNode document(sink);
        auto head = std::make_unique<HTMLHead>(encoding);
        auto style = std::make_unique<HTMLStyle>();
        auto body = MakeHTMLBody();
        for (int32_t i = 1; i <= n; ++i) {
            auto layer = std::make_unique<CSSRule>("#layer" + std::to_string(i));
            layer->AddDeclaration("position", "absolute");
            layer->AddNumber("top", i, "px");
            style->InsertChild(std::move(layer), static_cast<size_t>(i));
            style->AppendRule(std::make_unique<CSSRule>(".dynamic-style-" + std::to_string(i)));
            auto div = MakeHTMLDiv();
            div->SetAttribute("id", "layer" + std::to_string(i));
            std::string encoded;
            encoder.EncodeHTMLText(text.data(), text.size(), encoded);
            div->AppendChild(std::make_unique<HTMLTextNode>(std::move(encoded), true));
            body->AppendChild(std::move(div));
        }
        head->AppendChild(std::move(style));
        document.AppendChild(std::move(head));
        document.AppendChild(std::move(body));
        document.Write();
        bytes = sink.m_bytes;
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK_CAPTURE(BM_ExportItems, utf8, kHTMLEncodingUTF8)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportItems, shift_jis, kHTMLEncodingShiftJIS)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportItems, iso2022jp, kHTMLEncodingISO2022JP)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

#include "Plug-ins/Filters/Webberly/HTMLStyles.h"

namespace {

// A file's text style table holding n distinct records (n font sizes):
// finding a run's record and adding a new one.
void BM_TextStyleTable(benchmark::State& state)
{
    const auto n = static_cast<int32_t>(state.range(0));
    if (Smoke() && n > 100000) {
        state.SkipWithError("smoke run");
        return;
    }
    webberly::HTMLTextStyleTable table;
    webberly::HTMLTextStyle record;
    record.font = UID(3);
    record.family = u"Minion";
    for (int32_t i = 0; i < n; ++i) {
        record.size = 6 + i * 0.001;
        record.className = "dynamic-style-" + std::to_string(i + 1);
        table.Add(record);
    }
    int32_t i = 0;
    for (auto _ : state) {
        i = (i + 7919) % n;
        record.size = 6 + i * 0.001;
        benchmark::DoNotOptimize(table.Find(record));
        record.size = -1 - i; // a new record every time
        benchmark::DoNotOptimize(table.Find(record));
        table.Add(record);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextStyleTable)->Arg(10000)->Arg(100000)->Arg(1000000);

} // namespace

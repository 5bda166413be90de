// Source text through the font engine's translator, beside glibc's iconv
// on the same bytes: Windows-1252 and CP932 text of 10^4 to 10^6 bytes
// (bytes per second). VELTRANE_BENCH_SMOKE=1 (the CTest run) stops at 10^5.
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/FontrelEngine.h"
#include "Plug-ins/Filters/Quennet/SourceTextTranslator.h"
#include "Platform/Public/WideString.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

// Times the conversion of the same generated bytes to Unicode by SourceTextTranslator and by
// iconv. Both benchmarks read the length from the first argument and the encoding from the second,
// where 1 means CP932 and 0 means Windows-1252, and both report bytes of source text per second.
// Sizes registers the same cases for each, so their results can be compared line by line. A smoke
// run skips lengths above 100000.
bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

// Roman: printable ASCII and the upper half; Japanese: a kana and kanji
// phrase in CP932 with ASCII between.
std::string SourceText(int32_t encoding, size_t n)
{
    static const std::string kJapanese = "\x91\x67\x94\xc5\x82\xcc\x8c\xa9\x96\x7b ABC \xb6\xc0\xb6\xc5 ";
    std::string text;
    text.reserve(n + kJapanese.size());
    // The Roman text starts 0xe0, b, c, 0xe3: every third byte comes from the upper half. The
    // Japanese text grows by a phrase at a time and may run past n, hence the extra room reserved.
    for (size_t i = 0; text.size() < n; ++i) {
        if (encoding == 1)
            text += kJapanese;
        else
            text.push_back(static_cast<char>(i % 3 == 0 ? 0xe0 + i % 16 : 'a' + i % 26));
    }
    // Cuts to exactly n bytes. The phrase has 20 bytes and the registered lengths are multiples of
    // 20, so no two-byte character is split; a length of 10001 would end on a lone lead byte.
    text.resize(n);
    return text;
}

const char* CodePageName(int32_t encoding) { return encoding == 1 ? "CP932" : "CP1252"; }

void BM_TranslateSourceText(benchmark::State& state)
{
    const auto n = static_cast<size_t>(state.range(0));
    const auto encoding = static_cast<int32_t>(state.range(1));
    if (Smoke() && n > 100000) {
        state.SkipWithError("smoke run");
        return;
    }
    // The maps are reset before and after the run, so that neither this case nor the next one
    // works with maps left over from another.
    quennet::ResetConversionMaps();
    quennet::SourceTextTranslator translator;
    translator.SetSourceFont(encoding, nullptr);
    translator.SetPredefinedEncoding(encoding);
    const std::string text = SourceText(encoding, n);
    for (auto _ : state) {
        // A new string in each round, so the time includes growing the output, whereas the iconv
        // loop reuses one buffer.
        WideString out;
        benchmark::DoNotOptimize(translator.TranslateToUnicode(reinterpret_cast<const uint8_t*>(text.data()),
                                                               static_cast<int32_t>(text.size()), out));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
    state.SetLabel(CodePageName(encoding));
    quennet::ResetConversionMaps();
}

void BM_IconvSameText(benchmark::State& state)
{
    const auto n = static_cast<size_t>(state.range(0));
    const auto encoding = static_cast<int32_t>(state.range(1));
    if (Smoke() && n > 100000) {
        state.SkipWithError("smoke run");
        return;
    }
    iconv_t cd = iconv_open("UTF-16LE", CodePageName(encoding));
    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("no iconv converter");
        return;
    }
    std::string text = SourceText(encoding, n);
    // In both code pages a source byte yields at most one 16-bit unit, so two bytes for each
    // source byte are enough.
    std::vector<char> out(2 * n + 16);
    for (auto _ : state) {
        // iconv advances the pointers and lowers the counts it is given, so they are set anew each
        // round; otherwise later rounds would find no input left.
        char* in = text.data();
        size_t inLeft = text.size();
        char* o = out.data();
        size_t oLeft = out.size();
        // A call without buffers puts the converter back into its initial state.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(iconv(cd, &in, &inLeft, &o, &oLeft));
        benchmark::DoNotOptimize(o);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
    state.SetLabel(CodePageName(encoding));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    // Six cases for each benchmark. Args must keep the order length, encoding, since the
    // benchmarks read them as range(0) and range(1).
    for (int64_t encoding : {0, 1})
        for (int64_t n : {10000, 100000, 1000000})
            b->Args({n, encoding});
}

BENCHMARK(BM_TranslateSourceText)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IconvSameText)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

} // namespace


// The character-code conversions through the loaded module, one character
// per call as the table editors make them, beside iconv (CP932) doing the
// same one character at a time: every double-byte Shift-JIS code to
// Unicode and back, and the Japanese man pages (package manpages-ja),
// repeated to size, from Unicode to Shift-JIS and back.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICharCodeUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Orientyl/testing/JapaneseText.h"

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times two-way conversion of single characters, the module's utility against iconv, and counts
// how many come back unchanged. Register runs while static objects are initialised and hands the
// benchmark library two functions over the double-byte codes and two over a text of a chosen size.
// The module's pair share one started host through TheHost, while the iconv pair open their own
// descriptors and need no host. Setting VELTRANE_BENCH_SMOKE cuts the inputs down for a quick run.
bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

using orientyl_testing::TextOfSize;

// Lead bytes 0x81-0x9F and 0xE0-0xFC make 60 and trail bytes 0x40-0xFC without 0x7F make 188, so
// the list holds 11280 codes in rising order, unassigned ones included.
std::vector<uint16_t> DoubleByteCodes()
{
    std::vector<uint16_t> codes;
    for (uint32_t lead = 0x81; lead <= 0xFC; ++lead) {
        // In Shift-JIS the bytes 0xA1 to 0xDF are one-byte half-width katakana, so they cannot
        // lead a pair.
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        for (uint32_t trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F)
                codes.push_back(uint16_t(lead << 8 | trail));
    }
    if (Smoke())
        codes.resize(100);
    return codes;
}

// The folder is declared before the host and so is destroyed after it; ok stays false unless every
// start step succeeded.
struct Host {
    Host()
    {
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        // The chain stops at the first failure: an error text from registration skips the load,
        // and a failed load skips StartUp.
        ok = host::RegisterHostParts(host).empty() && host.LoadPlugIn(ORIENTYL_MODULE).ok && host.StartUp().empty();
    }
    ~Host() { host.ShutDown(); }
    win32::TempFolder folder;
    host::PlugInHost host;
    bool ok = false;
};

Host& TheHost()
{
    // Built on the first call and kept until exit, so later benchmarks reuse it. A failed start is
    // kept too and is not tried again.
    static Host h;
    return h;
}

// One character's bytes through an open iconv descriptor; 0 on failure.
uint16_t IconvOne(iconv_t cd, const char* in, size_t inSize, bool toUnicode)
{
    // iconv takes a pointer to non-const input, hence the copy. There is room for four bytes; the
    // callers here pass one or two.
    char source[4];
    std::copy(in, in + inSize, source);
    char target[8];
    char* src = source;
    char* dst = target;
    size_t left = inSize, room = sizeof target;
    // A call without input puts the descriptor back in its initial state, so a failed character
    // leaves nothing behind for the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &left, &dst, &room) == size_t(-1))
        return 0;
    const size_t n = size_t(dst - target);
    if (toUnicode)
        return n == 2 ? uint16_t(uint8_t(target[0]) << 8 | uint8_t(target[1])) : 0;
    // A one-byte result keeps its value and two bytes are joined high first, so 0x82 0xA0 gives
    // 0x82A0.
    return n == 1 ? uint8_t(target[0]) : n == 2 ? uint16_t(uint8_t(target[0]) << 8 | uint8_t(target[1])) : 0;
}

void CodesOurs(benchmark::State& state)
{
    if (!TheHost().ok) {
        state.SkipWithError("no module");
        return;
    }
    Utils<ICharCodeUtils> utils;
    const std::vector<uint16_t> codes = DoubleByteCodes();
    for (auto _ : state) {
        size_t same = 0;
        for (uint16_t code : codes) {
            uint16_t v = code;
            utils->NativeToUnicodeWithScript(v, 1);
            utils->UnicodeToNative(v, 1);
            same += v == code;
        }
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(codes.size()));
}

void CodesIconv(benchmark::State& state)
{
    const std::vector<uint16_t> codes = DoubleByteCodes();
    // Both descriptors are opened before the timed loop, so the loop pays for conversion alone.
    // UTF-16BE fixes the byte order that IconvOne relies on.
    iconv_t in = iconv_open("UTF-16BE", "CP932"), out = iconv_open("CP932", "UTF-16BE");
    for (auto _ : state) {
        size_t same = 0;
        for (uint16_t code : codes) {
            const char bytes[2] = {char(code >> 8), char(code)};
            const uint16_t unit = IconvOne(in, bytes, 2, true);
            const char units[2] = {char(unit >> 8), char(unit)};
            // A code iconv cannot decode gives unit 0 and skips the way back.
            same += unit && IconvOne(out, units, 2, false) == code;
        }
        benchmark::DoNotOptimize(same);
    }
    iconv_close(in);
    iconv_close(out);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(codes.size()));
}

void TextOurs(benchmark::State& state, size_t size)
{
    const std::u16string text = TextOfSize(Smoke() ? 100 : size);
    if (!TheHost().ok || text.empty()) {
        state.SkipWithError("no module or no Japanese text (manpages-ja)");
        return;
    }
    Utils<ICharCodeUtils> utils;
    for (auto _ : state) {
        size_t same = 0;
        for (char16_t c : text) {
            uint16_t v = c;
            utils->UnicodeToNative(v, 1);
            utils->NativeToUnicodeWithScript(v, 1);
            same += v == c;
        }
        benchmark::DoNotOptimize(same);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void TextIconv(benchmark::State& state, size_t size)
{
    const std::u16string text = TextOfSize(Smoke() ? 100 : size);
    if (text.empty()) {
        state.SkipWithError("no Japanese text (manpages-ja)");
        return;
    }
    iconv_t in = iconv_open("UTF-16BE", "CP932"), out = iconv_open("CP932", "UTF-16BE");
    for (auto _ : state) {
        size_t same = 0;
        for (char16_t c : text) {
            const char units[2] = {char(c >> 8), char(c)};
            const uint16_t native = IconvOne(out, units, 2, false);
            const char bytes[2] = {char(native >> 8), char(native)};
            // A one-byte code sits in the low half, so it is passed as bytes + 1 with length 1:
            // 0x41 is stored as {0x00, 0x41}.
            same += native && IconvOne(in, native > 0xFF ? bytes : bytes + 1, native > 0xFF ? 2 : 1, true) == c;
        }
        benchmark::DoNotOptimize(same);
    }
    iconv_close(in);
    iconv_close(out);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void Register()
{
    benchmark::RegisterBenchmark("BM_DoubleByteCodes/all/ours", CodesOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DoubleByteCodes/all/iconv", CodesIconv)->Unit(benchmark::kMillisecond);
    for (size_t size : {size_t(10000), size_t(100000), size_t(1000000)}) {
        const std::string name = "BM_ManPageCharacters/" + std::to_string(size);
        benchmark::RegisterBenchmark((name + "/ours").c_str(), TextOurs, size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/iconv").c_str(), TextIconv, size)->Unit(benchmark::kMillisecond);
    }
}

// The comma expression exists for its side effect: initialising this constant calls Register.
const bool gRegistered = (Register(), true);

} // namespace

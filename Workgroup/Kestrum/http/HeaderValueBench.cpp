// Header text: Base64 both ways and the token scanner over a Digest
// challenge, with bytes processed so rates compare.
#include "Workgroup/Kestrum/http/Base64.h"
#include "Workgroup/Kestrum/http/HttpTokenScanner.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Rates here count the raw bytes going in, while BM_Base64Decode counts Base64 characters, which
// are about a third more for the same data.
void BM_Base64Encode(benchmark::State& state)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)));
    // As 31 is odd, the low byte runs through all 256 values before repeating, so the larger input
    // holds every byte value.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 31);
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrum::Base64Encode(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Arg(64)->Arg(64 << 10);

void BM_Base64Decode(benchmark::State& state)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0x5A);
    // Encoded before the loop, so only decoding is timed. Three bytes of 0x5A make the group
    // "Wlpa", so the text is that group over and over.
    const std::string text = kestrum::Base64Encode(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(kestrum::Base64Decode(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Base64Decode)->Arg(64)->Arg(64 << 10);

void BM_ScanDigestChallenge(benchmark::State& state)
{
    const std::string challenge = "Digest realm=\"workgroup server\", qop=\"auth,auth-int\", "
                                  "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", "
                                  "algorithm=MD5-sess, stale=false";
    // Kept across iterations so the list's capacity is reused; the scanner is built anew each
    // time, so its copy of the challenge is timed too.
    std::vector<kestrum::HttpToken> tokens;
    for (auto _ : state) {
        kestrum::HttpTokenScanner scanner(challenge);
        scanner.Scan(tokens);
        benchmark::DoNotOptimize(tokens.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(challenge.size()));
}
BENCHMARK(BM_ScanDigestChallenge);

} // namespace

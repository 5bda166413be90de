// Reading speed of tagged text: a 10 MB file of short tagged lines and a
// file of 1 MB lines, each read (lines, decoding, tokenizer) by ours and
// beside it converted by iconv alone, the floor any reader of the bytes
// pays.
#include "Plug-ins/Filters/TaggedText/TTLineDriver.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace taggedtext;

// Only the variable's presence counts: set to an empty string or to 0, it still selects the small
// file.
bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

std::string MakeFile(size_t bytes, size_t lineLength)
{
    // The header matches the pieces: the bytes 0xE9 and 0xEF are one Windows-1252 character each,
    // and iconv is opened for that same set.
    std::string out = "<ANSI-WIN>\r\n";
    const std::string pieces[] = {"<ParaStyle:Body>", "Plain words of a story, caf\xe9 and na\xefve. ",
                                  "<cSize:12>", "larger", "<cSize:>", " <cColor:Red>red<cColor:> ",
                                  "<0x2022> a bullet \\<escaped\\> "};
    size_t line = 0;
    // Runs until the size is reached, so the file can pass it by part of a piece or a line end,
    // and its last line may have no line end.
    for (size_t i = 0; out.size() < bytes; ++i) {
        const std::string& p = pieces[i % std::size(pieces)];
        out += p;
        line += p.size();
        // Lines break only between pieces, and a piece holds whole tags, so no tag is split. At
        // length 80 the first line takes five pieces: 16 + 40 + 10 + 6 + 8 = 80.
        if (line >= lineLength) {
            out += "\r\n";
            line = 0;
        }
    }
    return out;
}

class CountingSink : public TTDeliverySink {
public:
    // The answer for unknown tags makes the tokenizer deliver their characters again as text, so
    // the timing would include that work.
    int Deliver(const TTDelivery& d) override
    {
        ++count;
        return d.code == kTTUnknownTag ? kTTInsertAsText : 1;
    }
    size_t count = 0;
};

void Ours(benchmark::State& state, size_t lineLength)
{
    const std::string file = MakeFile(Smoke() ? (1 << 20) : 10u << 20, lineLength);
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    TTHandlerTable handlers;
    handlers.Add({0, ClassID(0x1b03), ZelIID(0x1b06), u"cSize", u"cs", kTTHandlerTextAttribute});
    handlers.Add({0, ClassID(0x1b01), ZelIID(0x1b01), u"cColor", u"cc", kTTHandlerTextAttribute});
    // Tokenizer, converters and error list are made anew in each pass, so no pass profits from
    // buffers grown by the one before; the file and the handler table are shared.
    for (auto _ : state) {
        TTErrorList errors;
        CountingSink sink;
        TTTokenizer tokenizer(sink, &handlers, errors);
        TTConverterHolder converters;
        TTLineDriver driver(tokenizer, errors, converters);
        TTMemorySource source(bytes);
        if (driver.Run(source, DetectHeader(bytes)) != 0)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(sink.count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void Iconv(benchmark::State& state, size_t lineLength)
{
    const std::string file = MakeFile(Smoke() ? (1 << 20) : 10u << 20, lineLength);
    // A Windows-1252 byte becomes at most one UTF-16 unit, so one unit per byte is enough room.
    std::vector<char16_t> out(file.size() + 16);
    iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
    for (auto _ : state) {
        // Puts the descriptor back in its initial state. The pointers and counts below are also
        // set anew, because iconv advances them as it converts.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(file.data());
        size_t inLeft = file.size();
        char* o = reinterpret_cast<char*>(out.data());
        size_t outLeft = out.size() * 2;
        iconv(cd, &in, &inLeft, &o, &outLeft);
        benchmark::DoNotOptimize(out.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

BENCHMARK_CAPTURE(Ours, 10MB, 80)->Name("BM_TaggedTextRead/10MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Iconv, 10MB, 80)->Name("BM_TaggedTextRead/10MB/iconv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, 1MBLines, 1 << 20)->Name("BM_TaggedTextRead/1MBLines/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Iconv, 1MBLines, 1 << 20)->Name("BM_TaggedTextRead/1MBLines/iconv")->Unit(benchmark::kMillisecond);

} // namespace

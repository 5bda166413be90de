// LZW strips of a typical size, a compressible text-like strip and noise,
// through our codec and libtiff's (in a TIFF kept in memory, so its figure
// includes writing or reading a small header).
#include "Legacy/Lzw.h"

#include "Platform/Win32/GlobalMemory.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStrip = 16000;
// Must divide kStrip evenly, as the row count is kStrip / kWidth: 16 rows of 1000 one-byte
// samples.
constexpr uint32_t kWidth = 1000;

std::vector<uint8_t> Strip(bool noise)
{
    std::vector<uint8_t> b;
    // The fixed seed gives the same noise in each run, so figures of separate runs can be
    // compared.
    std::mt19937 rng(5);
    for (int i = 0; b.size() < kStrip; ++i) {
        if (noise) {
            b.push_back(static_cast<uint8_t>(rng()));
        } else {
            // The number runs from 0 to 299 and starts again, so lines differ slightly but share
            // long strings for the dictionary to find.
            for (char c : "scanline " + std::to_string(i % 300) + " of a grey ramp; ")
                b.push_back(static_cast<uint8_t>(c));
        }
    }
    // Text is added a whole line at a time and may overshoot; the surplus is cut here.
    b.resize(kStrip);
    return b;
}

// A TIFF file in memory for libtiff's client procedures.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    uint64_t pos = 0;

    static tmsize_t Read(thandle_t h, void* buf, tmsize_t n)
    {
        auto* f = static_cast<MemoryFile*>(h);
        // A position at or past the end gives 0 bytes; without the test the unsigned subtraction
        // would wrap.
        size_t left = f->pos < f->bytes.size() ? f->bytes.size() - f->pos : 0;
        size_t k = std::min(static_cast<size_t>(n), left);
        std::memcpy(buf, f->bytes.data() + f->pos, k);
        f->pos += k;
        return static_cast<tmsize_t>(k);
    }
    static tmsize_t Write(thandle_t h, void* buf, tmsize_t n)
    {
        auto* f = static_cast<MemoryFile*>(h);
        // Grows the file only for bytes past its end, so a write after seeking back replaces bytes
        // in place.
        if (f->pos + static_cast<uint64_t>(n) > f->bytes.size())
            f->bytes.resize(f->pos + static_cast<uint64_t>(n));
        std::memcpy(f->bytes.data() + f->pos, buf, static_cast<size_t>(n));
        f->pos += static_cast<uint64_t>(n);
        return n;
    }
    static toff_t Seek(thandle_t h, toff_t off, int whence)
    {
        auto* f = static_cast<MemoryFile*>(h);
        f->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? f->pos + off : f->bytes.size() + off;
        return f->pos;
    }
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
    // 0 says that mapping is not available, so libtiff goes through Read and Seek.
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}

    TIFF* Open(const char* mode)
    {
        // Only the position is reset. The bytes stay, which lets a file just written be opened
        // again for reading.
        pos = 0;
        return TIFFClientOpen("memory", mode, this, Read, Write, Seek, Close, Size, Map, Unmap);
    }
};

// Describes an 8-bit grey image whose single strip holds all rows, so strip 0 is the whole input.
// The fields must be set before the strip is written. The caller closes the result, and the file
// must outlive it.
TIFF* StartStrip(MemoryFile& file)
{
    // Clearing keeps the vector's capacity, so later rounds of a benchmark seldom pay for growing
    // it.
    file.bytes.clear();
    TIFF* tif = file.Open("w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kStrip / kWidth);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kStrip / kWidth);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    return tif;
}

void BM_LzwCompress_ours(benchmark::State& state)
{
    auto data = Strip(state.range(0) != 0);
    HGLOBAL32 ctx = 0, out = 0;
    // Opened once outside the timed loop. Each LzwCmStrip call clears the dictionary itself, so
    // the same blocks serve every round.
    if (LzwCmOpen(&ctx, kStrip, &out)) {
        state.SkipWithError("open failed");
        return;
    }
    uint32_t size = 0;
    for (auto _ : state) {
        if (LzwCmStrip(ctx, kStrip, data.data(), &size))
            state.SkipWithError("compress failed");
        benchmark::DoNotOptimize(size);
    }
    // Counts uncompressed bytes in all four benchmarks, so their rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStrip);
    LzwCmClose(ctx);
}

void BM_LzwCompress_libtiff(benchmark::State& state)
{
    auto data = Strip(state.range(0) != 0);
    MemoryFile file;
    for (auto _ : state) {
        TIFF* tif = StartStrip(file);
        if (!tif || TIFFWriteEncodedStrip(tif, 0, data.data(), kStrip) < 0)
            state.SkipWithError("libtiff failed");
        TIFFClose(tif);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStrip);
}

void BM_LzwDecompress_ours(benchmark::State& state)
{
    auto data = Strip(state.range(0) != 0);
    HGLOBAL32 ctx = 0, out = 0, table = 0, codes = 0;
    uint32_t size = 0;
    // The order matters: the strip must be compressed before its size can set the code count. A
    // code takes at least 9 bits, so 900 bytes hold at most 800 codes, and the request is for 801.
    if (LzwCmOpen(&ctx, kStrip, &out) || LzwCmStrip(ctx, kStrip, data.data(), &size) ||
        LzwDeOpen(size * 8 / 9 + 1, &table, &codes)) {
        state.SkipWithError("setup failed");
        return;
    }
    HGLOBAL32 result = win32::GlobalAlloc(win32::GMEM_MOVEABLE, kStrip);
    for (auto _ : state) {
        // The compressor's own output block is the input here, so its context has to stay open
        // until the loop ends.
        if (LzwDeChunk(out, size, codes, table, kStrip, result))
            state.SkipWithError("decompress failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStrip);
    win32::GlobalFree(result);
    LzwDeClose(table, codes);
    LzwCmClose(ctx);
}

void BM_LzwDecompress_libtiff(benchmark::State& state)
{
    auto data = Strip(state.range(0) != 0);
    MemoryFile file;
    TIFF* tif = StartStrip(file);
    // Written once, before timing starts; closing the file completes its directory, which the
    // reads below need.
    TIFFWriteEncodedStrip(tif, 0, data.data(), kStrip);
    TIFFClose(tif);
    std::vector<uint8_t> back(kStrip);
    for (auto _ : state) {
        tif = file.Open("r");
        if (!tif || TIFFReadEncodedStrip(tif, 0, back.data(), kStrip) != kStrip)
            state.SkipWithError("libtiff failed");
        TIFFClose(tif);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStrip);
}

// Argument 0 selects the text-like strip and 1 the noise.
BENCHMARK(BM_LzwCompress_ours)->Arg(0)->Arg(1)->ArgName("noise");
BENCHMARK(BM_LzwCompress_libtiff)->Arg(0)->Arg(1)->ArgName("noise");
BENCHMARK(BM_LzwDecompress_ours)->Arg(0)->Arg(1)->ArgName("noise");
BENCHMARK(BM_LzwDecompress_libtiff)->Arg(0)->Arg(1)->ArgName("noise");

} // namespace

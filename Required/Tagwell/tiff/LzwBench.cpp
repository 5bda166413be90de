// LZW decode and encode of one large image in 16-row strips, ours beside
// libtiff on the same bytes: BM_LzwDecode/6MP/ours reads the whole file
// through our library as libtiff's TIFFReadEncodedStrip does through its own;
// BM_LzwEncode/6MP/ours codes the strips as libtiff writes them into a file
// in memory. The run ends with our time over libtiff's (BenchRatioMain.cpp).
#include "Required/Tagwell/tiff/testsupport/TiffDecode.h"

#include "Required/Tagwell/tiff/Lzw.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Times LZW decoding and encoding of one generated RGB image through this library and through
// libtiff. Pixels() builds the image once, and LzwFile() has libtiff compress it once into a byte
// vector that both decode benchmarks read. libtiff does its file I/O through the Mem* callbacks,
// which work on a MemFile, a growing byte buffer with a position. The encode benchmarks both start
// from Pixels(): ours codes strip by strip into a scratch buffer, while libtiff writes a complete
// file.
constexpr uint32_t kWidth = 2048, kHeight = 1536, kRowsPerStrip = 16;
// 2048 * 3 = 6144 bytes a row, so a strip of 16 rows is 98304 bytes and the image 96 strips. The
// strip loops divide kHeight by kRowsPerStrip without rounding up, so the height must stay a
// multiple of 16.
constexpr uint64_t kRowBytes = uint64_t(kWidth) * 3;

// A photograph-like RGB image: smooth gradients with noise.
const std::vector<uint8_t>& Pixels()
{
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> p(kRowBytes * kHeight);
        uint32_t seed = 12345;
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                // The fixed seed and the wrapping 32-bit arithmetic give the same image on every
                // run, so times and ratios stay comparable.
                seed = seed * 1103515245u + 12345u;
                // Three bits from the upper half, as the low bits of such a generator repeat after
                // short periods; the noise runs from -3 to 4.
                const int noise = int((seed >> 16) & 7) - 3;
                uint8_t* px = &p[y * kRowBytes + x * 3];
                px[0] = uint8_t(std::clamp(int(128 + 100 * std::sin(x / 97.0)) + noise, 0, 255));
                // The clamp matters at both ends: the top row can reach 0 - 3, the bottom row 254
                // + 4.
                px[1] = uint8_t(std::clamp(int(y * 255 / kHeight) + noise, 0, 255));
                // Squares of 64 by 64 pixels at levels 0, 64, 128 or 192: x = 64, y = 0 gives 64,
                // and x = y = 64 gives 0.
                px[2] = uint8_t(std::clamp(int((x ^ y) & 0xC0) + noise, 0, 255));
            }
        return p;
    }();
    return pixels;
}

// libtiff over a memory buffer.
struct MemFile {
    std::vector<uint8_t> bytes;
    uint64_t pos = 0;
};

tsize_t MemRead(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* m = static_cast<MemFile*>(h);
    // A read at or past the end returns 0 bytes, and one that crosses the end returns the shorter
    // count.
    const uint64_t have = m->pos < m->bytes.size() ? std::min<uint64_t>(uint64_t(n), m->bytes.size() - m->pos) : 0;
    std::memcpy(buf, m->bytes.data() + m->pos, have);
    m->pos += have;
    return tsize_t(have);
}

tsize_t MemWrite(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* m = static_cast<MemFile*>(h);
    // The buffer grows only when a write passes its end, so libtiff can go back and patch an
    // offset without changing the size.
    if (m->pos + uint64_t(n) > m->bytes.size())
        m->bytes.resize(m->pos + uint64_t(n));
    std::memcpy(m->bytes.data() + m->pos, buf, size_t(n));
    m->pos += uint64_t(n);
    return n;
}

toff_t MemSeek(thandle_t h, toff_t off, int whence)
{
    auto* m = static_cast<MemFile*>(h);
    // off is unsigned: a negative distance arrives wrapped, and the wrapping addition still lands
    // on the right position.
    m->pos = whence == SEEK_SET ? off : whence == SEEK_CUR ? m->pos + off : m->bytes.size() + off;
    return m->pos;
}

int MemClose(thandle_t)
{
    // Nothing to release: the caller owns the MemFile and reads its bytes after TIFFClose.
    return 0;
}

toff_t MemSize(thandle_t h)
{
    return static_cast<MemFile*>(h)->bytes.size();
}

int MemMap(thandle_t, tdata_t*, toff_t*)
{
    // 0 reports that no mapping is available, so libtiff reads through MemRead.
    return 0;
}

void MemUnmap(thandle_t, tdata_t, toff_t) {}

TIFF* OpenMem(MemFile& m, const char* mode)
{
    // The handle is the address of m, so m must outlive the returned TIFF.
    return TIFFClientOpen("mem", mode, &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
}

// The image written as LZW strips by libtiff.
void WriteWithLibtiff(MemFile& m)
{
    m.bytes.reserve(Pixels().size() + (1u << 20)); // growth is not the codec's time
    TIFF* t = OpenMem(m, "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // No predictor is set, so libtiff's codec sees the plain pixel bytes, the same input
    // BM_LzwEncode_ours passes to LzwEncodeStrip.
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    const std::vector<uint8_t>& p = Pixels();
    for (uint32_t s = 0; s < kHeight / kRowsPerStrip; ++s)
        TIFFWriteEncodedStrip(t, s, const_cast<uint8_t*>(&p[s * kRowsPerStrip * kRowBytes]),
                              tsize_t(kRowsPerStrip * kRowBytes));
    // Closing writes the directory; until then the buffer is not a complete TIFF.
    TIFFClose(t);
}

const std::vector<uint8_t>& LzwFile()
{
    static const std::vector<uint8_t> file = [] {
        MemFile m;
        WriteWithLibtiff(m);
        return m.bytes;
    }();
    return file;
}

void BM_LzwDecode_ours(benchmark::State& state)
{
    // Fetched before the loop, so building the image and compressing it are not timed.
    const std::vector<uint8_t>& file = LzwFile();
    tagwell::tiff::ConversionOptions keep;
    keep.keepBits = 1;
    for (auto _ : state) {
        tagwell::tiff::testing::DecodedImage d = tagwell::tiff::testing::DecodeTiff(file, keep);
        if (d.error)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(d.tiles.data());
    }
    // The rate counts uncompressed bytes in the four benchmarks, so their throughputs compare
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Pixels().size()));
}

void BM_LzwDecode_libtiff(benchmark::State& state)
{
    std::vector<uint8_t> strip(kRowsPerStrip * kRowBytes);
    for (auto _ : state) {
        // A fresh copy at position 0 for each iteration; the copy and the reading of the directory
        // are part of the time.
        MemFile m{LzwFile(), 0};
        TIFF* t = OpenMem(m, "r");
        for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s)
            if (TIFFReadEncodedStrip(t, s, strip.data(), tsize_t(strip.size())) < 0)
                state.SkipWithError("libtiff decode failed");
        TIFFClose(t);
        benchmark::DoNotOptimize(strip.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Pixels().size()));
}

void BM_LzwEncode_ours(benchmark::State& state)
{
    const std::vector<uint8_t>& p = Pixels();
    const uint64_t stripBytes = kRowsPerStrip * kRowBytes;
    // One state serves all strips: LzwEncodeStrip empties the dictionary itself at its start,
    // mostly by moving the epoch.
    std::unique_ptr<tagwell::tiff::LzwEncodeState, void (*)(tagwell::tiff::LzwEncodeState*)> enc(
        tagwell::tiff::LzwNewEncodeState(), tagwell::tiff::LzwFreeEncodeState);
    // Room for one strip, which the next one overwrites: 138366 bytes for 98304 of input.
    std::vector<uint8_t> out(tagwell::tiff::LzwWorstCase(stripBytes));
    uint64_t total = 0;
    for (auto _ : state) {
        for (uint32_t s = 0; s < kHeight / kRowsPerStrip; ++s) {
            uint64_t length;
            // On an error length is set to 0, so the sum below stays valid.
            if (tagwell::tiff::LzwEncodeStrip(*enc, stripBytes, &p[s * stripBytes], out.data(), out.size(), &length))
                state.SkipWithError("encode failed");
            total += length;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.size()));
    // Uncompressed over compressed size across the iterations; the 1 avoids a division by zero
    // when nothing was coded.
    state.counters["ratio"] = double(p.size()) * double(state.iterations()) / double(total ? total : 1);
}

void BM_LzwEncode_libtiff(benchmark::State& state)
{
    const std::vector<uint8_t>& p = Pixels();
    uint64_t total = 0;
    for (auto _ : state) {
        MemFile m;
        WriteWithLibtiff(m);
        // This is the whole file, so header and directory count in the ratio, unlike in ours.
        total += m.bytes.size();
        benchmark::DoNotOptimize(m.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.size()));
    state.counters["ratio"] = double(p.size()) * double(state.iterations()) / double(total ? total : 1);
}

} // namespace

BENCHMARK(BM_LzwDecode_ours)->Name("BM_LzwDecode/6MP/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwDecode_libtiff)->Name("BM_LzwDecode/6MP/libtiff")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwEncode_ours)->Name("BM_LzwEncode/6MP/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzwEncode_libtiff)->Name("BM_LzwEncode/6MP/libtiff")->Unit(benchmark::kMillisecond);

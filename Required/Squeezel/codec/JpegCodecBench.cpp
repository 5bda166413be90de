// Decode and encode of a 6000 x 4000 RGB image at 4:2:0 and 4:4:4, ours
// beside libjpeg-turbo in one run, with the same settings on both sides: fast
// integer DCT, no fancy upsampling, the standard tables, no restart markers,
// RGB in and out, quality 90 (our QFactor 0.2). libjpeg-turbo runs twice: as
// linked (its vector code) and as a second copy of its static library with
// every symbol renamed, initialised under JSIMD_FORCENONE=1 (its plain code).
// Ours runs on its best path, forced onto its plain path, and with extended
// precision, which the decoder and encoder services ask for. The run ends
// with our time over each reference's (BenchRatioMain.cpp).
#include "Required/Squeezel/codec/JpegDecodeFilter.h"
#include "Required/Squeezel/codec/JpegEncodeFilter.h"
#include "Required/Squeezel/codec/JpegMemoryStreams.h"
#include "Required/Squeezel/codec/JpegSimdPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

// The renamed copy of the reference (see CMakeLists.txt).
#define SCALAR_PEER(name) extern "C" decltype(name) scalarpeer_##name;
// decltype of a function name is its function type, so each line declares the renamed function
// with the signature jpeglib.h gives the original. The list has jpeg_CreateCompress and
// jpeg_CreateDecompress because jpeg_create_compress and jpeg_create_decompress are macros around
// them.
SCALAR_PEER(jpeg_std_error)
SCALAR_PEER(jpeg_CreateCompress)
SCALAR_PEER(jpeg_mem_dest)
SCALAR_PEER(jpeg_set_defaults)
SCALAR_PEER(jpeg_set_quality)
SCALAR_PEER(jpeg_start_compress)
SCALAR_PEER(jpeg_write_scanlines)
SCALAR_PEER(jpeg_finish_compress)
SCALAR_PEER(jpeg_destroy_compress)
SCALAR_PEER(jpeg_CreateDecompress)
SCALAR_PEER(jpeg_mem_src)
SCALAR_PEER(jpeg_read_header)
SCALAR_PEER(jpeg_start_decompress)
SCALAR_PEER(jpeg_read_scanlines)
SCALAR_PEER(jpeg_finish_decompress)
SCALAR_PEER(jpeg_destroy_decompress)
#undef SCALAR_PEER

namespace {

using namespace squeezel;
using test::Bytes;

// One copy of the reference library.
struct Turbo {
    decltype(&jpeg_std_error) stdError;
    decltype(&jpeg_CreateCompress) createCompress;
    decltype(&jpeg_mem_dest) memDest;
    decltype(&jpeg_set_defaults) setDefaults;
    decltype(&jpeg_set_quality) setQuality;
    decltype(&jpeg_start_compress) startCompress;
    decltype(&jpeg_write_scanlines) writeScanlines;
    decltype(&jpeg_finish_compress) finishCompress;
    decltype(&jpeg_destroy_compress) destroyCompress;
    decltype(&jpeg_CreateDecompress) createDecompress;
    decltype(&jpeg_mem_src) memSrc;
    decltype(&jpeg_read_header) readHeader;
    decltype(&jpeg_start_decompress) startDecompress;
    decltype(&jpeg_read_scanlines) readScanlines;
    decltype(&jpeg_finish_decompress) finishDecompress;
    decltype(&jpeg_destroy_decompress) destroyDecompress;
};

// The entries are positional and must follow the member order of Turbo. The compiler cannot catch
// every slip: jpeg_set_defaults, jpeg_finish_compress and jpeg_destroy_compress share one type, so
// two of them swapped would still build.
#define TURBO_TABLE(p)                                                                                                 \
    Turbo                                                                                                              \
    {                                                                                                                  \
        p##jpeg_std_error, p##jpeg_CreateCompress, p##jpeg_mem_dest, p##jpeg_set_defaults, p##jpeg_set_quality,       \
            p##jpeg_start_compress, p##jpeg_write_scanlines, p##jpeg_finish_compress, p##jpeg_destroy_compress,        \
            p##jpeg_CreateDecompress, p##jpeg_mem_src, p##jpeg_read_header, p##jpeg_start_decompress,                  \
            p##jpeg_read_scanlines, p##jpeg_finish_decompress, p##jpeg_destroy_decompress                              \
    }
const Turbo kTurboVector = TURBO_TABLE();
const Turbo kTurboScalar = TURBO_TABLE(scalarpeer_);
#undef TURBO_TABLE

constexpr int kQuality = 90;
// At quality 90 libjpeg scales the base tables to 200 - 2 * 90 = 20 percent, hence 0.2.
constexpr float kQFactor = 0.2f; // the base tables at a fifth: the quantisers of quality 90

// Being set is enough, whatever the value, so setting the variable to 0 also selects the small
// image. The picture and the JPEG streams are cached, so it must not change during a run.
bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }
int Width() { return Smoke() ? 600 : 6000; }
int Height() { return Smoke() ? 400 : 4000; }
// At full size this is 6000 * 4000 * 3 = 72,000,000 bytes, which also fits the int32_t counts that
// Read and Write take.
size_t PictureBytes() { return static_cast<size_t>(Width()) * Height() * 3; }

// Smooth gradients with edges and fine noise.
const Bytes& Picture()
{
    static const Bytes picture = [] {
        const int w = Width(), h = Height();
        Bytes p(PictureBytes());
        unsigned r = 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    // The fixed seed and wrapping unsigned arithmetic give the same picture on
                    // every run. The top four bits, r >> 28, are the noise, 0 to 15. The first r
                    // is 1103527590, so the first sample of the picture is 4.
                    r = r * 1103515245u + 12345u;
                    p[(static_cast<size_t>(y) * w + x) * 3 + c]
                        = static_cast<uint8_t>((x / 7 + y / 5 + c * 80 + ((x ^ y) & 15) + (r >> 28)) & 255);
                }
        return p;
    }();
    return picture;
}

Bytes TurboEncode(const Turbo& t, const Bytes& picture, int width, int height, bool subsample, J_DCT_METHOD method)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager must be in place before createCompress, which reports a mismatch of
    // library version or struct size through it.
    cinfo.err = t.stdError(&jerr);
    t.createCompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the output itself and grows it as
    // needed. out and size are final after finishCompress, so the bytes are copied after that
    // call, and the buffer is then released with free.
    t.memDest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // setDefaults needs the input colour space, and it resets quality, DCT method and sampling
    // factors, so those settings have to come after it.
    t.setDefaults(&cinfo);
    t.setQuality(&cinfo, kQuality, TRUE);
    cinfo.dct_method = method;
    // The defaults for YCbCr give component 0 the factors 2 x 2, which is 4:2:0; setting every
    // factor to 1 gives 4:4:4.
    if (!subsample)
        for (int c = 0; c < 3; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    t.startCompress(&cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // The library advances next_scanline as rows are written. The const_cast is there because the
    // interface takes non-const rows, although the compressor only reads them.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.data() + cinfo.next_scanline * rowBytes);
        t.writeScanlines(&cinfo, &row, 1);
    }
    t.finishCompress(&cinfo);
    Bytes result(out, out + size);
    t.destroyCompress(&cinfo);
    std::free(out);
    return result;
}

const Bytes& Jpeg(bool subsample)
{
    // Both streams are built on the first call, whichever one is asked for, and our decoder and
    // the reference get the same bytes. The decode benchmarks call this before their timing loops,
    // so this encoding is not measured.
    static const Bytes j420 = TurboEncode(kTurboVector, Picture(), Width(), Height(), true, JDCT_ISLOW);
    static const Bytes j444 = TurboEncode(kTurboVector, Picture(), Width(), Height(), false, JDCT_ISLOW);
    return subsample ? j420 : j444;
}

// Makes each copy of the reference fix its vector choice, which it reads
// from the environment once, at its first image.
void SettleTurboPaths()
{
    // A JSIMD_FORCENONE inherited from the shell would put the vector copy on its plain code too.
    // That copy has to settle before setenv, and the renamed one while the variable is set.
    unsetenv("JSIMD_FORCENONE");
    const Bytes small(16 * 16 * 3, 128);
    auto settle = [&](const Turbo& t) { TurboEncode(t, small, 16, 16, true, JDCT_ISLOW); };
    settle(kTurboVector);
    setenv("JSIMD_FORCENONE", "1", 1);
    settle(kTurboScalar);
    unsetenv("JSIMD_FORCENONE");
}

// Our filters on a forced path for the length of one benchmark.
class OnPath {
public:
    explicit OnPath(bool plain)
        : m_plain(plain)
    {
        if (plain) {
            const simd::Path path{"plain", 0};
            simd::ForcePath(&path);
        }
    }
    // As a destructor this also covers the early exit after an error, so a forced path does not
    // carry over into the next benchmark.
    ~OnPath()
    {
        if (m_plain)
            simd::ForcePath(nullptr);
    }

private:
    bool m_plain;
};

// kExtended does not force a path: it differs from kBest by extendedPrecision alone.
enum Variant { kBest = 0, kPlain = 1, kExtended = 2 };

void DecodeOurs(benchmark::State& state, bool subsample, Variant variant)
{
    const Bytes& jpeg = Jpeg(subsample);
    Bytes out(PictureBytes());
    std::vector<uint8_t> buffer(65536);
    OnPath path(variant == kPlain);
    for (auto _ : state) {
        // Reading uses the source up, so source, stream and filter are set up anew in each round,
        // and their cost is part of the measured time.
        test::MemorySource source(jpeg);
        Stm src;
        InitAppStm(src, &source, buffer.data(), static_cast<int32_t>(buffer.size()), false);
        DCTDecodeParams params;
        params.extendedPrecision = variant == kExtended ? 1 : 0;
        DCTDecodeInfo info;
        Stm* filter = DCTDecodeOpen(&src, &params, &info, nullptr, nullptr);
        if (!filter
            || filter->procedures->Read(out.data(), 1, static_cast<int32_t>(out.size()), filter)
                != static_cast<int32_t>(out.size())) {
            // SkipWithError does not leave the loop by itself; the break after it does.
            state.SkipWithError("decode failed");
            break;
        }
        filter->procedures->Close(filter);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts decoded RGB bytes, not JPEG bytes, which puts both libraries and both
    // samplings on one scale.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

void DecodeTurbo(benchmark::State& state, bool subsample, const Turbo& t)
{
    const Bytes& jpeg = Jpeg(subsample);
    Bytes out(PictureBytes());
    const size_t rowBytes = static_cast<size_t>(Width()) * 3;
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = t.stdError(&jerr);
        t.createDecompress(&cinfo, JPEG_LIB_VERSION, sizeof cinfo);
        t.memSrc(&cinfo, jpeg.data(), jpeg.size());
        t.readHeader(&cinfo, TRUE);
        // readHeader fills in default output settings, so these changes belong after it, and
        // before startDecompress, which acts on them.
        cinfo.out_color_space = JCS_RGB;
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
        t.startDecompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = out.data() + cinfo.output_scanline * rowBytes;
            t.readScanlines(&cinfo, &row, 1);
        }
        t.finishDecompress(&cinfo);
        t.destroyDecompress(&cinfo);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

void EncodeOurs(benchmark::State& state, bool subsample, Variant variant)
{
    const Bytes& picture = Picture();
    std::vector<uint8_t> buffer(65536);
    OnPath path(variant == kPlain);
    size_t written = 0;
    for (auto _ : state) {
        test::MemoryTarget target;
        // Room for a quarter of the picture, 18,000,000 bytes at full size, keeps the vector from
        // growing inside the timed work as long as the stream fits.
        target.bytes.reserve(picture.size() / 4);
        Stm out;
        InitAppStm(out, &target, buffer.data(), static_cast<int32_t>(buffer.size()), true);
        DCTEncodeParams params;
        params.width = static_cast<uint16_t>(Width());
        params.height = static_cast<uint16_t>(Height());
        params.components = 3;
        params.colourTransform = 1;
        params.qFactor = kQFactor;
        params.noRestartMarkers = 1;
        params.extendedPrecision = variant == kExtended ? 1 : 0;
        if (subsample) {
            params.h[0] = params.v[0] = 2;
            params.h[1] = params.v[1] = params.h[2] = params.v[2] = 1;
        }
        Stm* filter = DCTEncodeOpen(&out, &params, nullptr, nullptr);
        if (!filter
            || filter->procedures->Write(picture.data(), 1, static_cast<int32_t>(picture.size()), filter)
                != static_cast<int32_t>(picture.size())
            || filter->procedures->Close(filter) != 0) {
            state.SkipWithError("encode failed");
            break;
        }
        // Closing the filter leaves the stream below it open. That stream's own Close hands the
        // bytes still in its buffer to the target, so the size is read after it.
        out.procedures->Close(&out);
        written = target.bytes.size();
        benchmark::DoNotOptimize(target.bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.size()));
    // The size reported beside the time tells whether two encoders being compared produced about
    // the same amount of data.
    state.counters["jpeg_bytes"] = static_cast<double>(written);
}

void EncodeTurbo(benchmark::State& state, bool subsample, const Turbo& t)
{
    const Bytes& picture = Picture();
    size_t written = 0;
    for (auto _ : state) {
        Bytes jpeg = TurboEncode(t, picture, Width(), Height(), subsample, JDCT_IFAST);
        written = jpeg.size();
        benchmark::DoNotOptimize(jpeg.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.size()));
    state.counters["jpeg_bytes"] = static_cast<double>(written);
}

// The initialiser runs for its side effects during static initialisation, and its value carries
// nothing. SettleTurboPaths comes first, because an encode before it would let a copy of the
// reference choose its code under whatever environment it finds.
const int kRegistered = [] {
    SettleTurboPaths();
    const std::string size = Smoke() ? "600x400" : "6000x4000";
    for (bool subsample : {true, false}) {
        const std::string sampling = subsample ? "420-" : "444-";
        const std::string decode = "BM_JpegDecode/" + sampling + size + "/";
        const std::string encode = "BM_JpegEncode/" + sampling + size + "/";
        auto reg = [](const std::string& name, auto fn) {
            benchmark::RegisterBenchmark(name.c_str(), fn)->Unit(benchmark::kMillisecond);
        };
        // The lambdas hold subsample by value because they run after registration, when the loop
        // variable is gone.
        reg(decode + "ours", [=](benchmark::State& s) { DecodeOurs(s, subsample, kBest); });
        reg(decode + "ours-plain", [=](benchmark::State& s) { DecodeOurs(s, subsample, kPlain); });
        reg(decode + "ours-extended", [=](benchmark::State& s) { DecodeOurs(s, subsample, kExtended); });
        reg(decode + "libjpeg-turbo", [=](benchmark::State& s) { DecodeTurbo(s, subsample, kTurboVector); });
        reg(decode + "libjpeg-turbo-scalar", [=](benchmark::State& s) { DecodeTurbo(s, subsample, kTurboScalar); });
        reg(encode + "ours", [=](benchmark::State& s) { EncodeOurs(s, subsample, kBest); });
        reg(encode + "ours-plain", [=](benchmark::State& s) { EncodeOurs(s, subsample, kPlain); });
        if (!subsample) // the encoder service: every factor 1, extended precision
            reg(encode + "ours-extended", [=](benchmark::State& s) { EncodeOurs(s, subsample, kExtended); });
        reg(encode + "libjpeg-turbo", [=](benchmark::State& s) { EncodeTurbo(s, subsample, kTurboVector); });
        reg(encode + "libjpeg-turbo-scalar", [=](benchmark::State& s) { EncodeTurbo(s, subsample, kTurboScalar); });
    }
    // No path is forced at this point, so the name recorded belongs to "ours", not to
    // "ours-plain".
    benchmark::AddCustomContext("ours", simd::ActivePath().name);
    return 0;
}();

} // namespace

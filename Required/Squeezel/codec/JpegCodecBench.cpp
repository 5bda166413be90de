// Decode and encode of a 24-megapixel image, ours beside libjpeg-turbo with the
// same settings: fast integer DCT, no fancy upsampling, SIMD off
// (JSIMD_FORCENONE), baseline with the standard tables, 4:4:4 on encode and
// 4:2:0 on decode, RGB in and out. bench_ratios.py turns the JSON into ratios.
#include "Required/Squeezel/codec/JpegDecodeFilter.h"
#include "Required/Squeezel/codec/JpegEncodeFilter.h"
#include "Required/Squeezel/codec/JpegMemoryStreams.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace {

using namespace squeezel;
using test::Bytes;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const Bytes& Picture()
{
    static const Bytes picture = [] {
        Bytes p(static_cast<size_t>(kWidth) * kHeight * 3);
        unsigned r = 1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    r = r * 1103515245u + 12345u;
                    p[(static_cast<size_t>(y) * kWidth + x) * 3 + c]
                        = static_cast<uint8_t>((x / 7 + y / 5 + c * 80 + ((x ^ y) & 15) + (r >> 28)) & 255);
                }
        return p;
    }();
    return picture;
}

Bytes TurboEncode(const Bytes& picture, int quality, bool subsample)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_IFAST;
    if (!subsample)
        for (int c = 0; c < 3; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.data() + static_cast<size_t>(cinfo.next_scanline) * kWidth * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes result(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return result;
}

const Bytes& Jpeg420()
{
    static const Bytes jpeg = TurboEncode(Picture(), 75, true);
    return jpeg;
}

using test::MemorySource;
using test::MemoryTarget;

void BM_JpegDecode_Ours(benchmark::State& state)
{
    const Bytes& jpeg = Jpeg420();
    Bytes out(static_cast<size_t>(kWidth) * kHeight * 3);
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) {
        MemorySource source(jpeg);
        Stm src;
        InitAppStm(src, &source, buffer.data(), static_cast<int32_t>(buffer.size()), false);
        DCTDecodeInfo info;
        Stm* filter = DCTDecodeOpen(&src, nullptr, &info, nullptr, nullptr);
        if (!filter
            || filter->procedures->Read(out.data(), 1, static_cast<int32_t>(out.size()), filter)
                != static_cast<int32_t>(out.size())) {
            state.SkipWithError("decode failed");
            break;
        }
        filter->procedures->Close(filter);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

void BM_JpegDecode_Turbo(benchmark::State& state)
{
    const Bytes& jpeg = Jpeg420();
    Bytes out(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = out.data() + static_cast<size_t>(cinfo.output_scanline) * kWidth * 3;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

void BM_JpegEncode_Ours(benchmark::State& state)
{
    const Bytes& picture = Picture();
    std::vector<uint8_t> buffer(65536);
    for (auto _ : state) {
        MemoryTarget target;
        target.bytes.reserve(picture.size() / 4);
        Stm out;
        InitAppStm(out, &target, buffer.data(), static_cast<int32_t>(buffer.size()), true);
        DCTEncodeParams params;
        params.width = kWidth;
        params.height = kHeight;
        params.components = 3;
        params.colourTransform = 1;
        params.qFactor = 1.0f; // the base tables, as quality 50 scales Annex K's
        params.noRestartMarkers = 1;
        params.extendedPrecision = static_cast<uint8_t>(state.range(0));
        Stm* filter = DCTEncodeOpen(&out, &params, nullptr, nullptr);
        if (!filter
            || filter->procedures->Write(picture.data(), 1, static_cast<int32_t>(picture.size()), filter)
                != static_cast<int32_t>(picture.size())
            || filter->procedures->Close(filter) != 0) {
            state.SkipWithError("encode failed");
            break;
        }
        out.procedures->Close(&out);
        benchmark::DoNotOptimize(target.bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.size()));
}

void BM_JpegEncode_Turbo(benchmark::State& state)
{
    const Bytes& picture = Picture();
    for (auto _ : state) {
        Bytes jpeg = TurboEncode(picture, 50, false);
        benchmark::DoNotOptimize(jpeg.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.size()));
}

// Names by backend: BM_JpegDecode/24MP/ours, BM_JpegDecode/24MP/libjpeg-turbo.
const int kRegistered = [] {
    setenv("JSIMD_FORCENONE", "1", 1); // before libjpeg-turbo first looks
    benchmark::RegisterBenchmark("BM_JpegDecode/24MP/ours", BM_JpegDecode_Ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_JpegDecode/24MP/libjpeg-turbo", BM_JpegDecode_Turbo)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_JpegEncode/24MP/ours", BM_JpegEncode_Ours)->Arg(0)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_JpegEncode/24MP/ours-extended", BM_JpegEncode_Ours)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_JpegEncode/24MP/libjpeg-turbo", BM_JpegEncode_Turbo)
        ->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace

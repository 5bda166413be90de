// Test support: temp folders, the reference tools and djpeg's library, PNM
// files, and running our filters over memory.
#pragma once

#include "Required/Squeezel/codec/JpegDecodeFilter.h"
#include "Required/Squeezel/codec/JpegEncodeFilter.h"
#include "Required/Squeezel/codec/JpegMemoryStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace squeezel::test {

using Bytes = std::vector<uint8_t>;

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "squeezel-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The 8 x 8 sample blocks at the 16-bit forward transform's extremes: for
// each frequency (u, v) and sign, 255 where the basis function has that sign
// and 0 elsewhere, which drives the coefficient to its largest magnitude;
// each row pattern repeated down the block and each column pattern along it,
// which drive the rows' pass; and the flat blocks 0 and 255.
inline std::vector<Bytes> ExtremeSampleBlocks()
{
    std::vector<Bytes> blocks{Bytes(64, 0), Bytes(64, 255)};
    auto basis = [](int u, int x) { return std::cos((2 * x + 1) * u * 3.14159265358979323846 / 16); };
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v)
            for (int sign : {1, -1}) {
                Bytes both(64), rows(64), columns(64);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        both[y * 8 + x] = sign * basis(u, x) * basis(v, y) > 0 ? 255 : 0;
                        rows[y * 8 + x] = sign * basis(u, x) > 0 ? 255 : 0;
                        columns[y * 8 + x] = sign * basis(v, y) > 0 ? 255 : 0;
                    }
                blocks.push_back(both);
                if (v == 0)
                    blocks.push_back(rows);
                if (u == 0)
                    blocks.push_back(columns);
            }
    return blocks;
}

inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command; answers its exit status.
inline int Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    Bytes pixels;
};

// Smooth gradients with some texture: JPEG-friendly, but every channel varies.
inline Image MakeImage(int width, int height, int channels, unsigned seed = 1)
{
    Image image{width, height, channels, Bytes(static_cast<size_t>(width) * height * channels)};
    unsigned r = seed;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                r = r * 1103515245u + 12345u;
                int v = (x * (3 + c) + y * (5 - c) + c * 60) % 256;
                v = (v + static_cast<int>((r >> 16) % 9) - 4 + 256) % 256;
                if (((x / 16) + (y / 16) + c) % 3 == 0)
                    v = 255 - v;
                image.pixels[(static_cast<size_t>(y) * width + x) * channels + c] = static_cast<uint8_t>(v);
            }
    return image;
}

inline void WritePnm(const std::string& path, const Image& image)
{
    std::ofstream out(path, std::ios::binary);
    out << (image.channels == 1 ? "P5" : "P6") << "\n" << image.width << " " << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
}

inline Image ReadPnm(const std::string& path)
{
    Image image;
    Bytes bytes = ReadFile(path);
    size_t pos = 0;
    auto token = [&] {
        while (pos < bytes.size() && (isspace(bytes[pos]) || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                while (pos < bytes.size() && bytes[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
        std::string t;
        while (pos < bytes.size() && !isspace(bytes[pos]))
            t += static_cast<char>(bytes[pos++]);
        return t;
    };
    std::string magic = token();
    if (magic != "P5" && magic != "P6")
        return image;
    image.channels = magic == "P5" ? 1 : 3;
    image.width = std::stoi(token());
    image.height = std::stoi(token());
    token();
    ++pos;
    image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
    return image;
}

// Error procedure that records the code in client data (an int32_t).
inline void RecordError(int32_t code, void* clientData, const char*, char*)
{
    *static_cast<int32_t*>(clientData) = code;
    Unwind(code);
}

struct Decoded {
    int32_t error = 0;
    bool opened = false;
    bool errorFlag = false;
    DCTDecodeInfo info;
    Image image;
};

struct DecodeOptions {
    uint16_t colourTransform = 1;
    uint8_t extended = 0;
    uint8_t buffered = 0;
    MarkerProc markerProc = nullptr;
    bool withInfo = true;
};

// Decodes jpeg through the adapter, the source given in uneven pieces; the
// rows go to sink a chunk at a time until it answers false. The image's
// size is filled in, its pixels left empty.
inline Decoded DecodeRows(const Bytes& jpeg, const DecodeOptions& options,
                          const std::function<bool(const uint8_t*, size_t)>& sink)
{
    Decoded result;
    MemorySource source(jpeg, 997);
    uint8_t buffer[1024];
    Stm src;
    InitAppStm(src, &source, buffer, sizeof buffer, false);
    DCTDecodeParams params;
    params.clientData = &result.error;
    params.errorProc = RecordError;
    params.markerProc = options.markerProc;
    params.colourTransform = options.colourTransform;
    params.extendedPrecision = options.extended;
    params.wholeImageBuffering = options.buffered;
    Stm* filter = DCTDecodeOpen(&src, &params, options.withInfo ? &result.info : nullptr, &DefaultMemProcs, nullptr);
    if (!filter)
        return result;
    result.opened = true;
    uint8_t chunk[4099];
    int32_t n;
    while ((n = filter->procedures->Read(chunk, 1, sizeof chunk, filter)) > 0) {
        if (!sink(chunk, static_cast<size_t>(n)) || n < static_cast<int32_t>(sizeof chunk))
            break;
    }
    result.errorFlag = (filter->flags & kStmError) != 0;
    FreeSegmentList(&DefaultMemProcs, result.info.segments);
    result.info.segments = nullptr;
    if (result.info.app14Text)
        ::operator delete(result.info.app14Text);
    result.info.app14Text = nullptr;
    filter->procedures->Close(filter);
    result.image.width = result.info.width;
    result.image.height = result.info.height;
    result.image.channels = result.info.components;
    return result;
}

inline Decoded DecodeOurs(const Bytes& jpeg, const DecodeOptions& options = {})
{
    Bytes out;
    Decoded result = DecodeRows(jpeg, options, [&](const uint8_t* p, size_t n) {
        out.insert(out.end(), p, p + n);
        return true;
    });
    result.image.pixels = std::move(out);
    return result;
}

struct Difference {
    int maximum = 0;
    double mean = 0;
};

inline Difference Compare(const Bytes& a, const Bytes& b)
{
    Difference d;
    if (a.size() != b.size() || a.empty()) {
        d.maximum = 256;
        return d;
    }
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int e = std::abs(a[i] - b[i]);
        d.maximum = std::max(d.maximum, e);
        sum += e;
    }
    d.mean = sum / static_cast<double>(a.size());
    return d;
}

} // namespace squeezel::test

namespace squeezel::test {

struct Encoded {
    int32_t error = 0;
    bool opened = false;
    int32_t closeAnswer = 0;
    Bytes jpeg;
};

// Encodes image through the adapter; rows are written in uneven pieces.
inline Encoded EncodeOurs(const Image& image, DCTEncodeParams params)
{
    Encoded result;
    MemoryTarget target;
    uint8_t buffer[777];
    Stm out;
    InitAppStm(out, &target, buffer, sizeof buffer, true);
    params.clientData = &result.error;
    params.errorProc = RecordError;
    params.width = static_cast<uint16_t>(image.width);
    params.height = static_cast<uint16_t>(image.height);
    params.components = static_cast<uint8_t>(image.channels);
    Stm* filter = DCTEncodeOpen(&out, &params, &DefaultMemProcs, nullptr);
    if (!filter)
        return result;
    result.opened = true;
    size_t pos = 0;
    size_t piece = 1;
    while (pos < image.pixels.size()) {
        size_t n = std::min(piece, image.pixels.size() - pos);
        if (filter->procedures->Write(image.pixels.data() + pos, 1, static_cast<int32_t>(n), filter)
            != static_cast<int32_t>(n))
            break;
        pos += n;
        piece = piece * 3 + 1;
    }
    result.closeAnswer = filter->procedures->Close(filter);
    out.procedures->Close(&out);
    result.jpeg = std::move(target.bytes);
    return result;
}

// The parameters of a test's encode case: its qFactor, transform, mode,
// extended, passes, script and noRestart, and component 0 (and 3) sampled
// h0 x v0 with the others at 1 (h0 = 0: every factor 1); JFIF and maker
// segments written.
template <class Case>
DCTEncodeParams EncodeParamsFor(const Case& c)
{
    DCTEncodeParams params;
    params.qFactor = c.qFactor;
    params.colourTransform = c.transform;
    params.mode = c.mode;
    params.extendedPrecision = c.extended;
    params.optimisationPasses = c.passes;
    params.progressiveScript = c.script;
    params.noRestartMarkers = c.noRestart;
    params.writeJfif = 1;
    params.app14 = 1;
    if (c.h0) {
        params.h[0] = params.h[3] = c.h0;
        params.v[0] = params.v[3] = c.v0;
        params.h[1] = params.v[1] = params.h[2] = params.v[2] = 1;
    }
    return params;
}

// Encode settings under which the filters' row paths are tried: the
// sequential kinds, optimised tables, progressive, grey.
struct CutMode {
    const char* name;
    int channels;
    uint8_t mode;
    uint16_t passes;
    uint8_t extended;
    uint8_t h0; // component 0 sampled h0 x h0, the others 1 x 1
};

inline DCTEncodeParams CutParams(const CutMode& m)
{
    DCTEncodeParams p;
    p.colourTransform = m.channels == 3 ? 1 : 0;
    p.mode = m.mode;
    p.progressiveScript = m.mode == 2 ? 1 : 0;
    p.optimisationPasses = m.passes;
    p.extendedPrecision = m.extended;
    if (m.h0 > 1) {
        p.h[0] = p.v[0] = m.h0;
        p.h[1] = p.v[1] = p.h[2] = p.v[2] = 1;
    }
    return p;
}

inline const CutMode kCutModes[] = {
    {"baseline 4:2:0", 3, 0, 0, 0, 2},
    {"baseline 4:4:4, extended precision", 3, 0, 0, 1, 1},
    {"optimised tables", 3, 0, 1, 0, 2},
    {"progressive", 3, 2, 0, 0, 2},
    {"grey", 1, 0, 0, 0, 1},
};

// Marker codes of a JPEG stream in order, entropy-coded data skipped.
inline std::vector<int> MarkerSequence(const Bytes& jpeg)
{
    std::vector<int> markers;
    size_t i = 0;
    while (i + 1 < jpeg.size()) {
        if (jpeg[i] != 0xFF || jpeg[i + 1] == 0 || jpeg[i + 1] == 0xFF) {
            ++i;
            continue;
        }
        int m = jpeg[i + 1];
        markers.push_back(m);
        if (m == 0xD8 || m == 0xD9 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        if (i + 3 >= jpeg.size())
            break;
        i += 2 + static_cast<size_t>((jpeg[i + 2] << 8) | jpeg[i + 3]);
    }
    return markers;
}

// Payload of the first segment with marker m (after the length), or empty.
inline Bytes SegmentPayload(const Bytes& jpeg, int m)
{
    size_t i = 0;
    while (i + 3 < jpeg.size()) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == m) {
            size_t length = static_cast<size_t>((jpeg[i + 2] << 8) | jpeg[i + 3]);
            return Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(i + 4),
                jpeg.begin() + static_cast<std::ptrdiff_t>(std::min(jpeg.size(), i + 2 + length)));
        }
        ++i;
    }
    return {};
}

} // namespace squeezel::test

namespace squeezel::test {

// Decodes with djpeg's library (libjpeg-turbo), as djpeg does with
// -nosmooth, into out (JCS_RGB, JCS_GRAYSCALE, or JCS_CMYK, which djpeg has no
// file format for). Empty when the library refuses the stream.
inline Bytes DecodeWithReference(const Bytes& jpeg, J_COLOR_SPACE out)
{
    struct Failure {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    } failure;
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<Failure*>(c->err)->jump, 1); };
    failure.manager.output_message = [](j_common_ptr) {};
    Bytes pixels;
    jpeg_create_decompress(&cinfo);
    if (setjmp(failure.jump) == 0) {
        jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = out;
        cinfo.do_fancy_upsampling = FALSE;
        jpeg_start_decompress(&cinfo);
        const size_t row = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
        pixels.resize(row * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW at = pixels.data() + cinfo.output_scanline * row;
            jpeg_read_scanlines(&cinfo, &at, 1);
        }
        jpeg_finish_decompress(&cinfo);
    } else {
        pixels.clear();
    }
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

} // namespace squeezel::test

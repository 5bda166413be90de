// Every processor path gives the plain path's bytes: the rows decoded from a
// corpus made by the reference tools, by ImageMagick and by our encoder, from
// the fuzz corpus and from damaged copies of both; the streams our encoder
// writes; and each kernel alone over sample values chosen to reach its edges.
#include "Required/Squeezel/codec/JpegTestSupport.h"

#include "Required/Squeezel/codec/JpegDecodeKernels.h"
#include "Required/Squeezel/codec/JpegDecodeState.h"
#include "Required/Squeezel/codec/JpegEncodeKernels.h"
#include "Required/Squeezel/codec/JpegEncodeState.h"
#include "Required/Squeezel/codec/JpegSimdPaths.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

namespace squeezel::test {
namespace {

// Runs body once per path, the plain one first, with that path forced.
void OnEveryPath(const std::function<void(const simd::Path&)>& body)
{
    // The body runs inside a function of its own, so a failed ASSERT in it leaves that call alone:
    // the loop goes on and the forcing is still undone below.
    for (const simd::Path& path : simd::AvailablePaths()) {
        SCOPED_TRACE(path.name);
        simd::ForcePath(&path);
        body(path);
    }
    // Ends the forcing, so that tests run later choose their path in the normal way.
    simd::ForcePath(nullptr);
}

TEST(ProcessorPaths, PlainComesFirstAndForcingSticks)
{
    const auto paths = simd::AvailablePaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_STREQ(paths[0].name, "plain");
    // The active path and both kernel tables must follow the forced path; otherwise the
    // comparisons below would test one path against itself.
    OnEveryPath([](const simd::Path& path) {
        EXPECT_STREQ(simd::ActivePath().name, path.name);
        EXPECT_STREQ(decode::SelectDecodeKernels().name, path.name);
        EXPECT_STREQ(encode::SelectEncodeKernels().name, path.name);
    });
}

// Xor, then multiply, with unsigned wrap-around. Passing the last result as h continues the hash
// over the next piece, so the result does not depend on how the rows are cut up. With n 0 it
// returns h unchanged.
uint64_t Fnv(const uint8_t* p, size_t n, uint64_t h = 1469598103934665603ull)
{
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// What a decode delivered: a hash of at most the first 32 MiB of rows (a
// damaged header may announce far more), their count and how it ended.
struct Outcome {
    bool opened = false;
    int32_t error = 0;
    bool errorFlag = false;
    size_t bytes = 0;
    uint64_t hash = 0;
    bool operator==(const Outcome&) const = default;
};

// Lets a failed comparison print the outcome in words instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << (o.opened ? "opened" : "not opened") << ", error " << o.error << (o.errorFlag ? " (flag)" : "") << ", "
              << o.bytes << " bytes, hash " << o.hash;
}

struct DecodeSetting {
    uint16_t transform;
    uint8_t extended;
    uint8_t buffered;
};

// Each row gives transform, extended and buffered. Together they cover 8-bit and extended
// decoding, buffered decoding, and output with transform 0.
constexpr DecodeSetting kDecodeSettings[] = {{1, 0, 0}, {1, 1, 0}, {0x3fff, 0, 1}, {0, 1, 0}};

Outcome Decode(const Bytes& jpeg, const DecodeSetting& setting)
{
    Outcome o;
    // Hashing nothing yields the start value, which the first piece of rows then continues.
    o.hash = Fnv(nullptr, 0);
    const Decoded d = DecodeRows(jpeg, {setting.transform, setting.extended, setting.buffered},
        [&](const uint8_t* p, size_t n) {
            o.hash = Fnv(p, n, o.hash);
            o.bytes += n;
            // The piece that reaches the limit is still hashed and counted before false asks for
            // no more. The paths must therefore deliver pieces of the same sizes for their hashes
            // to agree.
            return o.bytes < (size_t{32} << 20);
        });
    o.opened = d.opened;
    o.error = d.error;
    o.errorFlag = d.errorFlag;
    // Without an opened stream the hash goes back to its default, so such outcomes differ by their
    // error fields alone.
    if (!o.opened)
        o.hash = 0;
    return o;
}

// Images of three kinds: smooth with texture, noise, and saturated edges.
Image MakeKind(int kind, int width, int height, int channels)
{
    if (kind == 0)
        return MakeImage(width, height, channels, static_cast<unsigned>(width + height));
    Image image{width, height, channels, Bytes(static_cast<size_t>(width) * height * channels)};
    // The seed depends on the size and channels alone. The encode test builds its images again for
    // each path and needs the same pixels every time.
    std::mt19937 random(static_cast<unsigned>(width * 31 + channels));
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const size_t pixel = i / channels;
        const int x = static_cast<int>(pixel % width), y = static_cast<int>(pixel / width);
        // Kind 1 draws each byte by itself. Kind 2 gives all channels of a pixel one value: a
        // one-pixel checkerboard where x & 4 is 0 and solid 255 in the next four columns, so pixel
        // (0, 0) is 0 while (1, 0) and (4, 0) are 255.
        image.pixels[i] = kind == 1 ? static_cast<uint8_t>(random()) : (((x ^ y) & 1) || (x & 4) ? 255 : 0);
    }
    return image;
}

struct EncodeSetting {
    const char* name;
    int channels;
    uint8_t transform, mode, extended;
    float qFactor;
    uint8_t h0, v0; // factors of component 0 (and 3); 0: every factor 1
    uint16_t passes, script;
    int32_t noRestart;
};

// Values follow the field order of EncodeSetting. The row rgb420 is three channels, transform 1,
// mode 1, not extended, qFactor 0.5, factors 2 x 2, passes 0, script 1 and noRestart 1. The rows
// with mode 2 are the progressive ones, and each takes a different script.
constexpr EncodeSetting kEncodeSettings[] = {
    {"rgb444", 3, 1, 0, 0, 0.2f, 0, 0, 0, 1, 1},
    {"rgb444Extended", 3, 1, 0, 1, 1.0f, 0, 0, 0, 1, 0},
    {"rgb420", 3, 1, 1, 0, 0.5f, 2, 2, 0, 1, 1},
    {"rgb420Extended", 3, 1, 1, 1, 0.2f, 2, 2, 0, 1, 1},
    {"rgb422", 3, 1, 1, 0, 1.0f, 2, 1, 0, 1, 0},
    {"rgbFinest", 3, 1, 1, 0, 0.0f, 0, 0, 2, 1, 1},
    {"rgbCoarse", 3, 1, 0, 0, 4.0f, 0, 0, 1, 1, 1},
    {"rgbAsStored", 3, 0, 1, 0, 0.3f, 0, 0, 0, 1, 1},
    {"grey", 1, 0, 0, 0, 0.1f, 0, 0, 0, 1, 0},
    {"ycck", 4, 2, 1, 0, 0.5f, 0, 0, 0, 1, 1},
    {"ycckExtended", 4, 2, 1, 1, 0.02f, 0, 0, 0, 1, 1},
    {"ycck420", 4, 2, 1, 0, 0.5f, 2, 2, 0, 1, 1},
    {"cmyk", 4, 0, 1, 0, 1.0f, 0, 0, 0, 1, 1},
    {"progressive", 3, 1, 2, 0, 0.5f, 0, 0, 0, 2, 1},
    {"progressiveExtended", 3, 1, 2, 1, 0.2f, 2, 2, 0, 3, 1},
    {"progressiveGrey", 1, 0, 2, 0, 0.25f, 0, 0, 0, 4, 1},
};

Encoded Encode(const Image& image, const EncodeSetting& c) { return EncodeOurs(image, EncodeParamsFor(c)); }

// The corpus: files of cjpeg and ImageMagick and our own streams, over
// widths below, at and above the vector widths.
std::vector<std::pair<std::string, Bytes>> MakeCorpus(const TempDir& dir)
{
    // Between them the options cover several subsampling layouts, one with different factors in
    // each component, as well as grey, restart intervals, progressive scans, optimised tables,
    // very low and very high quality, and RGB stored without a transform.
    static const char* const kCjpeg[] = {"-quality 90 -sample 1x1", "-quality 75", "-quality 80 -sample 2x1",
        "-quality 85 -sample 4x1", "-quality 85 -sample 1x2", "-quality 80 -sample 2x2,1x2,2x1", "-quality 70 -grayscale",
        "-quality 75 -restart 2B", "-quality 85 -progressive", "-quality 60 -progressive -grayscale",
        "-quality 90 -progressive -restart 1", "-quality 95 -optimize", "-quality 5 -baseline -sample 1x1",
        "-quality 100 -sample 1x1", "-rgb -quality 90"};
    std::vector<std::pair<std::string, Bytes>> corpus;
    // No side here is a multiple of 8, so each image ends in partly covered blocks.
    const int sizes[][2] = {{13, 9}, {67, 45}, {257, 33}};
    for (const auto& size : sizes) {
        const Image image = MakeKind(0, size[0], size[1], 3);
        WritePnm(dir / "in.pnm", image);
        for (const char* options : kCjpeg) {
            // One output name serves all options, so the file is read into the corpus before the
            // next run overwrites it. EXPECT is used because ASSERT needs a function that returns
            // void.
            EXPECT_EQ(Shell(std::string("cjpeg ") + options + " -outfile " + dir / "c.jpg " + dir / "in.pnm"), 0);
            corpus.emplace_back(std::string("cjpeg ") + options, ReadFile(dir / "c.jpg"));
        }
        const Image cmyk = MakeKind(0, size[0], size[1], 4);
        WriteFile(dir / "in.cmyk", cmyk.pixels);
        // Raw CMYK has no header, so the size and depth must go on the command line.
        const std::string geometry = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        EXPECT_EQ(
            Shell("convert -size " + geometry + " -depth 8 cmyk:" + dir / "in.cmyk" + " -quality 90 " + dir / "m.jpg"), 0);
        corpus.emplace_back("ImageMagick CMYK", ReadFile(dir / "m.jpg"));
        // Encoded here once, before a path is forced, so that all paths later decode the same
        // bytes.
        for (const EncodeSetting& c : kEncodeSettings)
            corpus.emplace_back(std::string("ours ") + c.name, Encode(MakeKind(1, size[0], size[1], c.channels), c).jpeg);
    }
    // The order of a directory listing is unspecified, so the random damage below may fall
    // differently between machines. Within one run it makes no difference, as all paths share the
    // finished corpus.
    for (const auto& entry : std::filesystem::directory_iterator(SQUEEZEL_FUZZ_CORPUS))
        corpus.emplace_back("fuzz " + entry.path().filename().string(), ReadFile(entry.path().string()));
    // Damaged copies: cut, and with a few bits flipped.
    std::mt19937 random(18);
    // Taken before the loop appends, so that damaged copies are not damaged again.
    const size_t whole = corpus.size();
    for (size_t i = 0; i < whole; ++i) {
        const auto& [name, bytes] = corpus[i];
        // Leaves out files too short to cut: the modulo below needs more than two bytes.
        if (bytes.size() < 4)
            continue;
        // Keeps at least the first two bytes and drops at least one: a file of 10 bytes is cut to
        // between 2 and 9.
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(2 + random() % (bytes.size() - 2)));
        Bytes flipped = bytes;
        // Three flips are an odd number, so even if two hit the same bit and cancel out, the copy
        // still differs from its source.
        for (int k = 0; k < 3; ++k)
            flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        corpus.emplace_back(name + " cut", std::move(cut));
        corpus.emplace_back(name + " flipped", std::move(flipped));
    }
    return corpus;
}

TEST(ProcessorPaths, DecodedRowsAreThePlainPaths)
{
    TempDir dir;
    // Built once, outside the paths, since the outcomes are matched by position in this list.
    const auto corpus = MakeCorpus(dir);
    // The three sizes give 32 files each, 96 in all and at most 192 with the damaged copies.
    // Passing 200 therefore also takes files from the fuzz corpus.
    ASSERT_GT(corpus.size(), 200u);
    std::vector<Outcome> plain;
    // The plain path has target 0 and runs first, so it fills the list that the others are checked
    // against. Both kinds of run walk the corpus and settings in the same order, which keeps the
    // index at in step; a change to the loops must keep that order.
    OnEveryPath([&](const simd::Path& path) {
        size_t at = 0;
        for (const auto& [name, bytes] : corpus)
            for (const DecodeSetting& setting : kDecodeSettings) {
                const Outcome o = Decode(bytes, setting);
                if (path.target == 0)
                    plain.push_back(o);
                else
                    EXPECT_EQ(o, plain[at]) << name << ", transform " << setting.transform << ", extended "
                                            << int(setting.extended) << ", buffered " << int(setting.buffered);
                ++at;
            }
    });
}

TEST(ProcessorPaths, EncodedStreamsAreThePlainPaths)
{
    // From a single pixel, where nearly the whole block is filled in, up to images of several
    // blocks each way.
    const int sizes[][2] = {{1, 1}, {9, 17}, {67, 45}, {130, 70}};
    std::vector<Bytes> plain;
    OnEveryPath([&](const simd::Path& path) {
        size_t at = 0;
        for (int kind = 0; kind < 3; ++kind)
            for (const auto& size : sizes)
                for (const EncodeSetting& c : kEncodeSettings) {
                    const Encoded ours = Encode(MakeKind(kind, size[0], size[1], c.channels), c);
                    // A stream must open and close without error before its bytes mean anything;
                    // two paths that fail alike would otherwise compare equal.
                    EXPECT_TRUE(ours.opened && ours.closeAnswer == 0) << c.name << " error " << ours.error;
                    if (path.target == 0)
                        plain.push_back(ours.jpeg);
                    else
                        EXPECT_TRUE(ours.jpeg == plain[at])
                            << c.name << ", kind " << kind << ", " << size[0] << " x " << size[1];
                    ++at;
                }
    });
}

// Each kernel of each path against the plain kernel on the same input.
template <class Kernels, class Run> void CompareKernels(Kernels (*select)(), Run&& run)
{
    // Held by value and filled during the first, plain run. The kernels must be selected inside
    // the body, while the path is forced. Where the plain path is the only one, run is never
    // called and nothing is compared.
    Kernels plain{};
    OnEveryPath([&](const simd::Path& path) {
        if (path.target == 0)
            plain = select();
        else
            run(plain, select());
    });
}

TEST(ProcessorPaths, ColourOutputOverEveryChromaPair)
{
    // Every (Cb, Cr) pair of 8-bit samples, and for 11-bit samples every
    // value of one beside the edges and the middle of the other; luma swept.
    std::vector<uint16_t> cb, cr, y, k;
    // The low byte of i is Cb and the high byte Cr, so 65536 steps meet each pair once. The
    // factors 37 and 11 are odd, so luma and black pass through all 256 values every 256 steps.
    for (int i = 0; i < 65536; ++i) {
        cb.push_back(static_cast<uint16_t>(i & 255));
        cr.push_back(static_cast<uint16_t>(i >> 8));
        y.push_back(static_cast<uint16_t>((i * 37) & 255));
        k.push_back(static_cast<uint16_t>((i * 11) & 255));
    }
    std::vector<uint16_t> cb11, cr11, y11, k11;
    // All pairs of 11-bit values would be over four million. Six fixed values against 2048, in
    // both orders, need 24576.
    for (int edge : {0, 1, 1023, 1024, 2046, 2047})
        for (int v = 0; v < 2048; ++v)
            for (int swap = 0; swap < 2; ++swap) {
                cb11.push_back(static_cast<uint16_t>(swap ? edge : v));
                cr11.push_back(static_cast<uint16_t>(swap ? v : edge));
                y11.push_back(static_cast<uint16_t>((v * 7 + edge) & 2047));
                k11.push_back(static_cast<uint16_t>(v & 255));
            }
    CompareKernels(decode::SelectDecodeKernels, [&](const decode::DecodeKernels& plain, const decode::DecodeKernels& simd) {
        for (int extended = 0; extended < 2; ++extended)
            for (int h0 : {1, 2})
                for (bool ycck : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "extended " << extended << ", h0 " << h0 << ", YCCK " << ycck);
                    // The state serves only to build the two colour tables; the kernels get the
                    // samples through the row.
                    decode::DecodeState s;
                    s.extended = extended;
                    s.frame.colourTransform = ycck ? 2 : 1;
                    std::vector<int32_t> tables(2 * 2048);
                    s.colourP = tables.data();
                    s.colourQ = tables.data() + 2048;
                    decode::BuildColourTables(s);
                    const auto& cbs = extended ? cb11 : cb;
                    // With h0 2, 65536 chroma samples give 131071 pixels, so the last chroma
                    // sample covers a single pixel. With h0 1 the width is the number of samples.
                    const int width = static_cast<int>(cbs.size()) * h0 - (h0 - 1); // odd widths too
                    std::vector<uint16_t> luma(static_cast<size_t>(width) + 1), keys(luma.size());
                    const auto& lumas = extended ? y11 : y;
                    const auto& blacks = extended ? k11 : k;
                    for (size_t x = 0; x < luma.size(); ++x) {
                        // Pixels that share a chroma sample also share luma and black. The arrays
                        // have one entry more than the width, and with h0 1 that entry would read
                        // index 65536, one past the end; min holds it at the last one.
                        const size_t i = std::min(x / h0, lumas.size() - 1);
                        luma[x] = lumas[i];
                        keys[x] = blacks[i];
                    }
                    // Four bytes a pixel suit both outputs. Bytes a kernel leaves alone stay zero
                    // in both buffers, so comparing them whole also shows a write past the row by
                    // one of the two.
                    Bytes a(static_cast<size_t>(width) * 4), b(a.size());
                    if (extended) {
                        decode::ColourRow<uint16_t> row{luma.data(), cbs.data(), (extended ? cr11 : cr).data(),
                            keys.data(), width, h0, ycck, true, s.colourP, s.colourQ, a.data()};
                        plain.colour16(row);
                        // Just the output pointer changes between the two calls, so both kernels
                        // see the same input.
                        row.out = b.data();
                        simd.colour16(row);
                    } else {
                        // Narrowed copies for the 8-bit kernel; nothing is lost, as these values
                        // were built within 0 to 255.
                        Bytes l(luma.begin(), luma.end()), kk(keys.begin(), keys.end()), c1(cb.begin(), cb.end()),
                            c2(cr.begin(), cr.end());
                        decode::ColourRow<uint8_t> row{
                            l.data(), c1.data(), c2.data(), kk.data(), width, h0, ycck, false, s.colourP, s.colourQ, a.data()};
                        plain.colour8(row);
                        row.out = b.data();
                        simd.colour8(row);
                    }
                    EXPECT_TRUE(a == b);
                }
    });
}

TEST(ProcessorPaths, InverseDctOverRandomBlocks)
{
    std::mt19937 random(7);
    CompareKernels(decode::SelectDecodeKernels, [&](const decode::DecodeKernels& plain, const decode::DecodeKernels& simd) {
        for (int trial = 0; trial < 6000; ++trial) {
            // Coefficients as dequantisation makes them, up to far out of
            // range, within the bound the transform is told.
            const int maxRow = static_cast<int>(random() % 8), maxCol = static_cast<int>(random() % 8);
            // From 256 up to 2 to the power 27. Twice that still fits 32 bits, and the values
            // drawn run from -range to range - 1.
            const int32_t range = int32_t{1} << (8 + random() % 20);
            int32_t block[65] = {};
            // Fills positions inside the bounds alone and leaves about a third of them zero. A
            // coefficient outside the bounds would break what the transform is told.
            for (int r = 0; r <= maxRow; ++r)
                for (int c = 0; c <= maxCol; ++c)
                    if (random() % 3 != 0)
                        block[r * 8 + c] = static_cast<int32_t>(random() % (2 * range)) - range;
            // The three transforms take turns, 2000 trials each.
            const int kind = trial % 3;
            int32_t copy[65];
            // Each transform clears its block, so the second needs its own copy, made before the
            // first runs.
            std::memcpy(copy, block, sizeof block);
            uint8_t a8[64], b8[64];
            uint16_t a16[64], b16[64];
            if (kind == 0) {
                plain.idct8(block, maxRow, maxCol, a8, 8);
                simd.idct8(copy, maxRow, maxCol, b8, 8);
                ASSERT_EQ(Bytes(a8, a8 + 64), Bytes(b8, b8 + 64)) << trial;
            } else {
                auto idct = [&](const decode::DecodeKernels& k) { return kind == 1 ? k.idct8Wide : k.idct11; };
                idct(plain)(block, maxRow, maxCol, a16, 8);
                idct(simd)(copy, maxRow, maxCol, b16, 8);
                ASSERT_EQ(std::vector<uint16_t>(a16, a16 + 64), std::vector<uint16_t>(b16, b16 + 64)) << trial;
            }
            // The copy is the block the path's own kernel worked on. The caller counts on getting
            // it back empty, ready for the next block's coefficients.
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(copy[i], 0) << "the block is left zeroed";
        }
    });
}

TEST(ProcessorPaths, ColourInputOverEverySamplePair)
{
    // Every (first, second) pair of input bytes with the third swept, as RGB
    // and as CMYK, into 8-bit and 16-bit samples.
    Bytes rgb, cmyk;
    for (int i = 0; i < 65536; ++i) {
        const uint8_t third = static_cast<uint8_t>((i * 13) >> 4);
        // The same three bytes go to both lists, so RGB and CMYK input differ by the fourth byte
        // alone.
        for (uint8_t v : {static_cast<uint8_t>(i & 255), static_cast<uint8_t>(i >> 8), third})
            rgb.push_back(v), cmyk.push_back(v);
        cmyk.push_back(static_cast<uint8_t>(i * 7));
    }
    CompareKernels(encode::SelectEncodeKernels, [&](const encode::EncodeKernels& plain, const encode::EncodeKernels& simd) {
        for (bool ycck : {false, true})
            for (bool sixteen : {false, true}) {
                SCOPED_TRACE(testing::Message() << "YCCK " << ycck << ", 16-bit " << sixteen);
                auto s = std::make_unique<encode::EncodeState>();
                s->frame.colourTransform = ycck ? 2 : 1;
                s->extended = sixteen;
                // Reads the transform and the sample size, so both are set before it.
                encode::BuildInputTables(*s);
                const int width = 65536 - 5; // a tail for the plain path
                // Holds 16-bit entries for both sample sizes; 8-bit samples fill roughly the first
                // half. The buffers are longer than the width and start at zero, so a write past
                // the end by one path shows up when they are compared whole.
                std::vector<uint16_t> out[2][3];
                Bytes keys[2];
                for (int run = 0; run < 2; ++run) {
                    for (auto& o : out[run])
                        o.assign(65536, 0);
                    keys[run].assign(65536, 0);
                    // The six tables belong to the state, which must stay alive during both runs.
                    encode::ColourInRow row{(ycck ? cmyk : rgb).data(), width, ycck, sixteen,
                        {s->tA, s->tB, s->tC, s->tD, s->tE, s->tF}, out[run][0].data(), out[run][1].data(),
                        out[run][2].data(), keys[run].data()};
                    (run == 0 ? plain : simd).colourIn(row);
                }
                for (int c = 0; c < 3; ++c)
                    EXPECT_TRUE(out[0][c] == out[1][c]) << "component " << c;
                // Compared for RGB rows too, where both kernels must treat the key buffer alike.
                EXPECT_TRUE(keys[0] == keys[1]);
            }
    });
}

TEST(ProcessorPaths, ForwardDctAndQuantisationOverRandomBlocks)
{
    std::mt19937 random(11);
    CompareKernels(encode::SelectEncodeKernels, [&](const encode::EncodeKernels& plain, const encode::EncodeKernels& simd) {
        for (int table = 0; table < 40; ++table) {
            // Written quantisers at or below the uncapped ones, from 1 (where
            // samples sit on the dead zone's edges most often) to 255.
            encode::EncodeState s;
            s.quantTables = 1;
            // A ceiling of 2 leaves 1 as the only value, so the first ten tables are all ones; the
            // others draw from 1 to 255.
            const int ceiling = table < 10 ? 2 : 256;
            for (int k = 0; k < 64; ++k) {
                s.uncapped[0][k] = static_cast<uint8_t>(1 + random() % (ceiling - 1));
                // Drawn from 1 up to the uncapped value just set, so the order of these two lines
                // matters.
                s.written[0][k] = static_cast<uint8_t>(1 + random() % s.uncapped[0][k]);
            }
            encode::BuildScaledQuantisers(s);
            for (int trial = 0; trial < 200; ++trial) {
                uint8_t samples8[3 * 64];
                uint16_t samples16[3 * 64];
                const int style = trial % 4; // noise, flat, extremes, a ramp
                for (int i = 0; i < 3 * 64; ++i) {
                    const uint32_t r = static_cast<uint32_t>(random());
                    // The ramp wraps: sample 64 is 256, which becomes 0 in 8 bits. The 16-bit ramp
                    // is the same one times 256 and wraps at the same place.
                    const uint32_t v = style == 0 ? r : style == 1 ? 77u : style == 2 ? ((r & 1) ? 0xFFFFu : 0u) : i * 4u;
                    samples8[i] = static_cast<uint8_t>(v);
                    samples16[i] = static_cast<uint16_t>(style == 3 ? v * 256 : v);
                }
                // One to three blocks side by side: the vector paths may take
                // two at a time.
                const int blocks = 1 + trial % 3;
                encode::QuantBlock a[3]{}, b[3]{};
                plain.transform8(samples8, 24, blocks, s.quant[0], a);
                simd.transform8(samples8, 24, blocks, s.quant[0], b);
                // Compares all three blocks, not just those asked for: the rest started at zero in
                // both arrays, so a write beyond the count is caught.
                ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << "8-bit, table " << table << ", trial " << trial;
                // The map must mark exactly the nonzero coefficients. Checking the plain result is
                // enough, because the other was just found equal byte for byte.
                for (int i = 0; i < blocks; ++i)
                    ASSERT_EQ(encode::NonzeroPlain(a[i].coef), a[i].map) << "8-bit block " << i;
                plain.transform16(samples16, 24, blocks, s.quant[0], a);
                simd.transform16(samples16, 24, blocks, s.quant[0], b);
                ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << "16-bit, table " << table << ", trial " << trial;
                for (int i = 0; i < blocks; ++i)
                    ASSERT_EQ(encode::NonzeroPlain(a[i].coef), a[i].map) << "16-bit block " << i;
            }
        }
    });
}

TEST(ProcessorPaths, NarrowForwardDctAtTheLanesEdges)
{
    // The 8-bit samples' 16-bit transform: the blocks at its extremes and
    // random ones, one to five side by side (the vector paths take one, two
    // or four at a time and the rest through a copy), under quantisers of 1
    // (the largest coefficients), of 255 and random ones.
    std::mt19937 random(23);
    std::vector<Bytes> blocks = ExtremeSampleBlocks();
    for (int i = 0; i < 64; ++i) {
        Bytes noise(64);
        // About a third of the samples are random bytes and the rest are 0 or 255, which keeps the
        // sums near their limits.
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(random() % 3 == 0 ? random() : (random() & 1) * 255);
        blocks.push_back(noise);
    }
    CompareKernels(encode::SelectEncodeKernels, [&](const encode::EncodeKernels& plain, const encode::EncodeKernels& simd) {
        for (int table = 0; table < 6; ++table) {
            SCOPED_TRACE(table);
            encode::EncodeState s;
            s.quantTables = 1;
            for (int k = 0; k < 64; ++k) {
                // Table 0 is all ones, table 1 all 255, and the other four are random with written
                // values no larger than the uncapped ones.
                s.uncapped[0][k] = static_cast<uint8_t>(table == 0 ? 1 : table == 1 ? 255 : 1 + random() % 255);
                s.written[0][k] = static_cast<uint8_t>(table < 2 ? s.uncapped[0][k] : 1 + random() % s.uncapped[0][k]);
            }
            encode::BuildScaledQuantisers(s);
            for (size_t first = 0; first < blocks.size(); ++first) {
                // The count runs through 1 to 5 as the first block moves on.
                const int count = 1 + static_cast<int>(first % 5);
                // A stride of 43 is no multiple of 8 and leaves at least three zero bytes after
                // each row, so a kernel that takes the rows as packed or aligned gives a different
                // result.
                constexpr int kStride = 5 * 8 + 3;
                uint8_t samples[8 * kStride] = {};
                for (int b = 0; b < count; ++b)
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            samples[y * kStride + b * 8 + x] = blocks[(first + b) % blocks.size()][y * 8 + x];
                // Always five blocks, zeroed, so the comparison also covers those past the count.
                encode::QuantBlock a[5]{}, b[5]{};
                plain.transform8(samples, kStride, count, s.quant[0], a);
                simd.transform8(samples, kStride, count, s.quant[0], b);
                ASSERT_EQ(0, std::memcmp(a, b, sizeof a)) << "blocks from " << first << ", " << count << " of them";
            }
        }
    });
}

TEST(ProcessorPaths, DownsamplingOverRandomRows)
{
    std::mt19937 random(5);
    // Each pair gives the samples averaged across and down for one output sample.
    const int groups[][2] = {{2, 2}, {2, 1}, {1, 2}, {3, 1}, {4, 2}};
    CompareKernels(encode::SelectEncodeKernels, [&](const encode::EncodeKernels& plain, const encode::EncodeKernels& simd) {
        for (const auto& g : groups) {
            // Gives 1001 to 1004 outputs, none a multiple of 16, so a vector loop that wide has a
            // remainder to finish.
            const int count = 1000 + g[0];
            // Room for g[1] rows of count x g[0] samples, with 64 spare ones after the last row.
            std::vector<uint8_t> in8(static_cast<size_t>(count) * g[0] * g[1] + 64);
            std::vector<uint16_t> in16(in8.size());
            for (size_t i = 0; i < in8.size(); ++i) {
                in8[i] = static_cast<uint8_t>(random());
                in16[i] = static_cast<uint16_t>(random());
            }
            // Counted in samples and not in bytes, as the 8-bit and 16-bit kernels get the same
            // number.
            const ptrdiff_t stride = static_cast<ptrdiff_t>(count) * g[0];
            // Exactly count entries without spare room, so a kernel must not store past the last
            // output.
            std::vector<uint8_t> a8(count), b8(count);
            std::vector<uint16_t> a16(count), b16(count);
            plain.downsample8(in8.data(), stride, g[0], g[1], a8.data(), count);
            simd.downsample8(in8.data(), stride, g[0], g[1], b8.data(), count);
            plain.downsample16(in16.data(), stride, g[0], g[1], a16.data(), count);
            simd.downsample16(in16.data(), stride, g[0], g[1], b16.data(), count);
            EXPECT_TRUE(a8 == b8) << g[0] << " x " << g[1];
            EXPECT_TRUE(a16 == b16) << g[0] << " x " << g[1];
        }
    });
}

} // namespace
} // namespace squeezel::test

// Decode filter against the reference tools: files made by cjpeg and
// ImageMagick, pixels compared with djpeg's.
#include "Required/Squeezel/codec/JpegTestSupport.h"

#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegDecodeState.h"

#include <sys/resource.h>

namespace squeezel::test {
namespace {

// Our inverse DCT is a multiplication-free approximation and we replicate
// chroma samples, so we compare with djpeg's non-smoothed output.
constexpr int kMaxError = 3;
constexpr double kMeanError = 0.5;

struct ReferenceCase {
    const char* name;
    int width, height, channels;
    const char* cjpegOptions;
};

class DecodeAgainstDjpeg : public ::testing::TestWithParam<ReferenceCase> { };

TEST_P(DecodeAgainstDjpeg, MatchesPixels)
{
    const ReferenceCase& c = GetParam();
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(c.width, c.height, c.channels));
    ASSERT_EQ(Shell(std::string("cjpeg ") + c.cjpegOptions + " -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
    ASSERT_EQ(Shell("djpeg -nosmooth -dct int -outfile " + dir / "ref.pnm " + dir / "a.jpg"), 0);
    Image ref = ReadPnm(dir / "ref.pnm");
    for (uint8_t buffered : {0, 1}) {
        SCOPED_TRACE(buffered ? "buffered" : "streamed");
        DecodeOptions options;
        options.buffered = buffered;
        Decoded ours = DecodeOurs(ReadFile(dir / "a.jpg"), options);
        ASSERT_TRUE(ours.opened) << "error " << ours.error;
        EXPECT_FALSE(ours.errorFlag) << "error " << ours.error;
        EXPECT_EQ(ours.info.width, c.width);
        EXPECT_EQ(ours.info.height, c.height);
        EXPECT_EQ(ours.info.components, c.channels);
        Difference d = Compare(ours.image.pixels, ref.pixels);
        EXPECT_LE(d.maximum, kMaxError);
        EXPECT_LE(d.mean, kMeanError);
    }
}

INSTANTIATE_TEST_SUITE_P(Cjpeg, DecodeAgainstDjpeg,
    ::testing::Values(ReferenceCase{"baseline444", 67, 45, 3, "-quality 90 -sample 1x1"},
        ReferenceCase{"baseline420", 101, 77, 3, "-quality 75"},
        ReferenceCase{"baseline422", 64, 33, 3, "-quality 80 -sample 2x1"},
        ReferenceCase{"sampling411", 50, 20, 3, "-quality 85 -sample 4x1"},
        ReferenceCase{"sampling440", 31, 40, 3, "-quality 85 -sample 1x2"},
        ReferenceCase{"grey", 99, 61, 1, "-quality 70 -grayscale"},
        ReferenceCase{"restart", 130, 70, 3, "-quality 75 -restart 2B"},
        ReferenceCase{"restartRows", 90, 90, 1, "-quality 75 -restart 1"},
        ReferenceCase{"progressive", 123, 57, 3, "-quality 85 -progressive"},
        ReferenceCase{"progressiveGrey", 40, 100, 1, "-quality 60 -progressive -grayscale"},
        ReferenceCase{"progressiveRestart", 80, 64, 3, "-quality 90 -progressive -restart 1"},
        ReferenceCase{"optimised", 70, 70, 3, "-quality 95 -optimize"},
        ReferenceCase{"extended16bitTables", 48, 48, 3, "-quality 5 -baseline -sample 1x1"},
        ReferenceCase{"tiny", 1, 1, 3, "-quality 75"},
        ReferenceCase{"highQuality", 33, 17, 3, "-quality 100 -sample 1x1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeFilter, ExtendedPrecisionMatchesDjpeg)
{
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(80, 48, 3));
    ASSERT_EQ(Shell("cjpeg -quality 90 -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
    ASSERT_EQ(Shell("djpeg -nosmooth -outfile " + dir / "ref.pnm " + dir / "a.jpg"), 0);
    DecodeOptions options;
    options.extended = 1;
    Decoded ours = DecodeOurs(ReadFile(dir / "a.jpg"), options);
    ASSERT_TRUE(ours.opened);
    EXPECT_EQ(ours.info.extendedPrecision, 1);
    Difference d = Compare(ours.image.pixels, ReadPnm(dir / "ref.pnm").pixels);
    EXPECT_LE(d.maximum, kMaxError);
    EXPECT_LE(d.mean, kMeanError);
}

TEST(DecodeFilter, NonInterleavedSequentialScans)
{
    // Components in separate sequential scans are buffered automatically.
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(45, 38, 3));
    {
        std::ofstream out(dir / "scans.txt");
        out << "0;\n1;\n2;\n";
    }
    ASSERT_EQ(
        Shell("cjpeg -quality 80 -scans " + dir / "scans.txt" + " -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
    ASSERT_EQ(Shell("djpeg -nosmooth -outfile " + dir / "ref.pnm " + dir / "a.jpg"), 0);
    Decoded ours = DecodeOurs(ReadFile(dir / "a.jpg"));
    ASSERT_TRUE(ours.opened) << ours.error;
    Difference d = Compare(ours.image.pixels, ReadPnm(dir / "ref.pnm").pixels);
    EXPECT_LE(d.maximum, kMaxError);
}

TEST(DecodeFilter, OtherToolsColourTransformSegmentMatchesTheReference)
{
    // cjpeg -rgb stores RGB as it is and ImageMagick CMYK as YCCK, each saying
    // so in the colour-transform segment; the default request follows it.
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(67, 45, 3));
    ASSERT_EQ(Shell("cjpeg -rgb -quality 90 -outfile " + dir / "rgb.jpg " + dir / "in.pnm"), 0);
    ASSERT_EQ(Shell("djpeg -nosmooth -outfile " + dir / "rgb.pnm " + dir / "rgb.jpg"), 0);
    WriteFile(dir / "in.cmyk", MakeImage(37, 29, 4).pixels);
    ASSERT_EQ(Shell("convert -size 37x29 -depth 8 cmyk:" + dir / "in.cmyk" + " -quality 92 " + dir / "cmyk.jpg"), 0);
    const Bytes cmyk = ReadFile(dir / "cmyk.jpg");
    struct Case {
        const char* name;
        Bytes jpeg;
        Bytes reference;
        int transform;
    } cases[] = {
        {"cjpeg -rgb", ReadFile(dir / "rgb.jpg"), ReadPnm(dir / "rgb.pnm").pixels, 0},
        {"ImageMagick CMYK", cmyk, DecodeWithReference(cmyk, JCS_CMYK), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.reference.empty());
        Decoded ours = DecodeOurs(c.jpeg);
        ASSERT_TRUE(ours.opened) << ours.error;
        EXPECT_EQ(ours.info.colourTransform, c.transform);
        Difference d = Compare(ours.image.pixels, c.reference);
        EXPECT_LE(d.maximum, kMaxError);
        EXPECT_LE(d.mean, kMeanError);
    }
}

// A colour-transform segment of other tools, built from its identifier.
Bytes TransformSegment(int transform, bool intact = true)
{
    Bytes payload(kTransformSegmentIdentifier, kTransformSegmentIdentifier + kTransformSegmentIdentifierLength);
    if (!intact)
        payload[0] ^= 0x20;
    for (int b : {0, 100, 0, 0, 0, 0, transform})
        payload.push_back(static_cast<uint8_t>(b));
    Bytes segment{0xFF, 0xEE, 0, static_cast<uint8_t>(payload.size() + 2)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    return segment;
}

// Puts segment into jpeg right before the first segment with marker m, or
// before the closing EOI for m = 0xD9.
Bytes InsertBefore(const Bytes& jpeg, int m, const Bytes& segment)
{
    Bytes out = jpeg;
    if (m == 0xD9) {
        out.insert(out.end() - 2, segment.begin(), segment.end());
        return out;
    }
    for (size_t i = 2; i + 3 < out.size(); i += 2 + ((out[i + 2] << 8) | out[i + 3]))
        if (out[i + 1] == m) {
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(i), segment.begin(), segment.end());
            return out;
        }
    ADD_FAILURE() << "no marker " << m;
    return out;
}

int32_t KeepNothing(const uint8_t*, int32_t, int32_t) { return 0; }

TEST(DecodeFilter, ColourTransformSegmentTakesPrecedenceBeforeTheFirstScan)
{
    // Into a YCbCr stream of three components (and a grey one): before the
    // frame header, after it, after the scan header (too late), or with the
    // identifier damaged (an application segment like any other).
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(24, 16, 3));
    ASSERT_EQ(Shell("cjpeg -quality 90 -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
    const Bytes ycc = ReadFile(dir / "a.jpg");
    ASSERT_EQ(Shell("cjpeg -grayscale -outfile " + dir / "g.jpg " + dir / "in.pnm"), 0);
    const Bytes grey = ReadFile(dir / "g.jpg");
    struct Case {
        const char* name;
        const Bytes& jpeg;
        int marker; // the segment goes before it
        int transform;
        bool intact;
        int resolved;
    } cases[] = {
        {"none before the frame", ycc, 0xC0, 0, true, 0},
        {"none after the frame", ycc, 0xC4, 0, true, 0},
        {"YCbCr", ycc, 0xC0, 1, true, 1},
        {"another value", ycc, 0xC0, 7, true, 1},
        {"YCCK on three components", ycc, 0xC0, 2, true, 1},
        {"after the scan header", ycc, 0xD9, 0, true, 1},
        {"damaged identifier", ycc, 0xC0, 0, false, 1},
        {"grey", grey, 0xC0, 1, true, 0},
    };
    const Decoded asStored = DecodeOurs(ycc, DecodeOptions{0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeOptions options;
        options.markerProc = KeepNothing; // the segment still reaches it
        Decoded ours = DecodeOurs(InsertBefore(c.jpeg, c.marker, TransformSegment(c.transform, c.intact)), options);
        ASSERT_TRUE(ours.opened) << ours.error;
        EXPECT_FALSE(ours.errorFlag) << ours.error;
        EXPECT_EQ(ours.info.colourTransform, c.resolved);
        if (&c.jpeg == &ycc && c.resolved == 0) {
            EXPECT_EQ(ours.image.pixels, asStored.image.pixels);
        }
    }
}

// A stream of total bytes announcing a huge image: quantisers of 16 (one
// byte per stored coefficient), the frame, DC and AC tables of one one-bit
// code, the scan header, then zero bits (one block each) until it ends.
Bytes HugeButShort(int marker, int size, int components, int scanComponents, size_t total)
{
    auto segment = [](Bytes& out, int m, const Bytes& payload) {
        out.insert(out.end(), {0xFF, static_cast<uint8_t>(m), static_cast<uint8_t>((payload.size() + 2) >> 8),
                                  static_cast<uint8_t>(payload.size() + 2)});
        out.insert(out.end(), payload.begin(), payload.end());
    };
    Bytes jpeg{0xFF, 0xD8};
    Bytes dqt(65, 16);
    dqt[0] = 0;
    segment(jpeg, 0xDB, dqt);
    Bytes frame{8, static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
        static_cast<uint8_t>(size), static_cast<uint8_t>(components)};
    for (int c = 1; c <= components; ++c)
        frame.insert(frame.end(), {static_cast<uint8_t>(c), 0x11, 0});
    segment(jpeg, marker, frame);
    for (int table : {0x00, 0x10}) {
        Bytes dht(18, 0);
        dht[0] = static_cast<uint8_t>(table);
        dht[1] = 1; // one code of length 1: symbol 0
        segment(jpeg, 0xC4, dht);
    }
    Bytes scan{static_cast<uint8_t>(scanComponents)};
    for (int c = 1; c <= scanComponents; ++c)
        scan.insert(scan.end(), {static_cast<uint8_t>(c), 0x00});
    scan.insert(scan.end(), {0, static_cast<uint8_t>(marker == 0xC2 ? 0 : 63), 0});
    segment(jpeg, 0xDA, scan);
    jpeg.resize(total, 0);
    return jpeg;
}

size_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

TEST(DecodeFilterDeathTest, ShortStreamsOfHugeImagesFailWithLittleMemory)
{
    // About 2 GiB of coefficients announced, a few dozen blocks delivered:
    // the decode fails with the end of the data, having grown its peak
    // resident memory by far less than 64 MiB. Each case runs in a fresh
    // process, so that the peak is its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        Bytes jpeg;
    } cases[] = {
        {"progressive grey 45000 x 45000", HugeButShort(0xC2, 45000, 1, 1, 138)},
        {"colour 25000 x 25000, components in separate scans", HugeButShort(0xC0, 25000, 3, 1, 144)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                const size_t before = PeakResidentBytes();
                Decoded ours = DecodeOurs(c.jpeg);
                const size_t grown = PeakResidentBytes() - before;
                std::fprintf(stderr, "%zu bytes: opened %d, error %d, peak resident memory grew by %zu KiB\n",
                    c.jpeg.size(), ours.opened, ours.error, grown >> 10);
                std::exit(!ours.opened && ours.error == kErrUnexpectedEnd && grown < (size_t{64} << 20) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(DecodeFilter, CoefficientStoreWidthFollowsTheQuantisers)
{
    // Quality 50 keeps every quantiser at or above the one-byte thresholds;
    // quality 90 puts the DC quantiser at 3, below its threshold of 9.
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(64, 40, 3));
    for (int quality : {50, 90}) {
        SCOPED_TRACE(quality);
        const std::string q = std::to_string(quality);
        ASSERT_EQ(Shell("cjpeg -progressive -quality " + q + " -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
        ASSERT_EQ(Shell("djpeg -nosmooth -outfile " + dir / "ref.pnm " + dir / "a.jpg"), 0);
        Bytes jpeg = ReadFile(dir / "a.jpg");
        MemorySource source(jpeg);
        uint8_t buffer[512];
        Stm src;
        InitAppStm(src, &source, buffer, sizeof buffer, false);
        DCTDecodeInfo info;
        Stm* filter = DCTDecodeOpen(&src, nullptr, &info, nullptr, nullptr);
        ASSERT_NE(filter, nullptr);
        const auto& state = decode::StateOf(filter);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(state.comp[c].byteCoefficients, quality == 50) << c;
        Bytes out(64 * 40 * 3);
        EXPECT_EQ(filter->procedures->Read(out.data(), 1, static_cast<int32_t>(out.size()), filter),
            static_cast<int32_t>(out.size()));
        filter->procedures->Close(filter);
        Difference d = Compare(out, ReadPnm(dir / "ref.pnm").pixels);
        EXPECT_LE(d.maximum, kMaxError);
        EXPECT_LE(d.mean, kMeanError);
    }
}

// Rows go straight into the caller's memory when whole rows are asked for
// while none is part-read, through the row buffer otherwise: every way of
// cutting the reads gives the same bytes, a read past the image answers what
// it holds, and a byte given back after a direct row reads back.
TEST(DecodeFilter, AnyCutOfTheReadsGivesTheSameRows)
{
    struct Cut {
        const char* name;
        int32_t itemSize; // 0: a row's bytes
        std::vector<int32_t> counts; // items per read, the last repeated; -1 the image, -2 more
    };
    static const Cut kCuts[] = {
        {"the image at once", 1, {-1}},
        {"row by row", 0, {1}},
        {"rows three at a time", 0, {3}},
        {"a part row, then many rows", 1, {7, 45 * 5, 45 * 30}},
        {"items of three bytes, 67 at a time", 3, {67}},
        {"byte by byte", 1, {1}},
        {"more than the image", 1, {-2}},
    };
    auto open = [](const Bytes& jpeg, MemorySource& source, uint8_t (&buffer)[1024], Stm& src) {
        InitAppStm(src, &source, buffer, sizeof buffer, false);
        return DCTDecodeOpen(&src, nullptr, nullptr, &DefaultMemProcs, nullptr);
    };
    for (const CutMode& m : kCutModes) {
        SCOPED_TRACE(m.name);
        const Image image = MakeImage(45, 37, m.channels);
        const Encoded encoded = EncodeOurs(image, CutParams(m));
        ASSERT_EQ(encoded.error, 0);
        const int32_t row = 45 * m.channels, total = row * 37;
        Bytes reference;
        for (const Cut& cut : kCuts) {
            SCOPED_TRACE(cut.name);
            MemorySource source(encoded.jpeg, 997);
            uint8_t buffer[1024];
            Stm src;
            Stm* filter = open(encoded.jpeg, source, buffer, src);
            ASSERT_NE(filter, nullptr);
            const int32_t size = cut.itemSize ? cut.itemSize : row;
            Bytes pixels;
            for (size_t i = 0;; ++i) {
                const int32_t count = cut.counts[std::min(i, cut.counts.size() - 1)];
                const int32_t items = count == -1 ? total : count == -2 ? total + 100 : count;
                Bytes piece(static_cast<size_t>(items) * size);
                const int32_t got = filter->procedures->Read(piece.data(), size, items, filter);
                pixels.insert(pixels.end(), piece.begin(), piece.begin() + got * size);
                if (got < items)
                    break;
            }
            EXPECT_FALSE(filter->flags & kStmError);
            EXPECT_TRUE(filter->flags & kStmAtEnd);
            EXPECT_EQ(filter->procedures->Close(filter), 0);
            ASSERT_EQ(pixels.size(), static_cast<size_t>(total));
            if (reference.empty())
                reference = pixels;
            EXPECT_TRUE(pixels == reference);
        }
        const Bytes djpeg = DecodeWithReference(encoded.jpeg, m.channels == 3 ? JCS_RGB : JCS_GRAYSCALE);
        EXPECT_LE(Compare(reference, djpeg).maximum, 2);

        // A byte given back after rows read straight into the caller's memory.
        MemorySource source(encoded.jpeg, 997);
        uint8_t buffer[1024];
        Stm src;
        Stm* filter = open(encoded.jpeg, source, buffer, src);
        ASSERT_NE(filter, nullptr);
        Bytes first(static_cast<size_t>(row) * 2);
        ASSERT_EQ(filter->procedures->Read(first.data(), row, 2, filter), 2);
        EXPECT_EQ(filter->procedures->Unget(first.back(), filter), first.back());
        EXPECT_EQ(StmGetByte(filter), first.back());
        EXPECT_EQ(StmGetByte(filter), reference[first.size()]);
        EXPECT_EQ(filter->procedures->Close(filter), 0);
    }
}

TEST(DecodeFilter, UngetAtEitherEnd)
{
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(16, 8, 1));
    ASSERT_EQ(Shell("cjpeg -grayscale -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
    Bytes jpeg = ReadFile(dir / "a.jpg");
    MemorySource source(jpeg);
    uint8_t buffer[256];
    Stm src;
    InitAppStm(src, &source, buffer, sizeof buffer, false);
    Stm* filter = DCTDecodeOpen(&src, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(filter, nullptr);
    // Before the first row, and after the last one when the rows are freed.
    EXPECT_EQ(filter->procedures->Unget(42, filter), 42);
    EXPECT_EQ(StmGetByte(filter), 42);
    Bytes rows(16 * 8);
    EXPECT_EQ(filter->procedures->Read(rows.data(), 1, 16 * 8, filter), 16 * 8);
    EXPECT_EQ(StmGetByte(filter), -1);
    EXPECT_TRUE(filter->flags & kStmAtEnd);
    EXPECT_EQ(filter->procedures->Unget(7, filter), 7);
    EXPECT_EQ(StmGetByte(filter), 7);
    EXPECT_EQ(StmGetByte(filter), -1);
    EXPECT_EQ(filter->procedures->Close(filter), 0);
}

TEST(DecodeFilter, TruncatedStreamIsAnError)
{
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(64, 64, 3));
    for (const char* options : {"-quality 80", "-quality 80 -progressive"}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(Shell(std::string("cjpeg ") + options + " -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
        Bytes whole = ReadFile(dir / "a.jpg");
        // Cut everywhere from the middle of the headers to just before EOI.
        for (size_t cut = 20; cut + 2 < whole.size(); cut += 7) {
            SCOPED_TRACE(cut);
            Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            Decoded ours = DecodeOurs(part);
            bool failed = !ours.opened || ours.errorFlag;
            EXPECT_TRUE(failed);
            EXPECT_TRUE(ours.error == kErrUnexpectedEnd || ours.error == kErrInvalidData) << ours.error;
        }
    }
}

} // namespace
} // namespace squeezel::test

// Decode filter against the reference tools: files made by cjpeg and
// ImageMagick, pixels compared with djpeg's.
#include "Required/Squeezel/codec/JpegTestSupport.h"

#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegDecodeState.h"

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

TEST(DecodeFilter, CmykFromImageMagick)
{
    // ImageMagick writes CMYK as YCCK (colour-transform segment, transform
    // 2); decode with the YCCK transform and compare with ImageMagick's own
    // CMYK read-back.
    TempDir dir;
    Image cmyk = MakeImage(37, 29, 4);
    WriteFile(dir / "in.cmyk", cmyk.pixels);
    ASSERT_EQ(Shell("convert -size 37x29 -depth 8 cmyk:" + dir / "in.cmyk" + " -quality 92 " + dir / "a.jpg"), 0);
    ASSERT_EQ(Shell("convert " + dir / "a.jpg" + " -depth 8 cmyk:" + dir / "ref.cmyk"), 0);
    DecodeOptions options;
    options.colourTransform = 2;
    Decoded ours = DecodeOurs(ReadFile(dir / "a.jpg"), options);
    ASSERT_TRUE(ours.opened) << ours.error;
    EXPECT_EQ(ours.info.components, 4);
    EXPECT_EQ(ours.info.colourTransform, 2);
    Bytes ref = ReadFile(dir / "ref.cmyk");
    for (auto& b : ref)
        b = static_cast<uint8_t>(255 - b); // ImageMagick reads such files' inks inverted
    Difference d = Compare(ours.image.pixels, ref);
    EXPECT_LE(d.maximum, kMaxError);
    EXPECT_LE(d.mean, kMeanError);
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

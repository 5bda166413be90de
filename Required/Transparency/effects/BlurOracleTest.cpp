// The blur beside two reference implementations of the Gaussian: vips
// gaussblur in float precision with a small minimum amplitude (so its kernel
// is not cut short), and ImageMagick's convert -blur 0xsigma. Both replicate
// edge pixels as ours does. Our blur is an approximation by boxes; 40 dB
// (an RMS difference of 2.55 levels) is the bar.
#include "Required/Transparency/effects/BlurEngine.h"

#include "Required/Transparency/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace transparency;
using namespace transparency::test;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
// With a peak of 255, an RMS difference of 2.55 is a ratio of 100, and 20 log10(100) = 40.
constexpr double kMinimumPsnr = 40.0;

struct Mask {
    const char* name;
    Pixels pixels;
};

// The masks are drawn on the first call and kept in a function-local static, so every sigma is
// tested on the same pixels without drawing them again.
const std::vector<Mask>& Masks()
{
    static const std::vector<Mask> masks = [] {
        std::vector<Mask> m;
        m.push_back({"shapes", DrawMask(kWidth, kHeight, [](cairo_t* cr) {
                         cairo_arc(cr, 200, 180, 120, 0, 2 * M_PI);
                         cairo_fill(cr);
                         cairo_move_to(cr, 380, 60);
                         cairo_line_to(cr, 620, 120);
                         cairo_line_to(cr, 450, 420);
                         cairo_close_path(cr);
                         cairo_fill(cr);
                         // Reaches the left edge at x = 0 and the bottom at 400 + 80 = 480, so a
                         // difference in how edge pixels are replicated shows up in the result.
                         cairo_rectangle(cr, 0, 400, 300, 80); // touches two edges
                         cairo_fill(cr);
                         // Eight thin slanted lines gathered into one path and stroked once: fine
                         // detail beside the large filled shapes.
                         cairo_set_line_width(cr, 1.5);
                         for (int i = 0; i < 8; ++i) {
                             cairo_move_to(cr, 20 + 8 * i, 20);
                             cairo_line_to(cr, 60 + 8 * i, 300);
                         }
                         cairo_stroke(cr);
                     })});
        m.push_back({"noise", Noise(kWidth, kHeight, 77)});
        return m;
    }();
    return masks;
}

// Six significant digits hide the float's rounding error: 59.9f becomes "59.9", not "59.9000015".
// The text serves both as a tool argument and as part of the test name.
std::string SigmaText(float sigma)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(sigma));
    return text;
}

class BlurOracle : public ::testing::TestWithParam<float> {};

// Blurs each mask in memory first, and that result is the one measured against both tools. The
// disk-backed run has to match it byte for byte, so it needs no comparison of its own.
TEST_P(BlurOracle, MatchesVipsAndImageMagick)
{
    const float sigma = GetParam();
    win32::TempFolder folder;
    for (const Mask& mask : Masks()) {
        SCOPED_TRACE(mask.name);
        // Ours, in memory and through the tile cache: the same bytes.
        XPImageRef src = MemoryImage(kWidth, kHeight);
        XPImageRef dst = MemoryImage(kWidth, kHeight);
        WriteAll(src.Get(), mask.pixels);
        ASSERT_EQ(XPBlurMask(src.Get(), dst.Get(), sigma, 0), kBlurOK);
        const Pixels ours = ReadAll(dst.Get());
        XPImageRef diskSrc = DiskImage(kWidth, kHeight);
        XPImageRef diskDst = DiskImage(kWidth, kHeight);
        WriteAll(diskSrc.Get(), mask.pixels);
        ASSERT_EQ(XPBlurMask(diskSrc.Get(), diskDst.Get(), sigma, 0), kBlurOK);
        EXPECT_EQ(ReadAll(diskDst.Get()), ours) << "through the tile cache";

        const std::string in = folder / (std::string(mask.name) + ".pgm");
        WritePgm(in, kWidth, kHeight, mask.pixels);
        // The output names are reused for the second mask, so each result has to be read before
        // the next run overwrites it.
        const std::string vipsOut = folder / "vips.pfm";
        ASSERT_EQ(RunTool({"/usr/bin/vips", "gaussblur", in, vipsOut, SigmaText(sigma), "--precision", "float",
                           "--min-ampl", "0.001"}),
                  0);
        // Kept as floats, so the reference adds no rounding to 8 bits of its own; the convert
        // result below is 8-bit.
        const std::vector<float> vips = ReadPfm(vipsOut, kWidth, kHeight);
        ASSERT_FALSE(vips.empty());
        const double vipsPsnr = Psnr(ours, vips);
        // A low figure is recorded without ending the test, so the convert comparison still runs.
        // A tool that fails or leaves unreadable output does end it, since there would be nothing
        // to compare.
        EXPECT_GE(vipsPsnr, kMinimumPsnr) << "against vips";

        const std::string magickOut = folder / "magick.pgm";
        ASSERT_EQ(RunTool({"/usr/bin/convert", in, "-blur", "0x" + SigmaText(sigma), "-depth", "8", magickOut}), 0);
        const Pixels magick = ReadPgm(magickOut, kWidth, kHeight);
        ASSERT_FALSE(magick.empty());
        const double magickPsnr = Psnr(ours, magick);
        EXPECT_GE(magickPsnr, kMinimumPsnr) << "against convert";
        std::printf("sigma %-5s %-6s  vips %.1f dB  convert %.1f dB\n", SigmaText(sigma).c_str(), mask.name,
                    vipsPsnr, magickPsnr);
    }
}

// 59.9 and 60 sit on either side of kColumnRowRadius, where the order of the work changes; 150
// needs more padding than radius 60 does.
INSTANTIATE_TEST_SUITE_P(Sigmas, BlurOracle, ::testing::Values(5.0f, 20.0f, 59.9f, 60.0f, 150.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             std::string name = "sigma" + SigmaText(info.param);
                             // Test names may not contain a dot, so 59.9 becomes sigma59_9.
                             for (char& ch : name)
                                 if (ch == '.')
                                     ch = '_';
                             return name;
                         });

} // namespace

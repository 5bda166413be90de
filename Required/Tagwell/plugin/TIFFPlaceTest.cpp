// Placing TIFF files made by the reference tools through the host: the
// attributes against libtiff's and tiffinfo's reading of the same file, and
// every row against libtiff's.
#include "Required/Tagwell/plugin/TagwellTestHost.h"

#include "Required/Tagwell/tiff/testsupport/TiffBuilder.h"

#include <cctype>
#include <cmath>

namespace tagwell::test {
namespace {

struct MatrixCase {
    const char* name;
    // Tools run in order; "{gray}", "{rgb}", "{rgba}" are the source
    // images, "{prev}" the last file made, "{next}" this step's file (a step
    // without one changes "{prev}" in place).
    std::vector<std::vector<std::string>> steps;
    int32_t space;
    int32_t alphaKind = 0; // key 124, 0 when absent
};

// Our rows against libtiff's: 16-bit samples arrive as their high byte, the
// signed a* and b* of CIE L*a*b* (photometric 8) as unsigned ones, 128 up.
void ExpectRowsOfLibtiff(const host::HostImage& image, const OracleImage& o)
{
    ASSERT_EQ(image.planes.size(), o.planes.size());
    for (size_t p = 0; p < o.planes.size(); ++p) {
        if (o.bits == 16) {
            const auto* wide = reinterpret_cast<const uint16_t*>(o.planes[p].data());
            ASSERT_EQ(image.planes[p].size(), o.planes[p].size() / 2);
            size_t differ = 0;
            for (size_t i = 0; i < image.planes[p].size(); ++i)
                differ += image.planes[p][i] != (wide[i] >> 8);
            EXPECT_EQ(differ, 0u) << "plane " << p;
        } else if (o.photometric == PHOTOMETRIC_CIELAB && o.planar == 1) {
            Bytes expected = o.planes[p];
            for (size_t i = 0; i < expected.size(); ++i)
                if (i % o.samples == 1 || i % o.samples == 2)
                    expected[i] ^= 0x80;
            EXPECT_EQ(image.planes[p], expected);
        } else {
            // The bits after a row's last pixel are padding: the file has
            // zeros, the reader hands out white there.
            Bytes ours = image.planes[p], theirs = o.planes[p];
            const uint64_t used = uint64_t(o.width) * (o.planar == 1 ? o.samples : 1) * o.bits;
            if (used % 8)
                for (uint64_t row = 0; row < o.height; ++row) {
                    const uint8_t mask = uint8_t(0xFF << (8 - used % 8));
                    ours[(row + 1) * o.rowBytes - 1] &= mask;
                    theirs[(row + 1) * o.rowBytes - 1] &= mask;
                }
            EXPECT_EQ(ours, theirs) << "plane " << p;
        }
    }
}

// The number tiffinfo prints after `label` (digits and a point), or "".
std::string Field(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return {};
    size_t end = at + label.size();
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    return text.substr(at + label.size(), end - at - label.size());
}

TEST(TIFFPlace, MatrixOfToolMadeFilesReadsAsLibtiffReadsThem)
{
    ImageHost host;
    const TempDir& dir = host.Dir();
    const uint32_t w = 75, h = 43;
    WritePnm(dir.File("gray.pgm"), Pattern(w, h, 1), w, h, 1);
    WritePnm(dir.File("rgb.ppm"), Pattern(w, h, 3, 7), w, h, 3);
    {
        // RGB with an alpha ramp (PAM), for the alpha kinds.
        const Bytes rgb = Pattern(w, h, 3, 9);
        Bytes rgba;
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            rgba.insert(rgba.end(), rgb.begin() + long(i * 3), rgb.begin() + long(i * 3 + 3));
            rgba.push_back(uint8_t(i * 7));
        }
        std::string head = "P7\nWIDTH " + std::to_string(w) + "\nHEIGHT " + std::to_string(h) +
                           "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        Bytes pam(head.begin(), head.end());
        pam.insert(pam.end(), rgba.begin(), rgba.end());
        tiff::testing::WriteFile(dir.File("rgba.pam"), pam);
    }
    const std::string im = "/usr/bin/convert";
    const MatrixCase cases[] = {
        {"gray 8 LZW, little-endian", {{im, "{gray}", "-compress", "lzw", "{next}"}}, kImageGray},
        {"gray 8 big-endian, 7 rows a strip", {{im, "{gray}", "-compress", "none", "{next}"}, {"tiffcp", "-B", "-r", "7", "{prev}", "{next}"}}, kImageGray},
        {"gray 4", {{im, "{gray}", "-depth", "4", "-compress", "none", "{next}"}}, kImageGray},
        {"gray 2, PackBits", {{im, "{gray}", "-depth", "2", "-compress", "rle", "{next}"}}, kImageGray},
        {"bilevel", {{im, "{gray}", "-threshold", "50%", "-depth", "1", "-compress", "none", "{next}"}}, kImageGray},
        {"bilevel white-is-zero, PackBits", {{im, "{gray}", "-threshold", "50%", "-depth", "1", "-compress", "none", "{next}"}, {"tiffcp", "-c", "packbits", "{prev}", "{next}"}, {"tiffset", "-s", "262", "0", "{prev}"}}, kImageGray},
        {"RGB LZW big-endian", {{im, "{rgb}", "-endian", "MSB", "-compress", "lzw", "{next}"}}, kImageRGB},
        {"RGB Deflate tiles", {{im, "{rgb}", "-compress", "none", "{next}"}, {"tiffcp", "-c", "zip", "-t", "-w", "32", "-l", "16", "{prev}", "{next}"}}, kImageRGB},
        {"RGB planar", {{im, "{rgb}", "-compress", "none", "{next}"}, {"tiffcp", "-p", "separate", "{prev}", "{next}"}}, kImageRGB},
        {"RGB planar tiles, big-endian", {{im, "{rgb}", "-compress", "none", "{next}"}, {"tiffcp", "-B", "-p", "separate", "-t", "-w", "16", "-l", "16", "{prev}", "{next}"}}, kImageRGB},
        {"RGB 16 big-endian", {{im, "{rgb}", "-depth", "16", "-endian", "MSB", "-compress", "none", "{next}"}}, kImageRGB},
        {"RGB 16 LZW little-endian", {{im, "{rgb}", "-depth", "16", "-endian", "LSB", "-compress", "lzw", "-define", "tiff:predictor=1", "{next}"}}, kImageRGB},
        {"palette 8", {{im, "{rgb}", "-colors", "200", "-type", "palette", "-compress", "lzw", "{next}"}}, kImageRGB},
        {"palette 4", {{im, "{rgb}", "-colors", "12", "-type", "palette", "-compress", "none", "{next}"}}, kImageRGB},
        {"CMYK", {{im, "{rgb}", "-colorspace", "CMYK", "-compress", "lzw", "{next}"}}, kImageCMYK},
        {"CIE L*a*b*", {{im, "{rgb}", "-colorspace", "Lab", "-compress", "none", "{next}"}}, kImageLab},
        {"associated alpha", {{im, "{rgba}", "-define", "tiff:alpha=associated", "-compress", "lzw", "{next}"}}, kImageRGB, 1},
        {"unassociated alpha", {{im, "{rgba}", "-define", "tiff:alpha=unassociated", "-compress", "none", "{next}"}}, kImageRGB, 2},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string previous;
        for (size_t step = 0; step < c.steps.size(); ++step) {
            const std::string next = dir.File("step" + std::to_string(step) + ".tif");
            std::vector<std::string> argv;
            bool makes = false;
            for (const std::string& a : c.steps[step]) {
                makes = makes || a == "{next}";
                argv.push_back(a == "{gray}"   ? dir.File("gray.pgm")
                               : a == "{rgb}"  ? dir.File("rgb.ppm")
                               : a == "{rgba}" ? dir.File("rgba.pam")
                               : a == "{prev}" ? previous
                               : a == "{next}" ? next
                                               : a);
            }
            std::string log;
            ASSERT_EQ(RunTool(argv, &log), 0) << log;
            if (makes)
                previous = next;
        }
        const std::string out = previous;
        host::HostImage image;
        const host::PlaceResult r = host.Place(out, image);
        ASSERT_TRUE(r.ok) << r.error;
        const OracleImage o = ReadWithLibtiff(out);
        ASSERT_EQ(o.width, w);
        IImageAttributeList* a = image.attributes;
        EXPECT_EQ(Attribute(a, kImageWidthAttr), int32_t(o.width));
        EXPECT_EQ(Attribute(a, kImageHeightAttr), int32_t(o.height));
        EXPECT_EQ(Attribute(a, kImageSamplesAttr), o.samples);
        EXPECT_EQ(Attribute(a, kImageBitsAttr), o.bits == 16 ? 8 : o.bits);
        EXPECT_EQ(Attribute(a, kImageLayoutAttr), o.planar == 1 ? 1 : 2);
        EXPECT_EQ(Attribute(a, kImageColorSpaceAttr), c.space);
        EXPECT_EQ(Attribute(a, kImageAlphaKindAttr, 0), c.alphaKind);
        EXPECT_EQ(a->HasAttribute(kImagePaletteAttr) != kFalse, o.photometric == PHOTOMETRIC_PALETTE);
        std::string info;
        ASSERT_EQ(RunTool({"tiffinfo", out}, &info), 0);
        EXPECT_EQ(Field(info, "Image Width: "), std::to_string(Attribute(a, kImageWidthAttr)));
        EXPECT_EQ(Field(info, "Image Length: "), std::to_string(Attribute(a, kImageHeightAttr)));
        EXPECT_EQ(Field(info, "Samples/Pixel: "), std::to_string(Attribute(a, kImageSamplesAttr)));
        const std::string dpi = Field(info, "Resolution: ");
        if (!dpi.empty()) {
            EXPECT_NEAR(Attribute(a, kImageXResolutionAttr) / 65536.0, std::stod(dpi), 0.01);
        }
        ExpectRowsOfLibtiff(image, o);
    }
}

} // namespace
} // namespace tagwell::test

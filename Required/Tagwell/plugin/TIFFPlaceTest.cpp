// Placing TIFF files made by the reference tools through the host: the
// attributes against libtiff's and tiffinfo's reading of the same file, and
// every row against libtiff's.
#include "Required/Tagwell/plugin/TagwellTestHost.h"

#include "Required/Tagwell/tiff/testsupport/TiffBuilder.h"

#include <cctype>
#include <cmath>

namespace tagwell::test {
namespace {

// One row of the matrix: the commands that make the file, and those expected attributes that are
// stated by hand because they are not derived from libtiff's reading.
struct MatrixCase {
    const char* name;
    // Tools run in order (MakeWithTools); "{gray.pgm}", "{rgb.ppm}",
    // "{rgba.pam}" are the source images.
    std::vector<std::vector<std::string>> steps;
    int32_t space;
    int32_t alphaKind = 0; // key 124, 0 when absent
};

// The number tiffinfo prints after `label` (digits and a point), or "".
std::string Field(const std::string& text, const std::string& label)
{
    // The first occurrence of the label wins, and the scan stops at the first character that is
    // neither digit nor point. "Resolution: 72, 72 pixels/inch" therefore gives "72", the
    // horizontal value only. A label followed by no number also gives "".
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
    // The odd sizes force padding and partial blocks: a 75-pixel bilevel row takes 10 bytes with 5
    // spare bits, a 4-bit row takes 38 bytes with half a byte spare, and 43 rows in strips of 7
    // leave a last strip of one row.
    const uint32_t w = 75, h = 43;
    WritePnm(dir.File("gray.pgm"), Pattern(w, h, 1), w, h, 1);
    WritePnm(dir.File("rgb.ppm"), Pattern(w, h, 3, 7), w, h, 3);
    WritePam(dir.File("rgba.pam"), RgbaRamp(w, h), w, h, 4);
    const std::string im = "/usr/bin/convert";
    // tiffcp rewrites a file where a case needs strips, tiles, planes or a byte order of its own.
    // tiffset edits its file in place, so that step names only "{prev}"; setting tag 262 to 0
    // flips the meaning of the bits without touching them. Palette files are expected to report
    // RGB as their space.
    const MatrixCase cases[] = {
        {"gray 8 LZW, little-endian", {{im, "{gray.pgm}", "-compress", "lzw", "{next}"}}, kImageGray},
        {"gray 8 big-endian, 7 rows a strip", {{im, "{gray.pgm}", "-compress", "none", "{next}"}, {"tiffcp", "-B", "-r", "7", "{prev}", "{next}"}}, kImageGray},
        {"gray 4", {{im, "{gray.pgm}", "-depth", "4", "-compress", "none", "{next}"}}, kImageGray},
        {"gray 2, PackBits", {{im, "{gray.pgm}", "-depth", "2", "-compress", "rle", "{next}"}}, kImageGray},
        {"bilevel", {{im, "{gray.pgm}", "-threshold", "50%", "-depth", "1", "-compress", "none", "{next}"}}, kImageGray},
        {"bilevel white-is-zero, PackBits", {{im, "{gray.pgm}", "-threshold", "50%", "-depth", "1", "-compress", "none", "{next}"}, {"tiffcp", "-c", "packbits", "{prev}", "{next}"}, {"tiffset", "-s", "262", "0", "{prev}"}}, kImageGray},
        {"RGB LZW big-endian", {{im, "{rgb.ppm}", "-endian", "MSB", "-compress", "lzw", "{next}"}}, kImageRGB},
        {"RGB Deflate tiles", {{im, "{rgb.ppm}", "-compress", "none", "{next}"}, {"tiffcp", "-c", "zip", "-t", "-w", "32", "-l", "16", "{prev}", "{next}"}}, kImageRGB},
        {"RGB planar", {{im, "{rgb.ppm}", "-compress", "none", "{next}"}, {"tiffcp", "-p", "separate", "{prev}", "{next}"}}, kImageRGB},
        {"RGB planar tiles, big-endian", {{im, "{rgb.ppm}", "-compress", "none", "{next}"}, {"tiffcp", "-B", "-p", "separate", "-t", "-w", "16", "-l", "16", "{prev}", "{next}"}}, kImageRGB},
        {"RGB 16 big-endian", {{im, "{rgb.ppm}", "-depth", "16", "-endian", "MSB", "-compress", "none", "{next}"}}, kImageRGB},
        {"RGB 16 LZW little-endian", {{im, "{rgb.ppm}", "-depth", "16", "-endian", "LSB", "-compress", "lzw", "-define", "tiff:predictor=1", "{next}"}}, kImageRGB},
        {"palette 8", {{im, "{rgb.ppm}", "-colors", "200", "-type", "palette", "-compress", "lzw", "{next}"}}, kImageRGB},
        {"palette 4", {{im, "{rgb.ppm}", "-colors", "12", "-type", "palette", "-compress", "none", "{next}"}}, kImageRGB},
        {"CMYK", {{im, "{rgb.ppm}", "-colorspace", "CMYK", "-compress", "lzw", "{next}"}}, kImageCMYK},
        {"CIE L*a*b*", {{im, "{rgb.ppm}", "-colorspace", "Lab", "-compress", "none", "{next}"}}, kImageLab},
        {"associated alpha", {{im, "{rgba.pam}", "-define", "tiff:alpha=associated", "-compress", "lzw", "{next}"}}, kImageRGB, 1},
        {"unassociated alpha", {{im, "{rgba.pam}", "-define", "tiff:alpha=unassociated", "-compress", "none", "{next}"}}, kImageRGB, 2},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = MakeWithTools(dir, c.steps);
        // MakeWithTools returns a value, so a failure inside it cannot end this test by itself.
        // HasFailure also sees nonfatal failures, so a mismatch in one case stops the matrix at
        // the next.
        ASSERT_FALSE(HasFailure());
        host::HostImage image;
        const host::PlaceResult r = host.Place(out, image);
        ASSERT_TRUE(r.ok) << r.error;
        const OracleImage o = ReadWithLibtiff(out);
        ASSERT_EQ(o.width, w);
        IImageAttributeList* a = image.attributes;
        EXPECT_EQ(Attribute(a, kImageWidthAttr), int32_t(o.width));
        EXPECT_EQ(Attribute(a, kImageHeightAttr), int32_t(o.height));
        EXPECT_EQ(Attribute(a, kImageSamplesAttr), o.samples);
        // 16-bit samples are expected to arrive reduced to 8 bits; other depths keep the file's
        // value.
        EXPECT_EQ(Attribute(a, kImageBitsAttr), o.bits == 16 ? 8 : o.bits);
        // libtiff's planar value 1 means interleaved samples, and anything else is expected as
        // layout 2.
        EXPECT_EQ(Attribute(a, kImageLayoutAttr), o.planar == 1 ? 1 : 2);
        EXPECT_EQ(Attribute(a, kImageColorSpaceAttr), c.space);
        // The last argument is the value returned when the key is absent, so 0 stands for "no
        // alpha".
        EXPECT_EQ(Attribute(a, kImageAlphaKindAttr, 0), c.alphaKind);
        EXPECT_EQ(a->HasAttribute(kImagePaletteAttr) != kFalse, o.photometric == PHOTOMETRIC_PALETTE);
        // tiffinfo gives a second reading of the header, as text, beside the fields
        // ReadWithLibtiff returned.
        std::string info;
        ASSERT_EQ(RunTool({"tiffinfo", out}, &info), 0);
        EXPECT_EQ(Field(info, "Image Width: "), std::to_string(Attribute(a, kImageWidthAttr)));
        EXPECT_EQ(Field(info, "Image Length: "), std::to_string(Attribute(a, kImageHeightAttr)));
        EXPECT_EQ(Field(info, "Samples/Pixel: "), std::to_string(Attribute(a, kImageSamplesAttr)));
        const std::string dpi = Field(info, "Resolution: ");
        // Files without a resolution print no such line, and std::stod would throw on an empty
        // string.
        if (!dpi.empty()) {
            // The attribute is 16.16 fixed point: 72 dpi is stored as 4718592, and dividing by
            // 65536 gives 72 again.
            EXPECT_NEAR(Attribute(a, kImageXResolutionAttr) / 65536.0, std::stod(dpi), 0.01);
        }
        ExpectRowsOfLibtiff(image, o);
    }
}

} // namespace
} // namespace tagwell::test

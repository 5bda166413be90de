// JPEG-compressed strips and tiles: files from tiffcp place within a small
// tolerance of libtiff's own decoding; a strip whose frame does not fit the
// tile, or that cannot deliver its rows, fails the place; without the codec
// plug-in such files cannot be read.
#include "Required/Tagwell/plugin/TagwellTestHost.h"

#include "Required/Tagwell/tiff/testsupport/TiffBuilder.h"

#include <cmath>

namespace tagwell::test {
namespace {

using tiff::testing::TiffBuilder;

// Differences are taken byte by byte, so an error in one channel of one pixel is enough to raise
// the maximum.
struct Difference {
    int maximum = 0;
    double mean = 0;
};

Difference Compare(const Bytes& a, const Bytes& b)
{
    Difference d;
    // Buffers of unequal size, or two empty ones, report 256. No pair of bytes can differ by more
    // than 255, so a missing or misshapen image exceeds the tolerances below instead of comparing
    // as equal.
    if (a.size() != b.size() || a.empty())
        return {256, 256};
    uint64_t sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int e = std::abs(int(a[i]) - int(b[i]));
        d.maximum = std::max(d.maximum, e);
        sum += uint64_t(e);
    }
    d.mean = double(sum) / double(a.size());
    return d;
}

TEST(TIFFJpegStrips, FilesFromTiffcpPlaceNearLibtiff)
{
    ImageHost host;
    const TempDir& dir = host.Dir();
    // Neither side is a multiple of the strip or tile sizes used: 77 rows in strips of 16 leave a
    // last strip of 13, and 123 columns in tiles of 32 leave 27 in the last tile. Partial edges
    // are thus decoded as well.
    const uint32_t w = 123, h = 77;
    WritePnm(dir.File("rgb.ppm"), Smooth(w, h, 3), w, h, 3);
    WritePnm(dir.File("gray.pgm"), Smooth(w, h, 1), w, h, 1);
    // tiffcp reads only TIFF, so the PNM sources first become uncompressed TIFFs, which add no
    // loss of their own.
    ASSERT_EQ(RunTool({"/usr/bin/convert", dir.File("rgb.ppm"), "-compress", "none", dir.File("rgb.tif")}), 0);
    ASSERT_EQ(RunTool({"/usr/bin/convert", dir.File("gray.pgm"), "-compress", "none", dir.File("gray.tif")}), 0);
    // libtiff's decoder upsamples subsampled chroma smoothly, ours repeats
    // it: the two differ as much as djpeg does from djpeg -nosmooth.
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> options;
        // Limits on the largest single byte difference and, below, on the average. The "jpeg:r"
        // cases store RGB without subsampled chroma, so they are held to 4 where YCbCr gets 20.
        int maximum;
        double mean;
    } cases[] = {
        {"YCbCr strips", "rgb.tif", {"-c", "jpeg", "-r", "16"}, 20, 2.5},
        {"YCbCr tiles", "rgb.tif", {"-c", "jpeg", "-t", "-w", "32", "-l", "48"}, 20, 2.5},
        {"RGB strips", "rgb.tif", {"-c", "jpeg:r", "-r", "24"}, 4, 0.5},
        {"RGB tiles", "rgb.tif", {"-c", "jpeg:r", "-t", "-w", "64", "-l", "16"}, 4, 0.5},
        {"gray strips", "gray.tif", {"-c", "jpeg:90", "-r", "8"}, 4, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is reused by the cases, so after the loop it holds the last one, the gray
        // strips. The place without the codec below depends on that file still being there.
        const std::string out = dir.File("jpeg.tif");
        std::vector<std::string> argv{"tiffcp"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(dir.File(c.source));
        argv.push_back(out);
        ASSERT_EQ(RunTool(argv), 0);
        host::HostImage image;
        const host::PlaceResult r = host.Place(out, image);
        ASSERT_TRUE(r.ok) << r.error;
        const OracleImage o = ReadWithLibtiff(out, 0, true);
        ASSERT_EQ(image.planes.size(), 1u);
        const Difference d = Compare(image.planes[0], o.planes[0]);
        EXPECT_LE(d.maximum, c.maximum);
        EXPECT_LE(d.mean, c.mean);
    }

    ImageHost withoutCodec(false);
    host::HostImage image;
    EXPECT_FALSE(withoutCodec.Place(dir.File("jpeg.tif"), image).ok);
    // The missing codec shows up as the same code and text as a damaged TIFF.
    EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0x2a01);
    Utils<IErrorUtils> errors;
    EXPECT_EQ(errors->GetGlobalErrorString().GetPlatformString(),
              "Error encountered while reading TIFF image. Image may be damaged or incompatible. Resave the image with "
              "different settings and try again.");
}

// One strip holding a whole JPEG stream (no JPEGTables), for an RGB image of
// the given size.
Bytes JpegStripTiff(const Bytes& strip, uint32_t width, uint32_t height)
{
    // Width and height are only what the TIFF header claims. The JPEG frame inside keeps its own
    // size, which lets the cases below make the two disagree.
    TiffBuilder b;
    const uint32_t at = b.AddBlob(strip);
    tiff::testing::AddStripImage(b, 0, {width, height, 8, 3, 7, 2, height, {at}, {uint32_t(strip.size())}});
    return b.Build();
}

TEST(TIFFJpegStrips, FramesThatDoNotFitAndRowsNotDeliveredFailThePlace)
{
    ImageHost host;
    const TempDir& dir = host.Dir();
    const uint32_t w = 40, h = 24;
    WritePnm(dir.File("in.ppm"), Smooth(w, h, 3), w, h, 3);
    // With -rgb the JPEG components stay RGB, matching the photometric value 2 that JpegStripTiff
    // writes.
    ASSERT_EQ(RunTool({"cjpeg", "-rgb", "-outfile", dir.File("in.jpg"), dir.File("in.ppm")}), 0);
    const Bytes jpeg = tiff::testing::ReadFile(dir.File("in.jpg"));
    ASSERT_GT(jpeg.size(), 200u);
    ASSERT_EQ(RunTool({"djpeg", "-pnm", "-outfile", dir.File("out.ppm"), dir.File("in.jpg")}), 0);
    const Bytes decoded = tiff::testing::ReadFile(dir.File("out.ppm"));
    // The rows are the last 40 * 24 * 3 = 2880 bytes, which skips the PNM header without parsing
    // it.
    const Bytes djpegRows(decoded.end() - long(w * h * 3), decoded.end());

    struct Case {
        const char* name;
        Bytes strip;
        uint32_t width, height;
        bool places;
    } cases[] = {
        {"the frame fits", jpeg, w, h, true},
        {"fewer rows than the image", jpeg, w, h + 8, false},
        {"a wider image", jpeg, w + 1, h, false},
        {"a strip of one byte", Bytes{0xFF}, w, h, false},
        {"rows cut off", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)), w, h, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("strip.tif");
        tiff::testing::WriteFile(path, JpegStripTiff(c.strip, c.width, c.height));
        host::HostImage image;
        EXPECT_EQ(host.Place(path, image).ok, c.places);
        if (c.places) {
            const Difference d = Compare(image.planes[0], djpegRows);
            EXPECT_LE(d.maximum, 4);
        } else {
            EXPECT_NE(ErrorUtils::ZelGetGlobalErrorCode(), 0);
        }
        // The error code is global and outlives a place. Left set, it would let the next failing
        // case meet its nonzero check without reporting anything itself.
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
}

} // namespace
} // namespace tagwell::test

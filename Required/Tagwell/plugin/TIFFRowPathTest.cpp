// Files the row path reads (uncompressed strips of 64 KiB and more, whole
// images in one strip, planes of 8 and 16 bits) and tiny compressed ones,
// made by the reference tools at test time and placed through the host:
// every row against libtiff's. A strip the file cuts short is refused.
#include "Required/Tagwell/plugin/TagwellTestHost.h"

#include "Required/Tagwell/tiff/testsupport/TiffBuilder.h"

namespace tagwell::test {
namespace {

constexpr char kConvert[] = "/usr/bin/convert";

struct ToolCase {
    const char* name;
    std::vector<std::vector<std::string>> steps; // MakeWithTools
};

// Places the case's file and compares it with libtiff's reading.
void ExpectPlacedAsLibtiff(ImageHost& host, const ToolCase& c)
{
    const std::string path = MakeWithTools(host.Dir(), c.steps);
    ASSERT_FALSE(path.empty());
    const OracleImage o = ReadWithLibtiff(path);
    ASSERT_FALSE(o.planes.empty()) << "libtiff reads the file";
    host::HostImage image;
    const host::PlaceResult r = host.Place(path, image);
    ASSERT_TRUE(r.ok) << r.error;
    ExpectRowsOfLibtiff(image, o);
}

// An uncompressed interleaved 8-bit image in one strip, written by libtiff
// (ImageMagick refuses images wider than 16K pixels).
void WriteOneStrip(const std::string& path, const Bytes& pixels, uint32_t width, uint32_t height, uint16_t samples)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    for (uint32_t y = 0; y < height; ++y)
        TIFFWriteScanline(t, const_cast<uint8_t*>(pixels.data() + size_t(y) * width * samples), y, 0);
    TIFFClose(t);
}

// 16-bit samples whose low bytes differ from their high bytes, so that a
// reader taking the wrong byte of a sample shows.
std::vector<uint16_t> Pattern16(uint32_t width, uint32_t height, uint32_t channels)
{
    const Bytes high = Pattern(width, height, channels, 5), low = Pattern(width, height, channels, 11);
    std::vector<uint16_t> s(high.size());
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = uint16_t(high[i] << 8 | (low[i] ^ 0x5A));
    return s;
}

TEST(TIFFRowPath, StripsOf64KiBAndMoreReadAsLibtiffReadsThem)
{
    ImageHost host;
    const TempDir& dir = host.Dir();
    // 301 x 203 RGB is one strip of 183,309 bytes; 347 x 211 has planes of
    // 73,217 bytes; 512 x 256 gray in strips of 128 rows is 65,536 a strip.
    WritePnm(dir.File("rgb.ppm"), Pattern(301, 203, 3, 7), 301, 203, 3);
    WritePnm16(dir.File("rgb16.ppm"), Pattern16(301, 203, 3), 301, 203, 3);
    WritePnm(dir.File("tall.ppm"), Pattern(347, 211, 3, 4), 347, 211, 3);
    WriteOneStrip(dir.File("wide.tif"), Pattern(65535, 1, 3, 2), 65535, 1, 3);
    WritePnm(dir.File("gray.pgm"), Pattern(512, 256, 1, 3), 512, 256, 1);
    WritePam(dir.File("rgba.pam"), RgbaRamp(301, 203), 301, 203, 4);
    const std::string im = kConvert;
    const std::vector<std::string> oneStrip = {"-define", "tiff:rows-per-strip=100000", "-compress", "none"};
    auto convert = [&](std::vector<std::string> args) {
        std::vector<std::string> argv = {im, args.front()};
        argv.insert(argv.end(), oneStrip.begin(), oneStrip.end());
        argv.insert(argv.end(), args.begin() + 1, args.end());
        argv.push_back("{next}");
        return argv;
    };
    const ToolCase cases[] = {
        {"RGB 8, one strip of 183,309 bytes", {convert({"{rgb.ppm}", "-depth", "8"})}},
        {"RGB 8, one row of 65,535 pixels", {{"tiffcp", "-r", "1", "{wide.tif}", "{next}"}}},
        {"RGB 16, one strip", {convert({"{rgb16.ppm}", "-depth", "16"})}},
        {"RGB 16 big-endian, one strip", {convert({"{rgb16.ppm}", "-depth", "16", "-endian", "MSB"})}},
        {"CMYK 8, one strip", {convert({"{rgb.ppm}", "-colorspace", "CMYK"})}},
        {"CIE L*a*b*, one strip", {convert({"{rgb.ppm}", "-colorspace", "Lab"})}},
        {"unassociated RGBA, one strip", {convert({"{rgba.pam}", "-define", "tiff:alpha=unassociated"})}},
        {"RGB 8, two strips of 120 and 83 rows",
         {convert({"{rgb.ppm}"}), {"tiffcp", "-r", "120", "{prev}", "{next}"}}},
        {"gray 8, strips of exactly 65,536 bytes",
         {{im, "{gray.pgm}", "-compress", "none", "{next}"}, {"tiffcp", "-r", "128", "{prev}", "{next}"}}},
        {"planar RGB 8, one strip a plane",
         {convert({"{tall.ppm}"}), {"tiffcp", "-p", "separate", "-r", "211", "{prev}", "{next}"}}},
        // tiffcp changes the planar configuration of 8-bit samples only.
        {"planar RGB 16, one strip a plane", {convert({"{rgb16.ppm}", "-depth", "16", "-interlace", "plane"})}},
        {"planar RGB 16, strips of 8 rows",
         {convert({"{rgb16.ppm}", "-depth", "16", "-interlace", "plane"}), {"tiffcp", "-r", "8", "{prev}", "{next}"}}},
        {"planar CMYK 8 big-endian, one strip a plane",
         {convert({"{tall.ppm}", "-colorspace", "CMYK"}),
          {"tiffcp", "-B", "-p", "separate", "-r", "211", "{prev}", "{next}"}}},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPlacedAsLibtiff(host, c);
    }
}

TEST(TIFFRowPath, AStripTheFileCutsShortIsRefused)
{
    ImageHost host;
    // One strip of 301 x 203 RGB after the directory, so that cutting the
    // file cuts the strip; libtiff refuses the same files.
    const uint32_t w = 301, h = 203;
    const Bytes pixels = Pattern(w, h, 3, 7);
    tiff::testing::TiffBuilder b(false, true);
    const uint32_t at = b.AddBlob(pixels);
    tiff::testing::AddStripImage(b, 0, {w, h, 8, 3, 1, 2, h, {at}, {uint32_t(pixels.size())}});
    const Bytes whole = b.Build();
    const size_t dataStart = whole.size() - pixels.size() - pixels.size() % 2; // blobs are padded to even
    {
        tiff::testing::WriteFile(host.Dir().File("whole.tif"), whole);
        host::HostImage placed;
        ASSERT_TRUE(host.Place(host.Dir().File("whole.tif"), placed).ok) << "the uncut file reads";
        ASSERT_EQ(placed.planes[0], pixels);
    }
    const struct {
        const char* name;
        size_t keep; // bytes of the strip left
    } cuts[] = {
        {"one byte short", pixels.size() - 1},
        {"in the last row", pixels.size() - 2 * w},
        {"in the first window", 1000},
        {"half the strip", pixels.size() / 2},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.name);
        const std::string path = host.Dir().File("cut.tif");
        tiff::testing::WriteFile(path, Bytes(whole.begin(), whole.begin() + long(dataStart + c.keep)));
        EXPECT_TRUE(ReadWithLibtiff(path).planes.empty()) << "libtiff refuses it too";
        ErrorUtils::ZelSetGlobalErrorCode(0);
        host::HostImage image;
        EXPECT_FALSE(host.Place(path, image).ok);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0x2a01);
    }
}

TEST(TIFFPlace, TinyCompressedFilesReadAsLibtiffReadsThem)
{
    ImageHost host;
    const TempDir& dir = host.Dir();
    for (uint32_t w = 1; w <= 5; ++w)
        WritePnm(dir.File("gray" + std::to_string(w) + ".pgm"), Pattern(w, 1, 1, w), w, 1, 1);
    WritePnm(dir.File("rgb1.ppm"), Pattern(1, 1, 3, 8), 1, 1, 3);
    WritePnm(dir.File("rgb2x2.ppm"), Pattern(2, 2, 3, 9), 2, 2, 3);
    const std::string im = kConvert;
    const ToolCase cases[] = {
        {"1 x 1 gray LZW", {{im, "{gray1.pgm}", "-compress", "lzw", "{next}"}}},
        {"1 x 1 gray Deflate", {{im, "{gray1.pgm}", "-compress", "zip", "{next}"}}},
        {"1 x 1 RGB Deflate", {{im, "{rgb1.ppm}", "-compress", "zip", "{next}"}}},
        {"1 x 1 RGB LZW", {{im, "{rgb1.ppm}", "-compress", "lzw", "{next}"}}},
        {"2 x 1 gray Deflate", {{im, "{gray2.pgm}", "-compress", "zip", "{next}"}}},
        {"3 x 1 gray Deflate", {{im, "{gray3.pgm}", "-compress", "zip", "{next}"}}},
        {"4 x 1 gray Deflate", {{im, "{gray4.pgm}", "-compress", "zip", "{next}"}}},
        {"5 x 1 gray Deflate", {{im, "{gray5.pgm}", "-compress", "zip", "{next}"}}},
        {"3 x 1 gray LZW by tiffcp", {{im, "{gray3.pgm}", "-compress", "none", "{next}"},
                                      {"tiffcp", "-c", "lzw", "{prev}", "{next}"}}},
        {"2 x 2 RGB Deflate by tiffcp", {{im, "{rgb2x2.ppm}", "-compress", "none", "{next}"},
                                         {"tiffcp", "-c", "zip", "{prev}", "{next}"}}},
        {"1 x 1 gray PackBits", {{im, "{gray1.pgm}", "-compress", "rle", "{next}"}}},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPlacedAsLibtiff(host, c);
    }
}

} // namespace
} // namespace tagwell::test

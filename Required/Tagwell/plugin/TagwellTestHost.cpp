/*
 * Builds the inputs for the TIFF plug-in's tests and checks what the plug-in read against libtiff.
 * Synthetic pixels go to disk through the PNM and PAM writers, and MakeWithTools can turn such
 * files into TIFFs by running command-line tools one after another. ReadWithLibtiff unpacks one
 * image of a file into a buffer per plane, and ExpectRowsOfLibtiff brings those rows and the
 * host's into a common form before comparing bytes. The pixel makers are deterministic, so a
 * failing comparison repeats with the same data.
 */
#include "Required/Tagwell/plugin/TagwellTestHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace tagwell::test {

// A nonzero subIfd is a file offset and takes precedence over directory. A file, directory or row
// that cannot be read gives an image without planes, which a caller can tell from a good one.
OracleImage ReadWithLibtiff(const std::string& path, int directory, bool jpegToRgb, uint64_t subIfd)
{
    OracleImage o;
    TIFFSetWarningHandler(nullptr); // what libtiff thinks of a file is the tests' to check
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return o;
    if (subIfd ? !TIFFSetSubDirectory(tif, subIfd) : !TIFFSetDirectory(tif, tdir_t(directory))) {
        TIFFClose(tif);
        return o;
    }
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &o.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &o.height);
    // Files may leave these tags out; the defaulted call then fills in the TIFF default, while
    // plain TIFFGetField would leave the variable as it was.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &o.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &o.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &o.planar);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &o.photometric);
    // Has to come before the tile sizes are asked for and data is read, because it changes the
    // layout libtiff decodes YCbCr into.
    if (jpegToRgb)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    const uint16_t planes = o.planar == PLANARCONFIG_SEPARATE ? o.samples : 1;
    const uint64_t perPixel = o.planar == PLANARCONFIG_SEPARATE ? 1 : o.samples;
    // Rows round up to whole bytes: 10 pixels of 1 bit take 2 bytes. Ten 8-bit RGB pixels take 30
    // bytes interleaved, but 10 in each plane when separate.
    o.rowBytes = (perPixel * o.width * o.bits + 7) / 8;
    o.planes.assign(planes, Bytes(o.rowBytes * o.height));
    if (TIFFIsTiled(tif)) {
        uint32_t tw = 0, tl = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tl);
        Bytes tile(size_t(TIFFTileSize(tif)));
        const uint64_t tileRow = uint64_t(TIFFTileRowSize(tif));
        const uint64_t pixelBytes = perPixel * o.bits / 8;
        for (uint16_t p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < o.height; y += tl)
                for (uint32_t x = 0; x < o.width; x += tw) {
                    // One bad tile drops the whole image, so a partly filled one is not compared.
                    if (TIFFReadTile(tif, tile.data(), x, y, 0, p) < 0)
                        return TIFFClose(tif), OracleImage{};
                    for (uint32_t r = 0; r < tl && y + r < o.height; ++r) {
                        // Tiles are full size even at the image's edges, so the copy is clipped:
                        // at width 100 with 64-pixel tiles, the second tile gives only 36 pixels a
                        // row.
                        const uint64_t n = std::min<uint64_t>(tw, o.width - x) * pixelBytes;
                        std::memcpy(o.planes[p].data() + (y + r) * o.rowBytes + x * pixelBytes,
                                    tile.data() + r * tileRow, n);
                    }
                }
    } else {
        // Rows are read in ascending order because libtiff decodes compressed strips sequentially.
        // Each scanline lands straight in the plane, so rowBytes must cover libtiff's scanline
        // size.
        for (uint16_t p = 0; p < planes; ++p)
            for (uint32_t y = 0; y < o.height; ++y)
                if (TIFFReadScanline(tif, o.planes[p].data() + y * o.rowBytes, y, p) < 0)
                    return TIFFClose(tif), OracleImage{};
    }
    TIFFClose(tif);
    return o;
}

Bytes Pattern(uint32_t width, uint32_t height, uint32_t channels, unsigned seed)
{
    Bytes b(size_t(width) * height * channels);
    unsigned r = seed;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < channels; ++c) {
                // The generator steps once per sample, so changing the loop order changes the
                // image. Unsigned overflow here is defined to wrap.
                r = r * 1103515245u + 12345u;
                // Each channel has its own slopes and offset: x 10, y 2, channel 1 gives 40 + 14 +
                // 60 = 114.
                int v = int((x * (3 + c) + y * (5 + 2 * c) + c * 60) % 256);
                // Adds noise from -4 to 4. The extra 256 keeps the operand of % from going
                // negative: 1 - 4 becomes 253.
                v = (v + int((r >> 16) % 9) - 4 + 256) % 256;
                b[(size_t(y) * width + x) * channels + c] = uint8_t(v);
            }
    return b;
}

// The wave stays within 90 of 128, so samples lie between 38 and 218 and the conversion to a byte
// cannot wrap.
Bytes Smooth(uint32_t width, uint32_t height, uint32_t channels)
{
    Bytes b(size_t(width) * height * channels);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < channels; ++c)
                b[(size_t(y) * width + x) * channels + c] =
                    uint8_t(128 + 90 * std::sin(0.05 * x * (1 + c) + 0.07 * y + c) * std::cos(0.03 * y * (2 - c % 2)));
    return b;
}

// Any channel count other than 1 is labelled P6, so callers must pass 1 or 3. Binary mode keeps
// pixel bytes equal to a newline from being translated.
void WritePnm(const std::string& path, const Bytes& pixels, uint32_t width, uint32_t height, uint32_t channels)
{
    std::ofstream out(path, std::ios::binary);
    out << (channels == 1 ? "P5" : "P6") << "\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

void WritePnm16(const std::string& path, const std::vector<uint16_t>& samples, uint32_t width, uint32_t height,
                uint32_t channels)
{
    std::ofstream out(path, std::ios::binary);
    out << (channels == 1 ? "P5" : "P6") << "\n" << width << " " << height << "\n65535\n";
    for (uint16_t v : samples) {
        // PNM stores wide samples high byte first; shifting gives 0x12 0x34 for 0x1234 whatever
        // the machine's byte order.
        const char big[2] = {char(v >> 8), char(v & 0xFF)};
        out.write(big, 2);
    }
}

void WritePam(const std::string& path, const Bytes& pixels, uint32_t width, uint32_t height, uint32_t channels)
{
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << width << "\nHEIGHT " << height << "\nDEPTH " << channels << "\nMAXVAL 255\nTUPLTYPE "
        << (channels == 4 ? "RGB_ALPHA" : channels == 2 ? "GRAYSCALE_ALPHA" : channels == 3 ? "RGB" : "GRAYSCALE")
        << "\nENDHDR\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

Bytes RgbaRamp(uint32_t width, uint32_t height)
{
    const Bytes rgb = Pattern(width, height, 3, 9);
    Bytes rgba;
    rgba.reserve(size_t(width) * height * 4);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        rgba.insert(rgba.end(), rgb.begin() + long(i * 3), rgb.begin() + long(i * 3 + 3));
        // Alpha wraps at 256: pixel 36 gets 252 and pixel 37 gets 3.
        rgba.push_back(uint8_t(i * 7));
    }
    return rgba;
}

// Placeholders are recognised only as whole arguments, so "-o={next}" would pass unchanged.
// Without steps the answer is an empty string, as it is after a failure.
std::string MakeWithTools(const TempDir& dir, const std::vector<std::vector<std::string>>& steps)
{
    std::string previous;
    for (size_t step = 0; step < steps.size(); ++step) {
        const std::string next = dir.File("step" + std::to_string(step) + ".tif");
        std::vector<std::string> argv;
        bool makes = false;
        for (const std::string& a : steps[step]) {
            makes = makes || a == "{next}";
            if (a == "{prev}")
                argv.push_back(previous);
            else if (a == "{next}")
                argv.push_back(next);
            else if (a.size() > 2 && a.front() == '{' && a.back() == '}')
                argv.push_back(dir.File(a.substr(1, a.size() - 2)));
            else
                argv.push_back(a);
        }
        std::string log;
        const int status = RunTool(argv, &log);
        // ASSERT_EQ would need a function returning void, so the failure is recorded here and the
        // early return follows by hand.
        EXPECT_EQ(status, 0) << log;
        if (status != 0)
            return {};
        // A step that names no new file leaves previous alone, so the next step still gets the
        // file just edited.
        if (makes)
            previous = next;
    }
    return previous;
}

void ExpectRowsOfLibtiff(const host::HostImage& image, const OracleImage& o)
{
    // Stops before the loop, which indexes both images by the same plane number.
    ASSERT_EQ(image.planes.size(), o.planes.size());
    for (size_t p = 0; p < o.planes.size(); ++p) {
        Bytes ours = image.planes[p], theirs = o.planes[p];
        if (o.bits == 16) {
            // The samples are in native order, so the shift finds the high byte on any machine. It
            // truncates: 0x12FF becomes 0x12.
            const auto* wide = reinterpret_cast<const uint16_t*>(o.planes[p].data());
            theirs.resize(o.planes[p].size() / 2);
            for (size_t i = 0; i < theirs.size(); ++i)
                theirs[i] = uint8_t(wide[i] >> 8);
        } else if (o.photometric == PHOTOMETRIC_CIELAB && o.planar == 1) {
            // Flipping the top bit adds 128 to a signed byte: 0 becomes 128 and -1 becomes 127. L*
            // and samples after b* stay as they are.
            for (size_t i = 0; i < theirs.size(); ++i)
                if (i % o.samples == 1 || i % o.samples == 2)
                    theirs[i] ^= 0x80;
        } else {
            // The bits after a row's last pixel are padding: the file has
            // zeros, the reader hands out white there.
            const uint64_t used = uint64_t(o.width) * (o.planar == 1 ? o.samples : 1) * o.bits;
            // Buffers of unequal size are left for the assertion below to report, since the
            // masking indexes both.
            if (used % 8 && ours.size() == theirs.size())
                for (uint64_t row = 0; row < o.height; ++row) {
                    // With 10 pixels of 1 bit, two bits of the last byte are used and the mask is
                    // 0xC0.
                    const uint8_t mask = uint8_t(0xFF << (8 - used % 8));
                    ours[(row + 1) * o.rowBytes - 1] &= mask;
                    theirs[(row + 1) * o.rowBytes - 1] &= mask;
                }
        }
        ASSERT_EQ(ours.size(), theirs.size()) << "plane " << p;
        size_t differ = 0, first = 0;
        // Walking backwards leaves first at the lowest differing index.
        for (size_t i = ours.size(); i-- > 0;)
            if (ours[i] != theirs[i])
                ++differ, first = i;
        // Reduced 16-bit rows are half as long, so the reported position must use the halved
        // length.
        const uint64_t rowBytes = o.bits == 16 ? o.rowBytes / 2 : o.rowBytes;
        EXPECT_EQ(differ, 0u) << "plane " << p << ", first in row " << first / rowBytes << " byte "
                              << first % rowBytes;
    }
}

} // namespace tagwell::test

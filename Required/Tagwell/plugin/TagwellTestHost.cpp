#include "Required/Tagwell/plugin/TagwellTestHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace tagwell::test {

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
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &o.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &o.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &o.planar);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &o.photometric);
    if (jpegToRgb)
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    const uint16_t planes = o.planar == PLANARCONFIG_SEPARATE ? o.samples : 1;
    const uint64_t perPixel = o.planar == PLANARCONFIG_SEPARATE ? 1 : o.samples;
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
                    if (TIFFReadTile(tif, tile.data(), x, y, 0, p) < 0)
                        return TIFFClose(tif), OracleImage{};
                    for (uint32_t r = 0; r < tl && y + r < o.height; ++r) {
                        const uint64_t n = std::min<uint64_t>(tw, o.width - x) * pixelBytes;
                        std::memcpy(o.planes[p].data() + (y + r) * o.rowBytes + x * pixelBytes,
                                    tile.data() + r * tileRow, n);
                    }
                }
    } else {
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
                r = r * 1103515245u + 12345u;
                int v = int((x * (3 + c) + y * (5 + 2 * c) + c * 60) % 256);
                v = (v + int((r >> 16) % 9) - 4 + 256) % 256;
                b[(size_t(y) * width + x) * channels + c] = uint8_t(v);
            }
    return b;
}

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

void WritePnm(const std::string& path, const Bytes& pixels, uint32_t width, uint32_t height, uint32_t channels)
{
    std::ofstream out(path, std::ios::binary);
    out << (channels == 1 ? "P5" : "P6") << "\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
}

} // namespace tagwell::test

// Reads files made by tiffcp and ImageMagick and compares every decoded
// sample with what libtiff decodes from the same file.
#include "Required/Tagwell/tiff/testsupport/TempDir.h"
#include "Required/Tagwell/tiff/testsupport/TiffBuilder.h"
#include "Required/Tagwell/tiff/testsupport/TiffDecode.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <string>
#include <vector>

namespace tagwell::tiff::testing {
namespace {

// One test image to generate. Pattern fills in the samples, so the struct carries just the shape
// and the tags. The last two members have defaults so that the tables can leave them out; the
// bilevel test is the one that sets them.
struct Base {
    const char* name;
    uint16_t photometric;
    uint16_t bits;
    uint16_t spp;
    // The values 1 and 2 are the ones the ExtraSamples tag itself uses, so WriteBase stores the
    // field in the file unchanged.
    uint16_t extraKind; // 0 none, 1 associated, 2 unassociated alpha
    uint32_t width;
    uint32_t height;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 0; // 0: whole image
};

// Depends on its arguments alone, so each run writes the same bytes and a failure can be repeated.
// Because of the integer divisions, x = 3, 4 and 5 give one value, and rows 2 and 3 are identical.
uint8_t Pattern(uint32_t x, uint32_t y, uint32_t c)
{
    // Runs of equal values mixed with noise, so every coder has work to do.
    uint32_t h = (x / 3) * 73856093u ^ (y / 2) * 19349663u ^ c * 83492791u;
    // Folds the high bits into the low ones before the multiplication spreads them again; the
    // result is taken from bits 16 to 23.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return static_cast<uint8_t>(h >> 16);
}

// Writes a base image with libtiff; the test files are made from it.
void WriteBase(const Base& b, const std::string& path, const char* mode = "w")
{
    // The mode also picks the byte order: plain "w" writes the host's order, "wl" little-endian
    // and "wb" big-endian. The ASSERT macros return without a value, so this function has to stay
    // void.
    TIFF* t = TIFFOpen(path.c_str(), mode);
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, b.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, b.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, b.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, b.spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, b.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, b.compression);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, b.rowsPerStrip ? b.rowsPerStrip : b.height);
    if (b.extraKind) {
        const uint16_t kind = b.extraKind;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (b.photometric == PHOTOMETRIC_SEPARATED)
        TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
    // A palette needs 2^bits entries of 16 bits for each colour. The three formulas differ, so
    // exchanged channels show up: entry 1 is 977, 65224, 13. Larger indices wrap in the cast to 16
    // bits, for example red of entry 255 is 249135 - 3 * 65536 = 52527.
    if (b.photometric == PHOTOMETRIC_PALETTE) {
        const uint32_t n = 1u << b.bits;
        std::vector<uint16_t> r(n), g(n), bl(n);
        for (uint32_t i = 0; i < n; ++i) {
            r[i] = static_cast<uint16_t>(i * 977);
            g[i] = static_cast<uint16_t>(65535 - i * 311);
            bl[i] = static_cast<uint16_t>(i * i * 13);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), bl.data());
    }
    // Rows are rounded up to whole bytes: 67 pixels of 1 bit take 9 bytes, 67 pixels of 4 bits
    // take 34, and 67 RGB pixels of 8 bits take 201.
    const uint64_t rowBytes = (uint64_t(b.bits) * b.width * b.spp + 7) / 8;
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < b.height; ++y) {
        // The pattern runs over bytes, not samples, so one loop serves all bit depths. It also
        // fills the unused bits at the end of a row, which is why Difference has to mask them.
        for (uint64_t i = 0; i < rowBytes; ++i)
            row[i] = Pattern(static_cast<uint32_t>(i), y, 0);
        if (b.extraKind == 1 && b.bits == 8) {
            // Associated alpha: colour never exceeds alpha.
            for (uint32_t x = 0; x < b.width; ++x) {
                // The last sample of a pixel is its alpha, and the loop stops before it. With
                // alpha 90 a colour of 200 becomes 90, while a colour of 40 stays.
                uint8_t* px = &row[size_t(x) * b.spp];
                for (uint16_t c = 0; c + 1 < b.spp; ++c)
                    px[c] = std::min(px[c], px[b.spp - 1]);
            }
        }
        ASSERT_GE(TIFFWriteScanline(t, row.data(), y, 0), 0);
    }
    // Closing writes out what is still buffered and the directory. Until then no other program can
    // read the file.
    TIFFClose(t);
}

// The layout tags of the current directory, with libtiff's defaults.
struct Layout {
    // These initial values survive when a tag is absent and the plain TIFFGetField leaves its
    // target alone. The widths matter too: libtiff stores through untyped variadic pointers, so a
    // 16-bit tag needs a uint16_t and a 32-bit tag a uint32_t.
    uint32_t width = 0, length = 0, rowsPerStrip = 0;
    uint16_t bits = 1, spp = 1, planar = 1, photometric = 0, compression = 1;
};

Layout LayoutOf(TIFF* t)
{
    Layout l;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &l.length);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &l.spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &l.planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &l.compression);
    // For a file without this tag libtiff answers 4294967295, meaning a single strip. Code that
    // calculates with the value has to cap it to the image height first.
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &l.rowsPerStrip);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &l.photometric);
    return l;
}

// Planes stored one after another, each as rows without gaps. rowBytes is the stride and includes
// padding; rowBits counts the meaningful bits, so a 67-pixel bilevel row has 67 bits in 9 bytes.
// Row does no range check: with 45 rows, Row(2, 10) is row 100 of the data.
struct Raster {
    uint16_t planes = 0;
    uint32_t rows = 0;
    uint32_t rowBytes = 0;
    uint64_t rowBits = 0;
    std::vector<uint8_t> data;
    uint8_t* Row(uint16_t plane, uint32_t y) { return &data[(uint64_t(plane) * rows + y) * rowBytes]; }
};

// libtiff's decoding of the file, turned into the cache format our reader
// gives with "keep bits": 16-bit samples as their high byte, CIE L*a*b* a*
// and b* offset by 128.
bool LibtiffRaster(const std::string& path, Raster& out, std::string& why)
{
    // On failure why is set, the file is closed and out is left untouched, since out is filled
    // after the last strip or tile has been read.
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) {
        why = "libtiff cannot open";
        return false;
    }
    const Layout layout = LayoutOf(t);
    const uint32_t w = layout.width, h = layout.length;
    const uint16_t bits = layout.bits, spp = layout.spp, planar = layout.planar, photometric = layout.photometric;
    // Contiguous data is one plane whose pixels hold all samples; separate data is spp planes of
    // one sample each. An 8-bit RGB image 67 pixels wide is one plane of 201-byte rows or three
    // planes of 67-byte rows.
    const uint16_t perPlane = planar == 2 ? 1 : spp;
    const uint16_t planes = planar == 2 ? spp : 1;
    const uint64_t rowBytes = (uint64_t(bits) * w * perPlane + 7) / 8;
    std::vector<uint8_t> raw(planes * uint64_t(h) * rowBytes);
    std::vector<uint8_t> buf(TIFFIsTiled(t) ? TIFFTileSize(t) : TIFFStripSize(t));
    if (TIFFIsTiled(t)) {
        uint32_t tw = 0, tl = 0;
        TIFFGetField(t, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(t, TIFFTAG_TILELENGTH, &tl);
        const uint32_t across = (w + tw - 1) / tw, down = (h + tl - 1) / tl;
        // Tiles are stored at full size even where they stick out of the image, so the stride
        // inside the buffer comes from the tile width, not from the image width.
        const uint64_t tileRow = (uint64_t(bits) * tw * perPlane + 7) / 8;
        for (uint32_t i = 0; i < TIFFNumberOfTiles(t); ++i) {
            if (TIFFReadEncodedTile(t, i, buf.data(), tsize_t(buf.size())) < 0) {
                why = "libtiff tile read failed";
                TIFFClose(t);
                return false;
            }
            // Tiles are numbered row by row within a plane, plane after plane. A 67 x 45 image in
            // 16 x 16 tiles has 5 across and 3 down, so in separate planes tile 22 is plane 1, k =
            // 7, and starts at x = 32, y = 16.
            const uint32_t plane = i / (across * down), k = i % (across * down);
            const uint32_t tx = (k % across) * tw, ty = (k / across) * tl;
            // Exact even below 8 bits per sample: TIFF tile widths are multiples of 16, so a tile
            // starts on a byte boundary at any depth.
            const uint64_t xb = uint64_t(bits) * tx * perPlane / 8;
            // Cuts off the padding at the bottom and right edges. In the 67 x 45 case the lowest
            // tiles start at y = 32 and give 13 rows; the rightmost ones in contiguous RGB start
            // at byte 192 of 201 and give 9 of their 48 bytes.
            for (uint32_t r = 0; r < tl && ty + r < h; ++r)
                std::memcpy(&raw[(uint64_t(plane) * h + ty + r) * rowBytes + xb], &buf[r * tileRow],
                            std::min(tileRow, rowBytes - xb));
        }
    } else {
        uint32_t rps = h;
        TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &rps);
        // Without this cap the default of 4294967295 would wrap the rounding below: 45 + rps - 1
        // becomes 43, the strip count becomes 0, and the loop would divide by zero.
        rps = std::min(rps, h);
        const uint32_t perPlaneStrips = (h + rps - 1) / rps;
        for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
            const tsize_t n = TIFFReadEncodedStrip(t, s, buf.data(), tsize_t(buf.size()));
            if (n < 0) {
                why = "libtiff strip read failed";
                TIFFClose(t);
                return false;
            }
            // With 45 rows in strips of 7 there are 7 strips per plane, so strip 10 is plane 1 and
            // starts at row 21.
            const uint32_t plane = s / perPlaneStrips, y0 = (s % perPlaneStrips) * rps;
            // A strip is as wide as the image, so its rows already have the raster's stride and go
            // over in one copy. The limit keeps a strip from running past the end of its plane.
            std::memcpy(&raw[(uint64_t(plane) * h + y0) * rowBytes], buf.data(),
                        std::min<uint64_t>(uint64_t(n), (uint64_t(h) - y0) * rowBytes));
        }
    }
    TIFFClose(t);
    out.planes = planes;
    out.rows = h;
    // libtiff hands out 16-bit samples in the host's byte order, so the shift finds the high byte
    // for either file order: 0x1234 gives 0x12. The row stride halves with the samples, from 402
    // to 201 bytes for 67 RGB pixels.
    if (bits == 16) {
        out.rowBytes = static_cast<uint32_t>(rowBytes / 2);
        out.data.resize(raw.size() / 2);
        for (size_t i = 0; i < out.data.size(); ++i) {
            uint16_t v;
            std::memcpy(&v, &raw[2 * i], 2);
            out.data[i] = static_cast<uint8_t>(v >> 8);
        }
        out.rowBits = uint64_t(out.rowBytes) * 8;
    } else {
        out.rowBytes = static_cast<uint32_t>(rowBytes);
        out.data = std::move(raw);
        // Not rounded to bytes, unlike rowBytes; Difference derives from it which bits of the last
        // byte count.
        out.rowBits = uint64_t(bits) * w * perPlane;
    }
    // The file holds a* and b* as signed bytes. Adding 128 modulo 256 turns 0 into 128 and -1
    // (0xFF) into 127. This comes after the reduction to 8 bits, so px addresses single bytes, and
    // the step of spp passes over extra samples. Separate planes keep their values as read.
    if (photometric == PHOTOMETRIC_CIELAB && planes == 1 && spp >= 3)
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* px = out.Row(0, y) + uint64_t(x) * spp;
                px[1] = static_cast<uint8_t>(px[1] + 128);
                px[2] = static_cast<uint8_t>(px[2] + 128);
            }
    return true;
}

// Our decoding, placed the same way.
Raster OurRaster(const DecodedImage& d, const Raster& like)
{
    // The copy is taken for its dimensions. Clearing the samples matters: otherwise a strip our
    // reader did not deliver would keep libtiff's values and compare as equal.
    Raster out = like;
    std::fill(out.data.begin(), out.data.end(), 0);
    // Strips are handled as tiles that span the full width, one across, so a single loop places
    // both kinds.
    const uint32_t across = d.tiled ? (d.width + d.tileWidth - 1) / d.tileWidth : 1;
    const uint32_t down = (d.length + d.tileHeight - 1) / d.tileHeight;
    for (size_t i = 0; i < d.tiles.size(); ++i) {
        const std::vector<uint8_t>& tile = d.tiles[i];
        // An undelivered tile stays zero in the result and so differs wherever libtiff found a
        // nonzero sample.
        if (tile.empty())
            continue;
        const uint32_t plane = static_cast<uint32_t>(i / (across * down)), k = static_cast<uint32_t>(i % (across * down));
        const uint32_t tx = (k % across) * d.tileWidth, ty = (k / across) * d.tileHeight;
        // rowBits / width is the size of one pixel within a plane, after any reduction to 8 bits.
        // For RGB it is 24, so a tile at x = 32 starts at byte 96.
        const uint64_t xb = out.rowBits / d.width * tx / 8;
        // cacheRowBytes is the stride of our tiles and is stepped over as such. The copy is cut at
        // the row's end, so that a wider tile row does not spill into the next row.
        for (uint32_t r = 0; r < d.tileHeight && ty + r < d.length; ++r)
            std::memcpy(out.Row(static_cast<uint16_t>(plane), ty + r) + xb, &tile[uint64_t(r) * d.cacheRowBytes],
                        std::min<uint64_t>(d.cacheRowBytes, out.rowBytes - xb));
    }
    return out;
}

// First differing sample position, or "" when the rasters agree on every
// meaningful bit.
std::string Difference(Raster& expected, Raster& actual)
{
    // Splits a row into bytes compared whole and leftover bits. A 67-pixel bilevel row gives 8
    // full bytes and 3 bits.
    const uint64_t full = expected.rowBits / 8;
    const unsigned rest = expected.rowBits % 8;
    for (uint16_t p = 0; p < expected.planes; ++p)
        for (uint32_t y = 0; y < expected.rows; ++y) {
            const uint8_t* e = expected.Row(p, y);
            const uint8_t* a = actual.Row(p, y);
            for (uint64_t i = 0; i < full; ++i)
                if (e[i] != a[i])
                    return "plane " + std::to_string(p) + " row " + std::to_string(y) + " byte " + std::to_string(i) +
                           ": " + std::to_string(a[i]) + " != " + std::to_string(e[i]);
            // Keeps the leading bits, since samples fill a byte from the top: 3 leftover bits give
            // 0xE0. The test of rest must come first, because with no leftover bits e[full] lies
            // beyond the row and, in the last row, beyond the data.
            const uint8_t mask = static_cast<uint8_t>(0xFF00 >> rest);
            if (rest && (e[full] & mask) != (a[full] & mask))
                return "plane " + std::to_string(p) + " row " + std::to_string(y) + " last bits";
        }
    return "";
}

// Totals over the files of one test. The tests check them at the end, so that a matrix that
// skipped its files or never reached the row reader cannot pass.
struct Outcome {
    unsigned compared = 0;
    unsigned rowPath = 0;
};

// With a nonzero expectedError the file must be refused with exactly that code, and it is not
// counted as compared. Otherwise both decoders must read it and agree.
void CompareFile(const std::string& path, uint16_t expectedError, Outcome& outcome)
{
    SCOPED_TRACE(path);
    ConversionOptions keep;
    // Keeps the samples at their stored depth, which is the form LibtiffRaster builds.
    keep.keepBits = 1;
    const DecodedImage d = DecodeTiff(ReadFile(path), keep);
    if (expectedError) {
        EXPECT_EQ(d.error, expectedError);
        return;
    }
    ASSERT_EQ(d.error, 0) << "error 0x" << std::hex << d.error;
    Raster expected;
    std::string why;
    ASSERT_TRUE(LibtiffRaster(path, expected, why)) << why;
    Raster ours = OurRaster(d, expected);
    EXPECT_EQ(Difference(expected, ours), "");
    // Counts files that both decoders could read. A difference in samples is reported by
    // EXPECT_EQ, which does not return, so such a file is counted as well.
    ++outcome.compared;
    if (!d.directPath)
        ++outcome.rowPath;
}

// The palette test picks entries 10 and 11 by index, so new entries belong at the end. The size 67
// x 45 is a multiple of neither the tile size nor the strip height, which leaves partial tiles, a
// short last strip and, below 8 bits, unfinished last bytes.
const Base kBases[] = {
    {"gray1", PHOTOMETRIC_MINISWHITE, 1, 1, 0, 67, 45},
    {"gray2", PHOTOMETRIC_MINISBLACK, 2, 1, 0, 67, 45},
    {"gray4", PHOTOMETRIC_MINISBLACK, 4, 1, 0, 67, 45},
    {"gray8", PHOTOMETRIC_MINISBLACK, 8, 1, 0, 67, 45},
    {"gray16", PHOTOMETRIC_MINISBLACK, 16, 1, 0, 67, 45},
    {"graya8", PHOTOMETRIC_MINISBLACK, 8, 2, 2, 67, 45},
    {"rgb8", PHOTOMETRIC_RGB, 8, 3, 0, 67, 45},
    {"rgb16", PHOTOMETRIC_RGB, 16, 3, 0, 67, 45},
    {"rgba8", PHOTOMETRIC_RGB, 8, 4, 2, 67, 45},
    {"rgbpa8", PHOTOMETRIC_RGB, 8, 4, 1, 67, 45},
    {"pal4", PHOTOMETRIC_PALETTE, 4, 1, 0, 67, 45},
    {"pal8", PHOTOMETRIC_PALETTE, 8, 1, 0, 67, 45},
    {"cmyk8", PHOTOMETRIC_SEPARATED, 8, 4, 0, 67, 45},
    {"lab8", PHOTOMETRIC_CIELAB, 8, 3, 0, 67, 45},
};

TEST(TiffOracle, TiffcpMatrixDecodesLikeLibtiff)
{
    TempDir dir;
    Outcome outcome;
    const char* codecs[] = {"none", "lzw", "packbits", "zip", "lzw:2", "zip:2"};
    for (const Base& b : kBases) {
        const std::string base = dir.File(std::string(b.name) + ".tif");
        WriteBase(b, base);
        for (const char* codec : codecs) {
            // A suffix such as ":2" asks tiffcp for that predictor, here horizontal differencing.
            const bool predictor = std::strchr(codec, ':') != nullptr;
            if (predictor && b.bits < 8)
                continue; // libtiff differences only 8, 16 and 32 bits
            for (const char* layout : {"strips", "tiles"})
                for (const char* planar : {"contig", "separate"}) {
                    if (std::strcmp(planar, "separate") == 0 && (b.spp == 1 || b.bits != 8))
                        continue; // tiffcp separates 8-bit samples only
                    // tiffcp writes little-endian files with -L and big-endian ones with -B.
                    for (const char* order : {"-L", "-B"}) {
                        const std::string out = dir.File(std::string(b.name) + "-" + codec + "-" + layout + "-" +
                                                         planar + order + ".tif");
                        std::vector<std::string> args = {"tiffcp", "-c", codec, "-p", planar, order};
                        // 16 is the smallest tile side TIFF allows. Strips of 7 rows divide 45
                        // into six full strips and one of 3 rows.
                        if (std::strcmp(layout, "tiles") == 0)
                            args.insert(args.end(), {"-t", "-w", "16", "-l", "16"});
                        else
                            args.insert(args.end(), {"-r", "7"});
                        args.insert(args.end(), {base, out});
                        std::string log;
                        ASSERT_EQ(RunTool(args, &log), 0) << log;
                        uint16_t expected = 0;
                        // tiffcp can write these files but our reader refuses them, so the test
                        // pins the error code instead of leaving the combination out.
                        if (predictor && b.bits == 16)
                            expected = 0x2A12; // Predictor 2 needs 8 or 4 bits
                        if (b.photometric == PHOTOMETRIC_CIELAB && b.bits > 8)
                            expected = 0x2A0C;
                        CompareFile(out, expected, outcome);
                    }
                }
        }
    }
    // The full matrix compares 432 files; another 16, the 16-bit ones with a predictor, are
    // checked for their error. The floor catches loops that skip too much.
    EXPECT_GT(outcome.compared, 300u);
}

TEST(TiffOracle, ExpandedPalettesMatchLibtiffColours)
{
    TempDir dir;
    for (const Base& b : {kBases[10], kBases[11]}) {
        SCOPED_TRACE(b.name);
        const std::string base = dir.File(std::string(b.name) + ".tif");
        const std::string path = dir.File(std::string(b.name) + "-lzw.tif");
        WriteBase(b, base);
        ASSERT_EQ(RunTool({"tiffcp", "-c", "lzw", "-r", "7", base, path}), 0);
        ConversionOptions expand;
        // Asks for RGB output instead of palette indices, to be held against libtiff's own colour
        // conversion.
        expand.expandPalette = 1;
        expand.force8Bits = 1;
        const DecodedImage d = DecodeTiff(ReadFile(path), expand);
        ASSERT_EQ(d.error, 0);
        ASSERT_EQ(d.out.channels, 3);
        TIFF* t = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(t, nullptr);
        std::vector<uint32_t> rgba(size_t(b.width) * b.height);
        // The orientation is given because TIFFReadRGBAImage puts the bottom row first by default,
        // which would turn the rows over against ours. A result of 1 means success.
        ASSERT_EQ(TIFFReadRGBAImageOriented(t, b.width, b.height, rgba.data(), ORIENTATION_TOPLEFT, 0), 1);
        TIFFClose(t);
        unsigned mismatches = 0;
        for (uint32_t y = 0; y < b.height; ++y)
            for (uint32_t x = 0; x < b.width; ++x) {
                // Finds the pixel in our strips: at 7 rows each, y = 20 is row 6 of strip 2.
                const std::vector<uint8_t>& strip = d.tiles[y / d.tileHeight];
                const uint8_t* px = &strip[(y % d.tileHeight) * d.cacheRowBytes + x * 3];
                const uint32_t v = rgba[size_t(y) * b.width + x];
                // libtiff packs red into the lowest byte, then green, then blue. Mismatches are
                // counted, so a wrong palette gives one failure instead of thousands.
                if (px[0] != (v & 0xFF) || px[1] != ((v >> 8) & 0xFF) || px[2] != ((v >> 16) & 0xFF))
                    ++mismatches;
            }
        EXPECT_EQ(mismatches, 0u);
    }
}

// The strips of a tiffcp-made file moved behind a directory of ours, so that
// every cut of the file cuts strip data under an intact directory.
std::vector<uint8_t> DirectoryFirst(const std::string& path)
{
    // Suits contiguous files without a predictor: neither tag is written to the new directory, so
    // a reader assumes the defaults and would misread anything else.
    const std::vector<uint8_t> bytes = ReadFile(path);
    TIFF* t = TIFFOpen(path.c_str(), "r");
    const Layout l = LayoutOf(t);
    const uint32_t w = l.width, h = l.length, rps = l.rowsPerStrip;
    const uint16_t bits = l.bits, spp = l.spp, compression = l.compression, photometric = l.photometric;
    TiffBuilder b(false, true);
    std::vector<uint32_t> offsets, counts;
    for (uint32_t s = 0; s < TIFFNumberOfStrips(t); ++s) {
        const uint64_t at = TIFFGetStrileOffset(t, s), n = TIFFGetStrileByteCount(t, s);
        // Copies the strip still compressed, byte for byte, and keeps its new place for the
        // StripOffsets tag below.
        offsets.push_back(b.AddBlob(std::vector<uint8_t>(bytes.begin() + long(at), bytes.begin() + long(at + n))));
        counts.push_back(uint32_t(n));
    }
    TIFFClose(t);
    b.Add(0, 256, 4, {w});
    b.Add(0, 257, 4, {h});
    // BitsPerSample carries one value per sample, so RGB gets 8, 8, 8.
    b.Add(0, 258, 3, std::vector<uint32_t>(spp, bits));
    b.Add(0, 259, 3, {compression});
    b.Add(0, 262, 3, {photometric});
    b.Add(0, 273, 4, offsets);
    b.Add(0, 277, 3, {spp});
    b.Add(0, 278, 4, {rps});
    b.Add(0, 279, 4, counts);
    return b.Build();
}

TEST(TiffOracle, CutFilesFailOrDecodeTheSame)
{
    TempDir dir;
    ConversionOptions keep;
    keep.keepBits = 1;
    for (const char* codec : {"none", "lzw", "packbits", "zip"}) {
        SCOPED_TRACE(codec);
        // Kept small because the file is decoded once for each possible length. 11 rows in strips
        // of 4 make three strips, the last with 3 rows.
        const Base b = {"cut", PHOTOMETRIC_RGB, 8, 3, 0, 19, 11};
        const std::string base = dir.File("cut.tif"), path = dir.File(std::string("cut-") + codec + ".tif");
        WriteBase(b, base);
        ASSERT_EQ(RunTool({"tiffcp", "-c", codec, "-r", "4", base, path}), 0);
        const std::vector<uint8_t> bytes = DirectoryFirst(path);
        const DecodedImage whole = DecodeTiff(bytes, keep);
        ASSERT_EQ(whole.error, 0);
        unsigned failedStrips = 0;
        // Tries each proper prefix, from the empty file to one byte short. A prefix that yields no
        // strips passes the inner loop without a check; what is tested there is that decoding
        // returns at all.
        for (size_t n = 0; n < bytes.size(); ++n) {
            const DecodedImage cut = DecodeTiff(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)), keep);
            for (size_t i = 0; i < cut.tiles.size(); ++i) {
                // A strip reported as good must equal the one from the whole file. Partly decoded
                // or zero-filled data without an error would fail here.
                if (cut.tileErrors[i] == 0) {
                    ASSERT_EQ(cut.tiles[i], whole.tiles[i]) << "cut at " << n << ", strip " << i;
                } else {
                    ++failedStrips;
                }
            }
        }
        EXPECT_GT(failedStrips, 0u); // the cuts did reach the strips
    }
}

TEST(TiffOracle, LargeStripsTakeTheRowPath)
{
    TempDir dir;
    Outcome outcome;
    // Strips above 65535 bytes: uncompressed and PackBits are read row by row,
    // LZW and Deflate still strip by strip.
    const Base big[] = {
        {"bigrgb", PHOTOMETRIC_RGB, 8, 3, 0, 701, 97},
        {"biggray", PHOTOMETRIC_MINISBLACK, 8, 1, 0, 700, 130},
    };
    // Both images exceed 65535 bytes per strip in each layout: contiguous RGB has 2103 * 97 =
    // 203991 bytes, one separate plane 701 * 97 = 67997, and gray 700 * 130 = 91000.
    for (const Base& b : big) {
        const std::string base = dir.File(std::string(b.name) + ".tif");
        WriteBase(b, base);
        for (const char* codec : {"none", "packbits", "lzw", "zip"})
            for (const char* planar : {"contig", "separate"}) {
                if (std::strcmp(planar, "separate") == 0 && b.spp == 1)
                    continue;
                const std::string out = dir.File(std::string(b.name) + codec + planar + ".tif");
                // More rows than either image has, so each plane becomes a single strip.
                ASSERT_EQ(RunTool({"tiffcp", "-c", codec, "-p", planar, "-r", "100000", base, out}), 0);
                // Planar PackBits has no single-plane row reader.
                const bool refused = std::strcmp(codec, "packbits") == 0 && b.spp > 1 &&
                                     std::strcmp(planar, "separate") == 0;
                CompareFile(out, refused ? 0x2A08 : 0, outcome);
            }
    }
    // Five of the compared files are uncompressed or PackBits: three from the RGB image and two
    // from the gray one. The refused file never reaches the count.
    EXPECT_GE(outcome.rowPath, 4u);
}

TEST(TiffOracle, CcittModifiedHuffmanDecodesLikeLibtiff)
{
    TempDir dir;
    Outcome outcome;
    const Base bilevel[] = {
        {"mh", PHOTOMETRIC_MINISWHITE, 1, 1, 0, 203, 61, COMPRESSION_CCITTRLE, 9},
        {"mh-wide", PHOTOMETRIC_MINISBLACK, 1, 1, 0, 3001, 40, COMPRESSION_CCITTRLE, 40},
        // 69 kB in one strip: read row by row.
        {"mh-rows", PHOTOMETRIC_MINISWHITE, 1, 1, 0, 2200, 260, COMPRESSION_CCITTRLE, 260},
    };
    // libtiff writes these files directly, without tiffcp, in both byte orders. The first image
    // has 203 pixels per row, so 3 bits are left in the last byte, and 61 rows in strips of 9 end
    // with a strip of 7.
    for (const Base& b : bilevel)
        for (const char* mode : {"wl", "wb"}) {
            const std::string path = dir.File(std::string(b.name) + mode + ".tif");
            WriteBase(b, path, mode);
            CompareFile(path, 0, outcome);
        }
    EXPECT_EQ(outcome.compared, 6u);
    // The two byte orders of "mh-rows", whose strip is 275 * 260 = 71500 bytes. The strips of the
    // others stay below 65536 bytes: "mh-wide" needs 376 * 40 = 15040.
    EXPECT_EQ(outcome.rowPath, 2u);
}

TEST(TiffOracle, ImageMagickFilesDecodeLikeLibtiff)
{
    TempDir dir;
    Outcome outcome;
    // Files from a second writer, whose choice of tags and strip sizes is not set here. The
    // recipes vary compression, byte order, depth, alpha, palette, CMYK, bilevel and Lab.
    const std::vector<std::vector<std::string>> recipes = {
        {"-size", "61x37", "gradient:black-white", "-depth", "8", "-compress", "LZW"},
        {"-size", "61x37", "gradient:red-blue", "-depth", "8", "-compress", "Zip", "-endian", "MSB"},
        {"-size", "61x37", "plasma:fractal", "-seed", "7", "-depth", "16", "-compress", "None", "-endian", "MSB"},
        {"-size", "61x37", "gradient:red-blue", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%",
         "+channel", "-depth", "8", "-compress", "RLE"},
        {"-size", "61x37", "gradient:yellow-navy", "-colors", "16", "-type", "Palette", "-compress", "LZW"},
        {"-size", "61x37", "gradient:yellow-navy", "-colorspace", "CMYK", "-depth", "8", "-compress", "LZW",
         "-endian", "MSB"},
        {"-size", "61x37", "gradient:white-black", "-monochrome", "-compress", "None"},
        {"-size", "61x37", "gradient:green-white", "-colorspace", "Lab", "-depth", "8", "-compress", "Zip"},
    };
    int n = 0;
    for (const auto& recipe : recipes) {
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), recipe.begin(), recipe.end());
        const std::string out = dir.File("im" + std::to_string(n++) + ".tif");
        // convert takes its last argument as the output file, so the path has to follow all
        // options.
        args.push_back(out);
        std::string log;
        ASSERT_EQ(RunTool(args, &log), 0) << log;
        CompareFile(out, 0, outcome);
    }
    // Each recipe must be decoded and compared; none is expected to be refused.
    EXPECT_EQ(outcome.compared, recipes.size());
}

} // namespace
} // namespace tagwell::tiff::testing

// The distance pass beside scipy's exact Euclidean distance transform
// (distance_transform_edt) of the same mask: the pass's values must be the
// fall-off of scipy's distances, byte for byte.
#include "Required/Transparency/effects/FeatherDistance.h"

#include "Required/Transparency/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace {

using namespace transparency;
using namespace transparency::test;

// Squared distances to the nearest source, one int64 per pixel. "inner":
// sources are the 0 pixels and the border as the pass sees it (the columns
// just outside the image, and the first row of each sweep: rows 0 and h - 1);
// "outer": the 255 pixels.
constexpr const char* kOracle = R"(import re, sys
import numpy as np
from scipy import ndimage
data = open(sys.argv[1], 'rb').read()
m = re.match(rb'P5\s+(\d+)\s+(\d+)\s+255\s', data)
w, h = int(m.group(1)), int(m.group(2))
mask = np.frombuffer(data[m.end():m.end() + w * h], dtype=np.uint8).reshape(h, w)
if sys.argv[3] == 'inner':
    features = np.zeros((h, w + 2), dtype=bool)
    features[:, 1:-1] = mask != 0
    features[0, :] = False
    features[-1, :] = False
else:
    features = mask != 255
if features.all():
    d2 = np.full(features.shape, 1 << 40, dtype=np.int64)
else:
    d2 = np.rint(ndimage.distance_transform_edt(features) ** 2).astype(np.int64)
if sys.argv[3] == 'inner':
    d2 = d2[:, 1:-1]
np.ascontiguousarray(d2).astype('<i8').tofile(sys.argv[2])
)";

// The mask goes out as a PGM and the squared distances come back as raw 64-bit integers, row by
// row; kind picks the script's branch. The file names are the same on each call, so a later call
// in one folder overwrites the earlier files. Nothing is capped at a feather width here: the
// callers apply w themselves.
std::vector<int64_t> ScipyDistances(const win32::TempFolder& folder, const Pixels& mask, int32_t w, int32_t h,
                                    const char* kind)
{
    const std::string script = folder / "edt.py";
    const std::string in = folder / "mask.pgm";
    const std::string out = folder / "d2.raw";
    { std::ofstream(script) << kOracle; }
    WritePgm(in, w, h, mask);
    EXPECT_EQ(RunTool({"/usr/bin/python3", script, in, out, kind}), 0);
    const std::vector<uint8_t> bytes = ReadFileBytes(out);
    std::vector<int64_t> d2(bytes.size() / sizeof(int64_t));
    // Copied rather than read through a cast pointer, which the aliasing rule forbids for a buffer
    // of bytes.
    std::memcpy(d2.data(), bytes.data(), d2.size() * sizeof(int64_t));
    EXPECT_EQ(d2.size(), size_t(w) * size_t(h));
    return d2;
}

// The fall-off of the curved passes for a squared distance capped at w^2.
int32_t Fall(int64_t d2, int32_t w, bool inner)
{
    // The cap comes before the root, so a distance of w or more gives exactly r = 255. With w = 6
    // and d2 = 9 the root is 3 and r = 3 * 255 / 6 = 127; the inner curve gives 255 - 128 * 128 /
    // 255 = 191, the outer one 127 * 127 / 255 = 63. The divisions must truncate as the pass's do,
    // or the byte comparison fails.
    const int32_t r = int32_t(std::min<int64_t>(255, int64_t(isqrt(std::min<int64_t>(d2, int64_t(w) * w))) * 255 / w));
    return inner ? 255 - (255 - r) * (255 - r) / 255 : r * r / 255;
}
int32_t Inner(int64_t d2, int32_t w) { return Fall(d2, w, true); }
int32_t Outer(int64_t d2, int32_t w) { return Fall(d2, w, false); }

struct Shape {
    const char* name;
    int32_t width;
    int32_t height;
    Pixels pixels;
};

// The order matters to one caller: FeatherKindsInMemoryAndOnDisk takes the entry at index 1, the
// circle and L.
std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes;
    // Without antialiasing the mask holds just 0 and 255, so the sources of an inner and of an
    // outer pass lie on either side of one clear edge.
    auto hard = [](int32_t w, int32_t h, auto draw) {
        return DrawMask(w, h, [&](cairo_t* cr) {
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            draw(cr);
        });
    };
    shapes.push_back({"rectangle", 120, 90, hard(120, 90, [](cairo_t* cr) {
                          cairo_rectangle(cr, 15, 10, 90, 70);
                          cairo_fill(cr);
                      })});
    shapes.push_back({"circle and L", 160, 130, hard(160, 130, [](cairo_t* cr) {
                          cairo_arc(cr, 55, 60, 40, 0, 2 * M_PI);
                          cairo_fill(cr);
                          cairo_rectangle(cr, 100, 10, 20, 100);
                          cairo_rectangle(cr, 100, 90, 55, 20);
                          cairo_fill(cr);
                      })});
    // Here opaque pixels lie in column 0 and in the top and bottom rows, so the inner distances
    // there come from the image border and not from 0 pixels.
    shapes.push_back({"touching the border", 90, 70, hard(90, 70, [](cairo_t* cr) {
                          cairo_rectangle(cr, 0, 0, 60, 70);
                          cairo_fill(cr);
                      })});
    // The partly covered edge pixels are sources for neither kind of pass; they show that a pass
    // lowers or raises an existing value rather than replacing it.
    shapes.push_back({"soft edges", 100, 80, DrawMask(100, 80, [](cairo_t* cr) {
                          cairo_arc(cr, 50, 40, 30.3, 0, 2 * M_PI);
                          cairo_fill(cr);
                      })});
    Pixels speckle = Noise(110, 75, 21);
    for (uint8_t& v : speckle)
        v = v < 60 ? 0 : 255;
    shapes.push_back({"speckle", 110, 75, speckle});
    return shapes;
}

// Below 1024 the entry is eight times the root and is shifted down: 15 gives 31 >> 3 = 3. From
// 1024 on, n >> 6 divides by 64 and so the root by 8, which the table's factor cancels: 1024 reads
// entry 16, which is 32. Rounding can put that range one above the floor: 1088 reads entry 17 and
// gives 33, though its root is 32.98.
TEST(FeatherDistance, RootMatchesItsTable)
{
    // The table: round(8 sqrt(i)), at most 255.
    for (int64_t n = 0; n < 65536; ++n) {
        const int64_t entry = std::min<int64_t>(255, std::llround(8.0 * std::sqrt(double(n < 1024 ? n : n >> 6))));
        const int64_t expected = n < 1024 ? entry >> 3 : entry;
        ASSERT_EQ(isqrt(n), expected) << n;
    }
    for (int64_t n : {int64_t(65536), int64_t(65537), int64_t(1) << 40, (int64_t(1) << 40) - 1, int64_t(99999999999)})
        EXPECT_EQ(isqrt(n), int64_t(std::floor(std::sqrt(double(n))))) << n;
    // If the root of w * w came out below w, r would stay under 255 and a pixel just w away from
    // the edge would lose opacity.
    for (int32_t w : {1, 2, 6, 13, 20, 31, 40})
        EXPECT_EQ(isqrt(int64_t(w) * w), w) << "full opacity at the width itself";
}

// A sharp feather is a single inner pass, so the expected byte follows from the original mask and
// one distance field. The bottom row needs no case of its own: its distance is 0, the fall-off is
// 0, and the second sweep may write that 0 as it is.
TEST(FeatherDistance, SharpFalloffIsScipysDistance)
{
    win32::TempFolder folder;
    for (const Shape& s : Shapes()) {
        for (int32_t w : {6, 13, 31}) {
            SCOPED_TRACE(::testing::Message() << s.name << " w " << w);
            const std::vector<int64_t> d2 = ScipyDistances(folder, s.pixels, s.width, s.height, "inner");
            XPImageRef mask = MemoryImage(s.width, s.height);
            WriteAll(mask.Get(), s.pixels);
            ASSERT_TRUE(XPDistancePass(mask.Get(), w, kDistanceCurve | kDistanceInner));
            const Pixels out = ReadAll(mask.Get());
            size_t wrong = 0;
            for (int32_t y = 0; y < s.height; ++y) {
                for (int32_t x = 0; x < s.width; ++x) {
                    const size_t i = size_t(y) * size_t(s.width) + size_t(x);
                    const int32_t m = s.pixels[i];
                    // The top row is the first sweep's border: a 0 there is
                    // written as 1, which the second sweep keeps.
                    const int32_t expected = m == 0 ? 0 : y == 0 ? std::min(m, 1) : std::min(m, Inner(d2[i], w));
                    // The counter moves on a mismatch alone, so five are printed and the rest are
                    // still counted for the check after the loops.
                    if (out[i] != expected && wrong++ < 5)
                        ADD_FAILURE() << "at " << x << "," << y << ": " << int(out[i]) << " for " << expected;
                }
            }
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// Runs the two passes of a rounded feather one by one, so that a failure shows which of them went
// wrong. A mask value of 1 is expected to erode to 0 wherever it lies, because the cleanup after
// the binary sweeps turns each 1 into 0.
TEST(FeatherDistance, RoundedCornersAreScipysErosionAndRegrowth)
{
    win32::TempFolder folder;
    for (const Shape& s : Shapes()) {
        for (int32_t w : {6, 13, 20}) {
            SCOPED_TRACE(::testing::Message() << s.name << " w " << w);
            const int64_t w2 = int64_t(w) * w;
            const std::vector<int64_t> inner = ScipyDistances(folder, s.pixels, s.width, s.height, "inner");
            Pixels eroded(s.pixels.size());
            for (size_t i = 0; i < eroded.size(); ++i)
                eroded[i] = s.pixels[i] <= 1 || inner[i] < w2 ? 0 : s.pixels[i];
            XPImageRef mask = MemoryImage(s.width, s.height);
            WriteAll(mask.Get(), s.pixels);
            ASSERT_TRUE(XPDistancePass(mask.Get(), w, kDistanceBinary | kDistanceInner));
            ASSERT_EQ(ReadAll(mask.Get()), eroded) << "erosion by w";

            // The regrowth starts from the eroded mask, so its sources are the 255 pixels that
            // survived, not those of the original shape.
            const std::vector<int64_t> outer = ScipyDistances(folder, eroded, s.width, s.height, "outer");
            ASSERT_TRUE(XPDistancePass(mask.Get(), w, kDistanceCurve | kDistanceOuter));
            const Pixels out = ReadAll(mask.Get());
            size_t wrong = 0;
            for (int32_t y = 0; y < s.height; ++y) {
                for (int32_t x = 0; x < s.width; ++x) {
                    const size_t i = size_t(y) * size_t(s.width) + size_t(x);
                    const int32_t e = eroded[i];
                    int32_t expected;
                    // The curve can reach 0 before the distance does: with w = 20 and a distance
                    // of 1, r = 12 and 144 / 255 = 0. The first sweep lifts that 0 to 1 and writes
                    // 254, hence the separate case at the end.
                    if (e == 255) {
                        expected = 255;
                    } else if (Outer(outer[i], w) > 0) {
                        expected = std::max(e, 255 - Outer(outer[i], w));
                    } else {
                        // So near a source that the fall-off is 0: the first
                        // sweep (sources above) may only write 254, the
                        // second (sources below, this row included) 255.
                        int64_t below = w2;
                        // The search covers this row and the w - 1 rows below it, the same reach
                        // as the second sweep, which counts rows from the bottom.
                        for (int32_t yy = y; yy < std::min(s.height, y + w); ++yy)
                            for (int32_t xx = std::max(0, x - w); xx < std::min(s.width, x + w); ++xx)
                                if (eroded[size_t(yy) * size_t(s.width) + size_t(xx)] == 255)
                                    below = std::min<int64_t>(below, int64_t(xx - x) * (xx - x) + int64_t(yy - y) * (yy - y));
                        expected = std::max(e, Outer(below, w) == 0 ? 255 : 254);
                    }
                    if (out[i] != expected && wrong++ < 5)
                        ADD_FAILURE() << "at " << x << "," << y << ": " << int(out[i]) << " for " << expected;
                }
            }
            EXPECT_EQ(wrong, 0u);
        }
    }
}

// The square covers 50 to 149, so erosion by 20 keeps pixels from column and row 69 on. Pixel (50,
// 50) is then about 26.9 from that corner and stays 0, while (50, 100) is 19 from the eroded edge
// and gets 255 - 229 = 26.
TEST(FeatherDistance, RoundedSquareCornersHaveRadiusW)
{
    const int32_t size = 200, w = 20;
    Pixels square(size_t(size * size), 0);
    for (int32_t y = 50; y < 150; ++y)
        for (int32_t x = 50; x < 150; ++x)
            square[size_t(y * size + x)] = 255;
    XPImageRef mask = MemoryImage(size, size);
    WriteAll(mask.Get(), square);
    ASSERT_TRUE(XPFeatherMask(mask.Get(), w, kFeatherRounded));
    const Pixels out = ReadAll(mask.Get());
    auto at = [&](double x, double y) { return out[size_t(std::lround(y)) * size + size_t(std::lround(x))]; };
    // The corner of the eroded square (the first pixel w from the outside at
    // column 49), from which the edge grows back by w.
    const double cx = 49 + w, cy = 49 + w;
    EXPECT_EQ(at(cx, cy), 255);
    EXPECT_LT(at(cx - 5, cy - 5), 255);
    // These angles point up and left, where the eroded corner is the nearest source. Rounding to a
    // pixel shifts a sample by at most about 0.71, so the margins of 2.5 and 1.5 keep it on its
    // side of the radius.
    for (int degrees = 190; degrees < 260; degrees += 10) {
        SCOPED_TRACE(degrees);
        const double a = degrees * M_PI / 180.0;
        EXPECT_GT(at(cx + (w - 2.5) * std::cos(a), cy + (w - 2.5) * std::sin(a)), 0) << "inside the rounded corner";
        EXPECT_EQ(at(cx + (w + 1.5) * std::cos(a), cy + (w + 1.5) * std::sin(a)), 0) << "beyond it";
    }
    EXPECT_EQ(at(50, 50), 0) << "the square's own corner is cut off";
    EXPECT_GT(at(50, 100), 0) << "the edge's middle is not";
}

// Both kinds of image must give identical bytes for each corner kind, so row access may not
// influence the result.
TEST(FeatherDistance, FeatherKindsInMemoryAndOnDisk)
{
    const Shape s = Shapes()[1];
    for (int32_t corners : {kFeatherSharp, kFeatherRounded, kFeatherDiffused}) {
        SCOPED_TRACE(corners);
        XPImageRef memory = MemoryImage(s.width, s.height);
        XPImageRef disk = DiskImage(s.width, s.height);
        WriteAll(memory.Get(), s.pixels);
        WriteAll(disk.Get(), s.pixels);
        ASSERT_TRUE(XPFeatherMask(memory.Get(), 9, corners));
        ASSERT_TRUE(XPFeatherMask(disk.Get(), 9, corners));
        const Pixels out = ReadAll(memory.Get());
        EXPECT_EQ(ReadAll(disk.Get()), out);
        EXPECT_NE(out, s.pixels);
    }
    XPImageRef mask = MemoryImage(s.width, s.height);
    WriteAll(mask.Get(), s.pixels);
    // A width of 0 or less succeeds before the corner kind is looked at, while an unknown kind or
    // a null mask with a real width fails.
    EXPECT_TRUE(XPFeatherMask(mask.Get(), 0, kFeatherSharp));
    EXPECT_TRUE(XPFeatherMask(mask.Get(), -3, kFeatherDiffused));
    EXPECT_EQ(ReadAll(mask.Get()), s.pixels) << "no width: the mask stays hard";
    EXPECT_FALSE(XPFeatherMask(mask.Get(), 9, 3));
    EXPECT_FALSE(XPFeatherMask(nullptr, 9, kFeatherSharp));
}

} // namespace

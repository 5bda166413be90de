// Drawings compared with PNG goldens: 8-bit RGB images read and written
// through cairo's PNG reader and writer, compared by their largest channel
// difference and their PSNR. With VELTRANE_UPDATE_GOLDENS set a comparison
// writes the golden afresh instead; every comparison also leaves the image
// in a folder of the temporary folder, to look at when one fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace blitwell_testing {

// 8-bit RGB pixels, rows top to bottom.
struct RGBImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint8_t At(int32_t x, int32_t y, int c) const { return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]; }
};

// Premultiplied ARGB rows (cairo's ARGB32) over white.
RGBImage FromARGB(const uint8_t* base, int32_t rowBytes, int32_t width, int32_t height);

bool WritePNG(const RGBImage& image, const std::string& path);
// RGB24 and ARGB32 files (the latter over white); false for others.
bool ReadPNG(const std::string& path, RGBImage& image);

struct Difference {
    int maxDifference = 0;
    double psnr = 0; // infinity when equal
    bool sameSize = false;
};
Difference Compare(const RGBImage& a, const RGBImage& b);

// The image against the golden at goldenPath; the image is also written
// under `rendersFolder` in the temporary folder.
::testing::AssertionResult MatchesGolden(const RGBImage& image, const std::string& goldenPath,
                                         const std::string& rendersFolder, int maxDifference, double minPSNR);

} // namespace blitwell_testing

/*
 * Turns rendered pixels into plain RGB, stores and loads them as PNG through cairo, and compares a
 * render with a stored golden. MatchesGolden drives the rest: it saves a copy of the render in a
 * temporary folder, then either rewrites the golden or reads it back and measures the difference.
 * Translucent pixels are laid over white on conversion, so comparisons see three opaque channels
 * and no alpha.
 */
#include "Platform/Blitwell/testing/Goldens.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace blitwell_testing {

// Expects cairo's premultiplied ARGB32, where colour is already scaled by alpha. White then only
// adds 255 - a to each channel: black at alpha 128 becomes 0 + 127 = 127. The result is tightly
// packed, whatever rowBytes was.
RGBImage FromARGB(const uint8_t* base, int32_t rowBytes, int32_t width, int32_t height)
{
    RGBImage out;
    out.width = width;
    out.height = height;
    out.rgb.resize(size_t(width) * size_t(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(rowBytes));
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint8_t* o = &out.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = (p >> (16 - 8 * c)) & 0xff;
                // The cap stops a channel larger than its alpha from wrapping round: 200 at alpha
                // 100 sums to 355 and is stored as 255.
                o[c] = uint8_t(std::min<uint32_t>(255, v + (255 - a)));
            }
        }
    }
    return out;
}


bool WritePNG(const RGBImage& image, const std::string& path)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return cairo_surface_destroy(s), false;
    // Cairo asks for a flush before its pixels are touched directly, and for the dirty mark below
    // once they have been changed.
    cairo_surface_flush(s);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int32_t y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < image.width; ++x)
            row[x] = 0xff000000u | uint32_t(image.At(x, y, 0)) << 16 | uint32_t(image.At(x, y, 1)) << 8 | image.At(x, y, 2);
    }
    cairo_surface_mark_dirty(s);
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

bool ReadPNG(const std::string& path, RGBImage& image)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return cairo_surface_destroy(s), false;
    cairo_surface_flush(s);
    const cairo_format_t format = cairo_image_surface_get_format(s);
    // Other formats, such as a PNG that loads as A8, are refused, and the caller's image is left
    // unchanged.
    bool ok = format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32;
    if (ok)
        image = FromARGB(cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s),
                         cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    // FromARGB has already sized the image, so this pass only replaces its values with the raw
    // channels.
    if (ok && format == CAIRO_FORMAT_RGB24) // no alpha: the byte is not coverage
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x) {
                const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                                    size_t(y) * size_t(cairo_image_surface_get_stride(s)));
                for (int c = 0; c < 3; ++c)
                    image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3 + size_t(c)] =
                        uint8_t((row[x] >> (16 - 8 * c)) & 0xff);
            }
    cairo_surface_destroy(s);
    return ok;
}

Difference Compare(const RGBImage& a, const RGBImage& b)
{
    Difference d;
    // Sizes are settled first, because the loop below indexes both buffers with one counter. On a
    // mismatch the other fields keep their defaults and mean nothing.
    d.sameSize = a.width == b.width && a.height == b.height && a.rgb.size() == b.rgb.size();
    if (!d.sameSize)
        return d;
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        const int diff = std::abs(int(a.rgb[i]) - int(b.rgb[i]));
        d.maxDifference = std::max(d.maxDifference, diff);
        sum += double(diff) * diff;
    }
    // Two empty images count as equal, which avoids dividing by zero.
    const double mse = a.rgb.empty() ? 0 : sum / double(a.rgb.size());
    // Equal images would divide by zero, so they get infinity, which passes any finite minimum. If
    // every channel is off by 1, the mean square is 1 and the PSNR about 48.1 dB.
    d.psnr = mse == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 / mse);
    return d;
}

::testing::AssertionResult MatchesGolden(const RGBImage& image, const std::string& goldenPath,
                                         const std::string& rendersFolder, int maxDifference, double minPSNR)
{
    if (image.width <= 0 || image.height <= 0)
        return ::testing::AssertionFailure() << "nothing was drawn for " << goldenPath;
    const std::string name = std::filesystem::path(goldenPath).filename().string();
    std::error_code ec;
    const auto out = std::filesystem::temp_directory_path(ec) / rendersFolder;
    // Saved before any comparison, so the render can be looked at even when the test fails.
    // Trouble with this copy doesn't affect the result.
    if (!ec) {
        std::filesystem::create_directories(out, ec);
        WritePNG(image, (out / name).string());
    }
    // Only the variable's presence counts, so even "0" switches this on. The golden is then
    // overwritten and the test passes without comparing.
    if (std::getenv("VELTRANE_UPDATE_GOLDENS")) {
        return WritePNG(image, goldenPath) ? ::testing::AssertionSuccess()
                                           : ::testing::AssertionFailure() << "cannot write " << goldenPath;
    }
    RGBImage golden;
    if (!ReadPNG(goldenPath, golden))
        return ::testing::AssertionFailure() << "cannot read the golden " << goldenPath;
    const Difference d = Compare(image, golden);
    if (!d.sameSize)
        return ::testing::AssertionFailure() << name << ": " << image.width << "x" << image.height << " against the golden's "
                                             << golden.width << "x" << golden.height;
    // Both limits must hold, as they catch different things: the maximum finds a single bad pixel,
    // the PSNR a small error spread everywhere. With every channel off by 2, a maximum of 2
    // passes, but the PSNR is about 42.1 dB and fails a minimum of 45.
    if (d.maxDifference > maxDifference || d.psnr < minPSNR)
        return ::testing::AssertionFailure() << name << ": maximum difference " << d.maxDifference << " (allowed "
                                             << maxDifference << "), PSNR " << d.psnr << " dB (at least " << minPSNR << ")";
    return ::testing::AssertionSuccess();
}

} // namespace blitwell_testing

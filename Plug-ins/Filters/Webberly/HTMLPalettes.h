// Palettes of the GIF files the HTML export writes (at most 256 colours) and
// the mapping of pixels to palette indices. Pixels are 4 bytes: alpha, red,
// green, blue. With transparency on, a pixel of alpha 0 is transparent: it
// stays out of histograms and exact palettes and takes the transparent
// index, which no opaque pixel ever takes (the system palettes' transparent
// index 204 is one of their colours).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace webberly {

// The rows of an image, read one at a time: a whole buffer, or a source that
// fills one row buffer (the row pointer stays valid until the next Row).
class HTMLPixelRows {
public:
    virtual ~HTMLPixelRows() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual const uint8_t* Row(int32_t y) = 0; // Width() pixels of 4 bytes
};

class HTMLBufferPixels final : public HTMLPixelRows {
public:
    // rowStep in bytes, at least 4 * width.
    HTMLBufferPixels(const uint8_t* pixels, int32_t width, int32_t height, size_t rowStep)
        : m_pixels(pixels), m_width(width), m_height(height), m_rowStep(rowStep)
    {
    }
    int32_t Width() const override { return m_width; }
    int32_t Height() const override { return m_height; }
    const uint8_t* Row(int32_t y) override { return m_pixels + static_cast<size_t>(y) * m_rowStep; }

private:
    const uint8_t* m_pixels;
    int32_t m_width;
    int32_t m_height;
    size_t m_rowStep;
};

constexpr int32_t kHTMLNoIndex = -1;

struct HTMLPalette {
    std::array<uint8_t, 256 * 4> entries{}; // each: 0, red, green, blue
    int32_t count = 0;                      // -1 after a failed exact build
    int32_t background = kHTMLNoIndex;
    int32_t transparent = kHTMLNoIndex;

    void Set(int32_t index, uint8_t red, uint8_t green, uint8_t blue);
    uint8_t Red(int32_t index) const { return entries[static_cast<size_t>(index) * 4 + 1]; }
    uint8_t Green(int32_t index) const { return entries[static_cast<size_t>(index) * 4 + 2]; }
    uint8_t Blue(int32_t index) const { return entries[static_cast<size_t>(index) * 4 + 3]; }
};

// The message key for an image with more colours than an exact palette may
// hold (the image then takes the adaptive palette).
constexpr const char* kHTMLGifPaletteExactErrorKey = "HTML_GifPaletteExactError";

// One builder an image. Asking a build for the transparent index turns
// transparency on for that build and for the mapping after it.
class HTMLPaletteBuilder {
public:
    bool Transparency() const { return m_transparency; }

    // Median cut over a 5-bit-per-channel histogram; colours 2..256.
    void BuildAdaptivePalette(int32_t colours, HTMLPixelRows& pixels, HTMLPalette& palette, bool withTransparency);
    // 216 colours (51 steps), background 215 (white).
    void BuildWebPalette(HTMLPalette& palette, bool withTransparency);
    // The image's own colours; false (count -1) when they are more than fit.
    bool BuildExactPalette(int32_t colours, HTMLPixelRows& pixels, HTMLPalette& palette, bool withBackground,
                           bool withTransparency);
    // kind: kHTMLPaletteSystemWin or kHTMLPaletteSystemMac (else Windows).
    void BuildSystemPalette(int32_t kind, HTMLPalette& palette, bool withTransparency);

    // One index byte a pixel, each followed by the pixel's alpha byte when
    // transparency is on. False (nothing written) for an empty palette.
    bool MapToPalette(HTMLPixelRows& pixels, const HTMLPalette& palette, std::vector<uint8_t>& indexed) const;

    // The palette the GIFPalette option asks for, as the image exporter picks
    // it (exact falling back to adaptive; *exactFailed tells the fallback).
    void BuildForOption(int32_t gifPalette, int32_t colorDepth, HTMLPixelRows& pixels, HTMLPalette& palette,
                        bool withTransparency, bool* exactFailed);

private:
    bool m_transparency = false;
};

} // namespace webberly

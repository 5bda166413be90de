/*
 * Builds colour tables of up to 256 entries for an image and turns its four-byte pixels into
 * indexes into such a table. BuildForOption picks the builder from the option code; the fixed
 * tables ignore the pixels, while the exact and adaptive ones scan them row by row. Each builder
 * starts the palette afresh and records its count, background and transparent index, which
 * MapToPalette then reads. Build before mapping: the builders also switch on m_transparency, which
 * stays on for later builds and decides whether the mapped output carries one or two bytes a
 * pixel.
 */
#include "Plug-ins/Filters/Webberly/HTMLPalettes.h"

#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace webberly {

namespace {

// 32 levels for each of three channels, 32 * 32 * 32, matching the five bits a channel that CellOf
// keeps.
constexpr int32_t kHistogramCells = 32768;
// The entry at this index keeps its table colour; naming it as transparent only makes MapToPalette
// pass over it for opaque pixels.
constexpr int32_t kSystemTransparentIndex = 204;

// Byte 0 counts as transparent only at exactly 0, so a partly covered pixel is handled as opaque.
// Bytes 1 to 3 are red, green and blue.
bool IsTransparent(const uint8_t* pixel, bool transparency) { return transparency && pixel[0] == 0; }

// Drops the low three bits of each channel. For example (255, 128, 0) becomes 31, 16, 0 and lands
// in cell 31 * 1024 + 16 * 32 = 32256.
int32_t CellOf(const uint8_t* pixel) { return (pixel[1] >> 3) * 1024 + (pixel[2] >> 3) * 32 + (pixel[3] >> 3); }

// A block of histogram cells, with both bounds inclusive, in five-bit units from 0 to 31, and
// indexed red, green, blue. The median and spread hold good only after Shrink has run on the
// current bounds.
struct Box {
    int32_t min[3];
    int32_t max[3];
    int32_t median[3];
    int32_t spread[3];
};

// Moves each channel's bounds in past empty values and finds its median;
// false when the box holds no count.
bool Shrink(Box& box, const std::vector<int32_t>& histogram)
{
    // Counts summed per channel value. They are 64-bit because a single cell may already stand at
    // INT32_MAX.
    int64_t marginal[3][32] = {};
    for (int32_t r = box.min[0]; r <= box.max[0]; ++r)
        for (int32_t g = box.min[1]; g <= box.max[1]; ++g)
            for (int32_t b = box.min[2]; b <= box.max[2]; ++b) {
                const int64_t count = histogram[static_cast<size_t>(r * 1024 + g * 32 + b)];
                marginal[0][r] += count;
                marginal[1][g] += count;
                marginal[2][b] += count;
            }
    for (int c = 0; c < 3; ++c) {
        int64_t total = 0;
        for (int32_t v = box.min[c]; v <= box.max[c]; ++v)
            total += marginal[c][v];
        // The three channels sum the same cells, so an empty box is found on the first pass,
        // before any bound has moved.
        if (total == 0)
            return false;
        // A total above 0 guarantees a non-zero value within the bounds, which is what stops this
        // loop and the next.
        while (marginal[c][box.min[c]] == 0)
            ++box.min[c];
        while (marginal[c][box.max[c]] == 0)
            --box.max[c];
        // Rounds up, so the median is the first value reaching at least half of the pixels: counts
        // 1, 1, 1 give half = 2 and pick the second value.
        const int64_t half = (total + 1) >> 1;
        int64_t sum = 0;
        int32_t v = box.min[c];
        for (; v <= box.max[c]; ++v) {
            sum += marginal[c][v];
            if (sum >= half)
                break;
        }
        box.median[c] = v;
        box.spread[c] = box.max[c] - box.min[c];
    }
    return true;
}

// Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 + 7 = 255,
// 16 gives 128 + 4 = 132, and 0 stays 0.
uint8_t Widen(int32_t fiveBits) { return static_cast<uint8_t>(8 * fiveBits + (fiveBits >> 2)); }

// The Windows system palette, block by block (green slower than blue).
HTMLPalette WindowsSystemPalette()
{
    HTMLPalette p;
    int32_t i = 0;
    // The index follows the order of the calls, so moving a block below renumbers every entry
    // after it.
    auto add = [&](int r, int g, int b) { p.Set(i++, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)); };
    static const int kFirst[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},
                                      {128, 0, 128}, {0, 128, 128}, {128, 128, 128}, {192, 220, 192}, {166, 202, 240}};
    for (const auto& c : kFirst)
        add(c[0], c[1], c[2]);
    static const int kBlues[4] = {0, 85, 170, 255};
    static const int kGreens[9] = {0, 31, 63, 95, 127, 159, 191, 223, 255};
    add(42, 63, 170);
    add(42, 63, 255);
    for (int g = 3; g < 9; ++g)
        for (const int b : kBlues)
            add(42, kGreens[g], b);
    for (const int r : {85, 127, 170, 212, 255})
        for (const int g : kGreens)
            for (const int b : kBlues) {
                // Red, magenta, yellow and white come with the last ten entries. Adding them here
                // too would push the total past the 256 that a one-byte index can reach.
                if (r == 255 && ((g == 0 && (b == 0 || b == 255)) || (g == 255 && (b == 0 || b == 255))))
                    continue;
                add(r, g, b);
            }
    static const int kMiddle[6][3] = {{204, 204, 255}, {255, 204, 255}, {51, 255, 255},
                                      {102, 255, 255}, {153, 255, 255}, {204, 255, 255}};
    for (const auto& c : kMiddle)
        add(c[0], c[1], c[2]);
    for (int g = 4; g < 9; ++g)
        for (const int b : kBlues) {
            // Pure green and cyan are likewise left to the last ten entries.
            if (kGreens[g] == 255 && (b == 0 || b == 255))
                continue;
            add(0, kGreens[g], b);
        }
    for (int g = 0; g < 2; ++g)
        for (const int b : kBlues)
            add(42, kGreens[g], b);
    add(42, 63, 0);
    add(42, 63, 85);
    static const int kLast[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : kLast)
        add(c[0], c[1], c[2]);
    p.count = i; // 256
    return p;
}

// The 6 by 6 by 6 cube runs from white downwards without black, giving 215 entries. Four ramps of
// ten follow (red, green, blue, grey), and black closes the table at index 255.
HTMLPalette MacSystemPalette()
{
    HTMLPalette p;
    int32_t i = 0;
    static const int kSteps[6] = {255, 204, 153, 102, 51, 0};
    for (const int r : kSteps)
        for (const int g : kSteps)
            for (const int b : kSteps)
                if (r || g || b)
                    p.Set(i++, static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    static const int kRamp[10] = {238, 221, 187, 170, 136, 119, 85, 68, 34, 17};
    for (int channel = 0; channel < 4; ++channel)
        for (const int v : kRamp) {
            const auto value = static_cast<uint8_t>(v);
            p.Set(i++, channel == 0 || channel == 3 ? value : 0, channel == 1 || channel == 3 ? value : 0,
                  channel == 2 || channel == 3 ? value : 0);
        }
    p.Set(i++, 0, 0, 0);
    p.count = i; // 256
    return p;
}

} // namespace

// Writes one entry as a zero byte and then red, green, blue. It neither checks the index nor
// touches count, so the caller keeps the index in range and sets count itself.
void HTMLPalette::Set(int32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    uint8_t* entry = &entries[static_cast<size_t>(index) * 4];
    entry[0] = 0;
    entry[1] = red;
    entry[2] = green;
    entry[3] = blue;
}

// Lays out a colour cube in steps of 51, so an index can be computed from its levels: (255, 102,
// 0) is 36 * 5 + 6 * 2 + 0 = 192. White falls at 215 and the transparent entry, if wanted, comes
// after the cube.
void HTMLPaletteBuilder::BuildWebPalette(HTMLPalette& palette, bool withTransparency)
{
    m_transparency = m_transparency || withTransparency;
    palette = HTMLPalette{};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                palette.Set(36 * i + 6 * j + k, static_cast<uint8_t>(51 * i), static_cast<uint8_t>(51 * j),
                            static_cast<uint8_t>(51 * k));
    palette.count = 216;
    palette.background = 215;
    if (withTransparency) {
        palette.Set(216, 0, 0, 0);
        palette.transparent = 216;
        palette.count = 217;
    }
}

void HTMLPaletteBuilder::BuildSystemPalette(int32_t kind, HTMLPalette& palette, bool withTransparency)
{
    m_transparency = m_transparency || withTransparency;
    palette = kind == kHTMLPaletteSystemMac ? MacSystemPalette() : WindowsSystemPalette();
    palette.background = 0;
    palette.transparent = withTransparency ? kSystemTransparentIndex : kHTMLNoIndex;
}

// Collects each distinct opaque colour in the order it is met, and gives up as soon as one more
// would not fit. With 4 colours, background and transparency, white and the transparent entry take
// two places, so a third colour other than white makes it fail.
bool HTMLPaletteBuilder::BuildExactPalette(int32_t colours, HTMLPixelRows& pixels, HTMLPalette& palette,
                                           bool withBackground, bool withTransparency)
{
    m_transparency = m_transparency || withTransparency;
    palette = HTMLPalette{};
    colours = std::clamp(colours, 1, 256);
    const int32_t room = colours - (withTransparency ? 1 : 0);
    int32_t count = 0;
    if (withBackground) {
        // White takes a place even when no pixel uses it.
        palette.Set(count++, 255, 255, 255);
        palette.background = 0;
    }
    for (int32_t y = 0; y < pixels.Height(); ++y) {
        const uint8_t* row = pixels.Row(y);
        for (int32_t x = 0; x < pixels.Width(); ++x) {
            const uint8_t* px = row + static_cast<size_t>(x) * 4;
            if (IsTransparent(px, m_transparency))
                continue;
            bool known = false;
            for (int32_t e = 0; e < count && !known; ++e)
                known = palette.Red(e) == px[1] && palette.Green(e) == px[2] && palette.Blue(e) == px[3];
            if (known)
                continue;
            if (count >= room) {
                // A count of -1 makes MapToPalette refuse this palette, although some entries are
                // already filled.
                palette.count = -1;
                return false;
            }
            palette.Set(count++, px[1], px[2], px[3]);
        }
    }
    if (withTransparency) {
        // The transparent entry goes last; its black is never matched to an opaque pixel, so a
        // real black keeps an entry of its own.
        palette.Set(count, 0, 0, 0);
        palette.transparent = count++;
    }
    palette.count = count;
    return true;
}

// Median cut: counts the pixels in a coarse histogram, splits the widest box until there are
// enough, and gives each box one entry. White stays first, and black fills whatever the boxes
// leave.
void HTMLPaletteBuilder::BuildAdaptivePalette(int32_t colours, HTMLPixelRows& pixels, HTMLPalette& palette,
                                              bool withTransparency)
{
    m_transparency = m_transparency || withTransparency;
    palette = HTMLPalette{};
    palette.Set(0, 255, 255, 255);
    for (int32_t i = 1; i < 256; ++i)
        palette.Set(i, 0, 0, 0);
    // Number of opaque entries. Two of them are kept for white and black, so boxes are worth
    // building only when a is above 2.
    const int32_t a = std::clamp(colours, 2, 256) - (withTransparency ? 1 : 0);
    if (a > 2) {
        std::vector<int32_t> histogram(kHistogramCells, 0); // held for this build only
        for (int32_t y = 0; y < pixels.Height(); ++y) {
            const uint8_t* row = pixels.Row(y);
            for (int32_t x = 0; x < pixels.Width(); ++x) {
                const uint8_t* px = row + static_cast<size_t>(x) * 4;
                if (!IsTransparent(px, m_transparency)) {
                    int32_t& cell = histogram[static_cast<size_t>(CellOf(px))];
                    // Stops at the maximum instead of overflowing on a very large image.
                    if (cell < INT32_MAX)
                        ++cell;
                }
            }
        }
        // Pure black and white are in the palette anyway (first and last).
        histogram[0] = 0;
        // The two cleared cells also hold near shades, with all channels below 8 or all at least
        // 248; those get no box and are mapped to the nearest entry.
        histogram[kHistogramCells - 1] = 0;
        std::vector<Box> boxes;
        Box first{{0, 0, 0}, {31, 31, 31}, {0, 0, 0}, {0, 0, 0}};
        // False when no pixel was counted, which leaves the palette with just its white and black.
        if (Shrink(first, histogram)) {
            boxes.push_back(first);
            while (static_cast<int32_t>(boxes.size()) < a - 2) {
                size_t chosen = 0;
                int channel = 0;
                int32_t widest = -1;
                // Only the spread decides, not the number of pixels. On a tie the earlier box
                // wins, and red goes before green before blue.
                for (size_t i = 0; i < boxes.size(); ++i)
                    for (int c = 0; c < 3; ++c)
                        if (boxes[i].spread[c] > widest) {
                            widest = boxes[i].spread[c];
                            chosen = i;
                            channel = c;
                        }
                // Every box is down to a single cell, so the image has fewer distinct cells than
                // places and the rest stay black.
                if (widest <= 0)
                    break;
                Box& old = boxes[chosen];
                Box added = old;
                const int32_t median = old.median[channel];
                const int32_t mid = (old.min[channel] + old.max[channel]) >> 1;
                // Cuts at the median, which goes to the shorter side. With bounds 0 to 10, a
                // median of 8 gives 0..7 and 8..10, while a median of 3 gives 0..3 and 4..10.
                if (median > mid) {
                    old.max[channel] = median - 1;
                    added.min[channel] = median;
                } else {
                    old.max[channel] = median;
                    added.min[channel] = median + 1;
                }
                // Both results can be ignored: the old bounds were shrunk to occupied values and
                // each half keeps one of them, so neither is empty. This must come before
                // push_back, which may move the boxes and leave the reference old dangling.
                Shrink(old, histogram);
                Shrink(added, histogram);
                boxes.push_back(added);
            }
        }
        // At most a - 2 boxes fill entries 1 to a - 2, so entry a - 1 remains black. The three
        // medians are taken separately, so the colour need not occur in the image.
        for (size_t k = 0; k < boxes.size(); ++k)
            palette.Set(static_cast<int32_t>(k) + 1, Widen(boxes[k].median[0]), Widen(boxes[k].median[1]),
                        Widen(boxes[k].median[2]));
    }
    palette.background = 0;
    palette.count = a;
    if (withTransparency) {
        palette.transparent = a;
        palette.count = a + 1;
    }
}

// Finds the nearest entry for each pixel by the sum of the channel differences. A palette without
// entries returns false and leaves indexed as it was.
bool HTMLPaletteBuilder::MapToPalette(HTMLPixelRows& pixels, const HTMLPalette& palette,
                                      std::vector<uint8_t>& indexed) const
{
    if (palette.count <= 0)
        return false;
    const int32_t count = std::min(palette.count, 256);
    const int32_t transparent = m_transparency ? palette.transparent : kHTMLNoIndex;
    indexed.clear();
    // With transparency on, each pixel yields two bytes, its index and then its own byte 0.
    indexed.reserve(static_cast<size_t>(pixels.Width()) * static_cast<size_t>(std::max(pixels.Height(), 0)) *
                    (m_transparency ? 2 : 1));
    for (int32_t y = 0; y < pixels.Height(); ++y) {
        const uint8_t* row = pixels.Row(y);
        for (int32_t x = 0; x < pixels.Width(); ++x) {
            const uint8_t* px = row + static_cast<size_t>(x) * 4;
            int32_t best = transparent;
            // A transparent pixel takes the transparent index directly; if the palette has none,
            // it is matched by colour like the others.
            if (!IsTransparent(px, m_transparency) || transparent == kHTMLNoIndex) {
                best = kHTMLNoIndex;
                int32_t bestDistance = INT32_MAX;
                // An exact match ends the search, and on equal distances the lowest index wins.
                // The Windows table holds (128, 128, 128) at both 7 and 248, for instance, and 7
                // is used.
                for (int32_t e = 0; e < count && bestDistance > 0; ++e) {
                    if (e == transparent)
                        continue; // an opaque pixel must not vanish
                    const int32_t d = std::abs(palette.Red(e) - px[1]) + std::abs(palette.Green(e) - px[2]) +
                                      std::abs(palette.Blue(e) - px[3]);
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = e;
                    }
                }
                if (best == kHTMLNoIndex)
                    best = 0; // a palette of the transparent entry alone
            }
            indexed.push_back(static_cast<uint8_t>(best));
            if (m_transparency)
                indexed.push_back(px[0]);
        }
    }
    return true;
}

// The exact palette can fail, in which case the adaptive one replaces it with the same colour
// limit, so the caller still gets a usable palette. The optional exactFailed is the only sign of
// that switch and is cleared first for every kind.
void HTMLPaletteBuilder::BuildForOption(int32_t gifPalette, int32_t colorDepth, HTMLPixelRows& pixels,
                                        HTMLPalette& palette, bool withTransparency, bool* exactFailed)
{
    if (exactFailed)
        *exactFailed = false;
    switch (gifPalette) {
    case kHTMLPaletteWeb: BuildWebPalette(palette, withTransparency); return;
    case kHTMLPaletteExact:
        if (BuildExactPalette(colorDepth, pixels, palette, true, withTransparency))
            return;
        if (exactFailed)
            *exactFailed = true;
        // Starts the palette over, so neither the partial entries nor the count of -1 survive.
        BuildAdaptivePalette(colorDepth, pixels, palette, withTransparency);
        return;
    case kHTMLPaletteSystemWin:
    case kHTMLPaletteSystemMac: BuildSystemPalette(gifPalette, palette, withTransparency); return;
    default: BuildAdaptivePalette(colorDepth, pixels, palette, withTransparency); return;
    }
}

} // namespace webberly

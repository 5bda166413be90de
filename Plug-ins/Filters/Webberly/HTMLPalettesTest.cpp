/*
 * Checks the palette builder on small images whose right answers can be worked out by hand. A test
 * paints an Image, wraps its bytes with Rows, runs a build method and reads counts, special
 * indices and entries from the palette. Where mapping is tested too, the same builder maps the
 * rows, because the transparency set by its build decides whether the output has one byte a pixel
 * or two.
 */
#include "Plug-ins/Filters/Webberly/HTMLPalettes.h"

#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace webberly {
namespace {

struct Pixel {
    uint8_t alpha, red, green, blue;
};

// An image with padded rows (the row step is wider than the pixels), so a
// reader that walks pixels without the row step is caught.
class Image {
public:
    // RowStep reads m_width while m_bytes is being built, which works because m_width is declared
    // before m_bytes. The 0xEE fill reaches the padding too, so a reader that strays into it meets
    // grey (238, 238, 238) pixels that are not transparent and would be counted.
    Image(int32_t width, int32_t height) : m_width(width), m_height(height), m_bytes(RowStep() * height, 0xEE) {}
    size_t RowStep() const { return static_cast<size_t>(m_width) * 4 + 8; }
    void Set(int32_t x, int32_t y, Pixel p)
    {
        uint8_t* px = &m_bytes[static_cast<size_t>(y) * RowStep() + static_cast<size_t>(x) * 4];
        px[0] = p.alpha;
        px[1] = p.red;
        px[2] = p.green;
        px[3] = p.blue;
    }
    void Fill(Pixel p)
    {
        for (int32_t y = 0; y < m_height; ++y)
            for (int32_t x = 0; x < m_width; ++x)
                Set(x, y, p);
    }
    // The view points into m_bytes without a copy: it is usable only while this Image lives, and a
    // later Set shows through it.
    HTMLBufferPixels Rows() const { return HTMLBufferPixels(m_bytes.data(), m_width, m_height, RowStep()); }

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_bytes;
};

using RGB = std::tuple<int, int, int>;
RGB EntryOf(const HTMLPalette& p, int32_t i) { return {p.Red(i), p.Green(i), p.Blue(i)}; }

TEST(HTMLPalettesTest, AdaptivePaletteOfOneColour)
{
    Image image(5, 3);
    image.Fill({255, 100, 150, 200});
    auto rows = image.Rows();
    HTMLPaletteBuilder builder;
    HTMLPalette palette;
    builder.BuildAdaptivePalette(128, rows, palette, false);
    EXPECT_EQ(palette.count, 128);
    EXPECT_EQ(palette.background, 0);
    EXPECT_EQ(palette.transparent, kHTMLNoIndex);
    EXPECT_EQ(EntryOf(palette, 0), RGB(255, 255, 255));
    // Red 100 falls in bin 100 / 8 = 12, which widens to 96 + 3 = 99. Green 150 gives bin 18 and
    // 148, blue 200 gives bin 25 and 206.
    EXPECT_EQ(EntryOf(palette, 1), RGB(99, 148, 206)); // 5 bits widened: 8m + m/4
    for (int32_t i = 2; i < 256; ++i)
        ASSERT_EQ(EntryOf(palette, i), RGB(0, 0, 0)) << i;
}

TEST(HTMLPalettesTest, AdaptivePaletteSplitsAtTheMedian)
{
    // Three red pixels against one blue make the two boxes unequal, so the order of the entries
    // shows which side of the cut kept the old slot. Red 255 falls in bin 31 and widens to 248 + 7
    // = 255, so pure colours come back exact.
    Image image(4, 1);
    for (int32_t x = 0; x < 3; ++x)
        image.Set(x, 0, {255, 255, 0, 0});
    image.Set(3, 0, {255, 0, 0, 255});
    auto rows = image.Rows();
    HTMLPaletteBuilder builder;
    HTMLPalette palette;
    builder.BuildAdaptivePalette(4, rows, palette, false);
    EXPECT_EQ(palette.count, 4);
    EXPECT_EQ(EntryOf(palette, 1), RGB(0, 0, 255)); // the old box keeps the low side
    EXPECT_EQ(EntryOf(palette, 2), RGB(255, 0, 0));
    EXPECT_EQ(EntryOf(palette, 3), RGB(0, 0, 0));
    std::vector<uint8_t> indexed;
    ASSERT_TRUE(builder.MapToPalette(rows, palette, indexed));
    EXPECT_EQ(indexed, (std::vector<uint8_t>{2, 2, 2, 1}));
}

TEST(HTMLPalettesTest, AdaptivePaletteEdges)
{
    HTMLPaletteBuilder builder;
    HTMLPalette palette;
    {
        SCOPED_TRACE("black and white only");
        Image image(2, 2);
        image.Fill({255, 0, 0, 0});
        image.Set(1, 1, {255, 255, 255, 255});
        auto rows = image.Rows();
        builder.BuildAdaptivePalette(64, rows, palette, false);
        EXPECT_EQ(palette.count, 64);
        EXPECT_EQ(EntryOf(palette, 0), RGB(255, 255, 255));
        for (int32_t i = 1; i < 256; ++i)
            ASSERT_EQ(EntryOf(palette, i), RGB(0, 0, 0)) << i;
    }
    {
        SCOPED_TRACE("fully transparent");
        Image image(3, 3);
        // Alpha 0 over a visible colour: if these pixels were counted, entry 1 would come out as
        // the widened green (8, 206, 24) instead of black.
        image.Fill({0, 10, 200, 30});
        auto rows = image.Rows();
        HTMLPaletteBuilder transparent;
        transparent.BuildAdaptivePalette(128, rows, palette, true);
        EXPECT_TRUE(transparent.Transparency());
        EXPECT_EQ(palette.count, 128);
        EXPECT_EQ(palette.transparent, 127);
        EXPECT_EQ(EntryOf(palette, 0), RGB(255, 255, 255));
        EXPECT_EQ(EntryOf(palette, 1), RGB(0, 0, 0)); // the pixels' colour never counted
        std::vector<uint8_t> indexed;
        ASSERT_TRUE(transparent.MapToPalette(rows, palette, indexed));
        ASSERT_EQ(indexed.size(), 18u);
        for (size_t i = 0; i < indexed.size(); i += 2) {
            EXPECT_EQ(indexed[i], 127);
            EXPECT_EQ(indexed[i + 1], 0); // the mask byte: the pixel's alpha
        }
    }
    {
        SCOPED_TRACE("two colours leave no room to split");
        Image image(1, 1);
        image.Fill({255, 90, 90, 90});
        auto rows = image.Rows();
        // White takes entry 0 and only entry 1 is left. Grey 90 would widen to exactly 90, yet it
        // does not get that entry, which stays black.
        builder.BuildAdaptivePalette(2, rows, palette, false);
        EXPECT_EQ(palette.count, 2);
        EXPECT_EQ(EntryOf(palette, 1), RGB(0, 0, 0));
    }
}

TEST(HTMLPalettesTest, ExactPaletteLimitsAndFallsBack)
{
    // 126 colours besides white fit 128 with transparency (white + 126 +
    // the transparent entry); one more does not.
    for (const int distinct : {126, 127}) {
        SCOPED_TRACE(distinct);
        Image image(distinct + 1, 1);
        // Only red changes, so the colours differ from one another and from white. White holds
        // entry 0, so the pixel at x lands at index x + 1, as pixel 5 does at 6 below.
        for (int x = 0; x < distinct; ++x)
            image.Set(x, 0, {255, static_cast<uint8_t>(x), 7, 9});
        image.Set(distinct, 0, {0, 1, 2, 3}); // transparent: not counted
        auto rows = image.Rows();
        HTMLPaletteBuilder builder;
        HTMLPalette palette;
        const bool fits = builder.BuildExactPalette(128, rows, palette, true, true);
        EXPECT_EQ(fits, distinct == 126);
        if (fits) {
            EXPECT_EQ(palette.count, 128);
            EXPECT_EQ(palette.transparent, 127);
            EXPECT_EQ(EntryOf(palette, 0), RGB(255, 255, 255));
            EXPECT_EQ(EntryOf(palette, 1), RGB(0, 7, 9));
            std::vector<uint8_t> indexed;
            ASSERT_TRUE(builder.MapToPalette(rows, palette, indexed));
            EXPECT_EQ(indexed[2 * 5], 6);
            EXPECT_EQ(indexed[2 * distinct], 127);
        } else {
            EXPECT_EQ(palette.count, -1);
        }
        // A second builder takes the option path with the same palette object, whose count is -1
        // after a failed build. Both outcomes end at 128 entries, so exactFailed is what tells
        // them apart here.
        HTMLPaletteBuilder picker;
        bool exactFailed = false;
        picker.BuildForOption(kHTMLPaletteExact, 128, rows, palette, true, &exactFailed);
        EXPECT_EQ(exactFailed, distinct == 127);
        EXPECT_EQ(palette.count, 128);
    }
}

TEST(HTMLPalettesTest, WebPaletteAndItsMapping)
{
    HTMLPaletteBuilder builder;
    HTMLPalette palette;
    builder.BuildWebPalette(palette, false);
    EXPECT_EQ(palette.count, 216);
    EXPECT_EQ(palette.background, 215);
    EXPECT_EQ(EntryOf(palette, 0), RGB(0, 0, 0));
    EXPECT_EQ(EntryOf(palette, 215), RGB(255, 255, 255));
    // An index is 36 * red step + 6 * green step + blue step. Steps 2, 3 and 4 give 72 + 18 + 4 =
    // 94, and times 51 they are 102, 153 and 204.
    EXPECT_EQ(EntryOf(palette, 36 * 2 + 6 * 3 + 4), RGB(102, 153, 204));

    // The distances noted here are sums of the three channel differences. Grey 30 is 3 * 21 = 63
    // from step 1 and 3 * 30 = 90 from step 0, so it takes index 36 + 6 + 1 = 43. The break-even
    // lies between grey 25 and 26.
    static const struct {
        Pixel pixel;
        uint8_t index;
    } kCases[] = {
        {{255, 30, 30, 30}, 43}, // 63 from (51,51,51) against 90 from black
        {{255, 25, 25, 25}, 0},  // 75 against 78: black is nearer
        {{255, 255, 255, 255}, 215},
        {{255, 0, 0, 0}, 0},
        {{255, 204, 0, 51}, 36 * 4 + 1},
    };
    Image image(static_cast<int32_t>(std::size(kCases)), 1);
    for (size_t i = 0; i < std::size(kCases); ++i)
        image.Set(static_cast<int32_t>(i), 0, kCases[i].pixel);
    auto rows = image.Rows();
    std::vector<uint8_t> indexed;
    ASSERT_TRUE(builder.MapToPalette(rows, palette, indexed));
    for (size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(indexed[i], kCases[i].index) << i;

    builder.BuildWebPalette(palette, true);
    EXPECT_EQ(palette.count, 217);
    EXPECT_EQ(palette.transparent, 216);
}

TEST(HTMLPalettesTest, SystemPalettesByTheirBlocks)
{
    HTMLPaletteBuilder builder;
    HTMLPalette win;
    HTMLPalette mac;
    builder.BuildSystemPalette(kHTMLPaletteSystemWin, win, true);
    builder.BuildSystemPalette(kHTMLPaletteSystemMac, mac, true);
    // Many cases are neighbours at the edge of a block, such as Windows 35 (42, 255, 255) and 36
    // (85, 0, 0), so a block that starts one entry early or late fails on one of them.
    static const struct {
        const HTMLPalette* palette;
        int32_t index;
        RGB colour;
    } kCases[] = {
        {&win, 0, {0, 0, 0}},         {&win, 9, {166, 202, 240}},  {&win, 10, {42, 63, 170}},
        {&win, 12, {42, 95, 0}},      {&win, 35, {42, 255, 255}},  {&win, 36, {85, 0, 0}},
        {&win, 71, {85, 255, 255}},   {&win, 72, {127, 0, 0}},     {&win, 179, {212, 255, 255}},
        {&win, 180, {255, 0, 85}},    {&win, 211, {255, 255, 170}}, {&win, 212, {204, 204, 255}},
        {&win, 217, {204, 255, 255}}, {&win, 218, {0, 127, 0}},    {&win, 235, {0, 255, 170}},
        {&win, 236, {42, 0, 0}},      {&win, 244, {42, 63, 0}},    {&win, 245, {42, 63, 85}},
        {&win, 246, {255, 251, 240}}, {&win, 255, {255, 255, 255}},
        {&mac, 0, {255, 255, 255}},   {&mac, 1, {255, 255, 204}},  {&mac, 204, {0, 51, 255}},
        {&mac, 214, {0, 0, 51}},      {&mac, 215, {238, 0, 0}},    {&mac, 234, {0, 17, 0}},
        {&mac, 245, {238, 238, 238}}, {&mac, 254, {17, 17, 17}},   {&mac, 255, {0, 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << (c.palette == &win ? "win " : "mac ") << c.index);
        EXPECT_EQ(EntryOf(*c.palette, c.index), c.colour);
    }
    // Unlike in the web palette, the transparent index adds no entry: the count stays 256.
    for (const HTMLPalette* p : {&win, &mac}) {
        EXPECT_EQ(p->count, 256);
        EXPECT_EQ(p->background, 0);
        EXPECT_EQ(p->transparent, 204);
    }
    // The Windows palette holds 256 colours with (128,128,128) twice.
    std::set<RGB> distinct;
    for (int32_t i = 0; i < 256; ++i)
        distinct.insert(EntryOf(win, i));
    EXPECT_EQ(distinct.size(), 255u);
}

// The system palettes' transparent index is one of their colours: an opaque
// pixel of exactly that colour must take another entry, or it would vanish.
TEST(HTMLPalettesTest, OpaquePixelsNeverTakeTheTransparentIndex)
{
    for (const int32_t kind : {kHTMLPaletteSystemWin, kHTMLPaletteSystemMac}) {
        SCOPED_TRACE(kind);
        HTMLPaletteBuilder builder;
        HTMLPalette palette;
        builder.BuildSystemPalette(kind, palette, true);
        Image image(2, 1);
        // The colour is read back from entry 204 itself, so a match by distance alone could pick
        // 204 at distance 0. The mapping has to pass over it.
        image.Set(0, 0, {255, palette.Red(204), palette.Green(204), palette.Blue(204)});
        image.Set(1, 0, {0, 0, 0, 0});
        auto rows = image.Rows();
        std::vector<uint8_t> indexed;
        ASSERT_TRUE(builder.MapToPalette(rows, palette, indexed));
        // The output runs index, alpha, index, alpha. The second pixel is black with alpha 0 and
        // must go to 204, although both palettes also hold a black entry.
        EXPECT_NE(indexed[0], 204);
        EXPECT_EQ(indexed[1], 255);
        EXPECT_EQ(indexed[2], 204);
        EXPECT_EQ(indexed[3], 0);
    }
}

TEST(HTMLPalettesTest, MappingNeedsAPalette)
{
    Image image(1, 1);
    auto rows = image.Rows();
    HTMLPaletteBuilder builder;
    HTMLPalette empty;
    // The old contents act as a marker: a failed mapping must leave them in place, not clear the
    // vector first.
    std::vector<uint8_t> indexed{1, 2};
    EXPECT_FALSE(builder.MapToPalette(rows, empty, indexed));
    EXPECT_EQ(indexed, (std::vector<uint8_t>{1, 2}));
    empty.count = -1; // a failed exact build
    EXPECT_FALSE(builder.MapToPalette(rows, empty, indexed));
}

} // namespace
} // namespace webberly

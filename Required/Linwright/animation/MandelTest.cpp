// The mandel picture: its first view over a client area, a client area
// without pixels drawing nothing, the picture's colours equal to escape
// counts computed here, the palette of 230 colours at most with the pens'
// colours first, the clicks (Shift, Ctrl, both, neither) and the hint once.
#include "Required/Linwright/animation/Mandel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace linwright::test {
namespace {

// The count by complex arithmetic, as a reader of the definition would.
int32_t Escape(std::complex<double> c, int32_t limit)
{
    std::complex<double> z = c;
    for (int32_t k = 0; k < limit; ++k) {
        // std::norm gives the squared magnitude, so 4 here matches the bound in MandelEscape.
        // Testing before each step makes k the number of steps already taken.
        if (std::norm(z) > 4)
            return k;
        z = z * z + c;
    }
    // Both results are negative, and the picture test treats either one as black.
    return std::norm(z) > 4 ? -2 : -1; // escaping on the last step does not count
}

TEST(Mandel, TheFirstPictureColoursEachPixelByItsEscapeCount)
{
    MandelView view;
    ASSERT_TRUE(InitialMandelView(40, 30, &view));
    // For 40 x 30 the second term wins, about 0.089 against 0.056.
    EXPECT_DOUBLE_EQ(view.scale, std::max(3.0 * 30 / 1600, 2.0 * 40 / 900));
    EXPECT_DOUBLE_EQ(view.left, -0.5 - view.scale * 20);
    EXPECT_DOUBLE_EQ(view.top, -view.scale * 15);
    // The two coloured pens fill entries 0 and 1, so counts 0 to 2 and 3 to 5 get their colours
    // and higher counts below the limit come out red.
    const std::vector<uint32_t> palette = MandelPalette(-1, {0x102030, 0, 0xffffff, 0x405060});
    std::vector<uint32_t> pixels;
    DrawMandel(view, palette, pixels);
    ASSERT_EQ(pixels.size(), 1200u);
    int32_t smallest = view.limit, escaped = 0, inside = 0;
    for (int32_t i = 0; i < 30; ++i)
        for (int32_t j = 0; j < 40; ++j) {
            // The point is built with the same expression as in DrawMandel, so both counts start
            // from the same doubles.
            const int32_t k = Escape({view.left + j * view.scale, view.top + i * view.scale}, view.limit);
            const uint32_t want = k >= 0 ? palette[size_t(k / 3) % palette.size()] : 0;
            ASSERT_EQ(pixels[size_t(i * 40 + j)], want) << "pixel " << j << ", " << i;
            if (k >= 0) {
                smallest = std::min(smallest, k);
                ++escaped;
            } else {
                ++inside;
            }
        }
    // Both kinds of pixel must occur, or the loop above would have compared only one branch.
    EXPECT_GT(escaped, 0);
    EXPECT_GT(inside, 0) << "the set itself is black";
    // The offset is still 0 in a first view, so the stored value is the plain smallest count.
    EXPECT_EQ(view.smallest, smallest);

    MandelView none;
    EXPECT_FALSE(InitialMandelView(0, 30, &none)) << "no pixels: nothing drawn, the run ends";
    EXPECT_FALSE(InitialMandelView(40, 0, &none));
}

TEST(Mandel, APaletteOfAtMost230ColoursThePensFirst)
{
    struct Case {
        int32_t device;
        // A count of -1 or above 230 gives 230 entries; 16 and 230 are taken as they are.
        size_t size;
    } kCases[] = {{-1, 230}, {256, 230}, {1 << 24, 230}, {16, 16}, {230, 230}};
    for (const Case& c : kCases) {
        const std::vector<uint32_t> p = MandelPalette(c.device, {0, 0xff00, 0xffffff, 0x123456});
        ASSERT_EQ(p.size(), c.size) << c.device;
        EXPECT_EQ(p[0], 0xff00u) << "black and white pens are skipped";
        EXPECT_EQ(p[1], 0x123456u);
        EXPECT_EQ(p[2], kMandelRed) << "the rest stay red";
    }
    const std::vector<uint32_t> two = MandelPalette(2, {1, 2, 3});
    EXPECT_EQ(two, (std::vector<uint32_t>{1, 2})) << "filled only up to its count";
}

TEST(Mandel, ClicksZoomAroundThePointOrEnd)
{
    struct Case {
        bool shift, ctrl;
        MandelClick click;
    } kCases[] = {{true, false, MandelClick::kZoomIn},
                  {true, true, MandelClick::kZoomIn},
                  {false, true, MandelClick::kZoomOut},
                  {false, false, MandelClick::kQuit}};
    for (const Case& c : kCases)
        EXPECT_EQ(ClassifyMandelClick(c.shift, c.ctrl), c.click) << c.shift << c.ctrl;

    MandelView view;
    ASSERT_TRUE(InitialMandelView(40, 30, &view));
    // No picture is drawn here, so the count that DrawMandel would leave is set by hand; zooming
    // in adds it to the offset 0 and the limit 230.
    view.smallest = 6;
    const double scale = view.scale, left = view.left, top = view.top;
    ASSERT_TRUE(ZoomMandel(view, MandelClick::kZoomIn, 10, 5));
    EXPECT_DOUBLE_EQ(view.scale, scale * 2 / 3);
    EXPECT_EQ(view.offset, 6);
    EXPECT_EQ(view.limit, 236);
    // Pixel 20 is half the width of 40, so it must now lie where pixel 10 lay before.
    EXPECT_DOUBLE_EQ(view.left + 20 * view.scale, left + 10 * scale) << "the clicked point is the centre";
    EXPECT_DOUBLE_EQ(view.top + 15 * view.scale, top + 5 * scale);
    // An odd offset shows the rounding: 7 / 2 is 3, so the limit goes from 236 to 233 and the
    // offset from 7 to 4.
    view.offset = 7;
    ASSERT_TRUE(ZoomMandel(view, MandelClick::kZoomOut, 20, 15));
    // 1.5 undoes the earlier factor of 2/3, which brings back the first scale.
    EXPECT_DOUBLE_EQ(view.scale, scale);
    EXPECT_EQ(view.limit, 233) << "less half the offset, rounded toward zero";
    EXPECT_EQ(view.offset, 4);
    const MandelView kept = view;
    EXPECT_FALSE(ZoomMandel(view, MandelClick::kQuit, 1, 1));
    EXPECT_DOUBLE_EQ(view.scale, kept.scale);
}

TEST(Mandel, TheHintShowsOnceInTheProcess)
{
    // The flag lasts as long as the process, so this holds only while nothing else in the same run
    // has called TakeMandelHint first.
    EXPECT_TRUE(TakeMandelHint());
    EXPECT_FALSE(TakeMandelHint()) << "a second run shows none";
}

} // namespace
} // namespace linwright::test
